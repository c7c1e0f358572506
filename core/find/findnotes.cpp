#include "core/find/findnotes.h"

#include "core/base/files.h"
#include "core/editor/notebinding.h"
#include "core/find/search.h"
#include "core/model/derived.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/model/plaintexts.h"
#include "core/rtf/parser.h"
#include "core/rtf/plain.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <numeric>
#include <optional>
#include <thread>

namespace tessary {

namespace {

std::u32string Decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        out += text::DecodeUtf8(utf8, pos);
    return out;
}

// One term, ready for the notes: its Windows-1252 form when the code page holds it,
// and its Unicode form for the notes holding characters beyond the code page.
struct Term {
    std::string utf8;
    std::u32string wide;
    std::optional<find::Searcher> bytes;
    bool hasQuestionMark = false;
};

Term Prepare(const std::string& utf8, const FindRequest& request) {
    Term term;
    term.utf8 = utf8;
    term.wide = Decode(utf8);
    bool lossy = false;
    const std::string converted = text::Utf8ToWin1252(utf8, &lossy);
    if (!lossy) term.bytes.emplace(converted, request.matchCase, request.wholeWords);
    term.hasQuestionMark = utf8.find('?') != std::string::npos;
    return term;
}

// The plain text of a note as Find Notes searches it: a view of the note itself when it
// is plain text, else of `holder`. A linked note's file is read when the note holds only
// its path or the file changed since it was last read; a file that is missing gives an
// empty text.
std::string_view SearchedText(Session& session, int c, int r, std::string& holder) {
    TessaryDocument& doc = session.doc;
    const std::string& stored = doc.CategoryNotes[c][static_cast<std::size_t>(r)].text;
    const StringList& options = doc.OptionLines[c];
    const bool linked =
        static_cast<std::size_t>(r) < options.size() &&
        options[static_cast<std::size_t>(r)].find(tags::Linked) != std::string::npos &&
        IsLinked(doc, c, r);
    if (!linked) {
        if (!IsRtf(stored)) return stored;
        holder = MakePlain(stored);
        return holder;
    }
    holder.clear();
    const std::string name = GetLinkedFileName(doc, c, r);
    const std::size_t mark = stored.find('\x01');
    LinkedTime time;
    if (!ReadLinkedTime(name, time) || !PathExists(name)) return holder;
    if (mark != std::string::npos && time.low == GetLinkedTimeLow(doc, c, r) &&
        time.high == GetLinkedTimeHigh(doc, c, r)) {
        holder = MakePlain(std::string_view(stored).substr(mark + 1));
        return holder;
    }
    std::string bytes;
    if (ReadWholeFile(name, bytes) != 0) return holder;
    holder = MakePlain(RefreshLinkedNote(session, c, r, name));
    return holder;
}

// The note's plain text with the characters beyond Windows-1252 kept, when it holds any
// (only rich text can); empty otherwise.
bool WideText(std::string_view note, std::u32string& out) {
    if (!IsRtf(note)) return false;
    const std::string utf8 = rtf::PlainTextUtf8(note);
    out.clear();
    bool beyond = false;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = text::DecodeUtf8(utf8, pos);
        if (c >= 0x80 && rtf::detail::IsInvisible(c)) continue;
        if (c >= 0x80 && text::UnicodeToWin1252(c) < 0) beyond = true;
        out += c;
    }
    return beyond;
}

std::string Quoted(std::string_view term) {
    return "\"" + std::string(term) + "\"";
}

std::string Seconds(std::uint32_t milliseconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", milliseconds / 1000.0);
    return buffer;
}

// More notes than this in the search are shared between two threads; the categories go
// to the threads in runs of about kNotesPerRun notes, between which the Shift key is
// looked at.
constexpr std::size_t kNotesForTwoThreads = 20000;
constexpr std::size_t kNotesPerRun = 32768;

// Tries the terms on one note's text.
struct Matcher {
    const std::vector<Term>& terms;
    std::size_t minimum; // the shortest text that can hold every term
    bool matchCase, wholeWords;

    struct Scratch {
        std::u32string wide;
    };

    // How many of the terms, from the first on, the note matches before one fails.
    // `plain` is the note's plain text, `stored` the note as stored.
    std::size_t Count(std::string_view plain, std::string_view stored, Scratch& scratch) const {
        // A character beyond the code page reads as "?" in the plain text; such a note is
        // searched in Unicode when that can make a difference (read once per note).
        const bool rich = IsRtf(stored) && plain.find('?') != std::string_view::npos;
        int wide = rich ? -1 : 0; // -1: not read yet; 1: holds characters beyond the code page
        const find::SearchOptions options{false, matchCase, wholeWords};
        std::size_t n = 0;
        for (const Term& term : terms) {
            bool match = false;
            if (wide != 0 && (!term.bytes || term.hasQuestionMark || wholeWords)) {
                if (wide < 0) wide = WideText(stored, scratch.wide) ? 1 : 0;
            }
            if (wide == 1 && (!term.bytes || term.hasQuestionMark || wholeWords))
                match = scratch.wide.size() >= minimum &&
                        find::Find(term.wide, scratch.wide, 1, options) != 0;
            else if (term.bytes && plain.size() >= minimum)
                match = term.bytes->Occurs(plain);
            if (!match) break;
            ++n;
        }
        return n;
    }
};
} // namespace

std::string ConvertFindText(const FindRequest& request, std::string_view text) {
    if (!request.useLineBreakSubstitute || request.lineBreakSubstitute.empty())
        return std::string(text);
    const std::string& sub = request.lineBreakSubstitute;
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text.compare(pos, sub.size(), sub) == 0) {
            out += "\r\n";
            pos += sub.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

std::vector<std::string> SplitTerms(std::string_view text) {
    std::vector<std::string> terms;
    auto blank = [](char c) { return c >= 1 && c <= ' '; };
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n && blank(text[p]))
        ++p;
    while (p < n) {
        std::string term;
        if (text[p] == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        term += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                term += text[p++];
            }
        } else {
            const std::size_t from = p;
            while (p < n && !blank(text[p]) && text[p] != ',' && text[p] != '\0')
                ++p;
            term.assign(text.substr(from, p - from));
        }
        terms.push_back(std::move(term));
        while (p < n && blank(text[p]))
            ++p;
        if (p < n && text[p] == ',') {
            if (p + 1 == n) terms.emplace_back();
            do {
                ++p;
            } while (p < n && blank(text[p]));
        }
        if (p < n && text[p] == '\0') break;
    }
    return terms;
}

std::vector<CellRef> FoundNotesList(const Session& session) {
    std::vector<CellRef> found;
    const int last = std::min(session.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last; ++c) {
        const TaggedList& notes = session.doc.CategoryNotes[c];
        for (std::size_t r = 1; r < notes.size(); ++r)
            if (notes[r].tag >= 1) found.push_back(MakeCellRef(c, static_cast<int>(r)));
    }
    return found;
}

void SetFindScope(Session& session, const std::vector<int>& chosen) {
    TessaryDocument& doc = session.doc;
    const int last = std::min(session.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last; ++c) {
        if (!doc.InUse(c)) continue;
        const bool wanted = std::find(chosen.begin(), chosen.end(), c) != chosen.end();
        const bool in = IsInFindScope(doc, c, 0);
        if (wanted == in) continue;
        if (wanted)
            SetInFindScope(doc, c, 0);
        else
            ClearInFindScope(doc, c, 0);
        NoteChanged(session, c, 0);
    }
}

FindNotesResult FindNotes(Session& session, const FindRequest& request, bool scopeOnly) {
    TessaryDocument& doc = session.doc;
    FindNotesResult result;
    session.view.GridChooserIndex = kFoundNotesView;
    const std::uint32_t started = session.Ticks();
    for (int c = 1; c <= kMaxCategories; ++c)
        for (std::size_t r = 1; r < doc.CategoryNotes[c].size(); ++r)
            doc.CategoryNotes[c][r].tag = 0;

    const std::string converted = ConvertFindText(request, request.text);
    std::vector<std::string> texts;
    if (request.bounded) {
        // At most the first 4095 characters.
        std::size_t end = 0;
        for (std::size_t chars = 0; end < converted.size() && chars < 4095; ++chars)
            text::DecodeUtf8(converted, end);
        texts = SplitTerms(std::string_view(converted).substr(0, end));
        // Longest first; of equal lengths the later term first.
        std::vector<std::size_t> order(texts.size());
        std::iota(order.begin(), order.end(), 0);
        auto length = [&](std::size_t i) { return Decode(texts[i]).size(); };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const std::size_t la = length(a), lb = length(b);
            return la != lb ? la > lb : a > b;
        });
        std::vector<std::string> sorted;
        for (std::size_t i : order)
            sorted.push_back(texts[i]);
        texts = std::move(sorted);
    } else {
        texts.push_back(converted);
    }
    result.terms = texts;

    std::vector<Term> terms;
    std::size_t minimum = 0;
    for (const std::string& t : texts) {
        terms.push_back(Prepare(t, request));
        minimum += terms.back().wide.size();
    }
    const Matcher matcher{terms, minimum, request.matchCase, request.wholeWords};

    session.SetBusy(true);
    session.Status(Quoted(terms.front().utf8) + "...");
    const int last = std::min(session.LastColumn(), kMaxCategories);
    std::vector<int> scope;
    std::size_t notesInScope = 0;
    for (int c = last; c >= 1; --c) {
        if (!doc.InUse(c) || (scopeOnly && !IsInFindScope(doc, c, 0))) continue;
        scope.push_back(c);
        notesInScope += static_cast<std::size_t>(doc.RowCount(c));
    }
    int threads = request.threads;
    if (threads <= 0)
        threads =
            notesInScope >= kNotesForTwoThreads && std::thread::hardware_concurrency() >= 2 ? 2 : 1;

    // All terms are tried on a note in their order until one fails, in one visit of the
    // notes: a note's mark ends as the number of terms when it matched them all, and a
    // term has a hit when some note matched it and every term before it. That is what
    // searching the terms one after the other, each among the notes that matched the
    // earlier ones, gives, without visiting the notes once per term.
    PlainTexts& plains = PlainTextsOf(session);
    std::size_t matchedTerms = 0; // the most terms one note matched in a row
    bool interrupted = false;
    for (std::size_t from = 0; from < scope.size() && !interrupted;) {
        // A run of categories worth sharing between the threads.
        std::size_t to = from, notes = 0;
        for (; to < scope.size() && (to == from || notes < kNotesPerRun); ++to) {
            if (session.ui.InterruptRequested()) {
                interrupted = true;
                break;
            }
            notes += static_cast<std::size_t>(doc.RowCount(scope[to]));
        }
        if (interrupted) break;
        // Linked notes may read their files and change; they wait for this thread.
        std::vector<std::vector<int>> linked(to - from);
        std::atomic<std::size_t> next{from};
        std::atomic<std::size_t> most{0};
        auto work = [&] {
            std::size_t best = 0;
            Matcher::Scratch scratch;
            for (std::size_t k = next++; k < to; k = next++) {
                const int c = scope[k];
                const StringList& options = doc.OptionLines[c];
                TaggedList& notes = doc.CategoryNotes[c];
                for (int r = doc.RowCount(c); r >= 1; --r) {
                    const auto row = static_cast<std::size_t>(r);
                    if (row < options.size() &&
                        options[row].find(tags::Linked) != std::string::npos) {
                        linked[k - from].push_back(r);
                        continue;
                    }
                    const std::string& stored = notes[row].text;
                    const std::size_t n =
                        matcher.Count(plains.OfUnlinked(c, r, stored), stored, scratch);
                    best = std::max(best, n);
                    if (n == terms.size()) notes[row].tag = static_cast<std::int32_t>(n);
                }
            }
            std::size_t seen = most.load();
            while (seen < best && !most.compare_exchange_weak(seen, best)) {
            }
        };
        if (threads > 1 && to - from > 1) {
            std::vector<std::thread> helpers;
            for (int t = 1; t < threads; ++t)
                helpers.emplace_back(work);
            work();
            for (std::thread& helper : helpers)
                helper.join();
        } else {
            work();
        }
        matchedTerms = std::max(matchedTerms, most.load());
        Matcher::Scratch scratch;
        std::string holder;
        for (std::size_t k = from; k < to; ++k) {
            const int c = scope[k];
            for (int r : linked[k - from]) {
                const std::string_view plain = SearchedText(session, c, r, holder);
                Entry& note = doc.CategoryNotes[c][static_cast<std::size_t>(r)];
                const std::size_t n = matcher.Count(plain, note.text, scratch);
                matchedTerms = std::max(matchedTerms, n);
                if (n == terms.size()) note.tag = static_cast<std::int32_t>(n);
            }
        }
        from = to;
    }
    const bool missing = !interrupted && matchedTerms < terms.size();
    result.failedTerm = interrupted ? terms.front().utf8
                        : missing   ? terms[matchedTerms].utf8
                                    : std::string();
    session.SetBusy(false);
    session.Status("");

    if (interrupted || missing) {
        for (int c = 1; c <= kMaxCategories; ++c)
            for (std::size_t r = 1; r < doc.CategoryNotes[c].size(); ++r)
                doc.CategoryNotes[c][r].tag = 0;
        result.outcome =
            interrupted ? FindNotesOutcome::Interrupted : FindNotesOutcome::TermNotFound;
        result.status = (interrupted ? "Interrupted on " : "? ") + Quoted(result.failedTerm);
        result.alert = true;
    } else {
        result.found = FoundNotesList(session);
        result.status = std::to_string(result.found.size()) + " found in " +
                        Seconds(session.Ticks() - started) + " seconds";
    }
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    return result;
}

} // namespace tessary
