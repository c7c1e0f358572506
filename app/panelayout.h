// The main window's frame: the grid bar, the grid pane with its navigator, the splitter
// bar, the editor pane with its navigator and the formatting bar; which panes show (the
// views), where the boundary between them is, the grid's row heights and full screen.
#pragma once

#include "core/model/session.h"

#include <QObject>
#include <QRect>

class QFrame;
class QLabel;
class QMainWindow;
class QToolButton;
class QWidget;

namespace tessary {

class ActionRegistry;
class ClickLabel;
class CountPanels;
class NoteEditor;
class NoteGrid;
class NoteGridHost;
class NoteEditorHost;
class SplitterBar;
struct RowButtons;

// The views, as GEView keeps them.
enum class PaneView { GridOnly = 1, EditorOnly = 2, Both = 3 };

class PaneLayout : public QObject {
    Q_OBJECT
public:
    // Builds the frame as `window`'s central widget, with the count panels in the bars
    // and the formatting bar's buttons on the registry's actions. The note editor asks
    // `editorHost` for what lies outside it.
    PaneLayout(Session& session, QMainWindow& window, CountPanels& counts, ActionRegistry& actions,
               NoteEditorHost& editorHost);

    NoteGrid& grid() const { return *grid_; }
    NoteEditor& editor() const { return *editor_; }
    QWidget& gridNavigatorHost() const { return *gridNavHost_; }
    QWidget& editorNavigatorHost() const { return *editorNavHost_; }
    QLabel& gridTip() const { return *gridTip_; }
    QLabel& editorLabel() const { return *editorLabel_; }
    QLabel& lineColumn() const { return *colLinB_; }
    QFrame& formatBar() const { return *formatBar_; }
    QWidget& central() const { return *central_; }
    QWidget& gridBar() const;
    bool gridShowing() const;
    bool editorShowing() const;
    bool fullScreen() const { return fullScreen_.on; }

    // The settings that shape the frame (navigator widths and visibility, row heights).
    void ApplySettings();
    // The window's geometry and the panes' state into the settings.
    void StoreSettings();
    void ShowView(PaneView view);

    // The views.
    void TweakGridClick();
    void TweakEditorClick();
    void NormalProportionClick();
    void ToggleFullScreen();
    // The row-height buttons.
    void RowShrinkClick();
    void RowGrowClick();
    void RowResetClick();
    void GridNavToggleClick();
    void EditNavToggleClick();

    // The window was resized: the panes share its height again.
    void WindowResized();

private:
    void BuildGridBar(CountPanels& counts);
    void BuildGridPane();
    void BuildSplitter();
    void BuildEditorPane(NoteEditorHost& editorHost);
    void BuildFormatBar(ActionRegistry& actions);
    int ClientHeight() const;
    void SetGridHostHeight(int h);
    void FitGridHostHeight();
    void SplitterDrag(int dy);
    void SplitterMiddleClick();
    void ApplyRowButtons(const RowButtons& buttons);

    Session& session_;
    QMainWindow& window_;
    QWidget* central_ = nullptr;
    QFrame* gridbar_ = nullptr;
    QLabel* gridTip_ = nullptr;
    QToolButton* rowShrink_ = nullptr;
    QToolButton* rowReset_ = nullptr;
    QToolButton* rowGrow_ = nullptr;
    QWidget* gridHost_ = nullptr;
    NoteGridHost* gridPanel_ = nullptr;
    NoteGrid* grid_ = nullptr;
    QWidget* gridNavHost_ = nullptr;
    SplitterBar* splitter_ = nullptr;
    QLabel* editorLabel_ = nullptr;
    QLabel* colLinB_ = nullptr;
    QWidget* editHost_ = nullptr;
    QFrame* maskLeft_ = nullptr;
    QFrame* maskRight_ = nullptr;
    QWidget* editorNavHost_ = nullptr;
    NoteEditor* editor_ = nullptr;
    QFrame* formatBar_ = nullptr;

    int rememberedGridHeight_ = 0;
    int gridHostHeight_ = 0; // the grid pane's height as last set
    struct FullScreenState {
        bool on = false;
        bool maximised = false;
        QRect bounds;
        bool gridVisible = false;
    } fullScreen_;
};

} // namespace tessary
