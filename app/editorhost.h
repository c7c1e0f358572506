// The main window as the editor side sees it: what the note editor and the editor
// commands ask of the window (focus, views, the grid's current cell, the other windows,
// the note preview) and the dialogs they show. It answers from the window's parts (the
// panes, the navigators, the grid input, the dialog service). The main window constructs
// one and hands it to its NoteEditor (through the panes) and EditorCommands.
#pragma once

#include "editor/commands.h"
#include "editor/noteeditor.h"

namespace tessary {

class TJB2;

class EditorHost : public NoteEditorHost, public EditorCommandsHost, public EditorDialogs {
public:
    // Reaches the window's parts only when asked, so it may be made before them.
    explicit EditorHost(TJB2& window) : w_(window) {}

    // NoteEditorHost.
    bool ShowInPreviewWindow(const QString& caption, const QString& text) override;
    void ShowInNavigatorPreview(const QString& text) override;
    void ShowGridTip(const QString& tip, bool bold) override;
    QString DocumentTitle() override;
    void RerunFindLines() override;
    void ShowEditorialColors(Editor& e) override;

    // EditorCommandsHost.
    bool GridHasFocus() override;
    bool FullScreenOn() override;
    void LeaveFullScreen() override;
    bool GridShowing() override;
    void GridOnly() override;
    void FocusGridAt(Cell cell) override;
    void SetCurrentCell(Cell cell) override;
    void ToggleSelectionOutbox() override;
    void CoEditorSave() override;
    FindTerm FindText() override;

    // EditorDialogs.
    std::optional<std::vector<std::string>>
    ChooseEntries(const std::string& title, const std::vector<std::string>& items) override;
    std::optional<QColor> ChooseColor(const QColor& initial,
                                      const std::vector<std::uint32_t>& custom) override;
    std::optional<std::pair<std::string, double>> ChooseFont(const std::string& face,
                                                             double points) override;
    std::optional<std::string> TextList(const std::string& caption, const std::string& text,
                                        bool editable) override;
    void ShowDebugMessages(const StringList& lines) override;

private:
    TJB2& w_;
};

} // namespace tessary
