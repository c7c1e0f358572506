// The main window: the grid pane over the editor pane, with a navigator beside each,
// the notification-area icon and the global hot keys. It creates its parts and connects
// them; each part does one job:
//   ActionRegistry      every command as one QAction (actions.h), arranged by the menu
//                       layouts (menulayouts.h); the View menu's settings (viewsettings.h)
//   DocumentController  the file commands, opening, closing, the configuration
//   PaneLayout          the bars, the panes, the views, row heights, full screen
//   NavigatorPanes      the two navigators
//   CountPanels         the document's and the editor's counts
//   EditorStatus        the editor's caption, selection counts, line and column
//   EditorHost          what the note editor and the editor commands ask of the window
//                       and its parts; the editor commands' actions (EditorActions) join
//                       the registry
//   TrayControl         the notification area and the hot keys
//   IdleTasks           the housekeeping at idle moments
//   DialogService       the modal dialogs
//   ProgressDisplay     the progress of long work
#pragma once

#include "app/gridinput.h"
#include "app/qtuiport.h"
#include "core/editor/notebinding.h"
#include "core/model/session.h"
#include "core/storage/commands.h"
#include "core/storage/config.h"
#include "platform/hotkeys.h"
#include "platform/trayicon.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QMenu;
class QTimer;

namespace tessary {

class ActionRegistry;
class CountPanels;
class DialogService;
class DocumentController;
class EditorHost;
class EditorCommands;
class EditorStatus;
class IdleTasks;
class NavigatorPanes;
class NoteEditor;
class NoteGrid;
class PaneLayout;
class ProgressDisplay;
class TrayControl;
class TFRWindow;
class TConfiguration;
class TNewOrder;
class TPreview;
class TTrayScratchPad;
class TCoEditor;
class TEdColors;
class TSCW;

class TJB2 : public QMainWindow, public DocumentObserver, public BindingView, public GridInputHost {
    Q_OBJECT
    friend class EditorHost; // reaches the parts for the editor side

public:
    // `config` is where JB2e.cfg is read and written.
    TJB2(Session& session, QtUiPort& port, ConfigurationLocation config, QWidget* parent = nullptr);
    ~TJB2() override;

    // The start-up sequence after the windows exist; `args` are the command-line
    // arguments without the program name.
    void FormCreate(const QStringList& args);
    // Runs once when the window is first shown: hides to the tray when started
    // minimised.
    void FormActivate(bool startMinimised);

    Session& session() { return session_; }
    bool hiddenInTray() const;
    QMenu* trayMenu() const { return trayMenu_; }
    ActionRegistry& actions() const { return *actions_; }
    ProgressDisplay& progress() const { return *progress_; }

    // Commands.
    void JBExitClick();
    void NewInstanceClick();
    bool NewTYXClick();
    void HideToTray();
    void ShowFromTray();
    void ToggleTray();
    void PopTrayMenu(const QPoint& at);
    void TweakGridClick();
    void TweakEditorClick();
    void NormalProportionClick();
    void ToggleFullScreen();
    void RowShrinkClick();
    void RowGrowClick();
    void RowResetClick();
    void GridNavToggleClick();
    void EditNavToggleClick();
    // "&Save" (also Ctrl+S): stores the editor first and keeps its selection.
    void SaveKey();
    GridInput* gridInput() const { return gridInput_; }
    EditorCommands* editorCommands() const { return editorCommands_; }
    QMenu* gridPopupMenu() const { return gridPop_; }
    // Shows what a file command changed in the window.
    void Apply(const WindowChanges& changes);

    // The idle-time housekeeping; public so that tests can run it.
    void IdleHousekeeping();

    // Refreshes everything that shows the document (after it was read or closed).
    void DocumentReplaced() override;
    void UpdateTessaryCount();
    void ScheduleTessaryCount();
    void UpdateEditorStatus();
    void UpdateEditorCount();
    void UpdateTitle();

    // DocumentObserver: what the core tells the window.
    void GridChanged() override;

    // BindingView: what the editor's store changed in the grid.
    void RepaintCell(int c, int r) override;
    void RepaintColumn(int c) override;
    void GridRowsGrown() override;
    void RefillEditorBox() override;
    void PadNoteDetached() override {}

    // GridInputHost.
    // Enter and double-click in the grid: show the editor and focus it.
    void FocusEditor() override;
    void PopupMenu(QPoint global) override;
    void RefillGridBox() override;
    void UpdateCount() override;
    void Open(const std::string& target) override;
    void Escape() override;
    bool FindWindowFocused() override;
    void ShowNavigatorPreview() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectDocument();
    void BuildMenus();
    void ConnectCommands();
    // The preferences dialog, the preview window and the co-editor.
    void ConnectAuxWindows();
    void SetPreferencesClick();
    void PreferencesApplied();
    void ApplySettings();
    void FitFirstStart();
    void UpdateFocusDependentMenus();
    void NewTYXWindowPart();
    void ShowIconTip(const QString& tip);
    QIcon ProgramIcon(bool unsaved) const;

    Session& session_;
    QtUiPort& port_;
    ScopedObservation observation_;

    // The parts, in the order they are created.
    ActionRegistry* actions_ = nullptr;
    std::unique_ptr<ProgressDisplay> progress_;
    CountPanels* counts_ = nullptr;
    PaneLayout* panes_ = nullptr;
    NavigatorPanes* navigators_ = nullptr;
    DocumentController* document_ = nullptr;
    std::unique_ptr<DialogService> dialogs_;
    std::unique_ptr<EditorHost> editorHost_;
    TrayControl* tray_ = nullptr;
    IdleTasks* idle_ = nullptr;
    GridInput* gridInput_ = nullptr;
    EditorCommands* editorCommands_ = nullptr;
    EditorStatus* editorStatus_ = nullptr;
    NoteGrid* noteGrid_ = nullptr;
    NoteEditor* noteEditor_ = nullptr;

    // Menus.
    QMenu* trayMenu_ = nullptr;
    QMenu* editorMenu_ = nullptr;
    QMenu* formatMenu_ = nullptr;
    QMenu* noteMenu_ = nullptr;
    QMenu* gridPop_ = nullptr;
    int editorActive_ = -1; // the focus-dependent menus as last set: 1 editor, 0 not

    // Auxiliary windows, in the order they are created.
    QPointer<TFRWindow> findWindow_;
    QPointer<TConfiguration> configuration_;
    QPointer<TNewOrder> newOrder_;
    QPointer<TPreview> preview_;
    QPointer<TTrayScratchPad> trayPad_;
    QPointer<TCoEditor> coEditor_;
    QPointer<TEdColors> edColors_;
    QPointer<TSCW> scw_;

    QTimer* timer1_ = nullptr;
    bool closing_ = false;
    bool activated_ = false;
};

} // namespace tessary
