/*
 * Builds a frameless, stay-on-top palette of sixteen captioned colour panels and applies the
 * chosen one to an editor's selection. Each EdColorPanel draws its caption in its own colour and
 * turns aqua while it has the focus or is pressed. A click, or Space or Enter on the focused
 * panel, goes to Choose, which sets only the colour attribute of the target editor's selection and
 * accepts the dialog. Open sets the target for one modal run, and letter keys move the focus
 * through the panels in the order of kSearchOrder.
 */
#include "windows/edcolors.h"

#include "core/rtf/format.h"
#include "editor/editor.h"
#include "qtbridge/qtconvert.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <iterator>

namespace tessary {

namespace {

// A caption and the colour its text is drawn in, packed with red in the lowest byte, as Choose
// reads it.
struct NamedColour {
    const char* caption;
    std::int32_t colour;
};

// L1..L16, top to bottom.
constexpr NamedColour kPanels[16] = {
    {"Structurally Unsound", 255},
    {"Factually Suboptimal", 33023},
    {"Conspicuously Unpolished", 32896},
    {"Unclear", 10526975},
    {"Derivative", 4227264},
    {"Deprecated", 8421504},
    {"Infradeprecated", 12632256},
    {"Right Idea, Wrong Words", 16711935},
    {"Right Words, Wrong Place", 32768},
    {"Too Much/Not Enough", 8421376},
    {"Plot-Significant", 8388608},
    {"Eulogological", 128},
    {"Speculative Insertion", 8388736},
    {"Authorial Aside", 16711680},
    {"Future Footnote", 16724923},
    {"Normal", 0},
};

// The order the letter keys search the panels in (their numbers).
constexpr int kSearchOrder[16] = {1, 6, 7, 3, 5, 10, 8, 9, 13, 2, 4, 14, 11, 12, 16, 15};

constexpr int kPanelWidth = 213;
constexpr int kPanelHeight = 28;
const QColor kAqua(0, 255, 255);

} // namespace

EdColorPanel::EdColorPanel(const QString& caption, std::int32_t colour, QWidget* parent)
    : QLabel(caption, parent), colour_(colour) {
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(kPanelWidth, kPanelHeight);
    setAutoFillBackground(true);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    // The caption is drawn in the panel's own colour; Light handles only the background.
    p.setColor(QPalette::WindowText, ToQColor(colour));
    setPalette(p);
    Unlight();
}

void EdColorPanel::Light(bool on) {
    QPalette p = palette();
    // Off means the default palette's window colour, not whatever background the panel had before.
    p.setColor(QPalette::Window, on ? kAqua : QPalette().color(QPalette::Window));
    setPalette(p);
}

void EdColorPanel::Unlight() {
    Light(false);
}

void EdColorPanel::focusInEvent(QFocusEvent* event) {
    Light(true);
    QLabel::focusInEvent(event);
}

void EdColorPanel::focusOutEvent(QFocusEvent* event) {
    Light(false);
    QLabel::focusOutEvent(event);
}

void EdColorPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Light(true);
    QLabel::mousePressEvent(event);
}

void EdColorPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
    // The press lit the panel; on release it stays lit only while it holds the focus, and a
    // release outside the panel's rectangle is not a click.
    Light(hasFocus());
    if (rect().contains(event->position().toPoint())) emit clicked();
}

TEdColors::TEdColors(QWidget* parent) : AuxWindow("EdColors", "Editorial Colors", parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < 16; ++i) {
        auto* panel = new EdColorPanel(kPanels[i].caption, kPanels[i].colour, this);
        panel->setObjectName(QString("L%1").arg(i + 1));
        connect(panel, &EdColorPanel::clicked, this, [this, panel] { Choose(*panel); });
        layout->addWidget(panel);
        panels_[i] = panel;
    }
}

int TEdColors::Open(Editor& target) {
    target_ = &target;
    // target_ is cleared after the modal run, so a later Choose only closes the dialog unless
    // setTarget names an editor.
    const int result = exec();
    target_ = nullptr;
    return result;
}

void TEdColors::showEvent(QShowEvent* event) {
    AuxWindow::showEvent(event);
    for (EdColorPanel* panel : panels_)
        panel->Unlight();
    // Each showing starts with every panel unlit and the focus, and so the highlight, on the last
    // panel, L16.
    panel(16)->setFocus();
}

void TEdColors::Choose(EdColorPanel& panel) {
    if (target_) {
        // Red is the lowest byte, then green, then blue: 0x00030201 gives red 1, green 2, blue 3.
        // Only the colour attribute (rtf::kColor) is applied, so the rest of the selection's
        // formatting stays.
        const auto v = static_cast<std::uint32_t>(panel.colour());
        rtf::CharFormat f;
        f.color = rtf::Color::Rgb(std::uint8_t(v & 0xFF), std::uint8_t((v >> 8) & 0xFF),
                                  std::uint8_t((v >> 16) & 0xFF));
        target_->SetSelectionCharFormat(f, rtf::kColor);
    }
    accept();
}

void TEdColors::keyPressEvent(QKeyEvent* event) {
    auto* focused = qobject_cast<EdColorPanel*>(focusWidget());
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focused) Choose(*focused);
        return;
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Down moves the focus to the next panel and Up to the previous one in the focus chain.
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Only a single ASCII letter jumps; it is upper-cased because the comparison with the captions
    // is case-sensitive.
    if (text.size() == 1 && text[0].isLetter() && text[0].unicode() < 128) {
        JumpToLetter(text[0].toUpper());
        return;
    }
    AuxWindow::keyPressEvent(event);
}

void TEdColors::JumpToLetter(QChar letter) {
    const int count = int(std::size(kSearchOrder));
    // With no panel focused, focusedAt stays -1 and the search starts at the first position of the
    // order.
    int focusedAt = -1;
    for (int i = 0; i < count; ++i)
        if (focusWidget() == panel(kSearchOrder[i])) focusedAt = i;
    // From the position after the focused panel; from the first when that is the last.
    int start = focusedAt + 1;
    if (start >= count - 1) start = 0;
    auto startsWith = [&](int i) {
        return panel(kSearchOrder[i])->text().startsWith(letter, Qt::CaseSensitive);
    };
    // The second pass starts again from the first position, so the search wraps round; a letter
    // that starts no caption leaves the focus where it was.
    for (int pass = 0; pass < 2; ++pass, start = 0)
        for (int i = start; i < count; ++i)
            if (startsWith(i)) {
                panel(kSearchOrder[i])->setFocus(Qt::ShortcutFocusReason);
                return;
            }
}

} // namespace tessary
