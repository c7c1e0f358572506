#include "app/navigators.h"

#include "app/qtuiport.h"
#include "core/model/cellref.h"
#include "core/model/operations.h"
#include "core/text/win1252.h"
#include "editor/editor.h"

#include <QComboBox>
#include <QListView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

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

void NavigatorPanes::Refill() {
    std::vector<NavigatorModel::Line> lines;
    for (const ListEntry& e : RefillGridBox(session_)) {
        const int c = CellCategory(e.tag), r = CellRow(e.tag);
        QString text =
            FromUtf8(DisplayLineUtf8(MakeDisplayPlain(session_.doc.NoteText(c, r), 1024), 80));
        if (r == 0) text = QStringLiteral("%1: %2").arg(c).arg(text);
        lines.push_back({text, e.tag});
    }
    gridModel_->Reset(std::move(lines));
    const bool scratch = session_.view.EditorChooserIndex == Index(EditorPage::EditorScratchpad);
    editorBox_->setVisible(!scratch);
    scratchpad_->setVisible(scratch);
    if (scratch) return;
    lines.clear();
    for (const ListEntry& e : RefillEditorBox(session_))
        lines.push_back({FromWin1252(e.text), e.tag});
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

void NavigatorPanes::ChooseGridView(int index) {
    gridChooser_->setCurrentIndex(std::clamp(index, 0, kGridViewCount - 1));
}

void NavigatorPanes::ChooseEditorPage(int index) {
    editorChooser_->setCurrentIndex(std::clamp(index, 0, kEditorPageCount - 1));
}

} // namespace tessary
