// The two navigator panes: beside the grid a chooser of the grid views over a list of
// cells (or the note preview), beside the editor a chooser of the editor pages over a
// list of lines (or the editor scratchpad). The lists are models over the document, so
// that each view and page adds only how it fills them.
#pragma once

#include "core/model/navigation.h"
#include "core/model/session.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QListView;
class QTextEdit;
class QWidget;

namespace tessary {

class Editor;

// One navigator's list: a line of text per entry and the entry's tag (a cell reference
// for the grid views, what the page needs for the editor pages) as Qt::UserRole.
class NavigatorModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    struct Line {
        QString text;
        int tag = 0;
        bool bold = false;
    };
    void Reset(std::vector<Line> lines);
    const std::vector<Line>& lines() const { return lines_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Line> lines_;
};

class NavigatorPanes : public QObject, public DocumentObserver {
    Q_OBJECT
public:
    // Builds each pane's widgets into its host.
    NavigatorPanes(Session& session, QWidget& gridHost, QWidget& editorHost, QObject* parent);

    // Fills both lists again from the document.
    void Refill();
    // The grid navigator shows the note preview instead of its list, or the list again.
    void ShowPreview(bool on);
    void SetPreviewText(const QString& text);
    // The four class views take the document's class names.
    void ShowClassNames();
    // The choosers, the lists and the preview box take NormalBackground (and the
    // choosers and the preview box NormalText).
    void ApplyColours();
    void ChooseGridView(int index);
    void ChooseEditorPage(int index);
    void FocusGridBox();
    // The grid navigator's pop-up menu, its items enabled and checked for the view.
    QMenu& gridMenu() const { return *gridMenu_; }
    void UpdateGridMenu();
    // The editor whose lines the first two editor pages list.
    void setMainEditor(Editor* editor) { mainEditor_ = editor; }

    QComboBox& gridChooser() const { return *gridChooser_; }
    QComboBox& editorChooser() const { return *editorChooser_; }
    QListView& gridBox() const { return *gridBox_; }
    Editor& scratchpad() const { return *scratchpad_; }
    NavigatorModel& gridModel() const { return *gridModel_; }
    NavigatorModel& editorModel() const { return *editorModel_; }

    void NavigatorsChanged() override { Refill(); }

signals:
    // One grid navigator entry was clicked alone (no Ctrl, no other entry selected).
    void gridEntryChosen(int tag);
    // "Add Selected to Outbox" / "Add All to Outbox": the entries' tags, in list order.
    void addToOutbox(const QList<int>& tags);
    // Alt+Del in the Categories view: the selected categories, in list order.
    void deleteCategoriesKey(const QList<int>& columns);

public:
    // A note or category changed: the lists are filled again once the change is done.
    void NoteChanged(int, int) override { RefillSoon(); }
    void CategoryChanged(int) override { RefillSoon(); }
    void DocumentReplaced() override { RefillSoon(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefillSoon();

    Session& session_;
    bool refillPending_ = false;
    QComboBox* gridChooser_ = nullptr;
    QListView* gridBox_ = nullptr;
    QTextEdit* preview_ = nullptr;
    QComboBox* editorChooser_ = nullptr;
    QListView* editorBox_ = nullptr;
    Editor* scratchpad_ = nullptr;
    Editor* mainEditor_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    QAction* addSelected_ = nullptr;
    QAction* addAll_ = nullptr;
    QAction* showCats_ = nullptr;
    QAction* alphabetized_ = nullptr;
    NavigatorModel* gridModel_ = nullptr;
    NavigatorModel* editorModel_ = nullptr;
    ScopedObservation registration_;
};

} // namespace tessary
