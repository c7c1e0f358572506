// The rich-text export: every note of a selection put one after another into one rich
// text, as they would be pasted into an editor, and written as a single RTF document.
#pragma once

#include "core/model/settings.h"
#include "core/rtf/richtext.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Grows a rich text at its end. Appending is linear in what is appended, so an export of
// a large document takes time in proportion to its size.
class RtfExportText {
public:
    // Starts empty, typing in the standard editor font (EditorFontName, EditorFontStyle,
    // EditorFontSize) in black.
    explicit RtfExportText(const Settings& settings);

    // Plain Windows-1252 text in the format at the end; CR LF, CR and LF end paragraphs.
    void InsertText(std::string_view win1252);
    // RTF inserted as a fragment: its paragraph marks, the last one included, are kept.
    void InsertRtf(std::string_view rtf);

    // Gives every paragraph a first-line indent of `indentPoints` (the following lines
    // start at the margin, and nothing is indented on the right) and writes the whole
    // text as one RTF document. The builder is empty afterwards.
    std::string Finish(int indentPoints);

private:
    // Starts again: one empty paragraph whose mark carries the font, so that what is
    // typed first takes it.
    void Reset();

    rtf::CharFormat font_;
    rtf::RichText text_;
};

} // namespace tessary
