/*
 * Keeps the editor's caption label and its line-and-column label up to date. The editor's
 * selection and cursor signals only mark that the selection moved, and Idle does the recount
 * later, so a run of caret moves costs one update. The caption label shows either the note's
 * caption, cached from the editor's signal, or counts of the selected text.
 */
#include "app/editorstatus.h"

#include "app/qtuiport.h"
#include "core/model/counts.h"
#include "core/text/win1252.h"
#include "editor/noteeditor.h"

#include <QApplication>
#include <QLabel>
#include <QTextBlock>
#include <QTextLayout>

namespace tessary {

// The editor is the parent, so this object is destroyed together with the editor.
EditorStatus::EditorStatus(Session& session, NoteEditor& editor, QLabel& caption,
                           QLabel& lineColumn)
    : QObject(&editor), session_(session), editor_(editor), caption_(caption),
      lineColumn_(lineColumn) {
    // The caption is cached so it can be shown again once the selection is empty.
    connect(&editor, &NoteEditor::captionChanged, this, [this](const QString& text) {
        editorCaption_ = text;
        caption_.setText(text);
    });
    connect(&editor_, &QTextEdit::selectionChanged, this, [this] { selectionChanged_ = true; });
    connect(&editor_, &QTextEdit::cursorPositionChanged, this,
            [this] { selectionChanged_ = true; });
}

void EditorStatus::Reset() {
    caption_.setText(" Editor");
    lineColumn_.setText(":");
}

void EditorStatus::Idle() {
    // Without the editor's caret there is no line or column to show.
    if (!editor_.hasFocus() && lineColumn_.text() != ":") lineColumn_.setText(":");
    // While Shift is held, the flag stays set and the update waits for the first idle moment after
    // the key is released.
    if (selectionChanged_ && !(QApplication::keyboardModifiers() & Qt::ShiftModifier)) {
        selectionChanged_ = false;
        Update();
    }
}

void EditorStatus::Update() {
    if (!editor_.hasFocus()) return;
    QTextCursor cursor = editor_.textCursor();
    const int start = cursor.selectionStart(), length = cursor.selectionEnd() - start;
    if (length > 0) {
        const std::string selected =
            text::Utf8ToWin1252(ToUtf8(cursor.selectedText().replace(QChar(0x2029), "\r\n")));
        caption_.setText(FromWin1252(SelectionCountText(
            session_, length, editor_.document()->characterCount() - 1, selected)));
    } else {
        // With no selection, the caret position is remembered as the anchor that SelectionCaret
        // receives once a selection exists.
        selectionAnchor_ = cursor.position();
        caption_.setText(editorCaption_);
    }
    const int caret = SelectionCaret(start, length, selectionAnchor_);
    const QTextBlock block = editor_.document()->findBlock(caret);
    const QTextLayout* layout = block.layout();
    int line = 0, lineStart = block.position();
    // The editor line: lines of the blocks before, then the line within this block.
    for (QTextBlock b = editor_.document()->begin(); b.isValid() && b != block; b = b.next())
        line += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    bool firstLineOfParagraph = true;
    if (layout && layout->lineCount() > 0) {
        const QTextLine textLine = layout->lineForTextPosition(caret - block.position());
        if (textLine.isValid()) {
            line += textLine.lineNumber();
            lineStart = block.position() + textLine.textStart();
            firstLineOfParagraph = textLine.lineNumber() == 0;
        }
    }
    // The column counts the characters typed on the line: the first-line indent of a
    // paragraph is a margin, not characters the user can move over.
    const int column = CaretColumn(caret, line, lineStart, firstLineOfParagraph, 0);
    // Left covers both an explicit left alignment and a block with no alignment set.
    const bool left =
        (block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft ||
        block.blockFormat().alignment() == Qt::Alignment();
    lineColumn_.setText(FromWin1252(LineColumnCaption(line, column, left)));
}

} // namespace tessary
