// The rich-text control of every editor (the main editor, the editor scratchpad, the
// co-editor): a QTextEdit whose content goes in and out only as our rich text, RTF or
// Windows-1252 plain text, through the adapter.
#pragma once

#include "core/rtf/richtext.h"

#include <QTextEdit>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class QKeyEvent;
class QMimeData;

namespace tessary {

class Editor;

// What handles an editor's keys, pastes and context menu in place of the plain control:
// the editor commands, for every editor that takes the editor keys.
class EditorInput {
public:
    virtual ~EditorInput() = default;
    // The key table; true when the key was consumed (the control does not see it).
    virtual bool EditorKeyDown(Editor& e, QKeyEvent* event) = 0;
    // Pastes and drops of clipboard-like data.
    virtual void PasteData(Editor& e, const QMimeData* data) = 0;
    // The context menu at a point of the screen.
    virtual void ContextMenu(Editor& e, QPoint globalPos) = 0;
};

class Editor : public QTextEdit {
    Q_OBJECT
public:
    // The most characters typing and pasting may make (a paragraph mark counts one).
    static constexpr int kMaxLength = 65536;

    explicit Editor(QWidget* parent = nullptr);

    // Content.
    rtf::RichText Content() const;
    // Characters, as the control counts them.
    int TextLength() const;
    // The whole content, and the selection, as RTF.
    std::string EditorRtfText() const;
    std::string SelectionRtfText() const;
    // The plain text (Windows-1252, CR LF between paragraphs), whole and selected.
    std::string PlainText() const;
    std::string SelectedPlainText() const;
    // Loads a note text: RTF when it begins with "{\rtf", else Windows-1252 plain text in
    // the format at the caret. `whole` replaces everything, else the selection (false,
    // and nothing changes, when that would pass kMaxLength).
    bool StreamIntoEditor(std::string_view text, bool whole);
    // The rich text StreamIntoEditor would load for a note text.
    rtf::RichText ModelOf(std::string_view text, bool whole) const;
    // Replaces the whole content with a new document: no undo history, not modified.
    void SetContent(const rtf::RichText& content);
    // Replaces the selection with Unicode text in the format typing there would take;
    // false, and nothing changes, when that would pass kMaxLength.
    bool ReplaceSelectionWithText(const QString& text);
    // The plain-attribute test over the whole text and over the selection.
    bool HasPlainAttributes() const;
    bool SelectionHasPlainAttributes() const;

    // The selection in the control's positions.
    int SelStart() const;
    int SelLength() const;
    void SetSelection(int start, int length);
    void SelectAll() { SetSelection(0, TextLength()); }

    // Empties the control and sets the attributes new text takes.
    void Clear(const rtf::CharFormat& typing);
    // The first-line indent of `points` on the selected paragraphs (all with `whole`),
    // unless their hanging indent already matches; the modified flag stays as it was.
    void ApplyParagraphIndent(int points, bool whole);
    // Alignment of the selected paragraphs.
    void SetAlignment(rtf::Align align);
    // Sets attributes of `mask` (CharAttr bits) on the selection, or for typing at a caret.
    void SetSelectionCharFormat(const rtf::CharFormat& format, unsigned mask);
    rtf::CharSelection SelectionCharFormat() const;
    rtf::ParaSelection SelectionParaFormat() const;

    // The background: a colour, or the system's window colour.
    void SetBackground(std::optional<QColor> color);
    std::optional<QColor> background() const { return background_; }

    // The modified flag (any change of the text or its formats sets it).
    bool isModified() const;
    void setModified(bool modified);

    // The change handler: EditorChange is emitted for changes only while it is attached.
    void DetachChangeHandler() { ++detached_; }
    void AttachChangeHandler() { --detached_; }
    bool changeHandlerAttached() const { return detached_ == 0; }
    // Whether the change being reported was an edit (rather than an undo or a redo).
    bool changeWasEdit() const { return changeWasEdit_; }

    // Redraw suspension, nestable.
    void SuspendRedraw();
    void ResumeRedraw();

    // The co-editor's binding: 0 none, -1 none allowed, else the CellRef of its note.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Lines as the control shows them (wrapped); a last empty line does not count.
    int LineCount() const;
    // Where shown line `line` (from 0) starts; the end of the text past the last line.
    int LineStartPosition(int line) const;

    // Keys, pastes and the context menu go to `input` (not owned) when it is set. A
    // control without one is a plain editor: it has no context menu, and pastes and drops
    // insert the text or RTF within kMaxLength.
    void setInput(EditorInput* input) { input_ = input; }
    EditorInput* input() const { return input_; }

    // Inserts clipboard data as our RTF (preferred) or as plain text, over the
    // selection; false when it would pass kMaxLength.
    bool InsertMimeData(const QMimeData* data);
    // The clipboard data of the selection: plain text, and RTF unless `plainOnly`.
    QMimeData* MimeDataOfSelection(bool plainOnly) const;

signals:
    void EditorChange();
    void EditorEnter();
    void EditorSelectionChange();
    void EditorMouseDown(Qt::MouseButton button, bool doubleClick);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void ConnectDocument(QTextDocument* document);
    // Model positions of the selection.
    std::size_t ModelSelStart() const;
    std::size_t ModelSelLength() const;
    // The formats plain text takes when it replaces the selection (or everything).
    std::pair<rtf::CharFormat, rtf::ParaFormat> InsertionFormats(bool whole) const;
    // Whether typing `chars` more over the selection stays within kMaxLength.
    bool Fits(qsizetype chars) const;

    EditorInput* input_ = nullptr;
    int detached_ = 0;
    bool editAdded_ = false;
    bool changeWasEdit_ = false;
    int suspended_ = 0;
    int tag_ = 0;
    std::optional<QColor> background_;
};

// The names under which RTF travels on the clipboard.
inline constexpr const char* kRtfMimeTypes[] = {"text/rtf", "application/rtf", "Rich Text Format"};

} // namespace tessary
