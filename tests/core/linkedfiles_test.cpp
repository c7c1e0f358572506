// Notes that mirror text files: how the writers and the commands read them.
#include "core/editor/notebinding.h"

#include "core/model/options.h"
#include "core/organise/launch.h"
#include "core/organise/linking.h"
#include "core/storage/output.h"
#include "core/storage/write_document.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace tessary;
using test::ReadAll;
using test::ScriptedPort;
using test::TempDir;
using test::WriteAll;
namespace fs = std::filesystem;

namespace {

struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    TempDir dir;
    std::string file = dir.File("linked.txt");

    Fixture() {
        std::uint32_t tick = 0x1000;
        session.tickCount = [tick]() mutable { return tick++; };
    }
    // Category 1 "L" with one linked note that holds only its file's path, as a document
    // read from disk leaves it.
    void UnloadedLinkedNote(std::string_view content) {
        WriteAll(file, content);
        // Row 1 holds only the file path, which is how a note looks before its file has been read.
        doc.CategoryNotes[1] = {{"L", 0}, {file, 0}};
        doc.OptionLines[1] = {"", ""};
        SetLinked(doc, 1, 1, file);
    }
};

// The text export must read the linked file instead of writing the stored path.
TEST(LinkedWriters, TextExportReadsAFileNotLoadedYet) {
    Fixture f;
    f.UnloadedLinkedNote("Shopping list\r\nmilk\r\n");
    const std::string target = f.dir.File("export.txt");
    ASSERT_TRUE(WriteDocument(f.session, target, false, -1));
    EXPECT_EQ(ReadAll(target), "Category: L\r\n\r\n\r\nShopping list\r\nmilk\r\n\r\n\r\n\r\n");
}

// The exploded format names the cell file after the first line of the file's content. The cell
// itself keeps the path, because the note was never loaded.
TEST(LinkedWriters, ExplodedFileIsNamedAfterTheTextOfAFileNotLoadedYet) {
    Fixture f;
    f.UnloadedLinkedNote("Shopping list\r\n");
    ASSERT_TRUE(WriteDocument(f.session, f.dir.File("doc.tye"), false, -1));
    const std::string cell = f.dir.File("doc/0000010_L/0000010_Shopping_list.txt");
    ASSERT_TRUE(fs::exists(cell));
    // The cell file still holds only the path.
    EXPECT_EQ(ReadAll(cell), f.file);
}

// A note whose edits the file did not take, and whose file then changed outside.
struct ConflictCase {
    const char* name;
    Answer answer;
    std::string noteText, fileText; // afterwards
    std::vector<std::string> extraNotes;
};

class LinkedConflict : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(LinkedConflict, AsksWhichToKeep) {
    const ConflictCase& p = GetParam();
    Fixture f;
    f.UnloadedLinkedNote("old\r\n");
    ASSERT_EQ(GetNoteText(f.session, 1, 1), "old\r\n");
    // The loaded form of a linked note is the path, a separator byte, then the text, the same form
    // `LinkNoteToFile` leaves. Marking it unsaved makes the note's edit a change the file has not
    // taken.
    f.doc.CategoryNotes[1][1].text = f.file + "\x01my edit";
    SetLinkedUnsaved(f.doc, 1, 1);
    WriteAll(f.file, "theirs\n");
    // Moves the file's modification time 5 seconds ahead, so the file is clearly newer than when
    // it was read.
    fs::last_write_time(f.file, fs::file_time_type::clock::now() + std::chrono::seconds(5));
    f.port.answers = {p.answer};

    EXPECT_EQ(GetNoteText(f.session, 1, 1), p.noteText);
    ASSERT_EQ(f.port.questions.size(), 1u);
    EXPECT_EQ(f.port.questions[0].defaultAnswer, Answer::Cancel);
    EXPECT_EQ(ReadAll(f.file), p.fileText);
    EXPECT_FALSE(IsLinkedUnsaved(f.doc, 1, 1));
    std::vector<std::string> extra;
    for (int r = 2; r <= f.doc.RowCount(1); ++r)
        extra.push_back(f.doc.NoteText(1, r));
    EXPECT_EQ(extra, p.extraNotes);
    // Settled: the next read asks nothing.
    EXPECT_EQ(GetNoteText(f.session, 1, 1), p.noteText);
    EXPECT_EQ(f.port.questions.size(), 1u);
}

// Yes writes the note's edit to the file with a CRLF line break. No takes the file and leaves it
// as it is. Cancel takes the file too, and also keeps the edit as a new note after it.
const ConflictCase kConflicts[] = {
    {"KeepTheNote", Answer::Yes, "my edit", "my edit\r\n", {}},
    {"TakeTheFile", Answer::No, "theirs\r\n", "theirs\n", {}},
    {"KeepBoth", Answer::Cancel, "theirs\r\n", "theirs\n", {"my edit"}},
};

INSTANTIATE_TEST_SUITE_P(Linked, LinkedConflict, ::testing::ValuesIn(kConflicts),
                         [](const auto& info) { return info.param.name; });

TEST(LinkedNotes, Utf8FileIsConverted) {
    Fixture f;
    f.UnloadedLinkedNote("caf\xC3\xA9\n");
    EXPECT_EQ(GetNoteText(f.session, 1, 1), "caf\xE9\r\n");
}

// Characters beyond Windows-1252 survive the round trip through the note.
TEST(LinkedNotes, Utf8FileBeyondWindows1252IsWrittenBackAsUtf8) {
    Fixture f;
    f.UnloadedLinkedNote("\xCE\xB1\xCE\xB2\n");
    ASSERT_TRUE(IsRtf(GetNoteText(f.session, 1, 1)));
    NoteBinding binding(f.session);
    // Text holding characters beyond Windows-1252 is written back to the file as UTF-8.
    binding.Store({1, 1}, NoteTextOfChars(U"\u03b1\u03b2 \u03b3\r\n"));
    EXPECT_EQ(ReadAll(f.file), "\xCE\xB1\xCE\xB2 \xCE\xB3\r\n");
    // Text Windows-1252 holds is written as it is.
    binding.Store({1, 1}, "caf\xE9");
    EXPECT_EQ(ReadAll(f.file), "caf\xE9\r\n");
}

TEST(Linking, LinkAndUnlink) {
    Fixture f;
    WriteAll(f.file, "from file\n");
    f.doc.CategoryNotes[1] = {{"L", 0}, {"old text", 0}};
    f.doc.OptionLines[1] = {"", ""};
    // A note with text asks first; Cancel keeps it.
    EXPECT_FALSE(LinkNoteToFile(f.session, 1, 1, f.file));
    EXPECT_EQ(f.doc.NoteText(1, 1), "old text");
    f.port.answers = {Answer::Ok};
    EXPECT_TRUE(LinkNoteToFile(f.session, 1, 1, f.file));
    EXPECT_TRUE(IsLinked(f.doc, 1, 1));
    // Linking loads the file at once, turning its LF into CRLF.
    EXPECT_EQ(f.doc.NoteText(1, 1), f.file + "\x01" + "from file\r\n");
    EXPECT_TRUE(f.doc.DocumentChanged);

    EXPECT_TRUE(UnlinkNote(f.session, 1, 1));
    EXPECT_FALSE(IsLinked(f.doc, 1, 1));
    EXPECT_EQ(f.doc.NoteText(1, 1), "from file\r\n");
    // Unlinking keeps the loaded text in the note and leaves the file untouched. A second unlink
    // returns false because the note is no longer linked.
    EXPECT_EQ(ReadAll(f.file), "from file\n");
    EXPECT_FALSE(UnlinkNote(f.session, 1, 1));

    // A file that cannot be read changes nothing.
    const std::string gone = f.dir.File("gone.txt");
    // An unreadable file adds no row and reports the path together with the error text.
    EXPECT_FALSE(LinkNoteToFile(f.session, 1, 2, gone));
    EXPECT_EQ(f.doc.RowCount(1), 1);
    EXPECT_EQ(f.port.messages.back(), gone + "\r\n" + ErrnoText(ENOENT));
}

TEST(Launch, MissingFilesAndPathsSaySo) {
    Fixture f;
    const std::string there = f.dir.File("there file.txt");
    WriteAll(there, "x");
    struct Case {
        const char* name;
        std::string target;
        bool problem;
    };
    const Case cases[] = {
        {"ExistingPath", there, false},
        {"ExistingFileUrl", "file://" + f.dir.File("there%20file.txt"), false},
        {"MissingPath", f.dir.File("gone.txt"), true},
        {"MissingFileUrl", "file://" + f.dir.File("gone.txt"), true},
        {"WebAddress", "https://example.org/nothing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchProblem(c.target).has_value(), c.problem) << c.name;
    EXPECT_EQ(LaunchProblem(f.dir.File("gone.txt")),
              f.dir.File("gone.txt") + "\r\ndoes not exist.");

    // The launch command reports it and opens nothing.
    f.doc.CategoryNotes[1] = {{"L", 0}, {"see\r\n" + f.dir.File("gone.txt"), 0}};
    f.doc.OptionLines[1] = {"", ""};
    std::vector<std::string> opened;
    // The note's second line is a missing path. The launch reports it and never calls the opener.
    NoteLaunchClick(f.session, 1, 1, [&](const std::string& t) { opened.push_back(t); });
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{f.dir.File("gone.txt") + "\r\ndoes not exist."});
}

} // namespace
