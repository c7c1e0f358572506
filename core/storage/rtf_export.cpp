#include "storage/rtf_export.h"

#include "rtf/reader.h"
#include "rtf/writer.h"
#include "text/win1252.h"

#include <utility>

namespace tessary {

RtfExportText::RtfExportText(const Settings& settings) {
    rtf::CharFormat font;
    font.face = text::Win1252ToUtf8(settings.EditorFontName);
    font.size = settings.EditorFontSize * 2; // half-points
    font.bold = settings.EditorFontStyle.Bold;
    font.italic = settings.EditorFontStyle.Italic;
    font.underline = settings.EditorFontStyle.Underline;
    font.strikeOut = settings.EditorFontStyle.StrikeOut;
    font.color = rtf::Color::Rgb(0, 0, 0);
    font_ = font;
    // One empty paragraph whose mark carries the font: what is typed first takes it.
    paras_.push_back(rtf::Paragraph{{}, {}, font_});
}

// Inserting at the very end, as RichText::Replace does it there: the fragment's first
// paragraph joins the last one; when the fragment holds paragraph marks, the last
// paragraph takes the format of the fragment's first one, the fragment's inner
// paragraphs follow, and its open last paragraph ends the text in the format the last
// paragraph had before.
void RtfExportText::Append(const rtf::RichText& fragment) {
    const auto& f = fragment.Paragraphs();
    rtf::Paragraph& last = paras_.back();
    if (f.size() == 1) {
        last.runs.insert(last.runs.end(), f[0].runs.begin(), f[0].runs.end());
        return;
    }
    rtf::Paragraph tail{last.format, f.back().runs, last.markFormat};
    last.format = f[0].format;
    last.markFormat = f[0].markFormat;
    last.runs.insert(last.runs.end(), f[0].runs.begin(), f[0].runs.end());
    paras_.insert(paras_.end(), f.begin() + 1, f.end() - 1);
    paras_.push_back(std::move(tail));
}

void RtfExportText::InsertText(std::string_view win1252) {
    if (win1252.empty()) return;
    std::u32string text;
    text.reserve(win1252.size());
    for (char ch : win1252)
        text.push_back(text::Win1252ToUnicode(static_cast<unsigned char>(ch)));
    const rtf::Paragraph& last = paras_.back();
    // Typing at the end takes the format of the last character, or of the mark.
    const rtf::CharFormat& format = last.runs.empty() ? last.markFormat : last.runs.back().format;
    Append(rtf::RichText::FromPlainText(text, format, last.format));
}

void RtfExportText::InsertRtf(std::string_view rtf) {
    Append(rtf::ReadRtfFragment(rtf));
}

std::string RtfExportText::Finish(int indentPoints) {
    // Every paragraph, the empty one at the very end included.
    for (rtf::Paragraph& p : paras_) {
        p.format.firstIndent = indentPoints * 20; // twips
        p.format.leftIndent = 0;
        p.format.rightIndent = 0;
    }
    std::string out = rtf::WriteRtf(rtf::RichText(std::move(paras_)));
    paras_.clear();
    paras_.push_back(rtf::Paragraph{{}, {}, font_});
    return out;
}

} // namespace tessary
