/*
 * Implements the stay-on-top preview tool window. Fill sets the title and the read-only text. Each
 * text change is forwarded through textShown while NotePreviewInNavBox is on. PlaceFromSettings
 * and StoreBounds read and write four bounds fields in the session settings: all four 0 means the
 * designed size centred on screen, and a negative position means maximised. FollowSetting shows or
 * hides the window, and its hiding_ flag lets closeEvent clear PreviewShouldBeVisible only on a
 * close by the user.
 */
#include "windows/preview.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

namespace {

constexpr int kDesignedWidth = 124;
constexpr int kDesignedHeight = 300;
// Fill keeps at most this many UTF-16 code units of the text (QString::left).
constexpr int kMaxPreviewChars = 65536;

} // namespace

TPreview::TPreview(Session& session, QWidget* parent)
    : AuxWindow("Preview", " ", parent), session_(session) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo");
    memo_->setReadOnly(true);
    memo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo_->installEventFilter(this);
    layout->addWidget(memo_);
    resize(kDesignedWidth, kDesignedHeight);
    // Also fires when Fill empties the text, so the navigator box empties too.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        if (session_.settings.NotePreviewInNavBox) emit textShown(memo_->toPlainText());
    });
}

void TPreview::PlaceFromSettings() {
    const Settings& s = session_.settings;
    // Nothing stored yet: the designed size, centred on the primary screen's available area.
    if (s.PreviewLeft == 0 && s.PreviewTop == 0 && s.PreviewWidth == 0 && s.PreviewHeight == 0) {
        resize(kDesignedWidth, kDesignedHeight);
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(0, 0), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        return;
    }
    // Both coordinates must be non-negative for normal placement; the -8, -8 that StoreBounds
    // writes for a maximised window takes the other branch.
    if (s.PreviewTop >= 0 && s.PreviewLeft >= 0) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        move(s.PreviewLeft, s.PreviewTop);
        // A stored size of 0 becomes 1 pixel.
        resize(std::max(s.PreviewWidth, 1), std::max(s.PreviewHeight, 1));
    } else {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TPreview::StoreBounds() {
    Settings& s = session_.settings;
    if (isMaximized()) {
        // A negative position restores the window maximised.
        s.PreviewLeft = -8;
        s.PreviewTop = -8;
        // Only the unmaximised size is kept; the -8 position stays the marker. An invalid normal
        // geometry leaves the stored size unchanged.
        const QRect normal = normalGeometry();
        if (normal.isValid()) {
            s.PreviewWidth = normal.width();
            s.PreviewHeight = normal.height();
        }
        return;
    }
    const QPoint at = pos();
    // Clamped to 0, so a window partly off the left edge (x = -20) comes back at x = 0 and not
    // maximised.
    s.PreviewLeft = std::max(at.x(), 0);
    s.PreviewTop = std::max(at.y(), 0);
    s.PreviewWidth = width();
    s.PreviewHeight = height();
}

void TPreview::Fill(const QString& caption, const QString& text) {
    setWindowTitle(caption.isEmpty() ? QString(" ") : caption);
    memo_->setPlainText(text.left(kMaxPreviewChars));
}

void TPreview::FollowSetting(bool ownerShown) {
    // The window is wanted hidden while the owner is hidden, even with the setting on. The early
    // return keeps an already visible window from being shown again.
    const bool wanted = session_.settings.PreviewShouldBeVisible && ownerShown;
    if (wanted == isVisible()) return;
    if (wanted) {
        show();
    } else {
        // Set only around this hide(), so any closeEvent arriving during it leaves the setting
        // alone.
        hiding_ = true;
        hide();
        hiding_ = false;
    }
}

void TPreview::closeEvent(QCloseEvent* event) {
    // Closed by the user: it stays closed, also at the next start.
    if (!hiding_) session_.settings.PreviewShouldBeVisible = false;
    AuxWindow::closeEvent(event);
}

bool TPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memo_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Consumed, so no other handler sees this Esc.
        emit escapePressed();
        return true;
    }
    return AuxWindow::eventFilter(watched, event);
}

} // namespace tessary
