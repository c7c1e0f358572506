/*
 * Builds one rich text from plain and RTF pieces appended in turn, and writes it as RTF. The
 * constructor fixes the editor font, and Reset starts each text with an empty paragraph that
 * carries it. InsertText and InsertRtf append at the end, and Finish takes the paragraphs, sets
 * their indents, writes them and resets.
 */
#include "core/storage/rtf_export.h"

#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "core/text/win1252.h"

#include <utility>

namespace tessary {

RtfExportText::RtfExportText(const Settings& settings) {
    rtf::CharFormat font;
    font.face = text::Win1252ToUtf8(settings.EditorFontName);
    // Sizes are kept in half-points: a 12-point font is 24.
    font.size = settings.EditorFontSize * 2; // half-points
    font.bold = settings.EditorFontStyle.Bold;
    font.italic = settings.EditorFontStyle.Italic;
    font.underline = settings.EditorFontStyle.Underline;
    font.strikeOut = settings.EditorFontStyle.StrikeOut;
    font.color = rtf::Color::Rgb(0, 0, 0);
    font_ = font;
    Reset();
}

void RtfExportText::Reset() {
    text_ = rtf::RichText(std::vector<rtf::Paragraph>{rtf::Paragraph{{}, {}, font_}});
}

void RtfExportText::InsertText(std::string_view win1252) {
    if (win1252.empty()) return;
    std::u32string text;
    text.reserve(win1252.size());
    for (char ch : win1252)
        text.push_back(text::Win1252ToUnicode(static_cast<unsigned char>(ch)));
    const rtf::Paragraph& last = text_.Paragraphs().back();
    // Typing at the end takes the format of the last character, or of the mark.
    const rtf::CharFormat& format = last.runs.empty() ? last.markFormat : last.runs.back().format;
    text_.Append(rtf::RichText::FromPlainText(text, format, last.format));
}

void RtfExportText::InsertRtf(std::string_view rtf) {
    text_.Append(rtf::ReadRtfFragment(rtf));
}

std::string RtfExportText::Finish(int indentPoints) {
    // Every paragraph, the empty one at the very end included.
    std::vector<rtf::Paragraph> paras = text_.TakeParagraphs();
    for (rtf::Paragraph& p : paras) {
        // There are 20 twips to a point, so an indent of 3 points is 60 twips.
        p.format.firstIndent = indentPoints * 20; // twips
        p.format.leftIndent = 0;
        p.format.rightIndent = 0;
    }
    std::string out = rtf::WriteRtf(rtf::RichText(std::move(paras)));
    // Reset after writing, so the next export starts again with the font.
    Reset();
    return out;
}

} // namespace tessary
