// "Set Category Widths": the small window that sets the standard category width with a
// track bar and fits the columns at every change.
#pragma once

#include <QDialog>

class QLabel;
class QSlider;

namespace tessary {

class NoteGrid;

class TSCW : public QDialog {
    Q_OBJECT
public:
    explicit TSCW(NoteGrid& grid, QWidget* parent = nullptr);

    QSlider* PCW() const { return pcw_; }
    QLabel* Label1() const { return label1_; }

    // A change of the track bar: store the width, refit the columns, show the number.
    void PCWChange(int position);
    // "Set Category Widths": shows the window (it does not hold the others up) in front.
    void Open();

protected:
    void showEvent(QShowEvent* event) override;

private:
    NoteGrid& grid_;
    QSlider* pcw_;
    QLabel* label1_;
};

} // namespace tessary
