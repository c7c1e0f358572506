#include "core/model/counts.h"

#include "core/model/operations.h"
#include "core/model/options.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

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
        const void* cr =
            std::memchr(text.data() + (a - 1), '\r', static_cast<std::size_t>(length - a + 1));
        const std::int64_t i = cr ? static_cast<const char*>(cr) - text.data() + 1 : length;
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

// The line feed of a CR LF pair separates too: otherwise every empty line and every
// line break at the end of a note would count as a word.
constexpr bool IsWordSeparator(unsigned char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// 0x80 in every byte of x that is zero, 0 in the others.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// 0x80 in every byte of v that is a separator.
constexpr std::uint64_t SeparatorBytes(std::uint64_t v) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    return ZeroBytes(v ^ (kOnes * ' ')) | ZeroBytes(v ^ (kOnes * '\t')) |
           ZeroBytes(v ^ (kOnes * '\r')) | ZeroBytes(v ^ (kOnes * '\n'));
}

// A word starts wherever a character that is not a separator follows a separator or
// the start of the text. Eight characters are looked at together.
std::int64_t SpaceTabReturn(std::string_view text) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const char* p = text.data();
    std::size_t left = text.size();
    std::int64_t words = 0;
    std::uint64_t before = 0x80; // whether the character before the block separates
    for (; std::endian::native == std::endian::little && left >= 8; p += 8, left -= 8) {
        std::uint64_t block;
        std::memcpy(&block, p, 8); // the first character is the low byte
        const std::uint64_t separators = SeparatorBytes(block);
        const std::uint64_t starts = ~separators & ((separators << 8) | before) & kHigh;
        words += std::popcount(starts);
        before = separators >> 56;
    }
    bool separated = before != 0;
    for (; left > 0; ++p, --left) {
        const bool separates = IsWordSeparator(static_cast<unsigned char>(*p));
        if (separated && !separates) ++words;
        separated = separates;
    }
    return words;
}

// A note's content as the counts read it (NoteContent), without copying when the note
// is not linked: only a note whose option line holds "[Linked]" can be one.
class Content {
public:
    Content(const TessaryDocument& doc, int c, int r) {
        const std::string& text = doc.NoteText(c, r);
        const StringList& options = doc.OptionLines[c];
        if (static_cast<std::size_t>(r) >= options.size() ||
            options[r].find(tags::Linked) == std::string::npos) {
            view_ = text;
        } else {
            linked_ = NoteContent(doc, c, r);
            view_ = linked_;
        }
    }
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    std::string_view view() const { return view_; }
    bool copied() const { return view_.data() == linked_.data() && !linked_.empty(); }

private:
    std::string linked_;
    std::string_view view_;
};

// What the counts need to know of a rich-text note's plain text.
struct PlainFacts {
    std::uint32_t length = 0;
    std::uint32_t words[2] = {0, 0}; // Printer's Rule, Space-Tab-Return
};

std::uint32_t Clamp32(std::uint64_t n) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, 0xFFFFFFFFu));
}

// Converting rich text to plain text is by far the dearest part of counting, so the
// facts of each rich text are remembered, keyed by a hash of the text and its length,
// in an open-addressing table (one memory access per lookup on a million notes). The
// document count visits every note and ends a pass: when the table holds more than
// twice the rich texts that pass met (edited notes leave their old texts behind), what
// it did not meet is dropped. Counting runs on the one thread of the window program;
// each thread has a table of its own.
class RichTextMemo {
public:
    // Never 0, which marks a free slot.
    static std::uint64_t KeyOf(std::string_view rtf) {
        const std::uint64_t hash = Hash(rtf);
        return hash != 0 ? hash : 1;
    }
    // Starts fetching the slot where a lookup of `hash` begins.
    void Prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_]);
    }

    PlainFacts Facts(std::string_view rtf) { return Facts(rtf, KeyOf(rtf)); }
    PlainFacts Facts(std::string_view rtf, std::uint64_t hash) {
        if (!slots_.empty()) {
            for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
                Slot& slot = slots_[at];
                if (slot.hash == 0) break;
                if (slot.hash == hash && slot.length == Clamp32(rtf.size())) {
                    slot.pass = pass_;
                    return slot.facts;
                }
            }
        }
        const std::string plain = MakePlain(rtf);
        PlainFacts facts;
        facts.length = Clamp32(plain.size());
        facts.words[0] = Clamp32(static_cast<std::uint64_t>(PrintersRule(plain)));
        facts.words[1] = Clamp32(static_cast<std::uint64_t>(SpaceTabReturn(plain)));
        if (used_ >= kMaxEntries) Clear();
        if (10 * (used_ + 1) > 7 * slots_.size()) Rebuild(2 * slots_.size(), true);
        Insert({hash, Clamp32(rtf.size()), pass_, facts});
        return facts;
    }

    void BeginPass() { ++pass_; }
    void EndPass(std::size_t richTextsMet) {
        if (used_ > 2 * richTextsMet + 1024) Rebuild(richTextsMet * 10 / 7 + 1, false);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t length = 0;
        std::uint32_t pass = 0;
        PlainFacts facts;
    };
    static constexpr std::size_t kMaxEntries = 4u << 20;

    void Clear() {
        slots_.clear();
        mask_ = 0;
        used_ = 0;
    }

    void Insert(const Slot& entry) {
        std::size_t at = entry.hash & mask_;
        while (slots_[at].hash != 0)
            at = (at + 1) & mask_;
        slots_[at] = entry;
        ++used_;
    }

    // Moves the entries into a table of at least `capacity` slots (1024 or more): all of
    // them, or only those the current pass met.
    void Rebuild(std::size_t capacity, bool keepAll) {
        std::size_t size = 1024;
        while (size < capacity)
            size <<= 1;
        std::vector<Slot> old(size);
        old.swap(slots_);
        mask_ = size - 1;
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.hash != 0 && (keepAll || slot.pass == pass_)) Insert(slot);
    }

    // Four lanes of eight bytes each; every step is a bijection of its lane's state and
    // the lanes are joined by bijections too, so two texts of the same length that
    // differ in one 8-byte block never share a hash.
    static std::uint64_t Hash(std::string_view text) {
        constexpr std::uint64_t kMul1 = 0x9E3779B97F4A7C15ull, kMul2 = 0xBF58476D1CE4E5B9ull;
        auto rotl = [](std::uint64_t x, int n) { return (x << n) | (x >> (64 - n)); };
        auto step = [&](std::uint64_t& lane, std::uint64_t block) {
            lane ^= block * kMul1;
            lane = rotl(lane, 31) * kMul2;
        };
        auto load = [](const char* p, std::size_t n) {
            std::uint64_t block = 0;
            std::memcpy(&block, p, n);
            return block;
        };
        std::uint64_t lanes[4] = {0x243F6A8885A308D3ull ^ (text.size() * kMul1),
                                  0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                                  0x082EFA98EC4E6C89ull};
        const char* p = text.data();
        std::size_t left = text.size();
        for (; left >= 32; p += 32, left -= 32)
            for (int k = 0; k < 4; ++k)
                step(lanes[k], load(p + 8 * k, 8));
        for (int k = 0; left > 0; ++k) {
            const std::size_t n = std::min<std::size_t>(left, 8);
            step(lanes[k], load(p, n));
            p += n;
            left -= n;
        }
        std::uint64_t h = lanes[0];
        for (int k = 1; k < 4; ++k)
            h = rotl(h ^ lanes[k], 27) * kMul1;
        h ^= h >> 30;
        h *= kMul2;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
    std::uint32_t pass_ = 0;
};

RichTextMemo& Memo() {
    thread_local RichTextMemo memo;
    return memo;
}

// What the counts add up over notes; a note whose plain text is empty adds nothing.
struct Sums {
    std::int64_t notes = 0;  // notes with any plain text
    std::int64_t length = 0; // characters of plain text
    std::int64_t words = 0;  // by the method asked for, when asked for
};

// Adds up the notes of category c. Rich texts are looked up in the memo in batches, so
// that the lookups of a batch wait for memory together.
void SumCategory(const TessaryDocument& doc, int c, int method, bool words, RichTextMemo& memo,
                 Sums& sums, std::size_t& richTexts) {
    const int lane = method == kSpaceTabReturn ? 1 : 0;
    auto add = [&](const PlainFacts& facts) {
        if (facts.length == 0) return;
        ++sums.notes;
        sums.length += facts.length;
        sums.words += facts.words[lane];
    };
    struct Pending {
        std::string_view text;
        std::uint64_t hash;
    };
    constexpr int kBatch = 32;
    Pending batch[kBatch];
    int pending = 0;
    auto flush = [&] {
        for (int k = 0; k < pending; ++k)
            add(memo.Facts(batch[k].text, batch[k].hash));
        pending = 0;
    };
    const int entries = static_cast<int>(doc.CategoryNotes[c].size());
    for (int r = 1; r < entries; ++r) {
        const Content content(doc, c, r);
        const std::string_view text = content.view();
        if (!IsRtf(text)) {
            if (text.empty()) continue;
            ++sums.notes;
            sums.length += static_cast<std::int64_t>(text.size());
            if (words) sums.words += CountWords(text, method);
            continue;
        }
        ++richTexts;
        if (content.copied()) { // lives only as long as `content`
            add(memo.Facts(text));
            continue;
        }
        const std::uint64_t hash = RichTextMemo::KeyOf(text);
        memo.Prefetch(hash);
        batch[pending++] = {text, hash};
        if (pending == kBatch) flush();
    }
    flush();
}

Sums SumCategory(const TessaryDocument& doc, int c, int method, bool words) {
    Sums sums;
    std::size_t richTexts = 0;
    SumCategory(doc, c, method, words, Memo(), sums, richTexts);
    return sums;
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
    const std::int64_t total = SumCategory(doc, c, session.settings.WordCountMethod, true).words;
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
        const std::int64_t length = SumCategory(doc, c, kPrintersRule, false).length;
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
    RichTextMemo& memo = Memo();
    Sums sums;
    bool counting = false;
    int counted = 0;
    std::size_t richTexts = 0;
    for (int c = 1; c <= last; ++c) {
        CategorySums& kept = doc.CountSums[static_cast<std::size_t>(c)];
        const std::size_t entries = doc.CategoryNotes[static_cast<std::size_t>(c)].size();
        if (!kept.valid || kept.entries != entries) {
            if (!counting) memo.BeginPass();
            counting = true;
            ++counted;
            Sums one;
            SumCategory(doc, c, method, mode == 1, memo, one, richTexts);
            kept = {one.words, one.length, one.notes, entries, true};
        }
        sums.words += kept.words;
        sums.length += kept.length;
        sums.notes += kept.notes;
    }
    // Only a pass over every category tells which remembered texts are gone.
    if (counting && counted == last) memo.EndPass(richTexts);
    const std::int64_t total = mode == 1 ? sums.words : mode == 2 ? sums.length : sums.notes;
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
