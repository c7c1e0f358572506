// The editorial colours palette: a column of sixteen named colours that colours the
// selected text of an editor. Letters move between the names by their initials.
#pragma once

#include "windows/auxwindow.h"

#include <QLabel>

#include <array>
#include <cstdint>

namespace tessary {

class Editor;

// One named colour of the palette: aqua while it has the focus or the mouse button is
// down on it.
class EdColorPanel : public QLabel {
    Q_OBJECT
public:
    EdColorPanel(const QString& caption, std::int32_t colour, QWidget* parent);
    std::int32_t colour() const { return colour_; }
    // The window colour again (the palette is shown afresh).
    void Unlight();

signals:
    void clicked();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Light(bool on);
    std::int32_t colour_;
};

class TEdColors : public AuxWindow {
    Q_OBJECT
public:
    explicit TEdColors(QWidget* parent);

    // Shows the palette modally for `target`; a chosen colour goes to its selected text.
    // Returns the dialog's result.
    int Open(Editor& target);
    // The editor the next chosen colour goes to (Open sets it).
    void setTarget(Editor* target) { target_ = target; }
    EdColorPanel* panel(int number) const { return panels_[std::size_t(number - 1)]; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(EdColorPanel& panel);
    // A letter key: the next panel, in the search order, whose caption starts with it.
    void JumpToLetter(QChar letter);

    std::array<EdColorPanel*, 16> panels_{}; // L1..L16, top to bottom
    Editor* target_ = nullptr;
};

} // namespace tessary
