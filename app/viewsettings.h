// The View menu's settings: the four count displays' modes and the switches of what the
// grid and the editor show. Each item changes its setting and refreshes what shows it.
#pragma once

#include "core/model/session.h"

class QMenu;
class QObject;

namespace tessary {

class CountPanels;
class NavigatorPanes;
class NoteEditor;
class NoteGrid;

struct ViewTargets {
    CountPanels& counts;
    NoteGrid& grid;
    NoteEditor& editor;
    NavigatorPanes& navigators;
};

// Appends the count submenus, a separator and the switches to `view`.
void AddViewSettings(QMenu& view, Session& session, const ViewTargets& targets);

} // namespace tessary
