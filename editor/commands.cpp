/*
 * Routes key presses, menu clicks and context-menu commands to actions on the main editor, its
 * scratchpad or the co-editor. Each command finds its target through ActiveEditor, which prefers
 * keyTarget_. EditorKeyDown and ContextMenu set keyTarget_ only while they run, and a scope guard
 * restores it afterwards. Keys walk a static table whose rows match on exact modifiers, key and a
 * condition: the first matching row runs and decides whether the control still sees the key, and
 * the desktop's clipboard bindings are tried last. Rich-text commands turn editor positions into
 * model positions with ModelPosition, edit a slice of Content(), and write it back through
 * ReplaceWithRichText.
 */
#include "editor/commands.h"

#include "core/editor/snippets.h"
#include "core/model/operations.h"
#include "core/organise/noteclipboard.h"
#include "core/organise/outbox.h"
#include "core/rtf/reader.h"
#include "core/rtf/transforms.h"
#include "core/rtf/writer.h"
#include "core/storage/commands.h"
#include "core/text/win1252.h"
#include "editor/editoractions.h"
#include "editor/rtfadapter.h"
#include "qtbridge/qtconvert.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tessary {

namespace {

// Only these four modifiers take part in matching a key row. Others, such as the keypad modifier,
// are masked out, so a Ctrl row for Key_Enter also matches Ctrl+Enter on the keypad.
constexpr Qt::KeyboardModifiers kMatched =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

constexpr char16_t kEmDash = 0x2014;      // Windows-1252 0x97
constexpr char16_t kCopyright = 0x00A9;   // 0xA9
constexpr char16_t kTrademark = 0x2122;   // 0x99
constexpr char16_t kLeftSingle = 0x2018;  // 0x91
constexpr char16_t kRightSingle = 0x2019; // 0x92
constexpr char16_t kLeftDouble = 0x201C;  // 0x93
constexpr char16_t kRightDouble = 0x201D; // 0x94

// Sixteen values handed unchanged to the colour dialog as its custom colours.
const std::vector<std::uint32_t> kCustomColors = {
    0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FF00FF, 0x00FFFF00, 0x00C0C0C0, 0x00A0A0A0,
    0x00000080, 0x00008000, 0x00800000, 0x000080FF, 0x008000FF, 0x008080FF, 0x00808080, 0x00606060};

// The clamp lets callers pass a computed position past either end: 120 in a 100-character text
// puts the caret at 100. Setting the position also collapses any selection.
void SetCaret(Editor& e, int position) {
    QTextCursor c = e.textCursor();
    c.setPosition(std::clamp(position, 0, e.TextLength()));
    e.setTextCursor(c);
    e.ensureCursorVisible();
}

// Only the one style field is set and the rest stay default. This works because callers pass
// MaskOf(style) with it, so SetSelectionCharFormat applies just that field. WithStyle, MaskOf and
// HasStyle must gain a case together when a Style is added.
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

// A value outside the four cases yields an empty mask, so SetSelectionCharFormat would be asked to
// change nothing.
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

// Case mapping by the rules of the user's locale.
class LocaleCase : public rtf::CaseMapping {
public:
    // QLocale() takes the default locale when LocaleCase is constructed, and CaseBClick builds a
    // fresh one per call.
    std::u32string Upper(std::u32string_view text) const override {
        return FromQString(locale_.toUpper(ToQString(text)));
    }
    std::u32string Lower(std::u32string_view text) const override {
        return FromQString(locale_.toLower(ToQString(text)));
    }

private:
    QLocale locale_;
};

} // namespace

// Runs a modal, always-on-top dialog and blocks in exec() until it is closed. The view and layout
// are parented to the stack dialog, so they are destroyed with it on return.
void ShowDebugWindow(QWidget* parent, const StringList& lines) {
    QDialog dialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint);
    dialog.setWindowTitle("Debug Messages");
    auto* view = new QPlainTextEdit(&dialog);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QString text;
    for (const std::string& line : lines)
        text += FromWin1252(line) + '\n';
    // The text is cut to Editor::kMaxLength characters, so a long log shows only its start.
    view->setPlainText(text.left(Editor::kMaxLength));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    const QFontMetrics metrics(view->font());
    // Sized to thirty 'M' widths by thirty line heights of the view's font, then centred in the
    // screen's available area when a screen is known.
    dialog.resize(metrics.horizontalAdvance(QString(30, 'M')), metrics.lineSpacing() * 30);
    if (const QScreen* screen = dialog.screen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    dialog.exec();
}

// actions_ is built in the initialiser list, before the body runs. Only the editors that exist now
// get keys; an editor made later needs its own InstallKeys call.
EditorCommands::EditorCommands(NoteEditor& main, EditorCommandsHost& host, EditorDialogs& dialogs,
                               QObject* parent)
    : QObject(parent), main_(main), session_(main.session()), host_(host), dialogs_(dialogs),
      actions_(std::make_unique<EditorActions>(*this)) {
    InstallKeys(main_);
    if (main_.scratchpad()) InstallKeys(*main_.scratchpad());
    if (main_.coEditor()) InstallKeys(*main_.coEditor());
}

EditorCommands::~EditorCommands() = default;

void EditorCommands::InstallKeys(Editor& e) {
    e.setInput(this);
}

// Uses the same guard as EditorKeyDown. Shift+F10 calls this from inside EditorKeyDown, and the
// nested guard puts back the outer target on return.
void EditorCommands::ContextMenu(Editor& e, QPoint globalPos) {
    // The commands act on the editor the menu was opened for.
    struct Target {
        Editor*& slot;
        Editor* before;
        ~Target() { slot = before; }
    } target{keyTarget_, keyTarget_};
    keyTarget_ = &e;
    // exec() blocks while the menu is shown, so the chosen action runs while keyTarget_ still
    // points at e.
    actions_->editorPop()->exec(globalPos);
}

// Order of choice: an explicit key target; the co-editor when it has its own visible, active
// window; the main editor when it or the grid has focus; a focused scratchpad. A co-editor sharing
// the main window is returned only as a key target. nullptr makes every caller return without
// acting.
Editor* EditorCommands::ActiveEditor() {
    if (keyTarget_) return keyTarget_;
    Editor* co = main_.coEditor();
    if (co && co->window() != main_.window() && co->window()->isVisible() &&
        QApplication::activeWindow() == co->window())
        return co;
    if (main_.hasFocus()) return &main_;
    if (host_.GridHasFocus()) return &main_;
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
        // The length check keeps characterAt off position start-1. For example, "word " selected
        // at 10 with length 5 has a space at 14, so the selection becomes 10..14 with length 4.
        if (length > 0 && e->document()->characterAt(start + length - 1) == u' ')
            e->SetSelection(start, length - 1);
    }
    // The new state is the negation of what the selection's reported format holds. Only the field
    // in MaskOf(style) is then written over the whole selection.
    const bool on = HasStyle(e->SelectionCharFormat().format, style);
    e->SetSelectionCharFormat(WithStyle(style, !on), MaskOf(style));
}

void EditorCommands::CenterBClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    // Only Left goes to Center; any other alignment, right or justified included, goes back to
    // Left.
    const bool left = e->SelectionParaFormat().format.align == rtf::Align::Left;
    e->SetAlignment(left ? rtf::Align::Center : rtf::Align::Left);
}

void EditorCommands::CaseBClick(Qt::KeyboardModifiers modifiers) {
    Editor* e = ActiveEditor();
    // The focus and non-empty-selection checks are what selected.front() below relies on.
    if (!e || !e->hasFocus() || e->SelLength() == 0) return;
    const int start = e->SelStart();
    const rtf::RichText content = e->Content();
    // Editor positions and model positions can differ, so the slice uses model positions, while
    // SetSelection at the end uses editor positions.
    const std::size_t from = ModelPosition(*e->document(), start);
    const std::size_t to = ModelPosition(*e->document(), start + e->SelLength());
    const rtf::RichText slice = content.Slice(from, to - from);
    const std::u32string selected = content.Text(from, to - from);
    const bool firstIsUpper = QChar::isUpper(selected.front());
    const rtf::CaseChange change = rtf::ChooseCaseChange(
        firstIsUpper, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
    const rtf::RichText changed = rtf::ChangeCase(slice, change, LocaleCase());
    QTextCursor c = e->textCursor();
    // The cursor is left after the inserted text, so end - start is the new length. That length
    // can differ from the old one when case mapping changes it: "ß" upper-cases to "SS".
    ReplaceWithRichText(c, changed);
    const int end = c.position();
    e->SetSelection(start, end - start);
}

void EditorCommands::ColorBClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const rtf::Color now = e->SelectionCharFormat().format.color;
    // An automatic colour opens the dialog at black. An empty result from ChooseColor means the
    // dialog was cancelled.
    const QColor initial =
        now.automatic ? QColor(Qt::black) : QColor(now.Red(), now.Green(), now.Blue());
    const std::optional<QColor> chosen = dialogs_.ChooseColor(initial, kCustomColors);
    if (!chosen) return;
    rtf::CharFormat f;
    // QColor channels run from 0 to 255, so narrowing them to uint8_t keeps every value.
    f.color = rtf::Color::Rgb(std::uint8_t(chosen->red()), std::uint8_t(chosen->green()),
                              std::uint8_t(chosen->blue()));
    e->SetSelectionCharFormat(f, rtf::kColor);
}

void EditorCommands::FontBClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const rtf::CharFormat now = e->SelectionCharFormat().format;
    // Sizes are held in half-points; a stored 24 is offered to the dialog as 12.0.
    const auto chosen = dialogs_.ChooseFont(now.face, now.size / 2.0);
    if (!chosen) return;
    rtf::CharFormat f;
    f.face = rtf::NormalizeFace(chosen->first);
    // Converts back to half-points, rounding to nearest: 10.5 points gives 21.5, which truncates
    // to 21. A 12.3 gives 25.1, which becomes 25. The result is clamped to kMinSize..kMaxSize.
    f.size = std::clamp(static_cast<int>(chosen->second * 2 + 0.5), rtf::kMinSize, rtf::kMaxSize);
    e->SetSelectionCharFormat(f, rtf::kFace | rtf::kSize);
}

QString EditorCommands::FormatMCaption() {
    QString caption = "Set Font Size";
    if (Editor* e = ActiveEditor()) {
        const rtf::CharSelection sel = e->SelectionCharFormat();
        // Shown only when the whole selection has one size. Integer division drops a half point,
        // so 21 half-points reads "(now 10)".
        if (sel.uniform & rtf::kSize) caption += QString(" (now %1)").arg(sel.format.size / 2);
    }
    return caption;
}

void EditorCommands::FontSizeClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const rtf::CharSelection sel = e->SelectionCharFormat();
    // Mixed sizes give an empty prompt.
    const std::string prompt = sel.uniform & rtf::kSize
                                   ? "Currently seems to be " + std::to_string(sel.format.size / 2)
                                   : std::string();
    const std::optional<std::string> answer = session_.ui.InputBox("Set Font Size", prompt, "");
    if (!answer) return;
    const QString input = FromUtf8(*answer).trimmed();
    bool ok = false;
    // Base-10 integer parsing only: "12.5" or "abc" fail and get "Huh?", as do zero and negatives.
    const int points = input.toInt(&ok, 10);
    if (!ok || points <= 0) {
        session_.ui.Message("Huh?");
        return;
    }
    rtf::CharFormat f;
    // Whole points are clamped to 1..kMaxSize/2 and doubled, so an entry of 12 stores 24
    // half-points.
    f.size = std::clamp(points, 1, rtf::kMaxSize / 2) * 2;
    e->SetSelectionCharFormat(f, rtf::kSize);
}

void EditorCommands::Courier10Click() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const int start = e->SelStart(), length = e->SelLength();
    // The face, size and four styles of StandardFormat go over the whole text, while colour and
    // paragraph formats stay. The old selection is restored afterwards by start and length, which
    // a format-only change leaves valid.
    e->SelectAll();
    e->SetSelectionCharFormat(main_.StandardFormat(), rtf::kFace | rtf::kSize | rtf::kBold |
                                                          rtf::kItalic | rtf::kUnderline |
                                                          rtf::kStrikeOut);
    e->SetSelection(start, length);
}

void EditorCommands::EditorializeClick() {
    Editor* e = ActiveEditor();
    if (e) host_.ShowEditorialColors(*e);
}

// ---------------------------------------------------------------------------------------
// Clipboard

void EditorCommands::CutOrCopy(bool cut) {
    Editor* e = ActiveEditor();
    if (!e || e->SelLength() == 0) return;
    const rtf::RichText content = e->Content();
    // The selection is measured in model positions so the plain text and the RTF cover the same
    // characters.
    const std::size_t from = ModelPosition(*e->document(), e->SelStart());
    const std::size_t length = ModelPosition(*e->document(), e->SelStart() + e->SelLength()) - from;
    const std::string text = content.PlainTextUtf8(from, length);
    // Text that looks plain goes as plain text only.
    if (content.HasPlainAttributes(from, length))
        session_.ui.SetClipboard(text, {});
    else
        session_.ui.SetClipboard(text, rtf::WriteRtf(content, from, length));
    // The cursor copy works on the same document, so removing its selection cuts from the editor
    // after the clipboard is filled.
    if (cut) e->textCursor().removeSelectedText();
}

void EditorCommands::EditorCutClick() {
    CutOrCopy(true);
}

void EditorCommands::EditorCopyClick() {
    CutOrCopy(false);
}

void EditorCommands::EditorPasteClick() {
    if (Editor* e = ActiveEditor()) PasteClipboard(*e);
}

void EditorCommands::PasteData(Editor& e, const QMimeData* data) {
    std::string rtf;
    bool hasRtf = false;
    // The first type in kRtfMimeTypes that the data holds wins, so that array's order is the
    // preference.
    for (const char* type : kRtfMimeTypes)
        if (data->hasFormat(QString::fromLatin1(type))) {
            const QByteArray bytes = data->data(QString::fromLatin1(type));
            rtf.assign(bytes.constData(), std::size_t(bytes.size()));
            hasRtf = true;
            break;
        }
    // Data with no text format passes an empty string, and Paste then acts only when RTF was
    // found.
    Paste(e, data->hasText() ? data->text() : QString(), hasRtf, rtf);
}

void EditorCommands::Paste(Editor& e, const QString& clip, bool hasRtf, const std::string& rtf) {
    if (clip.isEmpty() && !hasRtf) return;
    // Every path below ends at ResumeRedraw, including the refusal message.
    e.SuspendRedraw();
    // The test is strict, so a paste that would bring the text to exactly kMaxLength is refused,
    // while Insert allows it. For RTF the estimate uses the clipboard's plain-text length.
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
        // The paste's end is read before the range is reselected, and the caret is returned there
        // afterwards.
        const int end = e.textCursor().position();
        // With the change handler detached, selecting clip.size() characters from start and
        // running ApplyParagraphIndent does not reach the handler. It is attached again before the
        // caret moves.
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
    // Cut and Copy follow the main editor's selection, whichever editor is active.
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
    // The handler is detached while the document is emptied in one edit block and reset to default
    // paragraph format and standard character format. It is attached again and the flag cleared
    // before the text goes back, so only the insertion below counts as an edit.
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
    // Carriage returns become line feeds, and insertText turns each line feed into a new block.
    // "a\rb" therefore becomes two paragraphs.
    put.insertText(QString(text).replace(QChar(u'\r'), QChar(u'\n')), ToQtCharFormat(standard));
    e->moveCursor(QTextCursor::Start);
}

void EditorCommands::StripReturnsClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    // The search is on the selection's plain text for a literal CR LF followed by "\par ". Such a
    // selection is refused before any change.
    if (e->SelectedPlainText().find("\r\n\\par ") != std::string::npos) {
        session_.ui.Message("Selection contains a \"<crlf>\\par \", so I`m leaving it as is.");
        return;
    }
    const int start = e->SelStart();
    const std::size_t from = ModelPosition(*e->document(), start);
    const std::size_t to = ModelPosition(*e->document(), start + e->SelLength());
    const std::optional<rtf::RichText> joined =
        rtf::StripReturns(e->Content().Slice(from, to - from));
    // An empty result means the slice held no returns, and the text is left untouched.
    if (!joined) {
        session_.ui.Message("No returns found.");
        return;
    }
    QTextCursor c = e->textCursor();
    ReplaceWithRichText(c, *joined);
    // The joined text stays selected, measured from the cursor left after the insertion.
    e->SetSelection(start, c.position() - start);
}

void EditorCommands::DelEOLClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    QTextCursor c = e->textCursor();
    // The selection collapses to its start first, so the deletion begins there whatever was
    // selected.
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
    // The cursor is saved and set again so the caret and selection survive the layout change.
    // Turning wrap on also hides the horizontal scroll bar.
    const QTextCursor keep = e->textCursor();
    const bool wrap = e->lineWrapMode() == QTextEdit::NoWrap;
    e->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    e->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    e->setTextCursor(keep);
    e->viewport()->update();
}

QString EditorCommands::RTFCodeCaption(Qt::KeyboardModifiers modifiers) {
    // Both Shift and Ctrl must be down; Alt or Meta do not matter. RTFCodeClick applies the same
    // test.
    const bool edit = (modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier);
    return edit ? "Edit Raw RTF Code" : "View Raw RTF Code";
}

void EditorCommands::RTFCodeClick(Qt::KeyboardModifiers modifiers) {
    Editor* e = ActiveEditor();
    if (!e) return;
    const bool edit = (modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier);
    // The list starts as one entry: the editor's RTF with a space in front. In edit mode the list
    // is read back after the window closes.
    StringList list{" " + e->EditorRtfText()};
    struct Dialog : TextListDialog {
        explicit Dialog(EditorDialogs& d) : dialogs(d) {}
        std::optional<std::string> Show(const std::string& caption, const std::string& text,
                                        bool editable) override {
            return dialogs.TextList(caption, text, editable);
        }
        EditorDialogs& dialogs;
    } dialog(dialogs_);
    ShowTextListWindow(session_, "Raw RTF Code", list, edit, dialog);
    if (!edit) return;
    std::string text;
    // Entries are joined with CR LF. The joined text is streamed back only when it starts with
    // '{'; otherwise the edit changes nothing.
    for (std::size_t i = 0; i < list.size(); ++i)
        text += (i ? "\r\n" : "") + list[i];
    if (!text.empty() && text.front() == '{') e->StreamIntoEditor(text, true);
}

// Cuts when copyMode_ is false and copies when it is true, then reads the result back as the
// clipboard's text. CutOrCopy works on ActiveEditor() rather than on e, and each caller passes
// that same editor.
std::optional<std::string> EditorCommands::TakeSelection(Editor& e) {
    if (e.SelLength() == 0) return std::nullopt;
    CutOrCopy(!copyMode_);
    return session_.ui.ClipboardText();
}

void EditorCommands::ToBoilerplateClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const std::optional<std::string> taken = TakeSelection(*e);
    if (!taken) return;
    // Without the blanks and line breaks at its end.
    const std::string entry = ToWin1252(FromUtf8(*taken).remove(QRegularExpression("\\s+$")));
    session_.doc.BoilerplateList.push_back(entry);
    main_.RefillEditorBox();
}

void EditorCommands::ToKeywordsClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const int start = e->SelStart();
    const bool selected = e->SelLength() > 0;
    if (!selected) {
        // The word at the caret within its line: back to a blank, on over letters and digits.
        const QTextDocument* d = e->document();
        const QTextBlock block = d->findBlock(start);
        int from = start, to = start;
        // The walk back stops only at a space, while the walk forward stops at anything other than
        // a letter or digit. In "see foo-bar now" with the caret inside "bar", the selection
        // becomes "foo-bar".
        while (from > block.position() && d->characterAt(from - 1) != u' ')
            --from;
        // block.length() counts the block's separator, so the -1 keeps the walk inside the line's
        // text.
        while (to < block.position() + block.length() - 1 && d->characterAt(to).isLetterOrNumber())
            ++to;
        e->SetSelection(from, to - from);
    }
    const QString word = FromUtf8(TakeSelection(*e).value_or(std::string())).trimmed();
    if (word.isEmpty()) {
        // An empty word, such as a caret between two spaces, gets the "Space?" message instead of
        // an entry.
        session_.ui.Message("Space?");
    } else {
        // An entry that starts with a letter or digit gets a "~" in front, so "Paris" is stored as
        // "~Paris", while "#tag" stays as it is.
        const std::string entry = ToWin1252(word.front().isLetterOrNumber() ? "~" + word : word);
        // At its place in the order the side file's list is sorted in.
        AddKeyword(session_, entry);
        main_.RefillEditorBox();
    }
    // When the word was selected here, the caret goes back to where it was, clamped in case the
    // word was cut.
    if (!selected) SetCaret(*e, start);
}

void EditorCommands::SelectionToNotesClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    // Characters Windows-1252 cannot hold keep the note rich text rather than become "?".
    if (const std::optional<std::string> taken = TakeSelection(*e))
        FileNoteText(session_, "Notes", NoteTextFromUtf8(*taken));
}

void EditorCommands::SelectionToTextFileClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    if (const std::optional<std::string> taken = TakeSelection(*e))
        SaveTextAs(session_, NoteTextFromUtf8(*taken));
}

void EditorCommands::SelectionToCategoryClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    const std::optional<std::string> taken = TakeSelection(*e);
    if (!taken) return;
    const std::optional<std::string> name = ChooseCategoryName(session_);
    if (!name) return;
    // "Notes" is filed to but never recorded as the last used category.
    if (*name != "Notes") SetLastUsedCategory(session_, *name);
    FileNoteText(session_, *name, NoteTextFromUtf8(*taken));
}

void EditorCommands::SelectionToLastUsedClick() {
    Editor* e = ActiveEditor();
    // With no last-used category recorded, the command does nothing and takes no selection.
    if (!e || session_.view.LastUsedCategoryName.empty()) return;
    if (const std::optional<std::string> taken = TakeSelection(*e))
        FileNoteText(session_, session_.view.LastUsedCategoryName, NoteTextFromUtf8(*taken));
}

void EditorCommands::SelectionToScratchpadClick() {
    Editor* e = ActiveEditor();
    if (!e) return;
    if (const std::optional<std::string> taken = TakeSelection(*e))
        emit appendToPad(FromUtf8(*taken));
}

void EditorCommands::UpdateLastUsedItem(QAction& item) {
    const LastUsedCaptions captions = LastUsedCategoryCaptions(session_);
    item.setText(FromUtf8(captions.toLast));
    item.setEnabled(captions.enabled);
}

void EditorCommands::PasteClipboard(Editor& e) {
    const bool hasRtf = session_.ui.ClipboardHasRtf();
    // The RTF is read only when the clipboard reports it; otherwise an empty string goes with
    // hasRtf false.
    Paste(e, FromUtf8(session_.ui.ClipboardText()), hasRtf,
          hasRtf ? session_.ui.ClipboardRtf() : std::string());
}

void EditorCommands::CopytoEditorScratchpad1Click() {
    Editor* pad = main_.scratchpad();
    // Reports a message both when there is no scratchpad and when streaming the main editor's RTF
    // into it fails.
    if (!pad || !pad->StreamIntoEditor(main_.EditorRtfText(), true))
        session_.ui.Message("Internal error.  Call the authorities.");
}

void EditorCommands::DumpDebugMessagesClick() {
    StringList& list = session_.doc.DebugMessages;
    // The count line is appended to the stored list itself, so each dump adds another one.
    list.push_back("MakePlain call count: " + std::to_string(MakePlainCallCount()));
    dialogs_.ShowDebugMessages(list);
}

void EditorCommands::ClearDebugMessages1Click() {
    session_.doc.DebugMessages.clear();
}

QString EditorCommands::TimeStamp(const QDateTime& when) {
    const QTime t = when.time();
    // Hours map to a 12-hour clock: 0 gives 12 AM, 12 gives 12 PM, and 14 gives 2 PM. 14:05:09
    // starts the stamp "02:05:09 PM, ". Then come a two-digit day, the locale's short month name
    // and a four-digit year.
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
    // Unlike Paste, this allows the text to reach exactly kMaxLength. Anything over only beeps.
    if (e.TextLength() - e.SelLength() + text.size() > Editor::kMaxLength) {
        QApplication::beep();
        return;
    }
    e.textCursor().insertText(text);
    e.ensureCursorVisible();
}

void EditorCommands::BracketPair(Editor& e, const QString& open, const QString& close) {
    // The selection is not subtracted because it stays in the text between the brackets.
    if (e.TextLength() + open.size() + close.size() > Editor::kMaxLength) {
        QApplication::beep();
        return;
    }
    QTextCursor c = e.textCursor();
    const int start = c.selectionStart(), end = c.selectionEnd();
    c.beginEditBlock();
    // With no selection, the pair goes in together and the caret lands between them, at start +
    // open.size().
    if (start == end) {
        c.insertText(open + close);
        c.endEditBlock();
        SetCaret(e, start + int(open.size()));
        return;
    }
    // The closing text goes in at the end first, so start still points at the selection's first
    // character when the opening text is inserted. Both steps share one edit block, so one undo
    // removes them.
    c.setPosition(end);
    c.insertText(close);
    c.setPosition(start);
    c.insertText(open);
    c.endEditBlock();
    // The brackets and the old text stay selected together: "abc" at 5..8 wrapped in "(" and ")"
    // becomes "(abc)", selected from 5 with length 5.
    e.SetSelection(start, end - start + int(open.size() + close.size()));
}

void EditorCommands::Transpose(Editor& e) {
    const QTextDocument* d = e.document();
    const int p = e.textCursor().position();
    QTextCursor line = e.textCursor();
    line.movePosition(QTextCursor::StartOfLine);
    // k is the caret's column within the shown line, which may be a wrapped part of a paragraph.
    const int k = p - line.position();
    line.movePosition(QTextCursor::EndOfLine);
    const bool atLineEnd = k > 0 && p == line.position();
    // The pair starts at the caret on a line start, two back at a line end, else one back.
    const int from = k == 0 ? p : atLineEnd ? p - 2 : p - 1;
    if (from < 0 || from + 2 > e.TextLength()) return;
    const QChar first = d->characterAt(from), second = d->characterAt(from + 1);
    // characterAt reports a block boundary as a paragraph separator, so a pair never spans two
    // paragraphs.
    if (first == QChar::ParagraphSeparator || second == QChar::ParagraphSeparator) return;
    QTextCursor pick(e.document());
    pick.setPosition(from + 1);
    const QTextCharFormat format = pick.charFormat(); // of the character picked up
    pick.beginEditBlock();
    // Removing the first character moves the second to from. Inserting the first at from + 1 then
    // puts it after the second, with its own format.
    pick.setPosition(from, QTextCursor::KeepAnchor);
    pick.removeSelectedText();
    pick.setPosition(from + 1);
    pick.insertText(QString(first), format);
    pick.endEditBlock();
    // After the swap the caret goes after the pair at a line end, and one past from otherwise. At
    // document position 0 it stays at 0.
    SetCaret(e, p == 0 ? 0 : atLineEnd ? from + 2 : from + 1);
}

void EditorCommands::SelectWordAround(Editor& e) {
    const QTextDocument* d = e.document();
    const int p = e.textCursor().position();
    int start = p, end = p;
    // Only letters and digits extend the selection either way. On a blank with no word beside it,
    // the selection is empty at the caret.
    while (start > 0 && d->characterAt(start - 1).isLetterOrNumber())
        --start;
    while (end < e.TextLength() && d->characterAt(end).isLetterOrNumber())
        ++end;
    e.SetSelection(start, end - start);
}

void EditorCommands::ParagraphEnd(Editor& e, bool end) {
    QTextCursor c = e.textCursor();
    // Setting the position to itself drops the anchor, so the move below never extends a
    // selection.
    c.setPosition(c.position());
    c.movePosition(end ? QTextCursor::EndOfBlock : QTextCursor::StartOfBlock);
    e.setTextCursor(c);
    e.ensureCursorVisible();
}

void EditorCommands::GoToLineTenth(Editor& e, int digit) {
    // The line index is scaled by integer arithmetic: 45 lines and Ctrl+3 give 45 * 3 / 10 = 13.
    const int line = e.LineCount() * digit / 10;
    SetCaret(e, e.LineStartPosition(line));
}

void EditorCommands::InsertTimeStamp(Editor& e) {
    const QString stamp = TimeStamp(clock());
    // excess is how many characters would go over. A stamp that brings the text to exactly
    // kMaxLength still goes in.
    const int excess = e.TextLength() - e.SelLength() + int(stamp.size()) - Editor::kMaxLength;
    if (excess > 0) {
        session_.ui.Message("Inserted text would be too large by " + std::to_string(excess) +
                            " characters!");
        return;
    }
    e.textCursor().insertText(stamp);
}

void EditorCommands::InsertSection(Editor& e) {
    // Three paragraph breaks and "#" add four characters. The key row for this allows no
    // selection, so nothing is replaced.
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
    // The block before the cursor's new block holds the "#", and only that one is centred. The
    // caret is left at the start of the empty block after it.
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
    const std::optional<std::vector<std::string>> chosen = dialogs_.ChooseEntries(title, list);
    if (!chosen) return;
    std::string joined;
    for (std::size_t i = 0; i < chosen->size(); ++i)
        joined += (i ? " " : "") + (*chosen)[i];
    if (!e.ReplaceSelectionWithText(FromWin1252(joined))) QApplication::beep();
}

void EditorCommands::MoveToNeighbour(int dc, int dr) {
    ViewState& v = session_.view;
    const int c = v.CurrentCol + dc, r = v.CurrentRow + dr;
    // Column 0 and row 0 are never entered, and rows stop before GridRowCount. A move off those
    // bounds does nothing.
    if (c < 1 || r < 1 || c > v.LastColumn() || r > v.GridRowCount - 1) return;
    // The current note is stored when modified, or else only its caret is saved, before the
    // current cell changes. The column-changed flag is set only for sideways moves, and SelectNote
    // runs once the new cell is set.
    if (main_.isModified())
        main_.StoreEditor();
    else
        main_.SaveCaretPosition();
    v.CurrentCol = c;
    v.CurrentRow = r;
    host_.SetCurrentCell({c, r});
    if (dc != 0) main_.setColumnChanged(true);
    main_.SelectNote(true);
}

void EditorCommands::Escape(Editor& e) {
    StringList& debug = session_.doc.DebugMessages;
    // The numbered markers go into the debug log in order between the steps. The steps work on the
    // main editor, whichever editor got the key.
    debug.push_back("E[4]");
    if (session_.settings.ScrollLastPosn && main_.textCursor().position() != 0)
        main_.SaveCaretPosition();
    if (main_.isModified()) main_.StoreEditor();
    debug.push_back("E[5]");
    main_.viewport()->update();
    debug.push_back("E[6]");
    if (!host_.GridShowing()) host_.GridOnly();
    debug.push_back("E[7]");
    host_.FocusGridAt(session_.view.EditorCell);
    debug.push_back("E[8]");
}

void EditorCommands::FindNext(Editor& e) {
    const EditorCommandsHost::FindTerm term = host_.FindText();
    const std::string& wanted = term.text;
    // Line breaks in the find text meet the paragraph separators of the text.
    QString pattern = FromWin1252(wanted);
    // The find text's CR LF pairs become paragraph separators so they can match the raw text
    // across paragraphs.
    pattern.replace("\r\n", QString(QChar::ParagraphSeparator));
    const bool matchCase = term.matchCase;
    const QString text = e.document()->toRawText();
    // The search starts at the selection's end, so a repeated F3 steps past the current match. It
    // does not wrap: a match only before the caret is reported as "? " with the term. An empty
    // term is reported the same way.
    const qsizetype at = pattern.isEmpty()
                             ? -1
                             : text.indexOf(pattern, e.textCursor().selectionEnd(),
                                            matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (at < 0) {
        session_.ui.Message("? " + text::Win1252ToUtf8(wanted));
        return;
    }
    // toRawText indexes like the editor, so the match offset is used as an editor position
    // directly.
    e.SetSelection(int(at), int(pattern.size()));
    e.ensureCursorVisible();
}

// ---------------------------------------------------------------------------------------
// The key table

namespace {

// When a row of the key table applies, besides its keys.
enum class KeyCondition {
    Always,
    NoSelection, // the editor has no selection
    FullScreen,  // the full-screen writing mode is on
    CoEditor,    // the key went to the co-editor's control
    MainEditor,  // the key went to the main editor
};

} // namespace

struct EditorCommands::KeyRow {
    // Exactly these of Ctrl, Shift, Alt and Meta are down.
    Qt::KeyboardModifiers modifiers;
    // The key, and for shifted rows the characters Shift gives for it on other layouts;
    // unused places are 0.
    std::array<int, 9> keys;
    KeyCondition condition;
    // The pressed key is passed to the action so one row can serve several keys; Ctrl+digit turns
    // it into 1..9.
    void (*action)(EditorCommands& commands, Editor& e, int key);
    // The control does not see the key.
    bool consumed;
};

const std::vector<EditorCommands::KeyRow>& EditorCommands::KeyTable() {
    using C = KeyCondition;
    using Self = EditorCommands;
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier,
                                    shift = Qt::ShiftModifier, alt = Qt::AltModifier,
                                    ctrlShift = ctrl | shift, ctrlAlt = ctrl | alt,
                                    ctrlShiftAlt = ctrl | shift | alt;
    // Built once on first use. The first matching row wins, so the Escape rows run from most to
    // least specific: full screen, then co-editor, then the always row. Rows with the same key but
    // different modifiers never clash because modifiers match exactly.
    static const std::vector<KeyRow> table = {
        {none,
         {Qt::Key_Escape},
         C::FullScreen,
         [](Self& s, Editor&, int) {
             s.host_.LeaveFullScreen();
             s.host_.GridOnly();
         },
         false},
        {none,
         {Qt::Key_Escape},
         C::CoEditor,
         [](Self& s, Editor&, int) { s.host_.CoEditorSave(); },
         true},
        {none, {Qt::Key_Escape}, C::Always, [](Self& s, Editor& e, int) { s.Escape(e); }, true},
        {none, {Qt::Key_F3}, C::Always, [](Self& s, Editor& e, int) { s.FindNext(e); }, true},
        {none,
         {Qt::Key_F5},
         C::Always,
         [](Self& s, Editor& e, int) { s.InsertTimeStamp(e); },
         true},
        // The Enter goes on as the control would take it: a new paragraph.
        {ctrl,
         {Qt::Key_Return, Qt::Key_Enter},
         C::Always,
         [](Self& s, Editor& e, int) {
             // The caret moves to the paragraph's end before the break, so Ctrl+Enter opens a new
             // paragraph after the current one wherever the caret was.
             s.ParagraphEnd(e, true);
             e.textCursor().insertBlock();
             e.ensureCursorVisible();
         },
         true},
        {ctrl,
         {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8,
          Qt::Key_9},
         C::NoSelection,
         [](Self& s, Editor& e, int key) { s.GoToLineTenth(e, key - Qt::Key_0); },
         true},
        {ctrl, {Qt::Key_T}, C::NoSelection, [](Self& s, Editor& e, int) { s.Transpose(e); }, true},
        {ctrl,
         {Qt::Key_Minus},
         C::Always,
         [](Self& s, Editor& e, int) { s.Insert(e, " -- "); },
         true},
        {ctrl,
         {Qt::Key_Period},
         C::Always,
         [](Self& s, Editor& e, int) { s.Insert(e, "..."); },
         true},
        {ctrl,
         {Qt::Key_BracketLeft},
         C::Always,
         [](Self& s, Editor& e, int) { s.BracketPair(e, "[", "]"); },
         true},
        {ctrl,
         {Qt::Key_Apostrophe},
         C::Always,
         [](Self& s, Editor& e, int) { s.BracketPair(e, "'", "'"); },
         true},
        {ctrl,
         {Qt::Key_Backslash},
         C::Always,
         [](Self& s, Editor& e, int) { s.SelectWordAround(e); },
         true},
        {shift,
         {Qt::Key_F10},
         C::Always,
         [](Self& s, Editor& e, int) { s.ContextMenu(e, e.mapToGlobal(QPoint(0, 0))); },
         true},
        {ctrlShift,
         {Qt::Key_3, Qt::Key_NumberSign},
         C::NoSelection,
         [](Self& s, Editor& e, int) { s.InsertSection(e); },
         true},
        {ctrlShift,
         {Qt::Key_9, Qt::Key_ParenLeft},
         C::Always,
         [](Self& s, Editor& e, int) { s.BracketPair(e, "(", ")"); },
         true},
        {ctrlShift,
         {Qt::Key_Comma, Qt::Key_Less},
         C::Always,
         [](Self& s, Editor& e, int) { s.BracketPair(e, "<", ">"); },
         true},
        {ctrlShift,
         {Qt::Key_BracketLeft, Qt::Key_BraceLeft},
         C::Always,
         [](Self& s, Editor& e, int) { s.BracketPair(e, "{", "}"); },
         true},
        {ctrlShift,
         {Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
         C::Always,
         [](Self& s, Editor& e, int) { s.BracketPair(e, "\"", "\""); },
         true},
        {ctrlShift,
         {Qt::Key_Minus, Qt::Key_Underscore},
         C::Always,
         [](Self& s, Editor& e, int) {
             s.Insert(e, QString(" ") + QChar(kEmDash) + QChar(kEmDash) + " ");
         },
         true},
        {ctrlShift,
         {Qt::Key_B},
         C::Always,
         [](Self& s, Editor& e, int) { s.ChooseAndInsert(e, false); },
         true},
        {ctrlShift,
         {Qt::Key_K},
         C::Always,
         [](Self& s, Editor& e, int) { s.ChooseAndInsert(e, true); },
         true},
        {alt,
         {Qt::Key_End},
         C::Always,
         [](Self& s, Editor& e, int) { s.ParagraphEnd(e, true); },
         true},
        {alt,
         {Qt::Key_Home},
         C::Always,
         [](Self& s, Editor& e, int) { s.ParagraphEnd(e, false); },
         true},
        {ctrlAlt,
         {Qt::Key_Space},
         C::MainEditor,
         [](Self& s, Editor&, int) { s.host_.ToggleSelectionOutbox(); },
         true},
        {ctrlAlt,
         {Qt::Key_Left},
         C::MainEditor,
         [](Self& s, Editor&, int) { s.MoveToNeighbour(-1, 0); },
         true},
        {ctrlAlt,
         {Qt::Key_Right},
         C::MainEditor,
         [](Self& s, Editor&, int) { s.MoveToNeighbour(1, 0); },
         true},
        {ctrlAlt,
         {Qt::Key_Up},
         C::MainEditor,
         [](Self& s, Editor&, int) { s.MoveToNeighbour(0, -1); },
         true},
        {ctrlAlt,
         {Qt::Key_Down},
         C::MainEditor,
         [](Self& s, Editor&, int) { s.MoveToNeighbour(0, 1); },
         true},
        {ctrlAlt,
         {Qt::Key_B},
         C::Always,
         [](Self& s, Editor& e, int) {
             // Adds the trimmed selection straight to the boilerplate list. It neither cuts nor
             // refills the editor box, and the control still gets the key.
             const std::string trimmed = ToWin1252(FromWin1252(e.SelectedPlainText()).trimmed());
             if (!trimmed.empty()) s.session_.doc.BoilerplateList.push_back(trimmed);
         },
         false},
        {ctrlAlt,
         {Qt::Key_C},
         C::Always,
         [](Self& s, Editor& e, int) { s.Insert(e, QString(QChar(kCopyright))); },
         false},
        {ctrlAlt,
         {Qt::Key_K},
         C::Always,
         [](Self& s, Editor&, int) {
             // Copy mode makes TakeSelection copy the word instead of cutting it. ToKeywordsClick
             // finds e through keyTarget_.
             s.setCopyMode(true);
             s.ToKeywordsClick();
         },
         false},
        {ctrlAlt,
         {Qt::Key_T},
         C::Always,
         [](Self& s, Editor& e, int) { s.Insert(e, QString(QChar(kTrademark))); },
         false},
        {ctrlAlt,
         {Qt::Key_Apostrophe},
         C::Always,
         [](Self& s, Editor& e, int) {
             s.BracketPair(e, QString(QChar(kLeftSingle)), QString(QChar(kRightSingle)));
         },
         false},
        {ctrlShiftAlt,
         {Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
         C::Always,
         [](Self& s, Editor& e, int) {
             s.BracketPair(e, QString(QChar(kLeftDouble)), QString(QChar(kRightDouble)));
         },
         true},
        // The shortcuts of the editor's menus, for when no menu has taken them first.
        {ctrl,
         {Qt::Key_B},
         C::Always,
         [](Self& s, Editor&, int) { s.ToggleStyle(Style::Bold); },
         true},
        {ctrl,
         {Qt::Key_I},
         C::Always,
         [](Self& s, Editor&, int) { s.ToggleStyle(Style::Italic); },
         true},
        {ctrl,
         {Qt::Key_U},
         C::Always,
         [](Self& s, Editor&, int) { s.ToggleStyle(Style::Underline); },
         true},
        {ctrl,
         {Qt::Key_O},
         C::Always,
         [](Self& s, Editor&, int) { s.ToggleStyle(Style::StrikeOut); },
         true},
        {ctrl, {Qt::Key_G}, C::Always, [](Self& s, Editor&, int) { s.EditorializeClick(); }, true},
        {ctrl, {Qt::Key_W}, C::Always, [](Self& s, Editor&, int) { s.StripReturnsClick(); }, true},
        {ctrl, {Qt::Key_Y}, C::Always, [](Self& s, Editor&, int) { s.DelEOLClick(); }, true},
        // The item sits under "Copy selection": its shortcut copies too, whatever submenu
        // was opened last.
        {ctrl,
         {Qt::Key_K},
         C::Always,
         [](Self& s, Editor&, int) {
             s.setCopyMode(true);
             s.ToKeywordsClick();
         },
         true},
    };
    return table;
}

bool EditorCommands::EditorKeyDown(Editor& e, QKeyEvent* event) {
    // Any action below that calls ActiveEditor gets the editor that received the key. The guard
    // restores the previous target on every return.
    struct Target {
        Editor*& slot;
        Editor* before;
        ~Target() { slot = before; }
    } target{keyTarget_, keyTarget_};
    keyTarget_ = &e;
    const int key = event->key();
    for (const KeyRow& row : KeyTable()) {
        // The key == 0 test is needed because a row's unused key slots are 0 and would otherwise
        // match a key event with no key code.
        if ((event->modifiers() & kMatched) != row.modifiers || key == 0 ||
            std::find(row.keys.begin(), row.keys.end(), key) == row.keys.end())
            continue;
        bool holds = true;
        switch (row.condition) {
        case KeyCondition::Always:
            break;
        case KeyCondition::NoSelection:
            holds = e.SelLength() == 0;
            break;
        case KeyCondition::FullScreen:
            holds = host_.FullScreenOn();
            break;
        case KeyCondition::CoEditor:
            holds = IsCoEditor(e);
            break;
        case KeyCondition::MainEditor:
            holds = &e == &main_;
            break;
        }
        if (!holds) continue;
        row.action(*this, e, key);
        // Only the first row whose keys, modifiers and condition all hold runs, and its consumed
        // flag decides whether the control still handles the key.
        return row.consumed;
    }
    // The clipboard keys, by the desktop's own key bindings.
    static const std::pair<QKeySequence::StandardKey, void (EditorCommands::*)()> standard[] = {
        {QKeySequence::Cut, &EditorCommands::EditorCutClick},
        {QKeySequence::Copy, &EditorCommands::EditorCopyClick},
        {QKeySequence::Paste, &EditorCommands::EditorPasteClick},
        {QKeySequence::SelectAll, &EditorCommands::EditorSelectAllClick},
    };
    // Cut, copy, paste and select all match the platform's own bindings. A match runs the command
    // and always swallows the key.
    for (const auto& [sequence, click] : standard)
        if (event->matches(sequence)) {
            (this->*click)();
            return true;
        }
    // No row or binding matched, so the key goes on to the control.
    return false;
}

} // namespace tessary
