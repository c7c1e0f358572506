// Notes that share a text: broadcasters and receivers, SynchroNote groups, their IDs and
// the Outbox commands that make and undo groups.
#include "core/editor/notebinding.h"
#include "core/model/options.h"
#include "core/organise/cells.h"
#include "core/organise/outbox.h"
#include "core/organise/sync.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;

namespace {

// Readings queued in ticks are served first, one at a time from the front; once it is empty,
// readings count up from 0x100. Tests queue repeated values to see how ID creation treats a
// reading it has already used.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    std::vector<std::uint32_t> ticks; // the tick counter's next readings, then counting up
    std::uint32_t tick = 0x100;

    Fixture() {
        session.view.GridColCount = 6;
        session.view.GridRowCount = 10;
        session.tickCount = [this] {
            if (!ticks.empty()) {
                const std::uint32_t t = ticks.front();
                ticks.erase(ticks.begin());
                return t;
            }
            return tick++;
        };
    }
    // Row 0 holds the name Cat<c>, and every row gets the option line " ", which the
    // ToggleSyncList test expects back once the mark is removed.
    void Category(int c, std::vector<std::string> notes) {
        doc.CategoryNotes[c].assign(1, {"Cat" + std::to_string(c), 0});
        doc.OptionLines[c].assign(1, " ");
        for (auto& n : notes) {
            doc.CategoryNotes[c].push_back({std::move(n), 0});
            doc.OptionLines[c].push_back(" ");
        }
    }
};

TEST(SyncIds, ARepeatedTickIsReadAgainUntilTheIdIsFree) {
    Fixture f;
    f.Category(1, {"a", "b"});
    // IDs are the tick in eight lowercase hex digits. The first join takes 0xabc; the second reads
    // 0xabc twice more, both taken, before 0xabd gives a free ID.
    f.ticks = {0xabc, 0xabc, 0xabc, 0xabd};
    EXPECT_EQ(JoinSyncGroup(f.session, 1, 1, std::nullopt), "00000abc");
    EXPECT_EQ(JoinSyncGroup(f.session, 1, 2, std::nullopt), "00000abd");
    // Nor may a new ID hide in the note clipboard's option line.
    f.session.view.NoteClipboardOptions = "[Synchronize]00000200";
    // 0x200 matches the ID in the note clipboard's options, so it is passed over for 0x201.
    f.ticks = {0x200, 0x201};
    EXPECT_EQ(NewSyncId(f.session), "00000201");
}

TEST(SynchroNoteizeOutbox, EachOutboxedNoteGetsAGroupOfItsOwn) {
    Fixture f;
    f.Category(1, {"a", "b", "c", "d"});
    for (int r = 1; r <= 3; ++r)
        AddToOutbox(f.doc, 1, r);
    // Despite repeated readings, the three notes end with three distinct IDs, which the set
    // confirms.
    f.ticks = {7, 7, 7, 7, 7, 8, 8, 9};
    EXPECT_TRUE(SynchroNoteizeOutbox(f.session).acted);
    std::set<std::string> ids;
    for (int r = 1; r <= 3; ++r)
        ids.insert(GetSyncId(f.doc, 1, r));
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_FALSE(ids.count(""));
    // Row 4 was not outboxed and gets no ID.
    EXPECT_EQ(GetSyncId(f.doc, 1, 4), "");
    EXPECT_TRUE(f.doc.DocumentChanged);

    // Again: those are left as they are, with a word about it.
    AddToOutbox(f.doc, 1, 4);
    const std::string first = GetSyncId(f.doc, 1, 1);
    SynchroNoteizeOutbox(f.session);
    EXPECT_EQ(f.port.messages.back(),
              "Some outboxed notes are already SynchroNotes.\r\nThey will be left as they are.");
    EXPECT_EQ(GetSyncId(f.doc, 1, 1), first);
    EXPECT_FALSE(GetSyncId(f.doc, 1, 4).empty());

    // Undone only on Yes.
    EXPECT_FALSE(DeSynchroNoteizeOutbox(f.session).acted);
    EXPECT_EQ(GetSyncId(f.doc, 1, 1), first);
    f.port.answers = {Answer::Yes};
    EXPECT_TRUE(DeSynchroNoteizeOutbox(f.session).acted);
    // Undoing clears the ID of every outboxed note, row 4 included.
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(GetSyncId(f.doc, 1, r), "");
}

TEST(SyncWith, TheNoteTakesTheGroupsTextAtOnce) {
    struct Row {
        const char* name;
        std::string current;
        std::deque<Answer> answers;
        bool joins;
    };
    // A note that is empty or holds only CR LF joins without a question; a note with text joins
    // only on Yes.
    const Row rows[] = {
        {"an empty note joins without asking", "", {}, true},
        {"a line break counts as empty", "\r\n", {}, true},
        {"a note with text joins on Yes", "mine", {Answer::Yes}, true},
        {"a note with text stays on No", "mine", {Answer::No}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.Category(1, {"group text", "other"});
        f.Category(2, {row.current});
        const std::string id = JoinSyncGroup(f.session, 1, 1, std::nullopt);
        f.port.answers = row.answers;
        // Choice 0 picks the only group, the one made by the join on 1,1.
        f.port.choices = {0};
        const GridRefresh out = SyncWith(f.session, {2, 1});
        EXPECT_EQ(out.acted, row.joins);
        // Joining copies the group's text into the note at once.
        EXPECT_EQ(f.doc.NoteText(2, 1), row.joins ? "group text" : row.current);
        EXPECT_EQ(GetSyncId(f.doc, 2, 1), row.joins ? id : "");
    }
}

TEST(SyncWith, NothingToChooseFromAndAVanishedGroup) {
    Fixture f;
    f.Category(1, {""});
    // The only note is empty and no group exists, so there is nothing to offer.
    EXPECT_FALSE(SyncWith(f.session, {1, 1}).acted);
    EXPECT_EQ(f.port.messages, std::vector<std::string>({"Nothing to show!"}));

    f.port.messages.clear();
    // An ID that matches no group is still written to the note, after a message saying so.
    EXPECT_EQ(JoinSyncGroup(f.session, 1, 1, std::string("deadbeef")), "deadbeef");
    EXPECT_EQ(f.port.messages, std::vector<std::string>({"Didn`t find ID = deadbeef"}));
    EXPECT_EQ(GetSyncId(f.doc, 1, 1), "deadbeef");
}

TEST(ToggleSyncList, F11MakesAGroupOfOneAndTakesItAway) {
    Fixture f;
    f.Category(1, {"a"});
    // The first toggle makes a group of one; the second removes it and leaves the option line as
    // it started.
    EXPECT_TRUE(ToggleSyncList(f.session, {1, 1}).acted);
    EXPECT_FALSE(GetSyncId(f.doc, 1, 1).empty());
    EXPECT_TRUE(f.doc.DocumentChanged);
    ToggleSyncList(f.session, {1, 1});
    EXPECT_EQ(GetSyncId(f.doc, 1, 1), "");
    EXPECT_EQ(f.doc.OptionLines[1][1], " ");
}

TEST(StoreIntoAGroup, EveryMemberHoldsTheSameText) {
    Fixture f;
    f.Category(1, {"x", "unrelated"});
    f.Category(3, {"", "y"});
    const std::string id = JoinSyncGroup(f.session, 1, 1, std::nullopt);
    // Joining the existing group copies its text "x" over the empty note at 3,2.
    JoinSyncGroup(f.session, 3, 2, id);
    EXPECT_EQ(f.doc.NoteText(3, 2), "x");
    NoteBinding binding(f.session);
    // Storing through the binding writes every member of the group, 1,1 included, while 1,2 shares
    // no ID and keeps its text.
    binding.Store({3, 2}, "typed");
    EXPECT_EQ(f.doc.NoteText(1, 1), "typed");
    EXPECT_EQ(f.doc.NoteText(1, 2), "unrelated");
}

TEST(Broadcast, TogglingOffLeavesReceiversTheTextTheyShowed) {
    Fixture f;
    f.Category(1, {"news"});
    f.Category(2, {"", "stale"});
    EXPECT_TRUE(ToggleBroadcast(f.session, {1, 1}).acted);
    EXPECT_TRUE(IsBroadcasting(f.session, {1, 1}));
    const std::string id = GetBroadcasterId(f.doc, 1, 1);
    ASSERT_EQ(id.size(), 8u);

    // An empty note made a receiver holds "." + CR LF, even when the chooser is cancelled.
    EXPECT_TRUE(ToggleReceive(f.session, {2, 1}, false).acted);
    EXPECT_EQ(f.doc.NoteText(2, 1), ".\r\n");
    EXPECT_FALSE(IsReceiving(f.session, {2, 1}));
    // Choice 0 picks the only broadcaster, so 2,2 receives under its ID.
    f.port.choices = {0};
    ToggleReceive(f.session, {2, 2}, false);
    EXPECT_EQ(GetReceiverId(f.doc, 2, 2), id);

    // Turning broadcast off clears the receiver mark and leaves 2,2 holding "news", the text it
    // showed, in place of "stale".
    ToggleBroadcast(f.session, {1, 1});
    EXPECT_FALSE(IsBroadcasting(f.session, {1, 1}));
    EXPECT_EQ(GetReceiverId(f.doc, 2, 2), "");
    EXPECT_EQ(f.doc.NoteText(2, 2), "news");
}

TEST(Receive, ReassigningWithCtrlTable) {
    struct Row {
        const char* name;
        Answer answer;
        int movedToNew; // of the three receivers
    };
    const Row rows[] = {
        {"Yes moves all three", Answer::Yes, 3},
        {"No moves only the current note", Answer::No, 1},
        {"Cancel moves none", Answer::Cancel, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.Category(1, {"old", "new"});
        f.Category(2, {"r1", "r2", "r3"});
        // Two broadcasters exist, and all three receivers start on the first.
        SetBroadcaster(f.doc, 1, 1, "000000a1");
        SetBroadcaster(f.doc, 1, 2, "000000b2");
        for (int r = 1; r <= 3; ++r)
            SetReceiver(f.doc, 2, r, "000000a1");
        f.port.answers = {row.answer};
        f.port.choices = {1}; // the second broadcaster
        // With Ctrl, moving to another broadcaster asks about the old one's other receivers: Yes
        // moves all three, No only 2,2, Cancel none.
        ToggleReceive(f.session, {2, 2}, true);
        int moved = 0;
        for (int r = 1; r <= 3; ++r)
            moved += GetReceiverId(f.doc, 2, r) == "000000b2";
        EXPECT_EQ(moved, row.movedToNew);
        if (row.movedToNew == 1) {
            EXPECT_EQ(GetReceiverId(f.doc, 2, 2), "000000b2");
        }
        // Without Ctrl the note simply stops receiving.
        ToggleReceive(f.session, {2, 3}, false);
        EXPECT_EQ(GetReceiverId(f.doc, 2, 3), "");
    }
}

// Every command that takes a broadcaster away leaves its receivers the text they showed
// and no receiver mark pointing at nothing; a receiver in a SynchroNote group keeps its
// group's text.
TEST(GoneBroadcaster, ReceiversKeepWhatTheyShowedTable) {
    struct Row {
        const char* name;
        std::function<void(Fixture&)> command;
    };
    const Row rows[] = {
        {"Broadcast turned off",
         [](Fixture& f) {
             ToggleBroadcast(f.session, {1, 1});
         }},
        {"the category deleted",
         [](Fixture& f) {
             // Deleting a category asks first, and the queued Yes lets it go ahead.
             f.port.answers = {Answer::Yes};
             DeleteCategory(f.session, 1);
         }},
        {"the Outbox destroyed",
         [](Fixture& f) {
             AddToOutbox(f.doc, 1, 1);
             f.port.answers = {Answer::Yes};
             DestroyOutbox(f.session);
         }},
        {"the category annihilated",
         [](Fixture& f) {
             // Annihilating asks with Ok.
             f.port.answers = {Answer::Ok};
             AnnihilateCategories(f.session, {1});
         }},
    };
    // Category 2 holds a plain receiver at row 1 and, at row 2, a receiver that also shares a
    // group with row 3. Category 3 receives from a different broadcaster and must stay untouched.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.Category(1, {"broadcast"});
        f.Category(2, {"own", "grouped", "grouped"});
        f.Category(3, {"unrelated"});
        SetBroadcaster(f.doc, 1, 1, "0000b0b0");
        SetReceiver(f.doc, 2, 1, "0000b0b0");
        SetReceiver(f.doc, 2, 2, "0000b0b0");
        SetSyncId(f.doc, 2, 2, "00005e5e");
        SetSyncId(f.doc, 2, 3, "00005e5e");
        SetReceiver(f.doc, 3, 1, "0000ffff"); // another broadcast
        row.command(f);
        // Category 2 may have moved to 1.
        const int c = f.doc.Name(1) == "Cat2" ? 1 : 2;
        // The plain receiver keeps the broadcast text and loses its receiver mark.
        EXPECT_EQ(f.doc.NoteText(c, 1), "broadcast");
        EXPECT_EQ(GetReceiverId(f.doc, c, 1), "");
        // The receiver in the group keeps its group's text.
        EXPECT_EQ(f.doc.NoteText(c, 2), "grouped");
        EXPECT_EQ(GetReceiverId(f.doc, c, 2), "");
        // The receiver of the other broadcast, one category after c, keeps its mark.
        EXPECT_EQ(GetReceiverId(f.doc, c + 1, 1), "0000ffff");
    }
}

} // namespace
