// The editor's commands behind the shared actions: the Editor menu, its Format submenu
// and the formatting bar, the debug messages, and what the editor's keys need from the
// window (the grid, the views, the dialogs).
#pragma once

#include <QObject>

class QMenu;

namespace tessary {

class ActionRegistry;
class DialogService;
class Editor;
class EditorCommands;
class GridInput;
class NoteEditor;
class NoteGrid;
class PaneLayout;

struct EditorActionParts {
    NoteEditor& editor;
    Editor& scratchpad;
    NoteGrid& grid;
    GridInput& gridInput;
    PaneLayout& panes;
    DialogService& dialogs;
    ActionRegistry& actions;
    QMenu& editorMenu;
    QMenu& formatMenu;
};

class EditorActions : public QObject {
    Q_OBJECT
public:
    EditorActions(const EditorActionParts& parts, QObject* parent);

    EditorCommands& commands() const { return *commands_; }

private:
    void ConnectActions();
    void ConnectMenus();

    EditorActionParts parts_;
    EditorCommands* commands_ = nullptr;
};

} // namespace tessary
