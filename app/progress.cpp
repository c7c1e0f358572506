/*
 * Shows a status line, or a progress window while work is in progress. Busy calls nest through
 * depth_, and the timer starts only at the outermost one. Status always keeps the line in
 * lastLine_. While work is in progress, it builds a frameless tool window on first use and shows
 * it centred on the screen once showAfter_ has elapsed, then lets paint events through. The window
 * is hidden when the last Busy(false) arrives.
 */
#include "app/progress.h"

#include "app/qtuiport.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace tessary {

ProgressDisplay::ProgressDisplay(Session& session, QWidget& owner)
    : owner_(owner), registration_(session.observers, *this) {}

ProgressDisplay::~ProgressDisplay() {
    delete window_.data();
}

// Gives null both before the window exists and while it is hidden.
QWidget* ProgressDisplay::window() const {
    return window_ && window_->isVisible() ? window_.data() : nullptr;
}

void ProgressDisplay::Busy(bool on) {
    if (on) {
        if (depth_++ == 0) started_.start();
        return;
    }
    // An extra Busy(false) at depth zero is ignored, and inner levels never hide the window.
    if (depth_ == 0 || --depth_ > 0) return;
    if (window_) window_->hide();
}

void ProgressDisplay::Status(std::string_view text) {
    lastLine_ = FromUtf8(text);
    if (!busy()) {
        if (statusLine_) statusLine_->setText(lastLine_);
        return;
    }
    if (!window_) {
        window_ = new QFrame(&owner_, Qt::Tool | Qt::FramelessWindowHint);
        window_->setObjectName("Progress");
        static_cast<QFrame*>(window_.data())->setFrameShape(QFrame::Box);
        auto* layout = new QVBoxLayout(window_);
        text_ = new QLabel(window_);
        text_->setObjectName("ProgressText");
        text_->setAlignment(Qt::AlignCenter);
        QFont bold = text_->font();
        bold.setBold(true);
        text_->setFont(bold);
        layout->addWidget(text_);
    }
    text_->setText(lastLine_);
    // Until showAfter_ has passed since the outermost Busy(true), the label is updated but the
    // window is neither shown nor pumped.
    if (started_.elapsed() < showAfter_) return;
    // Wide enough for the line, in the middle of the screen.
    const int width = std::max(125, text_->fontMetrics().horizontalAdvance(lastLine_) + 40);
    window_->resize(width, 75);
    const QRect screen = owner_.screen() ? owner_.screen()->availableGeometry() : QRect();
    window_->move(screen.center() - QPoint(width / 2, 75 / 2));
    window_->show();
    Pump();
}

void ProgressDisplay::Pump() {
    // The work runs on this thread: paint what changed, but keep the user's input queued
    // until the work is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tessary
