// Closing a menu of the menu bar with Esc gives the focus back to where it was, so that
// the caret and the focus-dependent menus come back at once.
#pragma once

class QMenuBar;

namespace tessary {

// Watches the menus of `bar` (those it holds now).
void ReturnFocusOnMenuEscape(QMenuBar& bar);

} // namespace tessary
