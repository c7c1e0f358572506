/*
 * Holds document edits that several commands share. MarkDocumentChanged is the last step of an
 * edit: it notifies observers, then either flags the document for a later save or, in autosave
 * mode 1, saves at once. AddNoteToCategory and PlaintextifyTessary record undo information before
 * they touch notes, and they report the changed categories or cells afterwards. SizeGridAfterRead
 * only sets the grid's dimensions.
 */
#include "core/model/edits.h"

#include "core/model/derived.h"
#include "core/model/filekind.h"
#include "core/model/history.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/model/sums.h"
#include "core/rtf/plain.h"

#include <algorithm>
#include <functional>
#include <string>

namespace tessary {

void MarkDocumentChanged(Session& session) {
    session.Notify([](DocumentObserver& o) { o.DocumentMarkedChanged(); });
    const int mode = session.settings.AutoSave;
    // Mode 1 saves at once and leaves DocumentChanged as it was. Any other mode flags the change
    // and restarts the autosave tick count.
    if (mode != 1) {
        session.doc.DocumentChanged = true;
        session.view.AutosaveTicks = 0;
    } else {
        if (!session.saver) {
            // Nothing to save with (a session without the file commands).
        } else if (OutputKindOf(session.doc.TYFileName) == OutputKind::Tyx) {
            session.saver->SaveNow();
        } else {
            session.saver->SaveAs();
        }
    }
    // The timer runs only in mode 2, and only while the document is flagged changed.
    session.view.AutosaveTimerEnabled = session.doc.DocumentChanged && mode == 2;
}

bool AddNoteToCategory(Session& session, std::string_view name, std::string_view text) {
    TessaryDocument& doc = session.doc;
    ViewState& view = session.view;
    int target = 0;
    // The loop does not break, so when names repeat the last category with that name wins.
    for (int c = 1; c <= std::min(session.LastColumn(), kMaxCategories); ++c)
        if (doc.InUse(c) && doc.Name(c) == name) target = c;
    if (target == 0) {
        // Otherwise the first unused category takes the name, with an option list that starts as
        // one line holding a space.
        for (int c = 1; c <= kMaxCategories && target == 0; ++c)
            if (!doc.InUse(c)) target = c;
        if (target == 0) {
            session.ui.Message("Can`t add note: category neither found nor addable!");
            return false;
        }
        // Recorded as a whole-category replacement before the name entry goes in, so undo empties
        // the category again.
        WillReplaceCategory(doc, target);
        doc.CategoryNotes[target].push_back({std::string(name), 0});
        doc.OptionLines[target].assign(1, " ");
        view.GridColCount = std::max(view.GridColCount, target + 1);
    }
    if (doc.RowCount(target) >= kMaxRows) {
        session.ui.Message("There`s a 65535 row limit.");
        return false;
    }

    int selStart = 0, selLength = 0;
    const bool editorDirty = session.editor && session.editor->HasUnsavedEdits();
    // When the editor has unsaved edits, its selection and a snapshot are taken here. Both are put
    // back after the grid refresh, and only when start plus length is at least 1.
    if (editorDirty) {
        selStart = session.editor->SelStart();
        selLength = session.editor->SelLength();
        session.editor->SaveSnapshot();
    }

    std::string note(text);
    // Rich text is filed as plain text unless the clipboard offers rich text, except when
    // it holds characters plain Windows-1252 text cannot hold: they would become "?".
    if (IsRtf(note) && !session.ui.ClipboardHasRtf() && !rtf::HoldsCharactersBeyond1252(note))
        note = MakePlain(note);
    // Recorded before the insert. The note goes to row 1, just under the name, and every other row
    // moves down one.
    WillInsertNotes(doc, target, 1, 1);
    auto& notes = doc.CategoryNotes[target];
    notes.insert(notes.begin() + 1, Entry{std::move(note), 0});
    EnsureOptionLine(doc, target, 0);
    auto& options = doc.OptionLines[target];
    options.insert(options.begin() + 1, " ");

    view.LastAddedCell = MakeCellRef(target, 1);
    // The notes below moved down a row, broadcasters among them.
    view.BroadcasterListChanged = true;
    // The editor and the cursor follow the note they were on, which is now one row lower.
    if (view.EditorCell.category == target) ++view.EditorCell.row;
    if (view.CurrentCol == target) ++view.CurrentRow;

    // notes.size() counts the name row as well.
    view.GridRowCount = std::max(view.GridRowCount, static_cast<int>(notes.size()));
    CategoryChanged(session, target);
    RefreshCategoryWordTotal(session, target);
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    session.Notify([](DocumentObserver& o) { o.CountsChanged(); });
    if (editorDirty && selStart + selLength >= 1) {
        session.editor->SetSelection(selStart, selLength);
        session.editor->RestoreSnapshot();
    }
    MarkDocumentChanged(session);
    // The category named Notes is never remembered as the last one used.
    if (name != "Notes") {
        view.LastUsedCategoryName = std::string(name);
        session.Notify(
            [&](DocumentObserver& o) { o.LastUsedCategoryChanged(view.LastUsedCategoryName); });
    }
    return true;
}

bool PlaintextifyTessary(Session& session) {
    if (session.ui.Confirm("Do you really want to remove ALL formatting from ALL notes?\r\n(except "
                           "linked RTF files!)",
                           Buttons::YesNo) != Answer::Yes)
        return false;
    TessaryDocument& doc = session.doc;
    session.SetBusy(true);
    // A note holding characters that plain Windows-1252 text cannot hold stays rich
    // text: made plain, they would become "?" for good.
    int kept = 0;
    // Category names in row 0 are made plain too, and linked notes are skipped whatever their
    // text.
    for (int c = std::min(session.LastColumn(), kMaxCategories); c >= 1; --c)
        for (int r = static_cast<int>(doc.CategoryNotes[c].size()) - 1; r >= 0; --r) {
            if (IsLinked(doc, c, r)) continue;
            std::string& text = doc.CategoryNotes[c][r].text;
            if (!IsRtf(text)) continue;
            if (rtf::HoldsCharactersBeyond1252(text)) {
                ++kept;
                continue;
            }
            // Each note is recorded before it changes and reported after, one note at a time.
            WillChangeNote(doc, c, r);
            text = MakePlain(text);
            NoteChanged(session, c, r);
        }
    session.SetBusy(false);
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    if (kept > 0)
        session.ui.Message(std::to_string(kept) + (kept == 1 ? " note was" : " notes were") +
                           " kept as RTF:\r\nthey hold characters plain text cannot hold.");
    return true;
}

void SizeGridAfterRead(Session& session, int lastCategory) {
    int rows = 0;
    for (int c = 1; c <= std::min(lastCategory, kMaxCategories); ++c)
        rows = std::max(rows, static_cast<int>(session.doc.CategoryNotes[c].size()));
    // The row count is the tallest category read, its name entry included, plus 25, and never
    // below 99. The column count is lastCategory + 6 kept within 99..1001, so lastCategory 0 gives
    // 99 and lastCategory 200 gives 206.
    session.view.GridRowCount = std::max(rows + 25, 99);
    session.view.GridColCount = std::clamp(lastCategory + 1 + 5, 99, kMaxCategories + 1);
}

} // namespace tessary
