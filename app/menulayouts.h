// The menus as data: for each menu its title, its object name and its items, each an
// action by name, a separator or a submenu. BuildMenu turns a layout into a QMenu over
// the shared actions; what a menu shows when it opens (enabled states, changing texts)
// is connected by the window.
#pragma once

#include "app/actions.h"

#include <vector>

class QMenu;
class QMenuBar;

namespace tessary {

struct MenuLayout;

struct MenuItem {
    enum Kind { Action, Separator, Submenu } kind = Action;
    Act act = Act::Count_;
    const MenuLayout* submenu = nullptr;

    MenuItem(Act a) : kind(Action), act(a) {}
    MenuItem(const MenuLayout& m) : kind(Submenu), submenu(&m) {}
    static MenuItem Line() {
        MenuItem item(Act::Count_);
        item.kind = Separator;
        return item;
    }
};

struct MenuLayout {
    const char* title;
    const char* objectName; // null: none
    std::vector<MenuItem> items;
};

namespace menus {
extern const MenuLayout File;
extern const MenuLayout Editor;
extern const MenuLayout Format; // inside Editor
extern const MenuLayout Note;
extern const MenuLayout NoteColor; // inside Note
extern const MenuLayout Category;
extern const MenuLayout Outbox;
extern const MenuLayout OutboxColor; // inside Outbox and GridOutboxSpecial
extern const MenuLayout OutboxClass; // inside Outbox and GridOutboxSpecial
extern const MenuLayout Pop;
extern const MenuLayout View; // the count submenus and switches follow these items
extern const MenuLayout Tools;
extern const MenuLayout Help;
extern const MenuLayout Tray;
extern const MenuLayout GridPopup;
extern const MenuLayout GridOutboxSpecial; // inside GridPopup
extern const MenuLayout GridClass;         // inside GridPopup
extern const MenuLayout GridTransferClass; // inside GridClass
extern const MenuLayout ExportClass;       // inside File
extern const MenuLayout NoteSynchroNote;   // inside Note
extern const MenuLayout NoteClassify;      // inside Note
extern const MenuLayout ClassImage;        // inside Tools
} // namespace menus

// Fills `menu` from `layout`: the registry's actions, separators and submenus (children
// of `menu`). Each submenu applies the registry's rules when it opens.
void FillMenu(QMenu& menu, const MenuLayout& layout, const ActionRegistry& actions);
// Adds a menu built from `layout` to `bar`.
QMenu* AddMenu(QMenuBar& bar, const MenuLayout& layout, const ActionRegistry& actions);
// The submenu of `menu` built from `layout`, or null.
QMenu* FindSubmenu(const QMenu& menu, const MenuLayout& layout);

} // namespace tessary
