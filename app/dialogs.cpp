/*
 * Provides the window's modal dialogs: a plain-text window, a colour chooser and a font chooser,
 * each parented to the given widget. The constructor installs this object as the session's
 * textLists handler. The destructor clears that handler only if it is still this object, so
 * destroying one service cannot unhook a newer one.
 */
#include "app/dialogs.h"

#include "app/qtuiport.h"
#include "editor/fonts.h"

#include <QColorDialog>
#include <QDialog>
#include <QFontDialog>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tessary {

DialogService::DialogService(Session& session, QWidget& parent)
    : session_(session), parent_(parent) {
    session_.textLists = this;
}

DialogService::~DialogService() {
    if (session_.textLists == this) session_.textLists = nullptr;
}

std::optional<std::string> DialogService::Show(const std::string& caption, const std::string& text,
                                               bool editable) {
    QDialog dialog(&parent_);
    dialog.setWindowTitle(FromUtf8(caption));
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    // Without a screen, the dialog is sized as if the screen were 1024x768; TextListWindowSize
    // turns the available area into the dialog size.
    const QRect screen =
        parent_.screen() ? parent_.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const WindowSize size = TextListWindowSize(screen.width(), screen.height());
    dialog.resize(size.width, size.height);
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QTextEdit(&dialog);
    edit->setAcceptRichText(false);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setReadOnly(!editable);
    // CRLF becomes LF for editing. The modified flag is cleared after loading, so only the user's
    // edits count as modified.
    edit->setPlainText(FromUtf8(text).replace("\r\n", "\n"));
    edit->document()->setModified(false);
    layout->addWidget(edit);
    dialog.exec();
    // The exec result is not checked: an unmodified text, including every read-only one, gives
    // nullopt, and any edit is returned however the dialog was closed. LF is turned back into CRLF
    // on return.
    if (!edit->document()->isModified()) return std::nullopt;
    return ToUtf8(edit->toPlainText().replace("\n", "\r\n"));
}

void DialogService::ShowTextList(const std::string& title, const StringList& lines, bool editable) {
    // ShowTextListWindow is given a copy, so the caller's list is never altered.
    StringList copy = lines;
    ShowTextListWindow(session_, title, copy, editable, *this);
}

std::optional<QColor> DialogService::ChooseColor(const QColor& initial,
                                                 const std::vector<std::uint32_t>& custom) {
    // Fills at most the 16 custom slots and ignores extra entries. Red is the low byte: 0x00FF8000
    // gives red 0x00, green 0x80 and blue 0xFF. QColorDialog keeps custom colours as static state,
    // so they stay set for later dialogs.
    for (int i = 0; i < 16 && i < static_cast<int>(custom.size()); ++i) {
        const std::uint32_t bgr = custom[static_cast<std::size_t>(i)];
        QColorDialog::setCustomColor(i, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    }
    const QColor chosen = QColorDialog::getColor(initial, &parent_);
    // An invalid colour means the dialog was cancelled.
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

std::optional<std::pair<std::string, double>> DialogService::ChooseFont(const std::string& face,
                                                                        double points) {
    bool ok = false;
    const QFont preset = FontDialogPreset(face, points);
    // ok stays false on cancel. The returned face comes from ChosenFace, which is given the
    // requested face, the preset and the chosen font.
    const QFont chosen = QFontDialog::getFont(&ok, preset, &parent_);
    if (!ok) return std::nullopt;
    return std::make_pair(ChosenFace(face, preset, chosen), chosen.pointSizeF());
}

} // namespace tessary
