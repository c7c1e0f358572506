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
// Puts plain text and, when `rtf` is not empty, the same content as rich text, and as
// HTML when `html` is not empty (what browsers and GTK programs read). The clipboard is
// the one Ctrl+C fills, not X11's primary selection; the program keeps offering it until
// another program takes it over.
void SetClipboard(const QString& text, const QByteArray& rtf, const QString& html = {});
// The HTML on the clipboard ("text/html"), or empty.
QString ClipboardHtml();

} // namespace tessary::platform
