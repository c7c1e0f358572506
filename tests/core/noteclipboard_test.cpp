// Whole notes through the clipboard and filing clipboard text into categories.
#include "core/model/broadcasters.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/organise/noteclipboard.h"
#include "core/rtf/plain.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;

namespace {

// Sets a 6 by 10 grid before any test runs; every cell the tests use lies inside it.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;

    Fixture() {
        session.view.GridColCount = 6;
        session.view.GridRowCount = 10;
    }
    // Replaces column c with a name row and its notes. Each note gets an empty option line so
    // notes and option lines stay the same length, and the name row's option line is a single
    // blank.
    void Category(int c, const std::string& name, std::vector<std::string> notes) {
        doc.CategoryNotes[c].assign(1, {name, 0});
        doc.OptionLines[c].assign(1, " ");
        for (auto& n : notes) {
            doc.CategoryNotes[c].push_back({std::move(n), 0});
            doc.OptionLines[c].push_back("");
        }
    }
    // Starts at row 1, so the category name is left out.
    std::vector<std::string> Notes(int c) const {
        std::vector<std::string> out;
        for (std::size_t r = 1; r < doc.CategoryNotes[c].size(); ++r)
            out.push_back(doc.CategoryNotes[c][r].text);
        return out;
    }
    // Sets the clipboard text with an empty second part. After this, a paste is treated as other
    // text rather than a copied note, as the "something else" paste below shows.
    void Clipboard(const std::string& utf8) { port.SetClipboard(utf8, {}); }
    void SetCurrent(int c, int r) {
        session.view.CurrentCol = c;
        session.view.CurrentRow = r;
    }
};

using Notes = std::vector<std::string>;

// Row 1 carries a bookmark, class 3 and the pad mark. Row 3 is bookmarked so the test can show
// that pasting other text wipes its marks.
TEST(NoteClipboard, CopiedNoteGivesItsMarksBackWhenPastedAndOtherTextClearsThem) {
    Fixture f;
    f.Category(1, "A", {"alpha", "beta", "gamma"});
    SetBookmark(f.doc, 1, 1);
    SetNoteClass(f.doc, 1, 1, 3);
    SetPadNote(f.doc, 1, 1);
    SetBookmark(f.doc, 1, 3);

    // A plain note goes out as text only, with no rich part.
    ASSERT_TRUE(NoteCopy(f.session, {1, 1}).acted);
    EXPECT_EQ(f.port.clipboardText, "alpha");
    EXPECT_FALSE(f.port.clipboardHasRtf);
    NotePasteOverwrite(f.session, {1, 2});
    EXPECT_EQ(f.Notes(1), (Notes{"alpha", "alpha", "gamma"}));
    EXPECT_TRUE(IsBookmarked(f.doc, 1, 2));
    EXPECT_EQ(GetNoteClass(f.doc, 1, 2), 3);
    // The scratchpad's mark stays on one note only.
    EXPECT_FALSE(IsPadNote(f.doc, 1, 2));
    EXPECT_TRUE(f.doc.DocumentChanged);

    f.Clipboard("something else");
    // Text that did not come from NoteCopy overwrites the note and leaves an empty option line.
    NotePasteOverwrite(f.session, {1, 3});
    EXPECT_EQ(f.doc.NoteText(1, 3), "something else");
    EXPECT_EQ(OptionLine(f.doc, 1, 3), "");
}

// The copy puts the note's plain form in the clipboard text and the unchanged RTF in the rich
// part. Pasting then restores the RTF byte for byte, along with the bookmark.
TEST(NoteClipboard, RichNoteGoesOutAsPlainTextAndRtfAndComesBackWhole) {
    Fixture f;
    const std::string rich = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Bold\\b0  text\\par }";
    f.Category(1, "A", {rich, "x"});
    SetBookmark(f.doc, 1, 1);
    NoteCopy(f.session, {1, 1});
    // Only the first nine characters are compared.
    EXPECT_EQ(f.port.clipboardText.substr(0, 9), "Bold text");
    EXPECT_EQ(f.port.clipboardRtf, rich);
    NotePasteOverwrite(f.session, {1, 2});
    EXPECT_EQ(f.doc.NoteText(1, 2), rich);
    EXPECT_TRUE(IsBookmarked(f.doc, 1, 2));
}

TEST(NoteClipboard, CutBlanksTheNoteAndKeepsTheRow) {
    Fixture f;
    f.Category(1, "A", {"one", "two", "three"});
    SetBookmark(f.doc, 1, 2);
    // Cutting keeps the row, now empty, and clears its option line. It saves the option line in
    // NoteClipboardOptions so a later paste can give the marks back.
    const GridRefresh out = NoteCut(f.session, {1, 2});
    EXPECT_TRUE(out.acted);
    EXPECT_EQ(f.Notes(1), (Notes{"one", "", "three"}));
    EXPECT_EQ(OptionLine(f.doc, 1, 2), "");
    EXPECT_EQ(f.port.clipboardText, "two");
    EXPECT_NE(f.session.view.NoteClipboardOptions.find("[B]"), std::string::npos);
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(NoteClipboard, PastingACutBroadcasterMakesThePastedNoteTheBroadcaster) {
    Fixture f;
    f.Category(1, "A", {"news", "listener", "target"});
    const std::string id = SetBroadcaster(f.session, 1, 1);
    SetReceiver(f.doc, 1, 2, id);

    // The cut removes the broadcaster from the list at once. Pasting restores the same ID at the
    // new cell, and the receiver at row 2 follows it to row 3.
    NoteCut(f.session, {1, 1});
    EXPECT_EQ(FindBroadcaster(f.doc, id), nullptr);
    NotePasteOverwrite(f.session, {1, 3});
    EXPECT_EQ(GetBroadcasterId(f.doc, 1, 3), id);
    const Entry* b = FindBroadcaster(f.doc, id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->tag, MakeCellRef(1, 3));
    EXPECT_TRUE(f.session.view.BroadcasterListChanged);
    // The receiver now shows the pasted note.
    const std::optional<Cell> from = ReceivedFrom(f.session, 1, 2);
    ASSERT_TRUE(from);
    EXPECT_EQ(from->row, 3);
}

TEST(NoteClipboard, PastingACopiedBroadcasterTakesTheTagFromTheOriginal) {
    Fixture f;
    f.Category(1, "A", {"news", "x"});
    const std::string id = SetBroadcaster(f.session, 1, 1);
    NoteCopy(f.session, {1, 1});
    NotePasteOverwrite(f.session, {1, 2});
    // After copy and paste, only the pasted note holds the ID, so the original loses it. The
    // rebuilt list has one entry, pointing at (1,2).
    EXPECT_EQ(GetBroadcasterId(f.doc, 1, 1), "");
    EXPECT_EQ(GetBroadcasterId(f.doc, 1, 2), id);
    RebuildBroadcasterList(f.session);
    ASSERT_EQ(f.doc.BroadcasterList.size(), 1u);
    EXPECT_EQ(f.doc.BroadcasterList[0].tag, MakeCellRef(1, 2));
}

// Other text pasted over a broadcaster clears its ID and flags the list as changed; the rebuilt
// list is then empty.
TEST(NoteClipboard, PastingOtherTextOverABroadcasterDropsItFromTheList) {
    Fixture f;
    f.Category(1, "A", {"news"});
    SetBroadcaster(f.session, 1, 1);
    f.Clipboard("plain");
    NotePasteOverwrite(f.session, {1, 1});
    EXPECT_TRUE(f.session.view.BroadcasterListChanged);
    RebuildBroadcasterList(f.session);
    EXPECT_TRUE(f.doc.BroadcasterList.empty());
}

TEST(NoteClipboard, PasteOverwriteBeyondTheEndGrowsTheCategory) {
    Fixture f;
    f.Category(1, "A", {"one"});
    f.Clipboard("four");
    // Row 4 of a one-note category: rows 2 and 3 are filled with empty notes to reach it.
    NotePasteOverwrite(f.session, {1, 4});
    EXPECT_EQ(f.Notes(1), (Notes{"one", "", "", "four"}));
}

TEST(NoteClipboard, PasteInsertPutsANewNoteAtTheRow) {
    Fixture f;
    f.Category(1, "A", {"one", "two"});
    SetBookmark(f.doc, 1, 2);
    f.session.view.EditorCell = {1, 2};
    f.Clipboard("new");
    // Pasting inserts at row 2, and the note that was there moves down to row 3.
    ASSERT_TRUE(NotePasteInsert(f.session, {1, 2}).acted);
    EXPECT_EQ(f.Notes(1), (Notes{"one", "new", "two"}));
    // The option lines moved with their notes.
    EXPECT_TRUE(IsBookmarked(f.doc, 1, 3));
    EXPECT_FALSE(IsBookmarked(f.doc, 1, 2));
}

TEST(NoteClipboard, PasteInsertBeyondTheEndOfTheCategoryDoesNothing) {
    Fixture f;
    f.Category(1, "A", {"one"});
    f.Clipboard("new");
    // Row 2 would be one past the last note; row 3 is further, and the paste is refused with no
    // change.
    EXPECT_FALSE(NotePasteInsert(f.session, {1, 3}).acted);
    EXPECT_EQ(f.Notes(1), (Notes{"one"}));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

// Each path must refuse text one character too long before it alters anything. That includes
// creating the Notes category, which would take column 2, so InUse(2) must stay false. Exactly one
// message, kClipboardTooLong, must be shown.
TEST(NoteClipboard, TextOverANoteIsRefusedBeforeAnythingChanges) {
    const std::string tooLong(kMaxNoteChars + 1, 'x');
    struct Case {
        const char* name;
        bool (*run)(Session&);
    };
    const Case cases[] = {
        {"paste overwrite",
         [](Session& s) {
             return NotePasteOverwrite(s, {1, 1}).acted;
         }},
        {"paste insert",
         [](Session& s) {
             return NotePasteInsert(s, {1, 1}).acted;
         }},
        {"paste into a new row",
         [](Session& s) {
             return NotePasteOverwrite(s, {1, 5}).acted;
         }},
        {"tray to Notes", [](Session& s) { return ClipboardToNotes(s); }},
        {"tray to the last-used", [](Session& s) { return ClipboardToLastUsed(s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Category(1, "A", {"one", "two"});
        f.session.view.LastUsedCategoryName = "A";
        f.Clipboard(tooLong);
        EXPECT_FALSE(c.run(f.session));
        EXPECT_EQ(f.Notes(1), (Notes{"one", "two"}));
        EXPECT_FALSE(f.doc.InUse(2));
        EXPECT_FALSE(f.doc.DocumentChanged);
        ASSERT_EQ(f.port.messages.size(), 1u);
        EXPECT_EQ(f.port.messages[0], kClipboardTooLong);
    }
}

TEST(NoteClipboard, TextOfExactlyANotesLengthIsTaken) {
    Fixture f;
    f.Category(1, "A", {"one"});
    f.Clipboard(std::string(kMaxNoteChars, 'x'));
    EXPECT_TRUE(ClipboardToNotes(f.session));
    // Text exactly kMaxNoteChars long is accepted. It is filed into column 2, where Notes is
    // created.
    EXPECT_EQ(f.doc.NoteText(2, 1).size(), kMaxNoteChars);
}

// Line breaks of every form, including a lone CR, become CR LF. Characters that Windows-1252 holds
// become single bytes. Any other character turns the whole note into RTF, whose display form must
// begin with the original UTF-8.
TEST(NoteClipboard, ClipboardTextBecomesNoteText) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string note; // empty: rich text expected, holding `plain`
        std::string plain;
    };
    const Case cases[] = {
        {"ASCII", "abc", "abc", ""},
        {"line feeds become CR LF", "a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd", ""},
        {"Windows-1252 letters stay single bytes", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", ""},
        {"Greek is kept as rich text", "\xCE\xB1\xCE\xB2 ok", "", "\xCE\xB1\xCE\xB2 ok"},
        {"a check mark is kept as rich text", "done \xE2\x9C\x93", "", "done \xE2\x9C\x93"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string note = NoteTextFromUtf8(c.utf8);
        if (!c.note.empty()) {
            EXPECT_EQ(note, c.note);
        } else {
            ASSERT_TRUE(IsRtf(note)) << note;
            EXPECT_EQ(MakeDisplayPlain(note).substr(0, c.plain.size()), c.plain);
        }
    }
}

TEST(NoteClipboard, FilingTextBeyondWindows1252KeepsEveryCharacter) {
    Fixture f;
    f.Clipboard("\xE2\x9C\x93 \xCE\xA9");
    ASSERT_TRUE(ClipboardToNotes(f.session));
    const std::string& note = f.doc.NoteText(1, 1);
    ASSERT_TRUE(IsRtf(note));
    EXPECT_NE(note.find("\\u10003"), std::string::npos) << note;
    EXPECT_EQ(MakeDisplayPlain(note).substr(0, 6), "\xE2\x9C\x93 \xCE\xA9");
}

TEST(NoteClipboard, FirstFilingToNotesCreatesItInTheLowestFreeColumn) {
    Fixture f;
    f.Category(1, "A", {"a"});
    f.Category(3, "C", {"c"});
    f.Clipboard("first");
    // Columns 1 and 3 are in use, so Notes goes into the free column 2 between them.
    // FindFreeCategory, tested elsewhere, looks only past the last category in use.
    ASSERT_TRUE(ClipboardToNotes(f.session));
    EXPECT_EQ(f.doc.Name(2), "Notes");
    f.Clipboard("second");
    ASSERT_TRUE(ClipboardToNotes(f.session));
    // Each new filing goes on top, at row 1, pushing earlier ones down.
    EXPECT_EQ(f.Notes(2), (Notes{"second", "first"}));
    // "Notes" never becomes the last-used category.
    EXPECT_EQ(f.session.view.LastUsedCategoryName, "");
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(NoteClipboard, FilingKeepsTheEditorOnItsNoteAndTheCountsTrue) {
    Fixture f;
    f.Category(1, "A", {"one two", "three"});
    f.session.view.EditorCell = {1, 2};
    f.SetCurrent(1, 2);
    // Marked valid so the test can see that filing a note invalidates the column's sums.
    f.doc.CountSums[1].valid = true;
    f.session.view.LastUsedCategoryName = "A";
    f.Clipboard("four five six");
    ASSERT_TRUE(ClipboardToLastUsed(f.session));
    EXPECT_EQ(f.Notes(1), (Notes{"four five six", "one two", "three"}));
    // Filing on top shifts every note down one row. The editor cell and the current row follow
    // their note from row 2 to row 3.
    EXPECT_EQ(f.session.view.EditorCell.row, 3);
    EXPECT_EQ(f.session.view.CurrentRow, 3);
    EXPECT_FALSE(f.doc.CountSums[1].valid);
}

TEST(NoteClipboard, FilingAboveABroadcasterKeepsItsReceiversOnIt) {
    Fixture f;
    f.Category(1, "News", {"headline"});
    f.Category(2, "B", {"listener"});
    const std::string id = SetBroadcaster(f.session, 1, 1);
    SetReceiver(f.doc, 2, 1, id);
    f.session.view.LastUsedCategoryName = "News";
    f.Clipboard("newer");
    ASSERT_TRUE(ClipboardToLastUsed(f.session));
    // The broadcaster moves from row 1 to row 2, and the receiver in column 2 still resolves to
    // it, to the "headline" note.
    const std::optional<Cell> from = ReceivedFrom(f.session, 2, 1);
    ASSERT_TRUE(from);
    EXPECT_EQ(from->row, 2);
    EXPECT_EQ(f.doc.NoteText(from->category, from->row), "headline");
}

TEST(NoteClipboard, LastUsedCategoryThatWasDeletedIsMadeAgain) {
    Fixture f;
    f.Category(1, "A", {"a"});
    f.Category(2, "Ideas", {"old"});
    f.session.view.LastUsedCategoryName = "Ideas";
    // Clearing both vectors deletes category 2 while its name is still remembered as last-used.
    f.doc.CategoryNotes[2].clear();
    f.doc.OptionLines[2].clear();
    f.Clipboard("new idea");
    ASSERT_TRUE(ClipboardToLastUsed(f.session));
    // The category is recreated under the remembered name in the lowest free column, holding only
    // the new note.
    EXPECT_EQ(f.doc.Name(2), "Ideas");
    EXPECT_EQ(f.Notes(2), (Notes{"new idea"}));
}

// With no last-used name, nothing is filed and no category is created.
TEST(NoteClipboard, NoLastUsedCategoryFilesNothing) {
    Fixture f;
    f.Clipboard("text");
    EXPECT_FALSE(ClipboardToLastUsed(f.session));
    EXPECT_FALSE(f.doc.InUse(1));
}

TEST(NoteClipboard, NewCategoryWithAnExistingNameAddsToIt) {
    Fixture f;
    f.Category(1, "A", {"a"});
    f.Category(2, "Work", {"w"});
    f.Clipboard("more");
    // A name that already exists adds to that category instead of making a new one, and becomes
    // the last-used name.
    f.port.inputs.push_back("Work");
    ASSERT_TRUE(ClipboardToNewCategory(f.session));
    EXPECT_EQ(f.Notes(2), (Notes{"more", "w"}));
    EXPECT_FALSE(f.doc.InUse(3));
    EXPECT_EQ(f.session.view.LastUsedCategoryName, "Work");

    // An empty name and a cancelled prompt (nullopt) both return false and create nothing.
    f.port.inputs.push_back("");
    EXPECT_FALSE(ClipboardToNewCategory(f.session));
    f.port.inputs.push_back(std::nullopt);
    EXPECT_FALSE(ClipboardToNewCategory(f.session));
    EXPECT_FALSE(f.doc.InUse(3));
}

TEST(NoteClipboard, ChosenCategoryComesFromTheSortedNames) {
    Fixture f;
    f.Category(1, "Zebra", {"z"});
    f.Category(2, "Apple", {"a"});
    f.Category(3, "Mango", {"m"});
    f.Clipboard("picked");
    // The index counts in the alphabetical list, so 2 is Zebra, which lives in column 1.
    f.port.choices.push_back(2); // Apple, Mango, Zebra
    ASSERT_TRUE(ClipboardToChosenCategory(f.session));
    EXPECT_EQ(f.Notes(1), (Notes{"picked", "z"}));
    EXPECT_EQ(f.session.view.LastUsedCategoryName, "Zebra");
    EXPECT_FALSE(ClipboardToChosenCategory(f.session)); // cancelled
    EXPECT_EQ(f.Notes(1), (Notes{"picked", "z"}));
}

TEST(NoteClipboard, NoFreeCategoryIsReportedAsAFailure) {
    Fixture f;
    // Every column holds a category, so a new name can neither be found nor added.
    for (int c = 1; c <= kMaxCategories; ++c)
        f.Category(c, "C" + std::to_string(c), {});
    f.Clipboard("text");
    f.port.inputs.push_back("Brand new");
    EXPECT_FALSE(ClipboardToNewCategory(f.session));
    // The prompt's caption is recorded first, followed by both failure messages.
    EXPECT_EQ(f.port.messages,
              (std::vector<std::string>{"Name Category",
                                        "Can`t add note: category neither found nor addable!",
                                        "Failed to add clipboard to Brand new!"}));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

TEST(NoteClipboard, MenuStateFollowsTheClipboardTheEditorAndTheCell) {
    struct Case {
        const char* name;
        std::size_t clip, editor;
        int row;
        NoteMenuState expected;
    };
    // Fields are cellValid, cut, pasteOverwrite, pasteInsert, pasteAppend. Row 3 is past the
    // two-note category: it is not a valid cell and cannot take an insert. 65000 + 600 = 65600
    // overflows the editor and disables only append. A 65536-character clipboard disables every
    // paste. Cut follows the editor's size, not the clipboard's.
    const Case cases[] = {
        {"empty clipboard and editor", 0, 0, 1, {true, false, false, false, false}},
        {"a note and some clipboard text", 5, 10, 1, {true, true, true, true, true}},
        {"a row past the category", 5, 10, 3, {false, true, true, false, true}},
        {"clipboard that would overflow the editor",
         65000,
         600,
         1,
         {true, true, true, true, false}},
        {"a full note's worth on the clipboard", 65536, 0, 1, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Category(1, "A", {"one", "two"});
        f.SetCurrent(1, c.row);
        f.Clipboard(std::string(c.clip, 'x'));
        const NoteMenuState s = NoteMenuStateOf(f.session, c.editor);
        EXPECT_EQ(s.cellValid, c.expected.cellValid);
        EXPECT_EQ(s.cut, c.expected.cut);
        EXPECT_EQ(s.pasteOverwrite, c.expected.pasteOverwrite);
        EXPECT_EQ(s.pasteInsert, c.expected.pasteInsert);
        EXPECT_EQ(s.pasteAppend, c.expected.pasteAppend);
    }
}

} // namespace
