// The main window: the grid pane over the editor pane, with a navigator beside each,
// the notification-area icon and the global hot keys.
#pragma once

#include "app/qtuiport.h"
#include "core/model/session.h"
#include "core/storage/commands.h"
#include "platform/hotkeys.h"
#include "platform/trayicon.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QTextEdit;
class QToolButton;
class QTimer;

namespace tessary {

class NoteGridHost;
class NoteGrid;
class NoteEditor;
class Editor;
class EditorCommands;
class EditorHost;
class GridInput;
class TSCW;
struct RowButtons;
class SplitterBar;
class ClickLabel;
class TFRWindow;
class TConfiguration;
class TNewOrder;
class TPreview;
class TTrayScratchPad;
class TCoEditor;
class TEdColors;

class TJB2 : public QMainWindow {
    Q_OBJECT
    friend class EditorHost; // what the editor side asks of the window

public:
    // `configPath` is where JB2e.cfg is read and written.
    TJB2(Session& session, QtUiPort& port, std::string configPath, QWidget* parent = nullptr);
    ~TJB2() override;

    // The start-up sequence after the windows exist; `args` are the command-line
    // arguments without the program name.
    void FormCreate(const QStringList& args);
    // Runs once when the window is first shown: hides to the tray when started
    // minimised.
    void FormActivate(bool startMinimised);

    Session& session() { return session_; }
    bool hiddenInTray() const { return hiddenInTray_; }
    QMenu* trayMenu() const { return trayMenu_; }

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
    // Enter and double-click in the grid: show the editor and focus it.
    void FocusEditor();
    GridInput* gridInput() const { return gridInput_; }
    EditorCommands* editorCommands() const { return editorCommands_; }
    QMenu* gridPopupMenu() const { return gridPop_; }
    // Shows what a file command changed in the window.
    void Apply(const WindowChanges& changes);

    // The idle-time housekeeping; public so that tests can run it.
    void IdleHousekeeping();

    // Refreshes everything that shows the document (after it was read or closed).
    void DocumentReplaced();
    void UpdateTessaryCount();
    void ScheduleTessaryCount();
    void UpdateEditorStatus();
    void UpdateEditorCount();
    void UpdateTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWidgets();
    void BuildMenus();
    void BuildTrayMenu();
    void ApplySettings();
    void RegisterHotKeys();
    void OpenAtStart(const QStringList& args);
    bool FormCloseQuery();
    void FitGridHostHeight();
    int ClientHeight() const;
    void SetGridHostHeight(int h);
    void SplitterDrag(int dy);
    void SplitterMiddleClick();
    void RefillNavigators();
    void StoreWindowSettings();
    QIcon ProgramIcon(bool unsaved) const;
    void NewTYXWindowPart();
    void BuildGridPopupMenu();
    void BuildEditorMenus(QMenu* editorMenu);
    void UpdateFocusDependentMenus();
    // The grid navigator shows the note preview instead of its list, or the list again.
    void ShowNavigatorPreview(bool on);
    void ApplyRowButtons(const RowButtons& buttons);
    std::optional<std::string> TextListDialog(const std::string& caption, const std::string& text,
                                              bool editable);

    Session& session_;
    QtUiPort& port_;
    std::string configPath_;

    // Layout.
    QFrame* gridbar_ = nullptr;
    ClickLabel* tyxWordCountLabel_ = nullptr;
    QLabel* gridTipLabel_ = nullptr;
    QToolButton* rowShrink_ = nullptr;
    QToolButton* rowReset_ = nullptr;
    QToolButton* rowGrow_ = nullptr;
    QWidget* gridHost_ = nullptr;
    NoteGridHost* noteGridPanel_ = nullptr;
    NoteGrid* noteGrid_ = nullptr;
    QFrame* bevel1_ = nullptr; // the grid navigator's handle
    QWidget* gridNavHost_ = nullptr;
    QComboBox* gridChooser_ = nullptr;
    QListWidget* gridBox_ = nullptr;
    QTextEdit* navPreview_ = nullptr; // the note preview in the grid navigator
    SplitterBar* splitter_ = nullptr;
    ClickLabel* editorWordCountLabel_ = nullptr;
    QLabel* editorLabel_ = nullptr;
    QLabel* colLinB_ = nullptr;
    QWidget* editHost_ = nullptr;
    QFrame* maskLeft_ = nullptr;
    QFrame* maskRight_ = nullptr;
    QFrame* bevel2_ = nullptr;
    QWidget* editorNavHost_ = nullptr;
    QComboBox* editorChooser_ = nullptr;
    QListWidget* editorBox_ = nullptr;
    QTextEdit* editor_ = nullptr; // the note editor, as the text control it is
    NoteEditor* noteEditor_ = nullptr;
    Editor* scratchpad_ = nullptr;
    GridInput* gridInput_ = nullptr;
    std::unique_ptr<EditorHost> editorHost_;
    EditorCommands* editorCommands_ = nullptr;
    QFrame* statusBarN_ = nullptr;

    // Menus.
    QMenu* trayMenu_ = nullptr;
    QMenu* formatMenu_ = nullptr;
    QMenu* editorMenu_ = nullptr;
    QMenu* gridPop_ = nullptr;
    QAction* gridPopLaunch_ = nullptr;
    QAction* noteLaunch_ = nullptr;
    int editorActive_ = -1; // the focus-dependent menus as last set: 1 editor, 0 not
    QMenu* noteMenu_ = nullptr;
    QMenu* categoryMenu_ = nullptr;
    QAction* markSaved_ = nullptr;
    QAction* exportOutbox_ = nullptr;
    QAction* reopen_ = nullptr;
    QAction* viewGridOnly_ = nullptr;
    QAction* viewEditorOnly_ = nullptr;
    QAction* viewBoth_ = nullptr;

    // Auxiliary windows, in the order they are created.
    QPointer<TFRWindow> findWindow_;
    QPointer<TConfiguration> configuration_;
    QPointer<TNewOrder> newOrder_;
    QPointer<TPreview> preview_;
    QPointer<TTrayScratchPad> trayPad_;
    QPointer<TCoEditor> coEditor_;
    QPointer<TEdColors> edColors_;
    QPointer<TSCW> scw_;

    platform::TrayIcon* tray_ = nullptr;
    platform::GlobalHotKeys* hotKeys_ = nullptr;
    bool hiddenInTray_ = false;
    bool findWasVisible_ = false;
    bool closing_ = false;
    bool activated_ = false;
    std::string reopenFile_;

    // Idle state: the last values applied, so that idle passes change only what moved.
    bool idleBusy_ = false;
    bool tessaryCountPending_ = false;
    bool editorSelectionChanged_ = false;
    int selectionAnchor_ = 0;
    QString editorCaption_ = " Editor";
    bool shownUnsaved_ = false;
    bool outboxNotEmpty_ = false;
    QString shownTip_;
    QElapsedTimer lastOutboxScan_;
    QTimer* idleTimer_ = nullptr;
    QTimer* timer1_ = nullptr;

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
