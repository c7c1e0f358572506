/*
 * Tests for bringing outside content into a document: converting text-file bytes to note text,
 * cutting large files into pieces, importing files as notes or as linked notes, appending another
 * saved document, and the command-line `import`. Most tests build a `Fixture` (a scripted port, a
 * session over it, a fixed clock and a temporary folder) and then check the document's categories,
 * the returned `ImportOutcome` and the messages the port recorded. Document setups are written
 * with `WriteDocument` and read back with `ReadTyxFile`, so the append and command-line tests go
 * through real files on disk.
 */
#include "core/organise/import.h"

#include "core/editor/notebinding.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/rtf/plain.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace tessary;
using test::ReadAll;
using test::ScriptedPort;
using test::TempDir;
using test::WriteAll;
namespace fs = std::filesystem;

namespace {

// Shared setup. `doc` is a reference into `session`, so every helper edits the same document that
// the import functions receive.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    TempDir dir;

    // Starts a tick counter at 0x1000 that grows by one on each call. Anything the code derives
    // from `tickCount` is then the same on every run.
    Fixture() {
        std::uint32_t tick = 0x1000;
        session.tickCount = [tick]() mutable { return tick++; };
    }
    // Replaces category `c`: row 0 holds the name, the notes take rows 1 and up, and `options`
    // replaces the per-row option lines, where index 0 belongs to the name row.
    void Category(int c, std::string name, std::vector<std::string> notes,
                  std::vector<std::string> options = {}) {
        doc.CategoryNotes[c].clear();
        doc.CategoryNotes[c].push_back({std::move(name), 0});
        for (auto& n : notes)
            doc.CategoryNotes[c].push_back({std::move(n), 0});
        doc.OptionLines[c] = std::move(options);
    }
    std::string File(const std::string& name, std::string_view content) {
        const std::string path = dir.File(name);
        WriteAll(path, content);
        return path;
    }
    // Collects note rows 1..RowCount(c). Row 0, the category name, is left out.
    std::vector<std::string> Notes(int c) {
        std::vector<std::string> out;
        for (int r = 1; r <= doc.RowCount(c); ++r)
            out.push_back(doc.NoteText(c, r));
        return out;
    }
};

// Text of `length` characters: lines of `line` characters (the last one a line feed) or,
// with line 0, no line break at all.
std::string Text(std::size_t length, std::size_t line) {
    // For example, Text(300, 100) puts line feeds at indices 99, 199 and 299, which gives three
    // lines of 99 'x' characters each followed by '\n'.
    std::string s(length, 'x');
    if (line > 0)
        for (std::size_t i = line - 1; i < length; i += line)
            s[i] = '\n';
    return s;
}

// ---------------------------------------------------------------------------------------
// Reading text files

TEST(TextFileBytes, EncodingAndLineBreaks) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string note; // Windows-1252, or RTF holding the \u form
    };
    // Lone CR and lone LF both become CRLF. Valid UTF-8 is turned into single Windows-1252 bytes,
    // and bytes that are not valid UTF-8 (the last case ends on a cut-off lead byte) pass through
    // unchanged.
    const Case cases[] = {
        {"AsciiLineBreaksBecomeCrLf", "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"Windows1252StaysAsItIs", "caf\xE9 \x80", "caf\xE9 \x80"},
        {"Utf8Converted", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
        {"ByteOrderMarkDropped", "\xEF\xBB\xBFplain", "plain"},
        {"BrokenUtf8ReadAsWindows1252", "\xC3\xA9\xC3", "\xC3\xA9\xC3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoteTextOfTextFile(c.bytes), c.note) << c.name;
}

TEST(TextFileBytes, CharactersBeyondWindows1252KeepTheNoteAsRtf) {
    const std::string note = NoteTextOfTextFile("\xCE\xB1\xCE\xB2 caf\xC3\xA9\n");
    ASSERT_TRUE(IsRtf(note)) << note;
    EXPECT_NE(note.find("\\u945"), std::string::npos) << note;
    EXPECT_EQ(rtf::PlainTextUtf8(note), "\xCE\xB1\xCE\xB2 caf\xC3\xA9\r\n");
}

// The extension is matched case-insensitively. A `.rtf` name whose bytes do not hold RTF falls
// back to the text-file conversion, so UTF-8 is converted there too.
TEST(OpenedFileText, TheNameDecidesPlainOrRich) {
    const std::string rtf = "{\\rtf1\\ansi {\\b bold}\\par }";
    struct Case {
        const char* name;
        std::string path, bytes, text;
    };
    const Case cases[] = {
        {"UpperCaseTxtIsPlain", "/a/B.TXT", "x\ny", "x\r\ny"},
        {"RtfIsRich", "/a/b.rtf", rtf, rtf},
        {"RtfNameWithoutRtfIsPlain", "/a/b.rtf", "caf\xC3\xA9", "caf\xE9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenedFileText(c.path, c.bytes), c.text) << c.name;
    // A .txt file holding RTF source shows the source, not a formatted note.
    EXPECT_EQ(MakePlain(OpenedFileText("/a/b.txt", rtf)), rtf);
}

// ---------------------------------------------------------------------------------------
// Cutting large files

TEST(ImportPieces, CutAtTheLastLineFeedWithinTheLimit) {
    // `pieces` lists the expected piece lengths in order, all of them cut at the 10240-character
    // limit.
    struct Case {
        const char* name;
        std::size_t length, line;
        std::vector<std::size_t> pieces;
    };
    // Worked numbers. Without line feeds, 70000 = 6 × 10240 + 8560. With 100-character lines, 102
    // whole lines make 10200, and 70000 − 6 × 10200 = 8800. When each line is exactly 10240 long,
    // every cut lands on a line feed, leaving 65537 − 61440 = 4097.
    const Case cases[] = {
        {"WholeUpToTheLimit", 30000, 0, {30000}},
        {"NoLineFeedCutsFullPieces", 70000, 0, {10240, 10240, 10240, 10240, 10240, 10240, 8560}},
        // Lines of 100 characters: 102 whole lines fit into 10240.
        {"LineFeedEnds", 70000, 100, {10200, 10200, 10200, 10200, 10200, 10200, 8800}},
        {"LineFeedJustAtTheLimit", 65537, 10240, {10240, 10240, 10240, 10240, 10240, 10240, 4097}},
    };
    for (const Case& c : cases) {
        // Feeds the characters one by one as unsigned values, which is the form
        // `LoadedTextFile::chars` holds.
        LoadedTextFile file;
        for (char ch : Text(c.length, c.line))
            file.chars.push_back(static_cast<unsigned char>(ch));
        std::vector<std::size_t> lengths;
        for (const std::string& piece : ImportPieces(file))
            lengths.push_back(piece.size());
        EXPECT_EQ(lengths, c.pieces) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// Import Text Files

TEST(ImportTextFiles, FilesBecomeNotesOfANewCategoryInTheOrderGiven) {
    // With categories 1–4 in use, the new category must take 5, the first free slot.
    Fixture f;
    for (int c = 1; c <= 4; ++c)
        f.Category(c, "C" + std::to_string(c), {"n"});
    f.session.view.GridColCount = 5;
    const std::string b = f.File("b.txt", "second\n");
    const std::string a = f.File("a.txt", "first, no final break");
    const std::string rich = f.File("c.rtf", "{\\rtf1\\ansi {\\b bold} text\\par }");
    // The files are passed in the order b, a, rich. The notes must come out in that order, not
    // sorted by name.
    const ImportOutcome o = ImportTextFiles(f.session, {b, a, rich}, false);
    EXPECT_EQ(o.category, 5);
    EXPECT_TRUE(o.problems.empty());
    EXPECT_EQ(f.doc.Name(5), "Imported Files");
    ASSERT_EQ(f.doc.RowCount(5), 3);
    EXPECT_EQ(f.doc.NoteText(5, 1), "second\r\n");
    EXPECT_EQ(f.doc.NoteText(5, 2), "first, no final break");
    EXPECT_TRUE(IsRtf(f.doc.NoteText(5, 3)));
    EXPECT_NE(f.doc.NoteText(5, 3).find("\\b"), std::string::npos);
    EXPECT_EQ(MakePlain(f.doc.NoteText(5, 3)), "bold text");
    // The grid starts at 5 columns and must widen so the new category 5 shows. `busyDepth`
    // returning to 0 means each busy state that was entered was also left.
    EXPECT_GE(f.session.view.GridColCount, 6);
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_EQ(f.port.busyDepth, 0);
}

TEST(ImportTextFiles, LargeFileSplitAtLineFeeds) {
    Fixture f;
    const std::string big = f.File("big.txt", Text(70000, 100));
    ImportTextFiles(f.session, {big}, false);
    const auto notes = f.Notes(1);
    ASSERT_GT(notes.size(), 1u);
    std::string joined;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Each piece stays within the limit. Every piece but the last ends on CRLF, because the
        // cuts fall just after a line feed.
        EXPECT_LE(notes[i].size(), kImportPieceLength);
        if (i + 1 < notes.size()) {
            EXPECT_TRUE(notes[i].ends_with("\r\n")) << i;
        }
        joined += notes[i];
    }
    // Joining the pieces must rebuild the whole converted file, so no text is lost or doubled at a
    // cut.
    EXPECT_EQ(joined, NoteTextOfTextFile(Text(70000, 100)));
}

TEST(ImportTextFiles, UnreadableAndBinaryFilesAreReportedAndTheOthersImported) {
    Fixture f;
    const std::string good = f.File("good.txt", "good");
    const std::string missing = f.dir.File("missing.txt");
    // The content holds a NUL byte. The test expects this file to be rejected as not a text file.
    const std::string binary = f.File("image.txt", std::string("PNG\0\x01", 5));
    // Problems are reported in the order the files were given. The readable file between them is
    // still imported.
    const ImportOutcome o = ImportTextFiles(f.session, {missing, good, binary}, false);
    EXPECT_EQ(f.Notes(1), std::vector<std::string>{"good"});
    ASSERT_EQ(o.problems.size(), 2u);
    EXPECT_EQ(o.problems[0].path, missing);
    EXPECT_EQ(o.problems[0].reason, ErrnoText(ENOENT));
    EXPECT_EQ(o.problems[1].path, binary);
    // Message layout: a header line, then each path followed by ":" and its reason indented by a
    // tab on the next line, all joined with CRLF and with no trailing break.
    EXPECT_EQ(ImportProblemsMessage(o.problems), "These files were not imported:\r\n" + missing +
                                                     ":\r\n\t" + ErrnoText(ENOENT) + "\r\n" +
                                                     binary + ":\r\n\tnot a text file");
}

TEST(ImportTextFiles, NothingReadableChangesNothing) {
    Fixture f;
    f.Category(1, "Kept", {"n"});
    // Only a missing file is given. The test expects no new category to be taken and the document
    // not to be marked changed.
    ImportTextFiles(f.session, {f.dir.File("gone.txt")}, false);
    EXPECT_FALSE(f.doc.InUse(2));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

// When the highest category slot is already in use, file import, link import and append all
// refuse. Each of the three shows the same message, and nothing is added.
TEST(ImportTextFiles, EveryImportRefusedWithTheLastCategoryInUse) {
    Fixture f;
    f.Category(kMaxCategories, "Last", {"n"});
    const std::string file = f.File("a.txt", "a");
    EXPECT_TRUE(ImportTextFiles(f.session, {file}, false).refused);
    EXPECT_TRUE(ImportTextFiles(f.session, {file}, true).refused);
    const std::string other = f.dir.File("other.tyx");
    EXPECT_EQ(AppendTessary(f.session, other), -1);
    EXPECT_EQ(f.port.messages, std::vector<std::string>(3, "Too many categories!"));
    EXPECT_EQ(f.doc.RowCount(kMaxCategories), 1);
    EXPECT_FALSE(f.doc.DocumentChanged);
}

// ---------------------------------------------------------------------------------------
// Import Text Files as links

TEST(ImportAsLinks, ProblemsGoIntoTheFirstNote) {
    Fixture f;
    const std::string readOnly = f.File("ro.txt", "read only\n");
    ::chmod(readOnly.c_str(), 0444);
    const std::string big = f.File("big.txt", Text(70000, 0));
    const std::string missing = f.dir.File("missing.txt");
    const ImportOutcome o = ImportTextFiles(f.session, {readOnly, big, missing}, true);
    EXPECT_EQ(f.doc.Name(1), "Imported Files (links)");
    ASSERT_EQ(f.doc.RowCount(1), 2);
    // The report becomes note 1 and is not linked. 70000 characters with no line break is "too big
    // by 4464", which puts the limit for a linked file at 65536 characters. `o.notes` counts only
    // the one linked note.
    EXPECT_EQ(f.doc.NoteText(1, 1), "These files were problematic:\r\n" + readOnly +
                                        " (loaded, but file is read-only)\r\n" + big +
                                        " (not loaded, file is too big by 4464 characters)\r\n" +
                                        missing + " (not loaded, " + ErrnoText(ENOENT) + ")");
    EXPECT_FALSE(IsLinked(f.doc, 1, 1));
    // The linked note holds its path until it is read.
    EXPECT_EQ(f.doc.NoteText(1, 2), readOnly);
    EXPECT_TRUE(IsLinked(f.doc, 1, 2));
    EXPECT_EQ(GetNoteText(f.session, 1, 2), "read only\r\n");
    EXPECT_EQ(o.notes, 1);
}

// An empty file is still linked and produces no report line.
TEST(ImportAsLinks, EmptyFileIsLinkedWithoutAReport) {
    Fixture f;
    const std::string empty = f.File("empty.txt", "");
    const ImportOutcome o = ImportTextFiles(f.session, {empty}, true);
    EXPECT_TRUE(o.problems.empty());
    ASSERT_EQ(f.doc.RowCount(1), 1);
    EXPECT_EQ(f.doc.NoteText(1, 1), empty);
    EXPECT_TRUE(IsLinked(f.doc, 1, 1));
}

// ---------------------------------------------------------------------------------------
// Import (Append) another document

struct AppendFixture : Fixture {
    std::string other = dir.File("other.tyx");
    // Saves a second document with a broadcaster, its receiver, a receiver whose
    // broadcaster is elsewhere, and a plain note.
    void WriteOther() {
        ScriptedPort p;
        Session s(p);
        s.doc.CategoryNotes[1] = {{"Source", 0}, {"broadcast", 0}, {"plain", 0}};
        s.doc.OptionLines[1] = {"", "[Broadcaster]0000abcd", "[B]"};
        s.doc.CategoryNotes[2] = {{"Targets", 0}, {"r", 0}, {"orphan", 0}};
        s.doc.OptionLines[2] = {"", "[Receiver]0000abcd", "[Receiver]99999999"};
        s.view.GridColCount = 3;
        ASSERT_TRUE(WriteDocument(s, other, false, -1));
    }
};

// The open document already uses ID 0000abcd. The imported broadcaster must get a fresh
// 8-character ID, and its receiver must be rewritten to that same ID, while the open document's
// own pair keeps the old one.
TEST(AppendTessary, ImportedIdsAreRenewedAndStayPaired) {
    AppendFixture f;
    f.WriteOther();
    f.Category(1, "Mine", {"b", "r"}, {"", "[Broadcaster]0000abcd", "[Receiver]0000abcd"});
    f.doc.TYFileName = f.dir.File("mine.tyx");
    f.session.view.GridColCount = 2;
    // With only category 1 in use, the appended categories start at 2, and the return value is
    // that first category. The document keeps its own file name instead of taking the appended
    // file's name.
    ASSERT_EQ(AppendTessary(f.session, f.other), 2);
    EXPECT_EQ(f.doc.TYFileName, f.dir.File("mine.tyx"));
    EXPECT_EQ(f.doc.Name(2), "Source");
    EXPECT_EQ(f.doc.Name(3), "Targets");
    // The open document's own IDs are left alone.
    EXPECT_EQ(GetBroadcasterId(f.doc, 1, 1), "0000abcd");
    const std::string renewed = GetBroadcasterId(f.doc, 2, 1);
    EXPECT_EQ(renewed.size(), 8u);
    EXPECT_NE(renewed, "0000abcd");
    EXPECT_EQ(GetReceiverId(f.doc, 3, 1), renewed);
    // A receiver whose broadcaster was not among the imported categories loses its ID, so it
    // cannot pair with some other broadcaster.
    EXPECT_EQ(GetReceiverId(f.doc, 3, 2), ""); // its broadcaster was not imported
    EXPECT_TRUE(IsBookmarked(f.doc, 2, 2));
    EXPECT_TRUE(f.doc.DocumentChanged);
}

// The other document has two categories, but only the last slot is free. The whole append must be
// refused, with nothing added in part.
TEST(AppendTessary, AppendPastTheLastCategoryChangesNothing) {
    AppendFixture f;
    f.WriteOther();
    f.Category(kMaxCategories - 1, "Almost full", {"n"});
    f.session.view.GridColCount = kMaxCategories;
    EXPECT_EQ(AppendTessary(f.session, f.other), -1);
    EXPECT_FALSE(f.doc.InUse(kMaxCategories));
    EXPECT_EQ(f.doc.RowCount(kMaxCategories - 1), 1);
    EXPECT_FALSE(f.doc.DocumentChanged);
}

// ---------------------------------------------------------------------------------------
// tessary-cli import

// Runs the program; what it says on standard error goes to `errFile`.
int RunCli(const std::string& args, const std::string& errFile) {
    // Standard error is redirected to `errFile`. The result is the exit status when the program
    // ended normally, and −1 otherwise.
    const std::string command = std::string(TESSARY_CLI) + " " + args + " 2>" + errFile;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CliImport, ImportsTheReadableFilesAndReportsTheOthers) {
    Fixture f;
    const std::string docPath = f.dir.File("doc.tyx");
    {
        ScriptedPort p;
        Session s(p);
        s.doc.CategoryNotes[1] = {{"Mine", 0}, {"n", 0}};
        s.view.GridColCount = 2;
        ASSERT_TRUE(WriteDocument(s, docPath, false, -1));
    }
    const std::string a = f.File("a.txt", "alpha\n");
    const std::string missing = f.dir.File("missing.txt");
    const std::string errFile = f.dir.File("stderr");
    // One file is missing, so the exit status is 1. The readable file is still imported and the
    // missing one is named on standard error.
    EXPECT_EQ(RunCli("import " + docPath + " " + missing + " " + a, errFile), 1);
    const std::string err = ReadAll(errFile);
    EXPECT_NE(err.find(missing + ": " + ErrnoText(ENOENT)), std::string::npos) << err;
    EXPECT_EQ(RunCli("import " + docPath + " " + a + " --as-links", errFile), 0);
    // Appends the document to itself. By then it holds Mine, Imported Files and Imported Files
    // (links), so those three are copied to categories 4–6.
    EXPECT_EQ(RunCli("import " + docPath + " --tessary " + docPath, errFile), 0);

    ScriptedPort p;
    Session back(p);
    ASSERT_EQ(ReadTyxFile(back, docPath, 1), kReadOk);
    EXPECT_EQ(back.doc.Name(2), "Imported Files");
    EXPECT_EQ(back.doc.NoteText(2, 1), "alpha\r\n");
    EXPECT_EQ(back.doc.Name(3), "Imported Files (links)");
    EXPECT_EQ(back.doc.NoteText(3, 1), a);
    // The document appended to itself: its three categories once more.
    EXPECT_EQ(back.doc.Name(4), "Mine");
    EXPECT_EQ(back.doc.Name(6), "Imported Files (links)");
}

} // namespace
