/*
 * Wraps a rich-text editing control around a text document and trades its content as rtf::RichText
 * models, converting both ways through the adapter functions. Document positions (SelStart,
 * SelLength, SetSelection) are kept apart from model positions (ModelSelStart, ModelSelLength),
 * and each model accessor rebuilds the whole model from the document. Keys, pastes, drops and the
 * context menu go first to the installed EditorInput and fall back to the control's own handling.
 * Every way text gets in is checked against kMaxLength through Fits. EditorChange fires only while
 * the change handler is attached, and changeWasEdit_ tells an edit from an undo or redo.
 */
#include "editor/editor.h"

#include "core/model/document.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "editor/rtfadapter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>

namespace tessary {

namespace {

// Whether a key's text puts characters into the control.
bool InsertsText(const QKeyEvent* event) {
    // Only the first character is tested: a key whose text starts with a printable character, a
    // return, a line feed or a tab counts as typing.
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const QChar first = text.front();
    return first.isPrint() || first == u'\r' || first == u'\n' || first == u'\t';
}

// Copies only the fields whose bit is in mask. With mask kBold and v.bold false, a bold, italic f
// loses its bold and keeps its italic, face and size.
void ApplyChar(rtf::CharFormat& f, const rtf::CharFormat& v, unsigned mask) {
    if (mask & rtf::kFace) f.face = v.face;
    if (mask & rtf::kSize) f.size = v.size;
    if (mask & rtf::kBold) f.bold = v.bold;
    if (mask & rtf::kItalic) f.italic = v.italic;
    if (mask & rtf::kUnderline) f.underline = v.underline;
    if (mask & rtf::kStrikeOut) f.strikeOut = v.strikeOut;
    if (mask & rtf::kProtect) f.protect = v.protect;
    if (mask & rtf::kColor) f.color = v.color;
}

// pointSizeF is -1 for a font sized in pixels, so such a document is treated as 12 points.
double PointSizeOf(const QTextDocument* document) {
    const double pt = document->defaultFont().pointSizeF();
    return pt > 0 ? pt : 12.0;
}

} // namespace

Editor::Editor(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The selection stays visible when the control loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    // The initial document needs the undo hook too; SetContent hooks up each later one.
    ConnectDocument(document());
    connect(this, &QTextEdit::textChanged, this, [this] {
        // editAdded_ was set by undoCommandAdded before this signal, so it is true for a typed or
        // programmatic edit and false for an undo or redo. It is reset so the next change starts
        // unmarked.
        changeWasEdit_ = editAdded_;
        editAdded_ = false;
        if (changeHandlerAttached()) emit EditorChange();
    });
    // Like the selection-change notice of a rich-edit control: caret moves count too.
    connect(this, &QTextEdit::selectionChanged, this, &Editor::EditorSelectionChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &Editor::EditorSelectionChange);
}

rtf::RichText Editor::Content() const {
    return RichTextFromDocument(*document());
}

// characterCount includes the final paragraph separator, so an empty document gives 0.
int Editor::TextLength() const {
    return document()->characterCount() - 1;
}

std::size_t Editor::ModelSelStart() const {
    return ModelPosition(*document(), textCursor().selectionStart());
}

// Both ends are mapped separately rather than the length alone, since the two position systems
// need not differ by a constant.
std::size_t Editor::ModelSelLength() const {
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) return 0;
    return ModelPosition(*document(), c.selectionEnd()) -
           ModelPosition(*document(), c.selectionStart());
}

std::string Editor::EditorRtfText() const {
    return rtf::WriteRtf(Content());
}

std::string Editor::SelectionRtfText() const {
    return rtf::WriteRtf(Content(), ModelSelStart(), ModelSelLength());
}

std::string Editor::PlainText() const {
    return Content().PlainText1252();
}

std::string Editor::SelectedPlainText() const {
    return Content().PlainText1252(ModelSelStart(), ModelSelLength());
}

// The selection is replaced, so its length is given back. With 100 characters, 10 selected and 5
// to insert, 95 is compared with kMaxLength.
bool Editor::Fits(qsizetype chars) const {
    return TextLength() - SelLength() + chars <= kMaxLength;
}

// RTF is read as a whole document or as a fragment. Plain text is decoded from Windows-1252 and
// takes the formats typing would use here.
rtf::RichText Editor::ModelOf(std::string_view text, bool whole) const {
    if (IsRtf(text)) return whole ? rtf::ReadRtf(text) : rtf::ReadRtfFragment(text);
    const auto [format, para] = InsertionFormats(whole);
    return rtf::RichText::FromPlainText(FromWin1252ToU32(text), format, para);
}

void Editor::SetContent(const rtf::RichText& content) {
    // A new document, filled before the control sees it: the control then lays out only
    // what it shows and the rest in the background, where a change of the shown
    // document would be laid out all at once.
    QPointer<QTextDocument> old = document();
    // The fresh document copies the old one's font, options, margin, indent and metrics so the
    // text looks the same.
    auto* fresh = new QTextDocument(this);
    fresh->setDefaultFont(old->defaultFont());
    fresh->setDefaultTextOption(old->defaultTextOption());
    fresh->setDocumentMargin(old->documentMargin());
    fresh->setIndentWidth(old->indentWidth());
    fresh->setUseDesignMetrics(old->useDesignMetrics());
    // Undo is off while filling, so loading is never an undoable step. The old setting is restored
    // afterwards, and the document starts unmodified.
    fresh->setUndoRedoEnabled(false);
    SetDocumentRichText(*fresh, content);
    fresh->setUndoRedoEnabled(old->isUndoRedoEnabled());
    fresh->setModified(false);
    ConnectDocument(fresh);
    setDocument(fresh); // deletes the old document when it is ours
    // The QPointer is null if setDocument already deleted the old document, so it is never deleted
    // twice.
    if (old && old->parent() == this) delete old;
    // The caret goes to the start of the new document.
    setTextCursor(QTextCursor(fresh));
}

void Editor::ConnectDocument(QTextDocument* d) {
    // An edit adds an undo command before the change is reported; an undo or a redo
    // adds none.
    connect(d, &QTextDocument::undoCommandAdded, this, [this] { editAdded_ = true; });
}

// A whole text replaces everything with no length check. A fragment replaces the selection only if
// it fits, else false and nothing changes.
bool Editor::StreamIntoEditor(std::string_view text, bool whole) {
    const rtf::RichText model = ModelOf(text, whole);
    if (whole) {
        SetContent(model);
        return true;
    }
    if (!Fits(static_cast<qsizetype>(model.Length()))) return false;
    QTextCursor c = textCursor();
    ReplaceWithRichText(c, model);
    setTextCursor(c);
    return true;
}

std::pair<rtf::CharFormat, rtf::ParaFormat> Editor::InsertionFormats(bool whole) const {
    const QTextCursor c = textCursor();
    if (whole)
        return {FromQtCharFormat(currentCharFormat(), PointSizeOf(document())),
                FromQtBlockFormat(document()->begin().blockFormat())};
    const rtf::ParaFormat para =
        FromQtBlockFormat(document()->findBlock(c.selectionStart()).blockFormat());
    // At a caret, what typing would take; over a selection, the format it starts with.
    if (!c.hasSelection())
        return {FromQtCharFormat(currentCharFormat(), PointSizeOf(document())), para};
    return {CharFormatAt(*document(), c.selectionStart()), para};
}

bool Editor::HasPlainAttributes() const {
    const rtf::RichText content = Content();
    return content.HasPlainAttributes(0, content.Length());
}

bool Editor::SelectionHasPlainAttributes() const {
    return Content().HasPlainAttributes(ModelSelStart(), ModelSelLength());
}

int Editor::SelStart() const {
    return textCursor().selectionStart();
}

int Editor::SelLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

// Both values are clamped into the text. With 50 characters, start 60 and length 5 become start 50
// and length 0.
void Editor::SetSelection(int start, int length) {
    const int total = TextLength();
    start = std::clamp(start, 0, total);
    length = std::clamp(length, 0, total - start);
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void Editor::Clear(const rtf::CharFormat& typing) {
    // Detached so that clearing does not report EditorChange.
    DetachChangeHandler();
    clear();
    const QTextCharFormat format = ToQtCharFormat(typing);
    QTextCursor c = textCursor();
    // The block's own format is set too, so the empty paragraph mark carries the typing format as
    // well as the caret.
    c.setBlockCharFormat(format);
    c.setCharFormat(format);
    setTextCursor(c);
    setCurrentCharFormat(format);
    AttachChangeHandler();
}

// The modified flag is saved and restored, so an indent alone never marks the document modified.
void Editor::ApplyParagraphIndent(int points, bool whole) {
    const bool modified = isModified();
    QTextCursor c = textCursor();
    if (whole) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        c.select(QTextCursor::Document);
    }
    const rtf::ParaFormat first =
        FromQtBlockFormat(document()->findBlock(c.selectionStart()).blockFormat());
    // The offset of the following lines from the first, in whole points.
    const int hanging = -first.firstIndent / 20;
    if (hanging + points != 0) {
        QTextBlockFormat indent;
        // Sets the first-line indent to points*20 twips, clamped to ±kMaxIndent, and the left
        // margin to zero. The twip values are also stored as properties next to the pixel ones.
        const int twips = std::clamp(points * 20, -rtf::kMaxIndent, rtf::kMaxIndent);
        indent.setTextIndent(TwipsToPixels(twips));
        indent.setLeftMargin(0);
        indent.setProperty(kFirstIndentTwips, twips);
        indent.setProperty(kLeftIndentTwips, 0);
        DetachChangeHandler();
        // While typing, the indent belongs to the edit that caused it.
        if (whole)
            c.beginEditBlock();
        else
            c.joinPreviousEditBlock();
        c.mergeBlockFormat(indent);
        c.endEditBlock();
        AttachChangeHandler();
    }
    if (whole) QApplication::restoreOverrideCursor();
    setModified(modified);
}

void Editor::SetAlignment(rtf::Align align) {
    QTextBlockFormat f;
    // The Qt alignment comes from converting a ParaFormat, so the mapping stays in the adapter. It
    // applies to each paragraph the selection touches.
    f.setAlignment(ToQtBlockFormat(rtf::ParaFormat{align, 0, 0, 0}).alignment());
    textCursor().mergeBlockFormat(f);
}

void Editor::SetSelectionCharFormat(const rtf::CharFormat& format, unsigned mask) {
    QTextCursor sel = textCursor();
    const double pt = PointSizeOf(document());
    // With no selection only the typing format changes; the text is untouched.
    if (!sel.hasSelection()) {
        rtf::CharFormat typing = FromQtCharFormat(currentCharFormat(), pt);
        ApplyChar(typing, format, mask);
        setCurrentCharFormat(ToQtCharFormat(typing));
        return;
    }
    const int start = sel.selectionStart(), end = sel.selectionEnd();
    // Each fragment keeps its own format with only the masked fields replaced. Bolding a selection
    // that is half italic keeps the italic half italic.
    struct Piece {
        int from, to;
        QTextCharFormat format;
        bool mark; // the block's mark (its char format), from = the block's position
    };
    std::vector<Piece> pieces;
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int a = std::max(start, f.position());
            const int z = std::min(end, f.position() + f.length());
            if (a < z) pieces.push_back({a, z, f.charFormat(), false});
        }
        // A mark in the range: the paragraph ends inside it.
        if (b.position() + b.length() - 1 < end && b.next().isValid())
            pieces.push_back({b.position(), b.position(), b.charFormat(), true});
    }
    // All pieces are collected before anything changes, since setting formats splits and merges
    // the fragments being walked. The changes form one undo step.
    QTextCursor c(document());
    c.beginEditBlock();
    for (const Piece& p : pieces) {
        rtf::CharFormat f = FromQtCharFormat(p.format, pt);
        ApplyChar(f, format, mask);
        c.setPosition(p.from);
        if (p.mark) {
            c.setBlockCharFormat(ToQtCharFormat(f));
        } else {
            c.setPosition(p.to, QTextCursor::KeepAnchor);
            c.setCharFormat(ToQtCharFormat(f));
        }
    }
    c.endEditBlock();
}

rtf::CharSelection Editor::SelectionCharFormat() const {
    return Content().CharFormatOf(ModelSelStart(), ModelSelLength());
}

rtf::ParaSelection Editor::SelectionParaFormat() const {
    return Content().ParaFormatOf(ModelSelStart(), ModelSelLength());
}

// nullopt restores the application's base colour for this widget.
void Editor::SetBackground(std::optional<QColor> color) {
    background_ = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Base,
                 color ? *color : QApplication::palette(this).color(QPalette::Base));
    setPalette(pal);
}

bool Editor::isModified() const {
    return document()->isModified();
}

void Editor::setModified(bool modified) {
    document()->setModified(modified);
}

void Editor::SuspendRedraw() {
    // Nested calls are counted; only the outermost pair turns updates off and back on.
    if (suspended_++ == 0) setUpdatesEnabled(false);
}

void Editor::ResumeRedraw() {
    // An unmatched resume is ignored instead of driving the count negative.
    if (suspended_ > 0 && --suspended_ == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

// Counts visual lines after wrapping. A block not laid out counts as one line, and an empty last
// block is not counted. "a" followed by a return gives two blocks, the second of length 1, so 1
// line; an empty document gives 0.
int Editor::LineCount() const {
    int lines = 0;
    QTextBlock last;
    document()->documentLayout()->documentSize(); // lays out what is not laid out yet
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
        last = b;
    }
    if (last.isValid() && last.length() <= 1) --lines;
    return lines;
}

// Returns the document position where visual line `line` (from 0) starts. A line past the end
// gives TextLength().
int Editor::LineStartPosition(int line) const {
    document()->documentLayout()->documentSize();
    int seen = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        const int lines = layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
        if (line < seen + lines)
            return layout && layout->lineCount() > 0
                       ? b.position() + layout->lineAt(line - seen).textStart()
                       : b.position();
        seen += lines;
    }
    return TextLength();
}

// Inserts plain text in the formats typing would use. Text that does not fit returns false and
// leaves everything as it was.
bool Editor::ReplaceSelectionWithText(const QString& text) {
    const auto [format, para] = InsertionFormats(false);
    const rtf::RichText fragment = rtf::RichText::FromPlainText(FromQString(text), format, para);
    if (!Fits(static_cast<qsizetype>(fragment.Length()))) return false;
    QTextCursor c = textCursor();
    ReplaceWithRichText(c, fragment);
    setTextCursor(c);
    return true;
}

void Editor::keyPressEvent(QKeyEvent* event) {
    // The key table runs first; a consumed key never reaches the control.
    if (input_ && input_->EditorKeyDown(*this, event)) {
        event->accept();
        return;
    }
    // Ctrl combinations are left to the control. Any other text key that would pass kMaxLength
    // beeps and is dropped.
    if (InsertsText(event) && !(event->modifiers() & Qt::ControlModifier) &&
        !Fits(event->text().size())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void Editor::inputMethodEvent(QInputMethodEvent* event) {
    // Committed input-method text is checked like typed text.
    if (!event->commitString().isEmpty() && !Fits(event->commitString().size())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void Editor::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    emit EditorEnter();
}

void Editor::mousePressEvent(QMouseEvent* event) {
    // Reported before the control handles the click; the flag tells a double click from a single
    // one.
    emit EditorMouseDown(event->button(), false);
    // The middle button belongs to the editorial colours, not to pasting the selection.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void Editor::mouseDoubleClickEvent(QMouseEvent* event) {
    emit EditorMouseDown(event->button(), true);
    QTextEdit::mouseDoubleClickEvent(event);
}

void Editor::contextMenuEvent(QContextMenuEvent* event) {
    // Never the toolkit's generic text menu: the editor commands' own, or none.
    if (input_) input_->ContextMenu(*this, event->globalPos());
    event->accept();
}

// Sets the selection's text as UTF-8 and, unless plainOnly, the same RTF bytes under each of the
// RTF types. The caller takes the returned object.
QMimeData* Editor::MimeDataOfSelection(bool plainOnly) const {
    auto* data = new QMimeData;
    const rtf::RichText content = Content();
    const std::size_t start = ModelSelStart(), length = ModelSelLength();
    const std::string text = content.PlainTextUtf8(start, length);
    data->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (!plainOnly) {
        const std::string rtf = rtf::WriteRtf(content, start, length);
        const QByteArray bytes(rtf.data(), qsizetype(rtf.size()));
        for (const char* type : kRtfMimeTypes)
            data->setData(QString::fromLatin1(type), bytes);
    }
    return data;
}

QMimeData* Editor::createMimeDataFromSelection() const {
    return MimeDataOfSelection(false);
}

// Accepts a source carrying text or any of the RTF types.
bool Editor::canInsertFromMimeData(const QMimeData* source) const {
    if (source->hasText()) return true;
    for (const char* type : kRtfMimeTypes)
        if (source->hasFormat(QString::fromLatin1(type))) return true;
    return false;
}

void Editor::insertFromMimeData(const QMimeData* source) {
    // Drops and pastes follow the commands' paste rule when an EditorInput is installed; otherwise
    // they are inserted here, with a beep on failure.
    if (input_) {
        input_->PasteData(*this, source);
        return;
    }
    if (!InsertMimeData(source)) QApplication::beep();
}

bool Editor::InsertMimeData(const QMimeData* data) {
    rtf::RichText fragment;
    bool found = false;
    // The first RTF type present is used, and RTF takes precedence over plain text.
    for (const char* type : kRtfMimeTypes) {
        const QString name = QString::fromLatin1(type);
        if (!data->hasFormat(name)) continue;
        QByteArray bytes = data->data(name);
        // Read as a zero-terminated string.
        const qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0) bytes.truncate(nul);
        fragment =
            rtf::ReadRtfFragment(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        found = true;
        break;
    }
    if (!found) {
        // Without RTF, the text goes in as plain text in the current formats, or false if there is
        // none or it does not fit.
        if (!data->hasText() || !ReplaceSelectionWithText(data->text())) return false;
        ensureCursorVisible();
        return true;
    }
    QTextCursor c = textCursor();
    // An RTF fragment too long for the limit is refused and nothing changes.
    if (!Fits(static_cast<qsizetype>(fragment.Length()))) return false;
    ReplaceWithRichText(c, fragment);
    setTextCursor(c);
    ensureCursorVisible();
    return true;
}

} // namespace tessary
