#include "windows/findwindow.h"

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
#include <QVBoxLayout>

namespace tessary {

namespace {

// An editor as Find and Replace see it: its plain text in Windows-1252 with CR LF between
// paragraphs, and positions in that text (the control counts a paragraph mark as one).
class EditorTarget final : public find::ReplaceTarget {
public:
    explicit EditorTarget(Editor& e) : e_(e) {}

    std::string Text() const override { return e_.PlainText(); }
    void SetText(std::string_view text) override { e_.StreamIntoEditor(text, true); }
    std::size_t SelStart() const override { return TextPosition(e_.SelStart()); }
    std::size_t SelLength() const override {
        return TextPosition(e_.SelStart() + e_.SelLength()) - TextPosition(e_.SelStart());
    }
    void Select(std::size_t start, std::size_t length) override {
        const std::string text = Text();
        const int from = ControlPosition(text, start);
        e_.SetSelection(from, ControlPosition(text, start + length) - from);
    }
    bool ReplaceSelection(std::string_view text) override {
        const std::size_t start = SelStart();
        if (!e_.ReplaceSelectionWithText(FromWin1252(text))) return false;
        Select(start, text.size());
        return true;
    }
    bool UniformFormatting() const override {
        const int start = e_.SelStart(), length = e_.SelLength();
        e_.SelectAll();
        const bool uniform = e_.SelectionCharFormat().uniform == rtf::kAllCharAttrs;
        e_.SetSelection(start, length);
        return uniform;
    }

private:
    // A control position as a position in Text(): one more for every paragraph mark
    // before it.
    std::size_t TextPosition(int controlPosition) const {
        const std::size_t model = ModelPosition(*e_.document(), controlPosition);
        const std::string text = Text();
        std::size_t pos = 0;
        for (std::size_t seen = 0; pos < text.size() && seen < model; ++seen)
            pos += text.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
        return pos;
    }
    int ControlPosition(const std::string& text, std::size_t textPosition) const {
        std::size_t model = 0;
        for (std::size_t pos = 0; pos < textPosition && pos < text.size(); ++model)
            pos += text.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
        return QtPosition(*e_.document(), model);
    }

    Editor& e_;
};

} // namespace

TFRWindow::TFRWindow(Session& session, NoteEditor& editor, QWidget* parent)
    : AuxWindow("FRWindow", "Find", parent), session_(session), editor_(editor) {
    auto* layout = new QGridLayout(this);
    TextToFind = new QLineEdit(this);
    TextToFind->setObjectName("TextToFind");
    TextToReplace = new QLineEdit(this);
    TextToReplace->setObjectName("TextToReplace");
    SwapFR = new QPushButton(QString::fromUtf8("\u21C5"), this);
    SwapFR->setObjectName("SwapFR");
    SwapFR->setFlat(true);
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
        move(area.x() + (area.width() - width()) / 2, area.y() + area.height() / 35 * 10);
    }
}

void TFRWindow::EditorFindClick() {
    show();
    raise();
    activateWindow();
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

void TFRWindow::FindNotesClick(bool scopeOnly) {
    SetStatus(QString(), false);
    QWidget* main = parentWidget();
    if (main) main->setEnabled(false);
    const FindRequest request = Request();
    const FindNotesResult result = tessary::FindNotes(session_, request, scopeOnly);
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
    const int last = std::min(session_.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last; ++c) {
        if (!doc.InUse(c)) continue;
        auto* item = new QListWidgetItem(
            FromUtf8(DisplayLineUtf8(text::Win1252ToUtf8(doc.Name(c)), 80)), list);
        item->setData(Qt::UserRole, c);
        item->setSelected(IsInFindScope(doc, c, 0));
    }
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
    if (pad && main && main->focusWidget() == pad) return *pad;
    return editor_;
}

find::EditorFindOptions TFRWindow::EditorOptions() const {
    find::EditorFindOptions options;
    options.from = FromStart->isChecked()      ? find::FindFrom::Start
                   : FromCursorUp->isChecked() ? find::FindFrom::CursorUp
                                               : find::FindFrom::CursorDown;
    options.matchCase = MatchCase->isChecked();
    options.wholeWords = WholeWords->isChecked();
    return options;
}

std::string TFRWindow::FindText() const {
    return text::Utf8ToWin1252(ConvertFindText(Request(), TextToFind->text().toStdString()));
}

std::string TFRWindow::ReplaceText() const {
    return text::Utf8ToWin1252(ConvertFindText(Request(), TextToReplace->text().toStdString()));
}

void TFRWindow::FindClick() {
    Editor& target = Target();
    EditorTarget editor(target);
    if (find::FindNext(editor, FindText(), EditorOptions()) >= 0) {
        SetStatus(QString(), false);
        target.setFocus();
        target.ensureCursorVisible();
    } else {
        SetStatus("Text not found.", true);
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
    const bool pad = &target != static_cast<Editor*>(&editor_);
    EditorTarget editor(target);
    // The editor's change handler waits until the end, and the control shows nothing
    // until then.
    target.DetachChangeHandler();
    target.setUpdatesEnabled(false);
    const bool uniform = editor.UniformFormatting();
    SetStatus(uniform ? "Using plain text replace." : "Using rich text replace.", false);
    if (!uniform) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const find::ReplaceAllResult result =
        find::ReplaceAll(editor, FindText(), ReplaceText(), EditorOptions(),
                         pad ? "Scratchpad" : "Editor", UseSimReturn->isChecked());
    if (!uniform) QGuiApplication::restoreOverrideCursor();
    SetStatus(QString::fromStdString(result.status), result.alert);
    if (result.stoppedAtLimit) session_.ui.Message(find::kSizeLimitMessage);
    TextToFind->setFocus();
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
    const std::size_t at = find::Find(term, text, 1, lastNotesOptions_);
    if (at == 0) {
        SetStatus("?: " + TextToFind->text(), false);
        return;
    }
    // Positions of the control count UTF-16 units.
    const auto start = static_cast<int>(QString::fromStdU32String(text.substr(0, at - 1)).size());
    const auto length = static_cast<int>(QString::fromStdU32String(term).size());
    const bool modified = editor_.isModified();
    editor_.SetSelection(start, length);
    editor_.ensureCursorVisible();
    editor_.setModified(modified);
}

void TFRWindow::SetStatus(const QString& text, bool alert) {
    alert_ = alert;
    QPalette palette = FRWStat->palette();
    palette.setColor(QPalette::Window, alert ? QColor(Qt::black) : palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText,
                     alert ? QColor(Qt::white) : palette.color(QPalette::ButtonText));
    FRWStat->setPalette(palette);
    FRWStat->setText(text);
}

void TFRWindow::UseSimReturnClick() {
    const bool on = UseSimReturn->isChecked();
    SimReturn->setEnabled(on);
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

void TFRWindow::closeEvent(QCloseEvent* event) {
    open_ = false;
    AuxWindow::closeEvent(event);
}

} // namespace tessary
