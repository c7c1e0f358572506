/*
 * Tests the document operations a session performs. These cover choosing a free column, one-line
 * display text, filing notes into named categories, the autosave response to a change, the grid
 * and editor lists with their entry texts and jumps, rebuilding the broadcaster list, and turning
 * rich notes into plain text. Each test builds a Session on a ScriptedPort, which records messages
 * and answers prompts from queued values. A CountingSaver, bound to that session, counts save and
 * save-as requests. Expected results are mostly given as cell references from MakeCellRef, with
 * row 0 standing for a whole category.
 */
#include "core/model/navigation.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "support/scripted_hosts.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

using namespace tessary;
using test::ScriptedPort;

namespace {

// saver must be declared after session, which it is built on. saves and saveAs refer into it so
// the tests can read the counts directly.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    test::CountingSaver saver{session};
    int& saves = saver.saves;
    int& saveAs = saver.saveAs;
};

TEST(FindFreeCategory, LooksOnlyPastTheLastCategoryInUse) {
    Fixture f;
    // Only past the highest column in use: with column 5 used the answer is 6, although columns 1
    // to 4 are free. A category in column 1000 leaves no column after it, so the result is -1.
    EXPECT_EQ(FindFreeCategory(f.doc), 1);
    f.doc.CategoryNotes[5] = {{"x", 0}};
    EXPECT_EQ(FindFreeCategory(f.doc), 6);
    f.doc.CategoryNotes[1000] = {{"y", 0}};
    EXPECT_EQ(FindFreeCategory(f.doc), -1);
}

// Control characters are dropped, except that CR LF becomes one shown mark. Text is trimmed before
// it is cut. Text longer than max is cut to max-1 characters: "abcdefghij" with max 5 gives
// "abcd". The result is not trimmed again, so the cut leaves "a" and eight blanks. Bytes above 127
// are kept only when keepHigh is set.
TEST(DisplayLine, MakesOneLine) {
    struct Case {
        const char* name;
        std::string text;
        size_t max;
        bool keepHigh, doubleAmp;
        std::string expected;
    } cases[] = {
        {"ControlsDroppedCrShown", "  a\tb\r\nc  ", 20, false, false,
         "ab\xb6"
         "c"},
        {"HighKeptOnlyWhenAsked", "caf\xe9", 20, false, false, "caf"},
        {"HighKept", "caf\xe9", 20, true, false, "caf\xe9"},
        {"AmpersandsDoubled", "a&b", 20, false, true, "a&&b"},
        {"CutToMaxMinusOne", "abcdefghij", 5, false, false, "abcd"},
        {"ExactlyMaxNotCut", "abcde", 5, false, false, "abcde"},
        {"TrimmedBeforeCut", "   abcdef   ", 6, false, false, "abcdef"},
        {"InnerBlanksKeptWhenCut", "a" + std::string(200, ' ') + "b", 10, false, false,
         "a" + std::string(8, ' ')},
        {"MaxZeroLeavesNothing", "\r", 0, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayLine(c.text, c.max, c.keepHigh, c.doubleAmp), c.expected);
    }
}

// Counts code points, not bytes: six two-unit-wide characters with max 5 are cut to four, which is
// max-1. It keeps characters beyond the code page and never doubles an ampersand.
TEST(DisplayLineUtf8, KeepsEveryCharacterAndCountsCharacters) {
    struct Case {
        const char* name;
        std::string text;
        size_t max;
        std::string expected;
    } cases[] = {
        {"ControlsDroppedCrShown", "  a\tb\r\nc  ", 20, "ab\u00b6c"},
        {"BeyondTheCodePageKept", "na\u00efve \u20ac \u2014 \u65e5\u672c \u2713", 40,
         "na\u00efve \u20ac \u2014 \u65e5\u672c \u2713"},
        {"AmpersandsNotDoubled", "a&b", 20, "a&b"},
        {"CutByCharactersNotBytes", "\u65e5\u672c\u65e5\u672c\u65e5\u672c", 5,
         "\u65e5\u672c\u65e5\u672c"},
        {"ExactlyMaxNotCut", "\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u00e9"},
        {"TrimmedBeforeCut", "   abcdef   ", 6, "abcdef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayLineUtf8(c.text, c.max), c.expected);
    }
}

// Two categories are named "Notes". The higher column, 4, gets the note, and column 2 is left
// alone.
TEST(AddNoteToCategory, PutsTheNoteOnTopOfTheHighestMatch) {
    Fixture f;
    f.doc.CategoryNotes[2] = {{"Notes", 0}, {"old", 0}};
    f.doc.CategoryNotes[4] = {{"Notes", 0}, {"older", 0}, {"oldest", 0}};
    f.doc.OptionLines[4] = {"", "[B]"};
    f.session.view.EditorCell = {4, 2};
    f.session.view.CurrentCol = 4;
    f.session.view.CurrentRow = 1;
    // The new note takes row 1 with a blank option line, and the older option lines move down with
    // their notes. The editor cell and the current row shift by one to follow their notes.
    ASSERT_TRUE(AddNoteToCategory(f.session, "Notes", "new"));
    EXPECT_EQ(f.doc.RowCount(2), 1);
    ASSERT_EQ(f.doc.RowCount(4), 3);
    EXPECT_EQ(f.doc.NoteText(4, 1), "new");
    EXPECT_EQ(f.doc.NoteText(4, 2), "older");
    EXPECT_EQ(f.doc.OptionLines[4][1], " ");
    EXPECT_EQ(f.doc.OptionLines[4][2], "[B]");
    EXPECT_EQ(f.session.view.EditorCell, (Cell{4, 3}));
    EXPECT_EQ(f.session.view.CurrentRow, 2);
    EXPECT_EQ(f.session.view.LastAddedCell, MakeCellRef(4, 1));
    EXPECT_TRUE(f.doc.DocumentChanged);
    // "Notes" is not remembered as the last-used category.
    EXPECT_EQ(f.session.view.LastUsedCategoryName, "");
}

TEST(AddNoteToCategory, CreatesTheCategoryInTheLowestFreeColumn) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"A", 0}};
    f.doc.CategoryNotes[3] = {{"C", 0}};
    f.session.view.GridColCount = 99;
    // Lowest free column, 2, lying between used columns 1 and 3. The name row gets a blank option
    // line.
    ASSERT_TRUE(AddNoteToCategory(f.session, "Ideas", "x"));
    EXPECT_EQ(f.doc.Name(2), "Ideas");
    EXPECT_EQ(f.doc.OptionLines[2][0], " ");
    EXPECT_EQ(f.doc.NoteText(2, 1), "x");
    EXPECT_EQ(f.session.view.LastUsedCategoryName, "Ideas");
}

TEST(AddNoteToCategory, NameMatchIsCaseSensitive) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"ideas", 0}};
    ASSERT_TRUE(AddNoteToCategory(f.session, "Ideas", "x"));
    // "ideas" does not match "Ideas", so it gets no note and a new category is made.
    EXPECT_EQ(f.doc.RowCount(1), 0);
    EXPECT_EQ(f.doc.Name(2), "Ideas");
}

// Every column is taken and none matches, so one message is shown and the document stays
// unchanged.
TEST(AddNoteToCategory, RefusesWhenNoCategoryIsFoundOrFree) {
    Fixture f;
    for (int c = 1; c <= kMaxCategories; ++c)
        f.doc.CategoryNotes[c] = {{"x", 0}};
    EXPECT_FALSE(AddNoteToCategory(f.session, "Nope", "text"));
    EXPECT_EQ(f.port.messages,
              (std::vector<std::string>{"Can`t add note: category neither found nor addable!"}));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

TEST(AddNoteToCategory, RichTextBecomesPlainWithoutRichClipboard) {
    Fixture f;
    const std::string rtf = "{\\rtf1\\ansi hello\\par}";
    // Without rich text on the clipboard, RTF is stored as plain text. Once clipboardHasRtf is set
    // it is kept verbatim. The second note lands at row 1, on top of the first.
    ASSERT_TRUE(AddNoteToCategory(f.session, "A", rtf));
    EXPECT_FALSE(IsRtf(f.doc.NoteText(1, 1)));
    f.port.clipboardHasRtf = true;
    ASSERT_TRUE(AddNoteToCategory(f.session, "A", rtf));
    EXPECT_EQ(f.doc.NoteText(1, 1), rtf);
}

// Mode 0 only marks the change. Mode 2 also starts the timer. Mode 1 saves at once when the name
// ends in .tyx, in any case. An untitled document or another extension asks for a file name
// through save-as. After a save, DocumentChanged is false.
TEST(MarkDocumentChanged, FollowsTheAutosaveMode) {
    struct Case {
        const char* name;
        int mode;
        std::string file;
        bool changed, timer;
        int saves, saveAs;
    } cases[] = {
        {"Manual", 0, "/d/x.tyx", true, false, 0, 0},
        {"Timed", 2, "/d/x.tyx", true, true, 0, 0},
        {"EachChangeSaves", 1, "/d/x.TYX", false, false, 1, 0},
        {"EachChangeUntitledAsks", 1, "", false, false, 0, 1},
        {"EachChangeExplodedAsks", 1, "/d/x.tye", false, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.session.settings.AutoSave = c.mode;
        f.doc.TYFileName = c.file;
        f.session.view.AutosaveTicks = 7;
        MarkDocumentChanged(f.session);
        EXPECT_EQ(f.doc.DocumentChanged, c.changed);
        EXPECT_EQ(f.session.view.AutosaveTimerEnabled, c.timer);
        EXPECT_EQ(f.saves, c.saves);
        EXPECT_EQ(f.saveAs, c.saveAs);
        // AutosaveTicks started at 7 and must be back to 0 in every mode but 1.
        if (c.mode != 1) {
            EXPECT_EQ(f.session.view.AutosaveTicks, 0);
        }
    }
}

TEST(RefillGridBox, EmptyDocumentGivesEmptyListsForEveryFilter) {
    Fixture f;
    // Indices 0 to 13 cover every filter, and an empty document gives nothing for each.
    for (int i = 0; i <= 13; ++i) {
        f.session.view.GridChooserIndex = i;
        EXPECT_TRUE(RefillGridBox(f.session).empty()) << i;
    }
}

TEST(RefillGridBox, FiltersCells) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"A", 0},
                              {"plain", 0},
                              {"{\\rtf1 styled}", 0},
                              {std::string(10001, 'x'), 2},
                              {"receiver", 0}};
    f.doc.OptionLines[1] = {"[B][S]", "[B][Class]02", "[S][Broadcaster]0000abcd",
                            "[Synchronize]00001234[Class]04", "[Receiver]0000abcd"};
    f.doc.CategoryNotes[3] = {{"C", 0}, {"c", 0}};
    const auto R = [](int c, int r) { return MakeCellRef(c, r); };
    struct Case {
        int index;
        std::vector<CellRef> cells;
    } cases[] = {
        {0, {R(1, 0), R(3, 0)}}, {1, {R(1, 0), R(1, 1)}}, {2, {R(1, 0), R(1, 2)}},
        {3, {R(1, 3)}},          {4, {R(1, 2)}},          {5, {R(1, 4)}},
        {6, {R(1, 3)}},          {7, {R(1, 2)}},          {8, {R(1, 1), R(1, 3), R(1, 4), R(3, 1)}},
        {9, {R(1, 3)}},          {11, {R(1, 1)}},         {13, {R(1, 3)}},
    };
    for (const auto& c : cases) {
        f.session.view.GridChooserIndex = c.index;
        std::vector<CellRef> got;
        for (const auto& e : RefillGridBox(f.session))
            got.push_back(e.tag);
        EXPECT_EQ(got, c.cells) << "filter " << c.index;
    }
}

TEST(RefillGridBox, SortedListUsesThePlainTextAsKey) {
    Fixture f;
    f.session.settings.GridBoxSorted = true;
    f.doc.CategoryNotes[1] = {{"b", 0}};
    f.doc.CategoryNotes[2] = {{"A", 0}};
    f.doc.CategoryNotes[3] = {{"c", 0}};
    // Sorted entries carry the category name as text and the row-0 cell as tag.
    auto entries = RefillGridBox(f.session);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (ListEntry{"A", MakeCellRef(2, 0)}));
    EXPECT_EQ(entries[2], (ListEntry{"c", MakeCellRef(3, 0)}));
}

TEST(GridEntryText, FollowsTheViewAndTheCategoryNames) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"Ideas", 0}, {"first line\r\nsecond", 0}, {"  spoken \r\n", 0}};
    f.doc.OptionLines[1] = {"[B]", "[B][Receiver]0000abcd", "[Broadcaster]0000abcd"};
    f.doc.CategoryNotes[2] = {{"Other", 0}, {"lost", 0}};
    f.doc.OptionLines[2] = {" ", "[Receiver]0000ffff"};
    // Flags the broadcaster list as stale while it is still empty.
    f.session.view.BroadcasterListChanged = true;
    const auto R = [](int c, int r) { return MakeCellRef(c, r); };
    struct Case {
        const char* name;
        GridView view;
        bool showCats;
        CellRef tag;
        std::string text;
        bool bold;
    } cases[] = {
        {"a note", GridView::Bookmarks, false, R(1, 1), " first line\xc2\xb6second", false},
        {"a note with its category", GridView::Bookmarks, true, R(1, 1),
         " Ideas: first line\xc2\xb6second", false},
        {"a whole category", GridView::Outbox, false, R(1, 0), " Ideas", true},
        {"a category in the categories view", GridView::Categories, true, R(1, 0), " Ideas", false},
        {"a receiver shows its broadcaster", GridView::ReceivingNotes, false, R(1, 1),
         " Ideas:1 spoken", false},
        {"a receiver without broadcaster", GridView::ReceivingNotes, true, R(2, 1),
         " Other:1 (broken link)", false},
    };
    for (const auto& c : cases) {
        f.session.view.GridChooserIndex = Index(c.view);
        f.session.settings.ShowCatsInGridBox = c.showCats;
        EXPECT_EQ(GridEntryText(f.session, c.tag), c.text) << c.name;
        EXPECT_EQ(GridEntryBold(f.session, c.tag), c.bold) << c.name;
    }
}

TEST(GridBoxJump, GoesToTheCellAndSetsTheColumnChangeByView) {
    Fixture f;
    f.session.view.CurrentCol = 2;
    const auto R = [](int c, int r) { return MakeCellRef(c, r); };
    struct Case {
        const char* name;
        GridView view;
        CellRef tag;
        GridJump jump;
    } cases[] = {
        {"a category goes to its first row", GridView::Categories, R(3, 0), {3, 1, true}},
        {"a bookmark", GridView::Bookmarks, R(3, 4), {3, 4, true}},
        {"an Outbox note", GridView::Outbox, R(3, 4), {3, 4, false}},
        {"a found note", GridView::FoundNotes, R(1, 2), {1, 2, false}},
        {"a receiver in another column", GridView::ReceivingNotes, R(3, 1), {3, 1, true}},
        {"a receiver in the current column", GridView::ReceivingNotes, R(2, 1), {2, 1, false}},
        {"a SynchroNote in the current column", GridView::SynchroNotes, R(2, 1), {2, 1, true}},
        {"a class leaves the flag alone", GridView::Class2, R(2, 5), {2, 5, std::nullopt}},
    };
    for (const auto& c : cases) {
        f.session.view.GridChooserIndex = Index(c.view);
        EXPECT_EQ(GridBoxJump(f.session, c.tag), c.jump) << c.name;
    }
}

TEST(RefillEditorBox, ListsTheChosenSet) {
    Fixture f;
    f.doc.BoilerplateList = {"x", "y"};
    f.doc.FoundLines = {"12", "3"};
    f.doc.CategoryNotes[2] = {{"B", 0}, {"1", 0}, {"2", 0}};
    f.session.view.CurrentCol = 2;
    f.session.view.EditorChooserIndex = 1;
    // Entries carry a blank text and a tag, and EditorEntryText supplies the words later. Page 1
    // takes its tags from the numbers in FoundLines, and page 5 lists the current column's notes
    // as cell references.
    EXPECT_EQ(RefillEditorBox(f.session), (std::vector<ListEntry>{{" ", 12}, {" ", 3}}));
    f.session.view.EditorChooserIndex = 2;
    EXPECT_EQ(RefillEditorBox(f.session).back(), (ListEntry{" ", 2}));
    f.session.view.EditorChooserIndex = 3;
    EXPECT_EQ(RefillEditorBox(f.session)[4], (ListEntry{" List of numbers", 5}));
    f.session.view.EditorChooserIndex = 5;
    EXPECT_EQ(RefillEditorBox(f.session),
              (std::vector<ListEntry>{{" ", MakeCellRef(2, 1)}, {" ", MakeCellRef(2, 2)}}));
    f.session.view.EditorChooserIndex = 6;
    EXPECT_TRUE(RefillEditorBox(f.session).empty());
}

TEST(EditorEntryText, ShowsTheDocumentsLists) {
    Fixture f;
    f.doc.BoilerplateList = {"Dear Sir", "Yours"};
    f.doc.KeywordList = {"apple"};
    f.doc.CategoryNotes[2] = {{"B", 0}, {"one\r\ntwo", 0}, {"syn", 0}, {"rec", 0}, {"lost", 0}};
    f.doc.OptionLines[2] = {" ", "[Broadcaster]0000abcd", "[Synchronize]00001234",
                            "[Receiver]0000abcd", "[Receiver]0000ffff"};
    f.session.view.BroadcasterListChanged = true;
    f.session.view.CurrentCol = 2;
    const auto R = [](int c, int r) { return MakeCellRef(c, r); };
    struct Case {
        const char* name;
        EditorPage page;
        int item;
        ListEntry entry;
        std::string text;
    } cases[] = {
        {"boilerplate", EditorPage::BoilerplateText, 1, {" ", 2}, " Yours"},
        {"keyword", EditorPage::Keywords, 0, {" ", 1}, " apple"},
        {"special", EditorPage::Special, 2, {" Date, Time", 3}, " Date, Time"},
        {"note with line breaks",
         EditorPage::NotesInCategory,
         0,
         {" ", R(2, 1)},
         " 1: one\xA9\xAEtwo"},
        {"SynchroNote",
         EditorPage::NotesInCategory,
         1,
         {" ", R(2, 2)},
         "\xA7"
         "2: syn"},
        {"receiver", EditorPage::NotesInCategory, 2, {" ", R(2, 3)}, " 3\xBB one\r\ntwo"},
        {"receiver without broadcaster",
         EditorPage::NotesInCategory,
         3,
         {" ", R(2, 4)},
         " 4\xBB \xBB"
         "broken connection"},
    };
    for (const auto& c : cases) {
        f.session.view.EditorChooserIndex = Index(c.page);
        EXPECT_EQ(EditorEntryText(f.session, c.item, c.entry), c.text) << c.name;
    }
}

TEST(RebuildBroadcasterList, ScansFromTheLastCellBackwards) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"A", 0}, {"a", 0}, {"b", 0}};
    f.doc.OptionLines[1] = {"", "[Broadcaster]00000001", "[Broadcaster]00000002"};
    f.doc.CategoryNotes[2] = {{"B", 0}, {"c", 0}};
    f.doc.OptionLines[2] = {"", "[Broadcaster]00000003"};
    f.session.view.BroadcasterListChanged = true;
    // The scan starts at the last cell, so column 2's broadcaster comes first and (1,1) last. Each
    // entry's text is the ID, and the rebuild clears the stale flag.
    RebuildBroadcasterList(f.session);
    ASSERT_EQ(f.doc.BroadcasterList.size(), 3u);
    EXPECT_EQ(f.doc.BroadcasterList[0].text, "00000003");
    EXPECT_EQ(f.doc.BroadcasterList[2].tag, MakeCellRef(1, 1));
    EXPECT_FALSE(f.session.view.BroadcasterListChanged);
}

TEST(Plaintextify, AsksThenStripsEveryNoteButLinkedOnes) {
    Fixture f;
    f.doc.CategoryNotes[1] = {
        {"{\\rtf1 Name}", 0}, {"{\\rtf1 {\\b bold} text}", 0}, {"{\\rtf1 linked}", 0}};
    f.doc.OptionLines[1] = {"", "", "[Linked]00000000010000000002"};
    // No answer is queued, so the question goes unconfirmed and nothing is converted.
    EXPECT_FALSE(PlaintextifyTessary(f.session));
    EXPECT_TRUE(IsRtf(f.doc.NoteText(1, 1)));
    f.port.answers = {Answer::Yes};
    // Confirmed, every rich note is stripped, names included, except the one with a [Linked]
    // option line.
    EXPECT_TRUE(PlaintextifyTessary(f.session));
    EXPECT_EQ(f.doc.Name(1), "Name");
    EXPECT_EQ(f.doc.NoteText(1, 1), "bold text");
    EXPECT_TRUE(IsRtf(f.doc.NoteText(1, 2)));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

TEST(Plaintextify, KeepsNotesWhoseCharactersPlainTextCannotHold) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"Greek", 0},
                              {"{\\rtf1\\ansi \\u945?\\u946? alpha}", 0},
                              {"{\\rtf1\\ansi caf\\'e9 \\u8364?}", 0},
                              {"{\\rtf1\\ansi done \\u10003?}", 0}};
    f.port.answers = {Answer::Yes};
    // Only the note whose characters all fit Windows-1252 becomes plain. The other two stay
    // exactly as they were, and a second message reports the count of kept notes, 2.
    EXPECT_TRUE(PlaintextifyTessary(f.session));
    // The euro sign and e acute are Windows-1252; alpha, beta and the check mark are not.
    EXPECT_EQ(f.doc.NoteText(1, 1), "{\\rtf1\\ansi \\u945?\\u946? alpha}");
    EXPECT_EQ(f.doc.NoteText(1, 2), "caf\xe9 \x80");
    EXPECT_EQ(f.doc.NoteText(1, 3), "{\\rtf1\\ansi done \\u10003?}");
    ASSERT_EQ(f.port.messages.size(), 2u);
    EXPECT_EQ(f.port.messages[1],
              "2 notes were kept as RTF:\r\nthey hold characters plain text cannot hold.");
}

TEST(MakePlain, CutsAndCounts) {
    const auto before = MakePlainCallCount();
    // A limit of 5 cuts to five characters. An upper-case header is not taken as RTF. Each call
    // adds one to the counter.
    EXPECT_EQ(MakePlain("hello world", 5), "hello");
    EXPECT_EQ(MakePlain("{\\RTF is plain"), "{\\RTF is plain");
    EXPECT_EQ(MakePlain("{\\rtf1\\ansi caf\\'e9\\par second}"), "caf\xe9\r\nsecond");
    EXPECT_EQ(MakePlainCallCount(), before + 3);
}

TEST(MakeDisplayPlain, KeepsWhatTheCodePageCannotHold) {
    const std::string rtf = "{\\rtf1\\ansi na\\'efve \\'80 \\u8212? \\u26085?\\u26412?\\par x}";
    // Counting and the files keep using the Windows-1252 form.
    EXPECT_EQ(MakePlain(rtf), "na\xefve \x80 \x97 ??\r\nx");
    EXPECT_EQ(MakeDisplayPlain(rtf), "na\u00efve \u20ac \u2014 \u65e5\u672c\r\nx");
    EXPECT_EQ(MakeDisplayPlain("caf\xe9 \x80"), "caf\u00e9 \u20ac");
    // A cut never splits a character.
    EXPECT_EQ(MakeDisplayPlain("{\\rtf1 ab\\u26085?\\u26412?}", 6), "ab\u65e5");
    EXPECT_EQ(MakeDisplayPlain("ab\xe9\xe9", 4), "ab\u00e9");
    EXPECT_EQ(MakeDisplayPlain("ab\xe9\xe9", 5), "ab\u00e9");
}

} // namespace
