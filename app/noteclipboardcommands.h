// The clipboard commands of the window: whole notes cut, copied and pasted from the
// "&Note" menu and the grid's pop-up menu (the grid takes their keys itself), and the
// notification area's clipboard items with the TessaryPad's place in that menu. The
// document side of each is in core/organise/noteclipboard and core/organise/scratchpad.
#pragma once

#include <initializer_list>

class QMenu;

namespace tessary {

class ActionRegistry;
class EditorCommands;
class GridInput;
class NoteEditor;
class TTrayScratchPad;
struct Session;

// Connects the note and tray clipboard actions. `noteMenus` are the menus that show the
// note commands ("&Note", the grid's pop-up menu): they bring them up to date as they open.
void ConnectNoteClipboardCommands(ActionRegistry& actions, Session& session, GridInput& grid,
                                  NoteEditor& editor, EditorCommands& commands,
                                  TTrayScratchPad& pad, QMenu& trayMenu,
                                  std::initializer_list<QMenu*> noteMenus);

// "Paste (&append)": the clipboard at the end of the editor's note, stored at once.
void NotePasteAppend(Session& session, NoteEditor& editor, EditorCommands& commands);

} // namespace tessary
