#include "app/mainwindow.h"

#include "app/editorhost.h"
#include "app/gridinput.h"
#include "app/widgets.h"
#include "core/model/counts.h"
#include "core/model/lifecycle.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/organise/launch.h"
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
#include "windows/auxwindows.h"

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace tessary {

namespace {

constexpr int kDefaultRowHeight = 19;

QString FromDoc(std::string_view win1252) {
    return FromUtf8(text::Win1252ToUtf8(win1252));
}

QToolButton* PanelButton(QWidget* parent, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

const char* const kGridChooserItems[] = {
    "Categories",      "Bookmarks",    "Outbox",       "Found Notes",      "Broadcasting Notes",
    "Receiving Notes", "SynchroNotes", "Styled Notes", "Plain Text Notes", "Big Notes",
    "Class 1",         "Class 2",      "Class 3",      "Class 4"};
const char* const kEditorChooserItems[] = {
    "Editor Preview",         "Found Lines",      "Boilerplate Text", "Special", "~Keywords",
    "Notes in this category", "Editor Scratchpad"};

} // namespace

// The container of the note grid (the grid pane's client area).
class NoteGridHost : public QWidget {
public:
    explicit NoteGridHost(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    NoteGrid* grid = nullptr;

protected:
    // Whole columns fill the pane whenever its width changes.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (grid && width() != lastWidth_) {
            lastWidth_ = width();
            // After the layout has given the grid its new size.
            QTimer::singleShot(0, grid, [g = grid] {
                g->setUpdatesEnabled(false);
                g->FitColumnWidths();
                g->setUpdatesEnabled(true);
                g->update();
            });
        }
    }

private:
    int lastWidth_ = -1;
};

TJB2::TJB2(Session& session, QtUiPort& port, std::string configPath, QWidget* parent)
    : QMainWindow(parent), session_(session), port_(port), configPath_(std::move(configPath)) {
    setObjectName("JB2");
    setWindowTitle("JB2");
    setMinimumSize(568, 400);
    setWindowIcon(ProgramIcon(false));
    editorHost_ = std::make_unique<EditorHost>(*this);
    BuildWidgets();
    editorCommands_ = new EditorCommands(*noteEditor_, *editorHost_, *editorHost_, this);
    editorCommands_->InstallKeys(*scratchpad_);
    BuildMenus();
    BuildTrayMenu();
    BuildGridPopupMenu();
    tray_ = new platform::TrayIcon(this);
    tray_->setMenu(trayMenu_);
    connect(tray_, &platform::TrayIcon::doubleClicked, this, &TJB2::ToggleTray);
    connect(tray_, &platform::TrayIcon::middleClicked, this, [this] {
        if (trayPad_) trayPad_->show();
    });
    hotKeys_ = new platform::GlobalHotKeys(this);
    connect(hotKeys_, &platform::GlobalHotKeys::activated, this, [this](int id) {
        switch (id) {
        case 0:
            ToggleTray();
            break;
        case 1:
            PopTrayMenu(QCursor::pos());
            break;
        case 2:
            if (trayPad_) trayPad_->show();
            break;
        }
    });

    session_.repaintGrid = [this] { noteGrid_->syncFromSession(); };
    session_.refillNavigators = [this] { RefillNavigators(); };
    session_.updateCounts = [this] { ScheduleTessaryCount(); };
    session_.recomputeCategoryTotal = [this](int c) { RefreshCategoryWordTotal(session_, c); };
    session_.showTextList = [this](const std::string& title, const StringList& lines,
                                   bool editable) {
        StringList copy = lines;
        ShowTextListWindow(session_, title, copy, editable,
                           [this](const std::string& caption, const std::string& text,
                                  bool canEdit) { return TextListDialog(caption, text, canEdit); });
    };
    InstallSaveHooks(session_, [this](const WindowChanges& changes) { Apply(changes); });

    // Timer1: the timed autosave counts its seconds.
    timer1_ = new QTimer(this);
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, [this] { Apply(AutosaveTick(session_)); });
    timer1_->start();

    // Auxiliary windows, created once in this order and only shown or hidden later.
    findWindow_ = new TFRWindow(this);
    configuration_ = new TConfiguration(this);
    newOrder_ = new TNewOrder(this);
    preview_ = new TPreview(this);
    trayPad_ = new TTrayScratchPad(this);
    coEditor_ = new TCoEditor(this);
    edColors_ = new TEdColors(this);
    scw_ = new TSCW(*noteGrid_, this);

    // Idle housekeeping: when the event queue runs empty, at most every 100 ms.
    idleTimer_ = new QTimer(this);
    idleTimer_->setSingleShot(true);
    idleTimer_->setInterval(100);
    connect(idleTimer_, &QTimer::timeout, this, &TJB2::IdleHousekeeping);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!idleTimer_->isActive() && !idleBusy_) idleTimer_->start();
        });
}

TJB2::~TJB2() {
    if (hotKeys_) hotKeys_->UnregisterAll();
}

QIcon TJB2::ProgramIcon(bool unsaved) const {
    return QIcon(unsaved ? ":/icons/UNSAVED.svg" : ":/icons/MAINICON.svg");
}

void TJB2::BuildWidgets() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Grid bar.
    gridbar_ = new QFrame(central);
    gridbar_->setObjectName("Gridbar");
    gridbar_->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QHBoxLayout(gridbar_);
    bar->setContentsMargins(2, 0, 2, 0);
    tyxWordCountLabel_ = new ClickLabel(" ", gridbar_);
    tyxWordCountLabel_->setObjectName("TYXWordCountLabel");
    tyxWordCountLabel_->setMinimumWidth(90);
    gridTipLabel_ = new QLabel(" ", gridbar_);
    gridTipLabel_->setObjectName("GridTipLabel");
    rowShrink_ = PanelButton(gridbar_, QString::fromUtf8("\u25b2"), "Shorter rows");
    rowReset_ = PanelButton(gridbar_, QString::fromUtf8("\u25a0"), "Normal rows");
    rowGrow_ = PanelButton(gridbar_, QString::fromUtf8("\u25bc"), "Taller rows");
    auto* maxGrid1 = PanelButton(gridbar_, QString::fromUtf8("\u25a4"), "Grid only");
    auto* hideGrid1 = PanelButton(gridbar_, QString::fromUtf8("\u25a5"), "Editor only");
    auto* showBoth1 = PanelButton(gridbar_, QString::fromUtf8("\u25a6"), "Both editor and grid");
    bar->addWidget(tyxWordCountLabel_);
    bar->addWidget(gridTipLabel_, 1);
    for (auto* b : {rowShrink_, rowReset_, rowGrow_, maxGrid1, hideGrid1, showBoth1})
        bar->addWidget(b);
    connect(tyxWordCountLabel_, &ClickLabel::clicked, this, [this] {
        session_.settings.TessaryCountFmt = NextCountMode(session_.settings.TessaryCountFmt);
        UpdateTessaryCount();
    });
    connect(rowShrink_, &QToolButton::clicked, this, &TJB2::RowShrinkClick);
    connect(rowReset_, &QToolButton::clicked, this, &TJB2::RowResetClick);
    connect(rowGrow_, &QToolButton::clicked, this, &TJB2::RowGrowClick);
    connect(maxGrid1, &QToolButton::clicked, this, &TJB2::TweakGridClick);
    connect(hideGrid1, &QToolButton::clicked, this, &TJB2::TweakEditorClick);
    connect(showBoth1, &QToolButton::clicked, this, &TJB2::NormalProportionClick);

    // Grid pane: the grid, the handle and the grid navigator.
    gridHost_ = new QWidget(central);
    gridHost_->setObjectName("GridHost");
    auto* gridRow = new QHBoxLayout(gridHost_);
    gridRow->setContentsMargins(0, 0, 0, 0);
    gridRow->setSpacing(0);
    noteGridPanel_ = new NoteGridHost(gridHost_);
    noteGridPanel_->setObjectName("NoteGridPanel");
    noteGrid_ = new NoteGrid(session_, noteGridPanel_);
    noteGrid_->setObjectName("NoteGrid");
    noteGridPanel_->layout()->addWidget(noteGrid_);
    noteGridPanel_->grid = noteGrid_;
    connect(noteGrid_, &NoteGrid::currentCellChanged, this,
            [this](int c, int r, NoteGrid::MoveReason reason) {
                if (gridInput_) gridInput_->CurrentCellChanged(c, r, reason);
            });
    auto* handle1 = new NavHandle(gridHost_);
    bevel1_ = handle1;
    bevel1_->setObjectName("Bevel1");
    gridNavHost_ = new QWidget(gridHost_);
    gridNavHost_->setObjectName("GridNavHost");
    auto* gridNav = new QVBoxLayout(gridNavHost_);
    gridNav->setContentsMargins(0, 0, 0, 0);
    gridNav->setSpacing(0);
    gridChooser_ = new QComboBox(gridNavHost_);
    gridChooser_->setObjectName("GridChooser");
    for (const char* item : kGridChooserItems)
        gridChooser_->addItem(item);
    gridBox_ = new QListWidget(gridNavHost_);
    gridBox_->setObjectName("GridBox");
    navPreview_ = new QTextEdit(gridNavHost_);
    navPreview_->setObjectName("NavPreview");
    navPreview_->setReadOnly(true);
    navPreview_->setFocusPolicy(Qt::NoFocus);
    navPreview_->hide();
    gridNav->addWidget(gridChooser_);
    gridNav->addWidget(gridBox_, 1);
    gridNav->addWidget(navPreview_, 1);
    gridRow->addWidget(noteGridPanel_, 1);
    gridRow->addWidget(bevel1_);
    gridRow->addWidget(gridNavHost_);
    connect(handle1, &NavHandle::toggled, this, &TJB2::GridNavToggleClick);
    connect(handle1, &NavHandle::dragged, this, [this](int dx) {
        const int width = gridNavHost_->width() - dx;
        if ((width < gridNavHost_->width() && width > 184) ||
            (width > gridNavHost_->width() && gridNavHost_->width() < this->width() / 2)) {
            gridNavHost_->setFixedWidth(width);
            session_.settings.GridNavWidth = width;
        }
    });
    connect(gridChooser_, &QComboBox::currentIndexChanged, this, [this](int index) {
        session_.view.GridChooserIndex = index;
        session_.settings.GridChooser = index;
        RefillNavigators();
    });

    // The splitter bar.
    splitter_ = new SplitterBar(central);
    splitter_->setObjectName("Splitter");
    auto* split = new QHBoxLayout(splitter_);
    split->setContentsMargins(2, 0, 2, 0);
    editorWordCountLabel_ = new ClickLabel(" ", splitter_);
    editorWordCountLabel_->setObjectName("EditorWordCountLabel");
    editorWordCountLabel_->setMinimumWidth(90);
    editorLabel_ = new QLabel(" Editor", splitter_);
    editorLabel_->setObjectName("EditorLabel");
    QFont bold = editorLabel_->font();
    bold.setBold(true);
    editorLabel_->setFont(bold);
    auto* maxGrid2 = PanelButton(splitter_, QString::fromUtf8("\u25a4"), "Grid only");
    auto* hideGrid2 = PanelButton(splitter_, QString::fromUtf8("\u25a5"), "Editor only");
    auto* both2 = PanelButton(splitter_, QString::fromUtf8("\u25a6"), "Both editor and grid");
    colLinB_ = new QLabel(":", splitter_);
    colLinB_->setObjectName("ColLinB");
    colLinB_->setMinimumWidth(60);
    colLinB_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    split->addWidget(editorWordCountLabel_);
    split->addWidget(editorLabel_, 1);
    for (auto* b : {maxGrid2, hideGrid2, both2})
        split->addWidget(b);
    split->addWidget(colLinB_);
    connect(editorWordCountLabel_, &ClickLabel::clicked, this, [this] {
        session_.settings.EditorCountFmt = NextCountMode(session_.settings.EditorCountFmt);
        UpdateEditorCount();
    });
    connect(maxGrid2, &QToolButton::clicked, this, &TJB2::TweakGridClick);
    connect(hideGrid2, &QToolButton::clicked, this, &TJB2::TweakEditorClick);
    connect(both2, &QToolButton::clicked, this, &TJB2::NormalProportionClick);
    connect(splitter_, &SplitterBar::dragged, this, &TJB2::SplitterDrag);
    connect(splitter_, &SplitterBar::middleClicked, this, &TJB2::SplitterMiddleClick);
    connect(splitter_, &SplitterBar::dragEnded, this, &TJB2::FitGridHostHeight);

    // Editor pane: masks, the editor navigator, its handle and the editor.
    editHost_ = new QWidget(central);
    editHost_->setObjectName("EditHost");
    auto* editRow = new QHBoxLayout(editHost_);
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->setSpacing(0);
    maskLeft_ = new QFrame(editHost_);
    maskRight_ = new QFrame(editHost_);
    for (auto* mask : {maskLeft_, maskRight_}) {
        mask->setStyleSheet("background: black");
        mask->setFixedWidth(0);
    }
    editorNavHost_ = new QWidget(editHost_);
    editorNavHost_->setObjectName("EditorNavHost");
    auto* editorNav = new QVBoxLayout(editorNavHost_);
    editorNav->setContentsMargins(0, 0, 0, 0);
    editorNav->setSpacing(0);
    editorChooser_ = new QComboBox(editorNavHost_);
    editorChooser_->setObjectName("EditorChooser");
    for (const char* item : kEditorChooserItems)
        editorChooser_->addItem(item);
    editorBox_ = new QListWidget(editorNavHost_);
    editorBox_->setObjectName("EditorBox");
    scratchpad_ = new Editor(editorNavHost_);
    scratchpad_->setObjectName("Scratchpad");
    scratchpad_->hide();
    editorNav->addWidget(editorChooser_);
    editorNav->addWidget(editorBox_, 1);
    editorNav->addWidget(scratchpad_, 1);
    auto* handle2 = new NavHandle(editHost_);
    bevel2_ = handle2;
    bevel2_->setObjectName("Bevel2");
    noteEditor_ = new NoteEditor(session_, *editorHost_, editHost_);
    editor_ = noteEditor_;
    editor_->setObjectName("Editor");
    BindingHooks& bind = noteEditor_->hooks();
    bind.repaintCell = [this](int c, int r) { noteGrid_->repaintCell(c, r); };
    bind.repaintColumn = [this](int c) { noteGrid_->repaintColumn(c); };
    bind.gridRowsGrown = [this] { noteGrid_->syncFromSession(); };
    bind.refillEditorBox = [this] { RefillNavigators(); };
    noteEditor_->setScratchpad(scratchpad_);

    gridInput_ = new GridInput(*noteGrid_, *noteEditor_, this);
    GridInputHooks& grid = gridInput_->hooks;
    grid.focusEditor = [this] { FocusEditor(); };
    grid.popupMenu = [this](QPoint at) {
        if (gridPop_) gridPop_->exec(at);
    };
    grid.refillGridBox = [this] { RefillNavigators(); };
    grid.updateCount = [this] { ScheduleTessaryCount(); };
    grid.open = [](const std::string& target) { platform::OpenWithDesktop(FromDoc(target)); };
    grid.findWindowFocused = [this] { return findWindow_ && findWindow_->isActiveWindow(); };
    grid.showNavigatorPreview = [this] { ShowNavigatorPreview(true); };
    // The pointer over the window's free areas shows the document's path again.
    for (QWidget* w : {static_cast<QWidget*>(central), static_cast<QWidget*>(gridbar_),
                       static_cast<QWidget*>(tyxWordCountLabel_)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    gridTipLabel_->installEventFilter(this);
    connect(noteEditor_, &NoteEditor::captionChanged, this, [this](const QString& caption) {
        editorCaption_ = caption;
        editorLabel_->setText(caption);
    });
    connect(noteEditor_, &NoteEditor::noteStored, this, [this](Cell cell) {
        noteGrid_->noteChanged(cell.category, cell.row);
        ScheduleTessaryCount();
    });
    editRow->addWidget(maskLeft_);
    editRow->addWidget(editorNavHost_);
    editRow->addWidget(bevel2_);
    editRow->addWidget(editor_, 1);
    editRow->addWidget(maskRight_);
    connect(handle2, &NavHandle::toggled, this, &TJB2::EditNavToggleClick);
    connect(handle2, &NavHandle::dragged, this, [this](int dx) {
        const int width = editorNavHost_->width() + dx;
        const int half = this->width() / 2 - maskLeft_->width();
        if ((width < editorNavHost_->width() && width > 184) ||
            (width > editorNavHost_->width() && editorNavHost_->width() < half)) {
            editorNavHost_->setFixedWidth(width);
            session_.settings.EditorNavWidth = width;
        }
    });
    connect(editorChooser_, &QComboBox::currentIndexChanged, this, [this](int index) {
        session_.view.EditorChooserIndex = index;
        session_.settings.EditorChooser = index;
        RefillNavigators();
    });
    connect(editor_, &QTextEdit::textChanged, this, &TJB2::UpdateEditorCount);
    connect(editor_, &QTextEdit::selectionChanged, this,
            [this] { editorSelectionChanged_ = true; });
    connect(editor_, &QTextEdit::cursorPositionChanged, this,
            [this] { editorSelectionChanged_ = true; });

    // The count panels' own menus.
    auto countContextMenu = [this](QLabel* label, std::initializer_list<const char*> items,
                                   int Settings::*mode, std::function<void()> refresh) {
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(label, &QWidget::customContextMenuRequested, this,
                [this, label, items = std::vector<const char*>(items), mode, refresh](QPoint at) {
                    QMenu menu(this);
                    for (size_t i = 0; i < items.size(); ++i) {
                        QAction* a = menu.addAction(items[i]);
                        a->setCheckable(true);
                        a->setChecked(session_.settings.*mode == static_cast<int>(i));
                        a->setData(static_cast<int>(i));
                    }
                    if (QAction* chosen = menu.exec(label->mapToGlobal(at))) {
                        session_.settings.*mode = chosen->data().toInt();
                        refresh();
                    }
                });
    };
    countContextMenu(tyxWordCountLabel_, {"Off", "Words", "Characters", "Notes"},
                     &Settings::TessaryCountFmt, [this] { UpdateTessaryCount(); });
    countContextMenu(editorWordCountLabel_, {"Off", "Words", "Characters", "Lines"},
                     &Settings::EditorCountFmt, [this] { UpdateEditorCount(); });

    // Formatting buttons.
    statusBarN_ = new QFrame(central);
    statusBarN_->setObjectName("StatusBarN");
    statusBarN_->setFrameShape(QFrame::StyledPanel);
    auto* format = new QHBoxLayout(statusBarN_);
    format->setContentsMargins(2, 0, 2, 0);
    struct FormatButton {
        const char* name;
        const char* label;
        const char* tip;
        std::function<void()> click;
    } buttons[] = {
        {"BoldB", "B", "Bold", [this] { editorCommands_->BoldBClick(); }},
        {"ItalicB", "I", "Italic", [this] { editorCommands_->ItalicBClick(); }},
        {"UnderlineB", "U", "Underline", [this] { editorCommands_->ToggleUnderlineClick(); }},
        {"StrikeOutB", "S", "Strike Out", [this] { editorCommands_->StrikeOutBClick(); }},
        {"CenterB", "Center", "Center", [this] { editorCommands_->CenterBClick(); }},
        {"CaseB", "Case", "Shift = Force Upper",
         [this] { editorCommands_->CaseBClick(QApplication::keyboardModifiers()); }},
        {"ColorB", "Color", "Color", [this] { editorCommands_->ColorBClick(); }},
        {"FontB", "Font", "Font", [this] { editorCommands_->FontBClick(); }},
        {"UnformatB", "Unformat", "Unformat", [this] { editorCommands_->PlaintextifyClick(); }},
    };
    for (FormatButton& button : buttons) {
        auto* b = PanelButton(statusBarN_, button.label, button.tip);
        b->setObjectName(button.name);
        connect(b, &QToolButton::clicked, this, [this, click = std::move(button.click)] {
            if (editorCommands_) click();
        });
        format->addWidget(b);
    }
    QFont boldFace = format->itemAt(0)->widget()->font();
    boldFace.setBold(true);
    format->itemAt(0)->widget()->setFont(boldFace);
    statusBarN_->setEnabled(false);
    format->addStretch(1);

    column->addWidget(gridbar_);
    column->addWidget(gridHost_);
    column->addWidget(splitter_);
    column->addWidget(editHost_, 1);
    column->addWidget(statusBarN_);
    setCentralWidget(central);
}

void TJB2::BuildMenus() {
    QMenuBar* bar = menuBar();
    auto unbuilt = [](QAction* a) { a->setEnabled(false); };

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("FileM");
    file->addAction("&Open Tessary (.tyx)", this, [this] {
        noteEditor_->StoreIfModified();
        Apply(OpenTYXClick(session_, OpenSender::OpenTYX, reopenFile_));
    });
    file->addAction("Open Exploded Tessary", this, [this] {
        noteEditor_->StoreIfModified();
        Apply(OpenTYXClick(session_, OpenSender::OpenExploded, reopenFile_));
    });
    reopen_ = file->addAction("Reopen", this, [this] {
        noteEditor_->StoreIfModified();
        Apply(OpenTYXClick(session_, OpenSender::ReOpenTYX, reopenFile_));
    });
    reopen_->setEnabled(false);
    file->addAction("Reopen...", this, [this] {
        noteEditor_->StoreIfModified();
        Apply(ReopenHistoryClick(session_, ToUtf8(windowTitle())));
    });
    file->addSeparator();
    file->addAction("&Save", QKeySequence::Save, this, &TJB2::SaveKey);
    file->addAction("Save &As...", this, [this] {
        noteEditor_->StoreIfModified();
        Apply(SaveTYXAsClick(session_, SaveSender::SaveTYXAs).window);
    });
    file->addAction("Save Exploded", this, [this] {
        noteEditor_->StoreIfModified();
        Apply(SaveTYXAsClick(session_, SaveSender::SaveExplodedTessary).window);
    });
    markSaved_ = file->addAction("&Mark As Unchanged", this, [this] { MarkSavedClick(session_); });
    exportOutbox_ = file->addAction("&Export the Outbox", this, [this] {
        noteEditor_->StoreIfModified();
        Apply(SaveTYXAsClick(session_, SaveSender::ExportOutbox).window);
    });
    file->addSeparator();
    file->addAction("&Close current tessary", this, [this] { NewTYXClick(); });
    file->addAction("&New Instance", this, &TJB2::NewInstanceClick);
    file->addSeparator();
    file->addAction("E&xit", this, &TJB2::JBExitClick);
    connect(file, &QMenu::aboutToShow, this, [this] {
        const FileMenuState state = FileMClick(session_);
        markSaved_->setEnabled(state.markSavedEnabled);
        exportOutbox_->setEnabled(state.exportOutboxEnabled);
    });

    editorMenu_ = bar->addMenu("&Editor");
    editorMenu_->setObjectName("EditM");
    BuildEditorMenus(editorMenu_);
    noteMenu_ = bar->addMenu("&Note");
    noteMenu_->setObjectName("NoteM");
    noteLaunch_ = noteMenu_->addAction("&Launch", this, [this] { gridInput_->LaunchCurrent(); });
    noteMenu_->addAction("Save as &Text File", this, [this] {
        noteEditor_->StoreIfModified();
        const int c = session_.view.CurrentCol, r = session_.view.CurrentRow;
        if (!NoteExists(session_.doc, c, r) || r < 1) return;
        SaveTextAs(session_, session_.doc.NoteText(c, r));
    });
    noteMenu_->addAction("Copy to Editor Scratchpad", this, [this] {
        if (editorCommands_) editorCommands_->CopytoEditorScratchpad1Click();
    });
    connect(noteMenu_, &QMenu::aboutToShow, this, [this] {
        const int c = session_.view.CurrentCol, r = session_.view.CurrentRow;
        noteLaunch_->setEnabled(!LaunchTargets(session_, c, r).empty());
    });
    noteMenu_->addAction("&Set Word Count Goal", this, [this] {
        if (SetNoteWordGoal(session_)) session_.repaintGrid();
    });
    QMenu* color = noteMenu_->addMenu("&Color");
    color->addAction("&Background", this, [this] {
        DialogColorChooser chooser;
        SetBackgroundColorClick(*noteGrid_, ColorItem::Background, chooser);
    });
    color->addAction("&Text", this, [this] {
        DialogColorChooser chooser;
        SetBackgroundColorClick(*noteGrid_, ColorItem::Text, chooser);
    });
    color->addAction("&Normal", this, [this] { NormalColorsClick(*noteGrid_); });
    categoryMenu_ = bar->addMenu("&Category");
    categoryMenu_->setObjectName("Category");
    categoryMenu_->addAction("Set Word Count Goal", this, [this] {
        if (SetCategoryWordGoal(session_)) session_.repaintGrid();
    });
    for (const char* title : {"&Outbox", "&Pop"}) {
        QMenu* m = bar->addMenu(title);
        unbuilt(m->addAction("(coming)"));
    }

    QMenu* view = bar->addMenu("&View");
    view->setObjectName("ViewM");
    viewGridOnly_ = view->addAction("&Grid only", this, &TJB2::TweakGridClick);
    viewEditorOnly_ = view->addAction("&Editor only", this, &TJB2::TweakEditorClick);
    viewBoth_ = view->addAction("&Both editor and grid", this, &TJB2::NormalProportionClick);
    QAction* fullScreen = view->addAction("Full Screen", this, &TJB2::ToggleFullScreen);
    fullScreen->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_F11),
                              QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F)});
    view->addSeparator();
    auto countMenu = [&](const char* title, std::initializer_list<const char*> items,
                         int Settings::*mode, std::function<void()> refresh) {
        QMenu* m = view->addMenu(title);
        auto* group = new QActionGroup(m);
        int tag = 0;
        for (const char* item : items) {
            QAction* a = m->addAction(item);
            a->setCheckable(true);
            a->setData(tag++);
            group->addAction(a);
            connect(a, &QAction::triggered, this, [this, a, mode, refresh] {
                session_.settings.*mode = a->data().toInt();
                refresh();
            });
        }
        connect(m, &QMenu::aboutToShow, this, [this, m, mode] {
            for (QAction* a : m->actions())
                a->setChecked(a->data().toInt() == session_.settings.*mode);
        });
    };
    countMenu("&Tessary Count", {"Off", "Words", "Characters", "Notes"}, &Settings::TessaryCountFmt,
              [this] { UpdateTessaryCount(); });
    countMenu("&Category Count", {"Off", "Words", "Characters", "Notes"}, &Settings::CatCountFmt,
              [this] { session_.repaintGrid(); });
    countMenu("Notes &In Cat Count", {"Off", "Words", "Characters"}, &Settings::GridCountFmt,
              [this] { session_.repaintGrid(); });
    countMenu("Note Editor &Text Count", {"Off", "Words", "Characters", "Lines"},
              &Settings::EditorCountFmt, [this] { UpdateEditorCount(); });
    auto toggle = [&](const char* title, bool Settings::*flag, std::function<void()> after) {
        QAction* a = view->addAction(title);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, flag, after](bool on) {
            session_.settings.*flag = on;
            after();
        });
        connect(view, &QMenu::aboutToShow, a,
                [this, a, flag] { a->setChecked(session_.settings.*flag); });
    };
    view->addSeparator();
    toggle("Prefer Word Count Goals", &Settings::VMPreferGoals, [this] { session_.repaintGrid(); });
    toggle("Word Count Goal Progress Bars", &Settings::VMProgressBars,
           [this] { session_.repaintGrid(); });
    toggle("Show Linked File Names", &Settings::VMShowLinkedFileNames,
           [this] { session_.repaintGrid(); });
    toggle("Track editor cursor positions", &Settings::ScrollLastPosn, [] {});
    // The editor takes the new background when its note loads again.
    auto reload = [this] {
        noteEditor_->StoreIfModified();
        noteEditor_->SelectNote(true);
    };
    toggle("Color Editor BG (Plaintext notes)", &Settings::SyncPlainBGColor, reload);
    toggle("Color Editor BG (Styled notes)", &Settings::SyncRTFBGColor, reload);
    toggle("Note Preview in Nav Box", &Settings::NotePreviewInNavBox,
           [this] { ShowNavigatorPreview(session_.settings.NotePreviewInNavBox); });
    view->addSeparator();
    view->addAction("Tray Menu", this,
                    [this] { PopTrayMenu(mapToGlobal(QPoint(0, menuBar()->height()))); });
    connect(view, &QMenu::aboutToShow, this, [this] {
        const bool grid = gridHost_->isVisible(), edit = editHost_->isVisible();
        viewBoth_->setEnabled(grid != edit);
        viewEditorOnly_->setEnabled(grid);
        viewGridOnly_->setEnabled(edit);
    });

    QMenu* tools = bar->addMenu("&Tools");
    tools->addAction("Plaintextify Tessary", this, [this] {
        if (PlaintextifyTessary(session_)) session_.repaintGrid();
    });
    tools->addAction("Show Debug Messages", this, [this] {
        if (editorCommands_) editorCommands_->DumpDebugMessagesClick();
    });
    tools->addAction("Clear Debug Messages", this, [this] {
        if (editorCommands_) editorCommands_->ClearDebugMessages1Click();
    });
    QMenu* help = bar->addMenu("&Help");
    unbuilt(help->addAction("&About Tessary Jumbleton"));
}

void TJB2::BuildEditorMenus(QMenu* menu) {
    // The editor's actions, shared with its context menu EditorPop.
    editorCommands_->actions().FillEditorMenu(menu);
    formatMenu_ = editorCommands_->actions().formatMenu();
}

void TJB2::BuildGridPopupMenu() {
    gridPop_ = new QMenu(this);
    gridPop_->setObjectName("GridPopThynne");
    // Shortcuts reach these items while the grid has the focus.
    auto item = [this](QMenu* menu, const QString& text, const QKeySequence& key,
                       std::function<void()> run) {
        QAction* a = menu->addAction(text);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetShortcut);
            noteGrid_->addAction(a);
        }
        if (run)
            connect(a, &QAction::triggered, this, std::move(run));
        else
            a->setEnabled(false); // its command is not built yet
        return a;
    };
    item(gridPop_, "Add to/Remove from Sync List", Qt::Key_F11, {});
    item(gridPop_, "&Selection <-> Outbox", Qt::Key_F12,
         [this] { gridInput_->ToggleSelectionOutbox(); });
    gridPop_->addSeparator();
    item(gridPop_, "Duplicate Outbox Here", Qt::CTRL | Qt::Key_D, {});
    item(gridPop_, "Move Outbox Here", Qt::CTRL | Qt::Key_M, {});
    item(gridPop_, "Transfer Outbox To...", Qt::CTRL | Qt::Key_T, {});
    item(gridPop_, "Transfer Outbox to New", Qt::CTRL | Qt::Key_O, {});
    item(gridPop_, "Transfer Outbox to Last Used", Qt::CTRL | Qt::Key_U, {});
    gridPop_->addSeparator();
    QMenu* classes = gridPop_->addMenu("Class");
    for (int i = 0; i < 4; ++i)
        item(classes, QStringLiteral("CC%1").arg(i + 1),
             QKeySequence(Qt::SHIFT | Qt::Key(Qt::Key_F1 + i)), {});
    item(classes, "Declassify", Qt::SHIFT | Qt::Key_F5, {});
    QMenu* transfer = classes->addMenu("Transfer Class");
    for (int i = 0; i < 4; ++i)
        item(transfer, QString::number(i + 1),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(Qt::Key_F1 + i)), {});
    connect(classes, &QMenu::aboutToShow, this, [this, classes] {
        const QList<QAction*> actions = classes->actions();
        for (int i = 0; i < 4 && i < actions.size(); ++i)
            actions[i]->setText(FromDoc(session_.doc.ClassNames[static_cast<std::size_t>(i)]));
    });
    gridPop_->addSeparator();
    gridPopLaunch_ = item(gridPop_, "&Launch", {}, [this] { gridInput_->LaunchCurrent(); });
    item(gridPop_, "Save as &Text File", {}, [this] {
        noteEditor_->StoreIfModified();
        const int c = session_.view.CurrentCol, r = session_.view.CurrentRow;
        if (NoteExists(session_.doc, c, r) && r >= 1)
            SaveTextAs(session_, session_.doc.NoteText(c, r));
    });
    connect(gridPop_, &QMenu::aboutToShow, this, [this] {
        const int c = session_.view.CurrentCol, r = session_.view.CurrentRow;
        gridPopLaunch_->setEnabled(!LaunchTargets(session_, c, r).empty());
    });
}

void TJB2::UpdateFocusDependentMenus() {
    QWidget* focus = QApplication::focusWidget();
    const bool active = focus && (focus == editor_ || focus == scratchpad_);
    if (static_cast<int>(active) == editorActive_) return;
    editorActive_ = active;
    const bool format = active && !session_.settings.ForbidFormatting;
    statusBarN_->setEnabled(format);
    formatMenu_->setEnabled(format);
    noteMenu_->setEnabled(!active);
    editorMenu_->setEnabled(active);
}

void TJB2::ShowNavigatorPreview(bool on) {
    if (navPreview_->isVisible() == on) return;
    navPreview_->setVisible(on);
    gridBox_->setVisible(!on);
    gridChooser_->setVisible(!on);
}

bool TJB2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gridTipLabel_ && event->type() == QEvent::MouseButtonRelease) {
        // The middle button saves; any other gives the grid the focus again.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
            SaveKey();
        else
            noteGrid_->setFocus();
        return true;
    }
    if (event->type() == QEvent::MouseMove && watched != gridTipLabel_ &&
        !session_.settings.PreviewByArrows) {
        QFont f = gridTipLabel_->font();
        f.setBold(true);
        gridTipLabel_->setFont(f);
        gridTipLabel_->setText(" " + FromUtf8(session_.doc.TYFileName));
        ShowNavigatorPreview(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TJB2::SaveKey() {
    const bool modified = noteEditor_->isModified();
    const QTextCursor selection = noteEditor_->textCursor();
    if (modified) noteEditor_->StoreEditor();
    Apply(SaveTYXClick(session_, SaveSender::SaveTYX).window);
    if (modified) {
        noteEditor_->setTextCursor(selection);
        noteEditor_->ensureCursorVisible();
    }
}

void TJB2::FocusEditor() {
    if (!editHost_->isVisible()) TweakEditorClick();
    editor_->setFocus();
}

void TJB2::BuildTrayMenu() {
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName("Tray");
    // Items whose commands are not built yet stay disabled.
    for (const char* item :
         {"Add clipboard to Notes", "Add clipboard to an &existing category",
          "Add clipboard to a &new category", "Add clipboard to last added-to category",
          "Append clipboard to the Tessary&Pad", "Save clipboard as &textfile"}) {
        trayMenu_->addAction(item)->setEnabled(false);
    }
    trayMenu_->addAction("Show Debug Messages", this, [this] {
        if (editorCommands_) editorCommands_->DumpDebugMessagesClick();
    });
    trayMenu_->addAction("&Find")->setEnabled(false);
    trayMenu_->addAction("TessaryPad", this, [this] {
        if (trayPad_) trayPad_->show();
    });
    trayMenu_->addAction("Save Tessary", this, [this] {
        noteEditor_->StoreIfModified();
        if (!session_.doc.TYFileName.empty()) SaveDocumentSafely(session_, session_.doc.TYFileName);
    });
    trayMenu_->addAction("Exit JB2", this, &TJB2::JBExitClick);
}

// ---- start-up --------------------------------------------------------------------

void TJB2::FormCreate(const QStringList& args) {
    // Shown even when no notification area exists yet: one that starts later takes it.
    tray_->show(ProgramIcon(false), kProgramTitle);
    shownTip_ = kProgramTitle;
    UpdateTessaryCount();

    gridChooser_->setCurrentIndex(0);
    editorChooser_->setCurrentIndex(0);
    QApplication::setApplicationDisplayName(kProgramTitle);
    setWindowTitle(kProgramTitle);

    std::string lastDocument;
    ReadConfiguration(configPath_, session_.settings, session_.doc.History, lastDocument, port_);
    reopenFile_ = lastDocument;
    ApplySettings();

    OpenAtStart(args);

    for (int i = 0; i < 4; ++i)
        gridChooser_->setItemText(10 + i, FromDoc(session_.doc.ClassNames[i]));
    RegisterHotKeys();
    RefillNavigators();
    switch (session_.settings.GEView) {
    case 1:
        TweakGridClick();
        break;
    case 2:
        TweakEditorClick();
        break;
    default:
        NormalProportionClick();
        break;
    }
}

void TJB2::ApplySettings() {
    const Settings& s = session_.settings;
    if (s.ForbidFormatting) statusBarN_->setEnabled(false);
    if (StartsMaximised(s)) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setGeometry(s.Left, s.Top, std::max(s.Width, minimumWidth()),
                    std::max(s.Height, minimumHeight()));
    }
    gridNavHost_->setFixedWidth(std::max(s.GridNavWidth, 60));
    editorNavHost_->setFixedWidth(std::max(s.EditorNavWidth, 60));
    gridNavHost_->setVisible(s.GridNavVisible);
    editorNavHost_->setVisible(s.EditorNavVisible);
    gridChooser_->setCurrentIndex(std::clamp(s.GridChooser, 0, 13));
    editorChooser_->setCurrentIndex(std::clamp(s.EditorChooser, 0, 6));
    QFont font(FromDoc(s.EditorFontName), s.EditorFontSize > 0 ? s.EditorFontSize : 10);
    font.setBold(s.EditorFontStyle.Bold);
    font.setItalic(s.EditorFontStyle.Italic);
    font.setUnderline(s.EditorFontStyle.Underline);
    font.setStrikeOut(s.EditorFontStyle.StrikeOut);
    editor_->setFont(font);
    scratchpad_->setFont(font);
    const RowButtons rows = RowButtonsFor(s.RowHeightFactor);
    rowShrink_->setEnabled(rows.shrinkEnabled);
    rowGrow_->setEnabled(rows.growEnabled);
    noteGrid_->ApplyRowHeights(rows.factor, 1 << 20);
}

void TJB2::RegisterHotKeys() {
    struct Key {
        const char* name;
        unsigned modifiers;
    } keys[] = {{"Tessary Windows-N main", platform::GlobalHotKeys::Super},
                {"Tessary Alt-Windows-N menu",
                 platform::GlobalHotKeys::Super | platform::GlobalHotKeys::Alt},
                {"Tessary Ctrl-Windows-N Pad",
                 platform::GlobalHotKeys::Super | platform::GlobalHotKeys::Ctrl}};
    for (int id = 0; id < 3; ++id)
        if (!hotKeys_->Register(id, 'n', keys[id].modifiers)) {
            const std::string line = std::string("Couldn`t add ") + keys[id].name + " hotkey.";
            session_.doc.DebugMessages.push_back(line);
            qWarning("%s", line.c_str());
        }
}

namespace {

LifecycleHooks ReadHooks(Session& session) {
    LifecycleHooks hooks;
    hooks.readDocument = [&session](const std::string& path) {
        if (OutputKindOf(path) == OutputKind::Exploded) return ReadExplodedFolder(session, path, 1);
        if (OutputKindOf(path) == OutputKind::Tyx) return ReadTyxFile(session, path, 1);
        return kReadFailed;
    };
    return hooks;
}

} // namespace

void TJB2::OpenAtStart(const QStringList& args) {
    std::vector<std::string> list;
    for (const QString& a : args)
        list.push_back(ToUtf8(a));
    LifecycleHooks hooks = ReadHooks(session_);
    hooks.loadSideFiles = [this](const std::string& path) { Apply(LoadSideFiles(session_, path)); };
    const std::string opened = tessary::OpenAtStart(session_, list, reopenFile_, hooks);
    if (!reopenFile_.empty() && reopenFile_ != opened && QFileInfo::exists(FromUtf8(reopenFile_))) {
        reopen_->setText("Reopen " + FromUtf8(reopenFile_));
        reopen_->setEnabled(true);
    }
    DocumentReplaced();
}

void TJB2::Apply(const WindowChanges& changes) {
    if (changes.documentClosed) NewTYXWindowPart();
    if (changes.documentLoaded) DocumentReplaced();
    if (changes.caption) setWindowTitle(FromUtf8(*changes.caption));
    if (changes.applicationTitle)
        QApplication::setApplicationDisplayName(FromUtf8(*changes.applicationTitle));
    if (changes.iconTip) {
        shownTip_ = FromUtf8(*changes.iconTip);
        tray_->setToolTip(shownTip_);
    }
    if (changes.gridTip) gridTipLabel_->setText(FromUtf8(*changes.gridTip));
    if (changes.reopenFile) {
        reopenFile_ = *changes.reopenFile;
        reopen_->setText("Reopen " + FromUtf8(reopenFile_));
        reopen_->setEnabled(!reopenFile_.empty());
    }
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
    gridTipLabel_->setText(" " + FromUtf8(name));
    UpdateTitle();
    tyxWordCountLabel_->setText(" ");
    ScheduleTessaryCount();
    RefillNavigators();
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
    if (session_.settings.TessaryCountFmt == 0) {
        tyxWordCountLabel_->setText(" ");
        return;
    }
    const QString title = windowTitle();
    setWindowTitle("Counting...");
    tyxWordCountLabel_->setText(FromDoc(TessaryCountCaption(session_)));
    setWindowTitle(title);
}

void TJB2::UpdateEditorStatus() {
    if (!editor_->hasFocus()) return;
    QTextCursor cursor = editor_->textCursor();
    const int start = cursor.selectionStart(), length = cursor.selectionEnd() - start;
    if (length > 0) {
        const std::string selected =
            text::Utf8ToWin1252(ToUtf8(cursor.selectedText().replace(QChar(0x2029), "\r\n")));
        editorLabel_->setText(FromDoc(SelectionCountText(
            session_, length, editor_->document()->characterCount() - 1, selected)));
    } else {
        selectionAnchor_ = cursor.position();
        editorLabel_->setText(editorCaption_);
    }
    const int caret = SelectionCaret(start, length, selectionAnchor_);
    const QTextBlock block = editor_->document()->findBlock(caret);
    const QTextLayout* layout = block.layout();
    int line = 0, lineStart = block.position();
    // The editor line: lines of the blocks before, then the line within this block.
    for (QTextBlock b = editor_->document()->begin(); b.isValid() && b != block; b = b.next())
        line += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    bool firstLineOfParagraph = true;
    if (layout && layout->lineCount() > 0) {
        const QTextLine textLine = layout->lineForTextPosition(caret - block.position());
        if (textLine.isValid()) {
            line += textLine.lineNumber();
            lineStart = block.position() + textLine.textStart();
            firstLineOfParagraph = textLine.lineNumber() == 0;
        }
    }
    const double fontSize = cursor.charFormat().fontPointSize() > 0
                                ? cursor.charFormat().fontPointSize()
                                : editor_->font().pointSizeF();
    const int column = CaretColumn(caret, line, lineStart, firstLineOfParagraph,
                                   IndentCols(fontSize, session_.settings.ParagraphIndentPoints));
    const bool left =
        (block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft ||
        block.blockFormat().alignment() == Qt::Alignment();
    colLinB_->setText(FromDoc(LineColumnCaption(line, column, left)));
}

void TJB2::ScheduleTessaryCount() {
    // Counting a large document takes a moment: what is on the screen shows first, and
    // several requests in a row count once.
    if (tessaryCountPending_) return;
    tessaryCountPending_ = true;
    QTimer::singleShot(0, this, [this] {
        tessaryCountPending_ = false;
        UpdateTessaryCount();
    });
}

void TJB2::UpdateEditorCount() {
    const QString text = editor_->toPlainText();
    bool lossy = false;
    const std::string plain = text::Utf8ToWin1252(ToUtf8(text), &lossy);
    const QString caption = FromDoc(
        EditorCountCaption(session_, plain, text.size(), editor_->document()->blockCount()));
    if (editorWordCountLabel_->text() != caption) editorWordCountLabel_->setText(caption);
}

void TJB2::RefillNavigators() {
    auto fill = [this](QListWidget* box, const std::vector<ListEntry>& entries, bool grid) {
        box->setUpdatesEnabled(false);
        box->clear();
        for (const auto& e : entries) {
            QString text;
            if (grid) {
                const int c = CellCategory(e.tag), r = CellRow(e.tag);
                text = FromDoc(
                    DisplayLine(MakePlain(session_.doc.NoteText(c, r), 256), 80, true, false));
                if (r == 0) text = QStringLiteral("%1: %2").arg(c).arg(text);
            } else {
                text = FromDoc(e.text);
            }
            auto* item = new QListWidgetItem(text, box);
            item->setData(Qt::UserRole, e.tag);
        }
        box->setUpdatesEnabled(true);
    };
    fill(gridBox_, RefillGridBox(session_), true);
    const bool scratch = session_.view.EditorChooserIndex == 6;
    editorBox_->setVisible(!scratch);
    scratchpad_->setVisible(scratch);
    if (!scratch) fill(editorBox_, RefillEditorBox(session_), false);
}

// ---- the notification area -----------------------------------------------------------

void TJB2::HideToTray() {
    if (!platform::TrayIcon::available() || !tray_->visible()) {
        // Without a notification area the window is only minimised, so it can always
        // be found again.
        showMinimized();
        return;
    }
    findWasVisible_ = findWindow_ && findWindow_->isVisible();
    if (findWindow_) findWindow_->hide();
    if (preview_) preview_->hide();
    hide();
    hiddenInTray_ = true;
}

void TJB2::ShowFromTray() {
    showNormal();
    raise();
    activateWindow();
    hiddenInTray_ = false;
    if (findWasVisible_ && findWindow_) findWindow_->show();
}

void TJB2::ToggleTray() {
    if (hiddenInTray_ || isMinimized() || !isVisible())
        ShowFromTray();
    else
        HideToTray();
}

void TJB2::PopTrayMenu(const QPoint& at) {
    if (!hiddenInTray_) {
        raise();
        activateWindow();
    }
    trayMenu_->popup(at);
}

void TJB2::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !closing_ &&
        platform::TrayIcon::available() && tray_->visible())
        QTimer::singleShot(0, this, &TJB2::HideToTray);
}

// ---- idle housekeeping -----------------------------------------------------------------

void TJB2::IdleHousekeeping() {
    if (idleBusy_ || closing_) return;
    idleBusy_ = true;
    // A .bak copy that failed in the background is told once.
    ReportFinishedBackup(session_);
    // Whether anything is in the Outbox: the first outboxed cell ends the scan, and the
    // scan runs at most every half second.
    if (!lastOutboxScan_.isValid() || lastOutboxScan_.elapsed() > 500) {
        lastOutboxScan_.restart();
        bool any = false;
        const int last = std::min(session_.LastColumn(), kMaxCategories);
        for (int c = 1; c <= last && !any; ++c) {
            const auto& lines = session_.doc.OptionLines[c];
            const size_t n = std::min(lines.size(), session_.doc.CategoryNotes[c].size());
            for (size_t r = 0; r < n && !any; ++r)
                any = lines[r].find(tags::Outbox) != std::string::npos;
        }
        if (any != outboxNotEmpty_) {
            outboxNotEmpty_ = any;
            noteGrid_->setOutboxNotEmpty(any);
        }
    }
    if (editorSelectionChanged_ && !(QApplication::keyboardModifiers() & Qt::ShiftModifier)) {
        editorSelectionChanged_ = false;
        UpdateEditorStatus();
    }
    // The icon follows the document's state.
    const bool unsaved = session_.doc.DocumentChanged;
    if (unsaved != shownUnsaved_) {
        shownUnsaved_ = unsaved;
        const QIcon icon = ProgramIcon(unsaved);
        tray_->setIcon(icon);
        setWindowIcon(icon);
    }
    const std::string& name = session_.doc.TYFileName;
    const QString tip = name.empty() ? QString(kProgramTitle) : FromUtf8(name).left(63);
    if (tip != shownTip_) {
        shownTip_ = tip;
        tray_->setToolTip(tip);
    }
    UpdateEditorCount();
    UpdateFocusDependentMenus();
    QFont f = editorWordCountLabel_->font();
    if (f.underline() != editor_->document()->isModified()) {
        f.setUnderline(editor_->document()->isModified());
        editorWordCountLabel_->setFont(f);
    }
    idleBusy_ = false;
}

// ---- closing ---------------------------------------------------------------------

void TJB2::StoreWindowSettings() {
    Settings& s = session_.settings;
    if (isMaximized()) {
        s.Top = -4;
        s.Left = -4;
    } else {
        const QRect g = geometry();
        s.Top = g.top();
        s.Left = g.left();
        s.Width = g.width();
        s.Height = g.height();
    }
    s.GridNavVisible = gridNavHost_->isVisible();
    s.EditorNavVisible = editorNavHost_->isVisible();
    s.GridHostHeight = gridHost_->height();
}

bool TJB2::FormCloseQuery() {
    const QString caption = windowTitle();
    setWindowTitle("Checking out");
    LifecycleHooks hooks;
    hooks.saveConfiguration = [this] {
        StoreWindowSettings();
        const std::string& doc =
            session_.doc.TYFileName.empty() ? reopenFile_ : session_.doc.TYFileName;
        SaveConfigurationAtClose(configPath_, session_.settings, session_.doc.History, doc, port_);
    };
    hooks.editorFocusedAndModified = [this] {
        return editor_->hasFocus() && noteEditor_->isModified();
    };
    hooks.storeEditor = [this] { noteEditor_->StoreEditor(); };
    // Edits made before the focus left the editor are kept, not dropped at close.
    if (!editor_->hasFocus() && noteEditor_->StoreIfModified()) session_.doc.DocumentChanged = true;
    hooks.saveDocumentSafely = [this](const std::string& path) {
        return SaveDocumentSafely(session_, path);
    };
    hooks.saveCommand = [this] { Apply(SaveTYXClick(session_, SaveSender::Code).window); };
    const bool close = tessary::FormCloseQuery(session_, hooks);
    setWindowTitle(caption);
    return close;
}

void TJB2::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    closing_ = true;
    event->accept();
    tray_->hide();
    if (hotKeys_) hotKeys_->UnregisterAll();
    QTimer::singleShot(0, qApp, &QApplication::quit);
}

void TJB2::JBExitClick() {
    if (hiddenInTray_) ShowFromTray();
    close();
}

void TJB2::NewInstanceClick() {
    platform::StartNewInstance();
}

void TJB2::NewTYXWindowPart() {
    tray_->setToolTip(kProgramTitle);
    shownTip_ = kProgramTitle;
    editorLabel_->setText(" Editor");
    DocumentReplaced();
}

bool TJB2::NewTYXClick() {
    LifecycleHooks hooks;
    if (!CloseCurrentTessary(session_, hooks)) return false;
    NewTYXWindowPart();
    return true;
}

// ---- layout ------------------------------------------------------------------------

void TJB2::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    rememberedGridHeight_ = 0;
    if (gridHost_->isVisible() && editHost_->isVisible()) {
        SetGridHostHeight(ClientHeight() / 2);
        FitGridHostHeight();
    }
}

void TJB2::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
}

int TJB2::ClientHeight() const {
    return height() - (menuBar()->isVisible() ? menuBar()->sizeHint().height() : 0);
}

void TJB2::SetGridHostHeight(int h) {
    gridHostHeight_ = std::max(h, 0);
    gridHost_->setFixedHeight(gridHostHeight_);
    session_.settings.GridHostHeight = gridHostHeight_;
}

void TJB2::FitGridHostHeight() {
    // Trim the grid pane so that no partial row shows.
    if (editHost_->isHidden() || gridHost_->isHidden()) return;
    // From the height just asked for: the layout applies it later.
    int rows = 1;
    while (noteGrid_->heightForRows(rows + 1) <= gridHostHeight_)
        ++rows;
    const int h = noteGrid_->heightForRows(rows);
    if (h < ClientHeight() - 4 * statusBarN_->sizeHint().height()) SetGridHostHeight(h + 1);
}

void TJB2::SplitterDrag(int dy) {
    const int limit = 3 * gridbar_->height();
    const int a = gridHostHeight_ + dy;
    if ((dy < 0 && a > limit) || (dy > 0 && editHost_->height() - dy > limit)) SetGridHostHeight(a);
}

void TJB2::SplitterMiddleClick() {
    const int client = ClientHeight();
    SetGridHostHeight(gridHostHeight_ > client / 2 ? client / 11 * 3 : client / 16 * 11);
    FitGridHostHeight();
}

void TJB2::TweakGridClick() {
    if (gridHost_->isVisible() && editHost_->isVisible())
        rememberedGridHeight_ = gridHost_->height();
    splitter_->hide();
    editHost_->hide();
    gridbar_->show();
    gridHost_->setMinimumHeight(0);
    gridHost_->setMaximumHeight(QWIDGETSIZE_MAX);
    gridHost_->show();
    static_cast<QVBoxLayout*>(centralWidget()->layout())->setStretchFactor(gridHost_, 1);
    noteGrid_->setFocus();
    session_.settings.GEView = 1;
}

void TJB2::TweakEditorClick() {
    if (gridHost_->isVisible() && editHost_->isVisible())
        rememberedGridHeight_ = gridHost_->height();
    gridbar_->hide();
    gridHost_->hide();
    splitter_->show();
    editHost_->show();
    editor_->setFocus();
    session_.settings.GEView = 2;
}

void TJB2::NormalProportionClick() {
    const bool editorWasVisible = editHost_->isVisible();
    static_cast<QVBoxLayout*>(centralWidget()->layout())->setStretchFactor(gridHost_, 0);
    gridbar_->show();
    gridHost_->show();
    splitter_->show();
    editHost_->show();
    SetGridHostHeight(ClientHeight() / 2);
    FitGridHostHeight();
    if (editorWasVisible)
        editor_->setFocus();
    else
        noteGrid_->setFocus();
    session_.settings.GEView = 3;
    if (rememberedGridHeight_ != 0) SetGridHostHeight(rememberedGridHeight_);
}

void TJB2::GridNavToggleClick() {
    gridNavHost_->setVisible(!gridNavHost_->isVisible());
}

void TJB2::EditNavToggleClick() {
    editorNavHost_->setVisible(!editorNavHost_->isVisible());
}

void TJB2::ApplyRowButtons(const RowButtons& buttons) {
    session_.settings.RowHeightFactor = buttons.factor;
    rowShrink_->setEnabled(buttons.shrinkEnabled);
    rowGrow_->setEnabled(buttons.growEnabled);
    // Rows taller than both panes together go back to the normal height.
    if (!noteGrid_->ApplyRowHeights(buttons.factor, gridHost_->height() + editHost_->height())) {
        RowResetClick();
        return;
    }
    FitGridHostHeight();
}

void TJB2::RowShrinkClick() {
    ApplyRowButtons(RowShrink(RowButtonsFor(session_.settings.RowHeightFactor)));
}

void TJB2::RowGrowClick() {
    ApplyRowButtons(RowGrow(RowButtonsFor(session_.settings.RowHeightFactor)));
}

void TJB2::RowResetClick() {
    ApplyRowButtons(RowReset(RowButtonsFor(session_.settings.RowHeightFactor)));
}

void TJB2::ToggleFullScreen() {
    const int caret = editor_->textCursor().position();
    if (!fullScreen_.on) {
        fullScreen_.on = true;
        fullScreen_.maximised = isMaximized();
        fullScreen_.bounds = geometry();
        fullScreen_.gridVisible = gridHost_->isVisible();
        TweakEditorClick();
        editorNavHost_->hide();
        statusBarN_->hide();
        splitter_->hide();
        showFullScreen();
        const int mask = editHost_->width() / 5;
        maskLeft_->setFixedWidth(mask);
        maskRight_->setFixedWidth(mask);
    } else {
        fullScreen_.on = false;
        showNormal();
        statusBarN_->show();
        splitter_->show();
        maskLeft_->setFixedWidth(0);
        maskRight_->setFixedWidth(0);
        setGeometry(fullScreen_.bounds);
        if (fullScreen_.maximised) showMaximized();
        if (fullScreen_.gridVisible) NormalProportionClick();
    }
    QTextCursor cursor = editor_->textCursor();
    cursor.setPosition(std::min(caret, editor_->document()->characterCount() - 1));
    editor_->setTextCursor(cursor);
    editor_->setFocus();
}

} // namespace tessary

namespace tessary {

std::optional<std::string> TJB2::TextListDialog(const std::string& caption, const std::string& text,
                                                bool editable) {
    QDialog dialog(this);
    dialog.setWindowTitle(FromUtf8(caption));
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    const QRect screen =
        this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const WindowSize size = TextListWindowSize(screen.width(), screen.height());
    dialog.resize(size.width, size.height);
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QTextEdit(&dialog);
    edit->setAcceptRichText(false);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setReadOnly(!editable);
    edit->setPlainText(FromUtf8(text).replace("\r\n", "\n"));
    edit->document()->setModified(false);
    layout->addWidget(edit);
    dialog.exec();
    if (!edit->document()->isModified()) return std::nullopt;
    return ToUtf8(edit->toPlainText().replace("\n", "\r\n"));
}

} // namespace tessary
