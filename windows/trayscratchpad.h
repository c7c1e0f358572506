// The TessaryPad: a plain-text scratchpad reached from the notification area, the View
// menu and its hot key, also while the main window is hidden. Its text is filed into the
// document as a new note (core/organise/scratchpad), rewritten into the note it filed
// last, saved as a text file or loaded from one.
#pragma once

#include "windows/auxwindow.h"

#include <QDateTime>
#include <QRect>

class QAction;
class QBoxLayout;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QWidget;

namespace tessary {

struct Session;

class TTrayScratchPad : public AuxWindow {
    Q_OBJECT
public:
    explicit TTrayScratchPad(Session& session);

    // The text as the user sees it (UTF-8 for the core; QString here).
    QString text() const;
    void setText(const QString& text);
    bool isModified() const;
    void setModified(bool modified);
    QPlainTextEdit& editor() const { return *editor_; }
    void setEditorFont(const QFont& font);

    // The open mark: set while the window is shown.
    bool isOpen() const { return open_; }
    // "TessaryPad" of the tray and View menus: closes the pad when open, else opens it
    // with the cursor at the start.
    void ShowPadClick();
    void Open();
    // Appends text directly after the pad's text and marks it modified.
    void AppendText(const QString& text);
    // As the notification area's menu opens: a pad of some text that does not end a line
    // gets CR LF at its end.
    void PrepareForTrayMenu();

    // Filing the text.
    bool Save2NotesBClick();
    bool Save2PreviousClick();
    bool SaveToBClick();
    bool SavetoNewCategory1Click();
    void SaveTextBClick();
    void ResaveClick();
    void OpenTextFileClick();
    // Pastes the clipboard by the pad's limit.
    void EditorPasteClick();
    void DelEOLClick();
    void ClearBClick();
    void InsertTimeStamp();
    void ToggleFullScreen();
    bool fullScreenMode() const { return fullScreen_; }
    // The File menu's enabled states as it opens.
    void PadFileClick();

    // The count panel's mode (1 words, 2 characters, 3 lines) and its text.
    int countMode() const { return countMode_; }
    void setCountMode(int mode);
    QString countText() const;
    QString statusText() const;
    QString lineColumnText() const;

    // The remembered state: written to the settings at close, used at start.
    void StoreSettings();
    void RestoreAtStart();

    // The clock of the F5 stamp.
    QDateTime (*clock)() = &QDateTime::currentDateTime;

    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* editMenu() const { return editMenu_; }

signals:
    // "Save Tessary after save": the document is to be saved under its name.
    void saveDocumentRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void BuildMenus();
    QAction* AddItem(QMenu* menu, const char* name, const char* caption, QKeySequence key);
    void AfterFiling(bool ok);
    void RefreshCounts();
    void RefreshStatus();
    void ApplyStayOnTop(bool on);
    std::string PadUtf8() const;

    Session& session_;
    QMenuBar* menuBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* popup_ = nullptr;
    QMenu* countMenu_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    QWidget* maskLeft_ = nullptr;
    QWidget* maskRight_ = nullptr;
    QWidget* statusBar_ = nullptr;
    QLabel* countPanel_ = nullptr;
    QLabel* lineColumn_ = nullptr;
    QLabel* status_ = nullptr;
    QAction* clearAfterSave_ = nullptr;
    QAction* saveTessaryAfterSave_ = nullptr;
    QAction* stayOnTop_ = nullptr;
    QAction* saveToPrevious_ = nullptr;
    QList<QAction*> filing_;
    bool open_ = false;
    int countMode_ = 1;
    int anchor_ = 0;
    bool fullScreen_ = false;
    bool wasMaximised_ = false;
    QRect normalBounds_;
};

} // namespace tessary
