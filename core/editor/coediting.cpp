/*
 * Tracks the note the co-editor is bound to through a "[CoEditor]" mark in the note's option line,
 * holding the CellRef the note had when marked. FindCoEditedNote tries the recorded place before
 * scanning every category, and MarkCoEditedNote moves the mark from one note to another.
 * CoEditedSource and CoEditorEntryText resolve receivers to their broadcasters for editing and for
 * the co-editor's lists.
 */
#include "core/editor/coediting.h"

#include "core/editor/notebinding.h"
#include "core/model/broadcasters.h"
#include "core/model/derived.h"
#include "core/model/history.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"

#include <algorithm>

namespace tessary {

namespace {

// Whether note (c, r) carries the mark holding `bound`. Option lines without the tag are
// passed over without growing the option list.
bool CarriesMark(Session& session, int c, int r, CellRef bound) {
    const StringList& lines = session.doc.OptionLines[static_cast<std::size_t>(c)];
    if (static_cast<std::size_t>(r) >= lines.size()) return false;
    if (lines[static_cast<std::size_t>(r)].find(tags::CoEditor) == std::string::npos) return false;
    // The tag alone does not match: the CellRef held in the mark must equal `bound`.
    return GetCoEditorMark(session.doc, c, r) == bound;
}

} // namespace

CoEditedPlace FindCoEditedNote(Session& session, CellRef bound) {
    const int bc = CellCategory(bound), br = CellRow(bound);
    // The recorded place is tried first, so a note that did not move costs one lookup rather than
    // a scan.
    if (bc >= 1 && bc <= kMaxCategories && br >= 1 && NoteExists(session.doc, bc, br) &&
        CarriesMark(session, bc, br, bound))
        return {CoEditedPlace::Unmoved, bound};
    const int last = std::min(session.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last; ++c) {
        const int rows = int(session.doc.CategoryNotes[static_cast<std::size_t>(c)].size());
        // Rows start at 1, as row 0 holds the category name; the first hit in category order, then
        // row order, is taken.
        for (int r = 1; r < rows; ++r)
            if (CarriesMark(session, c, r, bound)) return {CoEditedPlace::Moved, MakeCellRef(c, r)};
    }
    return {CoEditedPlace::Gone, 0};
}

void MarkCoEditedNote(Session& session, CellRef previous, CellRef note) {
    TessaryDocument& doc = session.doc;
    const auto valid = [&](CellRef ref) {
        const int c = CellCategory(ref), r = CellRow(ref);
        // A ref of 0 or a category name (row 0) is no note, so nothing is cleared or marked for
        // it.
        return ref > 0 && c >= 1 && c <= kMaxCategories && r >= 1 && NoteExists(doc, c, r);
    };
    if (valid(previous)) {
        const int c = CellCategory(previous), r = CellRow(previous);
        const StringList& lines = doc.OptionLines[static_cast<std::size_t>(c)];
        // Only a mark that is there is cleared and told: a report of a change that was not
        // made would look like one made without an undo record.
        if (static_cast<std::size_t>(r) < lines.size() &&
            lines[static_cast<std::size_t>(r)].find(tags::CoEditor) != std::string::npos) {
            ClearCoEditorMark(doc, c, r);
            NoteChanged(session, c, r);
        }
    }
    if (valid(note)) {
        const int c = CellCategory(note), r = CellRow(note);
        // The mark holds the note's own current CellRef, the value FindCoEditedNote later compares
        // with `bound`.
        SetCoEditorMark(doc, c, r, note);
        NoteChanged(session, c, r);
    }
}

Cell CoEditedSource(Session& session, CellRef note) {
    const Cell cell{CellCategory(note), CellRow(note)};
    return ReceivedFrom(session, cell.category, cell.row).value_or(cell);
}

std::string CoEditorEntryText(Session& session, CellRef entry, int number) {
    TessaryDocument& doc = session.doc;
    const int c = CellCategory(entry), r = CellRow(entry);
    if (c < 1 || c > kMaxCategories || !NoteExists(doc, c, r)) return {};
    const auto oneLine = [&](int tc, int tr) {
        std::string_view text = doc.NoteText(tc, tr);
        // A linked note: its file name, code 1, then the file's text.
        if (const std::size_t mark = text.find('\x01'); mark != std::string_view::npos)
            text.remove_prefix(mark + 1);
        constexpr std::size_t kShown = 128;
        // Both limits come from kShown: MakeDisplayPlain is given 4 × (128 + 64) = 768 and
        // DisplayLineUtf8 is given 129.
        return DisplayLineUtf8(MakeDisplayPlain(text, 4 * (kShown + 64)), kShown + 1);
    };
    const std::string n = std::to_string(number);
    const auto has = [&](std::string_view tag) {
        const StringList& lines = doc.OptionLines[static_cast<std::size_t>(c)];
        return static_cast<std::size_t>(r) < lines.size() &&
               lines[static_cast<std::size_t>(r)].find(tag) != std::string::npos;
    };
    if (has(tags::Receiver)) {
        const std::optional<Cell> from = ReceivedFrom(session, c, r);
        // A receiver without an existing broadcaster gives the broken-connection entry, without
        // its number.
        if (!from) return "\u00bbbroken connection";
        return " " + n + "\u00bb\t" + oneLine(from->category, from->row);
    }
    // With number 3, a broadcaster gives "§3:\t" followed by its text, and any other note gives "
    // 3:\t".
    const char* lead = has(tags::Broadcaster) ? "\u00a7" : " ";
    return lead + n + ":\t" + oneLine(c, r);
}

} // namespace tessary
