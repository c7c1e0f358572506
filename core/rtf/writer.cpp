/*
 * Turns paragraphs into an RTF document in two passes. The first pass collects every face and
 * every explicit colour into tables. The second writes the header and the tables, then paragraph
 * and character control words only where they differ from what is already in force, then the
 * escaped characters. needDelim_ records whether a control word was written last, so that a
 * following literal character is preceded by a space. WriteRtf writes a whole text closed and a
 * range as an open slice.
 */
#include "core/rtf/writer.h"

#include "core/text/win1252.h"

#include <algorithm>
#include <cstdio>

namespace tessary::rtf {
namespace {

class Writer {
public:
    // Writes paragraphs; with `open` the last one has no mark (a fragment).
    std::string Write(const std::vector<Paragraph>& paras, bool open) {
        std::size_t count = paras.size();
        // An empty open paragraph after a mark is only where the range ended.
        if (open && count > 1 && paras.back().runs.empty()) --count;
        for (std::size_t i = 0; i < count; ++i) {
            for (const Run& r : paras[i].runs)
                Collect(r.format);
            // The mark format is collected too, because it is written before each \par.
            Collect(paras[i].markFormat);
        }
        if (faces_.empty()) faces_.emplace_back();

        out_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            out_ += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
            Face(faces_[i]);
            out_ += ";}";
        }
        out_ += "}\r\n";
        // Entry 0 of the colour table is left empty and stands for automatic, so an explicit
        // colour is written as \cf with its index plus one.
        if (!colors_.empty()) {
            out_ += "{\\colortbl ;";
            for (std::uint32_t c : colors_) {
                Color col{false, c};
                out_ += "\\red" + std::to_string(col.Red()) + "\\green" +
                        std::to_string(col.Green()) + "\\blue" + std::to_string(col.Blue()) + ";";
            }
            out_ += "}\r\n";
        }
        out_ += "\\viewkind4\\uc1\\pard";
        // Set after \pard so that the first literal character gets a separating space.
        needDelim_ = true;
        // What a reader assumes after \pard before any formatting is written.
        state_.face = faces_[0];

        // \pard restores default paragraph formatting, so ParaWords writes only what differs from
        // a default ParaFormat, and each later change is preceded by \pard.
        ParaFormat para;
        for (std::size_t i = 0; i < count; ++i) {
            const Paragraph& p = paras[i];
            if (!(p.format == para)) {
                if (i > 0) Word("\\pard");
                ParaWords(p.format);
                para = p.format;
            }
            for (const Run& r : p.runs) {
                CharWords(r.format);
                for (char32_t c : r.text)
                    Char(c);
            }
            CharWords(p.markFormat);
            // Compared with paras.size() rather than count: when the empty open paragraph was
            // dropped, the paragraph before it still gets its \par.
            if (!open || i + 1 < paras.size()) {
                // The trailing space delimits \par, so no further space is needed.
                out_ += "\r\n\\par ";
                needDelim_ = false;
            }
        }
        out_ += "}\r\n";
        return std::move(out_);
    }

private:
    void Collect(const CharFormat& f) {
        if (std::find(faces_.begin(), faces_.end(), f.face) == faces_.end())
            faces_.push_back(f.face);
        if (!f.color.automatic &&
            std::find(colors_.begin(), colors_.end(), f.color.rgb) == colors_.end())
            colors_.push_back(f.color.rgb);
    }

    // A control word needs a delimiter before any literal character that follows; Literal supplies
    // it.
    void Word(const char* w) {
        out_ += w;
        needDelim_ = true;
    }
    void Word(const char* w, long long n) {
        out_ += w;
        out_ += std::to_string(n);
        needDelim_ = true;
    }

    void ParaWords(const ParaFormat& f) {
        switch (f.align) {
        case Align::Left:
            break;
        case Align::Center:
            Word("\\qc");
            break;
        case Align::Right:
            Word("\\qr");
            break;
        case Align::Justify:
            Word("\\qj");
            break;
        }
        if (f.firstIndent) Word("\\fi", f.firstIndent);
        if (f.leftIndent) Word("\\li", f.leftIndent);
        if (f.rightIndent) Word("\\ri", f.rightIndent);
    }

    void CharWords(const CharFormat& f) {
        // first_ forces \f and \fs for the first format written, whatever state_ holds.
        if (first_ || f.face != state_.face) {
            auto it = std::find(faces_.begin(), faces_.end(), f.face);
            Word("\\f", it - faces_.begin());
        }
        if (first_ || f.size != state_.size) Word("\\fs", f.size);
        if (!(f.color == state_.color)) {
            if (f.color.automatic) {
                Word("\\cf0");
            } else {
                auto it = std::find(colors_.begin(), colors_.end(), f.color.rgb);
                Word("\\cf", it - colors_.begin() + 1);
            }
        }
        if (f.bold != state_.bold) Word(f.bold ? "\\b" : "\\b0");
        if (f.italic != state_.italic) Word(f.italic ? "\\i" : "\\i0");
        if (f.underline != state_.underline) Word(f.underline ? "\\ul" : "\\ulnone");
        if (f.strikeOut != state_.strikeOut) Word(f.strikeOut ? "\\strike" : "\\strike0");
        if (f.protect != state_.protect) Word(f.protect ? "\\protect" : "\\protect0");
        state_ = f;
        first_ = false;
    }

    void Literal(char c) {
        if (needDelim_) out_ += ' ';
        needDelim_ = false;
        out_ += c;
    }

    void Hex(unsigned b) {
        // Five bytes hold the backslash, the apostrophe, two hex digits and the terminating null;
        // a hex escape needs no delimiter after it.
        char buf[5];
        std::snprintf(buf, sizeof buf, "\\'%02x", b & 0xFF);
        out_ += buf;
        needDelim_ = false;
    }

    void Unicode(char32_t c) {
        auto unit = [&](unsigned u) {
            out_ += "\\u" + std::to_string(u > 32767 ? int(u) - 65536 : int(u)) + "?";
            needDelim_ = false;
        };
        // Characters above U+FFFF are written as a UTF-16 surrogate pair: U+1F600 gives the units
        // D83D and DE00.
        if (c > 0xFFFF) {
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }

    // A character of a font name: ";" and the characters RTF reserves are escaped.
    void Face(const std::string& face) {
        for (std::size_t i = 0; i < face.size();) {
            char32_t c = text::DecodeUtf8(face, i);
            if (c >= 0x20 && c < 0x7F && c != ';' && c != '\\' && c != '{' && c != '}') {
                out_ += char(c);
            } else if (int b = text::UnicodeToWin1252(c); b >= 0) {
                Hex(unsigned(b));
            } else {
                Unicode(c);
            }
        }
    }

    void Char(char32_t c) {
        switch (c) {
        // RTF's reserved characters are escaped with a backslash.
        case '\\':
        case '{':
        case '}':
            out_ += '\\';
            out_ += char(c);
            needDelim_ = false;
            return;
        case '\t':
            Word("\\tab");
            return;
        case 0x0B:
            Word("\\line");
            return;
        default:
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            Literal(char(c));
        } else if (int b = text::UnicodeToWin1252(c); b >= 0) {
            Hex(unsigned(b));
        } else {
            Unicode(c);
        }
    }

    std::string out_;
    std::vector<std::string> faces_;
    std::vector<std::uint32_t> colors_;
    CharFormat state_;
    bool first_ = true;
    bool needDelim_ = false;
};

} // namespace

std::string WriteRtf(const RichText& text) {
    return Writer().Write(text.Paragraphs(), false);
}

std::string WriteRtf(const RichText& text, std::size_t start, std::size_t length) {
    return Writer().Write(text.Slice(start, length).Paragraphs(), true);
}

} // namespace tessary::rtf
