// The Find window: finding notes over the document. It only forwards to the core's
// search; the grid shows the found marks and the grid navigator lists the found notes.
#pragma once

#include "core/find/findnotes.h"
#include "core/model/session.h"
#include "windows/auxwindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessary {

class TFRWindow : public AuxWindow {
    Q_OBJECT
public:
    TFRWindow(Session& session, QWidget* parent);

    // Shows the window and puts the focus into the text to find.
    void EditorFindClick();
    // Whether the window was shown by the user and not closed since.
    bool FindWindowOpen() const { return open_; }

    // Runs Find Notes over every category, or over the search scope.
    void FindNotesClick(bool scopeOnly = false);
    // Lets the user choose the categories of the search scope ("Find In..."), then runs
    // Find Notes over them; nothing happens when the choice is cancelled.
    void SetLimitsClick();
    QString StatusText() const;
    bool StatusIsAlert() const { return alert_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    FindRequest Request() const;
    void SetStatus(const QString& text, bool alert);
    void UseSimReturnClick();
    void Close();

    Session& session_;
    QLineEdit* TextToFind;
    QCheckBox* UseSimReturn;
    QLineEdit* SimReturn;
    QCheckBox* MatchCase;
    QCheckBox* WholeWords;
    QCheckBox* XTag;
    QPushButton* FindNotes;
    QPushButton* SetLimits;
    QPushButton* FRCloseBtn;
    QLabel* FRWStat;
    bool open_ = false;
    bool alert_ = false;
};

} // namespace tessary
