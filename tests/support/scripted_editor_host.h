// The window around the editors, for tests: each request does what the test sets, and
// by default answers as a window without the part asked for would.
#pragma once

#include "editor/commands.h"
#include "editor/noteeditor.h"

#include <functional>

namespace tessary::test {

// One object stands in for the three interfaces the editors call: tests set fields before a call
// and read the counters and lists after it.
class ScriptedEditorHost : public NoteEditorHost, public EditorCommandsHost, public EditorDialogs {
public:
    // NoteEditorHost.
    std::function<void(const QString& caption, const QString& text)> previewWindow; // exists
    // When a callback is unset, the matching Show call does nothing.
    std::function<void(const QString& text)> navigatorPreview;
    std::function<void(const QString& tip, bool bold)> gridTip;
    QString documentTitle;
    int findLinesRerun = 0;
    // Editors are recorded by address, so the entries mean something only while those editors
    // live.
    std::vector<Editor*> editorialColorsFor;

    // Returns false when no preview window is set, telling the caller there is none; otherwise it
    // hands over the caption and text and returns true.
    bool ShowInPreviewWindow(const QString& caption, const QString& text) override {
        if (!previewWindow) return false;
        previewWindow(caption, text);
        return true;
    }
    void ShowInNavigatorPreview(const QString& text) override {
        if (navigatorPreview) navigatorPreview(text);
    }
    void ShowGridTip(const QString& tip, bool bold) override {
        if (gridTip) gridTip(tip, bold);
    }
    QString DocumentTitle() override { return documentTitle; }
    // Counts each rerun, so a test can check how many times the line search ran again.
    void RerunFindLines() override { ++findLinesRerun; }
    void ShowEditorialColors(Editor& e) override { editorialColorsFor.push_back(&e); }

    // EditorCommandsHost.
    bool gridHasFocus = false;
    // The grid counts as showing unless a test says otherwise, and it has no focus by default.
    bool gridShowing = true;
    int gridOnly = 0;
    std::function<bool()> fullScreenOn;
    std::function<void()> leaveFullScreen;
    // Each cell passed to FocusGridAt or SetCurrentCell is appended in call order.
    std::vector<Cell> focusedGridAt, currentCells;
    int outboxToggles = 0, coEditorSaves = 0;
    FindTerm find;

    bool GridHasFocus() override { return gridHasFocus; }
    // With no callback set, full screen reads as off.
    bool FullScreenOn() override { return fullScreenOn && fullScreenOn(); }
    void LeaveFullScreen() override {
        if (leaveFullScreen) leaveFullScreen();
    }
    bool GridShowing() override { return gridShowing; }
    void GridOnly() override { ++gridOnly; }
    void FocusGridAt(Cell cell) override { focusedGridAt.push_back(cell); }
    void SetCurrentCell(Cell cell) override { currentCells.push_back(cell); }
    void ToggleSelectionOutbox() override { ++outboxToggles; }
    void CoEditorSave() override { ++coEditorSaves; }
    // Returns a copy of the find term the test placed in find.
    FindTerm FindText() override { return find; }

    // EditorDialogs: cancelled unless the test answers.
    std::function<std::optional<std::vector<std::string>>(const std::string& title,
                                                          const std::vector<std::string>& items)>
        chooseEntries;
    // chooseColor gets the initial colour and the custom colour list, and its answer is passed
    // back unchanged.
    std::function<std::optional<QColor>(const QColor&, const std::vector<std::uint32_t>&)>
        chooseColor;
    std::function<std::optional<std::pair<std::string, double>>(const std::string&, double)>
        chooseFont;
    // textListDialog is also told whether the text may be edited.
    std::function<std::optional<std::string>(const std::string& caption, const std::string& text,
                                             bool editable)>
        textListDialog;
    std::function<void(const StringList&)> showDebugMessages;

    std::optional<std::vector<std::string>>
    ChooseEntries(const std::string& title, const std::vector<std::string>& items) override {
        // An unset dialog returns nullopt, the cancelled answer.
        if (!chooseEntries) return std::nullopt;
        return chooseEntries(title, items);
    }
    std::optional<QColor> ChooseColor(const QColor& initial,
                                      const std::vector<std::uint32_t>& custom) override {
        if (!chooseColor) return std::nullopt;
        return chooseColor(initial, custom);
    }
    std::optional<std::pair<std::string, double>> ChooseFont(const std::string& face,
                                                             double points) override {
        if (!chooseFont) return std::nullopt;
        return chooseFont(face, points);
    }
    std::optional<std::string> TextList(const std::string& caption, const std::string& text,
                                        bool editable) override {
        if (!textListDialog) return std::nullopt;
        return textListDialog(caption, text, editable);
    }
    // Debug lines are dropped unless a test collects them.
    void ShowDebugMessages(const StringList& lines) override {
        if (showDebugMessages) showDebugMessages(lines);
    }
};

} // namespace tessary::test
