// The note preview window: a small stay-on-top tool window showing the text of the note
// under the pointer in the grid (or reached with the arrow keys). The grid's pointer
// and key handling fill it; it places itself, follows the setting that wants it shown,
// and gives the focus back on Esc.
#pragma once

#include "core/model/session.h"
#include "windows/auxwindow.h"

class QPlainTextEdit;

namespace tessary {

class TPreview : public AuxWindow {
    Q_OBJECT
public:
    TPreview(Session& session, QWidget* parent);

    // After the configuration was read: the stored bounds, maximised when the stored
    // position is negative, or the designed size centred on the screen when all four
    // are 0.
    void PlaceFromSettings();
    // The stored bounds from the window (the configuration writer calls it first).
    void StoreBounds();
    // The note shown: the caption " <category>:<row>" and its text; both empty when the
    // pointer left the grid.
    void Fill(const QString& caption, const QString& text);
    // Shows or hides the window as PreviewShouldBeVisible asks; `ownerShown` is false
    // while the main window is hidden (in the notification area).
    void FollowSetting(bool ownerShown);

    QPlainTextEdit& memo() const { return *memo_; }

signals:
    // The text shown changed (the navigator's preview box takes it when it is on).
    void textShown(const QString& text);
    // Esc in the text: the main window takes the focus back.
    void escapePressed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    QPlainTextEdit* memo_ = nullptr;
    bool hiding_ = false; // hidden by FollowSetting, not closed by the user
};

} // namespace tessary
