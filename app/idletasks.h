// The housekeeping at idle moments: when the event queue runs empty, at most every 100
// ms, and never while long work runs or the window closes. It reports a failed .bak copy,
// watches whether anything is in the Outbox and whether the document is unsaved, and
// tells the window only what changed since the last pass.
#pragma once

#include "core/model/session.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QTimer;

namespace tessary {

class ProgressDisplay;

class IdleTasks : public QObject {
    Q_OBJECT
public:
    IdleTasks(Session& session, const ProgressDisplay& progress, QObject* parent);

    // One pass; public so that tests can run it.
    void Run();
    // No more passes: the window is closing.
    void Stop() { stopped_ = true; }

signals:
    void outboxStateChanged(bool notEmpty);
    void unsavedStateChanged(bool unsaved);
    void iconTipChanged(const QString& tip);
    // Every pass, after the above: what follows the editor and the focus.
    void pass();

private:
    Session& session_;
    const ProgressDisplay& progress_;
    QTimer* timer_ = nullptr;
    bool running_ = false;
    bool stopped_ = false;
    bool outboxNotEmpty_ = false;
    bool shownUnsaved_ = false;
    QString shownTip_;
    QElapsedTimer lastOutboxScan_;

public:
    // The tip shown last (the window also sets it when a document opens or closes).
    void SetShownTip(const QString& tip) { shownTip_ = tip; }
};

} // namespace tessary
