// Progress of long work (reading, saving): once the work has run a moment, a small
// borderless window in the middle of the screen shows its latest line while it runs on the
// window thread, and the user's input waits until it ends. Lines outside long work go to
// the status line. It observes the session for its own lifetime.
#pragma once

#include "core/model/session.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace tessary {

class ProgressDisplay : public DocumentObserver {
public:
    // `owner` is the main window.
    ProgressDisplay(Session& session, QWidget& owner);
    // Where lines that come outside long work show.
    void setStatusLine(QLabel* line) { statusLine_ = line; }
    ~ProgressDisplay() override;
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // Whether long work is running; the idle tasks and the autosave timer wait meanwhile.
    bool busy() const { return depth_ > 0; }
    // The line shown last, in the progress window or the status line.
    QString lastLine() const { return lastLine_; }
    // The progress window while it is shown, else null.
    QWidget* window() const;
    // The progress window shows once long work has run this long (milliseconds): short
    // work shows nothing.
    void setShowAfter(int ms) { showAfter_ = ms; }

    void Busy(bool on) override;
    void Status(std::string_view text) override;

private:
    void Pump();

    QWidget& owner_;
    QLabel* statusLine_ = nullptr;
    QPointer<QWidget> window_;
    QLabel* text_ = nullptr;
    int depth_ = 0;
    int showAfter_ = 300;
    QElapsedTimer started_;
    QString lastLine_;
    ScopedObservation registration_;
};

} // namespace tessary
