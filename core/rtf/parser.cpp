/*
 * Turns RTF into calls on a Sink: runs of text with their CharState, paragraph marks with the
 * formats current when the mark was read, and a final End. Parser reads the input once, keeping a
 * stack of Group frames that each open brace copies from the one below, so formatting set inside a
 * group ends at its closing brace. Each control word is looked up in a hashed table and then
 * either changes the top frame, points it at the font or colour table (which fill the caller's
 * Tables), or skips its whole group. Text bytes are decoded in the code page of the current font
 * or of the document. QuickPlain1252 writes plain text directly for simple Windows-1252 notes, and
 * returns false for input it does not follow.
 */
#include "core/rtf/parser.h"

#include "core/rtf/codepage.h"
#include "core/rtf/richtext.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace tessary::rtf::detail {

// Null when no font-table entry has this number.
const FontEntry* Tables::Font(std::int32_t number) const {
    auto it = fonts.find(number);
    return it == fonts.end() ? nullptr : &it->second;
}

// A negative number goes straight to the \deff font, and so does a number with no entry; if the
// default has no entry either, the result is the shared empty string.
const std::string& Tables::Face(std::int32_t number) const {
    static const std::string kNone;
    const FontEntry* f = number >= 0 ? Font(number) : nullptr;
    if (!f) f = Font(defaultFont);
    return f ? f->face : kNone;
}

// Index 0 and every index past the table read as automatic, so \cf0 and a \cf naming a colour
// never defined both give the window-text colour.
Color Tables::ColorAt(std::int32_t index) const {
    if (index <= 0 || std::size_t(index) >= colors.size()) return Color::Auto();
    return colors[std::size_t(index)];
}

// CharFormat has no hidden field, so the hidden flag of the state is not carried into the result.
CharFormat Tables::Resolve(const CharState& s) const {
    CharFormat f;
    f.face = Face(s.font);
    f.size = s.size;
    f.bold = s.flags & kFlagBold;
    f.italic = s.flags & kFlagItalic;
    f.underline = s.flags & kFlagUnderline;
    f.strikeOut = s.flags & kFlagStrikeOut;
    f.protect = s.flags & kFlagProtect;
    f.color = ColorAt(s.color);
    return f;
}

namespace {

// Limits that keep hostile input from costing more than its size.
constexpr std::size_t kMaxDepth = 256;      // deeper groups are skipped as text-less
constexpr std::size_t kMaxFonts = 1024;     // later font-table entries are ignored
constexpr std::size_t kMaxColors = 1024;    // later colour-table entries are ignored
constexpr std::size_t kMaxFaceBytes = 1024; // font names are cut far beyond any real one
// Longer words are not looked up at all and act as unknown ones; every name in kWords is well
// under this length.
constexpr std::size_t kMaxWordLetters = 32;
constexpr int kMaxUc = 16;

// What ControlWord does with a word; Unknown words are read, parameter and all, and then ignored.
enum class Cw : std::uint8_t {
    Unknown,
    Skip,           // a destination holding no document text
    FontTable,      // \fonttbl
    ColorTable,     // \colortbl
    NestTableProps, // ends a nested table row, holds no text
    Par,
    Char, // a fixed character (value)
    Cell,
    Row,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    StrikeOut,
    Protect,
    Hidden,
    Font,
    FontSize,
    ColorFg,
    Plain,
    Pard,
    Uc,
    U,
    AnsiCpg,
    CodePageName, // \ansi \mac \pc \pca (value: code page)
    Deff,
    FCharset,
    Cpg,
    Red,
    Green,
    Blue,
    FirstIndent,
    LeftIndent,
    RightIndent,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    Bin,
};

// value is used only by the Char kind (the character to emit) and the CodePageName kind (the code
// page).
struct WordDef {
    const char* name;
    Cw kind;
    char32_t value = 0;
};

// Names are matched exactly and case-sensitively. Each entry is inserted into WordTable, so the
// list must stay well below that table's 512 slots.
constexpr WordDef kWords[] = {
    // Destinations whose content is not document text.
    {"annotation", Cw::Skip},
    {"atnauthor", Cw::Skip},
    {"atndate", Cw::Skip},
    {"atnicn", Cw::Skip},
    {"atnid", Cw::Skip},
    {"atnparent", Cw::Skip},
    {"atnref", Cw::Skip},
    {"atntime", Cw::Skip},
    {"atrfend", Cw::Skip},
    {"atrfstart", Cw::Skip},
    {"author", Cw::Skip},
    {"background", Cw::Skip},
    {"bkmkend", Cw::Skip},
    {"bkmkstart", Cw::Skip},
    {"buptim", Cw::Skip},
    {"category", Cw::Skip},
    {"colorschememapping", Cw::Skip},
    {"comment", Cw::Skip},
    {"company", Cw::Skip},
    {"creatim", Cw::Skip},
    {"datastore", Cw::Skip},
    {"doccomm", Cw::Skip},
    {"docvar", Cw::Skip},
    {"falt", Cw::Skip},
    {"filetbl", Cw::Skip},
    {"fldinst", Cw::Skip},
    {"fontemb", Cw::Skip},
    {"fontfile", Cw::Skip},
    {"footer", Cw::Skip},
    {"footerf", Cw::Skip},
    {"footerl", Cw::Skip},
    {"footerr", Cw::Skip},
    {"footnote", Cw::Skip},
    {"ftncn", Cw::Skip},
    {"ftnsep", Cw::Skip},
    {"ftnsepc", Cw::Skip},
    {"aftncn", Cw::Skip},
    {"aftnsep", Cw::Skip},
    {"aftnsepc", Cw::Skip},
    {"generator", Cw::Skip},
    {"header", Cw::Skip},
    {"headerf", Cw::Skip},
    {"headerl", Cw::Skip},
    {"headerr", Cw::Skip},
    {"hlinkbase", Cw::Skip},
    {"info", Cw::Skip},
    {"keywords", Cw::Skip},
    {"latentstyles", Cw::Skip},
    {"listoverridetable", Cw::Skip},
    {"listtable", Cw::Skip},
    {"manager", Cw::Skip},
    {"mmathPr", Cw::Skip},
    {"nonesttables", Cw::Skip},
    {"nonshppict", Cw::Skip},
    {"objdata", Cw::Skip},
    {"object", Cw::Skip},
    {"operator", Cw::Skip},
    {"panose", Cw::Skip},
    {"pgdsctbl", Cw::Skip},
    {"pict", Cw::Skip},
    {"pn", Cw::Skip},
    {"pntxta", Cw::Skip},
    {"pntxtb", Cw::Skip},
    {"printim", Cw::Skip},
    {"private", Cw::Skip},
    {"revtbl", Cw::Skip},
    {"revtim", Cw::Skip},
    {"rsidtbl", Cw::Skip},
    {"rxe", Cw::Skip},
    {"shp", Cw::Skip},
    {"shppict", Cw::Skip},
    {"shprslt", Cw::Skip},
    {"stylesheet", Cw::Skip},
    {"subject", Cw::Skip},
    {"tc", Cw::Skip},
    {"tcn", Cw::Skip},
    {"template", Cw::Skip},
    {"themedata", Cw::Skip},
    {"title", Cw::Skip},
    {"txe", Cw::Skip},
    {"userprops", Cw::Skip},
    {"xe", Cw::Skip},
    {"xmlnstbl", Cw::Skip},
    {"fonttbl", Cw::FontTable},
    {"colortbl", Cw::ColorTable},
    {"nesttableprops", Cw::NestTableProps},
    // Text.
    {"par", Cw::Par},
    {"sect", Cw::Par},
    {"page", Cw::Par},
    {"line", Cw::Char, 0x0B},
    {"tab", Cw::Char, '\t'},
    {"emdash", Cw::Char, 0x2014},
    {"endash", Cw::Char, 0x2013},
    {"bullet", Cw::Char, 0x2022},
    {"lquote", Cw::Char, 0x2018},
    {"rquote", Cw::Char, 0x2019},
    {"ldblquote", Cw::Char, 0x201C},
    {"rdblquote", Cw::Char, 0x201D},
    {"emspace", Cw::Char, 0x2003},
    {"enspace", Cw::Char, 0x2002},
    {"qmspace", Cw::Char, 0x2005},
    {"zwbo", Cw::Char, 0x200B},
    {"zwnbo", Cw::Char, 0xFEFF},
    {"zwj", Cw::Char, 0x200D},
    {"zwnj", Cw::Char, 0x200C},
    {"ltrmark", Cw::Char, 0x200E},
    {"rtlmark", Cw::Char, 0x200F},
    {"cell", Cw::Cell},
    {"nestcell", Cw::Cell},
    {"row", Cw::Row},
    {"nestrow", Cw::Row},
    // Character formatting.
    {"b", Cw::Bold},
    {"i", Cw::Italic},
    {"ul", Cw::Underline},
    {"uld", Cw::Underline},
    {"uldash", Cw::Underline},
    {"uldashd", Cw::Underline},
    {"uldashdd", Cw::Underline},
    {"uldb", Cw::Underline},
    {"ulhwave", Cw::Underline},
    {"ulldash", Cw::Underline},
    {"ulth", Cw::Underline},
    {"ulthd", Cw::Underline},
    {"ulthdash", Cw::Underline},
    {"ulthdashd", Cw::Underline},
    {"ulthdashdd", Cw::Underline},
    {"ulthldash", Cw::Underline},
    {"ululdbwave", Cw::Underline},
    {"ulw", Cw::Underline},
    {"ulwave", Cw::Underline},
    {"ulnone", Cw::UnderlineNone},
    {"strike", Cw::StrikeOut},
    {"striked", Cw::StrikeOut},
    {"protect", Cw::Protect},
    {"v", Cw::Hidden},
    {"f", Cw::Font},
    {"fs", Cw::FontSize},
    {"cf", Cw::ColorFg},
    {"plain", Cw::Plain},
    // Paragraph formatting.
    {"pard", Cw::Pard},
    {"fi", Cw::FirstIndent},
    {"li", Cw::LeftIndent},
    {"ri", Cw::RightIndent},
    {"ql", Cw::AlignLeft},
    {"qc", Cw::AlignCenter},
    {"qr", Cw::AlignRight},
    {"qj", Cw::AlignJustify},
    {"qd", Cw::AlignJustify},
    // Encoding and tables.
    {"uc", Cw::Uc},
    {"u", Cw::U},
    {"ansicpg", Cw::AnsiCpg},
    {"ansi", Cw::CodePageName, 1252},
    {"mac", Cw::CodePageName, 10000},
    {"pc", Cw::CodePageName, 437},
    {"pca", Cw::CodePageName, 850},
    {"deff", Cw::Deff},
    {"fcharset", Cw::FCharset},
    {"cpg", Cw::Cpg},
    {"red", Cw::Red},
    {"green", Cw::Green},
    {"blue", Cw::Blue},
    {"bin", Cw::Bin},
};

// Open-addressed hash of the control words, built once.
class WordTable {
public:
    // Linear probing: a name that hashes to a taken slot goes into the next free one. The insert
    // loop ends only while a free slot remains, and so does every lookup in Find; the table is
    // well under half full.
    WordTable() {
        for (const auto& w : kWords) {
            std::size_t len = std::strlen(w.name);
            std::size_t i = Hash(w.name, len) & kMask;
            while (slots_[i].name)
                i = (i + 1) & kMask;
            slots_[i] = {w.name, len, &w};
        }
    }
    // Probes from the name's hash slot until it meets a matching name or an empty slot; length is
    // compared before bytes, so names that are prefixes of others never match.
    const WordDef* Find(const char* s, std::size_t len) const {
        for (std::size_t i = Hash(s, len) & kMask;; i = (i + 1) & kMask) {
            const Slot& slot = slots_[i];
            if (!slot.name) return nullptr;
            if (slot.len == len && std::equal(s, s + len, slot.name)) return slot.def;
        }
    }

private:
    // A power of two, so `& kMask` is the same as taking the index modulo the size.
    static constexpr std::size_t kSize = 512, kMask = kSize - 1;
    // 32-bit FNV-1a; the last xor-shift folds high bits into the low nine that the mask keeps.
    static std::size_t Hash(const char* s, std::size_t len) {
        std::uint32_t h = 2166136261u;
        for (std::size_t i = 0; i < len; ++i)
            h = (h ^ std::uint8_t(s[i])) * 16777619u;
        return h ^ (h >> 15);
    }
    struct Slot {
        const char* name = nullptr;
        std::size_t len = 0;
        const WordDef* def = nullptr;
    };
    // Value-initialised: a null name marks an empty slot.
    std::array<Slot, kSize> slots_{};
};

// Built on first use; C++ runs the initialisation of a function-local static only once, even with
// several threads.
const WordTable& Words() {
    static const WordTable table;
    return table;
}

// Byte classes of the main loop: plain text bytes run together.
enum : std::uint8_t { kText, kBackslash, kOpen, kClose, kHigh, kIgnore };

// Bytes from 0x80 up need the code-page decoder. Raw control characters other than tab are not
// text in RTF and are dropped, line breaks included, while tab and 0x20–0x7F run together as text.
constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> c{};
    for (int b = 0; b < 256; ++b)
        c[b] = b >= 0x80 ? kHigh : b < 0x20 ? kIgnore : kText;
    c['\t'] = kText;
    c['\\'] = kBackslash;
    c['{'] = kOpen;
    c['}'] = kClose;
    return c;
}
constexpr auto kClass = MakeClasses();

// Where the text of a group goes: into the document, into font names, or into colour entries.
enum class Dest : std::uint8_t { Text, FontTable, ColorTable };

struct Group {
    CharState ch;
    ParaFormat para;
    Dest dest = Dest::Text;
    std::uint8_t uc = 1;
};

// Clamps in long long before narrowing, so a huge parameter saturates instead of wrapping:
// \fs99999 gives 3276.
int ClampInt(long long v, int lo, int hi) {
    return int(std::clamp<long long>(v, lo, hi));
}

// stack_[0] stands for the input outside any group and stack_[1] for the document's own group; the
// closing brace of that group ends the parse.
class Parser {
public:
    // The base frame is pushed here and never popped. The decoder starts in whatever code page the
    // caller's Tables already hold.
    Parser(std::string_view rtf, Sink& sink, Tables& tables, bool fragment)
        : p_(rtf.data()), end_(rtf.data() + rtf.size()), sink_(sink), tables_(tables),
          fragment_(fragment) {
        stack_.reserve(32);
        stack_.emplace_back();
        decoder_.SetCodePage(tables_.codePage);
    }

    void Run();

private:
    // Never empty: CloseGroup and SkipRest pop only while more than one frame is left.
    Group& Top() { return stack_.back(); }

    // --- emitting text -------------------------------------------------------------------
    bool Hidden() { return Top().ch.flags & kFlagHidden; }

    // Deferred output goes out in this order: the paragraph mark, then the tab of an ended table
    // cell, then a lone high surrogate as U+FFFD. The mark is held back so that Run can turn a
    // final mark into End's format instead of an empty paragraph.
    void FlushPending() {
        if (pendingPara_) {
            pendingPara_ = false;
            sink_.Paragraph(markPara_, markCh_);
        }
        if (pendingTab_) {
            pendingTab_ = false;
            sink_.Char('\t', Top().ch);
        }
        if (pendingHigh_) {
            pendingHigh_ = 0;
            sink_.Char(0xFFFD, Top().ch);
        }
    }

    void EmitChar(char32_t c) {
        if (c < 0x20 && c != '\t' && c != 0x0B) {
            if (c == '\r') EmitParagraph(); // other control characters are not text
            return;
        }
        if (Hidden()) return;
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF) {
                FlushPending();
                pendingHigh_ = c;
                return;
            }
            if (!pendingHigh_) {
                c = 0xFFFD;
            } else {
                c = 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (c - 0xDC00);
                pendingHigh_ = 0;
            }
        }
        FlushPending();
        sink_.Char(c, Top().ch);
    }

    // A run of text-class bytes is ASCII or tab, the same in every code page this decoder handles,
    // so it is passed on without decoding.
    void EmitAscii(const char* s, std::size_t n) {
        if (Hidden()) return;
        FlushPending();
        sink_.Ascii({s, n}, Top().ch);
    }

    // Records the formats at the mark rather than at the next text; a mark already waiting is
    // flushed first, so "\par\par" still gives two paragraphs.
    void EmitParagraph() {
        if (Hidden()) return;
        FlushPending();
        pendingPara_ = true;
        markPara_ = Top().para;
        markCh_ = Top().ch;
    }

    // A byte of text in the current code page (from \'hh or a raw byte).
    void TextByte(unsigned char b) {
        // Bytes inside the font table are kept raw for the face name, and colour-table bytes are
        // dropped. Text bytes are decoded in the code page chosen for the current font, one byte
        // at a time.
        Group& g = Top();
        if (g.dest == Dest::FontTable) {
            FaceByte(b);
            return;
        }
        if (g.dest != Dest::Text) return;
        SelectCodePage();
        char32_t out[2];
        int n = decoder_.Feed(b, out);
        for (int i = 0; i < n; ++i)
            EmitChar(out[i]);
    }

    // The font's code page is looked up again only when the font number changes or cachedFont_ has
    // been reset to -2 after a table change. A font code page of 0 means the document's code page.
    void SelectCodePage() {
        std::int32_t font = Top().ch.font;
        if (font != cachedFont_) {
            cachedFont_ = font;
            const FontEntry* f = tables_.Font(font < 0 ? tables_.defaultFont : font);
            cachedFontCp_ = f ? f->codePage : 0;
        }
        int cp = cachedFontCp_ ? cachedFontCp_ : tables_.codePage;
        if (cp != decoder_.CodePage()) decoder_.SetCodePage(cp);
    }

    // Input that is not a byte of text ends a double-byte character cut short.
    void BreakBytes() {
        // A cut-short double-byte character becomes U+FFFD in text; in other destinations it is
        // simply dropped.
        if (decoder_.DropPending() && Top().dest == Dest::Text) EmitChar(0xFFFD);
    }

    // --- font and colour tables ----------------------------------------------------------
    void FaceByte(unsigned char b) {
        // Only a bare ';' ends an entry here; an escaped \'3b goes through Hex, which stores it as
        // part of the name. Bytes are kept raw until FlushFaceBytes decodes them in the entry's
        // code page.
        if (!inFont_) return;
        if (b == ';') {
            EndFont();
            return;
        }
        if (faceBytes_.size() < kMaxFaceBytes) faceBytes_.push_back(char(b));
    }
    void FaceChar(char32_t c) {
        if (!inFont_ || c == 0) return;
        FlushFaceBytes();
        if (c >= 0xD800 && c <= 0xDBFF) {
            faceHigh_ = c;
            return;
        }
        if (c >= 0xDC00 && c <= 0xDFFF && faceHigh_)
            c = 0x10000 + ((faceHigh_ - 0xD800) << 10) + (c - 0xDC00);
        faceHigh_ = 0;
        if (faceUtf8_.size() < 4 * kMaxFaceBytes) text::AppendUtf8(faceUtf8_, c);
    }
    // Uses the entry's \cpg or \fcharset code page, or the document's when neither was given.
    void FlushFaceBytes() {
        if (faceBytes_.empty()) return;
        faceUtf8_ += DecodeToUtf8(faceBytes_, FontCodePage() ? FontCodePage() : tables_.codePage);
        faceBytes_.clear();
    }
    // An entry still open when a new \f arrives is stored first. fontDepth_ records the stack
    // depth so that closing this group also ends the entry.
    void BeginFont(std::int32_t number) {
        if (inFont_) EndFont();
        inFont_ = true;
        fontDepth_ = stack_.size();
        fontNumber_ = number;
        fontCharsetCp_ = fontCpg_ = 0;
        faceHigh_ = 0;
        faceBytes_.clear();
        faceUtf8_.clear();
    }
    // \cpg takes precedence over the code page of \fcharset; 0 when neither was given.
    int FontCodePage() const { return fontCpg_ ? fontCpg_ : fontCharsetCp_; }
    // After kMaxFonts entries a new number is dropped, but an existing number can still be
    // replaced. generation is bumped on every entry, dropped or not, and the cached font code page
    // is reset because this entry may have changed it.
    void EndFont() {
        if (!inFont_) return;
        inFont_ = false;
        FlushFaceBytes();
        std::string face = NormalizeFace(faceUtf8_);
        if (tables_.fonts.size() < kMaxFonts || tables_.Font(fontNumber_))
            tables_.fonts[fontNumber_] = {std::move(face), FontCodePage()};
        ++tables_.generation;
        cachedFont_ = -2;
    }
    // Each ';' closes one entry. An entry with no \red, \green or \blue is automatic, which is
    // what the usual empty first entry gives index 0. Example: "\red255\green0\blue0;" stores
    // Rgb(255, 0, 0), whose value is 0x0000FF.
    void ColorTableText(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (s[i] != ';') continue;
            if (tables_.colors.size() < kMaxColors)
                tables_.colors.push_back(
                    colorSet_
                        ? Color::Rgb(std::uint8_t(red_), std::uint8_t(green_), std::uint8_t(blue_))
                        : Color::Auto());
            ++tables_.generation;
            colorSet_ = false;
            red_ = green_ = blue_ = 0;
        }
    }

    // --- groups --------------------------------------------------------------------------
    void OpenGroup() {
        BreakBytes();
        skip_ = 0;
        star_ = false;
        if (stack_.size() > kMaxDepth) {
            SkipGroup();
            return;
        }
        stack_.push_back(Top());
    }

    // Returns false when the document's outermost group has closed.
    bool CloseGroup() {
        // A font-table entry begun in this group, or deeper, is stored before the frame goes.
        BreakBytes();
        skip_ = 0;
        star_ = false;
        if (stack_.size() <= 1) return true; // a stray brace
        if (inFont_ && fontDepth_ >= stack_.size()) EndFont();
        // Size 2 means the document's own group is closing; its formats are kept for End and its
        // frame stays on the stack.
        if (stack_.size() == 2) {
            endPara_ = Top().para;
            endCh_ = Top().ch;
            ended_ = true;
            return false;
        }
        stack_.pop_back();
        return true;
    }

    // Skips the rest of the current group (whose opening brace has been read) and its
    // closing brace, without looking at what it holds.
    void SkipRest() {
        // SkipGroup also eats the closing brace, so the frame pushed for this group is popped
        // here.
        SkipGroup();
        if (stack_.size() > 1) stack_.pop_back();
    }

    // Counts braces to find the end; escaped characters and \bin payloads are stepped over, so
    // braces inside them do not count.
    void SkipGroup() {
        std::size_t depth = 1;
        while (p_ < end_) {
            char c = *p_++;
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0) return;
            } else if (c == '\\' && p_ < end_) {
                if (IsLetter(*p_)) {
                    const char* name = p_;
                    while (p_ < end_ && IsLetter(*p_))
                        ++p_;
                    std::size_t len = std::size_t(p_ - name);
                    long long param = 0;
                    bool hasParam = ReadParam(param);
                    if (p_ < end_ && *p_ == ' ') ++p_;
                    if (len == 3 && std::memcmp(name, "bin", 3) == 0 && hasParam) SkipBinary(param);
                } else {
                    ++p_; // \\, \{, \} and every other symbol
                }
            }
        }
    }

    // Zero and negative counts skip nothing, and the count is cut to the bytes left in the input.
    void SkipBinary(long long n) {
        if (n <= 0) return;
        auto left = static_cast<unsigned long long>(end_ - p_);
        p_ += static_cast<std::ptrdiff_t>(std::min<unsigned long long>(left, n));
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // Reads an optional signed decimal parameter, saturating far beyond any sensible value.
    bool ReadParam(long long& value) {
        // When no digit follows, p_ is left where it was, so in "\b-x" the '-' is read later as
        // text. Digits past about eleven are still read but no longer added to the value, so it
        // cannot overflow.
        const char* q = p_;
        bool negative = false;
        if (q < end_ && *q == '-') {
            negative = true;
            ++q;
        }
        if (q >= end_ || *q < '0' || *q > '9') return false;
        long long v = 0;
        while (q < end_ && *q >= '0' && *q <= '9') {
            if (v < 100000000000LL) v = v * 10 + (*q - '0');
            ++q;
        }
        p_ = q;
        value = negative ? -v : v;
        return true;
    }

    // --- control words and symbols -------------------------------------------------------
    void ControlSymbol(char c);
    void ControlWord(const char* name, std::size_t len, bool hasParam, long long param);
    void Destination(Cw kind);
    void Hex();

    const char* p_;
    const char* end_;
    Sink& sink_;
    Tables& tables_;
    // When true, a paragraph mark left at the end is emitted before End; when false it is dropped
    // and its formats go to End instead.
    const bool fragment_;
    std::vector<Group> stack_;
    ByteDecoder decoder_;
    // Font number whose code page is in cachedFontCp_; -2 forces a fresh lookup on the next text
    // byte.
    std::int32_t cachedFont_ = -2;
    int cachedFontCp_ = 0;

    int skip_ = 0;      // characters of a \u fallback still to skip
    bool star_ = false; // \* seen: the next destination is ignorable
    char32_t pendingHigh_ = 0;
    bool pendingTab_ = false; // a table cell ended: a tab before the next text
    bool pendingPara_ = false;
    // Formats captured by EmitParagraph for the mark still waiting in pendingPara_.
    ParaFormat markPara_;
    CharState markCh_;
    // Set when the document's group closed; endPara_ and endCh_ then hold its formats for End.
    bool ended_ = false;
    ParaFormat endPara_;
    CharState endCh_;

    bool inFont_ = false;
    // Stack depth at which the open font entry's \f was read.
    std::size_t fontDepth_ = 0;
    std::int32_t fontNumber_ = 0;
    int fontCharsetCp_ = 0, fontCpg_ = 0;
    std::string faceBytes_, faceUtf8_;
    char32_t faceHigh_ = 0; // a high surrogate waiting for its low half

    // Whether \red, \green or \blue was seen since the last ';' of the colour table.
    bool colorSet_ = false;
    int red_ = 0, green_ = 0, blue_ = 0;
};

// Stops early once the sink sets done; in that case End is not called.
void Parser::Run() {
    while (p_ < end_ && !sink_.done) {
        auto c = static_cast<unsigned char>(*p_);
        switch (kClass[c]) {
        case kText: {
            // A trail byte in the ASCII range is decoded alone, not taken as the start of a text
            // run.
            if (decoder_.Pending() && skip_ == 0 && Top().dest == Dest::Text) {
                ++p_; // the trail byte of a double-byte character
                TextByte(c);
                break;
            }
            const char* start = p_;
            const char* q = p_ + 1; // a local pointer keeps the scan in registers
            while (q < end_ && kClass[static_cast<unsigned char>(*q)] == kText)
                ++q;
            p_ = q;
            if (skip_ > 0) {
                std::size_t n = std::min<std::size_t>(std::size_t(skip_), std::size_t(p_ - start));
                skip_ -= int(n);
                start += n;
                if (start == p_) break;
            }
            switch (Top().dest) {
            case Dest::Text:
                EmitAscii(start, std::size_t(p_ - start));
                break;
            case Dest::FontTable:
                for (const char* q = start; q < p_; ++q)
                    FaceByte(static_cast<unsigned char>(*q));
                break;
            case Dest::ColorTable:
                ColorTableText(start, std::size_t(p_ - start));
                break;
            }
            break;
        }
        // A byte with the top bit set counts as one fallback character.
        case kHigh:
            ++p_;
            if (skip_ > 0) {
                --skip_;
                break;
            }
            TextByte(c);
            break;
        case kIgnore:
            ++p_;
            break;
        case kOpen:
            ++p_;
            OpenGroup();
            break;
        case kClose:
            ++p_;
            // The document's group has closed; anything after it is ignored.
            if (!CloseGroup()) {
                p_ = end_;
                continue;
            }
            break;
        case kBackslash: {
            ++p_;
            if (p_ >= end_) break;
            if (IsLetter(*p_)) {
                const char* name = p_;
                while (p_ < end_ && IsLetter(*p_))
                    ++p_;
                std::size_t len = std::size_t(p_ - name);
                long long param = 0;
                bool hasParam = ReadParam(param);
                if (p_ < end_ && *p_ == ' ') ++p_;
                // A whole control word counts as one fallback character.
                if (skip_ > 0) {
                    --skip_;
                    // \bin data is skipped with its word
                    if (len == 3 && std::memcmp(name, "bin", 3) == 0 && hasParam) SkipBinary(param);
                    break;
                }
                ControlWord(name, len, hasParam, param);
            } else {
                char sym = *p_++;
                // Escaped line breaks do not count as fallback characters, while \'hh counts as
                // one together with its hex digits.
                if (skip_ > 0 && sym != '\r' && sym != '\n') {
                    --skip_;
                    if (sym == '\'') {
                        for (int i = 0;
                             i < 2 && p_ < end_ && std::isxdigit(static_cast<unsigned char>(*p_));
                             ++i)
                            ++p_;
                    }
                    break;
                }
                ControlSymbol(sym);
            }
            break;
        }
        }
    }
    // Input that ended, or was stopped by the sink, before the document's group closed ends with
    // the top frame's formats.
    if (!ended_) {
        endPara_ = Top().para;
        endCh_ = Top().ch;
    }
    if (sink_.done) return;
    // A lead byte left at the very end becomes U+FFFD.
    if (decoder_.DropPending() && Top().dest == Dest::Text) EmitChar(0xFFFD);
    // A tab after the last cell would be trailing, so it is dropped.
    pendingTab_ = false;
    // For a whole document a final paragraph mark is not a paragraph; its formats become End's.
    if (pendingPara_ && !fragment_) {
        pendingPara_ = false;
        sink_.End(markPara_, markCh_);
        return;
    }
    FlushPending();
    sink_.End(endPara_, endCh_);
}

// Reads at most two hex digits, and one is enough: "\'4z" gives byte 0x04. With no digit nothing
// is emitted.
void Parser::Hex() {
    int value = 0, digits = 0;
    while (digits < 2 && p_ < end_) {
        char h = *p_;
        int d = h >= '0' && h <= '9'   ? h - '0'
                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                       : -1;
        if (d < 0) break;
        value = value * 16 + d;
        ++digits;
        ++p_;
    }
    if (digits == 0) return;
    switch (Top().dest) {
    case Dest::ColorTable:
        return;
    // The byte goes in even when it is ';', so an escaped semicolon stays part of the name.
    case Dest::FontTable: // an escaped byte of a name, even a ';'
        if (inFont_ && faceBytes_.size() < kMaxFaceBytes) faceBytes_.push_back(char(value));
        return;
    case Dest::Text:
        TextByte(static_cast<unsigned char>(value));
        return;
    }
}

// \'hh is handled before BreakBytes, so a double-byte character written as two \'hh escapes is not
// broken between them.
void Parser::ControlSymbol(char c) {
    if (c == '\'') {
        Hex();
        return;
    }
    BreakBytes();
    Dest dest = Top().dest;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        // For \\, \{ and \}, the escaped character is the byte just read, so it is emitted from
        // the input itself.
        if (dest == Dest::Text)
            EmitAscii(p_ - 1, 1);
        else if (dest == Dest::FontTable)
            FaceByte(static_cast<unsigned char>(c));
        break;
    // Returns before the reset at the end, so the mark reaches the control word that follows.
    case '*':
        star_ = true;
        return;
    case '~':
        if (dest == Dest::Text) EmitChar(0x00A0);
        break;
    case '-':
        if (dest == Dest::Text) EmitChar(0x00AD);
        break;
    case '_':
        if (dest == Dest::Text) EmitChar(0x2011);
        break;
    case '\r':
    case '\n':
        if (dest == Dest::Text) EmitParagraph();
        break;
    case '\t':
        if (dest == Dest::Text) EmitChar('\t');
        break;
    default:
        break; // \: \| and the unknown
    }
    star_ = false;
}

// The table kinds only redirect the group just opened. NestTableProps ends a nested row: a waiting
// cell tab is dropped and the row ends as a paragraph, unless its text is elsewhere.
void Parser::Destination(Cw kind) {
    star_ = false;
    switch (kind) {
    case Cw::FontTable:
        Top().dest = Dest::FontTable;
        return;
    case Cw::ColorTable:
        Top().dest = Dest::ColorTable;
        colorSet_ = false;
        red_ = green_ = blue_ = 0;
        return;
    case Cw::NestTableProps:
        pendingTab_ = false;
        if (Top().dest == Dest::Text && stack_.size() > 1) EmitParagraph();
        SkipRest();
        return;
    default:
        SkipRest();
        return;
    }
}

// After \*, only the font and colour tables and nested-table properties are read; any other
// destination, even a known one, is skipped whole. At the document's own depth nothing is skipped,
// since that would end the document.
void Parser::ControlWord(const char* name, std::size_t len, bool hasParam, long long param) {
    BreakBytes();
    const WordDef* def = len <= kMaxWordLetters ? Words().Find(name, len) : nullptr;
    Cw kind = def ? def->kind : Cw::Unknown;
    if (star_) {
        // An ignorable destination: only the tables we read are looked into.
        if ((kind == Cw::FontTable || kind == Cw::ColorTable || kind == Cw::NestTableProps) &&
            stack_.size() > 2)
            Destination(kind);
        else if (stack_.size() > 2)
            Destination(Cw::Skip);
        star_ = false;
        return;
    }
    Group& g = Top();
    // A word without a parameter turns a flag on, and a 0 turns it off: \b on, \b0 off.
    const bool on = !hasParam || param != 0;
    auto flag = [&](std::uint8_t f) {
        if (on)
            g.ch.flags |= f;
        else
            g.ch.flags &= std::uint8_t(~f);
    };
    switch (kind) {
    case Cw::Unknown:
        break;
    case Cw::Skip:
    case Cw::FontTable:
    case Cw::ColorTable:
    case Cw::NestTableProps:
        // never the document's own group
        if (stack_.size() > 2) Destination(kind);
        break;
    case Cw::Par:
        if (g.dest == Dest::Text) EmitParagraph();
        break;
    case Cw::Char:
        if (g.dest == Dest::Text) EmitChar(def->value);
        break;
    case Cw::Cell:
        // The tab is held back until more text comes, so the last cell before \row gets no
        // trailing tab.
        if (g.dest != Dest::Text || Hidden()) break;
        FlushPending();
        pendingTab_ = true;
        break;
    case Cw::Row:
        if (g.dest != Dest::Text || Hidden()) break;
        pendingTab_ = false;
        EmitParagraph();
        break;
    case Cw::Bold:
        flag(kFlagBold);
        break;
    case Cw::Italic:
        flag(kFlagItalic);
        break;
    case Cw::Underline:
        flag(kFlagUnderline);
        break;
    case Cw::UnderlineNone:
        g.ch.flags &= std::uint8_t(~kFlagUnderline);
        break;
    case Cw::StrikeOut:
        flag(kFlagStrikeOut);
        break;
    case Cw::Protect:
        flag(kFlagProtect);
        break;
    case Cw::Hidden:
        flag(kFlagHidden);
        break;
    case Cw::Font:
        // Inside the font table \f starts an entry with any number; in text the number is clamped
        // to zero or more.
        if (!hasParam) break;
        if (g.dest == Dest::FontTable)
            BeginFont(ClampInt(param, INT32_MIN, INT32_MAX));
        else
            g.ch.font = ClampInt(param, 0, INT32_MAX);
        break;
    case Cw::FontSize:
        // \fs with no parameter, 0 or a negative value gives the default 24 half-points.
        g.ch.size = hasParam && param > 0 ? ClampInt(param, kMinSize, kMaxSize) : kDefaultSize;
        break;
    case Cw::ColorFg:
        // A bare \cf means index 0, the automatic colour.
        g.ch.color = hasParam ? ClampInt(param, 0, INT32_MAX) : 0;
        break;
    // \plain also clears the hidden flag.
    case Cw::Plain:
        g.ch = CharState{};
        break;
    case Cw::Pard:
        g.para = ParaFormat{};
        break;
    case Cw::FirstIndent:
        g.para.firstIndent = ClampInt(hasParam ? param : 0, -kMaxIndent, kMaxIndent);
        break;
    case Cw::LeftIndent:
        g.para.leftIndent = ClampInt(hasParam ? param : 0, -kMaxIndent, kMaxIndent);
        break;
    case Cw::RightIndent:
        g.para.rightIndent = ClampInt(hasParam ? param : 0, -kMaxIndent, kMaxIndent);
        break;
    case Cw::AlignLeft:
        g.para.align = Align::Left;
        break;
    case Cw::AlignCenter:
        g.para.align = Align::Center;
        break;
    case Cw::AlignRight:
        g.para.align = Align::Right;
        break;
    case Cw::AlignJustify:
        g.para.align = Align::Justify;
        break;
    case Cw::Uc:
        if (hasParam) g.uc = std::uint8_t(ClampInt(param, 0, kMaxUc));
        break;
    case Cw::U: {
        if (!hasParam) break;
        char32_t c = param < -32768 || param > 0x10FFFF ? 0xFFFD
                     : param < 0                        ? char32_t(param + 65536)
                                                        : char32_t(param);
        if (g.dest == Dest::Text)
            EmitChar(c);
        else if (g.dest == Dest::FontTable)
            FaceChar(c);
        skip_ = g.uc;
        break;
    }
    case Cw::AnsiCpg:
        // Values outside 1–99999 are ignored.
        if (hasParam && param > 0 && param < 100000) {
            tables_.codePage = int(param);
            cachedFont_ = -2;
        }
        break;
    case Cw::CodePageName:
        tables_.codePage = int(def->value);
        cachedFont_ = -2;
        break;
    case Cw::Deff:
        if (hasParam) tables_.defaultFont = ClampInt(param, INT32_MIN, INT32_MAX);
        // Bumped even for a bare \deff, which changes nothing.
        ++tables_.generation;
        cachedFont_ = -2;
        break;
    case Cw::FCharset:
        // \fcharset and \cpg count only inside the font table, where they apply to the entry being
        // read.
        if (g.dest == Dest::FontTable && hasParam)
            // A charset outside the byte range is unknown like any other unlisted one:
            // the font then takes the document's code page.
            fontCharsetCp_ = param >= 0 && param <= 255 ? CodePageOfCharset(int(param)) : 0;
        break;
    case Cw::Cpg:
        if (g.dest == Dest::FontTable && hasParam && param > 0 && param < 100000)
            fontCpg_ = int(param);
        break;
    case Cw::Red:
    case Cw::Green:
    case Cw::Blue:
        // Outside the colour table these words do nothing; values are clamped to 0–255.
        if (g.dest == Dest::ColorTable) {
            int v = ClampInt(hasParam ? param : 0, 0, 255);
            (kind == Cw::Red ? red_ : kind == Cw::Green ? green_ : blue_) = v;
            colorSet_ = true;
        }
        break;
    case Cw::Bin:
        // The binary payload is stepped over so its bytes are not read as RTF.
        if (hasParam) SkipBinary(param);
        break;
    }
}

// What a byte of text in code page 1252 (raw or as \'hh) adds to plain text.
struct ByteOutput {
    // What a byte of text adds: nothing, a paragraph mark, or `size` bytes of plain text.
    enum Kind : std::uint8_t { Nothing, Paragraph, Bytes } kind = Nothing;
    std::uint8_t size = 0;
    char bytes[2] = {};
};

// Every byte through the same decoder and plain-text mapping the parser and its sink use.
const std::array<ByteOutput, 256>& ByteOutputs() {
    // Built once, on first use. Each byte goes through a fresh 1252 decoder and the same
    // control-character rule as EmitChar, and then through PlainBytes for its plain-text bytes.
    static const std::array<ByteOutput, 256> table = [] {
        std::array<ByteOutput, 256> t{};
        ByteDecoder decoder;
        decoder.SetCodePage(1252);
        for (int b = 0; b < 256; ++b) {
            char32_t out[2];
            const int n = decoder.Feed(static_cast<unsigned char>(b), out);
            ByteOutput& o = t[static_cast<std::size_t>(b)];
            // A single-byte code page gives one character for each byte, so the other outcomes are
            // not expected here.
            if (n != 1 || (out[0] >= 0xD800 && out[0] <= 0xDFFF)) {
                o.kind = ByteOutput::Nothing; // never in a single-byte code page
                continue;
            }
            const char32_t c = out[0];
            if (c < 0x20 && c != '\t' && c != 0x0B) {
                o.kind = c == '\r' ? ByteOutput::Paragraph : ByteOutput::Nothing;
                continue;
            }
            char buf[4];
            const std::size_t size = PlainBytes(c, false, buf);
            o.kind = ByteOutput::Bytes;
            o.size = static_cast<std::uint8_t>(size);
            std::memcpy(o.bytes, buf, std::min<std::size_t>(size, 2));
        }
        return t;
    }();
    return table;
}

// The plain text of the common note, for QuickPlain1252. It follows the parser's reading of
// groups, skipped characters after \u, ignorable destinations and paragraph marks step by
// step, and gives up on whatever would need more: another code page, a font in another code
// page, hidden text, tables, deep nesting.
class QuickPlain {
public:
    // out is cleared first and filled as the text is read, so after a false return it holds only
    // part of the text.
    QuickPlain(std::string_view rtf, std::string& out)
        : p_(rtf.data()), end_(rtf.data() + rtf.size()), out_(out) {
        out_.clear();
    }

    bool Run();

private:
    // Lower than the parser's limit; deeper nesting makes Run give up rather than skip.
    static constexpr std::size_t kMaxQuickDepth = 64;

    // Paragraph marks become "\r\n" only once more text follows, so a final mark adds nothing.
    void Flush() {
        if (pendingPara_) {
            pendingPara_ = false;
            out_.append("\r\n", 2);
        }
    }
    void Paragraph() {
        Flush();
        pendingPara_ = true;
    }
    // A character of text; false when it is one the parser treats in a way not followed here.
    bool Char(char32_t c) {
        if (c < 0x20 && c != '\t' && c != 0x0B) {
            if (c == '\r') Paragraph();
            return true;
        }
        if (c >= 0xD800 && c <= 0xDFFF) return false;
        Flush();
        char buf[4];
        out_.append(buf, PlainBytes(c, false, buf));
        return true;
    }
    // Looks the byte up in the table built from the 1252 decoder, so it gives the same text the
    // parser would for that byte.
    void Byte(unsigned char b) {
        const ByteOutput& o = bytes_[b];
        if (o.kind == ByteOutput::Nothing) return;
        if (o.kind == ByteOutput::Paragraph) {
            Paragraph();
            return;
        }
        Flush();
        out_.append(o.bytes, o.size);
    }

    // The same parameter reading as the parser's, so both passes consume exactly the same bytes.
    bool ReadParam(long long& value) {
        const char* q = p_;
        bool negative = false;
        if (q < end_ && *q == '-') {
            negative = true;
            ++q;
        }
        if (q >= end_ || *q < '0' || *q > '9') return false;
        long long v = 0;
        while (q < end_ && *q >= '0' && *q <= '9') {
            if (v < 100000000000LL) v = v * 10 + (*q - '0');
            ++q;
        }
        p_ = q;
        value = negative ? -v : v;
        return true;
    }
    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void SkipBinary(long long n) {
        if (n <= 0) return;
        auto left = static_cast<unsigned long long>(end_ - p_);
        p_ += static_cast<std::ptrdiff_t>(std::min<unsigned long long>(left, n));
    }

    // Passes the rest of the current group and its closing brace as the parser's skipping
    // does. With `check`, the group is one the parser reads for its tables (fonts, colours):
    // false when a word in it changes how the text's bytes are read.
    bool SkipRest(bool check);
    // Whether a word met in the font or colour table keeps every byte of text in 1252.
    static bool KeepsCodePage(std::string_view name, bool hasParam, long long param);

    bool ControlWord(const char* name, std::size_t len, bool hasParam, long long param);

    const char* p_;
    const char* end_;
    std::string& out_;
    const std::array<ByteOutput, 256>& bytes_ = ByteOutputs();
    std::uint8_t uc_[kMaxQuickDepth + 2] = {1, 1}; // \uc of each open group
    // depth_ <= 2 means the document's own group or outside it, matching the parser's stack-size
    // tests.
    std::size_t depth_ = 1;                        // as the parser's stack: 1 outside any group
    int skip_ = 0;
    bool star_ = false;
    bool pendingPara_ = false;
};

// Only code-page words matter. A charset whose code page is 0 (the document's) or 1252 passes, and
// so do \ansicpg values the parser ignores or 1252. \cpg, \mac, \pc and \pca always fail, while
// \ansi and every other word pass.
bool QuickPlain::KeepsCodePage(std::string_view name, bool hasParam, long long param) {
    if (name == "fcharset") {
        if (!hasParam || param < 0 || param > 255) return true;
        const int cp = CodePageOfCharset(int(param));
        return cp == 0 || cp == 1252;
    }
    if (name == "ansicpg") return !hasParam || param <= 0 || param >= 100000 || param == 1252;
    return name != "cpg" && name != "mac" && name != "pc" && name != "pca";
}

// The cache is thread_local and holds two tables, replaced in turn. A table is stored only after
// every word in it passed, and only when it is at most 4096 bytes. A match jumps past its closing
// brace without checking it again.
bool QuickPlain::SkipRest(bool check) {
    // Notes written by one program repeat the same font and colour tables: the last ones
    // found good are remembered by their bytes (up to the closing brace), which decide
    // the outcome alone.
    struct Known {
        std::string tables[2];
        unsigned next = 0;
    };
    thread_local Known known;
    const char* const start = p_;
    if (check) {
        const auto left = static_cast<std::size_t>(end_ - p_);
        for (const std::string& table : known.tables)
            if (!table.empty() && table.size() <= left &&
                std::memcmp(p_, table.data(), table.size()) == 0) {
                p_ += table.size();
                --depth_;
                return true;
            }
    }
    std::size_t depth = 1;
    while (p_ < end_) {
        char c = *p_++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                // The stored bytes include the closing brace, so a match also ends the group.
                if (check && p_ - start <= 4096) {
                    known.tables[known.next].assign(start, p_);
                    known.next ^= 1;
                }
                break;
            }
        } else if (c == '\\' && p_ < end_) {
            if (IsLetter(*p_)) {
                const char* name = p_;
                while (p_ < end_ && IsLetter(*p_))
                    ++p_;
                const std::size_t len = std::size_t(p_ - name);
                long long param = 0;
                const bool hasParam = ReadParam(param);
                if (p_ < end_ && *p_ == ' ') ++p_;
                if (len == 3 && std::memcmp(name, "bin", 3) == 0 && hasParam) {
                    // The parser reads the tables' bytes itself; binary data there is
                    // rare enough not to follow.
                    if (check) return false;
                    SkipBinary(param);
                }
                // Inside a table, each word is checked as it is met; the first that changes the
                // code page ends the pass.
                if (check && !KeepsCodePage({name, len}, hasParam, param)) return false;
            } else {
                ++p_;
            }
        }
    }
    --depth_;
    return true;
}

// As in the parser, a \* at the document's own depth is ignored. Nested-table properties give up,
// font and colour tables are checked, and any other starred destination is skipped.
bool QuickPlain::ControlWord(const char* name, std::size_t len, bool hasParam, long long param) {
    const WordDef* def = len <= kMaxWordLetters ? Words().Find(name, len) : nullptr;
    const Cw kind = def ? def->kind : Cw::Unknown;
    if (star_) {
        star_ = false;
        if (depth_ <= 2) return true;
        if (kind == Cw::NestTableProps) return false;
        return SkipRest(kind == Cw::FontTable || kind == Cw::ColorTable);
    }
    switch (kind) {
    case Cw::Skip:
        // Known text-less destinations are skipped unchecked, except at the document's own depth.
        return depth_ <= 2 || SkipRest(false);
    case Cw::FontTable:
    case Cw::ColorTable:
        return depth_ <= 2 || SkipRest(true);
    case Cw::NestTableProps:
    // Tables and per-font code pages are outside what this pass follows.
    case Cw::Cell:
    case Cw::Row:
    case Cw::Cpg:
        return false;
    // Only \v0 keeps going: any word that could make text hidden ends the pass.
    case Cw::Hidden:
        return hasParam && param == 0;
    case Cw::Par:
        Paragraph();
        return true;
    case Cw::Char:
        return Char(def->value);
    case Cw::Uc:
        // Stored for the current depth, and copied by each open brace, as in the parser's frames.
        if (hasParam) uc_[depth_] = std::uint8_t(ClampInt(param, 0, kMaxUc));
        return true;
    case Cw::U: {
        if (!hasParam) return true;
        const char32_t c = param < -32768 || param > 0x10FFFF ? 0xFFFD
                           : param < 0                        ? char32_t(param + 65536)
                                                              : char32_t(param);
        // Set before Char, as in the parser; if Char gives up, the count no longer matters.
        skip_ = uc_[depth_];
        return Char(c);
    }
    // These words stay on the quick path only while the text stays in 1252.
    case Cw::AnsiCpg:
    case Cw::CodePageName:
    case Cw::FCharset:
        return KeepsCodePage({name, len}, hasParam, param);
    case Cw::Bin:
        if (hasParam) SkipBinary(param);
        return true;
    // Formatting that plain text does not show, and unknown words.
    default:
        return true; // formatting, which plain text does not show
    }
}

// Follows Parser::Run step by step for text that goes into the document; table groups never reach
// this loop because SkipRest passes them whole. Input that ends without closing the document's
// group still returns true.
bool QuickPlain::Run() {
    while (p_ < end_) {
        const auto c = static_cast<unsigned char>(*p_);
        switch (kClass[c]) {
        case kText: {
            const char* start = p_;
            const char* q = p_ + 1;
            while (q < end_ && kClass[static_cast<unsigned char>(*q)] == kText)
                ++q;
            p_ = q;
            if (skip_ > 0) {
                const std::size_t n =
                    std::min<std::size_t>(std::size_t(skip_), std::size_t(p_ - start));
                skip_ -= int(n);
                start += n;
                if (start == p_) break;
            }
            Flush();
            out_.append(start, std::size_t(p_ - start));
            break;
        }
        case kHigh:
            ++p_;
            if (skip_ > 0) {
                --skip_;
                break;
            }
            Byte(c);
            break;
        case kIgnore:
            ++p_;
            break;
        case kOpen:
            ++p_;
            skip_ = 0;
            star_ = false;
            if (depth_ > kMaxQuickDepth) return false;
            uc_[depth_ + 1] = uc_[depth_];
            ++depth_;
            break;
        case kClose:
            ++p_;
            skip_ = 0;
            star_ = false;
            if (depth_ <= 1) break; // a stray brace
            // Ends the pass the way the parser's CloseGroup does.
            if (depth_ == 2) {      // the document's own group: the end
                p_ = end_;
                break;
            }
            --depth_;
            break;
        case kBackslash: {
            ++p_;
            if (p_ >= end_) break;
            if (IsLetter(*p_)) {
                const char* name = p_;
                while (p_ < end_ && IsLetter(*p_))
                    ++p_;
                const std::size_t len = std::size_t(p_ - name);
                long long param = 0;
                const bool hasParam = ReadParam(param);
                if (p_ < end_ && *p_ == ' ') ++p_;
                if (skip_ > 0) {
                    --skip_;
                    if (len == 3 && std::memcmp(name, "bin", 3) == 0 && hasParam) SkipBinary(param);
                    break;
                }
                if (!ControlWord(name, len, hasParam, param)) return false;
                break;
            }
            const char sym = *p_++;
            if (skip_ > 0 && sym != '\r' && sym != '\n') {
                --skip_;
                if (sym == '\'')
                    for (int i = 0;
                         i < 2 && p_ < end_ && std::isxdigit(static_cast<unsigned char>(*p_)); ++i)
                        ++p_;
                break;
            }
            // Decoded here, like Hex, through the same byte table as raw bytes.
            if (sym == '\'') {
                int value = 0, digits = 0;
                while (digits < 2 && p_ < end_) {
                    const char h = *p_;
                    const int d = h >= '0' && h <= '9'   ? h - '0'
                                  : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                  : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                         : -1;
                    if (d < 0) break;
                    value = value * 16 + d;
                    ++digits;
                    ++p_;
                }
                if (digits > 0) Byte(static_cast<unsigned char>(value));
                break; // the ignorable-destination mark stays, as in the parser
            }
            // The parser would drop the mark for any symbol other than \* or \'; this pass gives
            // up instead.
            if (star_ && sym != '*') return false; // a mark not followed by a word
            switch (sym) {
            case '\\':
            case '{':
            case '}':
                Flush();
                out_.push_back(sym);
                break;
            case '*':
                star_ = true;
                break;
            case '~':
                Char(0x00A0);
                break;
            case '-':
                Char(0x00AD);
                break;
            case '_':
                Char(0x2011);
                break;
            case '\r':
            case '\n':
                Paragraph();
                break;
            case '\t':
                Char('\t');
                break;
            default:
                break;
            }
            break;
        }
        }
        // After a mark, anything other than a backslash is text that the parser would read with
        // the mark still set.
        if (star_ && p_ < end_ && *p_ != '\\') return false; // a mark not followed by a word
    }
    // A paragraph mark at the very end of a document adds nothing.
    return true;
}
} // namespace

// One Parser per call. Tables belong to the caller, so code page, fonts and colours carry over to
// later calls that pass the same Tables.
void Parse(std::string_view rtf, Sink& sink, Tables& tables, bool fragment) {
    Parser(rtf, sink, tables, fragment).Run();
}

// When this returns false, out holds only part of the text; the full parser must be used instead.
bool QuickPlain1252(std::string_view rtf, std::string& out) {
    return QuickPlain(rtf, out).Run();
}

} // namespace tessary::rtf::detail
