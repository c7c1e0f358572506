// What the navigators' entries and the "&Pop" menu do: classifying the grid navigator's
// entries, the note preview that follows the pointer over them, the editor navigator's
// clicks (through EditorBoxClicks) and the pickers of the "&Pop" menu, which jump to the
// chosen cell. The document side of each is in core; these connect it to the widgets.
#pragma once

class QLabel;

namespace tessary {

class ActionRegistry;
class EditorBoxClicks;
class GridInput;
class NavigatorPanes;
class NoteEditor;
class TFRWindow;
struct Session;

// Connects the navigators' signals and the "&Pop" actions. `findWindow` keeps the terms
// of the last Find Lines, which a click on a found line selects, and of the last Find
// Notes, which a click on a found note looks for. Returns the editor navigator's click
// handler (a child of `navigators`).
EditorBoxClicks& ConnectNavigatorCommands(ActionRegistry& actions, Session& session,
                                          NavigatorPanes& navigators, GridInput& grid,
                                          NoteEditor& editor, QLabel& gridTip,
                                          TFRWindow& findWindow);

} // namespace tessary
