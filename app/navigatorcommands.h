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
struct FindLinesResult;
struct Session;

// Connects the navigators' signals and the "&Pop" actions; `foundLines` is the last Find
// Lines, whose terms a click on a found line selects. Returns the editor navigator's
// click handler (a child of `navigators`).
EditorBoxClicks& ConnectNavigatorCommands(ActionRegistry& actions, Session& session,
                                          NavigatorPanes& navigators, GridInput& grid,
                                          NoteEditor& editor, QLabel& gridTip,
                                          const FindLinesResult& foundLines);

} // namespace tessary
