// The clipboard, with rich text offered and read under the names other programs use.
#pragma once

#include <QByteArray>
#include <QString>

namespace tessary::platform {

// Whether the clipboard holds rich text ("text/rtf", "application/rtf" or
// "Rich Text Format").
bool ClipboardHasRtf();
// The rich text on the clipboard as bytes; empty when there is none.
QByteArray ClipboardRtf();
QString ClipboardText();
// Puts plain text and, when `rtf` is not empty, the same content as rich text.
void SetClipboard(const QString& text, const QByteArray& rtf);

} // namespace tessary::platform
