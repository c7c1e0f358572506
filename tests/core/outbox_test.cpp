// The Outbox commands on the document: membership, duplicating and moving, transfers,
// colouring, classifying, clearing and destroying.
#include "core/editor/notebinding.h"
#include "core/model/counts.h"
#include "core/model/options.h"
#include "core/organise/gridedit.h"
#include "core/organise/outbox.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;

namespace {

// Builds a session on a scripted port with a six-column, ten-row grid; doc is a reference into the
// session, so edits through either reach the same document.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;

    Fixture() {
        session.view.GridColCount = 6;
        session.view.GridRowCount = 10;
        // No questions unless a test wants them.
        session.settings.OutboxOnDupe = 2;
        session.settings.DupesOnDupe = 1;
        session.settings.OutboxOnMove = 2;
    }
    // Each note's option line names it, so that the two are seen to travel together.
    void Category(int c, std::vector<std::string> notes) {
        doc.CategoryNotes[c].assign(1, {"Cat" + std::to_string(c), 0});
        doc.OptionLines[c].assign(1, " ");
        for (auto& n : notes) {
            doc.OptionLines[c].push_back("[opt " + n + "]");
            doc.CategoryNotes[c].push_back({std::move(n), 0});
        }
    }
    // "c<c>r<r>" for rows 1..rows.
    void Numbered(int c, int rows) {
        std::vector<std::string> notes;
        for (int r = 1; r <= rows; ++r)
            notes.push_back("c" + std::to_string(c) + "r" + std::to_string(r));
        Category(c, notes);
    }
    // Returns the note texts from row 1 up and, for each non-empty note, checks that its option
    // line still carries its own "[opt ...]" marker; a row beyond the option lines reads as an
    // empty line, so a note that lost its line fails the check.
    std::vector<std::string> Notes(int c) {
        std::vector<std::string> out;
        for (int r = 1; r < static_cast<int>(doc.CategoryNotes[c].size()); ++r) {
            out.push_back(doc.CategoryNotes[c][r].text);
            const std::string o =
                doc.OptionLines[c].size() > std::size_t(r) ? doc.OptionLines[c][r] : "";
            if (!out.back().empty()) {
                EXPECT_NE(o.find("[opt " + out.back() + "]"), std::string::npos)
                    << "row " << r << ": " << o;
            }
        }
        return out;
    }
};

using Notes = std::vector<std::string>;

// Stands in for the colour dialog: it returns the fixed answer, where nullopt means cancelled, and
// counts how often it was asked.
struct FixedColour : OutboxColourChooser {
    std::optional<std::int32_t> colour;
    int asked = 0;
    explicit FixedColour(std::optional<std::int32_t> c) : colour(c) {}
    std::optional<std::int32_t> ChooseColour(bool) override {
        ++asked;
        return colour;
    }
};

// The Outbox is filled out of order, (2,5), (1,5), (1,2), yet the copies are inserted in
// category-then-row order at row 3 of category 4, pushing c4r3 and c4r4 down to rows 6 and 7.
TEST(Outbox, DuplicatesLandInReadingOrderAboveTheTargetRow) {
    Fixture f;
    f.Numbered(1, 5);
    f.Numbered(2, 5);
    f.Numbered(4, 4);
    AddToOutbox(f.doc, 2, 5);
    AddToOutbox(f.doc, 1, 5);
    AddToOutbox(f.doc, 1, 2);
    const GridRefresh out = PlaceOutboxHere(f.session, {4, 3}, false);
    EXPECT_TRUE(out.acted);
    EXPECT_EQ(f.Notes(4), (Notes{"c4r1", "c4r2", "c1r2", "c1r5", "c2r5", "c4r3", "c4r4"}));
    // The sources stay, and the copies stay in the Outbox (DupesOnDupe 1).
    EXPECT_EQ(f.doc.NoteText(1, 2), "c1r2");
    // The first copy sits at row 3, so row 3 now carries the mark.
    EXPECT_TRUE(IsOutboxed(f.doc, 4, 3));
    EXPECT_TRUE(IsOutboxed(f.doc, 1, 2));
    EXPECT_TRUE(f.doc.DocumentChanged);
    // The target category becomes the last used one, stored by name, which the
    // transfer-to-last-used command later looks up.
    EXPECT_EQ(f.session.view.LastUsedCategoryName, "Cat4");
    EXPECT_TRUE(f.port.messages.empty());
}

// With both settings at 0 each question is asked once, clearing first and then the copies;
// port.messages records the question texts in order.
TEST(Outbox, DuplicateQuestionsDecideWhatStaysInTheOutbox) {
    Fixture f;
    f.session.settings.OutboxOnDupe = 0;
    f.session.settings.DupesOnDupe = 0;
    f.Numbered(1, 2);
    f.Numbered(2, 1);
    AddToOutbox(f.doc, 1, 1);
    f.port.answers = {Answer::Yes, Answer::No}; // clear afterwards; copies not outboxed
    PlaceOutboxHere(f.session, {2, 1}, false);
    EXPECT_EQ(f.port.messages,
              (Notes{"Clear the Outbox afterward?", "Add the duplicates to the Outbox?"}));
    // The Yes empties the Outbox, source mark included, and the No leaves the copy at (2,1)
    // unmarked.
    EXPECT_EQ(f.Notes(2), (Notes{"c1r1", "c2r1"}));
    EXPECT_FALSE(IsOutboxed(f.doc, 1, 1));
    EXPECT_FALSE(IsOutboxed(f.doc, 2, 1));
    EXPECT_FALSE(OutboxNotEmpty(f.doc));
}

// Moving notes 1 and 3 of category 1 to row 2 of category 2 blanks their source rows instead of
// deleting them, so category 1 keeps three rows, and the blanked rows' option lines become empty.
TEST(Outbox, MoveLeavesEmptyRowsBehind) {
    Fixture f;
    f.Numbered(1, 3);
    f.Numbered(2, 2);
    AddToOutbox(f.doc, 1, 1);
    AddToOutbox(f.doc, 1, 3);
    f.doc.CategoryNotes[1][3].tag = 9; // a found mark does not travel
    PlaceOutboxHere(f.session, {2, 2}, true);
    EXPECT_EQ(f.Notes(1), (Notes{"", "c1r2", ""}));
    EXPECT_EQ(f.doc.OptionLines[1][1], "");
    EXPECT_EQ(f.Notes(2), (Notes{"c2r1", "c1r1", "c1r3", "c2r2"}));
    // The moved c1r3 lands at row 3 with its tag reset from 9 to 0.
    EXPECT_EQ(f.doc.CategoryNotes[2][3].tag, 0);
    // Moved notes keep their marks unless the Outbox is cleared afterwards.
    EXPECT_TRUE(IsOutboxed(f.doc, 2, 2));
    EXPECT_TRUE(IsOutboxed(f.doc, 2, 3));
}

// Category 3 holds 65534 entries, name included. Moving two notes would make 65536, more than the
// 65535 reached when a single note is moved, so the whole move is refused with one message, and no
// text, tag or option line changes.
TEST(Outbox, MovePastTheRowLimitIsRefusedAndChangesNothing) {
    Fixture f;
    f.Numbered(1, 2);
    f.doc.CategoryNotes[3].assign(65534, Entry{"x", 0}); // the name and 65533 notes
    f.doc.OptionLines[3].assign(65534, " ");
    AddToOutbox(f.doc, 1, 1);
    AddToOutbox(f.doc, 1, 2);
    auto texts = [&] {
        std::vector<std::string> out;
        for (int c = 1; c <= 3; ++c)
            for (const Entry& e : f.doc.CategoryNotes[c])
                out.push_back(e.text + "/" + std::to_string(e.tag));
        return out;
    };
    const auto notes = texts();
    const auto options = f.doc.OptionLines;
    EXPECT_FALSE(PlaceOutboxHere(f.session, {3, 5}, true).acted);
    EXPECT_EQ(f.port.messages.size(), 1u);
    EXPECT_FALSE(f.doc.DocumentChanged);
    EXPECT_EQ(texts(), notes);
    EXPECT_TRUE(f.doc.OptionLines == options);
    // One note fits exactly.
    RemoveFromOutbox(f.doc, 1, 2);
    EXPECT_TRUE(PlaceOutboxHere(f.session, {3, 5}, true).acted);
    EXPECT_EQ(f.doc.CategoryNotes[3].size(), 65535u);
}

// The copy inherits the broadcaster id and the source loses it, so only one note carries the id;
// the pad-note mark is not copied.
TEST(Outbox, DuplicatingABroadcasterHandsTheRoleToTheCopy) {
    Fixture f;
    f.Numbered(1, 1);
    f.Numbered(2, 1);
    SetBroadcaster(f.doc, 1, 1, "abcd1234");
    SetPadNote(f.doc, 1, 1);
    AddToOutbox(f.doc, 1, 1);
    PlaceOutboxHere(f.session, {2, 1}, false);
    EXPECT_EQ(f.Notes(2), (Notes{"c1r1", "c2r1"}));
    EXPECT_EQ(GetBroadcasterId(f.doc, 2, 1), "abcd1234");
    EXPECT_EQ(GetBroadcasterId(f.doc, 1, 1), "");
    // The scratchpad's note stays where it was.
    EXPECT_TRUE(IsPadNote(f.doc, 1, 1));
    EXPECT_FALSE(IsPadNote(f.doc, 2, 1));
    EXPECT_TRUE(f.session.view.BroadcasterListChanged);
}

// Outboxing category 1 at row 0 marks it as a unit, and placing the Outbox then asks once whether
// its notes should join; Yes puts c1r1 and c1r2 ahead of c2r1, No places only the outboxed note.
TEST(Outbox, UnitCategoriesJoinAPlacementOnlyWhenTheUserSaysSo) {
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        Fixture f;
        f.Numbered(1, 2);
        f.Numbered(2, 1);
        f.Numbered(3, 1);
        AddToOutbox(f.doc, 1, 0);
        AddToOutbox(f.doc, 2, 1);
        f.port.answers = {answer};
        PlaceOutboxHere(f.session, {3, 1}, false);
        ASSERT_EQ(f.port.messages.size(), 1u);
        EXPECT_NE(f.port.messages[0].find("There is a category in the Outbox"), std::string::npos);
        const Notes expected =
            answer == Answer::Yes ? Notes{"c1r1", "c1r2", "c2r1", "c3r1"} : Notes{"c2r1", "c3r1"};
        EXPECT_EQ(f.Notes(3), expected);
    }
}

// Both commands refuse with a message and leave the document unchanged; colouring refuses before
// asking for a colour, so the chooser's count stays 0.
TEST(Outbox, EmptyOutboxSaysSo) {
    Fixture f;
    f.Numbered(1, 2);
    EXPECT_FALSE(PlaceOutboxHere(f.session, {1, 1}, false).acted);
    EXPECT_EQ(f.port.messages, (Notes{"Outbox empty."}));
    EXPECT_FALSE(f.doc.DocumentChanged);
    f.port.messages.clear();
    FixedColour red(0xFF);
    EXPECT_FALSE(ColorizeOutbox(f.session, true, red).acted);
    EXPECT_EQ(f.port.messages, (Notes{"Nought in the outbox."}));
    EXPECT_EQ(red.asked, 0);
}

// With nothing in the Outbox the transfer takes the current note, here (1,2); with no choice
// scripted the chooser counts as cancelled, and the note's temporary mark is removed again.
TEST(Outbox, TransferWithAnEmptyOutboxTakesTheCurrentNote) {
    Fixture f;
    f.Numbered(1, 2);
    f.Numbered(2, 1);
    f.session.view.CurrentCol = 1;
    f.session.view.CurrentRow = 2;
    // Cancelled: the note is not left in the Outbox.
    EXPECT_FALSE(TransferOutboxToChosen(f.session).acted);
    EXPECT_FALSE(OutboxNotEmpty(f.doc));
    EXPECT_FALSE(f.doc.DocumentChanged);
    // Chosen: the second category in use.
    f.port.choices = {1};
    EXPECT_TRUE(TransferOutboxToChosen(f.session).acted);
    // The moved note leaves a blank row at (1,2) and goes ahead of c2r1, and the last-used name
    // feeds the menu caption.
    EXPECT_EQ(f.Notes(1), (Notes{"c1r1", ""}));
    EXPECT_EQ(f.Notes(2), (Notes{"c1r2", "c2r1"}));
    EXPECT_EQ(f.session.view.LastUsedCategoryName, "Cat2");
    EXPECT_EQ(LastUsedCategoryCaptions(f.session).transferToLast, "Transfer Outbox to Cat2");
    // Off the notes there is nothing to take.
    f.session.view.CurrentRow = 7;
    f.port.answers = {Answer::Yes};
    ClearOutbox(f.session);
    f.port.messages.clear();
    EXPECT_FALSE(TransferOutboxToLastUsed(f.session).acted);
    EXPECT_EQ(f.port.messages, (Notes{"Huh?"}));
}

// The last-used category is resolved by name at transfer time: an unknown name refuses, a known
// one moves the note, and an empty name disables the menu items with a generic caption.
TEST(Outbox, TransferToLastUsedFindsTheCategoryByName) {
    Fixture f;
    f.Numbered(1, 2);
    f.Numbered(3, 1);
    AddToOutbox(f.doc, 1, 1);
    SetLastUsedCategory(f.session, "Nowhere");
    EXPECT_FALSE(TransferOutboxToLastUsed(f.session).acted);
    SetLastUsedCategory(f.session, "Cat3");
    EXPECT_TRUE(TransferOutboxToLastUsed(f.session).acted);
    EXPECT_EQ(f.Notes(3), (Notes{"c1r1", "c3r1"}));
    SetLastUsedCategory(f.session, "");
    const LastUsedCaptions captions = LastUsedCategoryCaptions(f.session);
    EXPECT_EQ(captions.toLast, "to ...");
    EXPECT_FALSE(captions.enabled);
}

// Each row scripts one answer to the name prompt and states the new category's name and whether
// the note moved; every run leaves category 3 in use, even when the name ends up empty or the
// prompt is cancelled.
TEST(Outbox, NewCategoryNamesLoseTheEndMarkerAndLineBreaks) {
    struct Row {
        const char* name;
        std::optional<std::string> answer;
        std::string category; // the new category's name afterwards
        bool moved;
        std::vector<std::string> messages;
    } rows[] = {
        {"plain", "Ideas", "Ideas", true, {"Name for the new category:"}},
        {"marker removed", "Id~end~eas", "Ideas", true, {"Name for the new category:"}},
        {"line breaks removed", "Two\r\nLines", "TwoLines", true, {"Name for the new category:"}},
        {"only the marker",
         "~end~",
         "",
         false,
         {"Name for the new category:", "Nothing left after removing \"~end~\"."}},
        {"cancelled", std::nullopt, "", false, {"Name for the new category:"}},
    };
    // Each run builds a fresh fixture, so category 3 is the first free category and the scripted
    // input queue holds just the one answer.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.Numbered(1, 2);
        f.Numbered(2, 1);
        f.session.view.CurrentCol = 1;
        f.session.view.CurrentRow = 1;
        f.port.inputs = {row.answer};
        TransferOutboxToNew(f.session);
        EXPECT_EQ(f.port.messages, row.messages);
        ASSERT_TRUE(f.doc.InUse(3));
        EXPECT_EQ(f.doc.Name(3), row.category);
        EXPECT_EQ(f.Notes(3), row.moved ? Notes{"c1r1"} : Notes{});
        EXPECT_EQ(f.doc.NoteText(1, 1), row.moved ? "" : "c1r1");
        // A mark the transfer set for itself does not outlive a refusal; a moved note
        // keeps its marks.
        EXPECT_EQ(OutboxNotEmpty(f.doc), row.moved);
    }
}

// A category outboxed as a unit and outboxed notes of that category are never marked together:
// turning the unit on clears the note marks, and a single note or all notes of a unit category are
// refused with a message each. Toggling the category needs an Ok, and without a scripted answer
// nothing changes.
TEST(Outbox, CategoryAsAUnitAndItsNotesExcludeEachOther) {
    Fixture f;
    f.Numbered(1, 3);
    AddToOutbox(f.doc, 1, 2);
    // Cancel changes nothing.
    EXPECT_FALSE(ToggleCategoryOutbox(f.session, 1).acted);
    EXPECT_TRUE(IsOutboxed(f.doc, 1, 2));
    EXPECT_FALSE(IsOutboxed(f.doc, 1, 0));
    EXPECT_FALSE(f.doc.DocumentChanged);
    f.port.answers = {Answer::Ok};
    EXPECT_TRUE(ToggleCategoryOutbox(f.session, 1).acted);
    EXPECT_TRUE(IsOutboxed(f.doc, 1, 0));
    EXPECT_FALSE(IsOutboxed(f.doc, 1, 2));
    // A note of a unit category cannot join alone.
    f.port.messages.clear();
    EXPECT_FALSE(ToggleNoteOutbox(f.session, {1, 1}).acted);
    EXPECT_FALSE(AddCategoryNotesToOutbox(f.session, 1).acted);
    EXPECT_EQ(f.port.messages.size(), 2u);
    EXPECT_FALSE(IsOutboxed(f.doc, 1, 1));
    EXPECT_TRUE(ToggleCategoryOutbox(f.session, 1).acted);
    EXPECT_FALSE(OutboxNotEmpty(f.doc));
    // Once the unit mark is gone, all notes can be added and removed together.
    AddCategoryNotesToOutbox(f.session, 1);
    EXPECT_TRUE(IsOutboxed(f.doc, 1, 1) && IsOutboxed(f.doc, 1, 3));
    RemoveCategoryNotesFromOutbox(f.session, 1);
    EXPECT_FALSE(OutboxNotEmpty(f.doc));
}

// The block spans categories 1 to 3 and rows 1 to 3; toggling flips each allowed mark, so a second
// toggle restores the start, including (1,2), which begins marked.
TEST(Outbox, TogglingABlockTwiceRestoresTheMembership) {
    Fixture f;
    f.Numbered(1, 4);
    f.Numbered(2, 4);
    f.Numbered(3, 4);
    AddToOutbox(f.doc, 1, 2);
    AddToOutbox(f.doc, 2, 0); // category 2 as a unit: its notes are refused
    // Marks are gathered for rows 0 to 4 of each category, so unit marks and rows outside the
    // block are compared too.
    auto marks = [&] {
        std::vector<bool> out;
        for (int c = 1; c <= 3; ++c)
            for (int r = 0; r <= 4; ++r)
                out.push_back(IsOutboxed(f.doc, c, r));
        return out;
    };
    const auto first = marks();
    ToggleSelectionOutbox(f.session, 1, 1, 3, 3);
    EXPECT_NE(marks(), first);
    ToggleSelectionOutbox(f.session, 1, 1, 3, 3);
    EXPECT_EQ(marks(), first);
    // Category 2 is a unit, so its notes in the block are refused once per toggle and stay
    // unmarked.
    EXPECT_EQ(f.port.messages.size(), 2u); // the refusal, each time
}

// Colouring sets both colours on outboxed notes only, the text colour taken from
// settings.NormalText; classifying with 0 removes the class. Row 2, never outboxed, stays
// uncoloured and unclassified throughout.
TEST(Outbox, ColouringClassifyingClearingAndDestroying) {
    Fixture f;
    f.Numbered(1, 3);
    AddToOutbox(f.doc, 1, 1);
    AddToOutbox(f.doc, 1, 3);
    FixedColour cancelled(std::nullopt);
    // A cancelled chooser leaves no colours set and the command reports nothing done.
    EXPECT_FALSE(ColorizeOutbox(f.session, true, cancelled).acted);
    EXPECT_FALSE(HasNoteColors(f.doc, 1, 1));
    FixedColour red(0x0000FF);
    f.port.answers = {Answer::Yes}; // leave them in the Outbox
    ColorizeOutbox(f.session, true, red);
    EXPECT_EQ(GetNoteColors(f.doc, 1, 1).background, 0x0000FF);
    EXPECT_EQ(GetNoteColors(f.doc, 1, 1).text, f.session.settings.NormalText);
    EXPECT_FALSE(HasNoteColors(f.doc, 1, 2));
    ClassifyOutbox(f.session, 3);
    EXPECT_EQ(GetNoteClass(f.doc, 1, 3), 3);
    EXPECT_EQ(GetNoteClass(f.doc, 1, 2), 0);
    ClassifyOutbox(f.session, 0);
    EXPECT_EQ(GetNoteClass(f.doc, 1, 3), 0);
    f.port.answers = {Answer::No}; // keep them in the Outbox
    ResetOutboxColors(f.session);
    EXPECT_FALSE(HasNoteColors(f.doc, 1, 1));
    EXPECT_TRUE(IsOutboxed(f.doc, 1, 1));
    // Destroy: a No keeps everything, a Yes blanks the notes and keeps the rows.
    EXPECT_FALSE(DestroyOutbox(f.session).acted);
    // The confirmation's default answer is recorded in port.questions, and for a destroy it is No.
    EXPECT_EQ(f.port.questions.back().defaultAnswer, Answer::No);
    EXPECT_EQ(f.Notes(1), (Notes{"c1r1", "c1r2", "c1r3"}));
    f.port.answers = {Answer::Yes};
    DestroyOutbox(f.session);
    // Destroyed rows remain as empty notes, so c1r2 stays at row 2.
    EXPECT_EQ(f.Notes(1), (Notes{"", "c1r2", ""}));
    EXPECT_FALSE(OutboxNotEmpty(f.doc));
    // Clear takes the unit marks as well.
    AddToOutbox(f.doc, 1, 0);
    AddToOutbox(f.doc, 1, 2);
    EXPECT_FALSE(ClearOutbox(f.session).acted); // answered No
    EXPECT_TRUE(OutboxNotEmpty(f.doc));
    f.port.answers = {Answer::Yes};
    ClearOutbox(f.session);
    EXPECT_FALSE(OutboxNotEmpty(f.doc));
    EXPECT_EQ(f.Notes(1), (Notes{"", "c1r2", ""}));
}

// Random runs of the Outbox commands over four categories: every note keeps its own
// option line, only a duplicate adds notes and only a destroy loses any, and the counts
// and word totals the window trusts agree with a fresh count.
TEST(Outbox, RandomCommandsKeepNotesWithTheirOptionLines) {
    Fixture f;
    f.session.view.GridColCount = 5; // categories 1..4
    f.session.settings.TessaryCountFmt = 2;
    f.session.settings.WordCountMethod = kSpaceTabReturn;
    for (int c = 1; c <= 4; ++c)
        f.Numbered(c, 5);
    // A fixed-seed linear congruential generator makes each run repeat; next(n) takes the state's
    // bits from 16 up, modulo n.
    std::uint32_t seed = 4242;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    auto all = [&] {
        std::multiset<std::string> out;
        for (int c = 1; c <= 4; ++c)
            for (const std::string& n : f.Notes(c)) // checks each note's option line
                if (!n.empty()) out.insert(n);
        return out;
    };
    for (int step = 0; step < 2000; ++step) {
        // Rows run 1 to 7, past the five starting notes, so commands also meet cells with no note.
        const Cell at{1 + next(4), 1 + next(7)};
        f.session.view.CurrentCol = at.category;
        f.session.view.CurrentRow = at.row;
        // Each setting is drawn as 1 or 2, never 0; the two scripted answers serve whichever
        // prompts the command shows.
        f.session.settings.OutboxOnDupe = 1 + next(2);
        f.session.settings.DupesOnDupe = 1 + next(2);
        f.session.settings.OutboxOnMove = 1 + next(2);
        f.port.answers = {next(2) ? Answer::Yes : Answer::No, Answer::Ok};
        const std::multiset<std::string> before = all();
        bool adds = false, loses = false;
        switch (next(12)) {
        case 0:
        case 1:
            ToggleNoteOutbox(f.session, at);
            break;
        case 2:
            ToggleCategoryOutbox(f.session, at.category);
            break;
        case 3:
            (next(2) ? AddCategoryNotesToOutbox : RemoveCategoryNotesFromOutbox)(f.session,
                                                                                 at.category);
            break;
        case 4:
            ToggleSelectionOutbox(f.session, at.category, at.row, 4, at.row + next(3));
            break;
        case 5:
            // Only a third of these draws actually duplicate, and adds records it so the check
            // below allows new notes.
            adds = next(3) == 0;
            if (adds) PlaceOutboxHere(f.session, at, false);
            break;
        case 6:
            PlaceOutboxHere(f.session, at, true);
            break;
        case 7:
            f.port.choices = {next(4)};
            TransferOutboxToChosen(f.session);
            break;
        case 8:
            TransferOutboxToLastUsed(f.session);
            break;
        case 9:
            ClassifyOutbox(f.session, next(5));
            break;
        case 10:
            f.port.answers = {Answer::Yes};
            ClearOutbox(f.session);
            break;
        default:
            // A destroy runs on a tenth of the draws that reach the default case, 11, and loses
            // records it.
            loses = next(10) == 0;
            if (loses) {
                f.port.answers = {Answer::Yes};
                DestroyOutbox(f.session);
            }
            break;
        }
        const std::multiset<std::string> now = all();
        // A duplicate may only add notes and a destroy may only remove them; every other command
        // must leave the multiset of note texts unchanged, wherever the notes ended up.
        if (adds)
            ASSERT_TRUE(std::includes(now.begin(), now.end(), before.begin(), before.end()))
                << step;
        else if (loses)
            ASSERT_TRUE(std::includes(before.begin(), before.end(), now.begin(), now.end()))
                << step;
        else
            ASSERT_EQ(now, before) << "step " << step;
        // Each category must keep at least as many option lines as it has note rows,
        // CategoryNotes.size() - 1.
        for (int c = 1; c <= 4; ++c)
            ASSERT_GE(f.doc.OptionLines[c].size(), f.doc.CategoryNotes[c].size() - 1) << step;
        // The caption is built from whatever counts the commands left cached; then every category
        // is marked changed and the caption rebuilt, so a mismatch means a command changed notes
        // without keeping the cached counts right.
        const std::string kept = TessaryCountCaption(f.session);
        for (int c = 1; c <= 4; ++c)
            CategoryTextChanged(f.doc, c);
        ASSERT_EQ(kept, TessaryCountCaption(f.session)) << "step " << step;
        for (int c = 1; c <= 4; ++c) {
            // Row 0's tag holds the category's cached word total; a 0 is skipped, and any other
            // value must equal a fresh count.
            const int cached = f.doc.CategoryNotes[c][0].tag;
            if (cached != 0) {
                ASSERT_EQ(cached, CategoryWordTotal(f.session, c)) << step;
            }
        }
        // Keep the categories small: blank rows pile up from moves.
        if (f.doc.CategoryNotes[at.category].size() > 40) {
            f.Numbered(at.category, 5);
            // Renumbering replaces the texts, so the category is marked changed to drop its cached
            // totals.
            CategoryTextChanged(f.doc, at.category);
        }
    }
}

} // namespace

namespace {

// Category 1, outboxed as a unit, contributes only its name, followed by a "#" separator and then
// the plain text of the outboxed RTF note (2,2); the combined note is written as RTF at (3,1), and
// the Outbox is left as it was.
TEST(Outbox, CombineTakesAUnitCategoryAsItsName) {
    Fixture f;
    f.Numbered(1, 2);
    f.Numbered(2, 2);
    f.Numbered(3, 1);
    AddToOutbox(f.doc, 1, 0);
    AddToOutbox(f.doc, 2, 2);
    f.doc.CategoryNotes[2][2].text =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b bold\\b0  rest\\par}";
    const GridRefresh out = CombineOutboxHere(f.session, {3, 1});
    EXPECT_TRUE(out.acted);
    const std::string combined = f.doc.NoteText(3, 1);
    ASSERT_TRUE(IsRtf(combined));
    const std::string plain = GetNoteText(f.session, 3, 1, true);
    const std::size_t name = plain.find("Cat1"), hash = plain.find('#'),
                      note = plain.find("bold rest");
    ASSERT_NE(name, std::string::npos) << plain;
    ASSERT_NE(note, std::string::npos) << plain;
    EXPECT_LT(name, hash);
    EXPECT_LT(hash, note);
    EXPECT_EQ(plain.find("c1r1"), std::string::npos); // the unit's notes are not pieces
    EXPECT_TRUE(IsOutboxed(f.doc, 1, 0));             // the Outbox stays
    EXPECT_TRUE(f.doc.DocumentChanged);
}

// The message's excess puts the limit at 70006 - 4471 = 65535 characters, since the pieces and
// separator total 40000 + 30000 + 6 = 70006; the refusal leaves the target note and the changed
// flag untouched.
TEST(Outbox, CombineTooLargeIsRefused) {
    Fixture f;
    f.Category(1, {std::string(40000, 'a'), std::string(30000, 'b')});
    f.Numbered(2, 1);
    AddToOutbox(f.doc, 1, 1);
    AddToOutbox(f.doc, 1, 2);
    EXPECT_FALSE(CombineOutboxHere(f.session, {2, 1}).acted);
    // 40000 + 30000 characters, and the separator: five paragraph marks and "#".
    EXPECT_EQ(f.port.messages, (Notes{"Outbox too large by 4,471 chars"}));
    EXPECT_EQ(f.doc.NoteText(2, 1), "c2r1");
    EXPECT_FALSE(f.doc.DocumentChanged);
}

} // namespace

namespace {

// Entries lists the navigator's cells in order, including (2,9), which has no note, and (3,1), a
// note of the unit category 3. Several selected entries are outboxed directly; a single selection
// asks "Just the one?", where Yes takes it alone, No takes every eligible entry and Cancel takes
// nothing.
TEST(Outbox, NavigatorEntriesJoinTheOutbox) {
    struct Row {
        const char* name;
        std::vector<CellRef> selected;
        std::optional<Answer> answer; // to "Just the one?"
        std::vector<Cell> outboxed;
    } rows[] = {
        {"several selected", {MakeCellRef(1, 1), MakeCellRef(1, 3)}, {}, {{1, 1}, {1, 3}}},
        {"one selected, just that one", {MakeCellRef(1, 2)}, Answer::Yes, {{1, 2}}},
        {"one selected, all", {MakeCellRef(1, 2)}, Answer::No, {{1, 1}, {1, 2}, {1, 3}, {2, 1}}},
        {"cancelled", {MakeCellRef(1, 2)}, Answer::Cancel, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.Numbered(1, 3);
        f.Numbered(2, 1);
        f.Numbered(3, 1);
        AddToOutbox(f.doc, 3, 0); // a unit category's note stays out
        const std::vector<CellRef> entries = {MakeCellRef(1, 1), MakeCellRef(1, 2),
                                              MakeCellRef(1, 3), MakeCellRef(2, 1),
                                              MakeCellRef(3, 1), MakeCellRef(2, 9)};
        if (row.answer) f.port.answers = {*row.answer};
        NavigatorToOutbox(f.session, entries, row.selected);
        std::vector<Cell> outboxed;
        // Only rows 1 and up are scanned, so the unit mark at (3,0) is not counted and outboxed
        // lists just notes, in order.
        for (int c = 1; c <= 3; ++c)
            for (int r = 1; r <= f.doc.RowCount(c); ++r)
                if (IsOutboxed(f.doc, c, r)) outboxed.push_back({c, r});
        EXPECT_EQ(outboxed, row.outboxed);
        // The document counts as changed exactly when some note was marked.
        EXPECT_EQ(f.doc.DocumentChanged, !row.outboxed.empty());
    }
}

} // namespace

namespace {

// The list includes entry 0 alongside the cell refs. Notes of category 1 join, (2,1) is skipped
// because category 2 is a unit, and MakeCellRef(3, 0) outboxes category 3 as a unit without
// marking its note. One message reports the skip, and category 1's notes keep their texts and
// option lines.
TEST(AddNavigatorEntriesToOutbox, AddsNotesAndCategoriesAndSkipsUnitCategories) {
    Fixture f;
    f.Numbered(1, 3);
    f.Numbered(2, 2);
    f.Numbered(3, 1);
    AddToOutbox(f.doc, 2, 0);
    const GridRefresh out = AddNavigatorEntriesToOutbox(
        f.session, {0, MakeCellRef(1, 1), MakeCellRef(1, 3), MakeCellRef(2, 1), MakeCellRef(3, 0)});
    EXPECT_TRUE(out.acted);
    EXPECT_TRUE(IsOutboxed(f.doc, 1, 1));
    EXPECT_FALSE(IsOutboxed(f.doc, 1, 2));
    EXPECT_TRUE(IsOutboxed(f.doc, 1, 3));
    EXPECT_FALSE(IsOutboxed(f.doc, 2, 1));
    EXPECT_TRUE(IsOutboxed(f.doc, 3, 0));
    EXPECT_FALSE(IsOutboxed(f.doc, 3, 1));
    EXPECT_TRUE(f.doc.DocumentChanged);
    ASSERT_EQ(f.port.messages.size(), 1u);
    EXPECT_EQ(f.port.messages[0], "Notes in Outboxed categories were not\r\nadded to the Outbox.");
    EXPECT_EQ(f.Notes(1), (std::vector<std::string>{"c1r1", "c1r2", "c1r3"}));
}

// Adding an entry that is already outboxed reports nothing done, leaves the document unchanged and
// shows no message.
TEST(AddNavigatorEntriesToOutbox, NothingNewChangesNothing) {
    Fixture f;
    f.Numbered(1, 1);
    AddToOutbox(f.doc, 1, 1);
    EXPECT_FALSE(AddNavigatorEntriesToOutbox(f.session, {MakeCellRef(1, 1)}).acted);
    EXPECT_FALSE(f.doc.DocumentChanged);
    EXPECT_TRUE(f.port.messages.empty());
}

} // namespace
