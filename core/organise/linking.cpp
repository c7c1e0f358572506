/*
 * Links a note to a text file and unlinks it again. Linking stores the path as the note's stored
 * text and marks the note linked; GetNoteText then reads the file into the note. Unlinking keeps
 * the text read last as ordinary note text and drops every link mark. Both functions record undo
 * state with WillChangeNote before editing, then report the change with NoteChanged and
 * MarkDocumentChanged.
 */
#include "core/organise/linking.h"

#include "core/base/files.h"
#include "core/editor/notebinding.h"
#include "core/model/derived.h"
#include "core/model/edits.h"
#include "core/model/history.h"
#include "core/model/options.h"
#include "core/storage/output.h"

namespace tessary {

bool LinkNoteToFile(Session& session, int c, int r, const std::string& path) {
    TessaryDocument& doc = session.doc;
    if (c < 1 || c > kMaxCategories || r < 1 || r > kMaxRows) return false;
    std::string bytes;
    // Checks that the file can be read before anything changes; on failure the message joins the
    // path and the errno text, and the note is untouched.
    if (const int err = ReadWholeFile(path, bytes); err != 0) {
        session.ui.Message(path + "\r\n" + ErrnoText(err));
        return false;
    }
    if (NoteExists(doc, c, r) && !GetNoteText(session, c, r).empty() &&
        session.ui.Confirm("The note`s text will be replaced by the file`s.\r\nLink anyway?",
                           Buttons::OkCancel) != Answer::Ok)
        return false;
    EnsureCell(session, c, r);
    // Looped so that no unsaved-link mark survives, however many there are.
    while (IsLinkedUnsaved(doc, c, r))
        ClearLinkedUnsaved(doc, c, r);
    WillChangeNote(doc, c, r);
    doc.CategoryNotes[c][static_cast<std::size_t>(r)].text = path;
    SetLinked(doc, c, r, path);
    NoteChanged(session, c, r);
    // Read at once: the note shows the file from now on.
    GetNoteText(session, c, r);
    MarkDocumentChanged(session);
    return true;
}

bool UnlinkNote(Session& session, int c, int r) {
    TessaryDocument& doc = session.doc;
    if (!NoteExists(doc, c, r) || r < 1 || !IsLinked(doc, c, r)) return false;
    // Read again when the file changed; a file that cannot be read leaves the note's last
    // text (not the message).
    GetNoteText(session, c, r);
    const std::string& stored = doc.CategoryNotes[c][static_cast<std::size_t>(r)].text;
    // After the read, the stored text holds the file's text after the first 0x01 byte; without
    // that byte the note becomes empty.
    const std::size_t mark = stored.find('\x01');
    std::string text = mark == std::string::npos ? std::string() : stored.substr(mark + 1);
    WillChangeNote(doc, c, r);
    doc.CategoryNotes[c][static_cast<std::size_t>(r)].text = std::move(text);
    while (IsLinked(doc, c, r))
        ClearLinked(doc, c, r);
    while (IsLinkedUnsaved(doc, c, r))
        ClearLinkedUnsaved(doc, c, r);
    NoteChanged(session, c, r);
    MarkDocumentChanged(session);
    return true;
}

} // namespace tessary
