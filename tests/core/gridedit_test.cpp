// The grid's editing keys on the document: blank, insert, delete, swap, reorder, the
// Outbox toggle of a block, and launching.
#include "core/editor/notebinding.h"
#include "core/model/counts.h"
#include "core/model/options.h"
#include "core/organise/cells.h"
#include "core/organise/classes.h"
#include "core/organise/gridedit.h"
#include "core/organise/launch.h"
#include "core/organise/outbox.h"
#include "core/organise/sync.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;

namespace {

// Each test builds its own Fixture, so no state carries between cases. Members start in
// declaration order: the scripted port exists before the session is built on it, and doc is bound
// to the session's document only after the session is constructed.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;

    Fixture() {
        // Six columns leave room for categories 1 to 5; the random test's four columns give
        // categories 1..3. Ten rows is the starting grid height, which the editing keys can raise.
        session.view.GridColCount = 6;
        session.view.GridRowCount = 10;
    }
    // Notes "a".."f" style: each note's option line names it, so that the two are seen
    // to travel together.
    void Category(int c, std::vector<std::string> notes) {
        // Row 0 of a category is its heading, here "CatN" with tag 0. Later tests read the
        // heading's tag as the cached word total.
        doc.CategoryNotes[c].assign(1, {"Cat" + std::to_string(c), 0});
        doc.OptionLines[c].assign(1, " ");
        for (auto& n : notes) {
            // The option line is built from n before n is moved into the note list. After the
            // move, n is left in an unspecified state and could not be read.
            doc.OptionLines[c].push_back("[opt " + n + "]");
            doc.CategoryNotes[c].push_back({std::move(n), 0});
        }
    }
    // Gathers the note texts from row 1 to the end, leaving out the heading. A row with no option
    // line reads as "". Empty notes are not checked, because blanking a note also empties its
    // option line.
    std::vector<std::string> Notes(int c) {
        std::vector<std::string> out;
        for (int r = 1; r < static_cast<int>(doc.CategoryNotes[c].size()); ++r) {
            out.push_back(doc.CategoryNotes[c][r].text);
            const std::string o =
                doc.OptionLines[c].size() > std::size_t(r) ? doc.OptionLines[c][r] : "";
            // A note and its option line must stay together.
            if (!out.back().empty()) {
                EXPECT_EQ(o, "[opt " + out.back() + "]") << "row " << r;
            }
        }
        return out;
    }
};

using Notes = std::vector<std::string>;

// Category 2 holds notes "1".."6" and the key acts at a 1-based row. The rotations move the whole
// list whatever the row. MoveToTop on row 4 lifts only "4" to the front, giving 4,1,2,3,5,6.
// CurrentToFirst on row 4 rotates, so "4" leads and the rest follow in circular order:
// 4,5,6,1,2,3.
TEST(GridEdit, ReorderKeysTable) {
    struct Row {
        const char* name;
        Reorder how;
        int row;
        Notes expected;
    } rows[] = {
        {"plus rotates down", Reorder::RotateDown, 3, {"6", "1", "2", "3", "4", "5"}},
        {"minus rotates up", Reorder::RotateUp, 3, {"2", "3", "4", "5", "6", "1"}},
        {"star brings row 4 to the end", Reorder::CurrentToLast, 4, {"5", "6", "1", "2", "3", "4"}},
        {"star on the last row", Reorder::CurrentToLast, 6, {"1", "2", "3", "4", "5", "6"}},
        {"slash brings row 4 to the top",
         Reorder::CurrentToFirst,
         4,
         {"4", "5", "6", "1", "2", "3"}},
        {"one moves row 4 to the top", Reorder::MoveToTop, 4, {"4", "1", "2", "3", "5", "6"}},
        {"nine moves row 2 to the end", Reorder::MoveToEnd, 2, {"1", "3", "4", "5", "6", "2"}},
        {"nine on the last row", Reorder::MoveToEnd, 6, {"1", "2", "3", "4", "5", "6"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.Category(2, {"1", "2", "3", "4", "5", "6"});
        // The texts "1".."6" are unique, so the moved note's text names it. The closing loop uses
        // that to check that only this note still carries a nonzero tag after the reorder.
        f.doc.CategoryNotes[2][row.row].tag = 7; // a found mark travels with its note
        const std::string moved = f.doc.CategoryNotes[2][row.row].text;
        const GridRefresh out = ReorderCategory(f.session, {2, row.row}, row.how);
        EXPECT_EQ(f.Notes(2), row.expected);
        EXPECT_TRUE(out.selectNote);
        EXPECT_TRUE(f.doc.DocumentChanged);
        EXPECT_TRUE(f.session.view.BroadcasterListChanged);
        for (std::size_t r = 1; r < f.doc.CategoryNotes[2].size(); ++r)
            EXPECT_EQ(f.doc.CategoryNotes[2][r].tag != 0, f.doc.CategoryNotes[2][r].text == moved);
    }
}

TEST(GridEdit, ReorderOffTheNotesDoesNothing) {
    Fixture f;
    f.Category(1, {"1", "2"});
    // The four keys that act on a chosen row are tried at row 5, below the two notes. Each must
    // report that it did nothing.
    for (Reorder how : {Reorder::CurrentToLast, Reorder::CurrentToFirst, Reorder::MoveToTop,
                        Reorder::MoveToEnd}) {
        EXPECT_FALSE(ReorderCategory(f.session, {1, 5}, how).acted);
    }
    EXPECT_FALSE(ReorderCategory(f.session, {3, 1}, Reorder::RotateDown).acted); // no category
    EXPECT_EQ(f.Notes(1), (Notes{"1", "2"}));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

// Deleting a note that still has text is refused, and the user is told through the port to blank
// it first. Deleting an empty note pulls the notes below it up one row, each with its option line.
TEST(GridEdit, DeleteRefusesTextAndPullsUpAfterEmptyNote) {
    Fixture f;
    f.Category(1, {"a", "", "c"});
    EXPECT_FALSE(DeleteNote(f.session, {1, 1}).acted);
    EXPECT_EQ(f.port.messages,
              (std::vector<std::string>{"Safety first: blank this note. [Backspace key]"}));
    EXPECT_FALSE(f.doc.DocumentChanged);

    const GridRefresh out = DeleteNote(f.session, {1, 2});
    EXPECT_EQ(f.Notes(1), (Notes{"a", "c"}));
    EXPECT_EQ(f.doc.OptionLines[1][2], "[opt c]");
    EXPECT_TRUE(out.selectNote) << "a note moved up into the row";
    EXPECT_TRUE(f.doc.DocumentChanged);

    // Calling Category again replaces both lists, giving a fresh two-row category. Deleting its
    // trailing empty note leaves no note in that row, so the editor is reset instead of showing a
    // moved-up note.
    f.Category(1, {"a", ""});
    EXPECT_TRUE(DeleteNote(f.session, {1, 2}).resetEditor) << "nothing left in the row";
    EXPECT_EQ(f.Notes(1), (Notes{"a"}));
}

// Insert has three cases. On the first empty row after the notes, it appends one empty note.
// Further below, it fills every row up to the target with empty notes. Inside the list, it shifts
// the notes down from the target row.
TEST(GridEdit, InsertAppendsFillsGapsAndInsertsInside) {
    Fixture f;
    f.Category(1, {"a", "b"});
    // The first empty cell after the last note: one empty note is appended.
    InsertNote(f.session, {1, 3}, false);
    EXPECT_EQ(f.Notes(1), (Notes{"a", "b", ""}));
    // Three rows below the end: the gap is filled, nothing more is inserted.
    InsertNote(f.session, {1, 6}, false);
    // Row 6 with three notes present: empty notes fill rows 4, 5 and 6, giving six notes in all.
    EXPECT_EQ(f.Notes(1), (Notes{"a", "b", "", "", "", ""}));
    // Inside: the note at the row and those below move down, with their option lines.
    const GridRefresh out = InsertNote(f.session, {1, 2}, false);
    EXPECT_EQ(f.Notes(1), (Notes{"a", "", "b", "", "", "", ""}));
    EXPECT_EQ(f.doc.OptionLines[1][3], "[opt b]");
    EXPECT_TRUE(out.resetEditor && out.grid && out.updateCount);
    EXPECT_TRUE(f.doc.DocumentChanged);
    // The category now holds seven notes, and the grid must have grown to at least eight rows.
    EXPECT_GE(f.session.view.GridRowCount, 8);
}

// A heading plus 65534 default notes makes 65535 entries, which InsertNote treats as full. The
// list size must not change, yet the returned refresh still asks for the grid box to be refilled.
TEST(GridEdit, InsertInFullCategoryLeavesTheListsAlone) {
    Fixture f;
    f.Category(1, {});
    f.doc.CategoryNotes[1].resize(65535);
    const GridRefresh out = InsertNote(f.session, {1, 10}, false);
    EXPECT_EQ(f.doc.CategoryNotes[1].size(), 65535u);
    EXPECT_TRUE(out.refillGridBox) << "the rest of the refresh still runs";
}

// The last argument inverts the setting. With InsImpliesEdit true, the plain call focuses the
// editor and the flagged call does not; with it false, the reverse holds.
TEST(GridEdit, InsImpliesEditDecidesWhichKeyFocusesTheEditor) {
    for (bool insImpliesEdit : {false, true}) {
        Fixture f;
        f.session.settings.InsImpliesEdit = insImpliesEdit;
        f.Category(1, {"a"});
        EXPECT_EQ(InsertNote(f.session, {1, 1}, false).focusEditor, insImpliesEdit);
        EXPECT_EQ(InsertNote(f.session, {1, 1}, true).focusEditor, !insImpliesEdit);
    }
}

// Blanking clears the note's text, its option line and its tag. It then recomputes the heading's
// cached word total, which stays above zero because the second note still has words.
TEST(GridEdit, BlankEmptiesNoteAndOptionsButNotABroadcaster) {
    Fixture f;
    f.Category(1, {"one two three", "b is a note of several words"});
    f.doc.CategoryNotes[1][1].tag = 3;
    const GridRefresh out = BlankNote(f.session, {1, 1}, false);
    EXPECT_EQ(f.doc.NoteText(1, 1), "");
    EXPECT_EQ(f.doc.OptionLines[1][1], "");
    EXPECT_EQ(f.doc.CategoryNotes[1][1].tag, 0);
    EXPECT_GT(f.doc.CategoryNotes[1][0].tag, 0);
    EXPECT_EQ(f.doc.CategoryNotes[1][0].tag, CategoryWordTotal(f.session, 1))
        << "the cached word total is recomputed";
    EXPECT_TRUE(out.resetEditor);
    EXPECT_TRUE(f.doc.DocumentChanged);

    // Once row 2 carries a broadcaster tag, blanking it is refused: its text stays and the port
    // shows the warning.
    AddTag(f.doc, 1, 2, "[Broadcaster]00000001");
    EXPECT_FALSE(BlankNote(f.session, {1, 2}, false).acted);
    EXPECT_EQ(f.doc.NoteText(1, 2), "b is a note of several words");
    EXPECT_EQ(f.port.messages.back(), "This note is broadcasting.  Turn it off first.");
}

// A quiet blank, called with true, leaves DocumentChanged as it was in both cases. A false flag
// therefore stays false, and a true flag is not cleared.
TEST(GridEdit, QuietBlankKeepsTheChangedState) {
    for (bool changedBefore : {false, true}) {
        Fixture f;
        f.Category(1, {"a"});
        f.doc.DocumentChanged = changedBefore;
        BlankNote(f.session, {1, 1}, true);
        EXPECT_EQ(f.doc.NoteText(1, 1), "");
        // Earlier unsaved work must still be asked about at close.
        EXPECT_EQ(f.doc.DocumentChanged, changedBefore);
    }
}

// Category 2 has one note, so it is first padded with empty notes up to row 3. Then the two cells
// trade places: "c" goes to row 3 of category 2 and the padding's empty note comes back. The
// current cell, the editor cell and the current column all follow the moved note.
TEST(GridEdit, CtrlRightPadsTheShorterNeighbourThenSwaps) {
    Fixture f;
    f.Category(1, {"a", "b", "c"});
    f.Category(2, {"x"});
    const GridRefresh out = SwapWithNeighbourCategory(f.session, {1, 3}, +1);
    EXPECT_EQ(f.Notes(1), (Notes{"a", "b", ""}));
    EXPECT_EQ(f.Notes(2), (Notes{"x", "", "c"}));
    EXPECT_EQ(f.doc.OptionLines[2][3], "[opt c]");
    ASSERT_TRUE(out.current);
    EXPECT_EQ(*out.current, (Cell{2, 3}));
    EXPECT_EQ(f.session.view.EditorCell, (Cell{2, 3}));
    EXPECT_EQ(f.session.view.CurrentCol, 2);
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_TRUE(f.session.view.BroadcasterListChanged);
}

// Category 1 cannot move left and category 5, the last of six columns, cannot move right. Row 1
// cannot move up, and row 4, below the two notes, is an empty cell. None of these refusals marks
// the document changed.
TEST(GridEdit, SwapsStopAtTheEdges) {
    Fixture f;
    f.Category(1, {"a", "b"});
    f.Category(5, {"z"});
    EXPECT_FALSE(SwapWithNeighbourCategory(f.session, {1, 1}, -1).acted);
    EXPECT_FALSE(SwapWithNeighbourCategory(f.session, {5, 1}, +1).acted) << "last column";
    EXPECT_FALSE(SwapWithNeighbourRow(f.session, {1, 1}, -1).acted);
    EXPECT_FALSE(SwapWithNeighbourRow(f.session, {1, 4}, +1).acted) << "empty cell";
    EXPECT_FALSE(f.doc.DocumentChanged);

    // Moving "b" down from the last row leaves an empty note at row 2 and puts "b" at row 3. The
    // two upward moves then carry "b" to row 1, and the editor cell follows it there.
    SwapWithNeighbourRow(f.session, {1, 2}, +1);
    EXPECT_EQ(f.Notes(1), (Notes{"a", "", "b"}));
    SwapWithNeighbourRow(f.session, {1, 3}, -1);
    SwapWithNeighbourRow(f.session, {1, 2}, -1);
    EXPECT_EQ(f.Notes(1), (Notes{"b", "a", ""}));
    EXPECT_EQ(f.session.view.EditorCell, (Cell{1, 1}));
}

// Toggling the block of columns 1–3, rows 1–5 flips each note: the already outboxed (1,2) turns
// off and the rest turn on. Category 3, outboxed as a whole, refuses its notes individually with
// one message. Empty cells in category 2 gain no option lines. The document is not marked changed.
TEST(GridEdit, OutboxToggleOfABlock) {
    Fixture f;
    f.Category(1, {"a", "b", "c"});
    f.Category(2, {"x", "y"});
    f.Category(3, {"p"});
    AddToOutbox(f.doc, 1, 2);
    AddToOutbox(f.doc, 3, 0); // category 3 as a unit
    const GridRefresh out = ToggleSelectionOutbox(f.session, 1, 1, 3, 5);
    EXPECT_TRUE(IsOutboxed(f.doc, 1, 1));
    EXPECT_FALSE(IsOutboxed(f.doc, 1, 2));
    EXPECT_TRUE(IsOutboxed(f.doc, 1, 3));
    EXPECT_TRUE(IsOutboxed(f.doc, 2, 1) && IsOutboxed(f.doc, 2, 2));
    EXPECT_FALSE(IsOutboxed(f.doc, 3, 1));
    EXPECT_EQ(f.doc.OptionLines[2].size(), 3u) << "no option lines for empty cells";
    EXPECT_EQ(f.port.messages,
              (std::vector<std::string>{"Notes in Outboxed categories cannot\r\nbe added to the "
                                        "Outbox individually."}));
    EXPECT_TRUE(out.current) << "the selection shrinks to the current cell";
    EXPECT_FALSE(f.doc.DocumentChanged);
}

// The table sets the accepted forms: a scheme prefix in any case, a drive-letter path, an absolute
// path, and a "~/" path. It rejects leading spaces, text before a link, two-letter drives, "~"
// without a slash, mailto and the empty string.
TEST(Launch, LinesThatCanBeOpened) {
    struct Row {
        const char* text;
        bool launchable;
    } rows[] = {{"http://example.org", true},
                {"HTTPS://example.org/x", true},
                {"ftp://host/file", true},
                {"news://group", true},
                {"file:///tmp/a.txt", true},
                {"C:\\notes\\a.txt", true},
                {"/home/user/notes.txt", true},
                {"~/notes.txt", true},
                {"example.org", false},
                {" http://x", false},
                {"see http://a.b", false},
                {"ab:\\x", false},
                {"~notes", false},
                {"mailto:a@b", false},
                {"", false}};
    for (const Row& row : rows)
        EXPECT_EQ(IsLaunchable(row.text), row.launchable) << row.text;
}

// The first note has one launchable line among plain ones, so it opens without asking. The second
// has two, so the chooser is consulted, and the scripted choice 1 picks the second link. The third
// note has none, so nothing is opened and the total stays at two.
TEST(Launch, OneTargetOpensDirectlySeveralAsk) {
    Fixture f;
    f.Category(1, {"plain\r\nmore\r\nhttp://one.example\r\ntail",
                   "http://a.example\r\nftp://b.example", "nothing here"});
    std::vector<std::string> opened;
    auto open = [&](const std::string& t) { opened.push_back(t); };
    NoteLaunchClick(f.session, 1, 1, open);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://one.example"}));

    f.port.choices = {1};
    NoteLaunchClick(f.session, 1, 2, open);
    EXPECT_EQ(opened.back(), "ftp://b.example");
    NoteLaunchClick(f.session, 1, 2, open); // the chooser is cancelled
    NoteLaunchClick(f.session, 1, 3, open);
    EXPECT_EQ(opened.size(), 2u);
}

} // namespace

namespace {

// Random runs of the editing keys over three categories: every note keeps its own option
// line, only a blank or the removal of an empty note loses anything, and the word
// totals and counts the window trusts stay in step.
TEST(GridEdit, RandomEditsKeepNotesWithTheirOptionLines) {
    Fixture f;
    f.session.view.GridColCount = 4; // categories 1..3
    // With count format 2 the caption counts characters, so any change of text shows up in the
    // comparison below.
    f.session.settings.TessaryCountFmt = 2;
    f.session.settings.WordCountMethod = kSpaceTabReturn;
    for (int c = 1; c <= 3; ++c) {
        std::vector<std::string> notes;
        for (int r = 1; r <= 6; ++r)
            notes.push_back("c" + std::to_string(c) + "r" + std::to_string(r));
        f.Category(c, notes);
    }
    // The fixed seed makes every run repeat the same sequence. next(n) advances a linear
    // congruential step and returns a value from 0 to n−1, taken from the upper bits of the state.
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    std::multiset<std::string> alive;
    for (int c = 1; c <= 3; ++c)
        for (const std::string& n : f.Notes(c))
            alive.insert(n);
    for (int step = 0; step < 3000; ++step) {
        // Rows run from 1 to 9, past the six starting notes, so empty cells and rows beyond the
        // end are also exercised.
        const Cell at{1 + next(3), 1 + next(9)};
        f.session.view.CurrentCol = at.category;
        f.session.view.CurrentRow = at.row;
        const std::string before = f.doc.NoteText(at.category, at.row);
        // Nine outcomes: blank, insert, delete, the two swaps, and four cases that all go to
        // reorder. Blanking only acts when a further one-in-four draw comes up.
        switch (next(9)) {
        case 0:
            // Only a blank that acted on non-empty text removes a name from the expected set.
            // Delete refuses notes with text, so it never loses a name.
            if (next(4) == 0 && BlankNote(f.session, at, false).acted && !before.empty())
                alive.erase(alive.find(before));
            break;
        case 1:
            InsertNote(f.session, at, next(2) == 0);
            break;
        case 2:
            DeleteNote(f.session, at);
            break;
        case 3:
            SwapWithNeighbourCategory(f.session, at, next(2) ? 1 : -1);
            break;
        case 4:
            SwapWithNeighbourRow(f.session, at, next(2) ? 1 : -1);
            break;
        default:
            ReorderCategory(f.session, at, static_cast<Reorder>(next(6)));
            break;
        }
        std::multiset<std::string> now;
        for (int c = 1; c <= 3; ++c) {
            // Option lists may be at most one shorter than the note list. Notes() reads a missing
            // line as "".
            ASSERT_GE(f.doc.OptionLines[c].size(), f.doc.CategoryNotes[c].size() - 1) << step;
            for (const std::string& n : f.Notes(c)) // checks each note's option line
                if (!n.empty()) now.insert(n);
        }
        ASSERT_EQ(now, alive) << "step " << step;
        // The kept counts (characters: every change of text shows) agree with counting
        // afresh.
        const std::string kept = TessaryCountCaption(f.session);
        for (int c = 1; c <= 3; ++c)
            CategoryTextChanged(f.doc, c);
        ASSERT_EQ(kept, TessaryCountCaption(f.session)) << "step " << step;
        for (int c = 1; c <= 3; ++c) {
            // A zero heading tag is skipped, so only nonzero cached totals are compared with a
            // fresh word total.
            const int cached = f.doc.CategoryNotes[c][0].tag;
            if (cached != 0) {
                ASSERT_EQ(cached, CategoryWordTotal(f.session, c)) << step;
            }
        }
    }
}

} // namespace

namespace {

// Categories 1 and 3 are chosen. On Cancel nothing changes. On Ok both are emptied, including
// category 3's option lines, category 2 stays intact and the current column moves back to 1.
TEST(AnnihilateCategories, EmptiesTheChosenCategoriesOnlyOnOk) {
    for (Answer answer : {Answer::Cancel, Answer::Ok}) {
        Fixture f;
        f.Category(1, {"a", "b"});
        f.Category(2, {"c"});
        f.Category(3, {"d"});
        f.session.view.CurrentCol = 3;
        f.session.view.CurrentRow = 1;
        f.port.answers = {answer};
        const GridRefresh out = AnnihilateCategories(f.session, {1, 3});
        const bool ok = answer == Answer::Ok;
        EXPECT_EQ(out.acted, ok);
        EXPECT_EQ(f.doc.InUse(1), !ok);
        EXPECT_TRUE(f.doc.InUse(2));
        EXPECT_EQ(f.doc.InUse(3), !ok);
        EXPECT_EQ(f.doc.OptionLines[3].empty(), ok);
        EXPECT_EQ(f.Notes(2), Notes({"c"}));
        EXPECT_EQ(f.doc.DocumentChanged, ok);
        EXPECT_EQ(f.session.view.CurrentCol, ok ? 1 : 3);
    }
}

// An empty choice returns without acting and without putting any question to the port.
TEST(AnnihilateCategories, NoCategoryAsksNothing) {
    Fixture f;
    f.Category(1, {"a"});
    EXPECT_FALSE(AnnihilateCategories(f.session, {}).acted);
    EXPECT_TRUE(f.port.questions.empty());
}

} // namespace

namespace {

// The editing keys and the reshaping commands at random over five categories. After every
// command: each note still carries its own option line (its "[opt N]" mark), notes come and
// go only as the commands say, every receiver's broadcaster exists and no two notes claim
// one broadcaster ID, the members of every SynchroNote group hold the same text, and the
// kept counts equal a fresh count.
TEST(GridEdit, RandomReshapingKeepsNotesGroupsAndCounts) {
    Fixture f;
    constexpr int kCats = 5;
    f.session.view.GridColCount = kCats + 1;
    f.session.settings.TessaryCountFmt = 2;
    f.session.settings.WordCountMethod = kSpaceTabReturn;
    // Each call returns the next value from 0x10000 upward, so any value the session takes from
    // the tick count is repeatable and distinct between calls.
    std::uint32_t tick = 0x10000;
    f.session.tickCount = [&tick] { return tick++; };
    // Categories 1..3 get notes n0..n14, with unique names. Categories 4 and 5 start empty,
    // leaving room for inserts and swaps.
    int nextId = 0;
    for (int c = 1; c <= 3; ++c) {
        std::vector<std::string> notes;
        for (int r = 1; r <= 5; ++r)
            notes.push_back("n" + std::to_string(nextId++));
        f.Category(c, notes);
    }
    std::uint32_t seed = 4242;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    // The identity a note's option line carries ("[opt n7]" -> "n7"), or "".
    auto identity = [&f](int c, int r) -> std::string {
        const StringList& lines = f.doc.OptionLines[c];
        if (static_cast<std::size_t>(r) >= lines.size()) return {};
        const std::string& line = lines[static_cast<std::size_t>(r)];
        const std::size_t at = line.find("[opt ");
        if (at == std::string::npos) return {};
        return line.substr(at + 5, line.find(']', at) - at - 5);
    };
    auto identities = [&]() {
        std::multiset<std::string> ids;
        for (int c = 1; c <= kMaxCategories; ++c)
            for (int r = 1; r < static_cast<int>(f.doc.CategoryNotes[c].size()); ++r)
                if (const std::string id = identity(c, r); !id.empty()) ids.insert(id);
        return ids;
    };
    std::multiset<std::string> alive = identities();
    std::set<std::string> adopted; // notes whose text may differ from their identity
    // Returns a shuffle of the item indices made with next, swapping each position with an earlier
    // or equal one. It never returns empty, so the dialog is never cancelled.
    struct Order : OrderDialog {
        std::function<int(int)> next;
        std::optional<std::vector<int>> Rearrange(const OrderRequest& request) override {
            std::vector<int> order(request.items.size());
            std::iota(order.begin(), order.end(), 0);
            for (std::size_t i = order.size(); i > 1; --i)
                std::swap(order[i - 1], order[static_cast<std::size_t>(next(static_cast<int>(i)))]);
            return order;
        }
    } order;
    order.next = next;

    for (int step = 0; step < 2500; ++step) {
        const Cell at{1 + next(kCats), 1 + next(8)};
        f.session.view.CurrentCol = at.category;
        f.session.view.CurrentRow = at.row;
        // Scripted answers, inputs and choices are cleared each step, so leftovers from one
        // command cannot answer the next.
        f.port.answers.clear();
        f.port.inputs.clear();
        f.port.choices.clear();
        const std::string before = identity(at.category, at.row);
        const bool existed = GridNoteExists(f.doc, at.category, at.row);
        bool recount = false; // the command may add or drop notes: take the document's word
        // Twenty draws: cases 0 to 18 each name one command, and the single remaining draw goes to
        // the Outbox branch.
        const int command = next(20);
        switch (command) {
        case 0:
            if (BlankNote(f.session, at, false).acted && existed && !before.empty())
                alive.erase(alive.find(before));
            break;
        case 1:
            InsertNote(f.session, at, next(2) == 0);
            break;
        case 2:
            // An empty note that had been a receiver still carries its mark.
            if (DeleteNote(f.session, at).acted && existed && !before.empty())
                alive.erase(alive.find(before));
            break;
        case 3:
            SwapWithNeighbourCategory(f.session, at, next(2) ? 1 : -1);
            break;
        case 4:
            ReorderCategory(f.session, at, static_cast<Reorder>(next(6)));
            break;
        case 5:
            // Asks for 1 to 3 blank notes to be inserted at the cell.
            f.port.inputs = {std::to_string(1 + next(3))};
            InsertBlankNotes(f.session, at);
            break;
        case 6:
            RemoveBlankNotes(f.session, at.category);
            recount = true; // an empty receiver may go, an empty broadcaster's receivers change
            break;
        case 7:
            // Only while the categories still fit the grid's columns.
            if (next(3) == 0 && !f.doc.InUse(kCats)) InsertCategory(f.session, at.category, false);
            break;
        case 8:
            if (next(4) == 0) {
                // Yes confirms the deletion.
                f.port.answers = {Answer::Yes};
                DeleteCategory(f.session, at.category);
                recount = true;
            }
            break;
        case 9:
            RearrangeNotes(f.session, at.category, order);
            break;
        case 10:
            RearrangeCategories(f.session, order);
            break;
        case 11:
            // Classifies one to three rows downward from the cell into class 1 or 2.
            ClassifySelection(f.session, at.category, at.row, at.category, at.row + next(3),
                              1 + next(2));
            break;
        case 12:
            f.port.choices = {next(kCats)};
            TransferClass(f.session, 1 + next(2));
            break;
        case 13:
            // A class image can copy notes, so a successful one switches to recounting.
            if (next(3) == 0 && CreateClassImage(f.session, 1 + next(2), at).acted) recount = true;
            break;
        case 14:
            ToggleSyncList(f.session, at);
            break;
        case 15:
            // Join the first group offered.
            f.port.answers = {Answer::Yes, Answer::Yes};
            f.port.choices = {0};
            if (SyncWith(f.session, at).acted && !identity(at.category, at.row).empty())
                adopted.insert(identity(at.category, at.row));
            break;
        case 16: {
            // Typing into a note: its group follows.
            if (!existed) break;
            NoteBinding binding(f.session);
            // Every note that now holds the typed text is marked adopted. That covers the written
            // note and any group member that followed it.
            const Cell written = binding.Store(at, "typed " + std::to_string(step));
            for (int c = 1; c <= kCats; ++c)
                for (int r = 1; r < static_cast<int>(f.doc.CategoryNotes[c].size()); ++r)
                    if (!identity(c, r).empty() &&
                        f.doc.NoteText(c, r) == "typed " + std::to_string(step))
                        adopted.insert(identity(c, r));
            (void)written;
            break;
        }
        case 17:
            ToggleBroadcast(f.session, at);
            recount = true; // receivers may take their broadcaster's text
            break;
        case 18:
            f.port.choices = {next(3)};
            f.port.answers = {next(2) ? Answer::Yes : Answer::No};
            ToggleReceive(f.session, at, next(2) == 0);
            break;
        default:
            // The Outbox toggle is tried only on an existing note; now and then the Outbox is also
            // turned into SynchroNotes.
            if (existed) ToggleNoteOutbox(f.session, at);
            if (next(6) == 0) SynchroNoteizeOutbox(f.session);
            break;
        }
        // Receivers that took a text, and notes given ".\r\n" to receive, adopt their text.
        for (int c = 1; c <= kCats; ++c)
            for (int r = 1; r < static_cast<int>(f.doc.CategoryNotes[c].size()); ++r) {
                const std::string id = identity(c, r);
                if (!id.empty() && f.doc.NoteText(c, r) != id) {
                    const bool allowed = adopted.count(id) || recount ||
                                         f.doc.NoteText(c, r) == ".\r\n" ||
                                         f.doc.NoteText(c, r).rfind("typed ", 0) == 0;
                    ASSERT_TRUE(allowed)
                        << "step " << step << " note " << id << " holds " << f.doc.NoteText(c, r);
                    adopted.insert(id);
                }
            }
        const std::multiset<std::string> now = identities();
        // After a recount, every identity present must already be known, because copies reuse
        // existing identities. The expected set then becomes what is present.
        if (recount) {
            // Copies join, a deleted category's notes go: every identity still known.
            for (const std::string& id : now)
                ASSERT_TRUE(alive.count(id)) << "step " << step << " unknown " << id;
            alive = now;
        }
        ASSERT_EQ(now, alive) << "step " << step;
        for (int c = 1; c <= kMaxCategories; ++c) {
            // The same rule as in the first random test: option lists are at most one shorter than
            // note lists.
            ASSERT_GE(f.doc.OptionLines[c].size() + 1, f.doc.CategoryNotes[c].size()) << step;
            if (c > kCats) {
                ASSERT_FALSE(f.doc.InUse(c)) << step;
            }
        }

        // Broadcasters are unique and every receiver's broadcaster exists.
        std::map<std::string, int> broadcasters;
        std::vector<std::string> receivers;
        std::map<std::string, std::set<std::string>> groups;
        for (int c = 1; c <= kCats; ++c)
            for (int r = 1; r < static_cast<int>(f.doc.CategoryNotes[c].size()); ++r) {
                if (const std::string b = GetBroadcasterId(f.doc, c, r); !b.empty())
                    ++broadcasters[b];
                if (const std::string id = GetReceiverId(f.doc, c, r); !id.empty())
                    receivers.push_back(id);
                if (const std::string s = GetSyncId(f.doc, c, r); !s.empty())
                    groups[s].insert(NoteContent(f.doc, c, r));
            }
        for (const auto& [id, count] : broadcasters)
            ASSERT_EQ(count, 1) << "step " << step << " broadcaster " << id;
        for (const std::string& id : receivers)
            ASSERT_TRUE(broadcasters.count(id)) << "step " << step << " receiver of " << id;
        for (const auto& [id, texts] : groups)
            ASSERT_EQ(texts.size(), 1u)
                << "step " << step << " command " << command << " group " << id;

        // The kept counts agree with counting afresh.
        const std::string kept = TessaryCountCaption(f.session);
        for (int c = 1; c <= kCats; ++c)
            CategoryTextChanged(f.doc, c);
        ASSERT_EQ(kept, TessaryCountCaption(f.session)) << "step " << step;
        for (int c = 1; c <= kCats; ++c) {
            // A deleted or emptied category may have no heading row, so an empty list counts as
            // uncached.
            const int cached = f.doc.CategoryNotes[c].empty() ? 0 : f.doc.CategoryNotes[c][0].tag;
            if (cached != 0) {
                ASSERT_EQ(cached, CategoryWordTotal(f.session, c)) << step;
            }
        }
    }
}

} // namespace
