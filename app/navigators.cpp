/*
 * Runs the two navigator panes. The grid pane has a chooser, a list and a hidden read-only
 * preview. The editor pane has a chooser, a list and a hidden scratchpad editor. NavigatorModel
 * holds an entry's tags and computes each displayed line through a callback, caching the text by
 * row. Changing a chooser writes its index to the session's view and settings and calls Refill,
 * which rebuilds both lists from the session and restores their place when the view is unchanged.
 * An event filter on the main editor, the grid list and its viewport queues editor-line refills on
 * resize, reports hovering and handles Alt+Delete, while the widgets' actions are passed on as
 * signals for other code to handle.
 */
#include "app/navigators.h"

#include "app/qtuiport.h"
#include "core/model/cellref.h"
#include "core/model/navigator.h"
#include "core/model/operations.h"
#include "core/text/win1252.h"
#include "editor/editor.h"

#include <QComboBox>
#include <QFont>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace tessary {

namespace {

// Gives `host` a layout with no margins or spacing, so the chooser and the list sit flush.
QVBoxLayout* Column(QWidget& host) {
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// Entries as wide as the list, so that a long one ends in an ellipsis instead of
// widening the list.
class OneLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A width of 1 keeps the delegate from asking for more width than the view gives. The height
    // is kept from the base delegate, so rows stay as tall as the font needs.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {1, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

// A list's place (its current entry and how far it is scrolled), kept over a refill of
// the same view.
struct ListPlace {
    // -1 means no current entry; Restore then leaves the current index alone.
    int current = -1;
    int scroll = 0;
    static ListPlace Of(const QListView& list) {
        return {list.currentIndex().row(), list.verticalScrollBar()->value()};
    }
    // The bounds check covers a refill that shortened the list. NoUpdate moves the current index
    // without changing the selection. The scroll value is restored even when the current entry is
    // not, and QScrollBar clamps a value past the new maximum.
    void Restore(QListView& list) const {
        if (current >= 0 && current < list.model()->rowCount())
            list.selectionModel()->setCurrentIndex(list.model()->index(current, 0),
                                                   QItemSelectionModel::NoUpdate);
        list.verticalScrollBar()->setValue(scroll);
    }
};

} // namespace

NavigatorModel::NavigatorModel(TextOf text, BoldOf bold, QObject* parent)
    : QAbstractListModel(parent), text_(std::move(text)), bold_(std::move(bold)) {}

// Clears the text cache because it is keyed by row, and after a reset a row can stand for a
// different tag.
void NavigatorModel::Reset(std::vector<int> tags) {
    beginResetModel();
    tags_ = std::move(tags);
    texts_.clear();
    endResetModel();
}

// A flat list: only the invalid root index has rows.
int NavigatorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(tags_.size());
}

// Display gives the cached or newly computed text, UserRole gives the tag, and FontRole gives a
// bold font only for tags that bold_ accepts; anything else returns an empty variant so the view
// keeps its own font.
QVariant NavigatorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    const int tag = tags_[static_cast<std::size_t>(row)];
    if (role == Qt::DisplayRole) {
        auto it = texts_.constFind(row);
        if (it != texts_.constEnd()) return *it;
        // Bounds the cache. Once it holds more than 4096 texts it is emptied and refilled row by
        // row as the view asks again.
        if (texts_.size() > 4096) texts_.clear();
        return *texts_.insert(row, text_(row, tag));
    }
    if (role == Qt::UserRole) return tag;
    if (role == Qt::FontRole && bold_(tag)) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

// gridBox_ must exist before BuildGridMenu, which parents the menu on it and whose actions read
// its selection.
NavigatorPanes::NavigatorPanes(Session& session, QWidget& gridHost, QWidget& editorHost,
                               QObject* parent)
    : QObject(parent), session_(session), registration_(session.observers, *this) {
    QVBoxLayout* grid = Column(gridHost);
    gridChooser_ = new QComboBox(&gridHost);
    gridChooser_->setObjectName("GridChooser");
    gridChooser_->setMaxVisibleItems(15);
    for (std::string_view label : kGridViewLabels)
        gridChooser_->addItem(FromUtf8(label));
    // The grid text ignores the row and depends only on the tag; boldness comes from GridEntryBold
    // for the session.
    gridModel_ = new NavigatorModel([this](int, int tag) { return GridLine(tag); },
                                    [this](int tag) { return GridEntryBold(session_, tag); }, this);
    gridBox_ = new QListView(&gridHost);
    gridBox_->setObjectName("GridBox");
    gridBox_->setModel(gridModel_);
    gridBox_->setUniformItemSizes(true);
    // Extended selection allows the multi-entry selections that GridTags(true) and Alt+Delete work
    // on.
    gridBox_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridBox_->setFocusPolicy(Qt::ClickFocus);
    gridBox_->setTextElideMode(Qt::ElideRight);
    gridBox_->setItemDelegate(new OneLineDelegate(gridBox_));
    gridBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse moves and leaves arrive at the viewport, key presses at the list itself, so both get
    // the filter. gridViewport_ is kept so eventFilter can tell them apart.
    gridBox_->installEventFilter(this);
    gridBox_->setMouseTracking(true);
    gridViewport_ = gridBox_->viewport();
    gridBox_->viewport()->installEventFilter(this);
    BuildGridMenu();
    gridBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is in viewport coordinates, so it is mapped from the viewport, not from
    // the list.
    connect(gridBox_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu_->popup(gridBox_->viewport()->mapToGlobal(at)); });
    connect(gridBox_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Ctrl+click and a click that leaves several entries selected only select.
        if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) return;
        // Picks only when exactly one entry ends up selected, so shift-extending a range does not
        // jump.
        if (gridBox_->selectionModel()->selectedIndexes().size() != 1) return;
        emit gridEntryChosen(index.data(Qt::UserRole).toInt());
    });
    preview_ = new QTextEdit(&gridHost);
    preview_->setObjectName("NavPreview");
    preview_->setReadOnly(true);
    preview_->setFocusPolicy(Qt::NoFocus);
    preview_->hide();
    grid->addWidget(gridChooser_);
    grid->addWidget(gridBox_, 1);
    grid->addWidget(preview_, 1);
    // Fires for user choices and for setCurrentIndex calls such as ChooseGridView, so both record
    // the index and refill. Refill's own index changes are made under a QSignalBlocker, so they do
    // not loop back here.
    connect(gridChooser_, &QComboBox::currentIndexChanged, this, [this](int index) {
        session_.view.GridChooserIndex = index;
        session_.settings.GridChooser = index;
        Refill();
    });
    // The user's own choice puts the list back in place of the preview and focuses it.
    connect(gridChooser_, &QComboBox::activated, this, [this] {
        ShowPreview(false);
        FocusGridBox();
    });

    QVBoxLayout* editor = Column(editorHost);
    editorChooser_ = new QComboBox(&editorHost);
    editorChooser_->setObjectName("EditorChooser");
    for (std::string_view label : kEditorPageLabels)
        editorChooser_->addItem(FromUtf8(label));
    // Editor entries are never bold. Their text depends on the row as well as the tag (see
    // EditorLine).
    editorModel_ = new NavigatorModel([this](int row, int tag) { return EditorLine(row, tag); },
                                      [](int) { return false; }, this);
    editorBox_ = new QListView(&editorHost);
    editorBox_->setObjectName("EditorBox");
    editorBox_->setModel(editorModel_);
    editorBox_->setUniformItemSizes(true);
    editorBox_->setTextElideMode(Qt::ElideRight);
    editorBox_->setItemDelegate(new OneLineDelegate(editorBox_));
    editorBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(editorBox_, &QListView::clicked, this, [this](const QModelIndex& index) {
        emit editorEntryChosen(index.row(), index.data(Qt::UserRole).toInt());
    });
    // Shown in place of editorBox_ only on the scratchpad page; RefillEditorList switches the two.
    scratchpad_ = new Editor(&editorHost);
    scratchpad_->setObjectName("Scratchpad");
    scratchpad_->hide();
    editor->addWidget(editorChooser_);
    editor->addWidget(editorBox_, 1);
    editor->addWidget(scratchpad_, 1);
    connect(editorChooser_, &QComboBox::currentIndexChanged, this, [this](int index) {
        session_.view.EditorChooserIndex = index;
        session_.settings.EditorChooser = index;
        Refill();
    });
}

void NavigatorPanes::BuildGridMenu() {
    gridMenu_ = new QMenu(gridBox_);
    gridMenu_->setObjectName("GridNavPopupMenu");
    addSelected_ = gridMenu_->addAction("Add Selected to Outbox", this,
                                        [this] { emit addToOutbox(GridTags(true)); });
    addAll_ = gridMenu_->addAction("Add All to Outbox", this,
                                   [this] { emit addToOutbox(GridTags(false)); });
    // Each carries its class number; "Declassify" 0. Their captions follow the class names.
    classifySelected_ = gridMenu_->addMenu("Classify Selected");
    classifySelected_->setObjectName("ClassifySelected");
    classifyAll_ = gridMenu_->addMenu("Classify All");
    classifyAll_->setObjectName("ClassifyAll");
    for (QMenu* menu : {classifySelected_, classifyAll_}) {
        const bool selectedOnly = menu == classifySelected_;
        // Order is classes 1 to 4, then Declassify with data 0.
        for (int k : {1, 2, 3, 4, 0})
            menu->addAction(
                    k == 0 ? QString("Declassify") : QString::number(k), this,
                    [this, k, selectedOnly] { emit classifyEntries(GridTags(selectedOnly), k); })
                ->setData(k);
        // On each opening, an action with k of 1 or more takes ClassNames[k-1]; for example k=3
        // shows ClassNames[2]. Declassify (0) keeps its caption.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction* a : menu->actions())
                if (const int k = a->data().toInt(); k >= 1)
                    a->setText(
                        FromWin1252(session_.doc.ClassNames[static_cast<std::size_t>(k - 1)]));
        });
    }
    gridMenu_->addSeparator();
    // The toggle only flips the setting and refills; the check mark is set from the setting in
    // UpdateGridMenu.
    showCats_ = gridMenu_->addAction("Show Cats", this, [this] {
        session_.settings.ShowCatsInGridBox = !session_.settings.ShowCatsInGridBox;
        Refill();
    });
    showCats_->setCheckable(true);
    alphabetized_ = gridMenu_->addAction("Alphabetized", this, [this] {
        session_.settings.GridBoxSorted = !session_.settings.GridBoxSorted;
        Refill();
    });
    alphabetized_->setCheckable(true);
    // Goes through SetPreviewInNavBox so that the pane switches at once as well as the setting
    // changing.
    previewInNavBox_ = gridMenu_->addAction("Note Preview in Nav Box", this, [this] {
        SetPreviewInNavBox(!session_.settings.NotePreviewInNavBox);
    });
    previewInNavBox_->setCheckable(true);
    connect(gridMenu_, &QMenu::aboutToShow, this, &NavigatorPanes::UpdateGridMenu);
}

// With selectedOnly false, returns every tag in list order. Otherwise the selected rows are sorted
// first, so the tags follow list order rather than the order of selection.
QList<int> NavigatorPanes::GridTags(bool selectedOnly) const {
    QList<int> tags;
    if (!selectedOnly) {
        tags.reserve(static_cast<qsizetype>(gridModel_->tags().size()));
        for (int tag : gridModel_->tags())
            tags.push_back(tag);
        return tags;
    }
    QList<int> rows;
    for (const QModelIndex& index : gridBox_->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        tags.push_back(gridModel_->tagAt(row));
    return tags;
}

// In the Categories view the line is prefixed with CellCategory of the tag: category 3 with text
// "Ideas" reads "3:Ideas".
QString NavigatorPanes::GridLine(int tag) const {
    QString text = FromUtf8(GridEntryText(session_, tag));
    // Categories carry their column number.
    if (session_.view.GridChooserIndex == Index(GridView::Categories))
        text = QString::number(CellCategory(tag)) + ':' + text;
    return text;
}

// On the preview and found-lines pages the tag is a line index into editorLines_. On other pages
// the row indexes editorEntries_. Out-of-range values give an empty line.
QString NavigatorPanes::EditorLine(int row, int tag) const {
    const int page = session_.view.EditorChooserIndex;
    if (page == Index(EditorPage::EditorPreview) || page == Index(EditorPage::FoundLines))
        return tag >= 0 && tag < editorLines_.size() ? editorLines_[tag] : QString();
    if (row < 0 || static_cast<std::size_t>(row) >= editorEntries_.size()) return {};
    return FromWin1252(
        EditorEntryText(session_, row, editorEntries_[static_cast<std::size_t>(row)]));
}

// Consumes an event only for Alt+Delete in the Categories view; everything else passes on.
bool NavigatorPanes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainEditor_) {
        const int page = session_.view.EditorChooserIndex;
        // A resize of the main editor can change its line breaks, so the preview and found-lines
        // pages need new lines. The pending flag merges a burst of resizes into one refill on the
        // next event-loop pass.
        if (event->type() == QEvent::Resize && !editorRefillPending_ &&
            (page == Index(EditorPage::EditorPreview) || page == Index(EditorPage::FoundLines))) {
            editorRefillPending_ = true;
            QTimer::singleShot(0, this, [this] {
                // A full refill in the meantime clears the flag in RefillEditorList, and this
                // queued one is then dropped.
                if (!editorRefillPending_) return;
                const ListPlace place = ListPlace::Of(*editorBox_);
                RefillEditorList();
                place.Restore(*editorBox_);
            });
        }
        return QObject::eventFilter(watched, event);
    }
    if (watched == gridViewport_) {
        if (event->type() == QEvent::MouseMove) {
            const QModelIndex index =
                gridBox_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            const int row = index.isValid() ? index.row() : -1;
            // Emits only when the row under the pointer changes, with tag -1 when the pointer is
            // over empty space below the entries.
            if (row != hoveredRow_) {
                hoveredRow_ = row;
                emit gridEntryHovered(row >= 0 ? gridModel_->tagAt(row) : -1);
            }
        } else if (event->type() == QEvent::Leave) {
            // -2 matches neither a row nor -1, so the next move after re-entering reports again,
            // even over the same entry.
            hoveredRow_ = -2;
        }
        return QObject::eventFilter(watched, event);
    }
    // Alt+Delete sends the category numbers of the selected entries and is consumed so the list
    // does not also handle the key.
    if (watched == gridBox_ && event->type() == QEvent::KeyPress &&
        session_.view.GridChooserIndex == Index(GridView::Categories)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::AltModifier) {
            QList<int> columns;
            for (int tag : GridTags(true))
                columns.push_back(CellCategory(tag));
            emit deleteCategoriesKey(columns);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Merges calls until the next event-loop pass. A direct Refill in between clears the flag, so the
// queued one does nothing.
void NavigatorPanes::RefillSoon() {
    if (refillPending_) return;
    refillPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (refillPending_) Refill();
    });
}

void NavigatorPanes::Refill() {
    refillPending_ = false;
    // The indices from before the sync decide whether each list may return to its old place.
    const int gridView = gridChooser_->currentIndex(), editorPage = editorChooser_->currentIndex();
    // A command may have chosen another view (Find Notes shows the found notes).
    for (auto [box, index, setting] :
         {std::tuple{gridChooser_, session_.view.GridChooserIndex, &Settings::GridChooser},
          std::tuple{editorChooser_, session_.view.EditorChooserIndex, &Settings::EditorChooser}}) {
        // Moves a chooser to an index a command set in the session, under a signal blocker so the
        // change handler does not start a nested Refill. For that reason the setting is written
        // here by hand. An out-of-range index is ignored.
        if (index >= 0 && index < box->count() && box->currentIndex() != index) {
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(index);
            session_.settings.*setting = index;
        }
    }
    // When the view is the same, the current entry and scroll are restored after the reset; a
    // newly chosen view keeps the position the reset leaves.
    const bool sameView = gridView == gridChooser_->currentIndex();
    const ListPlace gridPlace = ListPlace::Of(*gridBox_);
    std::vector<std::int32_t> tags = GridBoxTags(session_);
    gridModel_->Reset(std::vector<int>(tags.begin(), tags.end()));
    if (sameView) gridPlace.Restore(*gridBox_);
    // The list under the pointer has changed, so the next mouse move must report hovering again.
    hoveredRow_ = -2;

    const bool samePage = editorPage == editorChooser_->currentIndex();
    const ListPlace editorPlace = ListPlace::Of(*editorBox_);
    RefillEditorList();
    if (samePage) editorPlace.Restore(*editorBox_);
}

// Moves the resize filter from the old editor to the new one; null simply stops watching.
void NavigatorPanes::setMainEditor(Editor* editor) {
    if (mainEditor_) mainEditor_->removeEventFilter(this);
    mainEditor_ = editor;
    if (mainEditor_) mainEditor_->installEventFilter(this);
}

// On the scratchpad page only the widgets are swapped and the list model is left as it was.
void NavigatorPanes::RefillEditorList() {
    // Clearing the flag drops any resize refill still queued.
    editorRefillPending_ = false;
    const bool scratch = session_.view.EditorChooserIndex == Index(EditorPage::EditorScratchpad);
    editorBox_->setVisible(!scratch);
    scratchpad_->setVisible(scratch);
    if (scratch) return;
    const int page = session_.view.EditorChooserIndex;
    editorLines_.clear();
    if ((page == Index(EditorPage::EditorPreview) || page == Index(EditorPage::FoundLines)) &&
        mainEditor_) {
        const QString editorText = mainEditor_->toPlainText();
        const int count = mainEditor_->LineCount();
        editorLines_.reserve(count);
        for (int line = 0; line < count; ++line) {
            const int start = mainEditor_->LineStartPosition(line);
            const int end = line + 1 < count ? mainEditor_->LineStartPosition(line + 1)
                                             : static_cast<int>(editorText.size());
            QString text = editorText.mid(start, end - start);
            while (text.endsWith('\n') || text.endsWith(QChar::ParagraphSeparator))
                text.chop(1);
            editorLines_.push_back(std::move(text));
        }
    }
    // The entries come from the session for every non-scratchpad page, and the model keeps only
    // their tags.
    editorEntries_ = RefillEditorBox(session_);
    std::vector<int> editorTags;
    editorTags.reserve(editorEntries_.size());
    for (const ListEntry& e : editorEntries_)
        editorTags.push_back(e.tag);
    editorModel_->Reset(std::move(editorTags));
}

// A jump that refills the lists would otherwise reset the editor list's position; the place is
// taken before and put back after.
void NavigatorPanes::KeepEditorBoxPlace(const std::function<void()>& jump) {
    const ListPlace place = ListPlace::Of(*editorBox_);
    jump();
    place.Restore(*editorBox_);
}

// The preview swaps with both the list and the chooser. It returns early when the state already
// matches, so repeated calls cost nothing.
void NavigatorPanes::ShowPreview(bool on) {
    if (preview_->isVisible() == on) return;
    preview_->setVisible(on);
    gridBox_->setVisible(!on);
    gridChooser_->setVisible(!on);
}

bool NavigatorPanes::previewShowing() const {
    return preview_->isVisible();
}

void NavigatorPanes::SetPreviewInNavBox(bool on) {
    session_.settings.NotePreviewInNavBox = on;
    ShowPreview(on);
}

void NavigatorPanes::SetPreviewText(const QString& text) {
    preview_->setPlainText(text);
}

// Relies on the four class views being consecutive chooser entries starting at GridView::Class1.
void NavigatorPanes::ShowClassNames() {
    for (int i = 0; i < 4; ++i)
        gridChooser_->setItemText(
            Index(GridView::Class1) + i,
            FromWin1252(session_.doc.ClassNames[static_cast<std::size_t>(i)]));
}

// The two lists get only the background colour; their text colour is left to the palette they
// already had.
void NavigatorPanes::ApplyColours() {
    const QColor background = ToQColor(session_.settings.NormalBackground);
    const QColor text = ToQColor(session_.settings.NormalText);
    for (QWidget* w : std::initializer_list<QWidget*>{gridChooser_, editorChooser_, gridBox_,
                                                      editorBox_, preview_}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, background);
        if (w != gridBox_ && w != editorBox_) {
            p.setColor(QPalette::Text, text);
            p.setColor(QPalette::ButtonText, text);
        }
        w->setPalette(p);
    }
}

// Out-of-range indices are clamped. A change fires currentIndexChanged, which records the index
// and refills.
void NavigatorPanes::ChooseGridView(int index) {
    gridChooser_->setCurrentIndex(std::clamp(index, 0, kGridViewCount - 1));
}

// Adding or classifying needs a view other than Outbox with at least one entry, and the "Selected"
// items also need a selection. In the Categories view "Show Cats" is disabled and shown checked,
// because categories are always listed there.
void NavigatorPanes::UpdateGridMenu() {
    const bool categories = session_.view.GridChooserIndex == Index(GridView::Categories);
    const bool all =
        session_.view.GridChooserIndex != Index(GridView::Outbox) && gridModel_->rowCount() > 0;
    const bool selected = all && gridBox_->selectionModel()->hasSelection();
    addAll_->setEnabled(all);
    addSelected_->setEnabled(selected);
    classifyAll_->setEnabled(all);
    // The menu's own action is what shows in the parent menu, so both it and the menu are set.
    classifyAll_->menuAction()->setEnabled(all);
    classifySelected_->setEnabled(selected);
    classifySelected_->menuAction()->setEnabled(selected);
    showCats_->setEnabled(!categories);
    showCats_->setChecked(categories || session_.settings.ShowCatsInGridBox);
    alphabetized_->setChecked(session_.settings.GridBoxSorted);
    previewInNavBox_->setChecked(session_.settings.NotePreviewInNavBox);
}

// While the preview covers the list, focus is left where it is.
void NavigatorPanes::FocusGridBox() {
    if (gridBox_->isVisible()) gridBox_->setFocus(Qt::OtherFocusReason);
}

// Clamped like ChooseGridView; a change reaches the editor chooser's handler and refills.
void NavigatorPanes::ChooseEditorPage(int index) {
    editorChooser_->setCurrentIndex(std::clamp(index, 0, kEditorPageCount - 1));
}

} // namespace tessary
