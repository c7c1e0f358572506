// The one place where the editor's QTextDocument and our rich-text model meet. Every
// RTF that goes into or comes out of an editor is read and written by core/rtf and
// passes through here; Qt's own rich-text formats are never used.
//
// How the model maps onto a QTextDocument:
// - a paragraph is a block; its alignment and indents are the block format, with the
//   indents in twips kept beside the pixel margins so that they come back exactly;
// - a paragraph's mark format is the block's char format;
// - a run is text in one QTextCharFormat: face (font families), size in half-points
//   (point size), bold, italic, underline, strike-out, protection (a property of our
//   own) and the colour: an explicit colour is a foreground brush, the automatic
//   colour is no foreground at all;
// - a line break inside a paragraph (U+000B) is Qt's line separator (U+2028).
// Positions: the model counts characters, Qt counts UTF-16 units; the two differ only
// after characters beyond the Basic Multilingual Plane.
#pragma once

#include "core/rtf/richtext.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstddef>
#include <string>
#include <string_view>

class QTextCursor;
class QTextDocument;

namespace tessary {

// Our properties in Qt formats.
enum AdapterProperty : int {
    kProtectedProperty = QTextFormat::UserProperty + 0x7401,
    kFirstIndentTwips,
    kLeftIndentTwips,
    kRightIndentTwips,
};

// Model text and QString: U+000B <-> U+2028, everything else as it is.
QString ToQString(std::u32string_view text);
std::u32string FromQString(QStringView text);

// Twips and the pixels the text layout uses (by the screen's logical resolution).
double TwipsToPixels(int twips);
int PixelsToTwips(double pixels);

QTextCharFormat ToQtCharFormat(const rtf::CharFormat& format);
// `defaultPointSize` stands for a size the format does not set.
rtf::CharFormat FromQtCharFormat(const QTextCharFormat& format, double defaultPointSize);
// Keeps the properties of `base` that the model does not describe.
QTextBlockFormat ToQtBlockFormat(const rtf::ParaFormat& format,
                                 QTextBlockFormat base = QTextBlockFormat());
rtf::ParaFormat FromQtBlockFormat(const QTextBlockFormat& format);

// The whole content of a document as rich text.
rtf::RichText RichTextFromDocument(const QTextDocument& document);
// Replaces the whole content (as one undoable edit).
void SetDocumentRichText(QTextDocument& document, const rtf::RichText& text);
// Replaces the cursor's selection with a fragment, with the paragraph formats falling
// as in RichText::Replace; the cursor ends after the inserted text.
void ReplaceWithRichText(QTextCursor& cursor, const rtf::RichText& fragment);

// The format of the character at a Qt position, or of its paragraph's mark when the
// position ends the paragraph, as RichTextFromDocument gives it.
rtf::CharFormat CharFormatAt(const QTextDocument& document, int qtPosition);

// A Qt position as a model position and back.
std::size_t ModelPosition(const QTextDocument& document, int qtPosition);
int QtPosition(const QTextDocument& document, std::size_t modelPosition);

// Windows-1252 text as the model's characters.
std::u32string FromWin1252ToU32(std::string_view bytes);

} // namespace tessary
