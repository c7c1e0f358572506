#include "core/model/sums.h"

#include "core/model/operations.h"
#include "core/model/plainmemo.h"
#include "core/model/plaintexts.h"
#include "core/model/wordcount.h"

#include <algorithm>
#include <limits>
#include <thread>
#include <vector>

namespace tessary {

namespace {

constexpr const char* kPlusMinus = "\xb1";

// More notes than this to count are converted to plain text on two threads.
constexpr std::size_t kNotesForTwoThreads = 20000;

// What the counts add up over notes; a note whose plain text is empty adds nothing.
struct Sums {
    std::int64_t notes = 0;  // notes with any plain text
    std::int64_t length = 0; // characters of plain text
    std::int64_t words = 0;  // by the method asked for, when asked for
};

// Adds up the notes of category c from the session's plain texts, which keep what they
// convert: a rich note converted for the count is not converted again when Find Notes
// searches it or the grid paints it.
void SumCategory(const TessaryDocument& doc, int c, int method, bool words, PlainTexts& plains,
                 Sums& sums) {
    for (int r = doc.RowCount(c); r >= 1; --r) {
        const std::string_view text = plains.Of(doc, c, r);
        if (text.empty()) continue;
        ++sums.notes;
        sums.length += static_cast<std::int64_t>(text.size());
        if (words) sums.words += CountWords(text, method);
    }
}

bool InUseCategory(const TessaryDocument& doc, int c) {
    return c >= 1 && c <= kMaxCategories && !doc.CategoryNotes[c].empty();
}

} // namespace

std::string CountedNoteText(const TessaryDocument& doc, int c, int r) {
    if (c < 1 || c > kMaxCategories || r < 0 ||
        static_cast<std::size_t>(r) >= doc.CategoryNotes[c].size())
        return {};
    return MakePlain(NoteContent(doc, c, r));
}

int CategoryWordTotal(Session& session, int c) {
    const TessaryDocument& doc = session.doc;
    if (!InUseCategory(doc, c)) return 0;
    Sums sums;
    SumCategory(doc, c, session.settings.WordCountMethod, true, PlainTextsOf(session), sums);
    const std::int64_t total = sums.words;
    return static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
}

int CachedCategoryWordTotal(Session& session, int c) {
    if (!InUseCategory(session.doc, c)) return 0;
    Entry& name = session.doc.CategoryNotes[c][0];
    if (name.tag == 0) name.tag = CategoryWordTotal(session, c);
    return name.tag;
}

int RefreshCategoryWordTotal(Session& session, int c) {
    if (!InUseCategory(session.doc, c)) return 0;
    const int total = CategoryWordTotal(session, c);
    session.doc.CategoryNotes[c][0].tag = total;
    return total;
}

void ClearCategoryWordTotals(TessaryDocument& doc) {
    for (int c = 1; c <= kMaxCategories; ++c)
        if (!doc.CategoryNotes[c].empty()) doc.CategoryNotes[c][0].tag = 0;
}

std::int64_t CategoryPlainLength(Session& session, int c) {
    if (!InUseCategory(session.doc, c)) return 0;
    Sums sums;
    SumCategory(session.doc, c, kPrintersRule, false, PlainTextsOf(session), sums);
    return sums.length;
}

void KeepSumsAcrossNoteChange(TessaryDocument& doc, int c, const CategorySums& kept,
                              std::string_view before, std::string_view after) {
    if (c < 1 || c > kMaxCategories || !kept.valid || doc.CountSumsMethod < 0) return;
    if (kept.entries != doc.CategoryNotes[static_cast<std::size_t>(c)].size()) return;
    // The counting the sums were made with.
    const int method = doc.CountSumsMethod / 2;
    const bool words = doc.CountSumsMethod % 2 == 1;
    const int lane = method == kSpaceTabReturn ? 1 : 0;
    auto sums = [&](std::string_view text) {
        Sums one;
        if (!IsRtf(text)) {
            if (text.empty()) return one;
            one.notes = 1;
            one.length = static_cast<std::int64_t>(text.size());
            if (words) one.words = CountWords(text, method);
            return one;
        }
        const PlainFacts facts = Memo().Facts(text);
        if (facts.length == 0) return one;
        one.notes = 1;
        one.length = facts.length;
        one.words = facts.words[lane];
        return one;
    };
    const Sums old = sums(before), now = sums(after);
    CategorySums& target = doc.CountSums[static_cast<std::size_t>(c)];
    target = kept;
    target.words += now.words - old.words;
    target.length += now.length - old.length;
    target.notes += now.notes - old.notes;
}

std::string TessaryCountCaption(Session& session) {
    const int mode = session.settings.TessaryCountFmt;
    if (mode < 1 || mode > 3) return " ";
    TessaryDocument& doc = session.doc;
    const int method = session.settings.WordCountMethod;
    const int last = std::min(session.LastColumn(), kMaxCategories);
    // Categories whose counts are still good are not counted again.
    const int key = method * 2 + (mode == 1 ? 1 : 0);
    if (doc.CountSumsMethod != key) {
        for (CategorySums& s : doc.CountSums)
            s.valid = false;
        doc.CountSumsMethod = key;
    }
    auto stale = [&](int c) {
        const CategorySums& kept = doc.CountSums[static_cast<std::size_t>(c)];
        return !kept.valid || kept.entries != doc.CategoryNotes[static_cast<std::size_t>(c)].size();
    };
    // The rich notes of the categories to count are converted first, on two threads when
    // there are many.
    std::vector<int> counting;
    std::size_t notes = 0;
    for (int c = 1; c <= last; ++c)
        if (stale(c)) {
            counting.push_back(c);
            notes += doc.CategoryNotes[static_cast<std::size_t>(c)].size();
        }
    PlainTexts& plains = PlainTextsOf(session);
    if (notes >= kNotesForTwoThreads && std::thread::hardware_concurrency() >= 2)
        plains.Fill(doc, counting, 2);
    Sums sums;
    for (int c = 1; c <= last; ++c) {
        CategorySums& kept = doc.CountSums[static_cast<std::size_t>(c)];
        if (stale(c)) {
            Sums one;
            SumCategory(doc, c, method, mode == 1, plains, one);
            kept = {one.words, one.length, one.notes,
                    doc.CategoryNotes[static_cast<std::size_t>(c)].size(), true};
        }
        sums.words += kept.words;
        sums.length += kept.length;
        sums.notes += kept.notes;
    }
    const std::int64_t total = mode == 1 ? sums.words : mode == 2 ? sums.length : sums.notes;
    static constexpr const char* kUnits[] = {"", " word", " char", " note"};
    std::string caption = mode == 1 ? std::string(kPlusMinus) : std::string();
    caption += FormatCount(total);
    caption += kUnits[mode];
    if (total != 1) caption += 's';
    return caption;
}

} // namespace tessary
