/*
 * Implements a standalone scratch-pad window: a plain-text editor with File and Edit menus, a
 * clickable count panel, a line:column label and a status label. The editor keeps '\n' line
 * breaks, but every size check goes through PadChars, which counts each break as two characters to
 * match the document's CR LF length against kPadMaxChars. Filing commands pass the text as UTF-8
 * to the session's filing functions; AfterFiling then clears or unmarks the pad and may emit
 * saveDocumentRequested. Closing only hides and Esc minimises. The check marks and bounds live in
 * session_.settings: showEvent and RestoreAtStart read them, StoreSettings writes them. Text,
 * cursor, selection and clipboard changes refresh the counts and status lines.
 */
#include "windows/trayscratchpad.h"

#include "core/model/session.h"
#include "core/model/wordcount.h"
#include "core/organise/noteclipboard.h"
#include "core/organise/outbox.h"
#include "core/organise/scratchpad.h"
#include "core/storage/commands.h"
#include "core/text/textfile.h"
#include "core/text/win1252.h"
#include "qtbridge/qtconvert.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace tessary {

namespace {

// The pad's length as the document counts it: every line break is CR LF.
std::size_t PadChars(const QString& text) {
    // Counts UTF-16 units plus one per '\n': "ab\ncd" gives 5 + 1 = 6, the length of "ab\r\ncd".
    return static_cast<std::size_t>(text.size() + text.count(u'\n'));
}

std::string Utf8(const QString& s) {
    return s.toUtf8().toStdString();
}

// The text with its line breaks as CR LF, in Windows-1252 (for the word counter).
std::string Plain1252(const QString& text) {
    QString crlf = text;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    return ToWin1252(crlf);
}

QString StampOf(const QDateTime& when) {
    // The C locale keeps month names and AM/PM in English whatever the system locale; with AP,
    // "hh" is the 12-hour clock. The result is always 24 characters long.
    return QLocale::c().toString(when, QStringLiteral("hh:mm:ss AP, dd MMM yyyy"));
}

bool Matches(const QKeyEvent* e, QKeyCombination combination) {
    // The key and all modifiers must match exactly, so Ctrl+Shift+V is not Ctrl+V.
    return e->keyCombination() == combination;
}

} // namespace

TTrayScratchPad::TTrayScratchPad(Session& session)
    : AuxWindow("TrayScratchPad", "TessaryPad", nullptr), session_(session) {
    // A window of its own with its own task-bar button, not one owned by the main window
    // (whose owner deletes it).
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(185);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    outer->setMenuBar(menuBar_);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    // Side panels kept at zero width; in full screen each becomes a fifth of the window width to
    // narrow the text column.
    maskLeft_ = new QWidget(this);
    maskLeft_->setObjectName("MaskLeft");
    maskRight_ = new QWidget(this);
    maskRight_->setObjectName("MaskRight");
    maskLeft_->setFixedWidth(0);
    maskRight_->setFixedWidth(0);
    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName("Editor");
    editor_->setTabChangesFocus(false);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor_->setContextMenuPolicy(Qt::CustomContextMenu);
    editor_->installEventFilter(this);
    middle->addWidget(maskLeft_);
    middle->addWidget(editor_, 1);
    middle->addWidget(maskRight_);
    outer->addLayout(middle, 1);

    statusBar_ = new QWidget(this);
    statusBar_->setObjectName("StatusBar1");
    statusBar_->setAutoFillBackground(true);
    QPalette p = statusBar_->palette();
    // The status bar takes the active highlight colours as its background and text.
    p.setColor(QPalette::Window, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::Active, QPalette::HighlightedText));
    statusBar_->setPalette(p);
    auto* bar = new QHBoxLayout(statusBar_);
    bar->setContentsMargins(4, 1, 4, 1);
    countPanel_ = new QLabel(statusBar_);
    countPanel_->setObjectName("DPCount");
    countPanel_->setContextMenuPolicy(Qt::CustomContextMenu);
    countPanel_->installEventFilter(this);
    lineColumn_ = new QLabel(statusBar_);
    lineColumn_->setObjectName("ColLinB");
    status_ = new QLabel(statusBar_);
    status_->setObjectName("Bevel1");
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_->setMinimumWidth(1);
    // An Ignored horizontal policy keeps long status text from widening the window; statusText
    // picks a form that fits the label's current width.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(countPanel_);
    bar->addWidget(lineColumn_);
    bar->addWidget(status_, 1);
    outer->addWidget(statusBar_);

    BuildMenus();

    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { RefreshCounts(); });
    connect(editor_->document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
        setWindowIcon(QIcon(modified ? ":/icons/UNSAVED.svg" : ":/icons/MAINICON.svg"));
    });
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] { RefreshStatus(); });
    connect(editor_, &QPlainTextEdit::selectionChanged, this, [this] { RefreshStatus(); });
    connect(editor_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->exec(editor_->mapToGlobal(at)); });
    connect(countPanel_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { countMenu_->exec(countPanel_->mapToGlobal(at)); });
    // With no selection the status shows the clipboard's length, so a clipboard change must
    // refresh it.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { RefreshStatus(); });

    // Three quarters of the screen, at least 578 pixels wide.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // A 1920x1080 screen gives 1440x810; a 640-pixel-wide screen gives 480, raised to 578.
        resize(std::max(area.width() / 4 * 3, 578), area.height() / 4 * 3);
    }
    // Setting a new document's flag to false emits no modificationChanged, so the icon is set
    // explicitly below.
    setModified(false);
    setWindowIcon(QIcon(":/icons/MAINICON.svg"));
    RefreshCounts();
}

QAction* TTrayScratchPad::AddItem(QMenu* menu, const char* name, const char* caption,
                                  QKeySequence key) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(name);
    // A shortcut is set only when a key is given. Adding the action to the window lets the key
    // work while the menu is closed, anywhere in this window.
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    menu->addAction(a);
    return a;
}

void TTrayScratchPad::BuildMenus() {
    fileMenu_ = menuBar_->addMenu("&File");
    fileMenu_->setObjectName("PadFile");
    editMenu_ = menuBar_->addMenu("&Edit");
    editMenu_->setObjectName("PadEdit");
    QMenu* f = fileMenu_;
    connect(AddItem(f, "OpenTextFile", "Open Text File", QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] { OpenTextFileClick(); });
    f->addSeparator();
    QAction* notes =
        AddItem(f, "SavetoNotes1", "Save to Notes", QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(notes, &QAction::triggered, this, [this] { Save2NotesBClick(); });
    saveToPrevious_ =
        AddItem(f, "Save2Previous", "Save to previous...", QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(saveToPrevious_, &QAction::triggered, this, [this] { Save2PreviousClick(); });
    QAction* elsewhere =
        AddItem(f, "SaveElsewhere1", "Save Elsewhere", QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(elsewhere, &QAction::triggered, this, [this] { SaveToBClick(); });
    QAction* newCategory = AddItem(f, "SavetoNewCategory1", "Save to New Category",
                                   QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(newCategory, &QAction::triggered, this, [this] { SavetoNewCategory1Click(); });
    QAction* textFile =
        AddItem(f, "SavetoTextFile1", "Save to Text File", QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(textFile, &QAction::triggered, this, [this] { SaveTextBClick(); });
    connect(AddItem(f, "Resave", "Rewrite Save", QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, [this] { ResaveClick(); });
    // These five are enabled and disabled together by PadFileClick; Open and Rewrite Save stay
    // enabled.
    filing_ = {notes, saveToPrevious_, elsewhere, newCategory, textFile};
    f->addSeparator();
    clearAfterSave_ = AddItem(f, "Clearaftersave", "Clear after save", {});
    saveTessaryAfterSave_ = AddItem(f, "SaveTessaryAfterSave", "Save Tessary after save", {});
    stayOnTop_ = AddItem(f, "StayOnTop", "Stay On Top", {});
    for (QAction* a : {clearAfterSave_, saveTessaryAfterSave_, stayOnTop_})
        a->setCheckable(true);
    // The two flags use toggled, so showEvent's setChecked writes back the same value. Stay On Top
    // uses triggered, so only a user's click changes the window flags.
    connect(clearAfterSave_, &QAction::toggled, this,
            [this](bool on) { session_.settings.TrayPadClearAfterSave = on; });
    connect(saveTessaryAfterSave_, &QAction::toggled, this,
            [this](bool on) { session_.settings.TrayPadSaveTessaryAfterSave = on; });
    connect(stayOnTop_, &QAction::triggered, this, [this](bool on) {
        session_.settings.TrayPadStayOnTop = on;
        ApplyStayOnTop(on);
    });
    f->addSeparator();
    connect(AddItem(f, "Exit1", "Close", {}), &QAction::triggered, this, [this] { close(); });
    connect(fileMenu_, &QMenu::aboutToShow, this, [this] { PadFileClick(); });

    // The Edit menu and the editor's pop-up menu show the same commands.
    popup_ = new QMenu(this);
    popup_->setObjectName("TrayPadPopupMenu");
    struct EditItem {
        const char* name;
        const char* caption;
        QKeySequence key;
        void (TTrayScratchPad::*click)();
    };
    // A null `click` means a QPlainTextEdit slot chosen by name in the loop below.
    const EditItem items[] = {
        {"Cut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), nullptr},
        {"Copy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), nullptr},
        {"Paste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &TTrayScratchPad::EditorPasteClick},
        {"SelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A), nullptr},
        {"DelEOL", "Delete to end of line", QKeySequence(Qt::CTRL | Qt::Key_Y),
         &TTrayScratchPad::DelEOLClick},
        {"Clear", "Clear Editor (Wipe)", QKeySequence(Qt::CTRL | Qt::Key_W),
         &TTrayScratchPad::ClearBClick},
    };
    int n = 0;
    for (QMenu* menu : {editMenu_, popup_}) {
        for (const EditItem& item : items) {
            // The editor takes these keys itself (eventFilter); the captions show them.
            auto* a = new QAction(QString::fromUtf8(item.caption) + "\t" +
                                      item.key.toString(QKeySequence::NativeText),
                                  this);
            // n is 0 for the Edit menu and 1 for the pop-up, so the names come out unique, e.g.
            // "Paste0" and "Paste1".
            a->setObjectName(QString::fromUtf8(item.name) + QString::number(n));
            menu->addAction(a);
            const QString name = QString::fromUtf8(item.name);
            if (item.click)
                connect(a, &QAction::triggered, this, item.click);
            else if (name == "Cut")
                connect(a, &QAction::triggered, editor_, &QPlainTextEdit::cut);
            else if (name == "Copy")
                connect(a, &QAction::triggered, editor_, &QPlainTextEdit::copy);
            else
                connect(a, &QAction::triggered, editor_, &QPlainTextEdit::selectAll);
        }
        ++n;
    }

    countMenu_ = new QMenu(this);
    countMenu_->setObjectName("WCD");
    const char* modes[] = {"Words", "Characters", "Lines"};
    // Modes 1, 2 and 3 are Words, Characters and Lines, the range setCountMode accepts.
    for (int mode = 1; mode <= 3; ++mode)
        connect(countMenu_->addAction(modes[mode - 1]), &QAction::triggered, this,
                [this, mode] { setCountMode(mode); });
}

// ---- the text ------------------------------------------------------------------------

QString TTrayScratchPad::text() const {
    return editor_->toPlainText();
}

std::string TTrayScratchPad::PadUtf8() const {
    return Utf8(text());
}

void TTrayScratchPad::setText(const QString& text) {
    editor_->setPlainText(text);
}

bool TTrayScratchPad::isModified() const {
    return editor_->document()->isModified();
}

void TTrayScratchPad::setModified(bool modified) {
    editor_->document()->setModified(modified);
}

void TTrayScratchPad::setEditorFont(const QFont& font) {
    editor_->setFont(font);
}

void TTrayScratchPad::AppendText(const QString& more) {
    QTextCursor c(editor_->document());
    c.movePosition(QTextCursor::End);
    // Lines of the document's kind (CR LF) become the editor's.
    c.insertText(QString(more).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    setModified(true);
}

void TTrayScratchPad::PrepareForTrayMenu() {
    const QString t = text();
    // When the session says a line break should be appended, the "\n" goes in, but the earlier
    // modified flag is restored so the break does not count as an unsaved edit.
    if (TrayMenuStateOf(session_, PadChars(t), t.endsWith(u'\n'), 0).appendLineBreak) {
        const bool modified = isModified();
        AppendText("\n");
        setModified(modified);
    }
}

// ---- showing and closing ---------------------------------------------------------------

void TTrayScratchPad::ShowPadClick() {
    // open_ is set in showEvent and cleared in closeEvent, so a minimised pad still counts as open
    // and gets closed here.
    if (open_)
        close();
    else
        Open();
}

void TTrayScratchPad::Open() {
    QTextCursor c = editor_->textCursor();
    c.movePosition(QTextCursor::Start);
    editor_->setTextCursor(c);
    // Un-minimised first, so show() and raise() bring back a usable window.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    editor_->setFocus();
}

void TTrayScratchPad::showEvent(QShowEvent* event) {
    AuxWindow::showEvent(event);
    open_ = true;
    const Settings& s = session_.settings;
    // The check marks are read again from the settings on every show.
    clearAfterSave_->setChecked(s.TrayPadClearAfterSave);
    saveTessaryAfterSave_->setChecked(s.TrayPadSaveTessaryAfterSave);
    stayOnTop_->setChecked(s.TrayPadStayOnTop);
    RefreshStatus();
}

void TTrayScratchPad::closeEvent(QCloseEvent* event) {
    // Closing only hides: the text and its modified mark stay.
    event->accept();
    hide();
    open_ = false;
    // The note the pad filed last is no longer its own: "Rewrite Save" files anew.
    ClearPadNotes(session_);
}

void TTrayScratchPad::reject() {
    // Esc minimises, wherever the focus is in the window.
    showMinimized();
}

void TTrayScratchPad::changeEvent(QEvent* event) {
    AuxWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        // Stay-on-top is reapplied each time the pad becomes active.
        if (isActiveWindow()) ApplyStayOnTop(session_.settings.TrayPadStayOnTop);
    }
}

void TTrayScratchPad::ApplyStayOnTop(bool on) {
    // No-op when the flag already matches, which avoids a needless hide and show.
    if (on == bool(windowFlags() & Qt::WindowStaysOnTopHint)) return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing the flags hides the window; bring it back without moving it.
    if (visible) show();
}

void TTrayScratchPad::resizeEvent(QResizeEvent* event) {
    AuxWindow::resizeEvent(event);
    if (fullScreen_) {
        maskLeft_->setFixedWidth(width() / 5);
        maskRight_->setFixedWidth(width() / 5);
    }
    RefreshStatus();
}

void TTrayScratchPad::StoreSettings() {
    Settings& s = session_.settings;
    // With TrayPadRememberStatus off nothing is written. In full screen the bounds from before
    // full screen are used.
    if (!s.TrayPadRememberStatus) return;
    s.TrayPadOpen = open_;
    const QRect bounds = fullScreen_ ? normalBounds_ : normalGeometry();
    if (isMaximized()) {
        // -1, -1 marks a maximised pad; width and height still hold the unmaximised size.
        s.TrayPadTop = s.TrayPadLeft = -1;
    } else {
        s.TrayPadLeft = bounds.x();
        s.TrayPadTop = bounds.y();
    }
    s.TrayPadWidth = bounds.width();
    s.TrayPadHeight = bounds.height();
}

void TTrayScratchPad::RestoreAtStart() {
    const Settings& s = session_.settings;
    if (!s.TrayPadRememberStatus || !s.TrayPadOpen) return;
    // Both coordinates negative, as StoreSettings writes, restores maximised. Otherwise the width
    // is at least the minimum (185) and the height at least 100.
    if (s.TrayPadTop < 0 && s.TrayPadLeft < 0) {
        showMaximized();
    } else {
        setGeometry(s.TrayPadLeft, s.TrayPadTop, std::max(s.TrayPadWidth, minimumWidth()),
                    std::max(s.TrayPadHeight, 100));
        show();
    }
}

// ---- filing ------------------------------------------------------------------------------

void TTrayScratchPad::AfterFiling(bool ok) {
    // A failed filing changes nothing in the pad.
    if (!ok) return;
    RefreshStatus();
    if (session_.settings.TrayPadClearAfterSave) editor_->clear();
    // Runs after the optional clear, so the pad ends unmarked whether or not it was wiped; the
    // counts then match the final text.
    setModified(false);
    RefreshCounts();
    // Emitted last, once the pad's state is final.
    if (session_.settings.TrayPadSaveTessaryAfterSave) emit saveDocumentRequested();
}

bool TTrayScratchPad::Save2NotesBClick() {
    const bool ok = FilePadText(session_, "Notes", PadUtf8());
    AfterFiling(ok);
    return ok;
}

bool TTrayScratchPad::Save2PreviousClick() {
    const std::string name = session_.view.LastUsedCategoryName;
    // No last-used category means nothing is filed; PadFileClick also disables this item then.
    if (name.empty()) return false;
    const bool ok = FilePadText(session_, name, PadUtf8());
    AfterFiling(ok);
    return ok;
}

bool TTrayScratchPad::SaveToBClick() {
    const std::optional<std::string> name = ChooseCategoryName(session_);
    if (!name) return false;
    // "Notes" is not recorded as last used, so Save to previous keeps pointing at the earlier
    // category.
    if (*name != "Notes") SetLastUsedCategory(session_, *name);
    const bool ok = FilePadText(session_, *name, PadUtf8());
    AfterFiling(ok);
    return ok;
}

bool TTrayScratchPad::SavetoNewCategory1Click() {
    const std::optional<std::string> name = session_.ui.InputBox("", "Name Category", "");
    // A cancelled or empty name files nothing. The name is converted to Windows-1252; the text
    // goes as UTF-8.
    if (!name || name->empty()) return false;
    const bool ok = FilePadText(session_, text::Utf8ToWin1252(*name), PadUtf8());
    AfterFiling(ok);
    return ok;
}

void TTrayScratchPad::SaveTextBClick() {
    // Saving to a text file leaves the pad's text and modified mark as they are; only the
    // document-save setting is honoured.
    SaveTextAs(session_, NoteTextFromUtf8(PadUtf8()));
    if (session_.settings.TrayPadSaveTessaryAfterSave) emit saveDocumentRequested();
}

void TTrayScratchPad::ResaveClick() {
    const RewriteOutcome out = RewritePadNote(session_, PadUtf8());
    // Only the Filed outcome counts as a filing; any other outcome leaves the pad unchanged.
    if (out == RewriteOutcome::Filed) AfterFiling(true);
}

void TTrayScratchPad::PadFileClick() {
    // Recomputed each time the File menu opens.
    const bool any = !editor_->document()->isEmpty();
    for (QAction* a : filing_)
        a->setEnabled(any);
    saveToPrevious_->setEnabled(any && !session_.view.LastUsedCategoryName.empty());
}

void TTrayScratchPad::OpenTextFileClick() {
    // Confirmation is asked only when the pad has unsaved changes.
    if (isModified() &&
        session_.ui.Confirm("Unsaved changes will be lost.\r\nOpen a new file anyway?",
                            Buttons::OkCancel) != Answer::Ok)
        return;
    const bool onTop = session_.settings.TrayPadStayOnTop;
    // Stay-on-top is dropped while the file dialog is open so the dialog can come in front of the
    // pad, then set back to the setting.
    ApplyStayOnTop(false);
    const std::optional<std::string> path =
        session_.ui.OpenFileDialog({"Open Text File", "Text|*.txt", "", "*.txt"});
    ApplyStayOnTop(onTop);
    if (!path || path->empty()) return;
    QFile file(QString::fromStdString(*path));
    if (!file.open(QIODevice::ReadOnly)) {
        session_.ui.Message("Something unpleasantly weird happened!");
        return;
    }
    const QByteArray bytes = file.readAll();
    const std::u32string chars =
        text::DecodeTextFileBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    std::u32string lf;
    lf.reserve(chars.size());
    // CR LF and a lone CR both become '\n': "a\r\nb\rc" becomes "a\nb\nc".
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') continue;
        lf.push_back(chars[i] == U'\r' ? U'\n' : chars[i]);
    }
    const QString loaded = QString::fromUcs4(lf.data(), static_cast<qsizetype>(lf.size()));
    // The limit uses PadChars, so each line break counts twice. A file that is too big leaves the
    // current text, but the pad is still opened.
    if (PadChars(loaded) < kPadMaxChars) {
        setText(loaded);
        setModified(false);
    } else {
        session_.ui.Message(*path + ":\r\nToo big!");
    }
    Open();
}

// ---- editing -------------------------------------------------------------------------

void TTrayScratchPad::EditorPasteClick() {
    const QString clip = QApplication::clipboard()->text(QClipboard::Clipboard);
    if (clip.isEmpty()) return;
    QTextCursor c = editor_->textCursor();
    // selectedText marks breaks with U+2029; turning them into '\n' makes PadChars count each as
    // two.
    const std::size_t selected =
        PadChars(c.selectedText().replace(QChar::ParagraphSeparator, '\n'));
    // The selected text is replaced by the paste, so its length is taken off the total.
    if (PadPasteFits(PadChars(text()), PadChars(clip), selected)) {
        c.insertText(clip);
        editor_->setTextCursor(c);
    } else {
        session_.ui.Message("Too much text to paste: overflow would occur.");
    }
}

void TTrayScratchPad::DelEOLClick() {
    QTextCursor c = editor_->textCursor();
    // Cleared so the deletion starts at the cursor and not at an old anchor. At the end of a line
    // nothing is removed, and the next line is not joined.
    c.clearSelection();
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    editor_->setTextCursor(c);
}

void TTrayScratchPad::ClearBClick() {
    editor_->clear();
    // A wiped pad is not treated as unsaved.
    setModified(false);
    RefreshCounts();
}

void TTrayScratchPad::InsertTimeStamp() {
    const QString stamp = StampOf(clock());
    QTextCursor c = editor_->textCursor();
    const std::size_t selected = PadChars(c.selectedText());
    // Pasted length minus the replaced selection: a pad 10 characters under the limit with nothing
    // selected is 14 over after the 24-character stamp, and the message says 14.
    const std::size_t after = PadChars(text()) + PadChars(stamp) - selected;
    if (after > kPadMaxChars) {
        session_.ui.Message("Inserted text would be too large by " +
                            std::to_string(after - kPadMaxChars) + " characters!");
        return;
    }
    c.insertText(stamp);
    editor_->setTextCursor(c);
}

void TTrayScratchPad::ToggleFullScreen() {
    // The text and cursor position are kept across the switch; the text is set again only if it
    // differs afterwards.
    const QString kept = text();
    const int cursor = editor_->textCursor().position();
    if (!fullScreen_) {
        wasMaximised_ = isMaximized();
        // When maximised, normalGeometry gives the unmaximised bounds; on the way back they are
        // restored and the pad is maximised again.
        normalBounds_ = wasMaximised_ ? normalGeometry() : geometry();
        fullScreen_ = true;
        showFullScreen();
        // On a 1920-wide screen each mask is 384, leaving a 1152-pixel text column; resizeEvent
        // keeps them in step.
        maskLeft_->setFixedWidth(width() / 5);
        maskRight_->setFixedWidth(width() / 5);
    } else {
        fullScreen_ = false;
        maskLeft_->setFixedWidth(0);
        maskRight_->setFixedWidth(0);
        showNormal();
        setGeometry(normalBounds_);
        if (wasMaximised_) showMaximized();
    }
    if (text() != kept) setText(kept);
    QTextCursor c = editor_->textCursor();
    // Clamped in case the text is shorter than the saved position.
    c.setPosition(std::min(cursor, static_cast<int>(kept.size())));
    editor_->setTextCursor(c);
    editor_->setFocus();
}

bool TTrayScratchPad::eventFilter(QObject* watched, QEvent* event) {
    if (watched == countPanel_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A left click cycles the count mode; a right click opens countMenu_ through the
        // context-menu signal.
        setCountMode(NextPadCountMode(countMode_));
        return true;
    }
    if (watched != editor_) return AuxWindow::eventFilter(watched, event);
    // Accepting ShortcutOverride claims these keys before any shortcut takes them. The action runs
    // only on the KeyPress that follows, so it runs once.
    const bool shortcut = event->type() == QEvent::ShortcutOverride;
    if (event->type() != QEvent::KeyPress && !shortcut)
        return AuxWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    struct Row {
        QKeyCombination keys;
        void (TTrayScratchPad::*action)();
    };
    const Row rows[] = {
        {QKeyCombination(Qt::Key_F5), &TTrayScratchPad::InsertTimeStamp},
        {QKeyCombination(Qt::AltModifier, Qt::Key_F11), &TTrayScratchPad::ToggleFullScreen},
        {QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_F),
         &TTrayScratchPad::ToggleFullScreen},
        {QKeyCombination(ctrl, Qt::Key_V), &TTrayScratchPad::EditorPasteClick},
        {QKeyCombination(ctrl, Qt::Key_Y), &TTrayScratchPad::DelEOLClick},
        {QKeyCombination(ctrl, Qt::Key_W), &TTrayScratchPad::ClearBClick},
    };
    for (const Row& row : rows)
        if (Matches(key, row.keys)) {
            event->accept();
            if (!shortcut) (this->*row.action)();
            return true;
        }
    // Esc minimises here, as in reject, instead of reaching the dialog's own handling.
    if (Matches(key, QKeyCombination(Qt::Key_Escape))) {
        event->accept();
        if (!shortcut) showMinimized();
        return true;
    }
    return AuxWindow::eventFilter(watched, event);
}

// ---- counts and status ------------------------------------------------------------------

void TTrayScratchPad::setCountMode(int mode) {
    // An out-of-range mode falls back to 1, Words.
    countMode_ = mode >= 1 && mode <= 3 ? mode : 1;
    RefreshCounts();
}

QString TTrayScratchPad::countText() const {
    const QString t = text();
    // Words are counted only in mode 1, since that needs a pass over the whole text.
    const std::int64_t words = countMode_ == 1 ? CountWords(session_, Plain1252(t)) : 0;
    // Blocks are lines, so an empty pad counts 1 line.
    const std::int64_t lines = editor_->document()->blockCount();
    return FromUtf8(PadCountText(countMode_, words, static_cast<std::int64_t>(PadChars(t)), lines));
}

void TTrayScratchPad::RefreshCounts() {
    countPanel_->setText(countText());
    RefreshStatus();
}

QString TTrayScratchPad::statusText() const {
    const QTextCursor c = editor_->textCursor();
    std::vector<std::string> forms;
    if (c.hasSelection()) {
        const QString sel = c.selectedText().replace(QChar::ParagraphSeparator, '\n');
        // Capped at the pad's length.
        const std::size_t chars = std::min(PadChars(sel), PadChars(text()));
        forms = PadSelectionTexts(chars, CountWords(session_, Plain1252(sel)));
    } else {
        forms = PadStatusTexts(PadChars(text()),
                               PadChars(QApplication::clipboard()->text(QClipboard::Clipboard)));
    }
    const QFontMetrics metrics(font());
    const int room = status_->width();
    // Forms are tried in order and the first that fits the label's width is used; if none fits,
    // the last one is.
    for (const std::string& form : forms) {
        const QString s = FromUtf8(form);
        if (metrics.horizontalAdvance(s) <= room) return s;
    }
    return FromUtf8(forms.back());
}

QString TTrayScratchPad::lineColumnText() const {
    const QTextCursor c = editor_->textCursor();
    // The line of the selection's end when it was made forwards, else of its start.
    const int at =
        c.position() >= c.anchor() && c.anchor() == anchor_ ? c.selectionEnd() : c.selectionStart();
    const QTextBlock block = editor_->document()->findBlock(at);
    if (block.blockFormat().alignment() & (Qt::AlignRight | Qt::AlignHCenter))
        return QString::number(block.blockNumber() + 1) + ":?";
    return FromUtf8(text::Win1252ToUtf8(FormatCount(block.blockNumber() + 1))) + ":" +
           QString::number(at - block.position() + 1);
}

void TTrayScratchPad::RefreshStatus() {
    const QTextCursor c = editor_->textCursor();
    // Updated only while nothing is selected, so during a selection it holds where the selection
    // began.
    if (!c.hasSelection()) anchor_ = c.position();
    status_->setText(statusText());
    lineColumn_->setText(lineColumnText());
}

} // namespace tessary
