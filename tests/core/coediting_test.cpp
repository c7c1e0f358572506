// The co-editor's binding follows its note through the commands that reshape the grid.
#include "core/editor/coediting.h"
#include "core/model/options.h"
#include "core/organise/gridedit.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;

namespace {

// Builds three categories of four notes each in a six by ten grid. Row 0 of each category holds
// its name ("Cat1" to "Cat3") and rows 1 to 4 hold notes such as "2.3". The option lines run
// parallel to the rows, one " " per row, so every marked cell has a line to write into.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;

    Fixture() {
        session.view.GridColCount = 6;
        session.view.GridRowCount = 10;
        for (int c = 1; c <= 3; ++c) {
            doc.CategoryNotes[c].assign(1, {"Cat" + std::to_string(c), 0});
            doc.OptionLines[c].assign(1, " ");
            for (int r = 1; r <= 4; ++r) {
                doc.CategoryNotes[c].push_back({std::to_string(c) + "." + std::to_string(r), 0});
                doc.OptionLines[c].push_back(" ");
            }
        }
    }
    // Splits the reference back into category and row, so a test can compare a note's text before
    // and after a command moved it.
    std::string TextAt(CellRef ref) { return doc.NoteText(CellCategory(ref), CellRow(ref)); }
};

TEST(CoEditing, MarkHoldsTheCellRefAndMovesWithTheBinding) {
    Fixture f;
    MarkCoEditedNote(f.session, 0, MakeCellRef(2, 3));
    // Binding from nothing (0) to cell 2:3 appends a "[CoEditor]" mark with a ten-digit number
    // after the line's existing " ".
    EXPECT_EQ(f.doc.OptionLines[2][3], " [CoEditor]0000131075");
    // Moving the binding from 2:3 to 1:1 takes the old mark off, leaving just " ", and writes the
    // new one on row 1 of category 1.
    MarkCoEditedNote(f.session, MakeCellRef(2, 3), MakeCellRef(1, 1));
    EXPECT_EQ(f.doc.OptionLines[2][3], " ");
    EXPECT_EQ(GetCoEditorMark(f.doc, 1, 1), MakeCellRef(1, 1));
    // Unbinding removes it; a mark on a cell without a note is never written.
    MarkCoEditedNote(f.session, MakeCellRef(1, 1), MakeCellRef(5, 9));
    EXPECT_EQ(f.doc.OptionLines[1][1], " ");
    // The fixture never fills category 5, so it has no option lines at all and stays empty.
    EXPECT_TRUE(f.doc.OptionLines[5].empty());
}

TEST(CoEditing, FollowsTheNoteThroughReshapingCommands) {
    // Each case names a cell bound before the command, the command itself, and where
    // FindCoEditedNote must report the note afterwards.
    struct Row {
        const char* name;
        Cell bound;
        std::function<void(Session&)> command;
        CoEditedPlace::Kind kind;
        Cell now;
    } rows[] = {
        {"row swap downwards",
         {1, 2},
         [](Session& s) {
             SwapWithNeighbourRow(s, {1, 2}, 1);
         },
         CoEditedPlace::Moved,
         {1, 3}},
        {"row swap of other notes",
         {1, 1},
         [](Session& s) {
             SwapWithNeighbourRow(s, {1, 2}, 1);
         },
         CoEditedPlace::Unmoved,
         {1, 1}},
        {"category move to the right",
         {1, 4},
         [](Session& s) {
             SwapWithNeighbourCategory(s, {1, 4}, 1);
         },
         CoEditedPlace::Moved,
         {2, 4}},
        {"note inserted above",
         {2, 2},
         [](Session& s) {
             InsertNote(s, {2, 1}, false);
         },
         CoEditedPlace::Moved,
         {2, 3}},
        {"rotated to the top",
         {3, 4},
         [](Session& s) {
             ReorderCategory(s, {3, 4}, Reorder::CurrentToFirst);
         },
         CoEditedPlace::Moved,
         {3, 1}},
    };
    for (Row& row : rows) {
        Fixture f;
        // The reference is taken before the command runs, and FindCoEditedNote is later asked with
        // this old reference.
        const CellRef bound = row.bound.Ref();
        const std::string text = f.TextAt(bound);
        MarkCoEditedNote(f.session, 0, bound);
        row.command(f.session);
        const CoEditedPlace place = FindCoEditedNote(f.session, bound);
        EXPECT_EQ(place.kind, row.kind) << row.name;
        EXPECT_EQ(place.now, row.now.Ref()) << row.name;
        // It is the same note: its text came along.
        EXPECT_EQ(f.TextAt(place.now), text) << row.name;
    }
}

TEST(CoEditing, RemovedNoteIsGone) {
    Fixture f;
    MarkCoEditedNote(f.session, 0, MakeCellRef(1, 4));
    // Dropping the last note together with its option line removes the marked note, so nothing is
    // left to find.
    f.doc.CategoryNotes[1].pop_back();
    f.doc.OptionLines[1].pop_back();
    EXPECT_EQ(FindCoEditedNote(f.session, MakeCellRef(1, 4)).kind, CoEditedPlace::Gone);
}

TEST(CoEditing, AReceiverStoresIntoItsBroadcaster) {
    Fixture f;
    // Both calls use the same id, linking the receiver at 1:2 to the broadcaster at 3:1.
    SetBroadcaster(f.doc, 3, 1, "0badf00d");
    SetReceiver(f.doc, 1, 2, "0badf00d");
    // Marks the broadcaster list as stale, so the lookup below does not work from an old list.
    f.session.view.BroadcasterListChanged = true;
    EXPECT_EQ(CoEditedSource(f.session, MakeCellRef(1, 2)), (Cell{3, 1}));
    // A receiver whose broadcaster is missing is its own source.
    SetReceiver(f.doc, 1, 3, "deadbeef");
    EXPECT_EQ(CoEditedSource(f.session, MakeCellRef(1, 3)), (Cell{1, 3}));
}

} // namespace
