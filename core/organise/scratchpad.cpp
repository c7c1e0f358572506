/*
 * Files the pad's text as a note and marks that note with the pad tag, finds and rewrites the
 * marked note, and builds the count panel, status line and tray-menu state from sizes the window
 * passes in. FilePadText clears every earlier mark only after a successful filing and then marks
 * the newly added cell, so that cell alone carries the tag. RewritePadNote falls back to filing
 * into "Notes" when FindPadNote finds no marked note. The text builders read no document state;
 * TrayMenuStateOf reads only the last-used category name.
 */
#include "core/organise/scratchpad.h"

#include "core/model/derived.h"
#include "core/model/history.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/model/sums.h"
#include "core/model/wordcount.h"
#include "core/organise/noteclipboard.h"
#include "core/text/win1252.h"

#include <algorithm>

namespace tessary {

namespace {

constexpr std::string_view kPadTooLong = "Too much text to paste: overflow would occur.";

// A count with the thousands separator, for showing (UTF-8).
std::string Count(std::int64_t n) {
    // FormatCount gives Windows-1252 text, so it is converted before being joined into the UTF-8
    // strings built here.
    return text::Win1252ToUtf8(FormatCount(n));
}

} // namespace

// Scans every category's option lines from row 0. A plain substring search picks out the tagged
// lines first, so WillChangeNote and NoteChanged run only for notes that actually change.
void ClearPadNotes(Session& session) {
    TessaryDocument& doc = session.doc;
    for (int c = 1; c <= kMaxCategories; ++c) {
        const StringList& lines = doc.OptionLines[static_cast<std::size_t>(c)];
        for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
            if (lines[static_cast<std::size_t>(r)].find(tags::PadNote) == std::string::npos)
                continue;
            WillChangeNote(doc, c, r);
            // Repeats until IsPadNote is false, so a line that holds the tag more than once ends
            // with none.
            while (IsPadNote(doc, c, r))
                ClearPadNote(doc, c, r);
            NoteChanged(session, c, r);
        }
    }
}

// Categories and rows are both scanned upward and each hit overwrites `found`. With marks at (2,
// 5) and (3, 1), the result is (3, 1).
std::optional<Cell> FindPadNote(Session& session) {
    TessaryDocument& doc = session.doc;
    std::optional<Cell> found;
    for (int c = 1; c <= kMaxCategories; ++c) {
        const StringList& lines = doc.OptionLines[static_cast<std::size_t>(c)];
        // Stays within both the option lines and the category's rows. Starting at row 1 keeps
        // category rows (row 0) out of the result.
        const int rows = std::min(static_cast<int>(lines.size()) - 1, doc.RowCount(c));
        for (int r = 1; r <= rows; ++r)
            if (lines[static_cast<std::size_t>(r)].find(tags::PadNote) != std::string::npos)
                found = Cell{c, r};
    }
    return found;
}

bool FilePadText(Session& session, std::string_view name, std::string_view padUtf8) {
    const std::string note = NoteTextFromUtf8(padUtf8);
    if (!FileNoteText(session, name, note, kPadTooLong)) {
        session.ui.Message("Failed to add TrayPad to " + text::Win1252ToUtf8(name) + "!");
        return false;
    }
    // The old mark is cleared only after filing succeeds, so a failure leaves the previous pad
    // note marked. The new note's cell is read from LastAddedCell after the filing.
    ClearPadNotes(session);
    const CellRef added = session.view.LastAddedCell;
    SetPadNote(session.doc, CellCategory(added), CellRow(added));
    NoteChanged(session, CellCategory(added), CellRow(added));
    return true;
}

RewriteOutcome RewritePadNote(Session& session, std::string_view padUtf8) {
    const std::optional<Cell> pad = FindPadNote(session);
    if (!pad)
        return FilePadText(session, "Notes", padUtf8) ? RewriteOutcome::Filed
                                                      : RewriteOutcome::Failed;
    TessaryDocument& doc = session.doc;
    WillChangeNote(doc, pad->category, pad->row);
    doc.CategoryNotes[static_cast<std::size_t>(pad->category)][static_cast<std::size_t>(pad->row)]
        .text = NoteTextFromUtf8(padUtf8);
    NoteChanged(session, pad->category, pad->row);
    RefreshCategoryWordTotal(session, pad->category);
    // Both the grid and the word counts are told, because the rewritten text can change what the
    // grid shows and the category's total.
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    session.Notify([](DocumentObserver& o) { o.CountsChanged(); });
    // The document's save logic has to see the new text.
    MarkDocumentChanged(session);
    return RewriteOutcome::Rewritten;
}

// Any mode other than 2 or 3, including 0, gives the word form.
std::string PadCountText(int mode, std::int64_t words, std::int64_t chars, std::int64_t lines) {
    switch (mode) {
    case 2:
        return Count(chars) + " chars";
    case 3:
        return Count(lines) + (lines == 1 ? " line" : " lines");
    default:
        return "\xC2\xB1" + Count(words) + " words";
    }
}

// Modes 1 to 3 cycle: 1 gives 2, 2 gives 3 and 3 gives 1. Any value outside 1..3, such as 0 or 7,
// restarts at 1.
int NextPadCountMode(int mode) {
    return mode >= 1 && mode < 3 ? mode + 1 : 1;
}

std::vector<std::string> PadStatusTexts(std::size_t textChars, std::size_t clipboardChars) {
    // Clamped to 0 so that a pad at or over the limit cannot wrap the unsigned subtraction. For
    // example, 65,000 characters leaves 536 free.
    const std::size_t free = textChars < kPadMaxChars ? kPadMaxChars - textChars : 0;
    const std::string f = Count(static_cast<std::int64_t>(free)) + " ";
    const std::string clip = Count(static_cast<std::int64_t>(clipboardChars));
    return {f + "free; " + clip + " on clipboard. ", f + " F; " + clip + " Clip. ", f + " free. ",
            f};
}

std::vector<std::string> PadSelectionTexts(std::size_t selectedChars, std::int64_t words) {
    const std::string n = Count(static_cast<std::int64_t>(selectedChars));
    const std::string w = Count(words);
    return {n + " chars/" + w +
                " words (\xC2\xB1"
                "10) selected ",
            n + "/" + w +
                " (\xC2\xB1"
                "10) S ",
            n};
}

bool PadPasteFits(std::size_t textChars, std::size_t clipboardChars, std::size_t selectedChars) {
    // Equivalent to text - selected + clipboard < max, with the subtraction moved across so the
    // unsigned sum cannot go below zero. For example, text 65,000, clipboard 600 and selection 100
    // gives 65,600 < 65,636, so the paste fits.
    return textChars + clipboardChars < kPadMaxChars + selectedChars;
}

TrayMenuState TrayMenuStateOf(const Session& session, std::size_t padChars,
                              bool padEndsWithLineFeed, std::size_t clipboardChars) {
    TrayMenuState s;
    // A line break is offered only when the pad holds more than one character, has room for the
    // two characters of CR LF, and does not already end with a line feed. Those two characters
    // then count toward the checks below.
    s.appendLineBreak = padChars > 1 && padChars < kPadMaxChars - 2 && !padEndsWithLineFeed;
    if (s.appendLineBreak) padChars += 2;
    const bool clip = clipboardChars > 0;
    s.saveClipboard = clip;
    s.fileClipboard = clip && padChars < kPadMaxChars;
    s.fileToLastUsed = s.fileClipboard && !session.view.LastUsedCategoryName.empty();
    // Uses the count after the possible CR LF. For example, a 100-character pad not ending in a
    // line feed counts as 102; with a 65,434-character clipboard the sum reaches 65,536, which is
    // not below the limit, so appending is off.
    s.appendClipboard = clip && padChars + clipboardChars < kPadMaxChars;
    return s;
}

} // namespace tessary
