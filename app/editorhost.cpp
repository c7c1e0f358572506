/*
 * Answers the note editor's and the editor commands' requests by forwarding each one to a part of
 * the main window, reached through the window reference at call time. Nothing is cached, so every
 * answer reflects the window's current state. The preview, editorial-colours and co-editor windows
 * are checked before use, so a request for one that does not exist does nothing or reports false.
 */
#include "app/editorhost.h"

#include "app/dialogs.h"
#include "app/gridinput.h"
#include "app/mainwindow.h"
#include "app/navigators.h"
#include "app/panelayout.h"
#include "core/text/win1252.h"
#include "grid/notegrid.h"
#include "windows/coeditor.h"
#include "windows/edcolors.h"
#include "windows/preview.h"

#include <QLabel>

namespace tessary {

bool EditorHost::ShowInPreviewWindow(const QString& caption, const QString& text) {
    // False tells the caller the text was not shown, because the window has no preview window.
    if (!w_.preview_) return false;
    w_.preview_->Fill(caption, text);
    return true;
}

void EditorHost::ShowInNavigatorPreview(const QString& text) {
    w_.navigators_->SetPreviewText(text);
}

void EditorHost::ShowGridTip(const QString& tip, bool bold) {
    QLabel& label = w_.panes_->gridTip();
    // The weight is set on the label before fitting, since the fitted text is measured with the
    // bold or plain font's metrics against the label's width.
    QFont f = label.font();
    f.setBold(bold);
    label.setFont(f);
    label.setText(FitTipText(tip, QFontMetrics(f), label.width()));
}

QString EditorHost::DocumentTitle() {
    return w_.windowTitle();
}

void EditorHost::RerunFindLines() {
    // The find window has no "Find &Lines" yet.
}

void EditorHost::ShowEditorialColors(Editor& e) {
    if (w_.edColors_) w_.edColors_->Open(e);
}

bool EditorHost::GridHasFocus() {
    return w_.panes_->grid().hasFocus();
}

bool EditorHost::FullScreenOn() {
    return w_.panes_->fullScreen();
}

void EditorHost::LeaveFullScreen() {
    w_.panes_->ToggleFullScreen();
}

bool EditorHost::GridShowing() {
    return w_.panes_->gridShowing();
}

void EditorHost::GridOnly() {
    w_.panes_->TweakGridClick();
}

void EditorHost::FocusGridAt(Cell cell) {
    NoteGrid& grid = w_.panes_->grid();
    grid.setFocus();
    grid.setCurrentCell(cell.category, cell.row);
}

void EditorHost::SetCurrentCell(Cell cell) {
    w_.panes_->grid().setCurrentCell(cell.category, cell.row);
}

void EditorHost::ToggleSelectionOutbox() {
    w_.gridInput_->ToggleSelectionOutbox();
}

void EditorHost::CoEditorSave() {
    if (w_.coEditor_) w_.coEditor_->CoEditorSaveClick();
}

EditorCommandsHost::FindTerm EditorHost::FindText() {
    return {}; // the find window has no text field yet
}

std::optional<std::vector<std::string>>
EditorHost::ChooseEntries(const std::string& title, const std::vector<std::string>& items) {
    // The list shows the entries converted from Windows-1252 to UTF-8. The chosen indices select
    // the original entries, so the caller gets its own encoding back.
    std::vector<std::string> shown;
    for (const std::string& s : items)
        shown.push_back(text::Win1252ToUtf8(s));
    std::vector<std::string> chosen;
    // Indices outside the list are skipped. When no valid entry is chosen, the result is nullopt
    // rather than an empty list.
    for (const int index : w_.session_.ui.Pick(title, shown, true, 0))
        if (index >= 0 && std::size_t(index) < items.size())
            chosen.push_back(items[std::size_t(index)]);
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

std::optional<QColor> EditorHost::ChooseColor(const QColor& initial,
                                              const std::vector<std::uint32_t>& custom) {
    return w_.dialogs_->ChooseColor(initial, custom);
}

std::optional<std::pair<std::string, double>> EditorHost::ChooseFont(const std::string& face,
                                                                     double points) {
    return w_.dialogs_->ChooseFont(face, points);
}

std::optional<std::string> EditorHost::TextList(const std::string& caption, const std::string& text,
                                                bool editable) {
    return w_.dialogs_->Show(caption, text, editable);
}

void EditorHost::ShowDebugMessages(const StringList& lines) {
    ShowDebugWindow(&w_, lines);
}

} // namespace tessary
