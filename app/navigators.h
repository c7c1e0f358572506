// The two navigator panes: beside the grid a chooser of the grid views over a list of
// cells (or the note preview), beside the editor a chooser of the editor pages over a
// list of lines (or the editor scratchpad). The lists are models over the document, so
// that each view and page adds only how it fills them.
#pragma once

#include "core/model/navigation.h"
#include "core/model/navigator.h"
#include "core/model/session.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QListView;
class QTextEdit;
class QWidget;

namespace tessary {

class Editor;

// One navigator's list: the entries' tags (a cell reference for the grid views, what the
// page needs for the editor pages) as Qt::UserRole, and a line of text per entry that is
// made only when the entry is drawn, so that a refill costs the scan alone.
class NavigatorModel : public QAbstractListModel {
    Q_OBJECT
public:
    // How entry `row` with `tag` reads, and whether it is bold.
    using TextOf = std::function<QString(int row, int tag)>;
    using BoldOf = std::function<bool(int tag)>;
    NavigatorModel(TextOf text, BoldOf bold, QObject* parent);

    void Reset(std::vector<int> tags);
    const std::vector<int>& tags() const { return tags_; }
    int tagAt(int row) const { return tags_.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    TextOf text_;
    BoldOf bold_;
    std::vector<int> tags_;
    // The texts made since the last reset, for repaints; dropped when they grow many.
    mutable QHash<int, QString> texts_;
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
    // "Note Preview in Nav Box" is on: the navigator preview shows in place of the list.
    void SetPreviewInNavBox(bool on);
    // Runs `jump` and puts the editor navigator's selection and scroll back as they were.
    void KeepEditorBoxPlace(const std::function<void()>& jump);
    QListView& editorBox() const { return *editorBox_; }
    bool previewShowing() const;
    // The grid navigator's pop-up menu, its items enabled and checked for the view.
    QMenu& gridMenu() const { return *gridMenu_; }
    void UpdateGridMenu();
    // The editor whose lines the first two editor pages list.
    // Its shown lines change with its width: the list follows when it is resized.
    void setMainEditor(Editor* editor);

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
    // "Classify Selected" / "Classify All" with class k (0: "Declassify"): the entries' tags.
    void classifyEntries(const QList<int>& tags, int k);
    // The pointer came over grid navigator entry `tag`, or away from every entry (-1).
    void gridEntryHovered(int tag);
    // Editor navigator entry `item` with `tag` was clicked (on the page chosen).
    void editorEntryChosen(int item, int tag);

public:
    // A note or category changed: the lists are filled again once the change is done.
    void NoteChanged(int, int) override { RefillSoon(); }
    void CategoryChanged(int) override { RefillSoon(); }
    void DocumentReplaced() override { RefillSoon(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefillSoon();
    void BuildGridMenu();
    void RefillEditorList();
    QList<int> GridTags(bool selectedOnly) const;
    QString GridLine(int tag) const;
    QString EditorLine(int row, int tag) const;

    Session& session_;
    bool refillPending_ = false;
    bool editorRefillPending_ = false;
    QComboBox* gridChooser_ = nullptr;
    QListView* gridBox_ = nullptr;
    // The list's viewport as it was when watched: the filter hears it while the list goes,
    // when the list can no longer be asked for it.
    const QObject* gridViewport_ = nullptr;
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
    QAction* previewInNavBox_ = nullptr;
    QMenu* classifySelected_ = nullptr;
    QMenu* classifyAll_ = nullptr;
    int hoveredRow_ = -2;
    // The editor lines the first two editor pages list, taken at the refill.
    QStringList editorLines_;
    std::vector<ListEntry> editorEntries_;
    NavigatorModel* gridModel_ = nullptr;
    NavigatorModel* editorModel_ = nullptr;
    ScopedObservation registration_;
};

} // namespace tessary
