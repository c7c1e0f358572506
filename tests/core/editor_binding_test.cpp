// The editor binding without a window: what a store writes, where it goes, and how a
// linked note is read.
#include "core/editor/notebinding.h"
#include "core/model/counts.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "core/storage/output.h"
#include "support/read_only.h"
#include "support/scripted_hosts.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace tessary;
using test::ReadAll;
using test::ScriptedPort;
using test::TempDir;
using test::WriteAll;

namespace {

// Records what the binding asks the windows to show.
struct RecordingView : BindingView {
    // Each cell the binding asked to repaint, in order, so a test can search it for a cell.
    std::vector<std::pair<int, int>> repainted;
    int padDetached = 0, rowsGrown = 0, editorBoxRefills = 0;
    void RepaintCell(int c, int r) override { repainted.emplace_back(c, r); }
    void RepaintColumn(int) override {}
    void GridRowsGrown() override { ++rowsGrown; }
    void RefillEditorBox() override { ++editorBoxRefills; }
    void PadNoteDetached() override { ++padDetached; }
};

// A session bound to a NoteBinding with its view and observer replaced by recorders; the int
// references alias the recorders' counters so tests read them as plain fields.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    NoteBinding binding{session};
    RecordingView view;
    test::RecordingObserver seen{session};
    std::vector<std::pair<int, int>>& repainted = view.repainted;
    int& padDetached = view.padDetached;
    int& rowsGrown = view.rowsGrown;
    int& editorBoxRefills = view.editorBoxRefills;
    int& countUpdates = seen.countUpdates;

    Fixture() {
        // With 11 grid columns, categories 1 to 10 are on the grid; the SynchroNote test narrows
        // this to check that copies stop at the last column.
        session.view.GridColCount = 11;
        session.view.GridRowCount = 10;
        binding.setView(&view);
    }
    // Row 0 carries the category name with a zero cached total, then one row per note; each row
    // gets a blank option line so both lists keep the same length.
    void Category(int c, const std::string& name, std::vector<std::string> notes) {
        doc.CategoryNotes[c].assign(1, {name, 0});
        doc.OptionLines[c].assign(1, " ");
        for (auto& n : notes) {
            doc.CategoryNotes[c].push_back({std::move(n), 0});
            doc.OptionLines[c].push_back(" ");
        }
    }
    const std::string& Note(int c, int r) { return doc.NoteText(c, r); }
};

rtf::RichText Content(std::string_view rtf) {
    return rtf::ReadRtf(rtf);
}

// Wraps an RTF body with font 0 as Courier New, font 1 as Arial, and colours 1 (black) and 2 (red)
// behind the automatic colour 0, so cases can use \f, \cf and \fs directly.
std::string Doc(std::string_view body) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}{\\f1 Arial;}}"
           "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}" +
           std::string(body) + "}";
}

// Sets a file's modification time `seconds` away from now, so that a change is seen
// even within the file system's time resolution.
void Touch(const std::string& path, int seconds) {
    // Moving the time well away from now makes the change visible even on a coarse clock.
    const auto when = std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds);
    std::filesystem::last_write_time(path, when);
}

// ---------------------------------------------------------------------------------------
// Rich text or plain

TEST(NoteTextForContent, PlainOrStyled) {
    // The cases mark the bounds of plain: 10 point (\fs20, in half points) with automatic colour,
    // no character styles and default alignment, whatever the face or indent. Anything else is
    // kept as RTF unless formatting is forbidden, and paragraphs become \r\n in the plain text.
    struct Case {
        const char* name;
        std::string rtf;
        bool forbid;
        bool expectRtf;
        std::string expectPlain; // when plain
    } cases[] = {
        {"EmptyIsEmptyPlain", Doc("\\f0\\fs24\\b "), false, false, ""},
        {"TenPointAutomaticIsPlain", Doc("\\f0\\fs20 one\\par two"), false, false, "one\r\ntwo"},
        {"FaceIsNotCompared", Doc("\\f1\\fs20 one"), false, false, "one"},
        {"TwelvePointIsStyled", Doc("\\f0\\fs24 one"), false, true, ""},
        {"OneBoldWordMakesItStyled", Doc("\\f0\\fs20 one {\\b two} three"), false, true, ""},
        {"ExplicitBlackIsStyled", Doc("\\f0\\fs20\\cf1 black"), false, true, ""},
        {"RedIsStyled", Doc("\\f0\\fs20\\cf2 red"), false, true, ""},
        {"TwoFacesAreStyled", Doc("\\f0\\fs20 one {\\f1 two}"), false, true, ""},
        {"CentredIsStyled", Doc("\\f0\\fs20\\qc middle"), false, true, ""},
        {"IndentsStayPlain", Doc("\\fi720\\f0\\fs20 indented"), false, false, "indented"},
        {"ForbiddenFormattingStoresPlain", Doc("\\f0\\fs20 one {\\b two}"), true, false, "one two"},
        {"Windows1252AccentsStayPlain", Doc("\\f0\\fs20 caf\\'e9 \\'80"), false, false,
         "caf\xe9 \x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For an RTF result the parsed content is compared rather than the string, so the writer
        // may lay out the markup as it likes.
        const std::string stored = NoteTextForContent(Content(c.rtf), c.forbid);
        EXPECT_EQ(IsRtf(stored), c.expectRtf) << stored;
        if (c.expectRtf) {
            EXPECT_EQ(rtf::ReadRtf(stored), Content(c.rtf));
        } else {
            EXPECT_EQ(stored, c.expectPlain);
        }
    }
}

// A character Windows-1252 cannot hold is never lost: the note is kept as RTF, also when
// it would count as plain and also when formatting is forbidden.
TEST(NoteTextForContent, CharactersBeyondWindows1252AreKept) {
    struct Case {
        const char* name;
        std::u32string text;
    } cases[] = {
        {"Greek", U"alpha \u03b1"},
        {"Emoji", U"smile \U0001F600"},
        {"SoftHyphen", U"hy\u00adphen"},
        {"ZeroWidthSpace", U"zero\u200bwidth"},
    };
    // Courier New at size 20 is plain by the rules above, so only the character itself can force
    // RTF.
    rtf::CharFormat plain;
    plain.face = "Courier New";
    plain.size = 20;
    // Both forbid settings run, because forbidding formatting must still not drop a character.
    for (bool forbid : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (forbid ? " forbidden" : ""));
            const auto content = rtf::RichText::FromPlainText(c.text, plain);
            const std::string stored = NoteTextForContent(content, forbid);
            ASSERT_TRUE(IsRtf(stored)) << stored;
            const rtf::RichText back = rtf::ReadRtf(stored);
            EXPECT_EQ(back.Text(), c.text);
            EXPECT_TRUE(back.HasPlainAttributes(0, back.Length()));
        }
    // With formatting forbidden the styles go, the character stays.
    const auto styled = Content(Doc("\\f0\\fs28\\b\\cf2\\qc bold \\u945?"));
    const rtf::RichText back = rtf::ReadRtf(NoteTextForContent(styled, true));
    EXPECT_EQ(back.Text(), U"bold \u03b1");
    EXPECT_TRUE(back.HasPlainAttributes(0, back.Length()));
}

// ---------------------------------------------------------------------------------------
// EnsureCell

TEST(EnsureCell, ExtendsTheCategoryAndNamesIt) {
    Fixture f;
    // The category has an empty name and one note but already has two option lines, so growing it
    // must pad rather than rebuild them.
    f.doc.CategoryNotes[3] = {{"", 0}, {"one", 0}};
    f.doc.OptionLines[3] = {" ", "[B]"};
    f.session.view.GridRowCount = 4;
    // Row 5 lies beyond the end: the list grows to 6 rows (0 to 5), the empty name becomes
    // "Untitled 3", the grid grows from 4 to 6 rows, and the view is told once.
    EnsureCell(f.session, 3, 5, f.binding.view());
    ASSERT_EQ(f.doc.CategoryNotes[3].size(), 6u);
    EXPECT_EQ(f.doc.Name(3), "Untitled 3");
    EXPECT_EQ(f.Note(3, 1), "one");
    for (int r = 2; r <= 5; ++r)
        EXPECT_EQ(f.Note(3, r), "");
    EXPECT_EQ(f.doc.OptionLines[3], (StringList{" ", "[B]", " ", " ", " ", " "}));
    EXPECT_EQ(f.session.view.GridRowCount, 6);
    EXPECT_EQ(f.rowsGrown, 1);
    // The EC trace marks the steps EnsureCell took; on the growing path all eight are passed.
    EXPECT_EQ(f.doc.DebugMessages,
              (StringList{"EC:1", "EC:2", "EC:3", "EC:4", "EC:5", "EC:6", "EC:7", "EC:8"}));
}

TEST(EnsureCell, ExistingCellChangesNothing) {
    Fixture f;
    f.Category(2, "Named", {"a", "b"});
    EnsureCell(f.session, 2, 2, f.binding.view());
    EXPECT_EQ(f.doc.CategoryNotes[2].size(), 3u);
    EXPECT_EQ(f.doc.Name(2), "Named");
    EXPECT_EQ(f.rowsGrown, 0);
    // An existing cell returns after step 4 and goes straight to step 8, skipping the growing
    // steps.
    EXPECT_EQ(f.doc.DebugMessages, (StringList{"EC:1", "EC:2", "EC:3", "EC:4", "EC:8"}));
}

// Option lines the accessors grew beyond the notes keep their attributes.
TEST(EnsureCell, KeepsOptionLinesAlreadyThere) {
    Fixture f;
    f.Category(1, "One", {"a"});
    // Bookmarking row 3 while only row 1 exists makes the accessor grow the option lines to 4
    // first.
    SetBookmark(f.doc, 1, 3);
    EnsureCell(f.session, 1, 3);
    EXPECT_EQ(f.doc.CategoryNotes[1].size(), 4u);
    EXPECT_TRUE(IsBookmarked(f.doc, 1, 3));
    // EnsureCell fills up to the existing option lines without appending more or overwriting the
    // bookmark.
    EXPECT_EQ(f.doc.OptionLines[1].size(), 4u);
}

// ---------------------------------------------------------------------------------------
// Store

TEST(Store, WritesTheTextAndKeepsTheDisplayInStep) {
    Fixture f;
    f.Category(1, "One", {"old"});
    // With the editor box listing the notes of the category, a store changing text must refill
    // that list.
    f.session.view.EditorChooserIndex = kEditorBoxNotesInCategory;
    // Store returns the cell it actually wrote, which differs from the target for receivers.
    const Cell written = f.binding.Store({1, 1}, "new");
    EXPECT_EQ(written, (Cell{1, 1}));
    EXPECT_EQ(f.Note(1, 1), "new");
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_EQ(f.editorBoxRefills, 1);
    EXPECT_EQ(f.countUpdates, 1);
    EXPECT_NE(std::find(f.repainted.begin(), f.repainted.end(), std::make_pair(1, 1)),
              f.repainted.end());
}

TEST(Store, SameTextWritesNothingButMarksTheDocumentChanged) {
    Fixture f;
    f.Category(1, "One", {"same"});
    // Tag of row 0 holds the category's cached word total; an unchanged note must not disturb it.
    f.doc.CategoryNotes[1][0].tag = 77; // a cached total that must stay
    f.session.view.EditorChooserIndex = kEditorBoxNotesInCategory;
    f.binding.Store({1, 1}, "same");
    EXPECT_EQ(f.Note(1, 1), "same");
    EXPECT_EQ(f.doc.CategoryNotes[1][0].tag, 77);
    // No refill happens since no text changed, yet the document is still flagged as changed and
    // the counts are updated once.
    EXPECT_EQ(f.editorBoxRefills, 0);
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_EQ(f.countUpdates, 1);
}

TEST(Store, BeyondTheEndExtendsTheCategory) {
    Fixture f;
    f.doc.CategoryNotes[4] = {{"", 0}};
    // Row 3 of a category holding only its name row grows it to rows 0 to 3, names it, and grows
    // the option lines to match.
    f.binding.Store({4, 3}, "third");
    ASSERT_EQ(f.doc.RowCount(4), 3);
    EXPECT_EQ(f.Note(4, 3), "third");
    EXPECT_EQ(f.doc.Name(4), "Untitled 4");
    EXPECT_GE(f.doc.OptionLines[4].size(), 4u);
}

TEST(Store, AutosaveTimerFollowsTheMode) {
    // Mode 0 turns the running autosave timer off on a store and mode 2 leaves it on.
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        Fixture f;
        f.session.settings.AutoSave = mode;
        f.Category(1, "One", {"a"});
        f.session.view.AutosaveTimerEnabled = true;
        f.binding.Store({1, 1}, "b");
        EXPECT_EQ(f.session.view.AutosaveTimerEnabled, mode == 2);
    }
}

// The cached word total of the category follows the store without a recount.
TEST(Store, KeepsTheCachedWordTotal) {
    Fixture f;
    f.session.settings.WordCountMethod = kSpaceTabReturn;
    f.Category(1, "One", {"one two", "three four five"});
    // Space, tab and return separate words: "one two" is 2 and "three four five" is 3, so 5.
    ASSERT_EQ(CachedCategoryWordTotal(f.session, 1), 5);
    // The RTF note counts its text only, six words, so the total becomes 6 + 3 = 9, the same as a
    // full recount.
    f.binding.Store({1, 1}, "{\\rtf1 a b c d e f\\par}");
    EXPECT_EQ(f.doc.CategoryNotes[1][0].tag, 9);
    EXPECT_EQ(f.doc.CategoryNotes[1][0].tag, CategoryWordTotal(f.session, 1));
    // Emptying row 2 takes its 3 words off: 9 - 3 = 6.
    f.binding.Store({1, 2}, "");
    EXPECT_EQ(f.doc.CategoryNotes[1][0].tag, 6);
}

TEST(Store, ReceiverEditsLandInTheBroadcaster) {
    Fixture f;
    f.Category(1, "Receivers", {"mine"});
    f.Category(2, "Broadcasts", {"x", "x", "broadcast"});
    // Receiver 1,1 and broadcaster 2,3 share the id, and the rebuilt list maps that id to 2,3.
    SetBroadcaster(f.doc, 2, 3, "0000abcd");
    SetReceiver(f.doc, 1, 1, "0000abcd");
    RebuildBroadcasterList(f.session);
    // A nonzero total lets the test see the receiving category's cache being reset.
    f.doc.CategoryNotes[1][0].tag = 5;
    const Cell written = f.binding.Store({1, 1}, "edited");
    EXPECT_EQ(written, (Cell{2, 3}));
    EXPECT_EQ(f.Note(2, 3), "edited");
    EXPECT_EQ(f.Note(1, 1), "mine");
    EXPECT_EQ(f.doc.CategoryNotes[1][0].tag, 0); // the receiving category counts anew
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(Store, ReceiverOfAMissingBroadcasterStoresItsOwnText) {
    Fixture f;
    f.Category(1, "Receivers", {"mine"});
    // No broadcaster carries this id, so the edit falls back to the receiver's own note.
    SetReceiver(f.doc, 1, 1, "deadbeef");
    f.binding.Store({1, 1}, "edited");
    EXPECT_EQ(f.Note(1, 1), "edited");
}

// A broadcaster list that went stale (rows moved) is rebuilt before it is used, so that
// the edit never lands in the wrong note.
TEST(Store, RebuildsAStaleBroadcasterList) {
    Fixture f;
    f.Category(1, "Receivers", {"mine"});
    f.Category(2, "Broadcasts", {"other", "broadcast"});
    SetBroadcaster(f.doc, 2, 2, "0000abcd");
    SetReceiver(f.doc, 1, 1, "0000abcd");
    // The list still maps the id to row 1 while the broadcaster is in row 2; the changed flag is
    // what forces a rebuild before the lookup.
    f.doc.BroadcasterList = {{"0000abcd", MakeCellRef(2, 1)}}; // before a row moved
    f.session.view.BroadcasterListChanged = true;
    f.binding.Store({1, 1}, "edited");
    EXPECT_EQ(f.Note(2, 2), "edited");
    EXPECT_EQ(f.Note(2, 1), "other");
}

TEST(Store, SynchroNoteEditReachesTheWholeGroupAcrossCategories) {
    Fixture f;
    f.Category(1, "A", {"s", "other"});
    f.Category(3, "B", {"x", "s"});
    f.Category(7, "C", {"s"});
    // Cells 1,1, 3,2 and 7,1 form one group; 3,1 gets another id and must be left alone.
    for (auto [c, r] : {std::pair{1, 1}, {3, 2}, {7, 1}})
        SetSyncId(f.doc, c, r, "00001234");
    SetSyncId(f.doc, 3, 1, "99999999");
    f.session.settings.WordCountMethod = kSpaceTabReturn;
    // Category 7 starts with one word, "s"; after the copy its cached total must read 2, so copies
    // keep other categories' totals current.
    ASSERT_EQ(CachedCategoryWordTotal(f.session, 7), 1);
    f.binding.Store({3, 2}, "synced text");
    EXPECT_EQ(f.Note(1, 1), "synced text");
    EXPECT_EQ(f.Note(3, 2), "synced text");
    EXPECT_EQ(f.Note(7, 1), "synced text");
    EXPECT_EQ(f.Note(1, 2), "other");
    EXPECT_EQ(f.Note(3, 1), "x");
    EXPECT_EQ(f.doc.CategoryNotes[7][0].tag, 2);
}

TEST(Store, SynchroNoteCopiesReachOnlyTheGridsColumns) {
    Fixture f;
    // Category 5 lies outside columns 1 and 2, so the group member there keeps its old text.
    f.session.view.GridColCount = 3; // columns 1 and 2
    f.Category(1, "A", {"s"});
    f.Category(5, "B", {"s"});
    SetSyncId(f.doc, 1, 1, "00001234");
    SetSyncId(f.doc, 5, 1, "00001234");
    f.binding.Store({1, 1}, "new");
    EXPECT_EQ(f.Note(5, 1), "s");
}

TEST(Store, PadNoteIsDetached) {
    Fixture f;
    f.Category(1, "Notes", {"pad"});
    // Rewriting a pad note clears its pad mark and tells the view once.
    SetPadNote(f.doc, 1, 1);
    f.binding.Store({1, 1}, "rewritten");
    EXPECT_FALSE(IsPadNote(f.doc, 1, 1));
    EXPECT_EQ(f.padDetached, 1);
    EXPECT_EQ(f.Note(1, 1), "rewritten");
}

// ---------------------------------------------------------------------------------------
// Linked notes

struct LinkedFixture : Fixture {
    TempDir dir;
    std::string path = dir.File("note.txt");
    // Writes the file, ensures the cell, and stores the bare file name as the note text, which is
    // the state before the first read.
    void Link(int c, int r, const std::string& file, std::string_view content) {
        WriteAll(file, content);
        EnsureCell(session, c, r);
        doc.CategoryNotes[c][r].text = file;
        SetLinked(doc, c, r, file);
    }
};

TEST(LinkedNotes, WriteThroughWritesLinesAndKeepsTheName) {
    LinkedFixture f;
    f.Category(1, "L", {});
    f.Link(1, 1, f.path, "old\r\n");
    EXPECT_EQ(GetNoteText(f.session, 1, 1), "old\r\n");
    // The unsaved mark is set first so the test can see a successful write clear it.
    SetLinkedUnsaved(f.doc, 1, 1);
    f.binding.Store({1, 1}, "one\r\ntwo");
    // The file gets every line ended with \r\n, including the last, while the note holds the path,
    // the \x01 separator and the text as given.
    EXPECT_EQ(ReadAll(f.path), "one\r\ntwo\r\n");
    EXPECT_EQ(f.Note(1, 1), f.path + "\x01one\r\ntwo");
    EXPECT_FALSE(IsLinkedUnsaved(f.doc, 1, 1));
    EXPECT_TRUE(f.binding.LinkedWriteProblem.empty());
}

TEST(LinkedNotes, FailedWriteKeepsTheEditAndMarksTheNote) {
    LinkedFixture f;
    f.Category(1, "L", {});
    f.Link(1, 1, f.path, "old\r\n");
    const std::string gone = f.dir.File("missing/note.txt");
    // Pointing the note at a file in a folder that does not exist makes the write fail with
    // ENOENT.
    f.doc.CategoryNotes[1][1].text = gone + "\x01old\r\n";
    f.binding.Store({1, 1}, "kept edit");
    EXPECT_EQ(f.Note(1, 1), gone + "\x01kept edit");
    EXPECT_TRUE(IsLinkedUnsaved(f.doc, 1, 1));
    // The problem text is the quoted path, a line break, then the system's message for the error.
    EXPECT_EQ(f.binding.LinkedWriteProblem, "\"" + gone + "\"\r\n" + ErrnoText(ENOENT));
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(LinkedNotes, ReadRule) {
    LinkedFixture f;
    f.Category(1, "L", {});
    // Before the first read the note is its file name alone.
    f.Link(1, 1, f.path, "abc");
    // The first read ends each line with \r\n, stores path, \x01 and the content, and logs the
    // refresh.
    EXPECT_EQ(GetNoteText(f.session, 1, 1), "abc\r\n");
    EXPECT_EQ(f.Note(1, 1), f.path + "\x01" + "abc\r\n");
    EXPECT_EQ(f.doc.DebugMessages.back(), "refreshed " + f.path);

    // Unchanged file: the stored text, no read.
    f.doc.DebugMessages.clear();
    // An empty debug log shows that the unchanged file was not read again.
    EXPECT_EQ(GetNoteText(f.session, 1, 1), "abc\r\n");
    EXPECT_TRUE(f.doc.DebugMessages.empty());

    // Edited outside: read again, the stored text and the recorded time follow.
    WriteAll(f.path, "line one\nline two\r\n\r\nend");
    // Five seconds ahead guarantees the modification time differs from the recorded one.
    Touch(f.path, 5);
    // Bare \n and a missing final line end both become \r\n, and blank lines stay.
    EXPECT_EQ(GetNoteText(f.session, 1, 1), "line one\r\nline two\r\n\r\nend\r\n");
    EXPECT_EQ(f.Note(1, 1), f.path + "\x01line one\r\nline two\r\n\r\nend\r\n");
    LinkedTime now;
    ASSERT_TRUE(ReadLinkedTime(f.path, now));
    // The file's modification time is recorded on the note in two halves, which must match what
    // the file reports now.
    EXPECT_EQ(GetLinkedTimeLow(f.doc, 1, 1), now.low);
    EXPECT_EQ(GetLinkedTimeHigh(f.doc, 1, 1), now.high);
    EXPECT_EQ(GetNoteText(f.session, 1, 1, true), "line one\r\nline two\r\n\r\nend\r\n");

    // A vanished file gives the unreadable text and leaves the note alone.
    std::filesystem::remove(f.path);
    // A file that cannot be read yields a quoted-path message, and the stored content is left as
    // it was.
    EXPECT_EQ(GetNoteText(f.session, 1, 1), "\"" + f.path + "\"\r\nis unreadable");
    EXPECT_EQ(f.Note(1, 1), f.path + "\x01line one\r\nline two\r\n\r\nend\r\n");
}

TEST(LinkedNotes, UnreadableFileLeavesTheNoteAlone) {
    LinkedFixture f;
    f.Category(1, "L", {});
    f.Link(1, 1, f.path, "secret");
    ASSERT_EQ(GetNoteText(f.session, 1, 1), "secret\r\n");
    // Both the permission change and the scoped fault are applied so the read fails.
    std::filesystem::permissions(f.path, std::filesystem::perms::none);
    ScopedFileFault unreadable(tessary::test::UnreadableFile(f.path));
    EXPECT_EQ(GetNoteText(f.session, 1, 1), "\"" + f.path + "\"\r\nis unreadable");
    EXPECT_EQ(f.Note(1, 1), f.path + "\x01secret\r\n");
}

// A linked SynchroNote gives its group its content, not its file name, and a linked
// member writes the content into its own file.
TEST(LinkedNotes, SynchroNoteGroupGetsTheContent) {
    LinkedFixture f;
    const std::string other = f.dir.File("other.txt");
    f.Category(1, "L", {});
    f.Category(2, "M", {"plain member"});
    f.Link(1, 1, f.path, "x");
    f.Link(1, 2, other, "x");
    // Reading 1,2 once gives it the path-and-content form before the group is set up.
    GetNoteText(f.session, 1, 2);
    for (auto [c, r] : {std::pair{1, 1}, {1, 2}, {2, 1}})
        SetSyncId(f.doc, c, r, "0000aaaa");
    // The plain member receives the text itself, the other linked member keeps its own path in
    // front of the text, and both files are written.
    f.binding.Store({1, 1}, "group text");
    EXPECT_EQ(f.Note(2, 1), "group text");
    EXPECT_EQ(f.Note(1, 2), other + "\x01group text");
    EXPECT_EQ(ReadAll(other), "group text\r\n");
    EXPECT_EQ(ReadAll(f.path), "group text\r\n");
}

// ---------------------------------------------------------------------------------------
// SelectNote and the preview

TEST(SelectNote, BindsTheCurrentCell) {
    Fixture f;
    f.Category(2, "Ideas & plans", {"first", "second"});
    f.session.view.CurrentCol = 2;
    f.session.view.CurrentRow = 2;
    // Without preview (false) the editor cell, text and caption are set and a load into the editor
    // is left pending.
    f.binding.SelectNote(false);
    EXPECT_EQ(f.session.view.EditorCell, (Cell{2, 2}));
    EXPECT_EQ(f.binding.EditorNoteText, "second");
    // The caption is a leading space, the category name, a colon and the row.
    EXPECT_EQ(f.binding.EditorCaption, " Ideas & plans:2");
    EXPECT_TRUE(f.binding.EditorLoadPending);
}

TEST(SelectNote, CaptionCases) {
    struct Case {
        const char* name;
        int col, row;
        std::string expected;
    } cases[] = {
        {"BeyondTheEnd", 1, 9, " Named:9"},
        {"EmptyName", 3, 1, " (unnamed):1"},
        {"CategoryNotInUse", 5, 1, " (unnamed):1"},
        {"ReceiverShowsItsBroadcaster", 1, 2, " Named:1"},
        {"LinkedShowsItsFile", 4, 1, " Linked:1 -- /no/such/file.txt"},
    };
    Fixture f;
    f.Category(1, "Named", {"b", "r"});
    f.Category(3, "", {"x"});
    f.Category(4, "Linked", {"/no/such/file.txt"});
    SetLinked(f.doc, 4, 1, "/no/such/file.txt");
    SetBroadcaster(f.doc, 1, 1, "0000abcd");
    SetReceiver(f.doc, 1, 2, "0000abcd");
    RebuildBroadcasterList(f.session);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.session.view.CurrentCol = c.col;
        f.session.view.CurrentRow = c.row;
        f.binding.SelectNote(true);
        EXPECT_EQ(f.binding.EditorCaption, c.expected);
    }
    f.session.view.CurrentCol = 1;
    f.session.view.CurrentRow = 2;
    // As a preview (true) no load is left pending, and a receiver shows its broadcaster's text.
    f.binding.SelectNote(true);
    EXPECT_EQ(f.binding.EditorNoteText, "b");
    EXPECT_FALSE(f.binding.EditorLoadPending);
}

TEST(NotePreview, TextCaptionAndTip) {
    Fixture f;
    f.Category(1, "Cat", {"{\\rtf1 rich\\par}", "plain\r\nnext"});
    f.Category(2, "Links", {"/no/file.txt"});
    SetLinked(f.doc, 2, 1, "/no/file.txt");

    // An RTF note previews as its plain text; with category names off the tip puts the category
    // name before the text.
    NotePreview p = MakeNotePreview(f.session, 1, 1, "doc.tyx");
    EXPECT_TRUE(p.inDocument);
    EXPECT_EQ(p.text, "rich");
    EXPECT_EQ(p.caption, " Cat:1");
    EXPECT_EQ(p.tip, " Cat:rich");
    EXPECT_FALSE(p.tipBold);

    // With category names shown in the grid box the tip drops the name, and line breaks appear as
    // the byte \xb6.
    f.session.settings.ShowCatsInGridBox = true;
    p = MakeNotePreview(f.session, 1, 2, "doc.tyx");
    EXPECT_EQ(p.text, "plain\r\nnext");
    EXPECT_EQ(p.tip, " plain\xb6next");

    p = MakeNotePreview(f.session, 2, 1, "doc.tyx");
    // A linked note that cannot be read shows its path in brackets before the unreadable message.
    EXPECT_EQ(p.text, "[/no/file.txt] \"/no/file.txt\"\r\nis unreadable");

    // Row 0 is the category itself: the tip is the name alone, in bold.
    p = MakeNotePreview(f.session, 1, 0, "doc.tyx");
    EXPECT_EQ(p.tip, " Cat");
    EXPECT_TRUE(p.tipBold);

    // A row past the last note is outside the document, so the tip falls back to the file name in
    // bold and the text stays empty.
    p = MakeNotePreview(f.session, 1, 3, "doc.tyx");
    EXPECT_FALSE(p.inDocument);
    EXPECT_EQ(p.tip, " doc.tyx");
    EXPECT_TRUE(p.tipBold);
    EXPECT_TRUE(p.text.empty());
}

} // namespace
