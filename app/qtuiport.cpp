/*
 * Puts the core's UiPort requests onto Qt: message boxes, input and list dialogs, the picker, file
 * dialogs, the clipboard, a wait cursor and a Shift-key interrupt. Strings cross the port as UTF-8
 * and are converted with ToUtf8 and FromUtf8 at each call. Every dialog is parented to parent_,
 * which stays null until one is given. Clipboard reads prefer native RTF and otherwise build RTF
 * from styled HTML through the rich-text model, caching the last conversion. Writes put HTML
 * beside the RTF for programs that read no RTF.
 */
#include "app/qtuiport.h"

#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "editor/rtfadapter.h"
#include "platform/clipboard.h"
#include "windows/picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTextDocument>

namespace tessary {

std::string ToUtf8(const QString& s) {
    return s.toUtf8().toStdString();
}

QString QtFilter(std::string_view pairs) {
    const QStringList parts = FromUtf8(pairs).split('|');
    QStringList filters;
    // Parts are read two at a time and an unpaired last part is dropped; semicolons inside a
    // pattern become spaces, e.g. "Text|*.txt;*.text|All|*.*" gives "Text (*.txt *.text);;All
    // (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
    return filters.join(";;");
}

void QtUiPort::Message(std::string_view text) {
    QMessageBox::information(parent_, kProgramTitle, FromUtf8(text));
}

Answer QtUiPort::Confirm(std::string_view text, Buttons buttons,
                         std::optional<Answer> defaultAnswer) {
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case Buttons::Ok:
        set = QMessageBox::Ok;
        break;
    case Buttons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    // NoButton leaves the choice of default button to QMessageBox when no answer is preferred.
    QMessageBox::StandardButton preferred = QMessageBox::NoButton;
    if (defaultAnswer) {
        switch (*defaultAnswer) {
        case Answer::Ok:
            preferred = QMessageBox::Ok;
            break;
        case Answer::Cancel:
            preferred = QMessageBox::Cancel;
            break;
        case Answer::Yes:
            preferred = QMessageBox::Yes;
            break;
        case Answer::No:
            preferred = QMessageBox::No;
            break;
        }
    }
    switch (QMessageBox::question(parent_, kProgramTitle, FromUtf8(text), set, preferred)) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any other result, Cancel included, is reported as Cancel.
    default:
        return Answer::Cancel;
    }
}

std::optional<std::string> QtUiPort::InputBox(std::string_view caption, std::string_view prompt,
                                              std::string_view initial) {
    bool ok = false;
    QString answer = QInputDialog::getText(parent_, FromUtf8(caption), FromUtf8(prompt),
                                           QLineEdit::Normal, FromUtf8(initial), &ok);
    // ok is false only when the dialog is cancelled; an accepted empty text comes back as an empty
    // string, not nullopt.
    if (!ok) return std::nullopt;
    return ToUtf8(answer);
}

int QtUiPort::Choose(std::string_view caption, const std::vector<std::string>& items) {
    QStringList list;
    for (const auto& item : items)
        list << FromUtf8(item);
    bool ok = false;
    // The list opens on item 0 and is not editable, so the chosen text is always one of the items.
    QString chosen =
        QInputDialog::getItem(parent_, FromUtf8(caption), QString(), list, 0, false, &ok);
    // With duplicate item texts indexOf gives the first match; a cancel gives -1.
    return ok ? static_cast<int>(list.indexOf(chosen)) : -1;
}

std::vector<int> QtUiPort::Pick(std::string_view caption, const std::vector<std::string>& items,
                                bool multiple, int preselect) {
    QStringList list;
    for (const auto& item : items)
        list << FromUtf8(item);
    PickerDialog picker(parent_);
    return picker.Pick(FromUtf8(caption), list, multiple, preselect);
}

std::optional<std::string> QtUiPort::OpenFileDialog(const FileDialogRequest& request) {
    QString path = QFileDialog::getOpenFileName(
        parent_, FromUtf8(request.title), FromUtf8(request.initialPath), QtFilter(request.filter));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return std::nullopt;
    return ToUtf8(path);
}

std::optional<std::string> QtUiPort::SaveFileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(parent_, FromUtf8(request.title), FromUtf8(request.initialPath),
                       QtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QString ext = FromUtf8(request.defaultExtension);
    // Both "*.txt" and ".txt" reduce to "txt", the form setDefaultSuffix expects; an empty result
    // sets no suffix.
    ext.remove("*.");
    ext.remove('.');
    if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToUtf8(dialog.selectedFiles().first());
}

namespace {

// Styled HTML from another program (a browser, a GTK program) as RTF, through our own
// model so that what it holds is what a note can hold. Made once per HTML text: the
// menus ask often. Empty for HTML that carries no styling, which pastes as plain text.
std::string RtfOfClipboardHtml() {
    static QString lastHtml;
    static std::string lastRtf;
    const QString html = platform::ClipboardHtml();
    // No HTML on the clipboard returns empty without touching the cache.
    if (html.isEmpty()) return {};
    if (html != lastHtml) {
        QTextDocument document;
        document.setHtml(html);
        const rtf::RichText content = RichTextFromDocument(document);
        // Empty content, or content whose whole length has plain attributes, caches an empty
        // string so the HTML pastes as plain text.
        lastRtf = content.Length() > 0 && !content.HasPlainAttributes(0, content.Length())
                      ? rtf::WriteRtf(content)
                      : std::string();
        lastHtml = html;
    }
    return lastRtf;
}

// The same content as HTML for the programs that read no RTF.
QString HtmlOfRtf(std::string_view rtf) {
    QTextDocument document;
    SetDocumentRichText(document, rtf::ReadRtf(rtf));
    return document.toHtml();
}

} // namespace

bool QtUiPort::ClipboardHasRtf() {
    // Native RTF is checked first; only without it is the HTML converted, or taken from the cache.
    return platform::ClipboardHasRtf() || !RtfOfClipboardHtml().empty();
}
std::string QtUiPort::ClipboardText() {
    return ToUtf8(platform::ClipboardText());
}
std::string QtUiPort::ClipboardRtf() {
    if (platform::ClipboardHasRtf()) return platform::ClipboardRtf().toStdString();
    return RtfOfClipboardHtml();
}

void QtUiPort::SetClipboard(std::string_view text, std::string_view rtf) {
    // HTML is made only when there is RTF; a plain-text copy passes a null HTML string.
    platform::SetClipboard(FromUtf8(text),
                           QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())),
                           rtf.empty() ? QString() : HtmlOfRtf(rtf));
}

void QtUiPort::SetBusy(bool busy) {
    // Calls nest: only the first true sets the wait cursor and only the matching last false
    // restores it; a false at zero is ignored, so the count never goes negative.
    if (busy) {
        if (busy_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0 && --busy_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

bool QtUiPort::InterruptRequested() {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace tessary
