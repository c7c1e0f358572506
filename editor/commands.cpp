#include "editor/commands.h"

#include "core/model/operations.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "core/storage/commands.h"
#include "core/text/win1252.h"
#include "editor/rtfadapter.h"
#include "qtbridge/qtconvert.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

namespace {

constexpr Qt::KeyboardModifiers kMatched =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

constexpr char16_t kEmDash = 0x2014;      // Windows-1252 0x97
constexpr char16_t kCopyright = 0x00A9;   // 0xA9
constexpr char16_t kTrademark = 0x2122;   // 0x99
constexpr char16_t kLeftSingle = 0x2018;  // 0x91
constexpr char16_t kRightSingle = 0x2019; // 0x92
constexpr char16_t kLeftDouble = 0x201C;  // 0x93
constexpr char16_t kRightDouble = 0x201D; // 0x94

const std::vector<std::uint32_t> kCustomColors = {
    0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FF00FF, 0x00FFFF00, 0x00C0C0C0, 0x00A0A0A0,
    0x00000080, 0x00008000, 0x00800000, 0x000080FF, 0x008000FF, 0x008080FF, 0x00808080, 0x00606060};

// Whether a key event is `key` (or, for shifted combinations, the character Shift gives
// on the layout) with exactly the modifiers `mods`.
bool Is(const QKeyEvent* e, Qt::KeyboardModifiers mods, std::initializer_list<int> keys) {
    if ((e->modifiers() & kMatched) != mods) return false;
    return std::find(keys.begin(), keys.end(), e->key()) != keys.end();
}

void SetCaret(Editor& e, int position) {
    QTextCursor c = e.textCursor();
    c.setPosition(std::clamp(position, 0, e.TextLength()));
    e.setTextCursor(c);
    e.ensureCursorVisible();
}

rtf::CharFormat WithStyle(Style style, bool on) {
    rtf::CharFormat f;
    switch (style) {
    case Style::Bold:
        f.bold = on;
        break;
    case Style::Italic:
        f.italic = on;
        break;
    case Style::Underline:
        f.underline = on;
        break;
    case Style::StrikeOut:
        f.strikeOut = on;
        break;
    }
    return f;
}

unsigned MaskOf(Style style) {
    switch (style) {
    case Style::Bold:
        return rtf::kBold;
    case Style::Italic:
        return rtf::kItalic;
    case Style::Underline:
        return rtf::kUnderline;
    case Style::StrikeOut:
        return rtf::kStrikeOut;
    }
    return 0;
}

bool HasStyle(const rtf::CharFormat& f, Style style) {
    switch (style) {
    case Style::Bold:
        return f.bold;
    case Style::Italic:
        return f.italic;
    case Style::Underline:
        return f.underline;
    case Style::StrikeOut:
        return f.strikeOut;
    }
    return false;
}

// The modal "Debug Messages" window: a plain-text view of the list; edits are dropped.
void ShowDebugWindow(QWidget* parent, const StringList& lines) {
    QDialog dialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint);
    dialog.setWindowTitle("Debug Messages");
    auto* view = new QPlainTextEdit(&dialog);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QString text;
    for (const std::string& line : lines)
        text += FromWin1252(line) + '\n';
    view->setPlainText(text.left(Editor::kMaxLength));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    const QFontMetrics metrics(view->font());
    dialog.resize(metrics.horizontalAdvance(QString(30, 'M')), metrics.lineSpacing() * 30);
    if (const QScreen* screen = dialog.screen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    dialog.exec();
}

} // namespace

EditorCommands::EditorCommands(NoteEditor& main, QObject* parent)
    : QObject(parent), main_(main), session_(main.session()) {
    InstallKeys(main_);
    if (main_.scratchpad()) InstallKeys(*main_.scratchpad());
    if (main_.coEditor()) InstallKeys(*main_.coEditor());
}

void EditorCommands::InstallKeys(Editor& e) {
    Editor* editor = &e;
    e.keyHandler = [this, editor](QKeyEvent* event) { return EditorKeyDown(*editor, event); };
    e.pasteHandler = [this, editor](const QMimeData* data) { PasteData(*editor, data); };
}

Editor* EditorCommands::ActiveEditor() {
    if (keyTarget_) return keyTarget_;
    Editor* co = main_.coEditor();
    if (co && co->window() != main_.window() && co->window()->isVisible() &&
        QApplication::activeWindow() == co->window())
        return co;
    if (main_.hasFocus()) return &main_;
    if (hooks.gridHasFocus && hooks.gridHasFocus()) return &main_;
    Editor* pad = main_.scratchpad();
    if (pad && pad->hasFocus()) return pad;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Formatting

void EditorCommands::ToggleStyle(Style style) {
    Editor* e = ActiveEditor();
    if (!e) return;
    if (main_.takeDoubleClicked()) {
        // A double-clicked word may come with its trailing space.
        const int start = e->SelStart(), length = e->SelLength();
        if (length > 0 && e->document()->characterAt(start + length - 1) == u' ')
            e->SetSelection(start, length - 1);
    }
    const bool on = HasStyle(e->SelectionCharFormat().format, style);
    e->SetSelectionCharFormat(WithStyle(style, !on), MaskOf(style));
}

void EditorCommands::CenterBClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const bool left = e->SelectionParaFormat().format.align == rtf::Align::Left;
    e->SetAlignment(left ? rtf::Align::Center : rtf::Align::Left);
}

void EditorCommands::CaseBClick(Qt::KeyboardModifiers modifiers) {
    Editor* e = ActiveEditor();
    if (!e || !e->hasFocus() || e->SelLength() == 0) return;
    const int start = e->SelStart();
    const QLocale locale;
    const rtf::RichText content = e->Content();
    const std::size_t from = ModelPosition(*e->document(), start);
    const std::size_t to = ModelPosition(*e->document(), start + e->SelLength());
    const rtf::RichText slice = content.Slice(from, to - from);
    const QString selected = ToQString(content.Text(from, to - from));
    enum { Capitalise, Upper, Lower } mode;
    if (modifiers & Qt::ControlModifier)
        mode = Capitalise;
    else if (!selected.front().isUpper() || (modifiers & Qt::ShiftModifier))
        mode = Upper;
    else
        mode = Lower;
    // The same runs with their text mapped, so that every run keeps its format.
    std::vector<rtf::Paragraph> paras = slice.Paragraphs();
    bool first = true;
    for (rtf::Paragraph& p : paras)
        for (rtf::Run& r : p.runs) {
            const QString text = ToQString(r.text);
            QString mapped;
            if (mode == Upper)
                mapped = locale.toUpper(text);
            else if (mode == Lower || !first)
                mapped = locale.toLower(text);
            else
                mapped = locale.toUpper(text.left(1)) + locale.toLower(text.mid(1));
            first = false;
            r.text = FromQString(mapped);
        }
    QTextCursor c = e->textCursor();
    ReplaceWithRichText(c, rtf::RichText(std::move(paras)));
    const int end = c.position();
    e->SetSelection(start, end - start);
}

void EditorCommands::ColorBClick() {
    Editor* e = ActiveEditor();
    if (!e || !hooks.chooseColor) return;
    const rtf::Color now = e->SelectionCharFormat().format.color;
    const QColor initial =
        now.automatic ? QColor(Qt::black) : QColor(now.Red(), now.Green(), now.Blue());
    const std::optional<QColor> chosen = hooks.chooseColor(initial, kCustomColors);
    if (!chosen) return;
    rtf::CharFormat f;
    f.color = rtf::Color::Rgb(std::uint8_t(chosen->red()), std::uint8_t(chosen->green()),
                              std::uint8_t(chosen->blue()));
    e->SetSelectionCharFormat(f, rtf::kColor);
}

void EditorCommands::FontBClick() {
    Editor* e = ActiveEditor();
    if (!e || !hooks.chooseFont) return;
    const rtf::CharFormat now = e->SelectionCharFormat().format;
    const auto chosen = hooks.chooseFont(now.face, now.size / 2.0);
    if (!chosen) return;
    rtf::CharFormat f;
    f.face = rtf::NormalizeFace(chosen->first);
    f.size = std::clamp(static_cast<int>(chosen->second * 2 + 0.5), rtf::kMinSize, rtf::kMaxSize);
    e->SetSelectionCharFormat(f, rtf::kFace | rtf::kSize);
}

QString EditorCommands::FormatMCaption() {
    QString caption = "Set Font Size";
    if (Editor* e = ActiveEditor()) {
        const rtf::CharSelection sel = e->SelectionCharFormat();
        if (sel.uniform & rtf::kSize) caption += QString(" (now %1)").arg(sel.format.size / 2);
    }
    return caption;
}

void EditorCommands::FontSizeClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const rtf::CharSelection sel = e->SelectionCharFormat();
    const std::string prompt = sel.uniform & rtf::kSize
                                   ? "Currently seems to be " + std::to_string(sel.format.size / 2)
                                   : std::string();
    const std::optional<std::string> answer = session_.ui.InputBox("Set Font Size", prompt, "");
    if (!answer) return;
    const QString input = FromUtf8(*answer).trimmed();
    bool ok = false;
    const int points = input.toInt(&ok, 10);
    if (!ok || points <= 0) {
        session_.ui.Message("Huh?");
        return;
    }
    rtf::CharFormat f;
    f.size = std::clamp(points, 1, rtf::kMaxSize / 2) * 2;
    e->SetSelectionCharFormat(f, rtf::kSize);
}

void EditorCommands::Courier10Click() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const int start = e->SelStart(), length = e->SelLength();
    e->SelectAll();
    e->SetSelectionCharFormat(main_.StandardFormat(), rtf::kFace | rtf::kSize | rtf::kBold |
                                                          rtf::kItalic | rtf::kUnderline |
                                                          rtf::kStrikeOut);
    e->SetSelection(start, length);
}

void EditorCommands::EditorializeClick() {
    Editor* e = ActiveEditor();
    if (e && hooks.showEditorialColors) hooks.showEditorialColors(*e);
}

// ---------------------------------------------------------------------------------------
// Clipboard

void EditorCommands::CutOrCopy(bool cut) {
    Editor* e = ActiveEditor();
    if (!e || e->SelLength() == 0) return;
    const rtf::RichText content = e->Content();
    const std::size_t from = ModelPosition(*e->document(), e->SelStart());
    const std::size_t length = ModelPosition(*e->document(), e->SelStart() + e->SelLength()) - from;
    const std::string text = content.PlainTextUtf8(from, length);
    // Text that looks plain goes as plain text only.
    if (content.HasPlainAttributes(from, length))
        session_.ui.SetClipboard(text, {});
    else
        session_.ui.SetClipboard(text, rtf::WriteRtf(content, from, length));
    if (cut) e->textCursor().removeSelectedText();
}

void EditorCommands::EditorCutClick() {
    CutOrCopy(true);
}

void EditorCommands::EditorCopyClick() {
    CutOrCopy(false);
}

void EditorCommands::EditorPasteClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const bool hasRtf = session_.ui.ClipboardHasRtf();
    Paste(*e, FromUtf8(session_.ui.ClipboardText()), hasRtf,
          hasRtf ? session_.ui.ClipboardRtf() : std::string());
}

void EditorCommands::PasteData(Editor& e, const QMimeData* data) {
    std::string rtf;
    bool hasRtf = false;
    for (const char* type : kRtfMimeTypes)
        if (data->hasFormat(QString::fromLatin1(type))) {
            const QByteArray bytes = data->data(QString::fromLatin1(type));
            rtf.assign(bytes.constData(), std::size_t(bytes.size()));
            hasRtf = true;
            break;
        }
    Paste(e, data->hasText() ? data->text() : QString(), hasRtf, rtf);
}

void EditorCommands::Paste(Editor& e, const QString& clip, bool hasRtf, const std::string& rtf) {
    if (clip.isEmpty() && !hasRtf) return;
    e.SuspendRedraw();
    if (e.TextLength() + clip.size() - e.SelLength() < Editor::kMaxLength) {
        const int start = e.SelStart();
        if (hasRtf) {
            // Read as a zero-terminated string.
            std::string data = rtf.substr(0, rtf.find('\0'));
            if (data.empty()) data = "[Internal Error #2]";
            e.StreamIntoEditor(data, false);
        } else {
            e.ReplaceSelectionWithText(clip);
        }
        const int end = e.textCursor().position();
        e.DetachChangeHandler();
        e.SetSelection(start, static_cast<int>(clip.size()));
        main_.ApplyParagraphIndent(e, false);
        e.AttachChangeHandler();
        SetCaret(e, end);
    } else {
        session_.ui.Message("Too much text to paste: note overflow would occur.");
    }
    e.ResumeRedraw();
}

void EditorCommands::EditorSelectAllClick() {
    if (Editor* e = ActiveEditor()) e->SelectAll();
}

EditMenuState EditorCommands::EditMClick() {
    EditMenuState s;
    s.paste = session_.ui.ClipboardHasRtf() || !session_.ui.ClipboardText().empty();
    s.cut = s.copy = main_.SelLength() > 0;
    return s;
}

// ---------------------------------------------------------------------------------------
// Text

void EditorCommands::PlaintextifyClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    if (session_.ui.Confirm("Do you really want to REMOVE ALL FORMATTING?", Buttons::YesNo) !=
        Answer::Yes)
        return;
    // The characters as they are: plain text in the code page would lose those it lacks.
    const QString text = ToQString(e->Content().Text());
    const rtf::CharFormat standard = main_.StandardFormat();
    e->DetachChangeHandler();
    QTextCursor c(e->document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    c.setBlockFormat(ToQtBlockFormat({}));
    c.setBlockCharFormat(ToQtCharFormat(standard));
    c.endEditBlock();
    e->setTextCursor(c);
    main_.ApplyParagraphIndent(*e, true);
    e->SetAlignment(rtf::Align::Left);
    e->setCurrentCharFormat(ToQtCharFormat(standard));
    e->AttachChangeHandler();
    e->setModified(false);
    // Setting the text is a change of the note: it is stored like any edit.
    QTextCursor put = e->textCursor();
    put.insertText(QString(text).replace(QChar(u'\r'), QChar(u'\n')), ToQtCharFormat(standard));
    e->moveCursor(QTextCursor::Start);
}

void EditorCommands::StripReturnsClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    if (e->SelectedPlainText().find("\r\n\\par ") != std::string::npos) {
        session_.ui.Message("Selection contains a \"<crlf>\\par \", so I`m leaving it as is.");
        return;
    }
    const int start = e->SelStart();
    const std::size_t from = ModelPosition(*e->document(), start);
    const std::size_t to = ModelPosition(*e->document(), start + e->SelLength());
    rtf::RichText slice = e->Content().Slice(from, to - from);
    std::size_t paragraphs = slice.Paragraphs().size();
    // A selection that ends with a line break keeps that break.
    if (paragraphs > 1 && slice.Paragraphs().back().runs.empty()) --paragraphs;
    if (paragraphs <= 1) {
        session_.ui.Message("No returns found.");
        return;
    }
    // Each joined line break becomes a blank, from the last to the first.
    std::vector<std::size_t> marks;
    std::size_t pos = 0;
    for (std::size_t i = 0; i + 1 < paragraphs; ++i) {
        pos += slice.Paragraphs()[i].Length();
        marks.push_back(pos);
        ++pos;
    }
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        slice.ReplaceWithPlainText(*it, 1, U" ");
    QTextCursor c = e->textCursor();
    ReplaceWithRichText(c, slice);
    e->SetSelection(start, c.position() - start);
}

void EditorCommands::DelEOLClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    QTextCursor c = e->textCursor();
    c.setPosition(c.selectionStart());
    // To the start of the next shown line (the end of the text on the last), without
    // the paragraph mark that ends the line.
    c.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    e->setTextCursor(c);
}

void EditorCommands::ToggleWrapClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const QTextCursor keep = e->textCursor();
    const bool wrap = e->lineWrapMode() == QTextEdit::NoWrap;
    e->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    e->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    e->setTextCursor(keep);
    e->viewport()->update();
}

QString EditorCommands::RTFCodeCaption(Qt::KeyboardModifiers modifiers) {
    const bool edit = (modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier);
    return edit ? "Edit Raw RTF Code" : "View Raw RTF Code";
}

void EditorCommands::RTFCodeClick(Qt::KeyboardModifiers modifiers) {
    Editor* e = ActiveEditor();
    if (!e || !hooks.textListDialog) return;
    const bool edit = (modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier);
    StringList list{" " + e->EditorRtfText()};
    struct Dialog : TextListDialog {
        explicit Dialog(const CommandHooks& h) : hooks(h) {}
        std::optional<std::string> Show(const std::string& caption, const std::string& text,
                                        bool editable) override {
            return hooks.textListDialog(caption, text, editable);
        }
        const CommandHooks& hooks;
    } dialog(hooks);
    ShowTextListWindow(session_, "Raw RTF Code", list, edit, dialog);
    if (!edit) return;
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i)
        text += (i ? "\r\n" : "") + list[i];
    if (!text.empty() && text.front() == '{') e->StreamIntoEditor(text, true);
}

void EditorCommands::CopytoEditorScratchpad1Click() {
    Editor* pad = main_.scratchpad();
    if (!pad || !pad->StreamIntoEditor(main_.EditorRtfText(), true))
        session_.ui.Message("Internal error.  Call the authorities.");
}

void EditorCommands::DumpDebugMessagesClick() {
    StringList& list = session_.doc.DebugMessages;
    list.push_back("MakePlain call count: " + std::to_string(MakePlainCallCount()));
    if (hooks.showDebugMessages)
        hooks.showDebugMessages(list);
    else
        ShowDebugWindow(main_.window(), list);
}

void EditorCommands::ClearDebugMessages1Click() {
    session_.doc.DebugMessages.clear();
}

QString EditorCommands::TimeStamp(const QDateTime& when) {
    const QTime t = when.time();
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const QDate d = when.date();
    return QString("%1:%2:%3 %4, %5 %6 %7")
        .arg(hour, 2, 10, QChar('0'))
        .arg(t.minute(), 2, 10, QChar('0'))
        .arg(t.second(), 2, 10, QChar('0'))
        .arg(t.hour() < 12 ? "AM" : "PM")
        .arg(d.day(), 2, 10, QChar('0'))
        .arg(QLocale().monthName(d.month(), QLocale::ShortFormat))
        .arg(d.year(), 4, 10, QChar('0'));
}

// ---------------------------------------------------------------------------------------
// Keys

void EditorCommands::Insert(Editor& e, const QString& text) {
    if (e.TextLength() - e.SelLength() + text.size() > Editor::kMaxLength) {
        QApplication::beep();
        return;
    }
    e.textCursor().insertText(text);
    e.ensureCursorVisible();
}

void EditorCommands::BracketPair(Editor& e, const QString& open, const QString& close) {
    if (e.TextLength() + open.size() + close.size() > Editor::kMaxLength) {
        QApplication::beep();
        return;
    }
    QTextCursor c = e.textCursor();
    const int start = c.selectionStart(), end = c.selectionEnd();
    c.beginEditBlock();
    if (start == end) {
        c.insertText(open + close);
        c.endEditBlock();
        SetCaret(e, start + int(open.size()));
        return;
    }
    c.setPosition(end);
    c.insertText(close);
    c.setPosition(start);
    c.insertText(open);
    c.endEditBlock();
    e.SetSelection(start, end - start + int(open.size() + close.size()));
}

void EditorCommands::Transpose(Editor& e) {
    const QTextDocument* d = e.document();
    const int p = e.textCursor().position();
    QTextCursor line = e.textCursor();
    line.movePosition(QTextCursor::StartOfLine);
    const int k = p - line.position();
    line.movePosition(QTextCursor::EndOfLine);
    const bool atLineEnd = k > 0 && p == line.position();
    // The pair starts at the caret on a line start, two back at a line end, else one back.
    const int from = k == 0 ? p : atLineEnd ? p - 2 : p - 1;
    if (from < 0 || from + 2 > e.TextLength()) return;
    const QChar first = d->characterAt(from), second = d->characterAt(from + 1);
    if (first == QChar::ParagraphSeparator || second == QChar::ParagraphSeparator) return;
    QTextCursor pick(e.document());
    pick.setPosition(from + 1);
    const QTextCharFormat format = pick.charFormat(); // of the character picked up
    pick.beginEditBlock();
    pick.setPosition(from, QTextCursor::KeepAnchor);
    pick.removeSelectedText();
    pick.setPosition(from + 1);
    pick.insertText(QString(first), format);
    pick.endEditBlock();
    SetCaret(e, p == 0 ? 0 : atLineEnd ? from + 2 : from + 1);
}

void EditorCommands::SelectWordAround(Editor& e) {
    const QTextDocument* d = e.document();
    const int p = e.textCursor().position();
    int start = p, end = p;
    while (start > 0 && d->characterAt(start - 1).isLetterOrNumber())
        --start;
    while (end < e.TextLength() && d->characterAt(end).isLetterOrNumber())
        ++end;
    e.SetSelection(start, end - start);
}

void EditorCommands::ParagraphEnd(Editor& e, bool end) {
    QTextCursor c = e.textCursor();
    c.setPosition(c.position());
    c.movePosition(end ? QTextCursor::EndOfBlock : QTextCursor::StartOfBlock);
    e.setTextCursor(c);
    e.ensureCursorVisible();
}

void EditorCommands::GoToLineTenth(Editor& e, int digit) {
    const int line = e.LineCount() * digit / 10;
    SetCaret(e, e.LineStartPosition(line));
}

void EditorCommands::InsertTimeStamp(Editor& e) {
    const QString stamp = TimeStamp(hooks.now ? hooks.now() : QDateTime::currentDateTime());
    const int excess = e.TextLength() - e.SelLength() + int(stamp.size()) - Editor::kMaxLength;
    if (excess > 0) {
        session_.ui.Message("Inserted text would be too large by " + std::to_string(excess) +
                            " characters!");
        return;
    }
    e.textCursor().insertText(stamp);
}

void EditorCommands::InsertSection(Editor& e) {
    if (e.TextLength() + 4 > Editor::kMaxLength) {
        QApplication::beep();
        return;
    }
    QTextCursor c = e.textCursor();
    c.beginEditBlock();
    c.insertBlock();
    c.insertBlock();
    c.insertText("#");
    c.insertBlock();
    QTextCursor hash(c.block().previous());
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    hash.mergeBlockFormat(centre);
    c.endEditBlock();
    e.setTextCursor(c);
}

void EditorCommands::ChooseAndInsert(Editor& e, bool keywords) {
    const StringList& list = keywords ? session_.doc.KeywordList : session_.doc.BoilerplateList;
    if (list.empty()) {
        session_.ui.Message(keywords ? "No keywords defined." : "No boilerplate text defined.");
        return;
    }
    const std::string title = std::string("Insert ") + (keywords ? "Keywords" : "Boilerplate Text");
    std::optional<std::vector<std::string>> chosen;
    if (hooks.chooseEntries) {
        chosen = hooks.chooseEntries(title, list);
    } else {
        std::vector<std::string> items;
        for (const std::string& s : list)
            items.push_back(text::Win1252ToUtf8(s));
        const int index = session_.ui.Choose(title, items);
        if (index >= 0 && std::size_t(index) < list.size())
            chosen = std::vector<std::string>{list[std::size_t(index)]};
    }
    if (!chosen) return;
    std::string joined;
    for (std::size_t i = 0; i < chosen->size(); ++i)
        joined += (i ? " " : "") + (*chosen)[i];
    if (!e.ReplaceSelectionWithText(FromWin1252(joined))) QApplication::beep();
}

void EditorCommands::MoveToNeighbour(int dc, int dr) {
    ViewState& v = session_.view;
    const int c = v.CurrentCol + dc, r = v.CurrentRow + dr;
    if (c < 1 || r < 1 || c > v.LastColumn() || r > v.GridRowCount - 1) return;
    if (main_.isModified())
        main_.StoreEditor();
    else
        main_.SaveCaretPosition();
    v.CurrentCol = c;
    v.CurrentRow = r;
    if (hooks.setCurrentCell) hooks.setCurrentCell({c, r});
    if (dc != 0) main_.setColumnChanged(true);
    main_.SelectNote(true);
}

void EditorCommands::Escape(Editor& e) {
    StringList& debug = session_.doc.DebugMessages;
    debug.push_back("E[4]");
    if (session_.settings.ScrollLastPosn && main_.textCursor().position() != 0)
        main_.SaveCaretPosition();
    if (main_.isModified()) main_.StoreEditor();
    debug.push_back("E[5]");
    main_.viewport()->update();
    debug.push_back("E[6]");
    if (hooks.gridShowing && !hooks.gridShowing() && hooks.gridOnly) hooks.gridOnly();
    debug.push_back("E[7]");
    if (hooks.focusGridAt) hooks.focusGridAt(session_.view.EditorCell);
    debug.push_back("E[8]");
}

void EditorCommands::FindNext(Editor& e) {
    const std::string wanted = hooks.findText ? hooks.findText() : std::string();
    // Line breaks in the find text meet the paragraph separators of the text.
    QString pattern = FromWin1252(wanted);
    pattern.replace("\r\n", QString(QChar::ParagraphSeparator));
    const bool matchCase = hooks.findMatchCase && hooks.findMatchCase();
    const QString text = e.document()->toRawText();
    const qsizetype at = pattern.isEmpty()
                             ? -1
                             : text.indexOf(pattern, e.textCursor().selectionEnd(),
                                            matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (at < 0) {
        session_.ui.Message("? " + text::Win1252ToUtf8(wanted));
        return;
    }
    e.SetSelection(int(at), int(pattern.size()));
    e.ensureCursorVisible();
}

bool EditorCommands::EditorKeyDown(Editor& e, QKeyEvent* event) {
    struct Target {
        Editor*& slot;
        Editor* before;
        ~Target() { slot = before; }
    } target{keyTarget_, keyTarget_};
    keyTarget_ = &e;
    using Qt::AltModifier;
    using Qt::ControlModifier;
    using Qt::NoModifier;
    using Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = ControlModifier | ShiftModifier;
    const Qt::KeyboardModifiers ctrlAlt = ControlModifier | AltModifier;
    const bool main = &e == &main_;
    const bool selection = e.SelLength() > 0;

    if (Is(event, NoModifier, {Qt::Key_Escape})) {
        if (hooks.fullScreenOn && hooks.fullScreenOn()) {
            if (hooks.leaveFullScreen) hooks.leaveFullScreen();
            if (hooks.gridOnly) hooks.gridOnly();
            return false;
        }
        if (IsCoEditor(e)) {
            if (hooks.coEditorSave) hooks.coEditorSave();
            return true;
        }
        Escape(e);
        return true;
    }
    if (Is(event, NoModifier, {Qt::Key_F3})) {
        FindNext(e);
        return true;
    }
    if (Is(event, NoModifier, {Qt::Key_F5})) {
        InsertTimeStamp(e);
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_Return, Qt::Key_Enter})) {
        ParagraphEnd(e, true);
        e.textCursor().insertBlock(); // the Enter then goes on as usual
        e.ensureCursorVisible();
        return true;
    }
    if (!selection && Is(event, ControlModifier,
                         {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6,
                          Qt::Key_7, Qt::Key_8, Qt::Key_9})) {
        GoToLineTenth(e, event->key() - Qt::Key_0);
        return true;
    }
    if (!selection && Is(event, ControlModifier, {Qt::Key_T})) {
        Transpose(e);
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_Minus})) {
        Insert(e, " -- ");
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_Period})) {
        Insert(e, "...");
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_BracketLeft})) {
        BracketPair(e, "[", "]");
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_Apostrophe})) {
        BracketPair(e, "'", "'");
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_Backslash})) {
        SelectWordAround(e);
        return true;
    }
    if (Is(event, ShiftModifier, {Qt::Key_F10})) {
        if (hooks.popupMenu) hooks.popupMenu(e, e.mapToGlobal(QPoint(0, 0)));
        return true;
    }
    if (!selection && Is(event, ctrlShift, {Qt::Key_3, Qt::Key_NumberSign})) {
        InsertSection(e);
        return true;
    }
    if (Is(event, ctrlShift, {Qt::Key_9, Qt::Key_ParenLeft})) {
        BracketPair(e, "(", ")");
        return true;
    }
    if (Is(event, ctrlShift, {Qt::Key_Comma, Qt::Key_Less})) {
        BracketPair(e, "<", ">");
        return true;
    }
    if (Is(event, ctrlShift, {Qt::Key_BracketLeft, Qt::Key_BraceLeft})) {
        BracketPair(e, "{", "}");
        return true;
    }
    if (Is(event, ctrlShift, {Qt::Key_Apostrophe, Qt::Key_QuoteDbl})) {
        BracketPair(e, "\"", "\"");
        return true;
    }
    if (Is(event, ctrlShift, {Qt::Key_Minus, Qt::Key_Underscore})) {
        Insert(e, QString(" ") + QChar(kEmDash) + QChar(kEmDash) + " ");
        return true;
    }
    if (Is(event, ctrlShift, {Qt::Key_B})) {
        ChooseAndInsert(e, false);
        return true;
    }
    if (Is(event, ctrlShift, {Qt::Key_K})) {
        ChooseAndInsert(e, true);
        return true;
    }
    if (Is(event, AltModifier, {Qt::Key_End})) {
        ParagraphEnd(e, true);
        return true;
    }
    if (Is(event, AltModifier, {Qt::Key_Home})) {
        ParagraphEnd(e, false);
        return true;
    }
    if (main && Is(event, ctrlAlt, {Qt::Key_Space})) {
        if (hooks.toggleSelectionOutbox) hooks.toggleSelectionOutbox();
        return true;
    }
    if (main && Is(event, ctrlAlt, {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})) {
        switch (event->key()) {
        case Qt::Key_Left:
            MoveToNeighbour(-1, 0);
            break;
        case Qt::Key_Right:
            MoveToNeighbour(1, 0);
            break;
        case Qt::Key_Up:
            MoveToNeighbour(0, -1);
            break;
        default:
            MoveToNeighbour(0, 1);
            break;
        }
        return true;
    }
    if (Is(event, ctrlAlt, {Qt::Key_B})) {
        const std::string trimmed = ToWin1252(FromWin1252(e.SelectedPlainText()).trimmed());
        if (!trimmed.empty()) {
            if (hooks.addBoilerplate)
                hooks.addBoilerplate(trimmed);
            else
                session_.doc.BoilerplateList.push_back(trimmed);
        }
        return false;
    }
    if (Is(event, ctrlAlt, {Qt::Key_C})) {
        Insert(e, QString(QChar(kCopyright)));
        return false;
    }
    if (Is(event, ctrlAlt, {Qt::Key_K})) {
        if (hooks.setCopyMode) hooks.setCopyMode(true);
        if (hooks.addToKeywords) hooks.addToKeywords(e);
        return false;
    }
    if (Is(event, ctrlAlt, {Qt::Key_T})) {
        Insert(e, QString(QChar(kTrademark)));
        return false;
    }
    if (Is(event, ctrlAlt, {Qt::Key_Apostrophe})) {
        BracketPair(e, QString(QChar(kLeftSingle)), QString(QChar(kRightSingle)));
        return false;
    }
    if (Is(event, ctrlShift | AltModifier, {Qt::Key_Apostrophe, Qt::Key_QuoteDbl})) {
        BracketPair(e, QString(QChar(kLeftDouble)), QString(QChar(kRightDouble)));
        return true;
    }

    // The shortcuts of the editor's menus, for when no menu has taken them first.
    if (Is(event, ControlModifier, {Qt::Key_B})) {
        ToggleStyle(Style::Bold);
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_I})) {
        ToggleStyle(Style::Italic);
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_U})) {
        ToggleStyle(Style::Underline);
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_O})) {
        ToggleStyle(Style::StrikeOut);
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_G})) {
        EditorializeClick();
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_W})) {
        StripReturnsClick();
        return true;
    }
    if (Is(event, ControlModifier, {Qt::Key_Y})) {
        DelEOLClick();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        EditorCutClick();
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        EditorCopyClick();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        EditorPasteClick();
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        EditorSelectAllClick();
        return true;
    }
    return false;
}

} // namespace tessary
