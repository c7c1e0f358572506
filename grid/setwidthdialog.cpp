/*
 * A non-modal window with a slider from 60 to 600 that writes the grid's preferred column width
 * into the session settings at each move, refits the columns and shows the number beside it. When
 * the grid reports a new standard width of its own, the slider and label follow it without writing
 * anything back.
 */
#include "grid/setwidthdialog.h"

#include "grid/notegrid.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>

namespace tessary {

TSCW::TSCW(NoteGrid& grid, QWidget* parent)
    : QDialog(parent), grid_(grid), pcw_(new QSlider(Qt::Horizontal, this)),
      label1_(new QLabel(this)) {
    setObjectName(QStringLiteral("SCW"));
    setWindowTitle(QStringLiteral("Set Standard Width"));
    setModal(false);
    pcw_->setObjectName(QStringLiteral("PCW"));
    pcw_->setRange(60, 600);
    pcw_->setSingleStep(10);
    pcw_->setPageStep(10);
    pcw_->setTickInterval(10);
    pcw_->setTickPosition(QSlider::TicksBelow);
    pcw_->setMinimumWidth(300);
    label1_->setObjectName(QStringLiteral("Label1"));
    // Wide enough for four digits, so the label keeps its width whether it shows 60 or 600.
    label1_->setMinimumWidth(label1_->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    auto* row = new QHBoxLayout(this);
    row->addWidget(pcw_, 1);
    row->addWidget(label1_);
    connect(pcw_, &QSlider::valueChanged, this, &TSCW::PCWChange);
    // A drag of a header border moves the bar along without a change of its own.
    connect(&grid_, &NoteGrid::standardWidthChanged, this, [this](int width) {
        // Blocking valueChanged keeps PCWChange from storing the width again and refitting in
        // answer to the grid's own change.
        const QSignalBlocker quiet(pcw_);
        pcw_->setValue(width);
        // Read back from the slider, which clamps to its range: a reported width of 700 shows as
        // 600.
        label1_->setText(QString::number(pcw_->value()));
    });
}

void TSCW::Open() {
    show();
    raise();
    activateWindow();
}

void TSCW::PCWChange(int position) {
    grid_.session().settings.NoteGridPrefColWidth = position;
    grid_.FitColumnWidths();
    label1_->setText(QString::number(position));
}

void TSCW::showEvent(QShowEvent* event) {
    const int preferred = grid_.session().settings.NoteGridPrefColWidth;
    // A stored 0 means no width has been chosen, so the grid's default is shown instead.
    const int position = preferred != 0 ? preferred : NoteGrid::kDefaultColWidth;
    {
        // Showing the stored width is no change of it.
        const QSignalBlocker quiet(pcw_);
        // Blocked so that opening the window neither writes the settings nor refits the columns.
        pcw_->setValue(position);
    }
    label1_->setText(QString::number(pcw_->value()));
    // Centring comes after the base class, in the screen's available area: a 1920 x 1080 screen at
    // the origin has centre (959, 539), a 400 x 100 dialog has centre (199, 49), so it moves to
    // (760, 490).
    QDialog::showEvent(event);
    // Centred on the screen.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace tessary
