#include "app/editorhost.h"

#include "app/gridinput.h"
#include "app/mainwindow.h"
#include "core/text/win1252.h"
#include "editor/fonts.h"
#include "grid/notegrid.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QTextEdit>

namespace tessary {

// The preview window, the find window, the co-editor and the editorial-colours palette
// are empty frames so far: the requests that belong to them find nothing to act on.

bool EditorHost::ShowInPreviewWindow(const QString&, const QString&) {
    return false; // no preview window yet: the navigator's preview takes the note
}

void EditorHost::ShowInNavigatorPreview(const QString& text) {
    w_.navPreview_->setPlainText(text);
}

void EditorHost::ShowGridTip(const QString& tip, bool bold) {
    QLabel* label = w_.gridTipLabel_;
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
    label->setText(FitTipText(tip, QFontMetrics(f), label->width()));
}

QString EditorHost::DocumentTitle() {
    return w_.windowTitle();
}

void EditorHost::RerunFindLines() {
    // The find window has no "Find &Lines" yet.
}

void EditorHost::ShowEditorialColors(Editor&) {
    // The palette has no colours yet.
}

bool EditorHost::GridHasFocus() {
    return w_.noteGrid_->hasFocus();
}

bool EditorHost::FullScreenOn() {
    return w_.fullScreen_.on;
}

void EditorHost::LeaveFullScreen() {
    w_.ToggleFullScreen();
}

bool EditorHost::GridShowing() {
    return w_.gridHost_->isVisible();
}

void EditorHost::GridOnly() {
    w_.TweakGridClick();
}

void EditorHost::FocusGridAt(Cell cell) {
    w_.noteGrid_->setFocus();
    w_.noteGrid_->setCurrentCell(cell.category, cell.row);
}

void EditorHost::SetCurrentCell(Cell cell) {
    w_.noteGrid_->setCurrentCell(cell.category, cell.row);
}

void EditorHost::ToggleSelectionOutbox() {
    w_.gridInput_->ToggleSelectionOutbox();
}

void EditorHost::CoEditorSave() {
    // The co-editor has no control yet, so no key reaches the editor commands from it.
}

EditorCommandsHost::FindTerm EditorHost::FindText() {
    return {}; // the find window has no text field yet
}

std::optional<std::vector<std::string>>
EditorHost::ChooseEntries(const std::string& title, const std::vector<std::string>& items) {
    // One entry at a time until the picker takes several.
    std::vector<std::string> shown;
    for (const std::string& s : items)
        shown.push_back(text::Win1252ToUtf8(s));
    const int index = w_.session_.ui.Choose(title, shown);
    if (index < 0 || std::size_t(index) >= items.size()) return std::nullopt;
    return std::vector<std::string>{items[std::size_t(index)]};
}

std::optional<QColor> EditorHost::ChooseColor(const QColor& initial,
                                              const std::vector<std::uint32_t>& custom) {
    for (int i = 0; i < 16 && i < static_cast<int>(custom.size()); ++i) {
        const std::uint32_t bgr = custom[static_cast<std::size_t>(i)];
        QColorDialog::setCustomColor(i, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    }
    const QColor chosen = QColorDialog::getColor(initial, &w_);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

std::optional<std::pair<std::string, double>> EditorHost::ChooseFont(const std::string& face,
                                                                     double points) {
    bool ok = false;
    const QFont preset = FontDialogPreset(face, points);
    const QFont chosen = QFontDialog::getFont(&ok, preset, &w_);
    if (!ok) return std::nullopt;
    return std::make_pair(ChosenFace(face, preset, chosen), chosen.pointSizeF());
}

std::optional<std::string> EditorHost::TextList(const std::string& caption, const std::string& text,
                                                bool editable) {
    return w_.TextListDialog(caption, text, editable);
}

void EditorHost::ShowDebugMessages(const StringList& lines) {
    ShowDebugWindow(&w_, lines);
}

} // namespace tessary
