// The grid's editing keys on the document: blank, insert, delete, swap, reorder, the
// Outbox toggle of a block, and launching.
#include "core/model/counts.h"
#include "core/model/options.h"
#include "core/organise/gridedit.h"
#include "core/organise/launch.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;

namespace {

struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;

    Fixture() {
        session.view.GridColCount = 6;
        session.view.GridRowCount = 10;
    }
    // Notes "a".."f" style: each note's option line names it, so that the two are seen
    // to travel together.
    void Category(int c, std::vector<std::string> notes) {
        doc.CategoryNotes[c].assign(1, {"Cat" + std::to_string(c), 0});
        doc.OptionLines[c].assign(1, " ");
        for (auto& n : notes) {
            doc.OptionLines[c].push_back("[opt " + n + "]");
            doc.CategoryNotes[c].push_back({std::move(n), 0});
        }
    }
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
    for (Reorder how : {Reorder::CurrentToLast, Reorder::CurrentToFirst, Reorder::MoveToTop,
                        Reorder::MoveToEnd}) {
        EXPECT_FALSE(ReorderCategory(f.session, {1, 5}, how).acted);
    }
    EXPECT_FALSE(ReorderCategory(f.session, {3, 1}, Reorder::RotateDown).acted); // no category
    EXPECT_EQ(f.Notes(1), (Notes{"1", "2"}));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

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

    f.Category(1, {"a", ""});
    EXPECT_TRUE(DeleteNote(f.session, {1, 2}).resetEditor) << "nothing left in the row";
    EXPECT_EQ(f.Notes(1), (Notes{"a"}));
}

TEST(GridEdit, InsertAppendsFillsGapsAndInsertsInside) {
    Fixture f;
    f.Category(1, {"a", "b"});
    // The first empty cell after the last note: one empty note is appended.
    InsertNote(f.session, {1, 3}, false);
    EXPECT_EQ(f.Notes(1), (Notes{"a", "b", ""}));
    // Three rows below the end: the gap is filled, nothing more is inserted.
    InsertNote(f.session, {1, 6}, false);
    EXPECT_EQ(f.Notes(1), (Notes{"a", "b", "", "", "", ""}));
    // Inside: the note at the row and those below move down, with their option lines.
    const GridRefresh out = InsertNote(f.session, {1, 2}, false);
    EXPECT_EQ(f.Notes(1), (Notes{"a", "", "b", "", "", "", ""}));
    EXPECT_EQ(f.doc.OptionLines[1][3], "[opt b]");
    EXPECT_TRUE(out.resetEditor && out.grid && out.updateCount);
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_GE(f.session.view.GridRowCount, 8);
}

TEST(GridEdit, InsertInFullCategoryLeavesTheListsAlone) {
    Fixture f;
    f.Category(1, {});
    f.doc.CategoryNotes[1].resize(65535);
    const GridRefresh out = InsertNote(f.session, {1, 10}, false);
    EXPECT_EQ(f.doc.CategoryNotes[1].size(), 65535u);
    EXPECT_TRUE(out.refillGridBox) << "the rest of the refresh still runs";
}

TEST(GridEdit, InsImpliesEditDecidesWhichKeyFocusesTheEditor) {
    for (bool insImpliesEdit : {false, true}) {
        Fixture f;
        f.session.settings.InsImpliesEdit = insImpliesEdit;
        f.Category(1, {"a"});
        EXPECT_EQ(InsertNote(f.session, {1, 1}, false).focusEditor, insImpliesEdit);
        EXPECT_EQ(InsertNote(f.session, {1, 1}, true).focusEditor, !insImpliesEdit);
    }
}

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

    AddTag(f.doc, 1, 2, "[Broadcaster]00000001");
    EXPECT_FALSE(BlankNote(f.session, {1, 2}, false).acted);
    EXPECT_EQ(f.doc.NoteText(1, 2), "b is a note of several words");
    EXPECT_EQ(f.port.messages.back(), "This note is broadcasting.  Turn it off first.");
}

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

TEST(GridEdit, SwapsStopAtTheEdges) {
    Fixture f;
    f.Category(1, {"a", "b"});
    f.Category(5, {"z"});
    EXPECT_FALSE(SwapWithNeighbourCategory(f.session, {1, 1}, -1).acted);
    EXPECT_FALSE(SwapWithNeighbourCategory(f.session, {5, 1}, +1).acted) << "last column";
    EXPECT_FALSE(SwapWithNeighbourRow(f.session, {1, 1}, -1).acted);
    EXPECT_FALSE(SwapWithNeighbourRow(f.session, {1, 4}, +1).acted) << "empty cell";
    EXPECT_FALSE(f.doc.DocumentChanged);

    SwapWithNeighbourRow(f.session, {1, 2}, +1);
    EXPECT_EQ(f.Notes(1), (Notes{"a", "", "b"}));
    SwapWithNeighbourRow(f.session, {1, 3}, -1);
    SwapWithNeighbourRow(f.session, {1, 2}, -1);
    EXPECT_EQ(f.Notes(1), (Notes{"b", "a", ""}));
    EXPECT_EQ(f.session.view.EditorCell, (Cell{1, 1}));
}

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
    f.session.settings.TessaryCountFmt = 2;
    f.session.settings.WordCountMethod = kSpaceTabReturn;
    for (int c = 1; c <= 3; ++c) {
        std::vector<std::string> notes;
        for (int r = 1; r <= 6; ++r)
            notes.push_back("c" + std::to_string(c) + "r" + std::to_string(r));
        f.Category(c, notes);
    }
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
        const Cell at{1 + next(3), 1 + next(9)};
        f.session.view.CurrentCol = at.category;
        f.session.view.CurrentRow = at.row;
        const std::string before = f.doc.NoteText(at.category, at.row);
        switch (next(9)) {
        case 0:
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
            const int cached = f.doc.CategoryNotes[c][0].tag;
            if (cached != 0) {
                ASSERT_EQ(cached, CategoryWordTotal(f.session, c)) << step;
            }
        }
    }
}

} // namespace

namespace {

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

TEST(AnnihilateCategories, NoCategoryAsksNothing) {
    Fixture f;
    f.Category(1, {"a"});
    EXPECT_FALSE(AnnihilateCategories(f.session, {}).acted);
    EXPECT_TRUE(f.port.questions.empty());
}

} // namespace
