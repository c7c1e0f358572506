#include "app/mainwindow.h"

#include "app/actions.h"
#include "app/countpanels.h"
#include "app/dialogs.h"
#include "app/documentcontroller.h"
#include "app/editorhost.h"
#include "app/editorstatus.h"
#include "app/gridinput.h"
#include "app/idletasks.h"
#include "app/importcommands.h"
#include "app/integrationcommands.h"
#include "app/menufocus.h"
#include "app/menulayouts.h"
#include "app/navigatorcommands.h"
#include "app/navigators.h"
#include "app/noteclipboardcommands.h"
#include "app/outboxcommands.h"
#include "app/panelayout.h"
#include "app/progress.h"
#include "app/reshapecommands.h"
#include "app/tray.h"
#include "app/viewsettings.h"
#include "app/widgets.h"
#include "core/model/counts.h"
#include "core/model/history.h"
#include "core/model/lifecycle.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/organise/launch.h"
#include "core/organise/outbox.h"
#include "core/storage/commands.h"
#include "core/storage/config.h"
#include "core/storage/exploded.h"
#include "core/storage/save.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"
#include "core/text/win1252.h"
#include "editor/commands.h"
#include "editor/editoractions.h"
#include "editor/noteeditor.h"
#include "grid/colorcommands.h"
#include "grid/notegrid.h"
#include "grid/rowbuttons.h"
#include "grid/setwidthdialog.h"
#include "platform/shell.h"
#include "windows/coeditor.h"
#include "windows/configuration.h"
#include "windows/edcolors.h"
#include "windows/findwindow.h"
#include "windows/neworder.h"
#include "windows/preview.h"
#include "windows/trayscratchpad.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <utility>

namespace tessary {

TJB2::TJB2(Session& session, QtUiPort& port, ConfigurationLocation config, QWidget* parent)
    : QMainWindow(parent), session_(session), port_(port), observation_(session.observers, *this) {
    setObjectName("JB2");
    setWindowTitle("JB2");
    setMinimumSize(568, 400);
    setWindowIcon(ProgramIcon(false));

    actions_ = new ActionRegistry(this);
    // Every command the actions run is a step of the document's undo history.
    EnableHistory(session_.doc);
    actions_->RecordStepsIn(session_);
    // Reaches the parts only when asked, so it may be made before them.
    editorHost_ = std::make_unique<EditorHost>(*this);
    progress_ = std::make_unique<ProgressDisplay>(session_, *this);
    counts_ = new CountPanels(session_, *this, *progress_);
    panes_ = new PaneLayout(session_, *this, *counts_, *actions_, *editorHost_);
    noteGrid_ = &panes_->grid();
    noteEditor_ = &panes_->editor();
    // Lines that come outside long work show where the document's path shows.
    progress_->setStatusLine(&panes_->gridTip());
    navigators_ = new NavigatorPanes(session_, panes_->gridNavigatorHost(),
                                     panes_->editorNavigatorHost(), this);
    noteEditor_->binding().setView(this);
    noteEditor_->setScratchpad(&navigators_->scratchpad());
    navigators_->setMainEditor(noteEditor_);
    editorStatus_ =
        new EditorStatus(session_, *noteEditor_, panes_->editorLabel(), panes_->lineColumn());
    connect(noteEditor_, &NoteEditor::noteStored, this, [this](Cell cell) {
        noteGrid_->noteChanged(cell.category, cell.row);
        ScheduleTessaryCount();
    });

    gridInput_ = new GridInput(*noteGrid_, *noteEditor_, *this, this);
    connect(noteGrid_, &NoteGrid::currentCellChanged, this,
            [this](int c, int r, NoteGrid::MoveReason reason) {
                if (gridInput_) gridInput_->CurrentCellChanged(c, r, reason);
            });
    connect(navigators_, &NavigatorPanes::gridEntryChosen, this, [this](int tag) {
        gridInput_->JumpTo(GridBoxJump(session_, tag));
        if (session_.view.GridChooserIndex == Index(GridView::FoundNotes))
            FocusEditor();
        else
            navigators_->FocusGridBox();
    });
    connect(navigators_, &NavigatorPanes::addToOutbox, this, [this](const QList<int>& tags) {
        const std::vector<CellRef> entries(tags.begin(), tags.end());
        gridInput_->Run("Add to Outbox", [&entries](Session& s, Cell) {
            return AddNavigatorEntriesToOutbox(s, entries);
        });
    });
    connect(
        navigators_, &NavigatorPanes::deleteCategoriesKey, this, [this](const QList<int>& columns) {
            noteEditor_->StoreIfModified();
            const HistoryStep step(session_, "Delete Categories");
            const GridRefresh out =
                AnnihilateCategories(session_, std::vector<int>(columns.begin(), columns.end()));
            gridInput_->Apply(out);
            if (out.acted) noteGrid_->setFocus(Qt::OtherFocusReason);
        });
    // The pointer over the window's free areas shows the document's path again.
    for (QWidget* w : {&panes_->central(), &panes_->gridBar(), &counts_->documentPanel()}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    panes_->gridTip().installEventFilter(this);
    // The editor commands on the main editor and the scratchpad (the co-editor's control
    // takes them when it is set); the registry shares their actions from here on.
    editorCommands_ = new EditorCommands(*noteEditor_, *editorHost_, *editorHost_, this);
    editorCommands_->InstallKeys(navigators_->scratchpad());
    actions_->TakeEditorActions(editorCommands_->actions());

    document_ =
        new DocumentController(session_, port_, *noteEditor_, *actions_, std::move(config), this);
    dialogs_ = std::make_unique<DialogService>(session_, *this);
    BuildMenus();
    tray_ = new TrayControl(*this, *trayMenu_);
    ConnectDocument();
    ConnectCommands();

    // Timer1: the timed autosave counts its seconds, not while long work runs.
    timer1_ = new QTimer(this);
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, [this] {
        if (!progress_->busy()) document_->AutosaveTick();
    });
    timer1_->start();

    // Auxiliary windows, created once in this order and only shown or hidden later.
    findWindow_ = new TFRWindow(session_, *noteEditor_, this);
    configuration_ = new TConfiguration(session_, *editorHost_, this);
    newOrder_ = new TNewOrder(this);
    preview_ = new TPreview(session_, this);
    trayPad_ = new TTrayScratchPad(session_);
    coEditor_ = new TCoEditor(session_, *noteEditor_, *editorCommands_, this);
    edColors_ = new TEdColors(this);
    scw_ = new TSCW(*noteGrid_, this);
    tray_->SetCompanions(findWindow_, preview_, trayPad_);
    // The commands that reshape the document use the rearrange dialog.
    ConnectReshapeCommands(*actions_, {session_, *gridInput_, *noteGrid_, *newOrder_, *dialogs_});
    ConnectNavigatorCommands(*actions_, session_, *navigators_, *gridInput_, *noteEditor_,
                             panes_->gridTip(), *findWindow_);
    // Ctrl+F from the grid and the editor opens the find window.
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] { findWindow_->EditorFindClick(); });
    connect(tray_, &TrayControl::padRequested, this, [this] {
        if (trayPad_) trayPad_->Open();
    });
    // The clipboard commands of the grid, the note menus and the notification area, and
    // what the TessaryPad asks of the window.
    ConnectNoteClipboardCommands(*actions_, session_, *gridInput_, *noteEditor_, *editorCommands_,
                                 *trayPad_, *trayMenu_, {noteMenu_, gridPop_});
    document_->setPad(trayPad_);
    connect(trayPad_, &TTrayScratchPad::saveDocumentRequested, this, [this] { document_->Save(); });
    connect(document_, &DocumentController::storingSettings, trayPad_,
            &TTrayScratchPad::StoreSettings);

    idle_ = new IdleTasks(session_, *progress_, this);
    connect(idle_, &IdleTasks::outboxStateChanged, noteGrid_, &NoteGrid::setOutboxNotEmpty);
    connect(idle_, &IdleTasks::unsavedStateChanged, this, [this](bool unsaved) {
        const QIcon icon = ProgramIcon(unsaved);
        tray_->SetIcon(icon);
        setWindowIcon(icon);
    });
    connect(idle_, &IdleTasks::iconTipChanged, tray_, &TrayControl::SetToolTip);
    // The menus that follow the focus follow it at once: a key that opens one of them
    // right after the focus moved finds it as it should be.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateFocusDependentMenus(); });
    connect(idle_, &IdleTasks::pass, this, [this] {
        editorStatus_->Idle();
        UpdateEditorCount();
        UpdateFocusDependentMenus();
        counts_->ShowEditorModified(noteEditor_->document()->isModified());
    });
    ConnectAuxWindows();
}

TJB2::~TJB2() {
    // Focus changes while the windows go (an auxiliary window hidden, a child deleted)
    // must not reach a window that is half gone.
    disconnect(qApp, nullptr, this, nullptr);
    // The editor commands and the note editor (in the central widget) use the editor
    // host, a member: they go while it still lives, not after it as the base class
    // would have them go.
    delete editorCommands_;
    delete centralWidget();
    // A window of its own, not a child of this one.
    delete trayPad_;
}

QIcon TJB2::ProgramIcon(bool unsaved) const {
    return QIcon(unsaved ? ":/icons/UNSAVED.svg" : ":/icons/MAINICON.svg");
}

// ---- connecting the parts ----------------------------------------------------------

void TJB2::ConnectDocument() {
    document_->ConnectActions();
    connect(document_, &DocumentController::documentLoaded, this, &TJB2::DocumentReplaced);
    connect(document_, &DocumentController::documentClosed, this, &TJB2::NewTYXWindowPart);
    connect(document_, &DocumentController::captionChanged, this, &QWidget::setWindowTitle);
    connect(document_, &DocumentController::applicationTitleChanged, this,
            [](const QString& title) { QApplication::setApplicationDisplayName(title); });
    connect(document_, &DocumentController::iconTipChanged, this, &TJB2::ShowIconTip);
    connect(document_, &DocumentController::gridTipChanged, &panes_->gridTip(), &QLabel::setText);
    connect(document_, &DocumentController::storingSettings, panes_, &PaneLayout::StoreSettings);
}

void TJB2::BuildMenus() {
    QMenuBar* bar = menuBar();
    AddMenu(*bar, menus::File, *actions_);
    editorMenu_ = AddMenu(*bar, menus::Editor, *actions_);
    formatMenu_ = FindSubmenu(*editorMenu_, menus::Format);
    editorCommands_->actions().TrackEditorMenu(editorMenu_);
    editorCommands_->actions().TrackFormatMenu(formatMenu_);
    noteMenu_ = AddMenu(*bar, menus::Note, *actions_);
    AddMenu(*bar, menus::Category, *actions_);
    AddMenu(*bar, menus::Outbox, *actions_);
    AddMenu(*bar, menus::Pop, *actions_);
    QMenu* view = AddMenu(*bar, menus::View, *actions_);

    AddViewSettings(*view, session_, {*counts_, *noteGrid_, *noteEditor_, *navigators_});
    view->addSeparator();
    view->addAction(actions_->get(Act::ShowTrayMenu));

    AddMenu(*bar, menus::Tools, *actions_);
    AddMenu(*bar, menus::Help, *actions_);
    ReturnFocusOnMenuEscape(*bar);

    trayMenu_ = new QMenu(this);
    FillMenu(*trayMenu_, menus::Tray, *actions_);
    gridPop_ = new QMenu(this);
    FillMenu(*gridPop_, menus::GridPopup, *actions_);
    // Shortcuts reach the pop-up's items while the grid has the focus.
    actions_->AttachShortcuts(*noteGrid_,
                              {Act::SyncListToggle, Act::SelectionOutbox, Act::DuplicateOutboxHere,
                               Act::MoveOutboxHere, Act::TransferOutboxTo, Act::TransferOutboxToNew,
                               Act::TransferOutboxToLastUsed, Act::Class1, Act::Class2, Act::Class3,
                               Act::Class4, Act::Declassify, Act::TransferClass1,
                               Act::TransferClass2, Act::TransferClass3, Act::TransferClass4});
    if (QMenu* classes = FindSubmenu(*gridPop_, menus::GridClass))
        connect(classes, &QMenu::aboutToShow, this, [this] {
            const Act names[] = {Act::Class1, Act::Class2, Act::Class3, Act::Class4};
            for (std::size_t i = 0; i < 4; ++i)
                actions_->get(names[i])->setText(FromWin1252(session_.doc.ClassNames[i]));
        });
}

void TJB2::ConnectCommands() {
    ActionRegistry& a = *actions_;
    a.On(Act::ReopenHistory, this, [this] { document_->ReopenHistory(windowTitle()); });
    a.On(Act::NewInstance, this, [this] { NewInstanceClick(); });
    a.On(Act::Exit, this, [this] { JBExitClick(); });
    a.On(Act::TrayExit, this, [this] { JBExitClick(); });
    a.On(Act::TrayPad, this, [this] {
        if (trayPad_) trayPad_->ShowPadClick();
    });
    // Find from the tray: the window comes back from the tray first, and the find window
    // opens when the event loop is next idle.
    a.On(Act::TrayFind, this, [this] {
        if (!isVisible()) ShowFromTray();
        QTimer::singleShot(0, this, [this] { findWindow_->EditorFindClick(); });
    });

    auto currentNote = [this] { return Cell{session_.view.CurrentCol, session_.view.CurrentRow}; };
    a.On(Act::NoteLaunch, this, [this] { gridInput_->LaunchCurrent(); });
    a.SetRule(Act::NoteLaunch, [this, currentNote] {
        const Cell cell = currentNote();
        return !LaunchTargets(session_, cell.category, cell.row).empty();
    });
    a.On(Act::NoteSaveAsText, this, [this, currentNote] {
        noteEditor_->StoreIfModified();
        const Cell cell = currentNote();
        if (!NoteExists(session_.doc, cell.category, cell.row) || cell.row < 1) return;
        SaveTextAs(session_, session_.doc.NoteText(cell.category, cell.row));
    });
    a.On(Act::NoteWordGoal, this, [this] {
        if (SetNoteWordGoal(session_)) GridChanged();
    });
    a.On(Act::NoteBackground, this, [this] {
        DialogColorChooser chooser;
        SetBackgroundColorClick(*noteGrid_, ColorItem::Background, chooser);
    });
    a.On(Act::NoteTextColor, this, [this] {
        DialogColorChooser chooser;
        SetBackgroundColorClick(*noteGrid_, ColorItem::Text, chooser);
    });
    a.On(Act::NoteNormalColors, this, [this] { NormalColorsClick(*noteGrid_); });
    a.On(Act::CategoryWordGoal, this, [this] {
        if (SetCategoryWordGoal(session_)) GridChanged();
    });

    a.On(Act::GridOnly, this, [this] { TweakGridClick(); });
    a.On(Act::EditorOnly, this, [this] { TweakEditorClick(); });
    a.On(Act::GridAndEditor, this, [this] { NormalProportionClick(); });
    a.On(Act::SetCategoryWidths, this, [this] { scw_->Open(); });
    a.On(Act::FullScreen, this, [this] { ToggleFullScreen(); });
    a.SetRule(Act::GridAndEditor,
              [this] { return panes_->gridShowing() != panes_->editorShowing(); });
    a.SetRule(Act::EditorOnly, [this] { return panes_->gridShowing(); });
    a.SetRule(Act::GridOnly, [this] { return panes_->editorShowing(); });
    a.On(Act::ShowTrayMenu, this,
         [this] { PopTrayMenu(mapToGlobal(QPoint(0, menuBar()->height()))); });

    a.On(Act::PlaintextifyTessary, this, [this] {
        if (PlaintextifyTessary(session_)) GridChanged();
    });
    a.On(Act::SelectionOutbox, this, [this] { gridInput_->ToggleSelectionOutbox(); });
    ConnectOutboxCommands(a, session_, *gridInput_, this, {findChild<QMenu*>("OutboxM"), gridPop_});
    ConnectImportCommands(a, session_, *noteEditor_, *editorCommands_, *editorHost_, *gridInput_,
                          this);
    // Printing, the statistics report and the file types (owned by the window).
    (new IntegrationCommands(session_, *noteGrid_, *noteEditor_, *this))->Connect(a);

    // The editor commands the editor's own menus do not show.
    const std::pair<Act, void (EditorCommands::*)()> editorClicks[] = {
        {Act::Center, &EditorCommands::CenterBClick},
        {Act::TextColor, &EditorCommands::ColorBClick},
        {Act::ShowDebugMessages, &EditorCommands::DumpDebugMessagesClick},
        {Act::ClearDebugMessages, &EditorCommands::ClearDebugMessages1Click},
        {Act::CopyToEditorScratchpad, &EditorCommands::CopytoEditorScratchpad1Click},
    };
    for (const auto& [act, click] : editorClicks)
        a.On(act, editorCommands_, [c = editorCommands_, click] { (c->*click)(); });
    a.On(Act::ChangeCase, editorCommands_,
         [c = editorCommands_] { c->CaseBClick(QApplication::keyboardModifiers()); });

    // Undo and redo: Ctrl+Z and Ctrl+Shift+Z in the grid (the editor keeps its own), and
    // the Note menu's items, which name the step.
    a.On(Act::Undo, this, [this] { gridInput_->UndoOrRedo(false); });
    a.On(Act::Redo, this, [this] { gridInput_->UndoOrRedo(true); });
    for (const auto& [act, caption] :
         {std::pair{Act::Undo, &UndoCaption}, std::pair{Act::Redo, &RedoCaption}})
        a.SetRule(act, [this, act, caption] {
            // "U&ndo ..." and "R&edo ...": the menu's U and R are taken.
            QString text = QString::fromStdString(caption(session_.doc)).replace('&', "&&");
            actions_->get(act)->setText(text.insert(1, QLatin1Char('&')));
            return true;
        });
    a.AttachShortcuts(*noteGrid_, {Act::Undo, Act::Redo});
}

// ---- the preferences, the preview and the co-editor ---------------------------------

void TJB2::ConnectAuxWindows() {
    ActionRegistry& a = *actions_;
    a.On(Act::SetPreferences, this, [this] { SetPreferencesClick(); });
    connect(configuration_, &TConfiguration::applied, this, &TJB2::PreferencesApplied);

    QAction* showPreview = a.get(Act::ShowPreview);
    showPreview->setCheckable(true);
    connect(showPreview, &QAction::triggered, this, [this](bool on) {
        session_.settings.PreviewShouldBeVisible = on;
        preview_->FollowSetting(!hiddenInTray());
    });
    connect(preview_, &TPreview::textShown, navigators_, &NavigatorPanes::SetPreviewText);
    connect(preview_, &TPreview::escapePressed, this, [this] {
        activateWindow();
        noteGrid_->setFocus();
    });
    connect(document_, &DocumentController::storingSettings, preview_, &TPreview::StoreBounds);

    QAction* coEditor = a.get(Act::CoEditorWindow);
    coEditor->setCheckable(true);
    connect(coEditor, &QAction::triggered, this, [this, coEditor] {
        coEditor_->CoEditor1Click();
        coEditor->setChecked(coEditor_->isVisible());
    });
    connect(coEditor_, &TCoEditor::placeOverGridRequested, this, [this] {
        if (!noteGrid_->isVisible()) return;
        coEditor_->setGeometry(QRect(noteGrid_->mapToGlobal(QPoint(0, 0)), noteGrid_->size()));
    });

    // The check marks and the preview's visibility follow at idle moments.
    connect(idle_, &IdleTasks::pass, this, [this, showPreview, coEditor] {
        showPreview->setChecked(session_.settings.PreviewShouldBeVisible);
        coEditor->setChecked(coEditor_->isVisible());
        preview_->FollowSetting(isVisible() && !hiddenInTray());
    });
}

void TJB2::SetPreferencesClick() {
    configuration_->exec();
}

void TJB2::PreferencesApplied() {
    // The class names, the colours and the settings the window shows.
    navigators_->ShowClassNames();
    navigators_->ApplyColours();
    panes_->ApplySettings();
    noteGrid_->syncFromSession();
    navigators_->Refill();
    ScheduleTessaryCount();
    document_->WriteConfigurationNow();
}

void TJB2::Escape() {
    // Esc in the grid: to the preview window, which Esc sends back.
    if (session_.settings.PreviewShouldBeVisible) preview_->FollowSetting(!hiddenInTray());
    if (preview_->isVisible()) {
        preview_->activateWindow();
        preview_->memo().setFocus();
    }
}

// ---- what the core and the editor tell the window ----------------------------------

void TJB2::GridChanged() {
    noteGrid_->syncFromSession();
}

void TJB2::RepaintCell(int c, int r) {
    noteGrid_->repaintCell(c, r);
}

void TJB2::RepaintColumn(int c) {
    noteGrid_->repaintColumn(c);
}

void TJB2::GridRowsGrown() {
    noteGrid_->syncFromSession();
}

void TJB2::RefillEditorBox() {
    navigators_->Refill();
}

void TJB2::RefillGridBox() {
    navigators_->Refill();
}

void TJB2::UpdateCount() {
    ScheduleTessaryCount();
}

void TJB2::PopupMenu(QPoint global) {
    if (gridPop_) gridPop_->exec(global);
}

void TJB2::Open(const std::string& target) {
    platform::OpenWithDesktop(FromWin1252(target));
}

bool TJB2::FindWindowFocused() {
    return findWindow_ && findWindow_->isActiveWindow();
}

void TJB2::ShowNavigatorPreview() {
    navigators_->ShowPreview(true);
}

void TJB2::UpdateFocusDependentMenus() {
    QWidget* focus = QApplication::focusWidget();
    // While the menu bar is worked with the keyboard it holds the focus: the menus stay
    // as the control the user came from set them, or the Editor menu would grey out
    // under the user's eyes (and a disabled menu no longer takes Esc).
    if (focus == menuBar() || QApplication::activePopupWidget()) return;
    const bool active = focus && (focus == noteEditor_ || focus == &navigators_->scratchpad());
    if (static_cast<int>(active) == editorActive_) return;
    editorActive_ = active;
    const bool format = active && !session_.settings.ForbidFormatting;
    panes_->formatBar().setEnabled(format);
    formatMenu_->setEnabled(format);
    noteMenu_->setEnabled(!active);
    editorMenu_->setEnabled(active);
}

bool TJB2::eventFilter(QObject* watched, QEvent* event) {
    QLabel& tip = panes_->gridTip();
    if (watched == &tip && event->type() == QEvent::MouseButtonRelease) {
        // The middle button saves; any other gives the grid the focus again.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
            SaveKey();
        else
            noteGrid_->setFocus();
        return true;
    }
    if (event->type() == QEvent::MouseMove && watched != &tip &&
        !session_.settings.PreviewByArrows) {
        QFont f = tip.font();
        f.setBold(true);
        tip.setFont(f);
        tip.setText(" " + FromUtf8(session_.doc.TYFileName));
        navigators_->ShowPreview(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TJB2::SaveKey() {
    document_->Save();
}

void TJB2::FocusEditor() {
    if (!panes_->editorShowing()) TweakEditorClick();
    noteEditor_->setFocus();
}

// ---- start-up --------------------------------------------------------------------

void TJB2::FormCreate(const QStringList& args) {
    // Shown even when no notification area exists yet: one that starts later takes it.
    tray_->Show(ProgramIcon(false), kProgramTitle);
    idle_->SetShownTip(kProgramTitle);
    UpdateTessaryCount();

    navigators_->ChooseGridView(0);
    navigators_->ChooseEditorPage(0);
    QApplication::setApplicationDisplayName(kProgramTitle);
    setWindowTitle(kProgramTitle);

    const bool configured = document_->ReadConfiguration();
    ApplySettings();
    preview_->PlaceFromSettings();
    if (!configured) FitFirstStart();
    document_->OpenAtStart(args);

    navigators_->ShowClassNames();
    tray_->RegisterHotKeys(session_.doc);
    navigators_->Refill();
    const int view = session_.settings.GEView;
    panes_->ShowView(view == 1   ? PaneView::GridOnly
                     : view == 2 ? PaneView::EditorOnly
                                 : PaneView::Both);
    // The TessaryPad comes back as it was left, at the first idle moment.
    QTimer::singleShot(0, trayPad_, &TTrayScratchPad::RestoreAtStart);
}

void TJB2::FitFirstStart() {
    // The built-in bounds are those of a small screen of long ago: without a configuration
    // the window takes most of the screen it starts on, centred, so that several
    // categories and the editor show at once.
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size(std::max(width(), area.width() * 4 / 5),
                     std::max(height(), area.height() * 17 / 20));
    QRect bounds(QPoint(0, 0), size.boundedTo(area.size()));
    bounds.moveCenter(area.center());
    setGeometry(bounds);
}

void TJB2::ApplySettings() {
    const Settings& s = session_.settings;
    if (StartsMaximised(s)) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setGeometry(s.Left, s.Top, std::max(s.Width, minimumWidth()),
                    std::max(s.Height, minimumHeight()));
    }
    panes_->ApplySettings();
    navigators_->ChooseGridView(s.GridChooser);
    navigators_->ChooseEditorPage(s.EditorChooser);
    navigators_->ApplyColours();
    QFont font(FromWin1252(s.EditorFontName), s.EditorFontSize > 0 ? s.EditorFontSize : 10);
    font.setBold(s.EditorFontStyle.Bold);
    font.setItalic(s.EditorFontStyle.Italic);
    font.setUnderline(s.EditorFontStyle.Underline);
    font.setStrikeOut(s.EditorFontStyle.StrikeOut);
    noteEditor_->setFont(font);
    navigators_->scratchpad().setFont(font);
    trayPad_->setEditorFont(font);
}

void TJB2::Apply(const WindowChanges& changes) {
    document_->Apply(changes);
}

void TJB2::ShowIconTip(const QString& tip) {
    idle_->SetShownTip(tip);
    tray_->SetToolTip(tip);
}

void TJB2::FormActivate(bool startMinimised) {
    if (activated_) return;
    activated_ = true;
    if (startMinimised) HideToTray();
}

void TJB2::DocumentReplaced() {
    session_.view.CurrentCol = 1;
    session_.view.CurrentRow = 1;
    session_.view.EditorCell = {1, 1};
    const std::string& name = session_.doc.TYFileName;
    panes_->gridTip().setText(" " + FromUtf8(name));
    UpdateTitle();
    counts_->ClearDocumentCount();
    ScheduleTessaryCount();
    navigators_->Refill();
    noteGrid_->documentReplaced();
    noteGrid_->FitRowHeaderWidth();
    noteGrid_->FitColumnWidths();
    // What the editor held belonged to the document before.
    noteEditor_->ResetEditor(*noteEditor_);
    noteEditor_->SelectNote(session_.view.CurrentCol, session_.view.CurrentRow);
}

void TJB2::UpdateTitle() {
    const std::string& name = session_.doc.TYFileName;
    const QString title =
        name.empty() ? QString(kProgramTitle) : QFileInfo(FromUtf8(name)).fileName();
    setWindowTitle(title);
    QApplication::setApplicationDisplayName(title);
}

void TJB2::UpdateTessaryCount() {
    counts_->UpdateDocumentCount();
}

void TJB2::ScheduleTessaryCount() {
    counts_->ScheduleDocumentCount();
}

void TJB2::UpdateEditorCount() {
    counts_->UpdateEditorCount();
}

void TJB2::UpdateEditorStatus() {
    editorStatus_->Update();
}

// ---- the notification area -----------------------------------------------------------

bool TJB2::hiddenInTray() const {
    return tray_->hiddenInTray();
}

void TJB2::HideToTray() {
    tray_->HideToTray();
}

void TJB2::ShowFromTray() {
    tray_->ShowFromTray();
}

void TJB2::ToggleTray() {
    tray_->ToggleTray();
}

void TJB2::PopTrayMenu(const QPoint& at) {
    tray_->PopTrayMenu(at);
}

void TJB2::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !closing_ && tray_->Shown())
        QTimer::singleShot(0, this, &TJB2::HideToTray);
}

// ---- idle housekeeping -----------------------------------------------------------------

void TJB2::IdleHousekeeping() {
    idle_->Run();
}

// ---- closing ---------------------------------------------------------------------

void TJB2::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    const QString caption = windowTitle();
    setWindowTitle("Checking out");
    const bool close = document_->CloseQuery();
    setWindowTitle(caption);
    if (!close) {
        event->ignore();
        return;
    }
    closing_ = true;
    idle_->Stop();
    event->accept();
    tray_->Hide();
    tray_->UnregisterHotKeys();
    QTimer::singleShot(0, qApp, &QApplication::quit);
}

void TJB2::JBExitClick() {
    if (hiddenInTray()) ShowFromTray();
    close();
}

void TJB2::NewInstanceClick() {
    platform::StartNewInstance();
}

void TJB2::NewTYXWindowPart() {
    ShowIconTip(kProgramTitle);
    editorStatus_->Reset();
    DocumentReplaced();
}

bool TJB2::NewTYXClick() {
    return document_->CloseDocument();
}

// ---- layout ------------------------------------------------------------------------

void TJB2::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    panes_->WindowResized();
}

void TJB2::TweakGridClick() {
    panes_->TweakGridClick();
}

void TJB2::TweakEditorClick() {
    panes_->TweakEditorClick();
}

void TJB2::NormalProportionClick() {
    panes_->NormalProportionClick();
}

void TJB2::ToggleFullScreen() {
    panes_->ToggleFullScreen();
}

void TJB2::RowShrinkClick() {
    panes_->RowShrinkClick();
}

void TJB2::RowGrowClick() {
    panes_->RowGrowClick();
}

void TJB2::RowResetClick() {
    panes_->RowResetClick();
}

void TJB2::GridNavToggleClick() {
    panes_->GridNavToggleClick();
}

void TJB2::EditNavToggleClick() {
    panes_->EditNavToggleClick();
}

} // namespace tessary
