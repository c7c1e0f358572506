// The two count panels: the document's count on the grid bar and the editor's count on
// the splitter bar. A click cycles a panel's mode, its own menu chooses one; counting a
// large document waits until what is on the screen has been drawn.
#pragma once

#include "core/model/session.h"

#include <QObject>

class QLabel;
class QTextEdit;
class QWidget;

namespace tessary {

class ClickLabel;
class ProgressDisplay;

class CountPanels : public QObject, public DocumentObserver {
    Q_OBJECT
public:
    // `window` shows "Counting..." while the document is counted. `progress` says when
    // long work runs.
    CountPanels(Session& session, QWidget& window, const ProgressDisplay& progress);

    // Built into the bars by the pane layout; the editor panel counts `editor`'s text.
    ClickLabel* CreateDocumentPanel(QWidget* parent);
    ClickLabel* CreateEditorPanel(QWidget* parent, QTextEdit& editor);

    QWidget& documentPanel() const;

    void UpdateDocumentCount();
    // Counts once after the pending events, however often it is asked.
    void ScheduleDocumentCount();
    void UpdateEditorCount();
    // The editor panel is underlined while the editor holds unsaved edits.
    void ShowEditorModified(bool modified);
    void ClearDocumentCount();

    void CountsChanged() override { ScheduleDocumentCount(); }

private:
    void AddModeMenu(QLabel& label, std::initializer_list<const char*> items, int Settings::*mode,
                     void (CountPanels::*refresh)());

    Session& session_;
    QWidget& window_;
    QTextEdit* editor_ = nullptr;
    const ProgressDisplay& progress_;
    ClickLabel* document_ = nullptr;
    ClickLabel* editorPanel_ = nullptr;
    bool pending_ = false;
    ScopedObservation registration_;
};

} // namespace tessary
