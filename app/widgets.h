// Small widgets of the main window's frame.
#pragma once

#include <QFrame>
#include <QLabel>

namespace tessary {

// A label that reports clicks (the count panels cycle their mode on a click).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The bar between the grid pane and the editor pane: dragging it with the left button
// moves the boundary, a middle click switches between two proportions.
class SplitterBar : public QFrame {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent = nullptr);
signals:
    void dragStarted();
    void dragged(int dy);
    void dragEnded();
    void middleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int pressY_ = 0;
    bool dragging_ = false;
};

// A narrow handle beside a navigator: a click toggles the navigator, a drag with the
// left button changes its width.
class NavHandle : public QFrame {
    Q_OBJECT
public:
    explicit NavHandle(QWidget* parent = nullptr);
signals:
    void toggled();
    void dragged(int dx);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int pressX_ = 0;
    bool moved_ = false;
    QColor saved_;
};

} // namespace tessary
