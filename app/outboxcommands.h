// The Outbox commands of the "&Outbox", "&Note" and "&Category" menus and of the grid's
// pop-up menu: each action runs its command in core/organise/outbox through the grid's
// input, which stores the editor's edits first and shows what changed.
#pragma once

#include <initializer_list>

class QMenu;
class QWidget;

namespace tessary {

class ActionRegistry;
class GridInput;
struct Session;

// Connects the Outbox actions. `menus` are the menus that hold the "Classify Outbox"
// submenu (directly or inside "Outbox Special"), whose items take the class names when
// it opens.
void ConnectOutboxCommands(ActionRegistry& actions, Session& session, GridInput& grid,
                           QWidget* dialogParent, std::initializer_list<QMenu*> menus);

} // namespace tessary
