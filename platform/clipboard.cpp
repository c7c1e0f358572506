/*
 * Reads and writes the system clipboard: rich text goes out under three format names at once and
 * is read from whichever of them is found first in that order, next to plain text and HTML.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tessary::platform {

namespace {
// The order decides which name wins when the clipboard holds several.
const char* const kRtfFormats[] = {"text/rtf", "application/rtf", "Rich Text Format"};
}

bool ClipboardHasRtf() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return false;
    for (const char* f : kRtfFormats)
        if (data->hasFormat(f)) return true;
    return false;
}

QByteArray ClipboardRtf() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    for (const char* f : kRtfFormats)
        if (data->hasFormat(f)) return data->data(f);
    return {};
}

QString ClipboardText() {
    return QGuiApplication::clipboard()->text();
}

void SetClipboard(const QString& text, const QByteArray& rtf, const QString& html) {
    // setMimeData gives the clipboard ownership of this object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(text);
    // The same bytes go under every name, so each reading program finds the one it asks for.
    if (!rtf.isEmpty())
        for (const char* f : kRtfFormats)
            data->setData(f, rtf);
    if (!html.isEmpty()) data->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

QString ClipboardHtml() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasHtml() ? data->html() : QString();
}

} // namespace tessary::platform
