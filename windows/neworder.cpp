/*
 * Runs a modal reorder dialog over a list of texts. Rearrange fills the list with the request's
 * item texts and tags each row with the entry's original index. It runs the dialog and, on OK,
 * reads those indices back in their displayed order. The Up, Down and A-Z buttons, and Ctrl+Up and
 * Ctrl+Down in the list, each take a snapshot of the order and selected rows (State), pass it to
 * an order function, and rebuild the list from the state that comes back (Show). request_ holds
 * the current request only while Rearrange runs, so Show and sorting can look up entry texts by
 * index.
 */
#include "windows/neworder.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessary {

namespace {

// Each row keeps the index of its entry in request.items under this role, so moving rows never
// loses which entry a row stands for; CurrentOrder reads it back.
constexpr int kIndexRole = Qt::UserRole;

} // namespace

TNewOrder::TNewOrder(QWidget* parent) : AuxWindow("NewOrder", "Rearrange", parent) {
    list_ = new QListWidget(this);
    list_->setObjectName("NOList");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->installEventFilter(this);
    up_ = new QPushButton(QStringLiteral("Up"), this);
    up_->setObjectName("Button1");
    down_ = new QPushButton(QStringLiteral("Down"), this);
    down_->setObjectName("Button2");
    sort_ = new QPushButton(QStringLiteral("A-Z"), this);
    sort_->setObjectName("SortAlpha");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(up_, &QPushButton::clicked, this, &TNewOrder::NOUpClick);
    connect(down_, &QPushButton::clicked, this, &TNewOrder::NODownClick);
    connect(sort_, &QPushButton::clicked, this, &TNewOrder::SortAlphaClick);

    auto* side = new QVBoxLayout;
    side->addWidget(up_);
    side->addWidget(down_);
    side->addWidget(sort_);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    resize(420, 480);
}

std::optional<std::vector<int>> TNewOrder::Rearrange(const OrderRequest& request) {
    request_ = request;
    setWindowTitle(QString::fromStdString(request.caption));
    list_->clear();
    // For items {"b","a","c"} the rows are tagged 0, 1, 2; moving "c" to the top and pressing OK
    // returns {2,0,1}.
    for (std::size_t i = 0; i < request.items.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(request.items[i]), list_);
        item->setData(kIndexRole, static_cast<int>(i));
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
    list_->setFocus();
    setModal(true);
    // Cancel, or closing the window, leaves `out` empty.
    const bool ok = exec() == QDialog::Accepted;
    setModal(false);
    std::optional<std::vector<int>> out;
    // The order must be read here, before the list is emptied below.
    if (ok) out = CurrentOrder();
    // The list is emptied after every use.
    list_->clear();
    // Reset so no texts from this request remain for a later Show.
    request_ = {};
    return out;
}

std::vector<int> TNewOrder::CurrentOrder() const {
    std::vector<int> order;
    for (int i = 0; i < list_->count(); ++i)
        order.push_back(list_->item(i)->data(kIndexRole).toInt());
    return order;
}

// `order` holds entry indices, but `selected` holds row positions in the list, not entry indices.
OrderState TNewOrder::State() const {
    OrderState state;
    state.order = CurrentOrder();
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected()) state.selected.push_back(i);
    return state;
}

void TNewOrder::Show(const OrderState& state) {
    // Keeps the list from emitting selection and current-row signals while it is rebuilt.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (int index : state.order) {
        const std::size_t i = static_cast<std::size_t>(index);
        auto* item = new QListWidgetItem(
            QString::fromStdString(i < request_.items.size() ? request_.items[i] : std::string()),
            list_);
        item->setData(kIndexRole, index);
    }
    for (int row : state.selected)
        if (QListWidgetItem* item = list_->item(row)) item->setSelected(true);
    if (!state.selected.empty()) {
        // NoUpdate moves the current row without touching the selection the loop above just set.
        list_->setCurrentRow(state.selected.front(), QItemSelectionModel::NoUpdate);
        list_->scrollToItem(list_->item(state.selected.front()));
    }
}

void TNewOrder::NOUpClick() {
    Show(MoveSelectedUp(State()));
}

void TNewOrder::NODownClick() {
    Show(MoveSelectedDown(State()));
}

void TNewOrder::SortAlphaClick() {
    // `selected` stays empty, so no row is selected after sorting A-Z.
    OrderState state;
    state.order = SortedAZ(CurrentOrder(), request_);
    Show(state);
}

bool TNewOrder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl on its own matches; Ctrl+Shift+Up reaches the list unchanged.
        if (key->modifiers() == Qt::ControlModifier) {
            if (key->key() == Qt::Key_Up)
                NOUpClick();
            else if (key->key() == Qt::Key_Down)
                NODownClick();
            // Any other key with Ctrl alone is swallowed.
            return key->key() != Qt::Key_Control;
        }
    }
    return AuxWindow::eventFilter(watched, event);
}

} // namespace tessary
