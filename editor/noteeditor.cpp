/*
 * NoteEditor is the main editor, bound through binding_ to the session's current note, and it also
 * listens to the scratchpad and the co-editor for their change and mouse signals. Loading resets a
 * control with undo off and its change handler detached, loads the note text as a new document,
 * picks a background from the settings and then restores the saved caret. Storing turns the
 * content back into note text, writes it through the binding, then reselects the note. Change
 * reports reapply the paragraph indent after edits and refresh the editor box or drive the
 * co-editor's binding and Save/Cancel state.
 */
#include "editor/noteeditor.h"

#include "core/model/options.h"
#include "core/text/win1252.h"
#include "editor/fonts.h"
#include "editor/rtfadapter.h"
#include "qtbridge/qtconvert.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTextDocument>

#include <algorithm>

namespace tessary {

namespace {

bool CellExists(const TessaryDocument& doc, Cell cell) {
    return NoteExists(doc, cell.category, cell.row);
}

} // namespace

// Keeps the tip whole when narrower than labelWidth - 10; otherwise it binary-searches the longest
// prefix that fits. With labelWidth 60 the limit is 50, and lo starting at 1 keeps at least one
// character even when that character alone is wider.
QString FitTipText(const QString& tip, const QFontMetrics& metrics, int labelWidth) {
    const int limit = labelWidth - 10;
    if (metrics.horizontalAdvance(tip) < limit) return tip;
    // The longest start of the tip that fits; a blank always leads.
    qsizetype lo = tip.isEmpty() ? 0 : 1, hi = tip.size();
    while (lo < hi) {
        // Rounds up so `lo = mid` always moves: with lo 3 and hi 4, mid is 4, and either lo
        // becomes 4 or hi becomes 3, which ends the loop.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(tip.left(mid)) < limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    return tip.left(lo);
}

NoteEditor::NoteEditor(Session& session, NoteEditorHost& host, QWidget* parent)
    : Editor(parent), session_(session), binding_(session), host_(host) {
    setObjectName("Editor");
    // The session points at this control until the destructor clears it.
    session_.editor = this;
    Connect(*this);
    connect(this, &Editor::EditorEnter, this, [this] { selectionChanged_ = true; });
    connect(this, &Editor::EditorSelectionChange, this, [this] { selectionChanged_ = true; });
    // Installed before setFont so that StandardFont's face resolves through the substitutes.
    InstallFontSubstitutes();
    setFont(StandardFont());
}

// Clears the session's pointer only if no other editor has taken it since.
NoteEditor::~NoteEditor() {
    if (session_.editor == this) session_.editor = nullptr;
}

void NoteEditor::Connect(Editor& e) {
    Editor* sender = &e;
    // The sender is captured so one handler can serve the main editor, the scratchpad and the
    // co-editor and still know which one reported.
    connect(sender, &Editor::EditorChange, this, [this, sender] { EditorChangeOf(*sender); });
    connect(sender, &Editor::EditorMouseDown, this,
            [this, sender](Qt::MouseButton button, bool doubleClick) {
                // The flag stays set until takeDoubleClicked reads and clears it.
                if (doubleClick) doubleClicked_ = true;
                if (button == Qt::MiddleButton) host_.ShowEditorialColors(*sender);
            });
}

void NoteEditor::setScratchpad(Editor* scratchpad) {
    scratchpad_ = scratchpad;
    if (scratchpad_) Connect(*scratchpad_);
}

void NoteEditor::setCoEditor(Editor* coEditor, CoEditorPort& port) {
    coEditor_ = coEditor;
    coEditorPort_ = &port;
    if (!coEditor_) return;
    Connect(*coEditor_);
    coEditor_->setFont(StandardFont());
}

bool NoteEditor::takeDoubleClicked() {
    const bool was = doubleClicked_;
    doubleClicked_ = false;
    return was;
}

rtf::CharFormat NoteEditor::StandardFormat() const {
    const Settings& s = session_.settings;
    rtf::CharFormat f;
    f.face = rtf::NormalizeFace(text::Win1252ToUtf8(s.EditorFontName));
    // Sizes are in half-points: EditorFontSize 12 gives 24, and 0 or less falls back to 10 points,
    // giving 20, before clamping to the rtf range.
    f.size = std::clamp((s.EditorFontSize > 0 ? s.EditorFontSize : 10) * 2, rtf::kMinSize,
                        rtf::kMaxSize);
    f.bold = s.EditorFontStyle.Bold;
    f.italic = s.EditorFontStyle.Italic;
    f.underline = s.EditorFontStyle.Underline;
    f.strikeOut = s.EditorFontStyle.StrikeOut;
    return f;
}

QFont NoteEditor::StandardFont() const {
    const rtf::CharFormat f = StandardFormat();
    QFont font(QString::fromUtf8(f.face.data(), qsizetype(f.face.size())));
    // Converts the half-point size back to points, so 20 becomes 10.0.
    font.setPointSizeF(f.size / 2.0);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

QColor NoteEditor::NoteBackground(Cell cell) const {
    TessaryDocument& doc = session_.doc;
    const std::int32_t normal = session_.settings.NormalBackground;
    std::int32_t value = normal;
    if (CellExists(doc, cell)) {
        const NoteColors colors = GetNoteColors(doc, cell.category, cell.row);
        // A note whose background equals its text colour keeps NormalBackground.
        if (colors.background != colors.text) value = colors.background;
    }
    return ToQColor(value);
}

QString NoteEditor::caption() const {
    return FromWin1252(binding_.EditorCaption);
}

void NoteEditor::ShowCaption() {
    emit captionChanged(caption());
}

// ---------------------------------------------------------------------------------------
// Binding

void NoteEditor::SelectNote(int c, int r, bool load) {
    session_.view.CurrentCol = c;
    session_.view.CurrentRow = r;
    SelectNote(load);
}

void NoteEditor::SelectNote(bool load) {
    binding_.SelectNote(load);
    // Cleared before any load so that a reselect without loading does not leave the control marked
    // as changed.
    setModified(false);
    ShowCaption();
    if (load) LoadEditor();
}

void NoteEditor::BindEmptyCell() {
    SuspendRedraw();
    ResetEditor(*this);
    ResumeRedraw();
    binding_.BindEmptyCell();
    if (columnChanged_) {
        columnChanged_ = false;
        if (binding_.view()) binding_.view()->RefillEditorBox();
    }
    ShowCaption();
}

// Undo is switched off so that the reset steps do not enter the undo history, and the change
// handler is detached so that they emit no EditorChange; both are restored afterwards.
void NoteEditor::ResetEditor(Editor& e) {
    QTextDocument* document = e.document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    e.DetachChangeHandler();
    document->setDefaultFont(StandardFont());
    e.Clear(StandardFormat());
    ApplyParagraphIndent(e, true);
    e.SetAlignment(rtf::Align::Left);
    // Set last so that text typed into the emptied control takes the standard format.
    e.setCurrentCharFormat(ToQtCharFormat(StandardFormat()));
    e.AttachChangeHandler();
    e.SetBackground(std::nullopt);
    if (session_.settings.SyncPlainBGColor)
        SetBackground(NoteBackground({session_.view.CurrentCol, session_.view.CurrentRow}));
    document->setUndoRedoEnabled(undo);
    e.setModified(false);
}

void NoteEditor::ApplyParagraphIndent(Editor& e, bool whole) {
    e.ApplyParagraphIndent(session_.settings.ParagraphIndentPoints, whole);
}

void NoteEditor::LoadEditor() {
    LoadEditor(*this, {session_.view.CurrentCol, session_.view.CurrentRow});
}

void NoteEditor::LoadEditor(Editor& e, Cell colourCell) {
    const bool main = &e == this;
    // Only the main editor settles the binding's pending load; the co-editor loads from
    // CoEditorNoteText instead.
    if (main) binding_.EditorLoadPending = false;
    e.SuspendRedraw();
    ResetEditor(e);
    e.DetachChangeHandler();
    const std::string& text = main ? binding_.EditorNoteText : binding_.CoEditorNoteText;
    const rtf::RichText content = e.ModelOf(text, true);
    e.SetContent(content); // a new document: no undo history

    const Settings& s = session_.settings;
    const bool styled = !content.HasPlainAttributes(0, content.Length());
    std::optional<QColor> background;
    // Plain notes take the note's colour only with SyncPlainBGColor, styled ones only with
    // SyncRTFBGColor; otherwise the background is nullopt, the system window colour.
    if (styled ? s.SyncRTFBGColor : s.SyncPlainBGColor) background = NoteBackground(colourCell);
    e.SetBackground(background);
    // Keeps the scratchpad's background in step with the main editor's.
    if (main && scratchpad_) scratchpad_->SetBackground(background);

    e.moveCursor(QTextCursor::Start);
    e.setModified(false);
    e.AttachChangeHandler();
    e.ResumeRedraw();
    e.setModified(false);
    if (!main) return;

    if (session_.view.EditorChooserIndex == 1) host_.RerunFindLines();
    if (columnChanged_) {
        columnChanged_ = false;
        if (binding_.view()) binding_.view()->RefillEditorBox();
    }
    const Cell cell = session_.view.EditorCell;
    // Restores the caret SaveCaretPosition stored, only for an existing note with row 1 or more
    // and a position inside the loaded text.
    if (s.ScrollLastPosn && CellExists(session_.doc, cell) && cell.row >= 1) {
        const int posn = GetCursorPosn(session_.doc, cell.category, cell.row);
        if (posn >= 0 && posn <= TextLength()) {
            QTextCursor c = textCursor();
            c.setPosition(posn);
            setTextCursor(c);
            ensureCursorVisible();
        }
    }
    emit noteLoaded();
}

void NoteEditor::StoreEditor() {
    StoreEditor(*this);
}

void NoteEditor::StoreEditor(Editor& e) {
    const bool main = &e == this;
    Cell target = session_.view.EditorCell;
    if (!main) {
        // A tag of 0 or -1 means the co-editor is bound to no note, so there is nothing to write.
        if (e.tag() <= 0) return; // bound to no note
        target = {CellCategory(e.tag()), CellRow(e.tag())};
        // Unbinds the co-editor after storing, so its next edit binds it afresh in CoEditorChange.
        e.setTag(0);
    }
    e.SuspendRedraw();
    // The ForbidFormatting setting is passed through to the conversion into note text.
    const std::string text = NoteTextForContent(e.Content(), session_.settings.ForbidFormatting);
    e.setModified(false);
    const Cell written = binding_.Store(target, text);
    e.ResumeRedraw();
    if (main) {
        const Cell before = session_.view.EditorCell;
        SelectNote(false);
        // Still bound to the same note: the control already shows what was stored.
        if (session_.view.EditorCell == before) binding_.EditorLoadPending = false;
    }
    emit noteStored(written);
}

// Writes nothing and returns false when the control is unmodified.
bool NoteEditor::StoreIfModified() {
    if (!isModified()) return false;
    StoreEditor();
    return true;
}

// Records the caret for LoadEditor to restore when ScrollLastPosn is set; rows below 1 and missing
// notes are skipped.
void NoteEditor::SaveCaretPosition() {
    const Cell cell = session_.view.EditorCell;
    if (!CellExists(session_.doc, cell) || cell.row < 1) return;
    SetCursorPosn(session_.doc, cell.category, cell.row, textCursor().position());
}

void NoteEditor::EditorChangeOf(Editor& e) {
    // Not after an undo: that would put back what was just undone, again and again.
    if (e.changeWasEdit()) ApplyParagraphIndent(e, false);
    if (&e == this) {
        const int page = session_.view.EditorChooserIndex;
        // The editor box is refilled only on chooser pages 0 and 1 or when no page is chosen
        // (negative).
        if ((page == 0 || page == 1 || page < 0) && binding_.view())
            binding_.view()->RefillEditorBox();
    } else if (&e == coEditor_) {
        CoEditorChange(e);
    }
}

void NoteEditor::CoEditorChange(Editor& e) {
    // Save and Cancel are disabled first and re-enabled only when the co-editor is bound to a
    // note.
    CoEditorPort& port = *coEditorPort_; // set together with the co-editor's control
    port.EnableSaveCancel(false);
    if (e.tag() == -1) return;
    // An unbound co-editor binds to the note selected in the port on its first modification, then
    // enables Save and Cancel.
    if (e.tag() == 0) {
        const CellRef selected = port.SelectedNote();
        if (selected != 0 && e.isModified()) {
            e.setTag(selected);
            port.NoteBound();
            port.EnableSaveCancel(true);
        }
        return;
    }
    port.EnableSaveCancel(true);
}

// Asks for confirmation first. The main editor reloads its note, and the co-editor reloads its
// text with the change handler detached so the reload cannot rebind it. The scratchpad is only
// emptied and returns before the modified flag is touched.
void NoteEditor::UndoAllChanges(Editor* e) {
    if (!e) return;
    if (session_.ui.Confirm("Mercilessly discard all changes to the text?", Buttons::OkCancel) !=
        Answer::Ok)
        return;
    if (e == this) {
        SelectNote(true);
        moveCursor(QTextCursor::Start);
    } else if (e == coEditor_) {
        e->DetachChangeHandler();
        e->StreamIntoEditor(binding_.CoEditorNoteText, true);
        e->AttachChangeHandler();
        e->moveCursor(QTextCursor::Start);
    } else if (e == scratchpad_) {
        e->clear();
        return;
    }
    e->setModified(false);
}

void NoteEditor::RefillEditorBox() {
    if (binding_.view()) binding_.view()->RefillEditorBox();
}

void NoteEditor::ShowLinkedWriteProblem() {
    // The problem is cleared before the message shows, so each one is reported once.
    if (binding_.LinkedWriteProblem.empty()) return;
    const std::string problem = text::Win1252ToUtf8(binding_.LinkedWriteProblem);
    binding_.LinkedWriteProblem.clear();
    session_.ui.Message(problem);
}

void NoteEditor::ShowNotePreview(int c, int r) {
    const QString title = host_.DocumentTitle();
    const QByteArray titleUtf8 = title.toUtf8();
    const NotePreview p =
        MakeNotePreview(session_, c, r, std::string_view(titleUtf8), PreviewText::Utf8);
    const Settings& s = session_.settings;
    // The preview window is tried first; the navigator box is used only when the window did not
    // take it. The grid tip is always set, and outside a document it is the title with a leading
    // blank.
    const bool inWindow = s.PreviewShouldBeVisible &&
                          host_.ShowInPreviewWindow(FromUtf8(p.caption), FromUtf8(p.text));
    if (!inWindow && s.NotePreviewInNavBox) host_.ShowInNavigatorPreview(FromUtf8(p.text));
    host_.ShowGridTip(p.inDocument ? FromUtf8(p.tip) : " " + title, p.tipBold);
}

void NoteEditor::SaveSnapshot() {
    // Records whether the binding's source is the editor's current cell and the modified flag, for
    // RestoreSnapshot.
    snapshot_ = {true, binding_.EditorSource == session_.view.EditorCell, isModified()};
}

void NoteEditor::RestoreSnapshot() {
    // A snapshot restores once; a second call does nothing until SaveSnapshot runs again.
    if (!snapshot_.taken) return;
    snapshot_.taken = false;
    // Rows moved under the editor: its note is the same, the label follows its row.
    if (snapshot_.ownCell) {
        binding_.EditorSource = session_.view.EditorCell;
        binding_.EditorCaption = binding_.CaptionOf(session_.view.EditorCell, true);
        ShowCaption();
    }
    setModified(snapshot_.modified);
}

} // namespace tessary
