/*
 * Moves whole notes between the grid and the clipboard and files clipboard text into categories.
 * Copy puts the note on the clipboard and also remembers it in the session view with its option
 * line. A later overwrite paste compares the clipboard's note text with that remembered copy to
 * decide whether to restore the marks and move a broadcaster ID. Insert paste opens an empty row
 * and runs overwrite paste on it. Every refusal rests on character counts: Windows-1252 text
 * counts one per byte, while UTF-8 and rich text count code points of their plain text.
 */
#include "core/organise/noteclipboard.h"

#include "core/editor/notebinding.h"
#include "core/model/derived.h"
#include "core/model/history.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/model/sums.h"
#include "core/organise/outbox.h"
#include "core/rtf/plain.h"
#include "core/storage/commands.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tessary {

namespace {

// Row 0 holds the category name, so a category's entry vector may reach 65535 entries in all.
constexpr std::size_t kMaxEntries = 65535; // the name and 65534 notes
constexpr std::size_t kSyncIdLength = 8;

std::size_t EntryCount(const TessaryDocument& doc, int c) {
    return doc.CategoryNotes[static_cast<std::size_t>(c)].size();
}

// Removes every occurrence of a tag with its payload from an option line held apart
// from the document.
void StripTag(std::string& line, std::string_view tag, std::size_t payload) {
    // Searching resumes where the erased text began. The erased length is capped at the rest of
    // the line, so a tag with payload 10 found four bytes before the end removes just those four
    // bytes.
    for (std::size_t at = line.find(tag); at != std::string::npos; at = line.find(tag, at))
        line.erase(at, std::min(tag.size() + payload, line.size() - at));
}

// The broadcaster ID an option line carries, or empty.
std::string BroadcasterIdIn(std::string_view line) {
    const std::size_t at = line.find(tags::Broadcaster);
    if (at == std::string_view::npos) return {};
    // An ID cut short by the end of the line comes back shorter than eight bytes.
    return std::string(line.substr(at + tags::Broadcaster.size(), kSyncIdLength));
}

// The clipboard's length in characters, refused with the message when it is longer than
// a note.
std::optional<std::size_t> ClipboardCharsWithin(Session& session) {
    const std::size_t chars = ClipboardChars(session.ui);
    if (chars > kMaxNoteChars) {
        session.ui.Message(kClipboardTooLong);
        return std::nullopt;
    }
    return chars;
}

// Files the clipboard into `name`; "Failed to add clipboard to %s!" when it fails.
bool FileClipboard(Session& session, std::string_view name) {
    // The length is checked before the text is converted, so an oversized clipboard is refused
    // with kClipboardTooLong; an empty result then gives up without a message.
    if (!ClipboardCharsWithin(session)) return false;
    const std::string note = ClipboardNoteText(session.ui);
    if (note.empty()) return false;
    // FileNoteText checks the converted text again; any false from it, that refusal included, also
    // brings up the failure message below.
    if (FileNoteText(session, name, note)) return true;
    session.ui.Message("Failed to add clipboard to " + text::Win1252ToUtf8(name) + "!");
    return false;
}

} // namespace

std::size_t Utf8Chars(std::string_view utf8) {
    std::size_t n = 0;
    // Every byte that is not a continuation byte (10xxxxxx) starts a code point: "é" is C3 A9, so
    // it counts once.
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

std::size_t ClipboardChars(UiPort& ui) {
    const std::size_t chars = Utf8Chars(ui.ClipboardText());
    // Rich text is converted and counted only when the clipboard's own text is empty or absent.
    if (chars > 0 || !ui.ClipboardHasRtf()) return chars;
    return Utf8Chars(rtf::PlainTextUtf8(ui.ClipboardRtf()));
}

std::string NoteTextFromUtf8(std::string_view utf8) {
    std::u32string chars;
    chars.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // DecodeUtf8 moves i on itself, as the loop has no step of its own.
        const char32_t ch = text::DecodeUtf8(utf8, i);
        // A lone CR, a lone LF and a CR LF pair each become one CR LF, so "a", LF, "b" and "a",
        // CR, "b" give the same note text.
        if (ch == U'\r') {
            if (i < utf8.size() && utf8[i] == '\n') ++i;
            chars += U"\r\n";
        } else if (ch == U'\n') {
            chars += U"\r\n";
        } else {
            chars.push_back(ch);
        }
    }
    return NoteTextOfChars(chars);
}

std::string ClipboardNoteText(UiPort& ui) {
    if (ui.ClipboardHasRtf()) {
        std::string rtf = ui.ClipboardRtf();
        // Read as a zero-terminated string, as other programs put it there.
        rtf.resize(std::min(rtf.size(), rtf.find('\0')));
        if (!rtf.empty()) return rtf;
    }
    return NoteTextFromUtf8(ui.ClipboardText());
}

void PutNoteOnClipboard(UiPort& ui, std::string_view noteText) {
    // A rich note gives its plain text in UTF-8 together with the RTF unchanged; a plain note
    // gives only its text converted from Windows-1252, with no RTF.
    if (IsRtf(noteText))
        ui.SetClipboard(rtf::PlainTextUtf8(noteText), noteText);
    else
        ui.SetClipboard(text::Win1252ToUtf8(noteText), {});
}

GridRefresh NoteCopy(Session& session, Cell at) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    if (!GridNoteExists(doc, at.category, at.row)) return out;
    const std::string& note = doc.NoteText(at.category, at.row);
    PutNoteOnClipboard(session.ui, note);
    // Remembered so that NotePasteOverwrite can recognise the same text and give back this option
    // line.
    session.view.NoteClipboardText = note;
    session.view.NoteClipboardOptions = OptionLine(doc, at.category, at.row);
    out.acted = true;
    return out;
}

GridRefresh NoteCut(Session& session, Cell at) {
    GridRefresh out = NoteCopy(session, at);
    if (!out.acted) return out;
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    const std::string id = GetBroadcasterId(doc, c, r);
    if (!id.empty()) {
        auto& list = doc.BroadcasterList;
        // Only the list entry for this ID at this cell goes; the same ID recorded for another cell
        // stays.
        list.erase(std::remove_if(
                       list.begin(), list.end(),
                       [&](const Entry& e) { return e.text == id && e.tag == MakeCellRef(c, r); }),
                   list.end());
    }
    WillChangeNote(doc, c, r);
    // The entry stays in the category, so rows below do not move; its tag is zeroed along with the
    // text.
    Entry& note = doc.CategoryNotes[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    note.text.clear();
    note.tag = 0;
    OptionLine(doc, c, r).clear();
    NoteChanged(session, c, r);
    RefreshCategoryWordTotal(session, c);
    out.columns = {c};
    // Row 0 of the column is listed so that the category's row-0 cell is refreshed too.
    out.cells = {{c, 0}};
    out.resetEditor = true;
    out.selectNote = true;
    out.refillGridBox = true;
    out.updateCount = true;
    MarkDocumentChanged(session);
    return out;
}

GridRefresh NotePasteOverwrite(Session& session, Cell at) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    if (c < 1 || c > kMaxCategories || r < 1 || r > kMaxRows) return out;
    const std::optional<std::size_t> chars = ClipboardCharsWithin(session);
    // An empty clipboard does nothing and shows no message.
    if (!chars || *chars == 0) return out;
    std::string note = ClipboardNoteText(session.ui);

    // Counted before EnsureCell so that growth of the category can be detected below. A grown
    // category is then reported whole with CategoryChanged and sets out.grid.
    const std::size_t entriesBefore = EntryCount(doc, c);
    EnsureCell(session, c, r);
    if (!GridNoteExists(doc, c, r)) return out;
    // What the note's own option line held that the broadcaster list knows of.
    const bool wasBroadcaster = !GetBroadcasterId(doc, c, r).empty();
    WillChangeNote(doc, c, r);
    std::string& options = OptionLine(doc, c, r);
    // Compared with the text exactly as it will be stored, so a note copied anywhere and pasted
    // back unchanged counts as the same.
    const bool same = note == session.view.NoteClipboardText;
    doc.CategoryNotes[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)].text =
        std::move(note);
    if (same) {
        std::string restored = session.view.NoteClipboardOptions;
        // PadNote carries no payload; the CoEditor tag is removed together with the ten bytes
        // after it.
        StripTag(restored, tags::PadNote, 0);
        // A co-editor follows the note it was opened on, not a copy of it.
        StripTag(restored, tags::CoEditor, 10);
        const std::string id = BroadcasterIdIn(restored);
        if (!id.empty()) {
            // The ID belongs to one note: the pasted one takes it over.
            for (const Entry& e : doc.BroadcasterList)
                if (e.text == id && e.tag != MakeCellRef(c, r)) {
                    const int bc = CellCategory(e.tag), br = CellRow(e.tag);
                    if (bc >= 1 && bc <= kMaxCategories && br >= 1 &&
                        GetBroadcasterId(doc, bc, br) == id) {
                        ClearBroadcaster(doc, bc, br);
                        NoteChanged(session, bc, br);
                        out.cells.push_back({bc, br});
                    }
                }
            auto& list = doc.BroadcasterList;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const Entry& e) { return e.text == id; }),
                       list.end());
            list.push_back({id, MakeCellRef(c, r)});
        }
        options = std::move(restored);
        if (!id.empty() || wasBroadcaster) session.view.BroadcasterListChanged = true;
    } else {
        options.clear();
        if (wasBroadcaster) session.view.BroadcasterListChanged = true;
    }
    if (EntryCount(doc, c) != entriesBefore)
        CategoryChanged(session, c);
    else
        NoteChanged(session, c, r);
    RefreshCategoryWordTotal(session, c);
    // The grid is only lengthened or widened here, never shrunk: pasting into column 12 makes
    // GridColCount at least 13.
    session.view.GridRowCount =
        std::max(session.view.GridRowCount, static_cast<int>(EntryCount(doc, c)));
    session.view.GridColCount = std::max(session.view.GridColCount, c + 1);
    out.acted = true;
    out.cells.push_back({c, 0});
    out.cells.push_back({c, r});
    out.grid = EntryCount(doc, c) != entriesBefore;
    out.selectNote = true;
    out.refillGridBox = true;
    out.updateCount = true;
    MarkDocumentChanged(session);
    return out;
}

GridRefresh NotePasteInsert(Session& session, Cell at) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    // The row must already hold a note, and a category with 65535 entries has no room for one
    // more.
    if (!GridNoteExists(doc, c, r) || EntryCount(doc, c) >= kMaxEntries) return out;
    // Refused before the empty note goes in, so that a refusal leaves nothing behind.
    const std::optional<std::size_t> chars = ClipboardCharsWithin(session);
    if (!chars || *chars == 0) return out;
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    WillInsertNotes(doc, c, r, 1);
    // Makes the option lines reach row r-1, so r is at most their size and the insert position
    // lies within them; min still guards it.
    EnsureOptionLine(doc, c, r - 1);
    StringList& options = doc.OptionLines[static_cast<std::size_t>(c)];
    // The empty note and its empty option line go in at r together, keeping notes and option lines
    // paired row for row.
    notes.insert(notes.begin() + r, Entry{});
    options.insert(options.begin() + std::min<std::ptrdiff_t>(r, std::ssize(options)),
                   std::string());
    // Notes below moved down: so did the editor's note when it was one of them.
    if (session.view.EditorCell.category == c && session.view.EditorCell.row >= r)
        ++session.view.EditorCell.row;
    CategoryChanged(session, c);
    // Fills the freshly inserted empty note. The length check it repeats has already passed, and
    // entries are counted after the insert, so it sees no growth.
    GridRefresh pasted = NotePasteOverwrite(session, at);
    // Set whether or not a broadcaster was involved.
    session.view.BroadcasterListChanged = true;
    pasted.acted = true;
    pasted.grid = true;
    pasted.columns.push_back(c);
    pasted.refillGridBox = true;
    return pasted;
}

bool CanAppendToNote(std::size_t editorChars, std::size_t clipboardChars) {
    // Both limits are strict. With 65000 characters in the editor, 536 more give 65536 and are
    // refused, while 535 are allowed; an empty clipboard never appends.
    return clipboardChars >= 1 && clipboardChars < kMaxNoteChars &&
           editorChars + clipboardChars < kMaxNoteChars;
}

NoteMenuState NoteMenuStateOf(Session& session, std::size_t editorChars) {
    NoteMenuState s;
    const int c = session.view.CurrentCol, r = session.view.CurrentRow;
    s.cellValid = GridNoteExists(session.doc, c, r);
    s.cut = editorChars > 0;
    const std::size_t clip = ClipboardChars(session.ui);
    // These mirror the commands' checks: overwrite needs 1 to 65535 characters, insert also needs
    // a note at the current cell, and append uses the same sum as CanAppendToNote.
    s.pasteOverwrite = clip >= 1 && clip < kMaxNoteChars;
    s.pasteInsert = s.cellValid && s.pasteOverwrite;
    s.pasteAppend = s.pasteOverwrite && editorChars + clip < kMaxNoteChars;
    return s;
}

bool FileNoteText(Session& session, std::string_view name, std::string_view noteText,
                  std::string_view tooLong) {
    // Rich text never holds more characters than bytes: only a long one is read.
    const std::size_t chars = IsRtf(noteText) && noteText.size() > kMaxNoteChars
                                  ? Utf8Chars(rtf::PlainTextUtf8(noteText))
                                  : noteText.size();
    // Non-rich text counts one character per byte, since Windows-1252 is single-byte. A rich text
    // of at most kMaxNoteChars bytes is taken as within the limit without being read.
    if (chars > kMaxNoteChars) {
        session.ui.Message(tooLong);
        return false;
    }
    return AddNoteToCategory(session, name, noteText);
}

std::optional<std::string> ChooseCategoryName(Session& session) {
    const TessaryDocument& doc = session.doc;
    std::vector<std::string> names;
    for (int c = 1; c <= kMaxCategories; ++c)
        if (doc.InUse(c)) names.push_back(doc.Name(c));
    // Sorted as Windows-1252 bytes before conversion, so the order is byte order; the chooser's
    // index maps back into this same vector.
    std::sort(names.begin(), names.end());
    std::vector<std::string> shown;
    shown.reserve(names.size());
    for (const std::string& n : names)
        shown.push_back(text::Win1252ToUtf8(n));
    const int chosen = session.ui.Choose(" Add to category", shown);
    // A negative index means cancelled; with no category in use the list is empty and any index is
    // rejected.
    if (chosen < 0 || chosen >= static_cast<int>(names.size())) return std::nullopt;
    return names[static_cast<std::size_t>(chosen)];
}

bool ClipboardToNotes(Session& session) {
    return FileClipboard(session, "Notes");
}

bool ClipboardToChosenCategory(Session& session) {
    const std::optional<std::string> name = ChooseCategoryName(session);
    if (!name) return false;
    // The "Notes" category never becomes the last-used one.
    if (*name != "Notes") SetLastUsedCategory(session, *name);
    return FileClipboard(session, *name);
}

bool ClipboardToNewCategory(Session& session) {
    const std::optional<std::string> name = session.ui.InputBox("", "Name Category", "");
    // A cancelled or empty answer files nothing; the UTF-8 answer is converted to Windows-1252
    // before it names the category.
    if (!name || name->empty()) return false;
    return FileClipboard(session, text::Utf8ToWin1252(*name));
}

bool ClipboardToLastUsed(Session& session) {
    const std::string name = session.view.LastUsedCategoryName;
    if (name.empty()) return false;
    return FileClipboard(session, name);
}

bool SaveClipboardAsTextFile(Session& session) {
    // Only the clipboard's plain text is saved, with its line breaks made CR LF; a clipboard
    // holding rich text alone saves nothing.
    const std::string text = session.ui.ClipboardText();
    if (text.empty()) return false;
    return SaveTextAs(session, NoteTextFromUtf8(text));
}

} // namespace tessary
