/*
 * Exercises the exploded storage form, where a document is an index file plus a folder holding one
 * subfolder per category and one file per note, with an optional .opt file for each non-empty
 * option line. Naming is checked through EntryName, IsEntryName, CellEntryName and
 * ExplodedFolderOf. Saving goes through WriteDocument and reading back through ReadExplodedFolder.
 * Saving over an earlier save moves the old folder aside under a "-old-" name built from the
 * session's tick count. Failures are injected by a fault hook that maps an operation name and path
 * to an errno, while the scripted port answers the questions asked and records every message, so
 * Tree snapshots can compare whole folders before and after.
 */
#include "core/storage/exploded.h"

#include "core/model/options.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"
#include "support/read_only.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

using namespace tessary;
using test::ReadAll;
using test::ScriptedPort;
using test::TempDir;
using test::WriteAll;
namespace fs = std::filesystem;

namespace {

// Also keeps what goes to the progress window.
class Port : public ScriptedPort {
public:
    // Every Status text in arrival order; the fault cases search it for a progress text that
    // carries the system's error.
    std::vector<std::string> statuses;
    void Status(std::string_view text) override { statuses.emplace_back(text); }
};

// Member order matters: port must exist before session takes it, and doc refers into session. The
// folder is the index path without ".tye", as ExplodedFolderOf gives for "/d/x.tye".
struct Fixture {
    Port port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    TempDir dir;
    std::string index = dir.File("doc.tye");
    std::string folder = dir.File("doc");

    // Category c with its name and notes; option lines as given (missing ones empty).
    void Category(int c, std::string name, std::vector<std::string> notes,
                  std::vector<std::string> options = {}) {
        // Row 0 of a category is its name, so notes start at row 1; clearing first lets a second
        // call replace a category wholly before a later save.
        doc.CategoryNotes[c].clear();
        doc.CategoryNotes[c].push_back({std::move(name), 0});
        for (auto& n : notes)
            doc.CategoryNotes[c].push_back({std::move(n), 0});
        // Option line k belongs to row k, so the first entry is the name row's. Rows beyond the
        // list, or with an empty line, get no .opt file, as the write test shows.
        doc.OptionLines[c] = std::move(options);
    }
    // Defaults mean a plain save: no outbox filter and classNumber -1 for no class filter.
    bool Save(bool outbox = false, int classNumber = -1) {
        return WriteDocument(session, index, outbox, classNumber);
    }
};

// Every file and folder under `root`, by relative path; folders map to "/".
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    // Default directory options do not follow directory symlinks, so a linked folder is listed but
    // not entered.
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        // Folders get "/" so empty folders still show up, and a map compares whole trees
        // regardless of listing order.
        tree[rel] = e.is_directory() ? "/" : ReadAll(e.path().string());
    }
    return tree;
}

// Names directly in a folder.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Sorted because directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

// Installs the fault hook for one scope and clears it on exit, so an assertion that returns early
// cannot leave faults active for later tests.
struct FaultScope {
    explicit FaultScope(ExplodedFaultHook hook) { SetExplodedFaultHook(std::move(hook)); }
    ~FaultScope() { SetExplodedFaultHook({}); }
};

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Rich text whose plain text is "Hello world"; its note is saved with the .rtf extension under
// that name.
const std::string kRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0 \\b Hello\\b0  world\\par }";

// The smallest index these tests hand-build: version 201, one row label, CRLF line ends.
const std::string kIndex = "0 0\r\nTYVersion=201\r\nLabelCount=1\r\nLabel0=new\r\n~end~\r\n";

// ---- entry names -------------------------------------------------------------

struct NameCase {
    const char* name;
    std::string text;
    int number;
    std::string expected;
};

class EntryNames : public ::testing::TestWithParam<NameCase> {};

// Each case also proves the writer's own output passes IsEntryName. The prefix is seven digits:
// the number followed by a 0, so 12 gives "0000120" and 65535 gives "0655350".
TEST_P(EntryNames, AreBuiltFromTheText) {
    const auto& p = GetParam();
    EXPECT_EQ(EntryName(p.text, p.number), p.expected);
    EXPECT_TRUE(IsEntryName(p.expected));
}

// Traces: "Call Bob, 9:30" loses the comma and colon and blanks become underscores. "\r\n" becomes
// two blanks, giving "__". 50 x's are cut to 42. A blank at position 42 is kept as "_" when text
// follows it, while trailing blanks are trimmed before the cut. Dropped characters never count
// toward the 42, so 60 dots then "abc" gives "abc".
const NameCase kNames[] = {
    {"Category", "My notes", 5, "0000050_My_notes"},
    {"Row", "Call Bob, 9:30 about the garden", 12, "0000120_Call_Bob_930_about_the_garden"},
    {"SeparatorsDropped", "a/b:c", 3, "0000030_abc"},
    {"ParentFolderCannotEscape", "../../etc", 1, "0000010_etc"},
    {"OnlyDotsIsUntitled", "..", 1, "0000010_untitled"},
    {"Empty", "", 7, "0000070_untitled"},
    {"NothingAllowed", "\"%'*,./:;<>?\\|\x7f\x01", 2, "0000020_untitled"},
    {"LineBreaksBecomeBlanks", "one\r\ntwo", 1, "0000010_one__two"},
    {"BlanksTrimmed", "   a b   ", 1, "0000010_a_b"},
    {"EveryAllowedSign", " !#$&()+-=@[]^_`{}~ ", 1, "0000010_!#$&()+-=@[]^_`{}~"},
    {"HighBytesDropped", "caf\xe9 au lait \x80", 1, "0000010_caf_au_lait"},
    {"ControlsDropped",
     "a\tb\x1a"
     "c",
     1, "0000010_abc"},
    {"FiftyCharactersKeep42", std::string(50, 'x'), 1, "0000010_" + std::string(42, 'x')},
    {"BlankAt42KeptWhenTextFollows", std::string(41, 'x') + " y", 1,
     "0000010_" + std::string(41, 'x') + "_"},
    {"TrailingBlanksGoBeforeTheCut", std::string(41, 'x') + "    ", 1,
     "0000010_" + std::string(41, 'x')},
    {"DroppedCharactersDoNotCount", std::string(60, '.') + "abc", 1, "0000010_abc"},
    {"LastRow", "x", 65535, "0655350_x"},
    {"CategoryZero", "x", 0, "0000000_x"},
};

INSTANTIATE_TEST_SUITE_P(Exploded, EntryNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return info.param.name; });

// The third argument picks the row and the fourth the number in the prefix. That is how a category
// name yields both its folder name (0000010) and its name file (0000000).
TEST(ExplodedNames, RichTextNotesAreNamedByTheirPlainText) {
    TessaryDocument doc;
    doc.CategoryNotes[1] = {{"Cat", 0}, {kRtf, 0}};
    EXPECT_EQ(CellEntryName(doc, 1, 1, 1), "0000010_Hello_world");
    // More than the first piece of plain text is made of dropped characters.
    std::string late = "{\\rtf1\\ansi " + std::string(700, '.') + " Late words\\par }";
    doc.CategoryNotes[1].push_back({late, 0});
    EXPECT_EQ(CellEntryName(doc, 1, 2, 2), "0000020_Late_words");
    // The category's folder is numbered by the category, its name file by row 0.
    EXPECT_EQ(CellEntryName(doc, 1, 0, 1), "0000010_Cat");
    EXPECT_EQ(CellEntryName(doc, 1, 0, 0), "0000000_Cat");
}

// A loaded linked note is "path", then code 1, then the loaded text, and is named by that text. An
// unloaded one is named by its path, so "/tmp/f.txt" loses slashes and dots to become "tmpftxt".
TEST(ExplodedNames, LinkedNotesAreNamedByTheirLoadedText) {
    TessaryDocument doc;
    doc.CategoryNotes[2] = {{"C", 0}, {"/tmp/file.txt\x01Loaded text", 0}, {"/tmp/f.txt", 0}};
    doc.OptionLines[2] = {"", "[Linked]00000000010000000002", "[Linked]00000000010000000002"};
    EXPECT_EQ(CellEntryName(doc, 2, 1, 1), "0000010_Loaded_text");
    EXPECT_EQ(CellEntryName(doc, 2, 2, 2), "0000020_tmpftxt"); // not loaded yet: the path
}

TEST(ExplodedNames, RecognisesOnlyTheWritersForm) {
    // Rejected in turn: empty, nothing after the underscore, six digits, prefix not ending in 0, a
    // non-digit, a wrong separator, a blank, a dot, and a slash.
    for (const char* bad : {"", "0000010_", "000001_x", "0000011_x", "a000010_x", "0000010-x",
                            "0000010_a b", "0000010_a.txt", "0000010_a/b"})
        EXPECT_FALSE(IsEntryName(bad)) << bad;
    // 42 characters after the prefix is the limit, matching the cut EntryName makes.
    EXPECT_FALSE(IsEntryName("0000010_" + std::string(43, 'x')));
    EXPECT_TRUE(IsEntryName("0000010_" + std::string(42, 'x')));
}

struct FolderCase {
    const char* name;
    std::string index, folder;
};

class FolderOf : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderOf, IsThePathWithoutItsExtension) {
    EXPECT_EQ(ExplodedFolderOf(GetParam().index), GetParam().folder);
}

// An empty result means refusal: no dot in the file name itself, or a stem of "", "." or "..",
// which would name the containing folder or its parent.
const FolderCase kFolders[] = {
    {"Absolute", "/d/x.tye", "/d/x"},
    {"Relative", "x.tye", "x"},
    {"TwoDots", "/d/x.y.TYE", "/d/x.y"},
    {"DotInFolderOnly", "/d.e/x", ""},
    {"NothingBeforeTheExtension", "/home/me/.tye", ""},
    {"CurrentFolder", "/home/me/..tye", ""},
    {"ParentFolder", "/home/me/...tye", ""},
};

INSTANTIATE_TEST_SUITE_P(Exploded, FolderOf, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return info.param.name; });

// ---- writing -------------------------------------------------------------------

TEST(ExplodedWrite, WritesTheIndexAndOneFilePerCell) {
    Fixture f;
    // Notes: an ordinary one, rich text, an empty one (named "untitled"), and a repeat of the
    // first. Option lines: "[SC]" for the name row, "[B]" for row 1, and a lone blank for row 4,
    // which still gets an .opt file because it is not empty.
    f.Category(1, "Work", {"Call Bob, 9:30", kRtf, "", "Call Bob, 9:30"},
               {"[SC]", "[B]", "", "", " "});
    f.Category(3, "a/b:c", {"x\r\ny"});
    f.doc.RowLabels = {"first"};
    f.doc.DocumentChanged = true;
    ASSERT_TRUE(f.Save());
    // A successful save clears the changed flag and asks nothing.
    EXPECT_FALSE(f.doc.DocumentChanged);
    EXPECT_TRUE(f.port.messages.empty());

    // The index holds only header text. The second argument is 2 here and 3 in the failure test,
    // matching the count of categories each of those saves writes.
    EXPECT_EQ(ReadAll(f.index), TyxHeaderText(f.doc, 2));
    const std::map<std::string, std::string> expected = {
        {"0000010_Work", "/"},
        {"0000010_Work/0000000_Work.txt", "Work"},
        {"0000010_Work/0000000_Work.opt", "[SC]"},
        {"0000010_Work/0000010_Call_Bob_930.txt", "Call Bob, 9:30"},
        {"0000010_Work/0000010_Call_Bob_930.opt", "[B]"},
        {"0000010_Work/0000020_Hello_world.rtf", kRtf},
        {"0000010_Work/0000030_untitled.txt", ""},
        // Same text, told apart by the row.
        {"0000010_Work/0000040_Call_Bob_930.txt", "Call Bob, 9:30"},
        {"0000010_Work/0000040_Call_Bob_930.opt", " "},
        {"0000030_abc", "/"},
        {"0000030_abc/0000000_abc.txt", "a/b:c"},
        {"0000030_abc/0000010_x__y.txt", "x\r\ny"},
    };
    EXPECT_EQ(Tree(f.folder), expected);
    // Nothing but the index and the folder beside them.
    EXPECT_EQ(Names(f.dir.path()), (std::vector<std::string>{"doc", "doc.tye"}));
}

// With the outbox flag, only notes whose option line carries "[S]" are written, plus the name file
// of each category that has one. "None" has no such note and gets no folder at all.
TEST(ExplodedWrite, TheOutboxGoesIntoEachNotesOwnCategory) {
    Fixture f;
    f.Category(1, "Whole", {"w1"}, {"[S]"});
    f.Category(2, "Some", {"s1", "s2", "s3", "s4"}, {"", "", "[S]", "", "[S]"});
    f.Category(4, "Other", {"o1"}, {"", "[S]"});
    f.Category(5, "None", {"n1"});
    ASSERT_TRUE(f.Save(true));
    EXPECT_EQ(Names(f.folder),
              (std::vector<std::string>{"0000010_Whole", "0000020_Some", "0000040_Other"}));
    EXPECT_EQ(Names(fs::path(f.folder) / "0000020_Some"),
              (std::vector<std::string>{"0000000_Some.txt", "0000020_s2.opt", "0000020_s2.txt",
                                        "0000040_s4.opt", "0000040_s4.txt"}));

    // Reading back renumbers from 1, so Some's rows 2 and 4 become rows 1 and 2, and Other moves
    // from category 4 to 3.
    Fixture back;
    ASSERT_EQ(ReadExplodedFolder(back.session, f.index, 1), 0);
    ASSERT_EQ(back.doc.RowCount(2), 2); // renumbered from row 1
    EXPECT_EQ(back.doc.NoteText(2, 1), "s2");
    EXPECT_EQ(back.doc.NoteText(2, 2), "s4");
    EXPECT_EQ(back.doc.Name(3), "Other");
}

// A class number of 2 writes only notes whose option line holds "[Class]02", while each category
// keeps its name file and number.
TEST(ExplodedWrite, AClassGoesIntoEachNotesOwnCategory) {
    Fixture f;
    f.Category(1, "A", {"a1", "a2"}, {"", "[Class]02", ""});
    f.Category(2, "B", {"b1"}, {"", "[Class]02"});
    ASSERT_TRUE(f.Save(false, 2));
    EXPECT_EQ(Tree(f.folder), (std::map<std::string, std::string>{
                                  {"0000010_A", "/"},
                                  {"0000010_A/0000000_A.txt", "A"},
                                  {"0000010_A/0000010_a1.txt", "a1"},
                                  {"0000010_A/0000010_a1.opt", "[Class]02"},
                                  {"0000020_B", "/"},
                                  {"0000020_B/0000000_B.txt", "B"},
                                  {"0000020_B/0000010_b1.txt", "b1"},
                                  {"0000020_B/0000010_b1.opt", "[Class]02"},
                              }));
}

TEST(ExplodedWrite, UnsavedLinkedTextGoesToItsFileFirst) {
    Fixture f;
    const std::string linked = f.dir.File("linked.txt");
    const std::string missing = f.dir.File("no/such/folder.txt");
    // Two linked notes with unsaved text after code 1. The second points into a folder that does
    // not exist, so its text cannot be written.
    f.Category(1, "L", {linked + "\x01new\ntext", missing + "\x01lost?"},
               {"", "[Linked]00000000010000000002[LinkedUnsaved]",
                "[Linked]00000000010000000002[LinkedUnsaved]"});
    // Cancel answers the one question, about showing the problem list; the save still succeeds.
    f.port.answers = {Answer::Cancel};
    ASSERT_TRUE(f.Save());
    // Line ends are written as CRLF and a final CRLF is added, so "new\ntext" becomes
    // "new\r\ntext\r\n".
    EXPECT_EQ(ReadAll(linked), "new\r\ntext\r\n");
    // The note file holds the path; the option line no longer says "unsaved".
    EXPECT_EQ(ReadAll(f.folder + "/0000010_L/0000010_new_text.txt"), linked);
    EXPECT_EQ(ReadAll(f.folder + "/0000010_L/0000010_new_text.opt"),
              "[Linked]00000000010000000002");
    // The file that could not be written is reported and its note stays unsaved.
    ASSERT_EQ(f.port.messages.size(), 1u);
    EXPECT_EQ(f.port.messages[0],
              "At least one linked file could not be written.\r\nShow the list of problems?");
    // Only the note whose file was written loses "[LinkedUnsaved]".
    EXPECT_TRUE(IsLinkedUnsaved(f.doc, 1, 2));
}

// ---- reading -------------------------------------------------------------------

TEST(ExplodedRead, RoundTripRenumbersCategoriesAndKeepsEverything) {
    Fixture f;
    // A tab and a high byte survive the round trip unchanged, and category numbers 2 and 7 leave a
    // gap that reading closes.
    f.Category(2, "Work", {"one", kRtf, "", "tab\there \xe9"}, {"[S][SC]", "[B]", "", " "});
    f.Category(7, "Home", {"h"}, {"", "[Class]03[CursorPosn]0000000001"});
    f.doc.RowLabels = {"a", "b"};
    f.doc.ClassNames[1] = "Urgent";
    f.doc.ClassText[2] = 123;
    f.doc.ThumbtackCol = 7;
    f.doc.ThumbtackRow = 1;
    ASSERT_TRUE(f.Save());

    Fixture back;
    // Records the index path handed to the side-file hook, proving reading calls it with that
    // path.
    struct : SideFileLoader {
        std::string path;
        void LoadSideFiles(const std::string& index) override { path = index; }
    } loader;
    std::string& sideFiles = loader.path;
    ExplodedReadOptions options;
    options.sideFiles = &loader;
    ASSERT_EQ(ReadExplodedFolder(back.session, f.index, 1, options), 0);
    EXPECT_EQ(sideFiles, f.index);
    for (auto [saved, read] : {std::pair{2, 1}, std::pair{7, 2}}) {
        ASSERT_EQ(back.doc.CategoryNotes[read].size(), f.doc.CategoryNotes[saved].size());
        for (size_t r = 0; r < f.doc.CategoryNotes[saved].size(); ++r) {
            EXPECT_EQ(back.doc.CategoryNotes[read][r].text, f.doc.CategoryNotes[saved][r].text);
            // OptionLine is compared rather than OptionLines, so rows without a stored line
            // compare as equal to rows with an empty one.
            EXPECT_EQ(OptionLine(back.doc, read, r), OptionLine(f.doc, saved, r));
        }
    }
    EXPECT_FALSE(back.doc.InUse(3));
    EXPECT_EQ(back.doc.RowLabels, f.doc.RowLabels);
    EXPECT_EQ(back.doc.ClassNames, f.doc.ClassNames);
    EXPECT_EQ(back.doc.ClassText, f.doc.ClassText);
    // The pin follows its category to its new number.
    EXPECT_EQ(back.doc.ThumbtackCol, 2);
    EXPECT_EQ(back.doc.ThumbtackRow, 1);
    EXPECT_TRUE(back.port.messages.empty());
}

TEST(ExplodedRead, TakesFilesMadeWithOtherTools) {
    Fixture f;
    // LF line ends in the index are accepted.
    WriteAll(f.index, "0 0\nTYVersion=201\nLabelCount=1\nLabel0=x\n~end~\n");
    fs::create_directories(fs::path(f.folder) / "b-second");
    fs::create_directories(fs::path(f.folder) / "A-first");
    // The files in A-first sort as 0-name, m, p, z, so 0-name becomes the category's name row and
    // the rest become rows 1 to 3.
    WriteAll(f.folder + "/A-first/0-name.txt", "First");
    WriteAll(f.folder + "/A-first/0-name.opt", "[SC]\n");
    WriteAll(f.folder + "/A-first/z.TXT", "lf\nline\rends\r\n");
    WriteAll(f.folder + "/A-first/m.rtf", "{\\rtf1 kept\nas is}");
    WriteAll(f.folder + "/A-first/p.rtf", "plain\nafter all");
    WriteAll(f.folder + "/A-first/stray.opt", "[B]");                   // no cell file: ignored
    WriteAll(f.folder + "/A-first/readme.md", "hello");                 // not a note
    fs::create_directories(fs::path(f.folder) / "A-first" / "sub.txt"); // a folder: not a note
    WriteAll(f.folder + "/b-second/only.txt", "Second");
    WriteAll(f.folder + "/loose-file.txt", "not a category");

    ASSERT_EQ(ReadExplodedFolder(f.session, f.index, 1), 0);
    ASSERT_EQ(f.doc.CategoryNotes[1].size(), 4u);
    EXPECT_EQ(f.doc.Name(1), "First");
    // An .rtf whose content begins with an rtf header is kept byte for byte. One that does not is
    // taken as plain text and gets CRLF line ends, as .txt files do; a lone CR becomes CRLF too.
    EXPECT_EQ(f.doc.NoteText(1, 1), "{\\rtf1 kept\nas is}");
    EXPECT_EQ(f.doc.NoteText(1, 2), "plain\r\nafter all");
    EXPECT_EQ(f.doc.NoteText(1, 3), "lf\r\nline\r\nends\r\n");
    // The trailing newline of "[SC]\n" is dropped, and rows without an .opt get empty lines.
    EXPECT_EQ(f.doc.OptionLines[1], (StringList{"[SC]", "", "", ""}));
    EXPECT_EQ(f.doc.Name(2), "Second");
    EXPECT_FALSE(f.doc.InUse(3));
    EXPECT_EQ(f.doc.RowLabels, StringList{"x"});
}

// The file of a linked note holds its path. Text after a code 1 in it would pass for the
// linked file's content, and the next save would write it to that path.
TEST(ExplodedRead, ALinkedNoteIsItsPathAlone) {
    Fixture f;
    WriteAll(f.index, kIndex);
    const std::string cat = f.folder + "/0000010_L";
    fs::create_directories(cat);
    WriteAll(cat + "/0000000_L.txt", "L\x01kept in a name");
    // When the option line says "[Linked]", only the part before code 1 is kept, and reading does
    // not keep "[LinkedUnsaved]" in force. The name row and the unlinked note keep code 1 as plain
    // text.
    WriteAll(cat + "/0000010_x.txt", "/tmp/target.txt\x01planted");
    WriteAll(cat + "/0000010_x.opt", "[Linked]00000000010000000002[LinkedUnsaved]");
    WriteAll(cat + "/0000020_y.txt", "not\x01linked");
    ASSERT_EQ(ReadExplodedFolder(f.session, f.index, 1), 0);
    EXPECT_EQ(f.doc.NoteText(1, 0), "L\x01kept in a name");
    EXPECT_EQ(f.doc.NoteText(1, 1), "/tmp/target.txt");
    EXPECT_EQ(f.doc.NoteText(1, 2), "not\x01linked");
}

TEST(ExplodedRead, TheGridFitsTheCategoriesRead) {
    Fixture f;
    WriteAll(f.index, "0 0\r\n~end~\r\n");
    for (int c = 1; c <= 120; ++c) {
        const std::string cat = f.folder + "/" + EntryName("C", c);
        fs::create_directories(cat);
        WriteAll(cat + "/" + EntryName("C", 0) + ".txt", "C");
    }
    WriteAll(f.folder + "/" + EntryName("C", 1) + "/0000010_n.txt", std::string(10, 'n'));
    ASSERT_EQ(ReadExplodedFolder(f.session, f.index, 1), 0);
    // Columns grow to take 120 categories, while rows stay at 99 because only one note is present.
    EXPECT_EQ(f.session.view.GridColCount, 126);
    EXPECT_EQ(f.session.view.GridRowCount, 99);
    EXPECT_TRUE(f.doc.InUse(120));
}

struct RefusalCase {
    const char* name;
    std::string index; // empty: no index file
    int folders;       // -1: no document folder
    int status;        // kReadFailed or the errno of the listing
    std::vector<std::string> messages;
};

class ExplodedRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The document is filled beforehand and the column count set to 300, so each refusal must clear
// the old notes and labels and reset both grid counts to 99.
TEST_P(ExplodedRefusal, FailsAndLeavesAnEmptyDocument) {
    const auto& p = GetParam();
    Fixture f;
    f.Category(1, "Old", {"old note"});
    f.doc.RowLabels = {"old label"};
    f.session.view.GridColCount = 300;
    if (!p.index.empty()) WriteAll(f.index, p.index);
    if (p.folders >= 0) fs::create_directories(f.folder);
    for (int k = 0; k < p.folders; ++k) {
        const std::string cat = f.folder + "/" + EntryName("C", k + 1);
        fs::create_directories(cat);
        WriteAll(cat + "/0000000_C.txt", "C");
    }
    EXPECT_EQ(ReadExplodedFolder(f.session, f.index, 1), p.status);
    EXPECT_EQ(f.port.messages, p.messages);
    EXPECT_FALSE(f.doc.InUse(1));
    EXPECT_TRUE(f.doc.RowLabels.empty());
    EXPECT_EQ(f.session.view.GridColCount, 99);
    EXPECT_EQ(f.session.view.GridRowCount, 99);
}

// A missing index and a newer version fail with kReadFailed, the latter with a message. A missing
// or empty folder reports ENOENT from the listing. 1002 folders are reported as 2 too many,
// putting the limit at 1000.
const RefusalCase kRefusals[] = {
    {"NoIndexFile", "", 1, kReadFailed, {}},
    {"NewerFormat",
     "0 0\r\nTYVersion=202\r\n~end~\r\n",
     1,
     kReadFailed,
     {"This file is in Jumbleton format 2.02.  I can`t read it."}},
    {"NoFolder", kIndex, -1, ENOENT, {}},
    {"EmptyFolder", kIndex, 0, ENOENT, {}},
    {"TooManyFolders",
     kIndex,
     1002,
     kReadFailed,
     {"There are 2 too many folders to read.\r\nI`m giving up."}},
};

INSTANTIATE_TEST_SUITE_P(Exploded, ExplodedRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return info.param.name; });

TEST(ExplodedRead, ACategoryWithTooManyRowsIsRefused) {
    Fixture f;
    WriteAll(f.index, kIndex);
    const std::string cat = f.folder + "/0000010_C";
    fs::create_directories(cat);
    // r runs from 0 to kMaxRows + 1: the name row plus kMaxRows + 1 notes, one more than a
    // category may hold.
    for (int r = 0; r <= kMaxRows + 1; ++r)
        WriteAll(cat + "/" + EntryName("n", r) + ".txt", "");
    EXPECT_EQ(ReadExplodedFolder(f.session, f.index, 1), kReadFailed);
    EXPECT_FALSE(f.doc.InUse(1));
}

// ---- saving over a saved document ------------------------------------------------

TEST(ExplodedSaveAgain, ReplacesTheFolderAndRemovesTheOldOne) {
    Fixture f;
    f.Category(1, "Work", {"one", "two"}, {"", "[B]"});
    // After a second save the replaced folder's leftovers are gone: no "two", no ".opt", no
    // "-old-" folder.
    ASSERT_TRUE(f.Save());
    f.Category(1, "Work", {"changed"});
    f.Category(2, "New", {});
    ASSERT_TRUE(f.Save());
    EXPECT_TRUE(f.port.messages.empty());
    EXPECT_EQ(Names(f.dir.path()), (std::vector<std::string>{"doc", "doc.tye"}));
    EXPECT_EQ(Tree(f.folder), (std::map<std::string, std::string>{
                                  {"0000010_Work", "/"},
                                  {"0000010_Work/0000000_Work.txt", "Work"},
                                  {"0000010_Work/0000010_changed.txt", "changed"},
                                  {"0000020_New", "/"},
                                  {"0000020_New/0000000_New.txt", "New"},
                              }));
}

TEST(ExplodedSaveAgain, OnlyTheWritersOwnFilesAreRemovedFromTheOldFolder) {
    Fixture f;
    // A fixed tick count makes the backup name predictable: 0xabc gives "-old-abc".
    f.session.tickCount = [] { return 0xabcu; };
    // A folder of the user's that happens to have the document folder's name, and a
    // saved document with a stray option file and a file of the user's added.
    fs::create_directories(fs::path(f.folder) / "Photos");
    WriteAll(f.folder + "/Photos/holiday.txt", "precious");
    fs::create_directories(fs::path(f.folder) / "0000010_Work");
    WriteAll(f.folder + "/0000010_Work/0000000_Work.txt", "Work");
    WriteAll(f.folder + "/0000010_Work/0000010_old.txt", "old");
    WriteAll(f.folder + "/0000010_Work/0000020_gone.opt", "[B]");
    WriteAll(f.folder + "/0000010_Work/mine.txt", "mine");

    f.Category(1, "Work", {"new"});
    ASSERT_TRUE(f.Save());
    const std::string old = f.folder + "-old-abc";
    // The backup could not be removed because it still holds files that are not the writer's, and
    // the user is told so.
    EXPECT_EQ(f.port.messages, std::vector<std::string>{"Couldn`t delete backup folder\r\n" + old});
    // The writer's own name file and old note were deleted from the backup. The user's folder, the
    // stray option file and "mine.txt" remain.
    EXPECT_EQ(Tree(old), (std::map<std::string, std::string>{
                             {"Photos", "/"},
                             {"Photos/holiday.txt", "precious"},
                             {"0000010_Work", "/"},
                             {"0000010_Work/0000020_gone.opt", "[B]"},
                             {"0000010_Work/mine.txt", "mine"},
                         }));
    EXPECT_EQ(ReadAll(f.folder + "/0000010_Work/0000010_new.txt"), "new");
}

TEST(ExplodedSaveAgain, ALinkedOldFolderIsNotFollowed) {
    Fixture f;
    f.session.tickCount = [] { return 0x10u; };
    fs::create_directories(f.dir.path() / "elsewhere" / "0000010_A");
    WriteAll(f.dir.File("elsewhere/0000010_A/0000000_A.txt"), "A");
    // The document folder is a symlink; renaming moves the link itself, and its target's files
    // stay untouched.
    fs::create_directory_symlink("elsewhere", f.folder);
    f.Category(1, "A", {});
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(ReadAll(f.dir.File("elsewhere/0000010_A/0000000_A.txt")), "A");
    EXPECT_TRUE(fs::is_symlink(f.folder + "-old-10"));
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{"Couldn`t delete backup folder\r\n" + f.folder + "-old-10"});
}

TEST(ExplodedSaveAgain, AnOldFolderThatCannotBeEmptiedStays) {
    Fixture f;
    f.session.tickCount = [] { return 0x42u; };
    f.Category(1, "Work", {"one"});
    ASSERT_TRUE(f.Save());
    // The write bit is taken from the category folder before the second save, which moves that
    // folder under the "-old-42" name.
    fs::permissions(f.folder + "/0000010_Work", fs::perms::owner_write, fs::perm_options::remove);
    f.Category(1, "Work", {"two"});
    // Permission bits do not stop root; the seam refuses for every user.
    ScopedFileFault readOnly(tessary::test::ReadOnlyFolder(f.folder + "-old-42/0000010_Work"));
    const bool ok = f.Save();
    // Permissions are restored before the checks so that a failed assertion cannot block removal
    // of the temporary folder.
    fs::permissions(f.folder + "-old-42/0000010_Work", fs::perms::owner_write,
                    fs::perm_options::add);
    // The save still succeeds; only cleaning up the backup fails, and the old note file remains
    // there.
    EXPECT_TRUE(ok);
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{"Couldn`t delete backup folder\r\n" + f.folder + "-old-42"});
    EXPECT_EQ(ReadAll(f.folder + "-old-42/0000010_Work/0000010_one.txt"), "one");
    EXPECT_EQ(ReadAll(f.folder + "/0000010_Work/0000010_two.txt"), "two");
}

// ---- failures --------------------------------------------------------------------

// A saved document, then a change, then a save that fails: after "Yes" to removing the
// partial save, the files are exactly the first save's.
struct FailedSave : Fixture {
    std::map<std::string, std::string> before;

    FailedSave() {
        Category(1, "Work", {"one", kRtf, "three"}, {"[SC]", "[B]"});
        Category(2, "Home", {"h1"});
        doc.RowLabels = {"label"};
        EXPECT_TRUE(Save());
        before = Tree(dir.path());
        Category(1, "Work", {"one changed", kRtf, "three", "four"}, {"[SC]", "", "[B]"});
        Category(3, "Added", {"a1"});
        doc.RowLabels = {"changed label"};
        doc.DocumentChanged = true;
    }
};

struct FaultCase {
    const char* name;
    const char* operation;
    const char* pathPart; // paths holding this fail
    int err;
    std::vector<std::string> messages; // before "Remove partially-saved?"
    std::string status = {};           // a progress text shown on the way, if any
};

class ExplodedFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ExplodedFault, YesRestoresTheOldDocumentExactly) {
    const auto& p = GetParam();
    FailedSave f;
    const std::string edited = f.doc.NoteText(1, 1);
    {
        // Fails only the named operation on a path containing pathPart, returning its errno; every
        // other call proceeds.
        FaultScope fault([&](std::string_view op, const std::string& path) {
            return op == p.operation && path.find(p.pathPart) != std::string::npos ? p.err : 0;
        });
        // Yes answers "Remove partially-saved?", which must undo everything, old folder and index
        // included.
        f.port.answers = {Answer::Yes};
        EXPECT_FALSE(f.Save());
    }
    std::vector<std::string> messages = p.messages;
    messages.push_back("Remove partially-saved?");
    EXPECT_EQ(f.port.messages, messages);
    if (!p.status.empty()) {
        auto at = std::find(f.port.statuses.begin(), f.port.statuses.end(), p.status);
        EXPECT_NE(at, f.port.statuses.end()) << p.status;
    }
    EXPECT_EQ(Tree(f.dir.path()), f.before);
    // The document in memory is untouched and still unsaved.
    EXPECT_TRUE(f.doc.DocumentChanged);
    // Undoing the files must not roll back the edits in memory.
    EXPECT_EQ(f.doc.NoteText(1, 1), edited);
    EXPECT_NE(f.session.SaveFailed, SaveOutcome::Ok);
}

// Write and rename failures show the system's text before the question. mkdir failures show none,
// and their error appears only as progress text. ".tye-new-" is part of the temporary name the
// index is written under before it is renamed into place.
const FaultCase kFaults[] = {
    {"CellFile",
     "write",
     "/0000020_Hello_world.rtf",
     EIO,
     {"Save failed. The system says:\r\n\"Input/output error\""}},
    {"OptionFile",
     "write",
     "/0000020_Hello_world.opt",
     ENOSPC,
     {"Save failed. The system says:\r\n\"No space left on device\""}},
    {"LastCell",
     "write",
     "/0000010_a1.txt",
     EIO,
     {"Save failed. The system says:\r\n\"Input/output error\""}},
    {"CategoryFolder", "mkdir", "/0000020_Home", EACCES, {}, "Permission denied"},
    {"DocumentFolder", "mkdir", "/doc", EROFS, {}, "Read-only file system"},
    {"IndexIntoPlace",
     "rename",
     ".tye-new-",
     EIO,
     {"Save failed. The system says:\r\n\"Input/output error\""}},
};

INSTANTIATE_TEST_SUITE_P(Exploded, ExplodedFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return info.param.name; });

TEST(ExplodedFailure, ARenameThatKeepsFailingGivesUpAtOnce) {
    // Not an "already exists" failure: retrying cannot help.
    FailedSave f;
    // The backup name is fixed to "-old-1234" so the message can be matched exactly.
    f.session.tickCount = [] { return 0x1234u; };
    int attempts = 0;
    FaultScope fault([&](std::string_view op, const std::string& path) {
        if (op == "rename" && path == f.folder) ++attempts;
        // EXDEV is a failure other than a name already taken, so exactly one attempt is expected.
        return op == "rename" && path == f.folder ? EXDEV : 0;
    });
    EXPECT_FALSE(f.Save());
    EXPECT_EQ(attempts, 1);
    ASSERT_FALSE(f.port.messages.empty());
    EXPECT_EQ(f.port.messages[0], "I`m trying to rename \r\n" + f.folder + "\r\n to \r\n" +
                                      f.folder +
                                      "-old-1234\r\nand it`s not working out.  I don`t "
                                      "know why.");
    EXPECT_EQ(Tree(f.dir.path()), f.before);
}

TEST(ExplodedFailure, TakenOldNamesAreRetriedUntilTheAttemptsRunOut) {
    FailedSave f;
    f.session.tickCount = [] { return 0xbeefu; };
    // With the tick count fixed, every retry picks the same taken name, so the attempts run out.
    // before is snapshotted again to include this folder.
    fs::create_directory(f.folder + "-old-beef");
    WriteAll(f.folder + "-old-beef/keep", "x");
    f.before = Tree(f.dir.path());
    EXPECT_FALSE(f.Save());
    ASSERT_FALSE(f.port.messages.empty());
    EXPECT_TRUE(EndsWith(f.port.messages[0], f.folder + "-old-beef\r\nand it`s not working out.  "
                                                        "I don`t know why."));
    // Nothing was moved or written, and the taken name was not replaced.
    EXPECT_EQ(Tree(f.dir.path()), f.before);
}

TEST(ExplodedFailure, ANameTooLongForTheSystemIsReported) {
    FailedSave f;
    f.session.tickCount = [] { return 0x7u; };
    // A name too long gets its own message asking the user to act, instead of the generic one.
    FaultScope fault([&](std::string_view op, const std::string& path) {
        return op == "rename" && path == f.folder ? ENAMETOOLONG : 0;
    });
    EXPECT_FALSE(f.Save());
    ASSERT_FALSE(f.port.messages.empty());
    EXPECT_EQ(f.port.messages[0],
              "I`m trying to rename \r\n" + f.folder + "\r\n to \r\n" + f.folder +
                  "-old-7\r\nbut the path is too long.  You`ll need to rename or delete the "
                  "folder.");
    EXPECT_EQ(Tree(f.dir.path()), f.before);
}

TEST(ExplodedFailure, NoKeepsThePartialSaveAndTheOldFolder) {
    FailedSave f;
    f.session.tickCount = [] { return 0x99u; };
    {
        FaultScope fault([&](std::string_view op, const std::string& path) {
            return op == "write" && EndsWith(path, "/0000030_three.txt") ? EIO : 0;
        });
        // No keeps both the partial save and the old folder under its "-old-" name.
        f.port.answers = {Answer::No};
        EXPECT_FALSE(f.Save());
    }
    // The old folder, whole, under its "-old-" name.
    std::map<std::string, std::string> old;
    for (auto& [path, content] : f.before)
        if (path.rfind("doc/", 0) == 0) old[path.substr(4)] = content;
    EXPECT_EQ(Tree(f.folder + "-old-99"), old);
    // The partial folder, with the index that describes it.
    EXPECT_EQ(ReadAll(f.folder + "/0000010_Work/0000010_one_changed.txt"), "one changed");
    EXPECT_FALSE(fs::exists(f.folder + "/0000010_Work/0000030_three.txt"));
    // The index is rewritten to describe the partial folder with its three categories, not the old
    // one.
    EXPECT_EQ(ReadAll(f.index), TyxHeaderText(f.doc, 3));
    EXPECT_EQ(Names(f.dir.path()), (std::vector<std::string>{"doc", "doc-old-99", "doc.tye"}));
}

TEST(ExplodedFailure, ANewFolderThatCannotBeRemovedKeepsTheOldOneAside) {
    FailedSave f;
    f.session.tickCount = [] { return 0x5u; };
    FaultScope fault([&](std::string_view op, const std::string& path) {
        if (op == "write" && EndsWith(path, "/0000010_a1.txt")) return EIO;
        // The new folder cannot be removed, so the old one stays aside under "-old-5" instead of
        // moving back.
        if (op == "rmdir" && path == f.folder) return EBUSY;
        return 0;
    });
    f.port.answers = {Answer::Yes};
    EXPECT_FALSE(f.Save());
    EXPECT_EQ(f.port.messages.back(), "Couldn`t delete new folder\r\n" + f.folder);
    EXPECT_TRUE(fs::exists(f.folder + "-old-5/0000010_Work/0000000_Work.txt"));
    // The old index stays: it still describes the old folder.
    EXPECT_EQ(ReadAll(f.index), f.before.at("doc.tye"));
}

TEST(ExplodedFailure, NothingIsMovedWhenTheIndexCannotBeCreated) {
    // The index sits in a folder that does not exist. Creating it fails first, so nothing is moved
    // or made; the two messages are the failure and the removal question.
    Fixture f;
    f.index = f.dir.File("missing/doc.tye");
    f.folder = f.dir.File("missing/doc");
    f.Category(1, "A", {"a"});
    f.port.answers = {Answer::Yes};
    EXPECT_FALSE(f.Save());
    ASSERT_EQ(f.port.messages.size(), 2u);
    EXPECT_EQ(f.port.messages[0], "Save failed. The system says:\r\n\"No such file or directory\"");
    EXPECT_TRUE(Names(f.dir.path()).empty());
}

TEST(ExplodedFailure, AFolderNameWithNothingBeforeTheExtensionIsRefused) {
    // The refusal comes before anything is made or moved, so the user's file stays and nothing
    // else appears.
    Fixture f;
    // Saving "<folder>/.tye" must never take <folder> itself as the document folder.
    f.index = f.dir.File(".tye");
    WriteAll(f.dir.File("keep.txt"), "mine");
    f.Category(1, "A", {"a"});
    EXPECT_FALSE(f.Save());
    EXPECT_TRUE(fs::exists(f.dir.File("keep.txt")));
    EXPECT_EQ(Names(f.dir.path()), std::vector<std::string>{"keep.txt"});
    ASSERT_FALSE(f.port.messages.empty());
    EXPECT_EQ(f.port.messages[0], "I can`t make a folder for\r\n" + f.index +
                                      "\r\nbecause its name has nothing before the extension.");
}

// A real write failure, one that root meets too: the file size limit.
TEST(ExplodedFailure, AFileTooLargeForTheLimitIsReportedAndUndone) {
    FailedSave f;
    f.Category(2, "Home", {std::string(64 * 1024, 'h')});
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes an oversized write return an error instead of ending the process; the
    // handler is restored afterwards.
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The 64 KiB note cannot fit under a 16 KiB limit, so the write fails with EFBIG, "File too
    // large".
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    f.port.answers = {Answer::Yes};
    const bool ok = f.Save();
    // The limit is restored before any expectation is checked, so a failed check cannot leave
    // later tests limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(f.port.messages,
              (std::vector<std::string>{"Save failed. The system says:\r\n\"File too large\"",
                                        "Remove partially-saved?"}));
    EXPECT_EQ(Tree(f.dir.path()), f.before);
}

TEST(ExplodedFailure, AFailedFirstSaveLeavesNothing) {
    Fixture f;
    f.Category(1, "A", {"a", "b"});
    // The second note's write fails on a first save, so with Yes there is no earlier save to
    // restore and nothing at all remains.
    FaultScope fault([&](std::string_view op, const std::string& path) {
        return op == "write" && EndsWith(path, "/0000020_b.txt") ? EIO : 0;
    });
    f.port.answers = {Answer::Yes};
    EXPECT_FALSE(f.Save());
    EXPECT_TRUE(Names(f.dir.path()).empty());
}

} // namespace
