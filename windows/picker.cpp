/*
 * Implements a modal single- or multi-choice list dialog. Prepare clears and fills the list, then
 * sets the caption, the selection mode and, in single mode, a starting row. Pick calls Prepare,
 * runs the dialog and returns Chosen's row indexes on OK. In multiple mode a double click does not
 * close the dialog.
 */
#include "windows/picker.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

PickerDialog::PickerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("Picker");
    setModal(true);
    auto* row = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName("NOList");
    list_->setUniformItemSizes(true);
    row->addWidget(list_, 1);
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("NOOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("NOCancel");
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    row->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (!multiple_) accept();
    });
    resize(420, 360);
}

void PickerDialog::Prepare(const QString& caption, const QStringList& items, bool multiple,
                           int preselect) {
    multiple_ = multiple;
    setWindowTitle(caption);
    list_->clear();
    list_->addItems(items);
    list_->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
    if (!multiple && !items.isEmpty()) {
        // An out-of-range preselect is clamped: with 3 items, -5 selects row 0 and 7 selects row
        // 2. Multiple mode starts with nothing selected.
        const int row = std::clamp(preselect, 0, static_cast<int>(items.size()) - 1);
        list_->setCurrentRow(row);
        list_->scrollToItem(list_->item(row));
    }
    list_->setFocus(Qt::OtherFocusReason);
}

std::vector<int> PickerDialog::Chosen() const {
    std::vector<int> rows;
    // Rows are scanned top to bottom, so the indexes come out ascending whatever order they were
    // clicked in.
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected()) rows.push_back(row);
    return rows;
}

std::vector<int> PickerDialog::Pick(const QString& caption, const QStringList& items, bool multiple,
                                    int preselect) {
    Prepare(caption, items, multiple, preselect);
    // An empty result comes both from Cancel and from OK with nothing selected.
    if (exec() != QDialog::Accepted) return {};
    return Chosen();
}

} // namespace tessary
