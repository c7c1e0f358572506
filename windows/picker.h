// The picker: a modal list to choose one entry from (a cell of the "&Pop" menus and of
// the commands that ask for a cell) or several (texts to insert). A double click chooses
// in single selection; the entry given is selected when the list shows.
#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QListWidget;

namespace tessary {

class PickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit PickerDialog(QWidget* parent);

    // Fills the list and sets the selection mode, caption and first selection.
    void Prepare(const QString& caption, const QStringList& items, bool multiple, int preselect);
    // The selected entries' indexes in list order.
    std::vector<int> Chosen() const;
    // Prepare, show modally, and the chosen indexes on OK (none on cancel).
    std::vector<int> Pick(const QString& caption, const QStringList& items, bool multiple,
                          int preselect);

    QListWidget& list() const { return *list_; }

private:
    QListWidget* list_ = nullptr;
    bool multiple_ = false;
};

} // namespace tessary
