/*
 * Builds the main window's central widget as one column: the grid bar, the grid pane (a
 * NoteGridHost holding the grid, plus a navigator host behind a handle), the splitter bar, the
 * editor pane (black masks, navigator host, handle, editor) and the format bar. The views are made
 * by showing and hiding these hosts. Between the panes the boundary is kept by SetGridHostHeight,
 * which fixes the grid pane's height and mirrors it in gridHostHeight_ and the settings, and
 * FitGridHostHeight then trims that height to whole rows. Full screen records the window's state
 * in fullScreen_ on the first toggle and restores it on the next.
 */
#include "app/panelayout.h"

#include "app/actions.h"
#include "app/countpanels.h"
#include "app/widgets.h"
#include "editor/noteeditor.h"
#include "grid/notegrid.h"
#include "grid/rowbuttons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessary {

// The container of the note grid (the grid pane's client area).
class NoteGridHost : public QWidget {
public:
    // The zero-margin layout lets the grid fill the panel; the grid is added to it, and `grid` is
    // set, only once BuildGridPane has created it.
    explicit NoteGridHost(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Stays null until BuildGridPane sets it; while it is null, resizeEvent does no fitting.
    NoteGrid* grid = nullptr;

protected:
    // Whole columns fill the pane whenever its width changes.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Only width changes refit the columns, so height changes from splitter drags do not.
        // lastWidth_ starts at -1, so the first resize after `grid` is set always fits.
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

namespace {

// NoFocus keeps the keyboard focus in the grid or the editor when a bar button is clicked.
QToolButton* PanelButton(QWidget* parent, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Installs the layout on `host` itself and gives it only left and right margins.
QHBoxLayout* Row(QWidget* host, int margin) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(margin, 0, margin, 0);
    return row;
}

} // namespace

// The order matters: CreateEditorPanel needs *editor_, so the editor pane is built before the
// splitter's count panel is inserted. The panel goes in at index 0, ahead of the " Editor" label.
// The window is the QObject parent, so this object lives as long as the window does.
PaneLayout::PaneLayout(Session& session, QMainWindow& window, CountPanels& counts,
                       ActionRegistry& actions, NoteEditorHost& editorHost)
    : QObject(&window), session_(session), window_(window) {
    central_ = new QWidget(&window);
    auto* column = new QVBoxLayout(central_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    BuildGridBar(counts);
    BuildGridPane();
    BuildSplitter();
    BuildEditorPane(editorHost);
    // The splitter's count panel counts the editor's text.
    auto* splitRow = static_cast<QHBoxLayout*>(splitter_->layout());
    splitRow->insertWidget(0, counts.CreateEditorPanel(splitter_, *editor_));
    BuildFormatBar(actions);
    column->addWidget(gridbar_);
    column->addWidget(gridHost_);
    column->addWidget(splitter_);
    // Only the editor pane stretches, so it takes whatever height the grid pane's fixed height
    // leaves.
    column->addWidget(editHost_, 1);
    column->addWidget(formatBar_);
    window.setCentralWidget(central_);
}

QWidget& PaneLayout::gridBar() const {
    return *gridbar_;
}

// The row-height buttons are kept as members because ApplySettings and ApplyRowButtons enable and
// disable them. The tip label's stretch pushes the buttons to the right edge.
void PaneLayout::BuildGridBar(CountPanels& counts) {
    gridbar_ = new QFrame(central_);
    gridbar_->setObjectName("Gridbar");
    gridbar_->setFrameShape(QFrame::StyledPanel);
    QHBoxLayout* bar = Row(gridbar_, 2);
    ClickLabel* count = counts.CreateDocumentPanel(gridbar_);
    gridTip_ = new QLabel(" ", gridbar_);
    gridTip_->setObjectName("GridTipLabel");
    rowShrink_ = PanelButton(gridbar_, QString::fromUtf8("\u25b2"), "Shorter rows");
    rowReset_ = PanelButton(gridbar_, QString::fromUtf8("\u25a0"), "Normal rows");
    rowGrow_ = PanelButton(gridbar_, QString::fromUtf8("\u25bc"), "Taller rows");
    // The splitter bar repeats these three view buttons, so they can still be reached in the
    // editor-only view, where this bar is hidden.
    auto* gridOnly = PanelButton(gridbar_, QString::fromUtf8("\u25a4"), "Grid only");
    auto* editorOnly = PanelButton(gridbar_, QString::fromUtf8("\u25a5"), "Editor only");
    auto* both = PanelButton(gridbar_, QString::fromUtf8("\u25a6"), "Both editor and grid");
    bar->addWidget(count);
    bar->addWidget(gridTip_, 1);
    for (auto* b : {rowShrink_, rowReset_, rowGrow_, gridOnly, editorOnly, both})
        bar->addWidget(b);
    connect(rowShrink_, &QToolButton::clicked, this, &PaneLayout::RowShrinkClick);
    connect(rowReset_, &QToolButton::clicked, this, &PaneLayout::RowResetClick);
    connect(rowGrow_, &QToolButton::clicked, this, &PaneLayout::RowGrowClick);
    connect(gridOnly, &QToolButton::clicked, this, &PaneLayout::TweakGridClick);
    connect(editorOnly, &QToolButton::clicked, this, &PaneLayout::TweakEditorClick);
    connect(both, &QToolButton::clicked, this, &PaneLayout::NormalProportionClick);
}

// The grid pane is one row: the grid panel takes all spare width, then the handle, then the
// navigator host at its fixed width.
void PaneLayout::BuildGridPane() {
    gridHost_ = new QWidget(central_);
    gridHost_->setObjectName("GridHost");
    QHBoxLayout* row = Row(gridHost_, 0);
    row->setSpacing(0);
    gridPanel_ = new NoteGridHost(gridHost_);
    gridPanel_->setObjectName("NoteGridPanel");
    grid_ = new NoteGrid(session_, gridPanel_);
    grid_->setObjectName("NoteGrid");
    gridPanel_->layout()->addWidget(grid_);
    gridPanel_->grid = grid_;
    auto* handle = new NavHandle(gridHost_);
    handle->setObjectName("Bevel1");
    gridNavHost_ = new QWidget(gridHost_);
    gridNavHost_->setObjectName("GridNavHost");
    row->addWidget(gridPanel_, 1);
    row->addWidget(handle);
    row->addWidget(gridNavHost_);
    connect(handle, &NavHandle::toggled, this, &PaneLayout::GridNavToggleClick);
    // The handle sits to the left of the navigator, so dragging right narrows it. Shrinking is
    // allowed while the result stays above 184; growing is allowed while the current width is
    // under half the window. For example, at width 300, dx = +150 gives 150 and is ignored, while
    // dx = -50 gives 350, which is accepted if 300 is under half the window's width.
    connect(handle, &NavHandle::dragged, this, [this](int dx) {
        const int width = gridNavHost_->width() - dx;
        if ((width < gridNavHost_->width() && width > 184) ||
            (width > gridNavHost_->width() && gridNavHost_->width() < window_.width() / 2)) {
            gridNavHost_->setFixedWidth(width);
            session_.settings.GridNavWidth = width;
        }
    });
}

// The splitter bar carries the editor label, the view buttons and the line:column label.
void PaneLayout::BuildSplitter() {
    splitter_ = new SplitterBar(central_);
    splitter_->setObjectName("Splitter");
    QHBoxLayout* split = Row(splitter_, 2);
    editorLabel_ = new QLabel(" Editor", splitter_);
    editorLabel_->setObjectName("EditorLabel");
    QFont bold = editorLabel_->font();
    bold.setBold(true);
    editorLabel_->setFont(bold);
    auto* gridOnly = PanelButton(splitter_, QString::fromUtf8("\u25a4"), "Grid only");
    auto* editorOnly = PanelButton(splitter_, QString::fromUtf8("\u25a5"), "Editor only");
    auto* both = PanelButton(splitter_, QString::fromUtf8("\u25a6"), "Both editor and grid");
    colLinB_ = new QLabel(":", splitter_);
    colLinB_->setObjectName("ColLinB");
    colLinB_->setMinimumWidth(60);
    colLinB_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    split->addWidget(editorLabel_, 1);
    for (auto* b : {gridOnly, editorOnly, both})
        split->addWidget(b);
    split->addWidget(colLinB_);
    connect(gridOnly, &QToolButton::clicked, this, &PaneLayout::TweakGridClick);
    connect(editorOnly, &QToolButton::clicked, this, &PaneLayout::TweakEditorClick);
    connect(both, &QToolButton::clicked, this, &PaneLayout::NormalProportionClick);
    connect(splitter_, &SplitterBar::dragged, this, &PaneLayout::SplitterDrag);
    connect(splitter_, &SplitterBar::middleClicked, this, &PaneLayout::SplitterMiddleClick);
    // Drags move the boundary freely; trimming to whole rows waits until the drag ends.
    connect(splitter_, &SplitterBar::dragEnded, this, &PaneLayout::FitGridHostHeight);
}

// The masks start at zero width and only ToggleFullScreen widens them.
void PaneLayout::BuildEditorPane(NoteEditorHost& editorHost) {
    editHost_ = new QWidget(central_);
    editHost_->setObjectName("EditHost");
    QHBoxLayout* row = Row(editHost_, 0);
    row->setSpacing(0);
    maskLeft_ = new QFrame(editHost_);
    maskRight_ = new QFrame(editHost_);
    for (auto* mask : {maskLeft_, maskRight_}) {
        mask->setStyleSheet("background: black");
        mask->setFixedWidth(0);
    }
    editorNavHost_ = new QWidget(editHost_);
    editorNavHost_->setObjectName("EditorNavHost");
    auto* handle = new NavHandle(editHost_);
    handle->setObjectName("Bevel2");
    editor_ = new NoteEditor(session_, editorHost, editHost_);
    editor_->setObjectName("Editor");
    row->addWidget(maskLeft_);
    row->addWidget(editorNavHost_);
    row->addWidget(handle);
    row->addWidget(editor_, 1);
    row->addWidget(maskRight_);
    connect(handle, &NavHandle::toggled, this, &PaneLayout::EditNavToggleClick);
    // Here the navigator is left of its handle, so dragging right widens it. The half-window limit
    // leaves out the left mask's width, which is nonzero in full screen.
    connect(handle, &NavHandle::dragged, this, [this](int dx) {
        const int width = editorNavHost_->width() + dx;
        const int half = window_.width() / 2 - maskLeft_->width();
        if ((width < editorNavHost_->width() && width > 184) ||
            (width > editorNavHost_->width() && editorNavHost_->width() < half)) {
            editorNavHost_->setFixedWidth(width);
            session_.settings.EditorNavWidth = width;
        }
    });
}

// The format bar starts disabled, and ApplySettings only ever disables it.
void PaneLayout::BuildFormatBar(ActionRegistry& actions) {
    formatBar_ = new QFrame(central_);
    formatBar_->setObjectName("StatusBarN");
    formatBar_->setFrameShape(QFrame::StyledPanel);
    QHBoxLayout* format = Row(formatBar_, 2);
    struct FormatButton {
        const char* name;
        const char* label;
        const char* tip;
        Act act;
    } const buttons[] = {
        {"BoldB", "B", "Bold", Act::Bold},
        {"ItalicB", "I", "Italic", Act::Italic},
        {"UnderlineB", "U", "Underline", Act::Underline},
        {"StrikeOutB", "S", "Strike Out", Act::StrikeOut},
        {"CenterB", "Center", "Center", Act::Center},
        {"CaseB", "Case", "Shift = Force Upper", Act::ChangeCase},
        {"ColorB", "Color", "Color", Act::TextColor},
        {"FontB", "Font", "Font", Act::FontDialog},
        {"UnformatB", "Unformat", "Unformat", Act::Unformat},
    };
    for (const FormatButton& button : buttons) {
        auto* b = PanelButton(formatBar_, button.label, button.tip);
        b->setObjectName(button.name);
        // Looked up when clicked: the editor's actions join the registry after the panes.
        connect(b, &QToolButton::clicked, this,
                [&actions, act = button.act] { actions.get(act)->trigger(); });
        format->addWidget(b);
    }
    // Item 0 is the Bold button: the buttons are added in array order and the stretch only after
    // them.
    QFont boldFace = format->itemAt(0)->widget()->font();
    boldFace.setBold(true);
    format->itemAt(0)->widget()->setFont(boldFace);
    formatBar_->setEnabled(false);
    format->addStretch(1);
}

// isVisibleTo asks whether the pane itself is shown, so this answers correctly even before the
// window is visible.
bool PaneLayout::gridShowing() const {
    return gridHost_->isVisibleTo(&window_);
}

bool PaneLayout::editorShowing() const {
    return editHost_->isVisibleTo(&window_);
}

// Navigator widths are raised to at least 60. Unlike ApplyRowButtons, this does not pass the
// panes' height as the limit and ignores the result, so a stored factor never triggers a reset to
// normal rows here.
void PaneLayout::ApplySettings() {
    const Settings& s = session_.settings;
    if (s.ForbidFormatting) formatBar_->setEnabled(false);
    gridNavHost_->setFixedWidth(std::max(s.GridNavWidth, 60));
    editorNavHost_->setFixedWidth(std::max(s.EditorNavWidth, 60));
    gridNavHost_->setVisible(s.GridNavVisible);
    editorNavHost_->setVisible(s.EditorNavVisible);
    const RowButtons rows = RowButtonsFor(s.RowHeightFactor);
    rowShrink_->setEnabled(rows.shrinkEnabled);
    rowGrow_->setEnabled(rows.growEnabled);
    grid_->ApplyRowHeights(rows.factor, 1 << 20);
}

// For a maximised window, Top and Left become -4 and Width and Height keep their earlier values,
// so the normal size is not overwritten by the maximised one.
void PaneLayout::StoreSettings() {
    Settings& s = session_.settings;
    if (window_.isMaximized()) {
        s.Top = -4;
        s.Left = -4;
    } else {
        const QRect g = window_.geometry();
        s.Top = g.top();
        s.Left = g.left();
        s.Width = g.width();
        s.Height = g.height();
    }
    s.GridNavVisible = gridNavHost_->isVisibleTo(&window_);
    s.EditorNavVisible = editorNavHost_->isVisibleTo(&window_);
    s.GridHostHeight = gridHost_->height();
}

// Each view goes through its button handler, which also records GEView.
void PaneLayout::ShowView(PaneView view) {
    switch (view) {
    case PaneView::GridOnly:
        TweakGridClick();
        break;
    case PaneView::EditorOnly:
        TweakEditorClick();
        break;
    case PaneView::Both:
        NormalProportionClick();
        break;
    }
}

// Forgetting the remembered height makes the next return to both panes start from an even split
// rather than the old height.
void PaneLayout::WindowResized() {
    rememberedGridHeight_ = 0;
    if (gridHost_->isVisibleTo(&window_) && editHost_->isVisibleTo(&window_)) {
        SetGridHostHeight(ClientHeight() / 2);
        FitGridHostHeight();
    }
}

// Only the menu bar is subtracted; the grid bar, splitter bar and format bar are not.
int PaneLayout::ClientHeight() const {
    QMenuBar* bar = window_.menuBar();
    return window_.height() - (bar->isVisibleTo(&window_) ? bar->sizeHint().height() : 0);
}

// Negative heights become 0. Fixing the height stops the layout from stretching the grid pane.
// gridHostHeight_ holds the asked-for height, because gridHost_->height() changes only when the
// layout next runs.
void PaneLayout::SetGridHostHeight(int h) {
    gridHostHeight_ = std::max(h, 0);
    gridHost_->setFixedHeight(gridHostHeight_);
    session_.settings.GridHostHeight = gridHostHeight_;
}

// Take a grid whose heightForRows(k) is 20·k and gridHostHeight_ = 130: the loop stops at 6 rows
// because 140 > 130, and h = 120, so the height becomes 121. This happens only if 120 is less than
// the client height minus four format-bar heights; otherwise the height is left as asked. At least
// one row's height is always considered.
void PaneLayout::FitGridHostHeight() {
    // Trim the grid pane so that no partial row shows.
    if (editHost_->isHidden() || gridHost_->isHidden()) return;
    // From the height just asked for: the layout applies it later.
    int rows = 1;
    while (grid_->heightForRows(rows + 1) <= gridHostHeight_)
        ++rows;
    const int h = grid_->heightForRows(rows);
    if (h < ClientHeight() - 4 * formatBar_->sizeHint().height()) SetGridHostHeight(h + 1);
}

// The limit is three grid-bar heights. With a bar height of 24 the limit is 72, so a 100-pixel
// grid pane refuses dy = -30 (70 ≤ 72), and growing is refused once the editor pane would drop to
// 72 or less. A dy of 0 changes nothing.
void PaneLayout::SplitterDrag(int dy) {
    const int limit = 3 * gridbar_->height();
    const int a = gridHostHeight_ + dy;
    if ((dy < 0 && a > limit) || (dy > 0 && editHost_->height() - dy > limit)) SetGridHostHeight(a);
}

void PaneLayout::SplitterMiddleClick() {
    const int client = ClientHeight();
    // This alternates between 3/11 and 11/16 of the client height, dividing first. For a client
    // height of 880, the result is 240 when the grid is over half and 605 otherwise; the trim then
    // follows.
    SetGridHostHeight(gridHostHeight_ > client / 2 ? client / 11 * 3 : client / 16 * 11);
    FitGridHostHeight();
}

void PaneLayout::TweakGridClick() {
    // The height is remembered only when both panes show, so that NormalProportionClick can
    // restore this split.
    if (gridHost_->isVisibleTo(&window_) && editHost_->isVisibleTo(&window_))
        rememberedGridHeight_ = gridHost_->height();
    splitter_->hide();
    editHost_->hide();
    gridbar_->show();
    // Clearing the minimum and maximum undoes the fixed height from SetGridHostHeight, and stretch
    // 1 then lets the grid fill the column.
    gridHost_->setMinimumHeight(0);
    gridHost_->setMaximumHeight(QWIDGETSIZE_MAX);
    gridHost_->show();
    static_cast<QVBoxLayout*>(central_->layout())->setStretchFactor(gridHost_, 1);
    grid_->setFocus();
    session_.settings.GEView = static_cast<int>(PaneView::GridOnly);
}

// The grid pane keeps its fixed height and stretch while hidden. The splitter bar stays, so its
// view buttons remain at hand.
void PaneLayout::TweakEditorClick() {
    if (gridHost_->isVisibleTo(&window_) && editHost_->isVisibleTo(&window_))
        rememberedGridHeight_ = gridHost_->height();
    gridbar_->hide();
    gridHost_->hide();
    splitter_->show();
    editHost_->show();
    editor_->setFocus();
    session_.settings.GEView = static_cast<int>(PaneView::EditorOnly);
}

void PaneLayout::NormalProportionClick() {
    // On the screen: at start, before the window shows, the grid takes the focus.
    const bool editorWasVisible = editHost_->isVisible();
    // Stretch 0 gives the fixed height set below its effect again.
    static_cast<QVBoxLayout*>(central_->layout())->setStretchFactor(gridHost_, 0);
    gridbar_->show();
    gridHost_->show();
    splitter_->show();
    editHost_->show();
    SetGridHostHeight(ClientHeight() / 2);
    FitGridHostHeight();
    if (editorWasVisible)
        editor_->setFocus();
    else
        grid_->setFocus();
    session_.settings.GEView = static_cast<int>(PaneView::Both);
    // A height remembered from an earlier both-panes view wins over the even split, and it is
    // applied untrimmed. It stays stored until WindowResized clears it.
    if (rememberedGridHeight_ != 0) SetGridHostHeight(rememberedGridHeight_);
}

// The new navigator visibility reaches the settings only at StoreSettings.
void PaneLayout::GridNavToggleClick() {
    gridNavHost_->setVisible(!gridNavHost_->isVisibleTo(&window_));
}

void PaneLayout::EditNavToggleClick() {
    editorNavHost_->setVisible(!editorNavHost_->isVisibleTo(&window_));
}

// The factor is stored before the heights are tried. If ApplyRowHeights refuses (returns false)
// against the combined height of both panes, the reset path runs instead and no trim follows from
// this call.
void PaneLayout::ApplyRowButtons(const RowButtons& buttons) {
    session_.settings.RowHeightFactor = buttons.factor;
    rowShrink_->setEnabled(buttons.shrinkEnabled);
    rowGrow_->setEnabled(buttons.growEnabled);
    // Rows taller than both panes together go back to the normal height.
    if (!grid_->ApplyRowHeights(buttons.factor, gridHost_->height() + editHost_->height())) {
        RowResetClick();
        return;
    }
    FitGridHostHeight();
}

// Each row button starts from the stored factor, and RowShrink, RowGrow or RowReset gives the next
// factor and the buttons' enabled states.
void PaneLayout::RowShrinkClick() {
    ApplyRowButtons(RowShrink(RowButtonsFor(session_.settings.RowHeightFactor)));
}

void PaneLayout::RowGrowClick() {
    ApplyRowButtons(RowGrow(RowButtonsFor(session_.settings.RowHeightFactor)));
}

void PaneLayout::RowResetClick() {
    ApplyRowButtons(RowReset(RowButtonsFor(session_.settings.RowHeightFactor)));
}

// The caret is saved first because the view changes below move the focus. On entry, the window's
// state is recorded, the view switches to the editor alone, the bars and navigator are hidden, and
// each mask is set to a fifth of the editor pane's width as it is at that moment. On exit, the
// bars come back, the masks close, the geometry and any maximising are restored, and both panes
// return if the grid had been visible.
void PaneLayout::ToggleFullScreen() {
    const int caret = editor_->textCursor().position();
    if (!fullScreen_.on) {
        fullScreen_.on = true;
        fullScreen_.maximised = window_.isMaximized();
        fullScreen_.bounds = window_.geometry();
        fullScreen_.gridVisible = gridHost_->isVisibleTo(&window_);
        TweakEditorClick();
        editorNavHost_->hide();
        formatBar_->hide();
        splitter_->hide();
        window_.showFullScreen();
        const int mask = editHost_->width() / 5;
        maskLeft_->setFixedWidth(mask);
        maskRight_->setFixedWidth(mask);
    } else {
        fullScreen_.on = false;
        window_.showNormal();
        formatBar_->show();
        splitter_->show();
        maskLeft_->setFixedWidth(0);
        maskRight_->setFixedWidth(0);
        window_.setGeometry(fullScreen_.bounds);
        if (fullScreen_.maximised) window_.showMaximized();
        if (fullScreen_.gridVisible) NormalProportionClick();
    }
    QTextCursor cursor = editor_->textCursor();
    // The position is clamped to characterCount() - 1, the last valid position of a QTextDocument.
    cursor.setPosition(std::min(caret, editor_->document()->characterCount() - 1));
    editor_->setTextCursor(cursor);
    editor_->setFocus();
}

} // namespace tessary
