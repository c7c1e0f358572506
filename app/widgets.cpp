/*
 * Small widgets that turn mouse events into signals: a label that reports clicks, a horizontal bar
 * that reports vertical drags, and a narrow handle that reports horizontal drags or, when not
 * dragged, a toggle. The bar and the handle report offsets from the press point within themselves
 * and move nothing on their own.
 */
#include "app/widgets.h"

#include <QMouseEvent>

namespace tessary {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

SplitterBar::SplitterBar(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::SizeVerCursor);
    setFixedHeight(21);
    setFrameShape(QFrame::StyledPanel);
}

void SplitterBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressY_ = qRound(event->position().y());
        dragging_ = true;
        emit dragStarted();
    }
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        // Offset from the press point, e.g. pressed at y 10 and now at 14 gives dragged(4).
        const int dy = qRound(event->position().y()) - pressY_;
        if (dy != 0) emit dragged(dy);
    }
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button needs no matching press.
    if (event->button() == Qt::MiddleButton) emit middleClicked();
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        emit dragEnded();
    }
}

NavHandle::NavHandle(QWidget* parent) : QFrame(parent) {
    setFixedWidth(7);
    setFrameShape(QFrame::StyledPanel);
    setCursor(Qt::SizeHorCursor);
    setAutoFillBackground(true);
}

void NavHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressX_ = qRound(event->position().x());
    moved_ = false;
    // Press feedback.
    QPalette p = palette();
    // The window colour is saved for the release to put back.
    saved_ = p.color(QPalette::Window);
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    setPalette(p);
}

void NavHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const int dx = qRound(event->position().x()) - pressX_;
    if (dx != 0) {
        moved_ = true;
        emit dragged(dx);
    }
}

void NavHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QPalette p = palette();
    p.setColor(QPalette::Window, saved_);
    setPalette(p);
    // A click right after a width drag is not a toggle.
    if (!moved_) emit toggled();
}

} // namespace tessary
