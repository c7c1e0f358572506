#include "model/counts.h"

#include "model/operations.h"
#include "model/options.h"
#include "storage/write_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace tessary {

namespace {

constexpr const char* kPlusMinus = "\xb1";

std::string& GroupSeparator() {
    static std::string separator = ",";
    return separator;
}

int ClampToInt(std::int64_t n) {
    return static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Ten words per printed line. Positions are 1-based as in the rule's description:
// `a` is the start of the current line, `i` the end of its paragraph.
std::int64_t PrintersRule(std::string_view text) {
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    auto at = [&](std::int64_t p) { return text[static_cast<std::size_t>(p - 1)]; };
    std::int64_t lines = 0;
    std::int64_t a = 1;
    while (a < length) {
        // The paragraph runs to its carriage return, or to the last character (which
        // then does not count towards the paragraph's length).
        std::int64_t i = a;
        while (at(i) != '\r' && i < length)
            ++i;
        bool first = true;
        while (i - a > 65) {
            const std::int64_t k = first ? 60 : 65;
            std::int64_t j = k;
            while (at(a + j) != ' ' && j > 0)
                --j;
            ++lines;
            // Without a blank the line is cut hard; otherwise the blank is consumed.
            a = j == 0 ? a + k + 1 : a + j + 1;
            first = false;
        }
        if (i - a > 1) ++lines; // the paragraph's last line; shorter remainders don't count
        a = i + 1;
        // The line feed of a CR LF pair; a carriage return may be the text's last byte.
        if (a <= length && at(a) == '\n') ++a;
    }
    return 10 * lines;
}

std::int64_t SpaceTabReturn(std::string_view text) {
    std::int64_t words = 0;
    bool inWord = false;
    for (char ch : text) {
        // The line feed of a CR LF pair separates too: otherwise every empty line and
        // every line break at the end of a note would count as a word.
        const bool separator = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
        if (!separator && !inWord) ++words;
        inWord = !separator;
    }
    return words;
}

bool InUseCategory(const TessaryDocument& doc, int c) {
    return c >= 1 && c <= kMaxCategories && !doc.CategoryNotes[c].empty();
}

std::string WordsBadge(std::int64_t count) {
    return std::string(" ") + kPlusMinus + FormatCount(count) + " words ";
}

std::string CharsBadge(std::int64_t length) {
    return " " + FormatCount(length) + " chars ";
}

void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

bool SetGoalCommand(Session& session, std::string_view title, std::string_view prompt,
                    bool categories) {
    std::optional<std::string> answer = session.ui.InputBox(title, prompt, "");
    if (!answer || answer->empty()) return false;
    const std::optional<GoalAnswer> parsed = ParseGoalAnswer(*answer);
    if (!parsed) return false;
    TessaryDocument& doc = session.doc;
    const int col = session.view.CurrentCol;
    bool set = false;
    if (categories) {
        const int last = std::min(session.LastColumn(), kMaxCategories);
        if (parsed->forAll) {
            for (int c = 1; c <= last; ++c)
                SetWordGoal(doc, c, 0, parsed->goal);
            set = last >= 1;
        } else if (col >= 1 && col <= kMaxCategories) {
            SetWordGoal(doc, col, 0, parsed->goal);
            set = true;
        }
    } else if (col >= 1 && col <= kMaxCategories) {
        const int entries = static_cast<int>(doc.CategoryNotes[col].size());
        if (parsed->forAll) {
            for (int r = 1; r < entries; ++r)
                SetWordGoal(doc, col, r, parsed->goal);
            set = entries > 1;
        } else {
            // A position past the category's last note has no note to hold a goal.
            const int row = session.view.CurrentRow;
            if (row >= 0 && row < entries) {
                SetWordGoal(doc, col, row, parsed->goal);
                set = true;
            }
        }
    }
    if (set) {
        Call(session.repaintGrid);
        doc.DocumentChanged = true;
    }
    return set;
}

} // namespace

int CountWords(std::string_view plainText, int method) {
    return ClampToInt(method == kSpaceTabReturn ? SpaceTabReturn(plainText)
                                                : PrintersRule(plainText));
}

int CountWords(const Session& session, std::string_view plainText) {
    return CountWords(plainText, session.settings.WordCountMethod);
}

std::string FormatCount(std::int64_t n) {
    // The magnitude as unsigned, so that the smallest int64 keeps its value.
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    const std::string& separator = GroupSeparator();
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size() + 1);
    if (n < 0) out += '-';
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out += separator;
        out += digits[k];
    }
    return out;
}

void SetCountGroupSeparator(std::string separator) {
    GroupSeparator() = std::move(separator);
}

std::string CountedNoteText(const TessaryDocument& doc, int c, int r) {
    if (c < 1 || c > kMaxCategories || r < 0 ||
        static_cast<std::size_t>(r) >= doc.CategoryNotes[c].size())
        return {};
    return MakePlain(NoteContent(doc, c, r));
}

int CategoryWordTotal(Session& session, int c) {
    const TessaryDocument& doc = session.doc;
    if (!InUseCategory(doc, c)) return 0;
    const int method = session.settings.WordCountMethod;
    std::int64_t total = 0;
    const int entries = static_cast<int>(doc.CategoryNotes[c].size());
    for (int r = 1; r < entries; ++r)
        total += CountWords(CountedNoteText(doc, c, r), method);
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

std::string GoalBadge(std::int64_t count, std::int64_t goal) {
    std::string badge = FormatCount(count - goal) + " words ";
    if (badge.front() == '-') return std::string(" G-") + kPlusMinus + badge.substr(1);
    return (goal != 0 ? std::string(" G+") : std::string(" ")) + kPlusMinus + badge;
}

bool BadgeInverted(std::string_view badge) {
    return badge.find('-') != std::string_view::npos;
}

std::string CellCountBadge(const Session& session, std::string_view plain, std::int64_t count,
                           std::int64_t goal) {
    switch (session.settings.GridCountFmt) {
    case 1: {
        if (session.settings.VMPreferGoals) return GoalBadge(count, goal);
        const int words = CountWords(session, plain);
        return words > 0 ? WordsBadge(words) : std::string();
    }
    case 2:
        return plain.empty() ? std::string() : CharsBadge(static_cast<std::int64_t>(plain.size()));
    default:
        return {};
    }
}

std::string NoteCountBadge(const Session& session, std::string_view plain, std::int32_t goal) {
    const int mode = session.settings.GridCountFmt;
    if (mode != 1 && mode != 2) return {};
    // Words are counted once; CellCountBadge only counts again without goals preferred.
    const std::int64_t count = mode == 1 ? CountWords(session, plain) : 0;
    return CellCountBadge(session, plain, count, goal);
}

std::string HeaderCountBadge(Session& session, int c) {
    TessaryDocument& doc = session.doc;
    if (!InUseCategory(doc, c)) return {};
    switch (session.settings.CatCountFmt) {
    case 1: {
        const int total = CachedCategoryWordTotal(session, c);
        if (session.settings.VMPreferGoals) return GoalBadge(total, GetWordGoal(doc, c, 0));
        return total != 0 ? WordsBadge(total) : std::string();
    }
    case 2: {
        std::int64_t length = 0;
        const int entries = static_cast<int>(doc.CategoryNotes[c].size());
        for (int r = 1; r < entries; ++r)
            length += static_cast<std::int64_t>(CountedNoteText(doc, c, r).size());
        return CharsBadge(length);
    }
    case 3: {
        const int notes = doc.RowCount(c);
        return " " + FormatCount(notes) + " note" + (notes == 1 ? " " : "s ");
    }
    default:
        return {};
    }
}

GoalProgress GoalProgressBar(std::int64_t count, std::int64_t goal, int width) {
    GoalProgress bar;
    if (count == 0 || goal == 0) return bar;
    bar.shown = true;
    if (count >= goal) {
        bar.reached = true;
        bar.fill = width;
        return bar;
    }
    // std::nearbyint rounds halves to even in the default rounding mode.
    const double done = static_cast<double>(count) / static_cast<double>(goal) * width;
    bar.fill = static_cast<int>(std::nearbyint(done));
    return bar;
}

std::string TessaryCountCaption(Session& session) {
    const int mode = session.settings.TessaryCountFmt;
    if (mode < 1 || mode > 3) return " ";
    const TessaryDocument& doc = session.doc;
    const int method = session.settings.WordCountMethod;
    const int last = std::min(session.LastColumn(), kMaxCategories);
    std::int64_t total = 0;
    for (int c = 1; c <= last; ++c) {
        const int entries = static_cast<int>(doc.CategoryNotes[c].size());
        for (int r = 1; r < entries; ++r) {
            const std::string content = NoteContent(doc, c, r);
            if (!IsRtf(content)) {
                if (content.empty()) continue;
                total += mode == 1   ? CountWords(content, method)
                         : mode == 2 ? static_cast<std::int64_t>(content.size())
                                     : 1;
                continue;
            }
            // Whether a rich-text note shows any text at all is known from its first
            // character, so counting notes need not convert the whole note.
            const std::string plain = MakePlain(content, mode == 3 ? 1 : 0);
            if (plain.empty()) continue;
            total += mode == 1   ? CountWords(plain, method)
                     : mode == 2 ? static_cast<std::int64_t>(plain.size())
                                 : 1;
        }
    }
    static constexpr const char* kUnits[] = {"", " word", " char", " note"};
    std::string caption = mode == 1 ? std::string(kPlusMinus) : std::string();
    caption += FormatCount(total);
    caption += kUnits[mode];
    if (total != 1) caption += 's';
    return caption;
}

std::string EditorCountCaption(const Session& session, std::string_view plainText,
                               std::int64_t length, int lineCount) {
    switch (session.settings.EditorCountFmt) {
    case 1:
        return kPlusMinus + FormatCount(CountWords(session, plainText)) + " words ";
    case 2:
        return FormatCount(length) + " chars ";
    case 3:
        return FormatCount(lineCount) + (lineCount == 1 ? " line " : " lines ");
    default:
        return " ";
    }
}

std::string SelectionCountText(const Session& session, std::int64_t selLength,
                               std::int64_t textLength, std::string_view selectedPlain) {
    const std::int64_t shown = std::min(selLength, textLength);
    return " " + std::to_string(shown) + " characters/" +
           std::to_string(CountWords(session, selectedPlain)) + " words (" + kPlusMinus +
           "10) in selection";
}

int SelectionCaret(int selStart, int selLength, int anchor) {
    return selStart == anchor ? selStart + selLength : selStart;
}

int IndentCols(double fontSize, int paragraphIndentPoints) {
    if (!(fontSize > 0)) return 0;
    const double cols = 12.0 / fontSize * 10.0 * paragraphIndentPoints / 72.0;
    return ClampToInt(static_cast<std::int64_t>(std::nearbyint(std::clamp(
        cols, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())))));
}

int CaretColumn(int position, int line, int lineStart, bool afterCarriageReturn, int indentCols) {
    int column = position - lineStart + 1;
    if (line == 0 || afterCarriageReturn) column += indentCols;
    return column;
}

std::string LineColumnCaption(int line, int column, bool leftAligned) {
    return FormatCount(static_cast<std::int64_t>(line) + 1) +
           (leftAligned ? ":" + std::to_string(column) : std::string(":?"));
}

std::optional<GoalAnswer> ParseGoalAnswer(std::string_view answer) {
    std::size_t i = 0;
    while (i < answer.size() && answer[i] == ' ')
        ++i;
    const std::size_t signAt = i;
    bool negative = false;
    if (i < answer.size() && (answer[i] == '-' || answer[i] == '+')) negative = answer[i++] == '-';
    const std::size_t digitsAt = i;
    std::int64_t value = 0;
    for (; i < answer.size() && answer[i] >= '0' && answer[i] <= '9'; ++i) {
        value = value * 10 + (answer[i] - '0');
        // A goal beyond the 32-bit field is not a number the command can store.
        if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    // A sign without digits is not part of a number: "-A" is not "A".
    if (i == digitsAt) i = signAt;
    if (negative && value > 0) return std::nullopt;
    GoalAnswer parsed;
    parsed.goal = static_cast<std::int32_t>(value);
    if (i == answer.size()) return parsed;
    if (answer[i] == 'A' || answer[i] == 'a') {
        parsed.forAll = true;
        return parsed;
    }
    return std::nullopt;
}

bool SetCategoryWordGoal(Session& session) {
    return SetGoalCommand(session, "Set Category Word Goal",
                          "End # with A to set for all categories.", true);
}

bool SetNoteWordGoal(Session& session) {
    return SetGoalCommand(session, "Set Note Word Goal",
                          "End # with A to set for all notes in cat.", false);
}

int NextCountMode(int mode) {
    return mode >= 0 && mode < 3 ? mode + 1 : 0;
}

} // namespace tessary
