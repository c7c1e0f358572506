/*
 * Holds rich text as a vector of paragraphs, each a list of runs plus a mark format, and maps flat
 * character positions onto it. Locate turns a position into a paragraph and an offset, Clip bounds
 * a range, and ForEachPiece walks a range one paragraph piece at a time; the reading, formatting
 * and editing methods are all built on that walk. Edits rebuild the affected runs through
 * AppendPart and AppendRun, whose merging of equal-format neighbours keeps the run invariants
 * without a separate pass. Paragraphs from outside go through Normalize, which clamps formats and
 * splits runs at line ends, while Slice and the edits assemble paras_ directly from parts that
 * already conform.
 */
#include "core/rtf/richtext.h"

#include "core/rtf/parser.h"
#include "core/rtf/reader.h"
#include "core/text/win1252.h"

#include <algorithm>

namespace tessary::rtf {
namespace {

// Counted in Unicode characters, not UTF-8 bytes.
constexpr std::size_t kMaxFaceChars = 64;

// Appends a run, joining it to the previous one when the formats agree.
void AppendRun(std::vector<Run>& runs, const CharFormat& format, std::u32string_view text) {
    // Dropping empty text and merging with an equal-format neighbour keep two run invariants: no
    // empty runs, and no two neighbours alike.
    if (text.empty()) return;
    if (!runs.empty() && runs.back().format == format)
        runs.back().text.append(text);
    else
        runs.push_back({format, std::u32string(text)});
}

// Appends the characters [from, to) of a paragraph's runs.
void AppendPart(std::vector<Run>& out, const std::vector<Run>& runs, std::size_t from,
                std::size_t to) {
    // pos is the paragraph offset where the current run starts. Example: runs "abc" and "de" with
    // from 2 and to 4 give "c" from the first run (a 2, b 3) and "d" from the second (pos 3, a 0,
    // b 1).
    std::size_t pos = 0;
    for (const Run& r : runs) {
        std::size_t end = pos + r.text.size();
        if (end > from && pos < to) {
            std::size_t a = std::max(from, pos) - pos, b = std::min(to, end) - pos;
            AppendRun(out, r.format, std::u32string_view(r.text).substr(a, b - a));
        }
        pos = end;
        // Runs after the one that reaches `to` cannot overlap the range.
        if (pos >= to) break;
    }
}

// Copies only the attributes whose CharAttr bit is set in mask; the rest of f stays as it was.
void ApplyChar(CharFormat& f, const CharFormat& v, unsigned mask) {
    if (mask & kFace) f.face = v.face;
    if (mask & kSize) f.size = v.size;
    if (mask & kBold) f.bold = v.bold;
    if (mask & kItalic) f.italic = v.italic;
    if (mask & kUnderline) f.underline = v.underline;
    if (mask & kStrikeOut) f.strikeOut = v.strikeOut;
    if (mask & kProtect) f.protect = v.protect;
    if (mask & kColor) f.color = v.color;
}

// Returns the CharAttr bits of the attributes that differ, so that a caller can clear them from a
// uniform mask.
unsigned CharDifferences(const CharFormat& a, const CharFormat& b) {
    unsigned d = 0;
    if (a.face != b.face) d |= kFace;
    if (a.size != b.size) d |= kSize;
    if (a.bold != b.bold) d |= kBold;
    if (a.italic != b.italic) d |= kItalic;
    if (a.underline != b.underline) d |= kUnderline;
    if (a.strikeOut != b.strikeOut) d |= kStrikeOut;
    if (a.protect != b.protect) d |= kProtect;
    if (!(a.color == b.color)) d |= kColor;
    return d;
}

void NormalizeChar(CharFormat& f) {
    f.face = NormalizeFace(f.face);
    f.size = std::clamp(f.size, kMinSize, kMaxSize);
    // An automatic colour is given rgb 0, so any two automatic colours hold the same value; an
    // explicit colour keeps only its low 24 bits.
    if (f.color.automatic)
        f.color.rgb = 0;
    else
        f.color.rgb &= 0xFFFFFF;
}

void NormalizePara(ParaFormat& p) {
    p.firstIndent = std::clamp(p.firstIndent, -kMaxIndent, kMaxIndent);
    p.leftIndent = std::clamp(p.leftIndent, -kMaxIndent, kMaxIndent);
    p.rightIndent = std::clamp(p.rightIndent, -kMaxIndent, kMaxIndent);
    // Any alignment value past Justify becomes Left.
    if (p.align > Align::Justify) p.align = Align::Left;
}

// Splits text at CR LF, CR and LF; control characters other than tab and line break (U+000B)
// are dropped.
std::vector<std::u32string> SplitLines(std::u32string_view text) {
    // Starts with one empty line, so n line ends give n + 1 lines and empty text gives one empty
    // line. Example: "a\r\nb\n" gives "a", "b" and "".
    std::vector<std::u32string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, not two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else if (c >= 0x20 || c == '\t' || c == 0x0B) {
            lines.back().push_back(c);
        }
    }
    return lines;
}

} // namespace

std::string NormalizeFace(std::string_view face) {
    std::u32string chars;
    // DecodeUtf8 moves i past each character it reads, so the loop has no increment of its own.
    for (std::size_t i = 0; i < face.size();) {
        char32_t c = text::DecodeUtf8(face, i);
        if (c >= 0x20 && c != 0x7F) chars.push_back(c);
    }
    auto trim = [&] {
        while (!chars.empty() && chars.back() == ' ')
            chars.pop_back();
        std::size_t lead = 0;
        while (lead < chars.size() && chars[lead] == ' ')
            ++lead;
        chars.erase(0, lead);
    };
    trim();
    // Cutting at 64 characters can leave a space at the end, so the trim runs again.
    if (chars.size() > kMaxFaceChars) {
        chars.resize(kMaxFaceChars);
        trim();
    }
    std::string out;
    for (char32_t c : chars)
        text::AppendUtf8(out, c);
    return out;
}

std::size_t Paragraph::Length() const {
    std::size_t n = 0;
    for (const Run& r : runs)
        n += r.text.size();
    return n;
}

// One empty paragraph is the smallest text the invariants allow.
RichText::RichText() : paras_(1) {}

RichText::RichText(std::vector<Paragraph> paragraphs) : paras_(std::move(paragraphs)) {
    Normalize();
}

void RichText::Normalize() {
    // An empty vector still yields one paragraph.
    if (paras_.empty()) paras_.emplace_back();
    std::vector<Paragraph> out;
    out.reserve(paras_.size());
    for (Paragraph& p : paras_) {
        NormalizePara(p.format);
        NormalizeChar(p.markFormat);
        std::vector<Run> runs;
        for (Run& r : p.runs) {
            NormalizeChar(r.format);
            // Line ends inside a run start new paragraphs of the same format.
            std::vector<std::u32string> lines = SplitLines(r.text);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Each line after the first closes the paragraph built so far, and that
                // paragraph's mark takes the format of the run the line end was in; p's own mark
                // format goes only to the last piece. Example: one run "a\nb" gives a paragraph
                // "a" marked in the run's format, then a paragraph "b" with p's markFormat.
                if (i > 0) {
                    out.push_back({p.format, std::move(runs), r.format});
                    runs.clear();
                }
                AppendRun(runs, r.format, lines[i]);
            }
        }
        out.push_back({p.format, std::move(runs), p.markFormat});
    }
    paras_ = std::move(out);
}

RichText RichText::FromPlainText(std::u32string_view text, const CharFormat& format,
                                 const ParaFormat& para) {
    std::vector<Paragraph> paras;
    // Each line becomes a paragraph whose mark is in the same format; the constructor then clamps
    // the formats.
    for (auto& line : SplitLines(text)) {
        Paragraph p{para, {}, format};
        AppendRun(p.runs, format, line);
        paras.push_back(std::move(p));
    }
    return RichText(std::move(paras));
}

std::size_t RichText::Length() const {
    // One mark lies between each pair of paragraphs. Example: paragraphs "ab" and "c" give 2 + 1 +
    // 1 = 4.
    std::size_t n = paras_.size() - 1;
    for (const Paragraph& p : paras_)
        n += p.Length();
    return n;
}

RichText::Pos RichText::Locate(std::size_t pos) const {
    for (std::size_t i = 0; i < paras_.size(); ++i) {
        std::size_t len = paras_[i].Length();
        // An offset equal to the paragraph length is that paragraph's mark; past the end, the
        // position stops at the end of the last paragraph. Example: with "ab" and "c", position 2
        // is {0, 2}, the mark, and position 3 is {1, 0}.
        if (pos <= len || i + 1 == paras_.size()) return {i, std::min(pos, len)};
        pos -= len + 1;
    }
    return {paras_.size() - 1, paras_.back().Length()};
}

void RichText::Clip(std::size_t& start, std::size_t& length) const {
    std::size_t total = Length();
    // Start is clamped first, so total - start cannot underflow, and npos as the length means up
    // to the end.
    start = std::min(start, total);
    length = std::min(length, total - start);
}

// Calls f(paragraph index, from, to, markIncluded) for each paragraph the range touches; a
// range that ends just after a mark does not touch the paragraph after it.
template <class F> void RichText::ForEachPiece(std::size_t start, std::size_t length, F&& f) const {
    // Example: with "ab" and "c", start 1 and length 2 give the single call f(0, 1, 2, true) and
    // then stop, because the mark uses up what is left. An empty range still gives one call, with
    // from == to, for the paragraph the caret is in.
    Clip(start, length);
    Pos a = Locate(start);
    std::size_t left = length;
    for (std::size_t i = a.para; i < paras_.size(); ++i) {
        std::size_t from = i == a.para ? a.offset : 0;
        std::size_t len = paras_[i].Length();
        std::size_t to = std::min(len, from + left);
        left -= to - from;
        // The last paragraph has no mark, so a range can take a mark only when another paragraph
        // follows.
        bool mark = left > 0 && i + 1 < paras_.size();
        if (mark) --left;
        f(i, from, to, mark);
        if (left == 0) break;
    }
}

std::u32string RichText::Text(std::size_t start, std::size_t length) const {
    std::u32string out;
    ForEachPiece(start, length, [&](std::size_t i, std::size_t from, std::size_t to, bool mark) {
        std::vector<Run> part;
        AppendPart(part, paras_[i].runs, from, to);
        for (const Run& r : part)
            out += r.text;
        if (mark) out.push_back('\r');
    });
    return out;
}

// Each mark, which Text writes as U+000D, becomes CR LF; every other character goes through
// detail::PlainBytes, which fills buf and returns the number of bytes to append.
static std::string Plain(const std::u32string& text, bool utf8) {
    std::string out;
    out.reserve(text.size());
    char buf[4];
    for (char32_t c : text) {
        if (c == '\r')
            out += "\r\n";
        else
            out.append(buf, detail::PlainBytes(c, utf8, buf));
    }
    return out;
}

std::string RichText::PlainText1252(std::size_t start, std::size_t length) const {
    return Plain(Text(start, length), false);
}

std::string RichText::PlainTextUtf8(std::size_t start, std::size_t length) const {
    return Plain(Text(start, length), true);
}

RichText RichText::Slice(std::size_t start, std::size_t length) const {
    std::vector<Paragraph> out;
    bool endsWithMark = false;
    // ForEachPiece calls back at least once, so out is never empty below.
    ForEachPiece(start, length, [&](std::size_t i, std::size_t from, std::size_t to, bool mark) {
        const Paragraph& src = paras_[i];
        Paragraph p{src.format, {}, src.markFormat};
        AppendPart(p.runs, src.runs, from, to);
        out.push_back(std::move(p));
        endsWithMark = mark;
    });
    // A range that ends just after a mark gets an empty open paragraph after it, with the formats
    // of the paragraph that mark closed.
    if (endsWithMark) out.push_back({out.back().format, {}, out.back().markFormat});
    // The open last paragraph has no mark of its own: it reads back in the format the text
    // ends with.
    Paragraph& last = out.back();
    if (!last.runs.empty()) last.markFormat = last.runs.back().format;
    RichText r;
    // Assigned directly without Normalize, because the pieces come from text that already meets
    // the invariants.
    r.paras_ = std::move(out);
    return r;
}

void RichText::Replace(std::size_t start, std::size_t length, const RichText& fragment) {
    Clip(start, length);
    // first and last refer into paras_; they are read only while merged is built, before the erase
    // below changes paras_.
    Pos a = Locate(start), b = Locate(start + length);
    const Paragraph& first = paras_[a.para];
    const Paragraph& last = paras_[b.para];
    const auto& f = fragment.paras_;

    std::vector<Paragraph> merged;
    // An open fragment with text that fills its paragraph, nothing of the old text staying
    // beside it, brings its own paragraph format (a centred line pasted into an empty one).
    const bool fills =
        f.size() == 1 && a.offset == 0 && b.offset == last.Length() && !f[0].runs.empty();
    // With a single fragment paragraph, the head also takes the rest of the last paragraph and
    // ends at its mark, so it keeps last's formats unless the fragment fills it. With more, the
    // head ends at the fragment's first mark and takes that paragraph's formats.
    Paragraph head{f.size() == 1 && !fills ? last.format : f[0].format,
                   {},
                   f.size() == 1 ? last.markFormat : f[0].markFormat};
    AppendPart(head.runs, first.runs, 0, a.offset);
    for (const Run& r : f[0].runs)
        AppendRun(head.runs, r.format, r.text);
    if (f.size() == 1) {
        AppendPart(head.runs, last.runs, b.offset, last.Length());
        merged.push_back(std::move(head));
    } else {
        merged.push_back(std::move(head));
        // The fragment's middle paragraphs come over unchanged.
        merged.insert(merged.end(), f.begin() + 1, f.end() - 1);
        // The tail ends with the old last paragraph's mark, so it keeps that paragraph's formats.
        // Example: replacing "bc" in "abcd" with the fragment "X", mark, "Y" gives a head "aX" in
        // the fragment's first paragraph format and a tail "Yd" in the old format.
        Paragraph tail{last.format, {}, last.markFormat};
        for (const Run& r : f.back().runs)
            AppendRun(tail.runs, r.format, r.text);
        AppendPart(tail.runs, last.runs, b.offset, last.Length());
        merged.push_back(std::move(tail));
    }
    std::size_t firstIndex = a.para, lastIndex = b.para;
    // Paragraphs a.para through b.para, inclusive, give way to the merged ones.
    paras_.erase(paras_.begin() + std::ptrdiff_t(firstIndex),
                 paras_.begin() + std::ptrdiff_t(lastIndex) + 1);
    paras_.insert(paras_.begin() + std::ptrdiff_t(firstIndex),
                  std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
}

void RichText::Append(const RichText& fragment) {
    const auto& f = fragment.paras_;
    if (f.size() == 1) {
        // As in Replace: an empty last paragraph takes the format of an open fragment.
        if (paras_.back().runs.empty() && !f[0].runs.empty()) paras_.back().format = f[0].format;
        for (const Run& r : f[0].runs)
            AppendRun(paras_.back().runs, r.format, r.text);
        return;
    }
    Paragraph& last = paras_.back();
    // The tail copies the current last paragraph's formats before the two assignments below
    // overwrite them.
    Paragraph tail{last.format, {}, last.markFormat};
    for (const Run& r : f.back().runs)
        AppendRun(tail.runs, r.format, r.text);
    last.format = f[0].format;
    last.markFormat = f[0].markFormat;
    for (const Run& r : f[0].runs)
        AppendRun(last.runs, r.format, r.text);
    // The insert may move the vector's storage, so last is not used after it.
    paras_.insert(paras_.end(), f.begin() + 1, f.end() - 1);
    paras_.push_back(std::move(tail));
}

void RichText::ReplaceWithPlainText(std::size_t start, std::size_t length,
                                    std::u32string_view text) {
    Clip(start, length);
    // Clipping first makes Locate and InsertFormat see the start that Replace will use. Every new
    // line takes the paragraph format of the paragraph the range starts in.
    Replace(start, length,
            FromPlainText(text, InsertFormat(start, length), paras_[Locate(start).para].format));
}

void RichText::ReplaceWithRtf(std::size_t start, std::size_t length, std::string_view rtf) {
    Replace(start, length, ReadRtfFragment(rtf));
}

CharFormat RichText::InsertFormat(std::size_t start, std::size_t length) const {
    Clip(start, length);
    Pos a = Locate(start);
    const Paragraph& p = paras_[a.para];
    if (p.runs.empty()) return p.markFormat;
    // The character the range starts with, or for a caret the one before it.
    std::size_t at = length > 0 || a.offset == 0 ? a.offset : a.offset - 1;
    // This holds only when a non-empty range starts on the mark, which then gives the mark's
    // format. Example: in "ab" with a bold and b plain, a caret at 0 or 1 gives bold, a caret at 2
    // gives plain, and the range (1, 1) gives plain.
    if (at >= p.Length()) return length > 0 ? p.markFormat : p.runs.back().format;
    std::size_t pos = 0;
    for (const Run& r : p.runs) {
        if (at < pos + r.text.size()) return r.format;
        pos += r.text.size();
    }
    return p.markFormat;
}

CharSelection RichText::CharFormatOf(std::size_t start, std::size_t length) const {
    CharSelection sel;
    bool any = false;
    // Marks are not examined: only characters set the format and clear uniform bits.
    ForEachPiece(start, length, [&](std::size_t i, std::size_t from, std::size_t to, bool) {
        std::vector<Run> part;
        AppendPart(part, paras_[i].runs, from, to);
        for (const Run& r : part) {
            if (!any) {
                sel.format = r.format;
                any = true;
            } else {
                sel.uniform &= ~CharDifferences(sel.format, r.format);
            }
        }
    });
    // An empty range, or one made only of marks and empty paragraphs, reports the format that
    // typing there would take, with every bit left uniform.
    if (!any) sel.format = InsertFormat(start, length);
    return sel;
}

ParaSelection RichText::ParaFormatOf(std::size_t start, std::size_t length) const {
    ParaSelection sel;
    bool any = false;
    // An empty range still visits the caret's paragraph, so format is always set.
    ForEachPiece(start, length, [&](std::size_t i, std::size_t, std::size_t, bool) {
        const ParaFormat& f = paras_[i].format;
        if (!any) {
            sel.format = f;
            any = true;
            return;
        }
        if (f.align != sel.format.align) sel.uniform &= ~unsigned(kAlign);
        if (f.firstIndent != sel.format.firstIndent) sel.uniform &= ~unsigned(kFirstIndent);
        if (f.leftIndent != sel.format.leftIndent) sel.uniform &= ~unsigned(kLeftIndent);
        if (f.rightIndent != sel.format.rightIndent) sel.uniform &= ~unsigned(kRightIndent);
    });
    return sel;
}

void RichText::SetCharFormat(std::size_t start, std::size_t length, const CharFormat& format,
                             unsigned mask) {
    CharFormat value = format;
    // Normalized first, so the size is clamped and the face trimmed before they reach any run.
    NormalizeChar(value);
    struct Piece {
        std::size_t para, from, to;
        bool mark;
    };
    std::vector<Piece> pieces;
    // The walk is recorded first and the paragraphs are rewritten afterwards, so no paragraph
    // changes during the walk.
    ForEachPiece(start, length, [&](std::size_t i, std::size_t from, std::size_t to, bool mark) {
        pieces.push_back({i, from, to, mark});
    });
    for (const auto& [para, from, to, mark] : pieces) {
        Paragraph& p = paras_[para];
        if (mark) ApplyChar(p.markFormat, value, mask);
        if (from == to) continue;
        std::vector<Run> runs;
        // Each paragraph is rebuilt as prefix, changed middle and rest through AppendRun, so runs
        // that become alike merge. Example: bolding (1, 1) in a plain "abc" gives "a", a bold "b",
        // and "c"; clearing bold over the same range merges them back into one run.
        AppendPart(runs, p.runs, 0, from);
        std::vector<Run> middle;
        AppendPart(middle, p.runs, from, to);
        for (Run& r : middle) {
            ApplyChar(r.format, value, mask);
            AppendRun(runs, r.format, r.text);
        }
        std::vector<Run> rest;
        AppendPart(rest, p.runs, to, p.Length());
        for (Run& r : rest)
            AppendRun(runs, r.format, r.text);
        p.runs = std::move(runs);
    }
}

void RichText::SetParaFormat(std::size_t start, std::size_t length, const ParaFormat& format,
                             unsigned mask) {
    ParaFormat value = format;
    NormalizePara(value);
    std::vector<std::size_t> touched;
    ForEachPiece(start, length,
                 [&](std::size_t i, std::size_t, std::size_t, bool) { touched.push_back(i); });
    for (std::size_t i : touched) {
        ParaFormat& f = paras_[i].format;
        if (mask & kAlign) f.align = value.align;
        if (mask & kFirstIndent) f.firstIndent = value.firstIndent;
        if (mask & kLeftIndent) f.leftIndent = value.leftIndent;
        if (mask & kRightIndent) f.rightIndent = value.rightIndent;
    }
}

bool RichText::HasPlainAttributes(std::size_t start, std::size_t length) const {
    CharSelection c = CharFormatOf(start, length);
    ParaSelection p = ParaFormatOf(start, length);
    const CharFormat& f = c.format;
    // Size is in half-points, as the writer passes it to \fs, so 20 is 10 points. (p.uniform &
    // kAlign) requires one alignment across all touched paragraphs.
    return c.uniform == kAllCharAttrs && !f.bold && !f.italic && !f.underline && !f.strikeOut &&
           f.size == 20 && f.color.automatic && (p.uniform & kAlign) &&
           p.format.align == Align::Left;
}

} // namespace tessary::rtf
