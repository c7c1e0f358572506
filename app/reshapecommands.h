// The commands that reshape the document: blank notes, inserting, deleting, naming and
// rearranging categories, names and row labels as text, the thumbtack, the bookmark,
// broadcasting and receiving, SynchroNotes, classes, class images and class exports. Each
// action runs its command in core/organise (cells, sync, classes) through the grid's input,
// which stores the editor's edits first and shows what changed.
#pragma once

namespace tessary {

class ActionRegistry;
class GridInput;
class NoteGrid;
class OrderDialog;
class TextListDialog;
struct Session;

struct ReshapeParts {
    Session& session;
    GridInput& grid;
    NoteGrid& noteGrid;
    OrderDialog& rearrange;   // the rearrange dialog
    TextListDialog& textList; // the modal text window
};

// Connects the actions, and the rules that bring their enabled states, check marks and
// changing captions up to date whenever a menu that shows them opens.
void ConnectReshapeCommands(ActionRegistry& actions, const ReshapeParts& parts);

} // namespace tessary
