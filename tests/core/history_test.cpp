// The undo history: every grid and Outbox command undone and redone puts the document back
// byte for byte, what is derived stays true, and the history keeps its limits.
#include "core/editor/notebinding.h"
#include "core/model/broadcasters.h"
#include "core/model/cellref.h"
#include "core/model/counts.h"
#include "core/model/derived.h"
#include "core/model/history.h"
#include "core/model/lifecycle.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/model/sums.h"
#include "core/organise/cells.h"
#include "core/organise/classes.h"
#include "core/organise/gridedit.h"
#include "core/organise/navcommands.h"
#include "core/organise/noteclipboard.h"
#include "core/organise/outbox.h"
#include "core/organise/scratchpad.h"
#include "core/organise/sync.h"
#include "core/storage/commands.h"
#include "core/storage/preferences.h"
#include "core/storage/save.h"
#include "core/storage/write_document.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;
using test::TempDir;

namespace {

// Tests the undo history by running the editor's grid, Outbox, class, sync, clipboard and
// scratch-pad commands against a scripted session and comparing the document as saved .tyx text,
// so equal means byte-equal output. A Fixture builds a Session with history enabled and very high
// limits, and fills categories directly. The random test wraps each command in a HistoryStep,
// undoes and redoes it at once, then unwinds and replays the whole run, rebuilding counts and the
// broadcaster list from scratch after every move to compare them. The other tests each pin one
// rule: captions, redo cut off by a new step, trimming at step and byte limits, the cost of
// recording, behaviour across save, open and close, and what a change reported without a record
// does.
const std::string kRich =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 rich \\b words\\b0\\par}";

// Members initialise in declaration order, so the port exists before the session that takes it,
// and the doc and history references bind only after the session is built.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    TempDir dir;
    // Enabled once per Fixture; tests read counts and bytes through this reference and lower the
    // limits through it.
    UndoHistory& history = EnableHistory(session.doc);

    Fixture() {
        session.view.GridColCount = 10;
        session.view.GridRowCount = 40;
        session.settings.OutboxOnDupe = 0;
        session.settings.DupesOnDupe = 0;
        session.settings.OutboxOnMove = 0;
        // A million steps and 2^40 (1,099,511,627,776) bytes keep trimming from dropping any step
        // in the random run; only the limits test sets smaller values.
        history.SetLimits(1000000, std::size_t{1} << 40);
    }
    // Row 0 holds the category's name "Cat<c>" and each note follows from row 1, each with an
    // option line of one space. For example, Category(2, {"a", "b"}) leaves CategoryNotes[2] as
    // Cat2, a, b, with three option lines. Calling it again replaces what the category held.
    void Category(int c, const std::vector<std::string>& notes) {
        doc.CategoryNotes[c].assign(1, {"Cat" + std::to_string(c), 0});
        doc.OptionLines[c].assign(1, " ");
        for (const std::string& n : notes) {
            doc.CategoryNotes[c].push_back({n, 0});
            doc.OptionLines[c].push_back(" ");
        }
    }
    // The document as a saved .tyx holds it.
    std::string Tyx() {
        // Every call writes the same file, so each result is read back before the next write
        // overwrites it.
        const std::string path = dir.File("doc.tyx");
        EXPECT_TRUE(WriteDocument(session, path, false, -1));
        return test::ReadAll(path);
    }
    // The counts and the broadcaster list equal what a fresh look at the notes finds.
    void ExpectDerivedFresh(const std::string& where) {
        // Only categories in use are checked; the cached word total must match one computed from
        // the notes now.
        for (int c = 1; c <= kMaxCategories; ++c) {
            if (!doc.InUse(c)) continue;
            EXPECT_EQ(CachedCategoryWordTotal(session, c), CategoryWordTotal(session, c))
                << where << ": category " << c;
        }
        // The fresh session copies only notes, option lines, view and settings, so its caption and
        // broadcaster list come from nothing cached. Its own port keeps it from taking the
        // fixture's queued answers.
        ScriptedPort quiet;
        Session fresh{quiet};
        fresh.doc.CategoryNotes = doc.CategoryNotes;
        fresh.doc.OptionLines = doc.OptionLines;
        fresh.view = session.view;
        fresh.settings = session.settings;
        EXPECT_EQ(TessaryCountCaption(session), TessaryCountCaption(fresh)) << where;
        // The list is copied before the rebuild and compared in order by text and tag; the size
        // ASSERT stops the loop before it could index past the shorter list.
        const TaggedList kept = doc.BroadcasterList;
        RebuildBroadcasterList(fresh);
        ASSERT_EQ(kept.size(), fresh.doc.BroadcasterList.size()) << where;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].text, fresh.doc.BroadcasterList[i].text) << where;
            EXPECT_EQ(kept[i].tag, fresh.doc.BroadcasterList[i].tag) << where;
        }
    }
};

struct FixedColour : OutboxColourChooser {
    // The same colour whatever the flag, so colouring commands give the same document on undo and
    // redo.
    std::optional<std::int32_t> ChooseColour(bool) override { return 0x123456; }
};

// Rearranges in a random order, or is cancelled.
struct RandomOrder : OrderDialog {
    std::mt19937& rng;
    explicit RandomOrder(std::mt19937& r) : rng(r) {}
    // One call in five cancels. Otherwise it returns a shuffled permutation of the item indices,
    // e.g. three items give some order of {0, 1, 2}. It draws from the shared generator, so the
    // result depends on the seed and on every earlier draw.
    std::optional<std::vector<int>> Rearrange(const OrderRequest& request) override {
        if (rng() % 5 == 0) return std::nullopt;
        std::vector<int> order(request.items.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        return order;
    }
};

// Gives back a random list of lines, or leaves the text as it was.
struct RandomLines : TextListDialog {
    std::mt19937& rng;
    explicit RandomLines(std::mt19937& r) : rng(r) {}
    // One call in four leaves the text as it was. Otherwise it builds zero to eight CRLF-joined
    // lines, each empty one time in three or "Line k" with k below 50. One time in three it then
    // returns the old text plus a "More" line. The built lines still use up draws when they are
    // thrown away.
    std::optional<std::string> Show(const std::string&, const std::string& text, bool) override {
        if (rng() % 4 == 0) return std::nullopt;
        std::string out;
        const unsigned lines = rng() % 9;
        for (unsigned i = 0; i < lines; ++i)
            out += (i ? "\r\n" : "") +
                   (rng() % 3 == 0 ? std::string() : "Line " + std::to_string(rng() % 50));
        return rng() % 3 == 0 ? text + "\r\nMore" : out;
    }
};

// A small random document: plain and rich notes, classes, Outbox marks, colours and a
// broadcaster with receivers.
void RandomDocument(Fixture& f, std::mt19937& rng) {
    // Returns 0 to n-1 from the shared generator.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Six categories of one to seven rows. Kind 0 gives an empty note, 1 the RTF note, and 2 or 3
    // plain text, so half the notes are plain.
    for (int c = 1; c <= 6; ++c) {
        std::vector<std::string> notes;
        const int rows = 1 + pick(7);
        for (int r = 1; r <= rows; ++r) {
            const int kind = pick(4);
            notes.push_back(kind == 0   ? std::string()
                            : kind == 1 ? kRich
                                        : "note " + std::to_string(c) + "." + std::to_string(r) +
                                              " some words here");
        }
        f.Category(c, notes);
        // Marks go on after Category, because Category replaces the notes and option lines.
        // Classes run 1 to 4.
        for (int r = 1; r <= rows; ++r) {
            if (pick(4) == 0) AddToOutbox(f.doc, c, r);
            if (pick(5) == 0) SetNoteClass(f.doc, c, r, 1 + pick(4));
            if (pick(6) == 0) SetNoteColors(f.doc, c, r, 0xFF, 0xFFFF00);
        }
    }
    // Row 1 exists in every category because each has at least one row. Category 1 broadcasts on
    // that key and categories 2 and 3 receive it. The list is rebuilt afterwards so the starting
    // document's derived list is already true.
    SetBroadcaster(f.doc, 1, 1, "0000abcd");
    SetReceiver(f.doc, 2, 1, "0000abcd");
    SetReceiver(f.doc, 3, 1, "0000abcd");
    RebuildBroadcasterList(f.session);
    // The document as it starts: what built it is not undone.
    ClearHistory(f.doc);
}

// One random grid or Outbox command, with random answers to its questions, as one step;
// returns its number.
std::size_t RandomCommand(Fixture& f, std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Session& s = f.session;
    // Column 1 to 8 and row 1 to 10, while categories have at most seven notes. Some commands
    // therefore land on empty rows or unused categories.
    s.view.CurrentCol = 1 + pick(8);
    s.view.CurrentRow = 1 + pick(10);
    const Cell at{s.view.CurrentCol, s.view.CurrentRow};
    // The queues are cleared first so answers left unused by one command do not reach the next.
    // Each command gets four random answers, one text input "New n" and one choice from 0 to 5.
    f.port.answers.clear();
    for (int i = 0; i < 4; ++i) {
        static const Answer kAnswers[] = {Answer::Yes, Answer::No, Answer::Ok, Answer::Cancel};
        f.port.answers.push_back(kAnswers[pick(4)]);
    }
    f.port.inputs.clear();
    f.port.inputs.push_back("New " + std::to_string(pick(100)));
    f.port.choices.clear();
    f.port.choices.push_back(pick(6));
    FixedColour colour;
    RandomOrder order(rng);
    RandomLines lines(rng);
    // Pushed to the front, so a command that first asks for a count takes 1 to 3 before "New n".
    auto number = [&] { f.port.inputs.push_front(std::to_string(1 + pick(3))); };
    // Row 0 one time in three, the category-name row as Category lays it out.
    auto someRow = [&] { return pick(3) == 0 ? 0 : at.row; };

    using Command = std::function<void()>;
    // The lambdas capture by reference; at, colour, order and lines all outlive the call made
    // below.
    const std::vector<Command> commands = {
        [&] { BlankNote(s, at, false); },
        [&] { InsertNote(s, at, pick(2) == 0); },
        [&] { DeleteNote(s, at); },
        [&] { SwapWithNeighbourCategory(s, at, pick(2) == 0 ? -1 : 1); },
        [&] { SwapWithNeighbourRow(s, at, pick(2) == 0 ? -1 : 1); },
        [&] { ReorderCategory(s, at, static_cast<Reorder>(pick(6))); },
        [&] { ToggleNoteOutbox(s, at); },
        [&] { ToggleCategoryOutbox(s, at.category); },
        [&] { ToggleSelectionOutbox(s, at.category, at.row, at.category + pick(3), at.row + 3); },
        [&] { AddCategoryNotesToOutbox(s, at.category); },
        [&] { RemoveCategoryNotesFromOutbox(s, at.category); },
        [&] { PlaceOutboxHere(s, at, pick(2) == 0); },
        [&] { TransferOutboxToNew(s); },
        [&] { TransferOutboxToChosen(s); },
        [&] { CombineOutboxHere(s, at); },
        [&] { ClearOutbox(s); },
        [&] { DestroyOutbox(s); },
        [&] { ClassifyOutbox(s, pick(5)); },
        [&] { ColorizeOutbox(s, pick(2) == 0, colour); },
        [&] { ResetOutboxColors(s); },
        [&] { AnnihilateCategories(s, {at.category}); },
        [&] { AddNoteToCategory(s, "Cat" + std::to_string(1 + pick(8)), "added"); },
        [&] { PlaintextifyTessary(s); },
        [&] {
            NoteBinding binding(s);
            binding.Store(at, "typed " + std::to_string(pick(1000)));
        },
        // Cells and categories.
        [&] {
            number();
            InsertBlankNotes(s, at);
        },
        [&] { RemoveBlankNotes(s, at.category); },
        [&] {
            number();
            InsertCategory(s, at.category, pick(2) == 0);
        },
        [&] { DeleteCategory(s, at.category); },
        [&] { NameCategory(s, at.category); },
        [&] { RearrangeCategories(s, order); },
        [&] { RearrangeNotes(s, at.category, order); },
        [&] { EditRowLabels(s, lines); },
        [&] { EditCategoryNames(s, lines, 0); },
        [&] {
            PinNote(s, {at.category, someRow()});
        },
        [&] { ToggleBookmark(s, at); },
        // Classes.
        [&] {
            ClassifySelection(s, at.category, at.row, at.category + pick(2), at.row + pick(3),
                              pick(5));
        },
        [&] { ClassifyEntries(s, {MakeCellRef(at.category, someRow())}, pick(5)); },
        [&] { TransferClass(s, 1 + pick(4)); },
        [&] { CreateClassImage(s, 1 + pick(4), at); },
        [&] { ClassifyNavigatorEntries(s, {MakeCellRef(at.category, someRow())}, pick(5)); },
        // Synchronised notes.
        [&] { ToggleBroadcast(s, at); },
        [&] { ToggleReceive(s, at, pick(2) == 0); },
        [&] { ToggleSyncList(s, at); },
        [&] { SyncWith(s, at); },
        [&] { SynchroNoteizeOutbox(s); },
        [&] { DeSynchroNoteizeOutbox(s); },
        // The note clipboard and filing.
        [&] { NoteCopy(s, at); },
        [&] { NoteCut(s, at); },
        [&] { NotePasteOverwrite(s, at); },
        [&] { NotePasteInsert(s, at); },
        [&] { ClipboardToNotes(s); },
        [&] { ClipboardToChosenCategory(s); },
        [&] { ClipboardToNewCategory(s); },
        [&] { ClipboardToLastUsed(s); },
        // The scratch pad.
        [&] { RewritePadNote(s, "pad " + std::to_string(pick(100))); },
        [&] { FilePadText(s, "Cat" + std::to_string(1 + pick(8)), "filed pad"); },
    };
    // One command, chosen uniformly.
    const std::size_t which = static_cast<std::size_t>(pick(static_cast<int>(commands.size())));
    // The step is made before the command runs and destroyed on return, after it. Everything the
    // command changes, dialogs included, therefore forms one step named after its index.
    HistoryStep step(s, "Command " + std::to_string(which));
    commands[which]();
    return which;
}

// The sanitizer builds run the same commands, fewer of them: each step writes the document
// three times, and under instrumentation the full run alone takes minutes.
#ifdef TESSARY_INSTRUMENTED
constexpr int kRandomCommands = 300;
#else
constexpr int kRandomCommands = 1500;
#endif

TEST(UndoHistoryTest, RandomCommandsUndoneAndRedoneGiveTheDocumentBackByteForByte) {
    // Three seeds, each with its own Fixture, so a failure can be replayed from the seed in its
    // message.
    for (unsigned seed : {1u, 2u, 3u}) {
        Fixture f;
        std::mt19937 rng(seed);
        RandomDocument(f, rng);
        const std::string start = f.Tyx();
        for (int i = 0; i < kRandomCommands; ++i) {
            // Each command undone at once gives the document before it, and redone the
            // one after it.
            const std::string before = f.Tyx();
            // Taken before the command so the test can tell whether the command added a step.
            const std::size_t steps = f.history.UndoCount();
            const std::size_t which = RandomCommand(f, rng);
            // Every change was recorded: the safety net never had to clear the history.
            ASSERT_EQ(f.history.Unrecorded(), 0u)
                << "command " << which << " at " << i << ", seed " << seed;
            // A command that was cancelled or changed nothing adds no step and is not undone.
            // Undoing here would instead undo an earlier command.
            if (f.history.UndoCount() == steps) continue;
            const std::string after = f.Tyx();
            // Undo then redo leaves the history as it was, so the next iteration builds on the
            // full stack.
            ASSERT_TRUE(UndoLastStep(f.session));
            ASSERT_EQ(before, f.Tyx()) << "command " << which << " at " << i << ", seed " << seed;
            ASSERT_TRUE(RedoLastStep(f.session));
            ASSERT_EQ(after, f.Tyx()) << "command " << which << " at " << i << ", seed " << seed;
        }
        const std::string end = f.Tyx();
        // The run must have changed the document, or the full unwind below would prove nothing.
        ASSERT_NE(start, end);

        // Undo until none is left, checking derived data after each step. No step is added between
        // the two loops, so each one undone can be redone and the counts must match.
        int undone = 0;
        while (UndoLastStep(f.session)) {
            ++undone;
            f.ExpectDerivedFresh("undo " + std::to_string(undone));
        }
        f.ExpectDerivedFresh("all undone");
        ASSERT_EQ(start, f.Tyx()) << "seed " << seed;

        int redone = 0;
        while (RedoLastStep(f.session)) {
            ++redone;
            f.ExpectDerivedFresh("redo " + std::to_string(redone));
        }
        EXPECT_EQ(undone, redone);
        f.ExpectDerivedFresh("all redone");
        ASSERT_EQ(end, f.Tyx()) << "seed " << seed;
    }
}

// A recording observer of what undo tells the window.
struct Told : DocumentObserver {
    std::vector<std::pair<int, int>> notes;
    std::vector<int> categories;
    int grid = 0, counts = 0, navigators = 0;
    void NoteChanged(int c, int r) override { notes.emplace_back(c, r); }
    void CategoryChanged(int c) override { categories.push_back(c); }
    void GridChanged() override { ++grid; }
    void CountsChanged() override { ++counts; }
    void NavigatorsChanged() override { ++navigators; }
};

TEST(UndoHistoryTest, ABlankedNoteComesBackWithItsOptionLineAndTheCellItWasBlankedIn) {
    Fixture f;
    f.Category(1, {"one", "two words", "three"});
    // The class is set before ClearHistory, so it belongs to the starting state that undo must
    // restore.
    SetNoteClass(f.doc, 1, 2, 3);
    ClearHistory(f.doc);
    // A copy, taken before the blank clears the option line.
    const std::string options = f.doc.OptionLines[1][2];
    // The cell at the step's start is restored by undo. Moving to 4,9 after the step shows that
    // the caret really goes back to 1,2.
    f.session.view.CurrentCol = 1;
    f.session.view.CurrentRow = 2;
    {
        const HistoryStep step(f.session, "Blank Note");
        BlankNote(f.session, {1, 2}, false);
    }
    EXPECT_EQ(UndoCaption(f.doc), "Undo Blank Note");
    EXPECT_EQ(RedoCaption(f.doc), "Redo");
    f.session.view.CurrentCol = 4;
    f.session.view.CurrentRow = 9;
    // Cleared so the check below shows that undo itself marks the document changed.
    f.doc.DocumentChanged = false;
    Told told;
    // Starts only after the blank, so only what undo sends is recorded.
    ScopedObservation watching(f.session.observers, told);

    ASSERT_TRUE(UndoLastStep(f.session));
    EXPECT_EQ(f.doc.CategoryNotes[1][2].text, "two words");
    EXPECT_EQ(f.doc.OptionLines[1][2], options);
    EXPECT_EQ(f.session.view.CurrentCol, 1);
    EXPECT_EQ(f.session.view.CurrentRow, 2);
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_EQ(told.notes, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_GE(told.grid, 1);
    EXPECT_GE(told.counts, 1);
    EXPECT_GE(told.navigators, 1);
    EXPECT_EQ(CachedCategoryWordTotal(f.session, 1), CategoryWordTotal(f.session, 1));
    // Only one step existed, so nothing is left to undo and the caption has no name.
    EXPECT_EQ(UndoCaption(f.doc), "Undo");
    EXPECT_EQ(RedoCaption(f.doc), "Redo Blank Note");

    ASSERT_TRUE(RedoLastStep(f.session));
    EXPECT_EQ(f.doc.CategoryNotes[1][2].text, "");
    EXPECT_EQ(f.doc.OptionLines[1][2], "");
    // The one step was redone; nothing remains to redo.
    EXPECT_FALSE(RedoLastStep(f.session));
}

TEST(UndoHistoryTest, ANewStepEndsWhatCouldBeRedone) {
    Fixture f;
    f.Category(1, {"a", "b"});
    // Two separate steps, each blanking a different note.
    for (int r : {1, 2}) {
        const HistoryStep step(f.session, "Blank Note");
        BlankNote(f.session, {1, r}, false);
    }
    ASSERT_TRUE(UndoLastStep(f.session));
    {
        const HistoryStep step(f.session, "Insert Note");
        InsertNote(f.session, {1, 1}, false);
    }
    // The undone blank cannot come back once a new step is recorded. That leaves the first blank
    // and the insert: two steps.
    EXPECT_FALSE(RedoLastStep(f.session));
    EXPECT_EQ(f.history.UndoCount(), 2u);
}

TEST(UndoHistoryTest, TheOldestStepsGoFirstAtTheLimits) {
    struct Case {
        const char* name;
        std::size_t maxSteps, maxBytes;
        int steps;
        std::size_t kept;
    };
    // Each step blanks a note of 4000 characters.
    const Case cases[] = {
        {"the default keeps at least 200 steps", UndoHistory::kMaxSteps, UndoHistory::kMaxBytes,
         250, 250},
        {"past the step limit", 10, UndoHistory::kMaxBytes, 25, 10},
        {"past the byte limit", 1000, 20000, 25, 4},
        {"a step larger than the limit stays the newest", 1000, 100, 3, 1},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.history.SetLimits(c.maxSteps, c.maxBytes);
        // Every row starts with the same 4000 x's.
        std::vector<std::string> notes(static_cast<std::size_t>(c.steps), std::string(4000, 'x'));
        f.Category(1, notes);
        for (int r = 1; r <= c.steps; ++r) {
            // The row number appended just before each blank makes every blanked note identifiable
            // when undo restores it.
            f.doc.CategoryNotes[1][static_cast<std::size_t>(r)].text =
                std::string(4000, 'x') + std::to_string(r);
            const HistoryStep step(f.session, "Blank Note");
            BlankNote(f.session, {1, r}, false);
        }
        EXPECT_EQ(f.history.UndoCount(), c.kept) << c.name;
        // Up to 5000 bytes are allowed so the oversized case can keep its one step above its
        // limit.
        EXPECT_LE(f.history.Bytes(), std::max<std::size_t>(c.maxBytes, 5000)) << c.name;
        // What stays is the newest: undoing it all gives back the last notes blanked.
        while (UndoLastStep(f.session)) {
        }
        // For example, past the step limit 25 steps keep 10, so row 16 is the first restored and
        // row 15 stays blank because its step was dropped. When everything is kept, row 1 comes
        // back and the second check is skipped.
        const int firstBack = c.steps - static_cast<int>(c.kept) + 1;
        EXPECT_EQ(f.doc.CategoryNotes[1][static_cast<std::size_t>(firstBack)].text,
                  std::string(4000, 'x') + std::to_string(firstBack))
            << c.name;
        if (firstBack > 1) {
            EXPECT_EQ(f.doc.CategoryNotes[1][static_cast<std::size_t>(firstBack - 1)].text, "")
                << c.name;
        }
    }
}

TEST(UndoHistoryTest, RecordingABlankCostsTheNoteNotTheDocument) {
    std::size_t recorded[2] = {};
    // The same blank in five categories of 5 rows, then of 20000 rows.
    for (int size : {0, 1}) {
        Fixture f;
        const int rows = size == 0 ? 5 : 20000;
        for (int c = 1; c <= 5; ++c)
            f.Category(c, std::vector<std::string>(static_cast<std::size_t>(rows),
                                                   "a note of a few words, some of them long"));
        const HistoryStep step(f.session, "Blank Note");
        BlankNote(f.session, {3, 3}, false);
        // Read while the step is still open; it closes at the end of the loop body.
        recorded[size] = f.history.OpenBytes();
    }
    // Equal costs show that recording depends on the note blanked, not on the document's size.
    EXPECT_EQ(recorded[0], recorded[1]);
    EXPECT_LT(recorded[1], 1024u);
}

TEST(UndoHistoryTest, SurvivesASaveAndGoesWithTheDocumentClosed) {
    Fixture f;
    f.Category(1, {"keep me"});
    const std::string path = f.dir.File("saved.tyx");
    {
        const HistoryStep step(f.session, "Blank Note");
        BlankNote(f.session, {1, 1}, false);
    }
    // The history outlives the save, and the caption still names the blank.
    ASSERT_TRUE(SaveDocumentSafely(f.session, path));
    EXPECT_EQ(UndoCaption(f.doc), "Undo Blank Note");
    ASSERT_TRUE(UndoLastStep(f.session));
    EXPECT_EQ(f.doc.CategoryNotes[1][1].text, "keep me");
    // Back at a state other than the saved one: changed.
    EXPECT_TRUE(f.doc.DocumentChanged);

    {
        const HistoryStep step(f.session, "Blank Note");
        BlankNote(f.session, {1, 1}, false);
    }
    // Closing empties both the history and the categories, so no undo can reach a closed document.
    CloseDocumentModel(f.session);
    EXPECT_FALSE(f.history.CanUndo());
    EXPECT_FALSE(UndoLastStep(f.session));
    EXPECT_FALSE(f.doc.InUse(1));
}

TEST(UndoHistoryTest, TheLastNoteBlankedAndCutOffByASaveComesBack) {
    Fixture f;
    f.Category(1, {"first", "last"});
    // Set before ClearHistory, so the class is part of the state undo must give back.
    SetNoteClass(f.doc, 1, 2, 2);
    ClearHistory(f.doc);
    const std::string start = f.Tyx();
    {
        const HistoryStep step(f.session, "Blank Note");
        BlankNote(f.session, {1, 2}, false);
    }
    // The save drops the empty note from the end of its category.
    ASSERT_TRUE(SaveDocumentSafely(f.session, f.dir.File("saved.tyx")));
    // The save left one row; undo must bring row 2 back together with its text and class.
    ASSERT_EQ(f.doc.RowCount(1), 1);
    ASSERT_TRUE(UndoLastStep(f.session));
    EXPECT_EQ(f.doc.NoteText(1, 2), "last");
    EXPECT_EQ(GetNoteClass(f.doc, 1, 2), 2);
    // The whole document matches the state before the blank, not just the note.
    EXPECT_EQ(f.Tyx(), start);
    ASSERT_TRUE(RedoLastStep(f.session));
    // Redo blanks row 2 again.
    EXPECT_EQ(f.doc.NoteText(1, 2), "");
}

TEST(UndoHistoryTest, OpeningADocumentForgetsTheStepsOfTheLastOne) {
    Fixture f;
    f.Category(1, {"first document"});
    const std::string path = f.dir.File("other.tyx");
    // The file holds the document as it was before the blank below.
    ASSERT_TRUE(WriteDocument(f.session, path, false, -1));
    {
        const HistoryStep step(f.session, "Blank Note");
        BlankNote(f.session, {1, 1}, false);
    }
    f.doc.DocumentChanged = false;
    // The scripted port supplies this path to the open command as typed input.
    f.port.inputs.push_back(path);
    OpenTYXClick(f.session, OpenSender::OpenTYX);
    ASSERT_EQ(f.doc.NoteText(1, 1), "first document");
    // A document read in replaces the history: it is no change made behind its back.
    EXPECT_EQ(f.history.Unrecorded(), 0u);
    // The blank made before opening is gone from the history rather than undoable.
    EXPECT_FALSE(f.history.CanUndo());
    EXPECT_FALSE(UndoLastStep(f.session));
    EXPECT_EQ(f.doc.NoteText(1, 1), "first document");
}

TEST(UndoHistoryTest, EditsStoredAsACommandStartsAreAStepBeforeTheCommand) {
    Fixture f;
    f.Category(1, {"typed here", "blanked"});
    // Typing goes through the binding, the path that turns typed text into a step captioned
    // Typing.
    NoteBinding binding(f.session);
    {
        const HistoryStep command(f.session, "Blank Note");
        // Stored inside the command's step, yet it forms its own step that comes before the blank.
        binding.Store({1, 1}, "typed here, and more");
        BlankNote(f.session, {1, 2}, false);
    }
    EXPECT_EQ(UndoCaption(f.doc), "Undo Blank Note");
    // The first undo takes back only the blank; the typed text stays until the second.
    ASSERT_TRUE(UndoLastStep(f.session));
    EXPECT_EQ(f.doc.NoteText(1, 2), "blanked");
    EXPECT_EQ(f.doc.NoteText(1, 1), "typed here, and more");
    EXPECT_EQ(UndoCaption(f.doc), "Undo Typing");
    ASSERT_TRUE(UndoLastStep(f.session));
    EXPECT_EQ(f.doc.NoteText(1, 1), "typed here");
}

TEST(UndoHistoryTest, ChangesOutsideAnyStepAreAStepOfTheirOwn) {
    Fixture f;
    f.Category(1, {"a", "b"});
    // Both changes are made outside any step, and together they form a single step captioned
    // Change. The count of two below includes the blank.
    AddToOutbox(f.doc, 1, 1);
    AddToOutbox(f.doc, 1, 2);
    EXPECT_EQ(UndoCaption(f.doc), "Undo Change");
    {
        const HistoryStep step(f.session, "Blank Note");
        BlankNote(f.session, {1, 1}, false);
    }
    EXPECT_EQ(f.history.UndoCount(), 2u);
    ASSERT_TRUE(UndoLastStep(f.session));
    ASSERT_TRUE(UndoLastStep(f.session));
    EXPECT_FALSE(IsOutboxed(f.doc, 1, 1));
    EXPECT_FALSE(IsOutboxed(f.doc, 1, 2));
    EXPECT_EQ(f.doc.NoteText(1, 1), "a");
}

} // namespace

namespace {

// A change reported without a record before it clears the history, so that no undo puts
// notes back by positions the change moved; a recorded or an incidental one does not.
TEST(UndoHistoryTest, AChangeWithoutARecordClearsTheHistoryRatherThanUndoWrongNotes) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
        bool unsafe;
    };
    // Unsafe cases report a change the history holds no record for. The other cases are recorded
    // changes, or changes that count for nothing.
    const Case cases[] = {
        {"a note written directly inside a step",
         [](Fixture& f) {
             const HistoryStep step(f.session, "Write");
             f.doc.CategoryNotes[1][1].text = "written";
             NoteChanged(f.session, 1, 1);
         },
         true},
        {"a note written directly outside any step",
         [](Fixture& f) {
             f.doc.CategoryNotes[1][2].text = "written";
             NoteChanged(f.session, 1, 2);
         },
         true},
        {"a note erased directly",
         [](Fixture& f) {
             const HistoryStep step(f.session, "Erase");
             f.doc.CategoryNotes[1].erase(f.doc.CategoryNotes[1].begin() + 1);
             f.doc.OptionLines[1].erase(f.doc.OptionLines[1].begin() + 1);
             CategoryChanged(f.session, 1);
         },
         true},
        {"categories moved directly",
         [](Fixture& f) {
             const HistoryStep step(f.session, "Move");
             std::swap(f.doc.CategoryNotes[1], f.doc.CategoryNotes[2]);
             std::swap(f.doc.OptionLines[1], f.doc.OptionLines[2]);
             CategoriesMoved(f.session, 1, 2);
         },
         true},
        {"a recorded note in a step that recorded another",
         [](Fixture& f) {
             const HistoryStep step(f.session, "Write");
             // Only row 1 of category 2 is recorded. Row 1 of category 1 is written in the same
             // step without a record, which is still unsafe.
             WillChangeNote(f.doc, 2, 1);
             f.doc.CategoryNotes[2][1].text = "recorded";
             NoteChanged(f.session, 2, 1);
             f.doc.CategoryNotes[1][1].text = "not recorded";
             NoteChanged(f.session, 1, 1);
         },
         true},
        {"a recorded change",
         [](Fixture& f) {
             const HistoryStep step(f.session, "Write");
             WillChangeNote(f.doc, 1, 1);
             f.doc.CategoryNotes[1][1].text = "recorded";
             NoteChanged(f.session, 1, 1);
         },
         false},
        {"the word-count method changed",
         [](Fixture& f) {
             Preferences edited = CurrentPreferences(f.session);
             // Switches between methods 0 and 1 so the setting always changes.
             edited.settings.WordCountMethod = edited.settings.WordCountMethod == 0 ? 1 : 0;
             const HistoryStep step(f.session, "Preferences");
             EXPECT_EQ(ApplyPreferences(f.session, edited, "45"), PreferencesOutcome::Applied);
         },
         false},
        {"a caret position kept outside any step",
         [](Fixture& f) {
             // Caret positions are kept, but a change to them outside a step does not count as
             // unrecorded.
             SetCursorPosn(f.doc, 1, 1, 7);
             NoteChanged(f.session, 1, 1);
         },
         false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.Category(1, {"one", "two"});
        f.Category(2, {"three"});
        // ClearHistory makes the blank below the only step in the history before each case's
        // change.
        ClearHistory(f.doc);
        {
            const HistoryStep step(f.session, "Blank Note");
            BlankNote(f.session, {1, 2}, false);
        }
        c.change(f);
        EXPECT_EQ(f.history.Unrecorded(), c.unsafe ? 1u : 0u) << c.name;
        // A safe change keeps the blank's step undoable.
        if (!c.unsafe) {
            EXPECT_TRUE(f.history.CanUndo()) << c.name;
            continue;
        }
        // Whatever is left to undo was recorded after the change: undoing it all never
        // writes an older note over the one that now stands in its place.
        const std::string before = f.doc.NoteText(1, 1) + "|" + f.doc.NoteText(1, 2);
        while (UndoLastStep(f.session)) {
        }
        EXPECT_EQ(f.doc.NoteText(1, 1) + "|" + f.doc.NoteText(1, 2), before) << c.name;
    }
}

// Moving whole categories is recorded as a move: undoing it puts every category back,
// and recording costs no copy of their notes.
TEST(UndoHistoryTest, InsertingACategoryRecordsTheMoveNotTheNotes) {
    Fixture f;
    for (int c = 1; c <= 5; ++c)
        f.Category(c, std::vector<std::string>(2000, "a note of a few words"));
    // Pins category 3, row 4, so the test can follow the category as it moves.
    PinNote(f.session, {3, 4});
    ClearHistory(f.doc);
    const std::string start = f.Tyx();
    {
        const HistoryStep step(f.session, "Insert Category");
        InsertCategory(f.session, 2, false);
        // Checked while the step is open: far less than a copy of the 10000 notes it moves.
        EXPECT_LT(f.history.OpenBytes(), 4096u);
    }
    // The new, empty category takes column 2 and the pinned one moves from 3 to 4.
    EXPECT_FALSE(f.doc.InUse(2));
    EXPECT_EQ(f.doc.ThumbtackCol, 4);
    ASSERT_TRUE(UndoLastStep(f.session));
    EXPECT_EQ(f.doc.ThumbtackCol, 3);
    // The empty slot went back far right: the grid does not grow to show it.
    EXPECT_EQ(f.session.view.GridColCount, 10);
    EXPECT_EQ(f.Tyx(), start);
    f.ExpectDerivedFresh("undone");
    ASSERT_TRUE(RedoLastStep(f.session));
    EXPECT_FALSE(f.doc.InUse(2));
    EXPECT_EQ(f.history.Unrecorded(), 0u);
}

// The same for rearranging: the categories' moves are recorded, not their notes.
TEST(UndoHistoryTest, RearrangingCategoriesRecordsTheMovesNotTheNotes) {
    struct Reversed : OrderDialog {
        std::optional<std::vector<int>> Rearrange(const OrderRequest& request) override {
            std::vector<int> order(request.items.size());
            // Filling through reverse iterators gives descending indices, e.g. five items become
            // {4, 3, 2, 1, 0}.
            std::iota(order.rbegin(), order.rend(), 0);
            return order;
        }
    } reversed;
    Fixture f;
    for (int c = 1; c <= 5; ++c)
        f.Category(c, std::vector<std::string>(2000, "note of category " + std::to_string(c)));
    f.session.view.GridColCount = 6; // columns 1 to 5 are rearranged
    // With five columns reversed, column 2 becomes column 4, which the check below expects.
    PinNote(f.session, {2, 7});
    ClearHistory(f.doc);
    const std::string start = f.Tyx();
    {
        const HistoryStep step(f.session, "Rearrange Categories");
        RearrangeCategories(f.session, reversed);
        // Checked inside the step: the moves are recorded without copying the notes of five
        // categories of 2000 each.
        EXPECT_LT(f.history.OpenBytes(), 4096u);
    }
    EXPECT_EQ(f.doc.NoteText(1, 1), "note of category 5");
    EXPECT_EQ(f.doc.NoteText(5, 1), "note of category 1");
    EXPECT_EQ(f.doc.ThumbtackCol, 4);
    f.ExpectDerivedFresh("rearranged");
    ASSERT_TRUE(UndoLastStep(f.session));
    EXPECT_EQ(f.doc.ThumbtackCol, 2);
    EXPECT_EQ(f.Tyx(), start);
    f.ExpectDerivedFresh("undone");
    EXPECT_EQ(f.history.Unrecorded(), 0u);
}

} // namespace
