/*
 * Runs the Find window: finding and replacing in the note editor or its scratchpad, finding lines
 * and notes across the session, and adding keywords and boilerplate from its edits. EditorTarget
 * adapts an Editor to find::ReplaceTarget, showing its text in Windows-1252 with CR LF between
 * paragraphs and translating positions between that text and the control. Each button reads the
 * controls into a FindRequest or find::EditorFindOptions, converts the find and replace strings,
 * and hands them with a fresh EditorTarget to the find functions, then reports through the status
 * label. An event filter on both edits takes the keyword and boilerplate shortcuts before the
 * edits see them.
 */
#include "windows/findwindow.h"

#include "core/editor/snippets.h"
#include "core/model/options.h"
#include "core/text/win1252.h"
#include "editor/noteeditor.h"
#include "editor/rtfadapter.h"
#include "qtbridge/qtconvert.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tessary {

namespace {

// An editor as Find and Replace see it: its plain text in Windows-1252 with CR LF between
// paragraphs, and positions in that text (the control counts a paragraph mark as one).
// The editor as Find and Replace see it. The plain text is read from the control once and
// then kept in step with the replacements made through this object, so that Replace All's
// steps over a long note do not each read the whole control again.
class EditorTarget final : public find::ReplaceTarget {
public:
    explicit EditorTarget(Editor& e) : e_(e) {}

    // The text is read on the first call after construction or after SetText, and reused from then
    // on.
    const std::string& Text() const override {
        Load();
        return text_;
    }
    // The whole text is streamed in anew, so the kept text and its break list are dropped and read
    // again on next use.
    void SetText(std::string_view text) override {
        e_.StreamIntoEditor(text, true);
        loaded_ = false;
    }
    std::size_t SelStart() const override { return TextPosition(e_.SelStart()); }
    // Both ends are converted, so a paragraph mark inside the selection counts as two characters:
    // a control selection of three over "a", a mark and "b" has length four here.
    std::size_t SelLength() const override {
        return TextPosition(e_.SelStart() + e_.SelLength()) - TextPosition(e_.SelStart());
    }
    void Select(std::size_t start, std::size_t length) override {
        const int from = ControlPosition(start);
        e_.SetSelection(from, ControlPosition(start + length) - from);
    }
    // Start and length are taken before the replacement, since the control's selection changes
    // with it. On failure false is returned and the kept text stays as it was; on success the kept
    // text is spliced rather than reread, and the inserted text becomes the selection.
    bool ReplaceSelection(std::string_view text) override {
        const std::size_t start = SelStart(), length = SelLength();
        if (!e_.ReplaceSelectionWithText(FromWin1252(text))) return false;
        Splice(start, length, text);
        Select(start, text.size());
        return true;
    }
    bool UniformFormatting() const override {
        // These are control positions, put back after the whole document has been selected to read
        // its formatting.
        const int start = e_.SelStart(), length = e_.SelLength();
        e_.SelectAll();
        // Uniform means every character attribute is the same over the whole text.
        const bool uniform = e_.SelectionCharFormat().uniform == rtf::kAllCharAttrs;
        e_.SetSelection(start, length);
        return uniform;
    }

private:
    void Load() const {
        if (loaded_) return;
        text_ = e_.PlainText();
        breaks_.clear();
        // The index is stepped past the LF so each pair is recorded once, by its CR; in "\r\r\n"
        // only position 1 is recorded.
        for (std::size_t i = 0; i + 1 < text_.size(); ++i)
            if (text_[i] == '\r' && text_[i + 1] == '\n') breaks_.push_back(i++);
        // Characters beyond the 16-bit range take two control positions.
        const QString raw = e_.document()->toRawText();
        // Without such characters a control position equals a model position, and the conversions
        // through the document are skipped.
        pairs_ = std::any_of(raw.begin(), raw.end(), [](QChar ch) { return ch.isSurrogate(); });
        loaded_ = true;
    }

    // The kept text after `length` characters at `start` became `inserted`: the line
    // breaks after it move, those it touched are found again.
    void Splice(std::size_t start, std::size_t length, std::string_view inserted) {
        // Nothing is kept, so nothing needs updating: the next use reads the control afresh.
        if (!loaded_) return;
        text_.replace(start, length, inserted);
        // One character before the start is checked again, since a CR there may have lost or
        // gained the LF after it.
        const std::size_t from = start > 0 ? start - 1 : 0;
        auto first = std::lower_bound(breaks_.begin(), breaks_.end(), from);
        // Breaks from `first` to `after` start inside the rechecked span and are found again;
        // those from `after` on lie wholly after the replaced characters and only move. Replacing
        // 2 characters at 10 with 5 moves a break at 20 to 23.
        auto after = std::lower_bound(first, breaks_.end(), start + length);
        const std::ptrdiff_t delta =
            static_cast<std::ptrdiff_t>(inserted.size()) - static_cast<std::ptrdiff_t>(length);
        for (auto it = after; it != breaks_.end(); ++it)
            *it = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*it) + delta);
        std::vector<std::size_t> found;
        // The rescan covers the character before the start and the inserted text, including a CR
        // that is the last inserted character. The found breaks fall between the earlier kept ones
        // and the moved later ones, so the list stays sorted.
        for (std::size_t i = from; i < start + inserted.size() && i + 1 < text_.size(); ++i)
            if (text_[i] == '\r' && text_[i + 1] == '\n') found.push_back(i);
        const auto at = breaks_.erase(first, after);
        breaks_.insert(at, found.begin(), found.end());
    }

    // A control position as a position in Text(): one more for every paragraph mark
    // before it.
    std::size_t TextPosition(int controlPosition) const {
        Load();
        const std::size_t model = pairs_ ? ModelPosition(*e_.document(), controlPosition)
                                         : static_cast<std::size_t>(std::max(controlPosition, 0));
        // The breaks that start before the model position, each one character more.
        std::size_t low = 0, high = breaks_.size();
        while (low < high) {
            const std::size_t mid = (low + high) / 2;
            // breaks_[mid] - mid is where that break's mark sits in the control, since each
            // earlier break adds one character. In "ab\r\ncd" with breaks {2}, control position 3
            // gives 4, the "c", while 2 stays 2, the CR.
            if (breaks_[mid] - mid < model)
                low = mid + 1;
            else
                high = mid;
        }
        // Control positions past the end give the text's length.
        return std::min(model + low, text_.size());
    }
    int ControlPosition(std::size_t textPosition) const {
        Load();
        textPosition = std::min(textPosition, text_.size());
        // Every break whose second character lies before the position counts once.
        const std::size_t halves =
            textPosition == 0
                ? 0
                : static_cast<std::size_t>(
                      std::lower_bound(breaks_.begin(), breaks_.end(), textPosition - 1) -
                      breaks_.begin());
        const std::size_t model = textPosition - halves;
        return pairs_ ? QtPosition(*e_.document(), model) : static_cast<int>(model);
    }

    Editor& e_;
    // The kept state is mutable because the const accessors fill it on demand.
    mutable bool loaded_ = false;
    mutable std::string text_;
    mutable std::vector<std::size_t> breaks_; // where each CR LF starts in text_
    mutable bool pairs_ = false;
};

} // namespace

TFRWindow::TFRWindow(Session& session, NoteEditor& editor, QWidget* parent)
    : AuxWindow("FRWindow", "Find", parent), session_(session), editor_(editor) {
    auto* layout = new QGridLayout(this);
    TextToFind = new QLineEdit(this);
    TextToFind->setObjectName("TextToFind");
    TextToReplace = new QLineEdit(this);
    TextToReplace->setObjectName("TextToReplace");
    // The filter hands key presses in both edits to TextToFindKeyDown first.
    TextToFind->installEventFilter(this);
    TextToReplace->installEventFilter(this);
    SwapFR = new QPushButton(QString::fromUtf8("\u21C5"), this);
    SwapFR->setObjectName("SwapFR");
    SwapFR->setFlat(true);
    // Clicking the swap button leaves the focus in the edit being typed in.
    SwapFR->setFocusPolicy(Qt::NoFocus);
    SwapFR->setFixedWidth(SwapFR->fontMetrics().horizontalAdvance("WW") + 4);
    FromCursorUp = new QRadioButton("Cursor &Up", this);
    FromCursorUp->setObjectName("FromCursorUp");
    FromCursorDown = new QRadioButton("Cursor &Down", this);
    FromCursorDown->setObjectName("FromCursorDown");
    FromCursorDown->setChecked(true);
    FromStart = new QRadioButton("From &Start", this);
    FromStart->setObjectName("FromStart");
    Find = new QPushButton("&Find", this);
    Find->setObjectName("Find");
    FindAll = new QPushButton("Find &Lines", this);
    FindAll->setObjectName("FindAll");
    Replace = new QPushButton("&Replace", this);
    Replace->setObjectName("Replace");
    ReplaceAll = new QPushButton("Replace &All", this);
    ReplaceAll->setObjectName("ReplaceAll");
    UseSimReturn = new QCheckBox("Use CR substitute:", this);
    UseSimReturn->setObjectName("UseSimReturn");
    SimReturn = new QLineEdit("!", this);
    SimReturn->setObjectName("SimReturn");
    // The substitute is a single character.
    SimReturn->setMaxLength(1);
    SimReturn->setFixedWidth(SimReturn->fontMetrics().horizontalAdvance("WW") + 8);
    MatchCase = new QCheckBox("Match &Case", this);
    MatchCase->setObjectName("MatchCase");
    WholeWords = new QCheckBox("Whole &Words", this);
    WholeWords->setObjectName("WholeWords");
    XTag = new QCheckBox("&Bounded Find", this);
    XTag->setObjectName("XTag");
    FindNotes = new QPushButton("Find &Notes", this);
    FindNotes->setObjectName("FindNotes");
    SetLimits = new QPushButton("Find Notes &In:", this);
    SetLimits->setObjectName("SetLimits");
    FRCloseBtn = new QPushButton("Close", this);
    FRCloseBtn->setObjectName("FRCloseBtn");
    FRWStat = new QLabel(this);
    FRWStat->setObjectName("FRWStat");
    FRWStat->setAutoFillBackground(true);
    FRWStat->setFrameShape(QFrame::Panel);
    FRWStat->setFrameShadow(QFrame::Sunken);

    layout->addWidget(TextToFind, 0, 0, 1, 3);
    layout->addWidget(TextToReplace, 1, 0, 1, 3);
    layout->addWidget(SwapFR, 0, 3, 2, 1);
    layout->addWidget(UseSimReturn, 2, 0);
    layout->addWidget(SimReturn, 2, 1);
    layout->addWidget(FromCursorUp, 3, 0);
    layout->addWidget(FromCursorDown, 3, 1);
    layout->addWidget(FromStart, 3, 2);
    layout->addWidget(MatchCase, 4, 0);
    layout->addWidget(WholeWords, 4, 1);
    layout->addWidget(XTag, 4, 2);
    layout->addWidget(Find, 5, 0);
    layout->addWidget(FindAll, 5, 1);
    layout->addWidget(Replace, 5, 2);
    layout->addWidget(ReplaceAll, 6, 0);
    layout->addWidget(FindNotes, 6, 1);
    layout->addWidget(SetLimits, 6, 2);
    layout->addWidget(FRCloseBtn, 7, 2);
    layout->addWidget(FRWStat, 8, 0, 1, 4);

    // Called once here to set the substitute edit's first state, since toggled fires only on a
    // change.
    UseSimReturnClick();
    connect(UseSimReturn, &QCheckBox::toggled, this, [this] { UseSimReturnClick(); });
    connect(Find, &QPushButton::clicked, this, [this] { FindClick(); });
    connect(FindAll, &QPushButton::clicked, this, [this] { FindAllClick(); });
    connect(Replace, &QPushButton::clicked, this, [this] { ReplaceClick(); });
    connect(ReplaceAll, &QPushButton::clicked, this, [this] { ReplaceAllClick(); });
    connect(SwapFR, &QPushButton::clicked, this, [this] { SwapFRClick(); });
    connect(FindNotes, &QPushButton::clicked, this, [this] { FindNotesClick(false); });
    connect(SetLimits, &QPushButton::clicked, this, [this] { SetLimitsClick(); });
    connect(FRCloseBtn, &QPushButton::clicked, this, [this] { Close(); });
    SetStatus(QString(), false);

    // The top at ten 35ths of the screen's height, centred across it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        adjustSize();
        // The height is divided by 35 before it is multiplied, so a height of 1050 puts the top
        // 300 below the screen's top; adjustSize comes first so that width() is the laid-out
        // width.
        move(area.x() + (area.width() - width()) / 2, area.y() + area.height() / 35 * 10);
    }
}

void TFRWindow::EditorFindClick() {
    show();
    raise();
    activateWindow();
    // open_ follows what the user asked for; Close and closeEvent clear it.
    open_ = true;
    TextToFind->setFocus();
}

FindRequest TFRWindow::Request() const {
    FindRequest request;
    request.text = TextToFind->text().toStdString();
    request.matchCase = MatchCase->isChecked();
    request.wholeWords = WholeWords->isChecked();
    request.bounded = XTag->isChecked();
    request.useLineBreakSubstitute = UseSimReturn->isChecked();
    request.lineBreakSubstitute = SimReturn->text().toStdString();
    return request;
}

// scopeOnly is passed on to FindNotes unchanged; SetLimitsClick passes true.
void TFRWindow::FindNotesClick(bool scopeOnly) {
    SetStatus(QString(), false);
    QWidget* main = parentWidget();
    // The main window is disabled during the search and enabled again after it.
    if (main) main->setEnabled(false);
    const FindRequest request = Request();
    const FindNotesResult result = tessary::FindNotes(session_, request, scopeOnly);
    // The first term and the case and whole-word options are kept for SelectFoundNoteTerm; with no
    // terms an empty term is kept.
    lastNotesTerm_ = result.terms.empty() ? std::string() : result.terms.front();
    lastNotesOptions_.matchCase = request.matchCase;
    lastNotesOptions_.wholeWords = request.wholeWords;
    if (main) main->setEnabled(true);
    SetStatus(QString::fromStdString(result.status), result.alert);
    TextToFind->setFocus();
}

void TFRWindow::SetLimitsClick() {
    QDialog dialog(this);
    dialog.setObjectName("FindIn");
    dialog.setWindowTitle("Find In...");
    auto* list = new QListWidget(&dialog);
    list->setObjectName("FindInList");
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* sort = new QPushButton("Sort", &dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(sort);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(sort, &QPushButton::clicked, list, [list] { list->sortItems(); });
    TessaryDocument& doc = session_.doc;
    // Only categories in use, up to the smaller of the last column and kMaxCategories, are listed,
    // each carrying its number and preselected when already in the find scope.
    const int last = std::min(session_.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last; ++c) {
        if (!doc.InUse(c)) continue;
        auto* item = new QListWidgetItem(
            FromUtf8(DisplayLineUtf8(text::Win1252ToUtf8(doc.Name(c)), 80)), list);
        item->setData(Qt::UserRole, c);
        item->setSelected(IsInFindScope(doc, c, 0));
    }
    // Cancel leaves the scope as it was; OK stores the chosen numbers, possibly none, and searches
    // within them.
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<int> chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            chosen.push_back(list->item(i)->data(Qt::UserRole).toInt());
    SetFindScope(session_, chosen);
    FindNotesClick(true);
}

Editor& TFRWindow::Target() const {
    // The scratchpad while it is the main window's active control.
    Editor* pad = editor_.scratchpad();
    const QWidget* main = parentWidget();
    // The scratchpad is used only while it holds the main window's focus; otherwise, or with no
    // main window, the note editor.
    if (pad && main && main->focusWidget() == pad) return *pad;
    return editor_;
}

find::EditorFindOptions TFRWindow::EditorOptions() const {
    find::EditorFindOptions options;
    // From Start wins over the direction buttons; with neither it nor Cursor Up checked the search
    // goes down from the cursor.
    options.from = FromStart->isChecked()      ? find::FindFrom::Start
                   : FromCursorUp->isChecked() ? find::FindFrom::CursorUp
                                               : find::FindFrom::CursorDown;
    options.matchCase = MatchCase->isChecked();
    options.wholeWords = WholeWords->isChecked();
    return options;
}

std::string TFRWindow::FindText() const {
    // ConvertFindText applies the request's substitute settings, then the result is put into
    // Windows-1252, the encoding of EditorTarget's text.
    return text::Utf8ToWin1252(ConvertFindText(Request(), TextToFind->text().toStdString()));
}

std::string TFRWindow::ReplaceText() const {
    return text::Utf8ToWin1252(ConvertFindText(Request(), TextToReplace->text().toStdString()));
}

void TFRWindow::FindClick() {
    Editor& target = Target();
    EditorTarget editor(target);
    // A negative result means no match; on a match the focus goes to the editor so the selected
    // match shows.
    if (find::FindNext(editor, FindText(), EditorOptions()) >= 0) {
        SetStatus(QString(), false);
        target.setFocus();
        target.ensureCursorVisible();
    } else {
        SetStatus("Text not found.", true);
        // The edit takes the focus only while this window is visible.
        if (isVisible()) TextToFind->setFocus();
    }
}

void TFRWindow::ReplaceClick() {
    Editor& target = Target();
    EditorTarget editor(target);
    if (find::ReplaceStep(editor, FindText(), ReplaceText(), EditorOptions(),
                          UseSimReturn->isChecked()) < 0)
        SetStatus("Text not found.", true);
    else
        target.ensureCursorVisible();
    TextToFind->setFocus();
}

void TFRWindow::ReplaceAllClick() {
    Editor& target = Target();
    // The target counts as the scratchpad whenever it is not the note editor; the matching name is
    // passed to ReplaceAll.
    const bool pad = &target != static_cast<Editor*>(&editor_);
    EditorTarget editor(target);
    // The editor's change handler waits until the end, and the control shows nothing
    // until then.
    target.DetachChangeHandler();
    target.setUpdatesEnabled(false);
    // This read selects the whole document and restores the selection while updates are off, so
    // nothing of it shows.
    const bool uniform = editor.UniformFormatting();
    SetStatus(uniform ? "Using plain text replace." : "Using rich text replace.", false);
    if (!uniform) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The Replace steps form one edit of the document: it is laid out once at the end,
    // not after every step, and one undo takes them all back.
    QTextCursor group(target.document());
    // Only the rich text path runs as one grouped edit under the wait cursor.
    if (!uniform) group.beginEditBlock();
    const find::ReplaceAllResult result =
        find::ReplaceAll(editor, FindText(), ReplaceText(), EditorOptions(),
                         pad ? "Scratchpad" : "Editor", UseSimReturn->isChecked());
    if (!uniform) {
        group.endEditBlock();
        QGuiApplication::restoreOverrideCursor();
    }
    SetStatus(QString::fromStdString(result.status), result.alert);
    if (result.stoppedAtLimit) session_.ui.Message(find::kSizeLimitMessage);
    TextToFind->setFocus();
    // Updates and the change handler come back only after all the steps, so the editor repaints
    // once.
    target.setUpdatesEnabled(true);
    target.viewport()->update();
    target.AttachChangeHandler();
    if (result.count > 0) {
        // The one assignment of the single-string replace leaves a fresh document.
        target.document()->setModified(true);
        emit target.EditorChange();
    }
}

void TFRWindow::FindAllClick() {
    // Find Lines always reads the note editor, never the scratchpad, and keeps the result.
    lastFindLines_ = tessary::FindLines(session_, editor_.PlainText(), Request());
    SetStatus(QString::fromStdString(lastFindLines_.status), false);
}

void TFRWindow::SwapFRClick() {
    const QString find = TextToFind->text();
    TextToFind->setText(TextToReplace->text());
    TextToReplace->setText(find);
}

QString TFRWindow::StatusText() const {
    return FRWStat->text();
}

void TFRWindow::SelectFoundNoteTerm() {
    const std::u32string text = editor_.toPlainText().toStdU32String();
    const std::u32string term = QString::fromStdString(lastNotesTerm_).toStdU32String();
    // find::Find returns a position counted from 1, or 0 when the term is absent.
    const std::size_t at = find::Find(term, text, 1, lastNotesOptions_);
    if (at == 0) {
        SetStatus("?: " + TextToFind->text(), false);
        return;
    }
    // Positions of the control count UTF-16 units.
    const auto start = static_cast<int>(QString::fromStdU32String(text.substr(0, at - 1)).size());
    const auto length = static_cast<int>(QString::fromStdU32String(term).size());
    // The note's modified flag is kept as it was across the selection.
    const bool modified = editor_.isModified();
    editor_.SetSelection(start, length);
    editor_.ensureCursorVisible();
    editor_.setModified(modified);
}

void TFRWindow::SetStatus(const QString& text, bool alert) {
    alert_ = alert;
    QPalette palette = FRWStat->palette();
    // An alert shows white on black; otherwise the label takes the button colours. alert_ records
    // which kind is shown.
    palette.setColor(QPalette::Window, alert ? QColor(Qt::black) : palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText,
                     alert ? QColor(Qt::white) : palette.color(QPalette::ButtonText));
    FRWStat->setPalette(palette);
    FRWStat->setText(text);
}

void TFRWindow::UseSimReturnClick() {
    const bool on = UseSimReturn->isChecked();
    SimReturn->setEnabled(on);
    // The frame follows the enabled state, so a disabled substitute shows as plain text.
    SimReturn->setFrame(on);
}

void TFRWindow::Close() {
    open_ = false;
    hide();
}

void TFRWindow::keyPressEvent(QKeyEvent* event) {
    // Esc or Ctrl+F hide the window.
    if (event->key() == Qt::Key_Escape ||
        (event->key() == Qt::Key_F && event->modifiers() == Qt::ControlModifier)) {
        Close();
        return;
    }
    AuxWindow::keyPressEvent(event);
}

bool TFRWindow::eventFilter(QObject* watched, QEvent* event) {
    // Handled shortcuts are consumed; every other key goes on to the edit.
    if (event->type() == QEvent::KeyPress && (watched == TextToFind || watched == TextToReplace)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (TextToFindKeyDown(*static_cast<QLineEdit*>(watched), key->key(), key->modifiers()))
            return true;
    }
    return AuxWindow::eventFilter(watched, event);
}

bool TFRWindow::TextToFindKeyDown(QLineEdit& edit, int key, Qt::KeyboardModifiers modifiers) {
    // Other modifiers, such as keypad, are masked off; with Ctrl, Shift and Alt all held neither
    // mode matches and the key passes through.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // Ctrl+Shift picks an entry from a list into the edit; Ctrl+Alt adds the edit's text to the
    // list. B means boilerplate and K keywords.
    const bool choose = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool add = mods == (Qt::ControlModifier | Qt::AltModifier);
    if ((!choose && !add) || (key != Qt::Key_B && key != Qt::Key_K)) return false;
    const bool keywords = key == Qt::Key_K;
    TessaryDocument& doc = session_.doc;
    if (choose) {
        const StringList& list = keywords ? doc.KeywordList : doc.BoilerplateList;
        if (list.empty()) {
            SetStatus(keywords ? "No keywords defined." : "No boilerplate text defined.", true);
            return true;
        }
        std::vector<std::string> items;
        for (const std::string& entry : list)
            items.push_back(text::Win1252ToUtf8(entry));
        const int chosen = session_.ui.Choose(keywords ? "Keywords" : "Boilerplate Text", items);
        // A cancelled or out-of-range choice inserts nothing, but the key is still consumed.
        if (chosen >= 0 && static_cast<std::size_t>(chosen) < list.size())
            edit.insert(FromWin1252(list[static_cast<std::size_t>(chosen)]));
        return true;
    }
    const bool selection = edit.hasSelectedText();
    // Keywords come from the selection only.
    const QString taken = selection ? edit.selectedText() : keywords ? QString() : edit.text();
    // Surrounding whitespace is trimmed; an empty result, such as a keyword shortcut with no
    // selection, only shows the "Space?" message.
    const std::string bytes = text::Utf8ToWin1252(taken.trimmed().toStdString());
    if (bytes.empty()) {
        session_.ui.Message("Space?");
        return true;
    }
    if (keywords) {
        AddKeyword(session_, KeywordEntry(bytes));
        SetStatus("Selection added to Keywords", false);
    } else {
        AddBoilerplate(session_, bytes);
        SetStatus(selection ? "Selection added to Boilerplate" : "Text added to Boilerplate",
                  false);
    }
    // Navigators are told after either list grows.
    session_.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    return true;
}

void TFRWindow::closeEvent(QCloseEvent* event) {
    // Closing through the window frame clears open_ just as Close does.
    open_ = false;
    AuxWindow::closeEvent(event);
}

} // namespace tessary
