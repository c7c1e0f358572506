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
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace tessary {

namespace {

QVBoxLayout* Column(QWidget& host) {
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

void NavigatorModel::Reset(std::vector<Line> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

int NavigatorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant NavigatorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Line& line = lines_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return line.text;
    if (role == Qt::UserRole) return line.tag;
    if (role == Qt::FontRole && line.bold) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

NavigatorPanes::NavigatorPanes(Session& session, QWidget& gridHost, QWidget& editorHost,
                               QObject* parent)
    : QObject(parent), session_(session), registration_(session.observers, *this) {
    QVBoxLayout* grid = Column(gridHost);
    gridChooser_ = new QComboBox(&gridHost);
    gridChooser_->setObjectName("GridChooser");
    for (std::string_view label : kGridViewLabels)
        gridChooser_->addItem(FromUtf8(label));
    gridModel_ = new NavigatorModel(this);
    gridBox_ = new QListView(&gridHost);
    gridBox_->setObjectName("GridBox");
    gridBox_->setModel(gridModel_);
    gridBox_->setUniformItemSizes(true);
    gridBox_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridBox_->setFocusPolicy(Qt::ClickFocus);
    gridBox_->installEventFilter(this);
    gridMenu_ = new QMenu(gridBox_);
    gridMenu_->setObjectName("GridNavPopupMenu");
    const auto tagsOf = [this](bool selectedOnly) {
        QList<int> rows;
        if (selectedOnly) {
            for (const QModelIndex& index : gridBox_->selectionModel()->selectedIndexes())
                rows.push_back(index.row());
            std::sort(rows.begin(), rows.end());
        } else {
            for (int row = 0; row < gridModel_->rowCount(); ++row)
                rows.push_back(row);
        }
        QList<int> tags;
        for (int row : rows)
            tags.push_back(gridModel_->lines()[static_cast<std::size_t>(row)].tag);
        return tags;
    };
    addSelected_ = gridMenu_->addAction("Add Selected to Outbox", this,
                                        [this, tagsOf] { emit addToOutbox(tagsOf(true)); });
    addAll_ = gridMenu_->addAction("Add All to Outbox", this,
                                   [this, tagsOf] { emit addToOutbox(tagsOf(false)); });
    gridMenu_->addSeparator();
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
    connect(gridMenu_, &QMenu::aboutToShow, this, &NavigatorPanes::UpdateGridMenu);
    gridBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridBox_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu_->popup(gridBox_->viewport()->mapToGlobal(at)); });
    connect(gridBox_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Ctrl+click and a click that leaves several entries selected only select.
        if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) return;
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
    connect(gridChooser_, &QComboBox::currentIndexChanged, this, [this](int index) {
        session_.view.GridChooserIndex = index;
        session_.settings.GridChooser = index;
        Refill();
    });

    QVBoxLayout* editor = Column(editorHost);
    editorChooser_ = new QComboBox(&editorHost);
    editorChooser_->setObjectName("EditorChooser");
    for (std::string_view label : kEditorPageLabels)
        editorChooser_->addItem(FromUtf8(label));
    editorModel_ = new NavigatorModel(this);
    editorBox_ = new QListView(&editorHost);
    editorBox_->setObjectName("EditorBox");
    editorBox_->setModel(editorModel_);
    editorBox_->setUniformItemSizes(true);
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

bool NavigatorPanes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gridBox_ && event->type() == QEvent::KeyPress &&
        session_.view.GridChooserIndex == Index(GridView::Categories)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::AltModifier) {
            QList<int> rows;
            for (const QModelIndex& index : gridBox_->selectionModel()->selectedIndexes())
                rows.push_back(index.row());
            std::sort(rows.begin(), rows.end());
            QList<int> columns;
            for (int row : rows)
                columns.push_back(
                    CellCategory(gridModel_->lines()[static_cast<std::size_t>(row)].tag));
            emit deleteCategoriesKey(columns);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void NavigatorPanes::RefillSoon() {
    if (refillPending_) return;
    refillPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (refillPending_) Refill();
    });
}

void NavigatorPanes::Refill() {
    refillPending_ = false;
    // A command may have chosen another view (Find Notes shows the found notes).
    for (auto [box, index, setting] :
         {std::tuple{gridChooser_, session_.view.GridChooserIndex, &Settings::GridChooser},
          std::tuple{editorChooser_, session_.view.EditorChooserIndex, &Settings::EditorChooser}}) {
        if (index >= 0 && index < box->count() && box->currentIndex() != index) {
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(index);
            session_.settings.*setting = index;
        }
    }
    std::vector<NavigatorModel::Line> lines;
    const bool categories = session_.view.GridChooserIndex == Index(GridView::Categories);
    for (const ListEntry& e : RefillGridBox(session_)) {
        QString text = FromUtf8(GridEntryText(session_, e.tag));
        // Categories carry their column number.
        if (categories) text = QString::number(CellCategory(e.tag)) + ':' + text;
        lines.push_back({std::move(text), e.tag, GridEntryBold(session_, e.tag)});
    }
    gridModel_->Reset(std::move(lines));
    const bool scratch = session_.view.EditorChooserIndex == Index(EditorPage::EditorScratchpad);
    editorBox_->setVisible(!scratch);
    scratchpad_->setVisible(scratch);
    if (scratch) return;
    lines.clear();
    const int page = session_.view.EditorChooserIndex;
    const bool editorLines =
        page == Index(EditorPage::EditorPreview) || page == Index(EditorPage::FoundLines);
    const QString editorText = editorLines && mainEditor_ ? mainEditor_->toPlainText() : QString();
    const int editorLineCount = editorLines && mainEditor_ ? mainEditor_->LineCount() : 0;
    int item = 0;
    for (const ListEntry& e : RefillEditorBox(session_)) {
        QString text;
        if (!editorLines) {
            text = FromWin1252(EditorEntryText(session_, item, e));
        } else if (e.tag >= 0 && e.tag < editorLineCount) {
            const int start = mainEditor_->LineStartPosition(e.tag);
            const int end = e.tag + 1 < editorLineCount ? mainEditor_->LineStartPosition(e.tag + 1)
                                                        : static_cast<int>(editorText.size());
            text = editorText.mid(start, end - start);
            while (text.endsWith('\n') || text.endsWith(QChar::ParagraphSeparator))
                text.chop(1);
        }
        lines.push_back({std::move(text), e.tag});
        ++item;
    }
    editorModel_->Reset(std::move(lines));
}

void NavigatorPanes::ShowPreview(bool on) {
    if (preview_->isVisible() == on) return;
    preview_->setVisible(on);
    gridBox_->setVisible(!on);
    gridChooser_->setVisible(!on);
}

void NavigatorPanes::SetPreviewText(const QString& text) {
    preview_->setPlainText(text);
}

void NavigatorPanes::ShowClassNames() {
    for (int i = 0; i < 4; ++i)
        gridChooser_->setItemText(
            Index(GridView::Class1) + i,
            FromWin1252(session_.doc.ClassNames[static_cast<std::size_t>(i)]));
}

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

void NavigatorPanes::ChooseGridView(int index) {
    gridChooser_->setCurrentIndex(std::clamp(index, 0, kGridViewCount - 1));
}

void NavigatorPanes::UpdateGridMenu() {
    const bool categories = session_.view.GridChooserIndex == Index(GridView::Categories);
    const bool all =
        session_.view.GridChooserIndex != Index(GridView::Outbox) && gridModel_->rowCount() > 0;
    addAll_->setEnabled(all);
    addSelected_->setEnabled(all && gridBox_->selectionModel()->hasSelection());
    showCats_->setEnabled(!categories);
    showCats_->setChecked(categories || session_.settings.ShowCatsInGridBox);
    alphabetized_->setChecked(session_.settings.GridBoxSorted);
}

void NavigatorPanes::FocusGridBox() {
    if (gridBox_->isVisible()) gridBox_->setFocus(Qt::OtherFocusReason);
}

void NavigatorPanes::ChooseEditorPage(int index) {
    editorChooser_->setCurrentIndex(std::clamp(index, 0, kEditorPageCount - 1));
}

} // namespace tessary
