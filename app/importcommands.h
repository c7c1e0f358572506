// The commands that bring material from outside into the document and the editors: the
// three imports of the "&File" menu, the boilerplate and keyword lists of the "&Note" and
// "&Tools" menus, and "Open File..." of the "&Editor" menu. The work is done by the core
// (core/organise/import, core/editor/snippets); these show the dialogs and the results.
#pragma once

class QWidget;

namespace tessary {

class ActionRegistry;
class EditorCommands;
class EditorDialogs;
class GridInput;
class NoteEditor;
struct Session;

void ConnectImportCommands(ActionRegistry& actions, Session& session, NoteEditor& editor,
                           EditorCommands& commands, EditorDialogs& dialogs, GridInput& grid,
                           QWidget* dialogParent);

} // namespace tessary
