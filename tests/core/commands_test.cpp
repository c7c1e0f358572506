/*
 * Runs the document commands end to end against a scripted port and a temporary folder. It covers
 * text, rich text and document exports, Save and Save As, Mark Saved, Open and Reopen with history
 * and side files, the background backup copy, timed and per-change autosave, saving one note, the
 * text-list window and the command-line converter. Each test builds a fresh Fixture, whose Port
 * records status lines, dialogs and chooser captions, while its queued inputs, answers and choices
 * are used up in the order the commands ask. Failures are made real with a lowered file-size
 * limit, /dev/full, or a folder that holds a file's name. Many tests snapshot the document with
 * Contents, so a failed command can be shown to leave it as it was.
 */
#include "core/model/lifecycle.h"
#include "core/storage/commands.h"

#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/rtf/reader.h"
#include "core/storage/save.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"
#include "support/scripted_hosts.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

using namespace tessary;
using test::ReadAll;
using test::ScriptedPort;
using test::TempDir;
using test::WriteAll;
namespace fs = std::filesystem;

namespace {

// Also records what goes to the status line, and the dialogs asked for.
class Port : public ScriptedPort {
public:
    // Every status-line text, in order. Tests read the first and last entries as progress.
    std::vector<std::string> statuses;
    std::vector<FileDialogRequest> dialogs;
    std::vector<std::string> chooserCaptions;
    void Status(std::string_view text) override { statuses.emplace_back(text); }
    // Records the request, then hands it to ScriptedPort, so the queued inputs still decide what
    // the dialog returns.
    std::optional<std::string> OpenFileDialog(const FileDialogRequest& r) override {
        dialogs.push_back(r);
        return ScriptedPort::OpenFileDialog(r);
    }
    std::optional<std::string> SaveFileDialog(const FileDialogRequest& r) override {
        dialogs.push_back(r);
        return ScriptedPort::SaveFileDialog(r);
    }
    // Keeps the caption so a test can check what the history chooser was titled.
    int Choose(std::string_view caption, const std::vector<std::string>& items) override {
        chooserCaptions.emplace_back(caption);
        return ScriptedPort::Choose(caption, items);
    }
};

struct Fixture {
    Port port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    TempDir dir;

    // The clock starts at 0x1000 and counts up by one per call. The lambda is mutable so that its
    // own copy of tick advances and each read gets a new value.
    Fixture() {
        std::uint32_t tick = 0x1000;
        session.tickCount = [tick]() mutable { return tick++; };
    }
    // Replaces category c wholesale: the name goes in row 0 and the notes in rows 1 onward. The
    // options are stored as given, one per row from row 0, and may be shorter than the rows.
    void Category(int c, std::string name, std::vector<std::string> notes,
                  std::vector<std::string> options = {}) {
        doc.CategoryNotes[c].clear();
        doc.CategoryNotes[c].push_back({std::move(name), 0});
        for (auto& n : notes)
            doc.CategoryNotes[c].push_back({std::move(n), 0});
        doc.OptionLines[c] = std::move(options);
    }
    // A small document with unsaved changes.
    void Sample() {
        // Row 1 (alpha) carries "[B]" and row 2 (beta) carries "[S]". In category 2, "[S]" sits on
        // row 0 and "[Class]03" on "call Bob". DocumentChanged set to true makes the sample count
        // as unsaved.
        Category(1, "Ideas", {"alpha", "beta"}, {"", "[B]", "[S]"});
        Category(2, "Work", {"call Bob"}, {"[S]", "[Class]03"});
        doc.DocumentChanged = true;
    }
    // A document file on the disk holding one category.
    std::string DocumentFile(const std::string& name, const std::string& note) {
        // Writes a hand-made document of one category named "Cat", whose only note (note 1 of
        // category 1 when read) is the given text. Every block ends in "~end~" with CRLF line
        // ends.
        const std::string path = dir.File(name);
        WriteAll(path,
                 "0 0\r\nCatCount=1\r\nTYVersion=201\r\n~end~\r\n1 0 \r\nCat~end~\r\n0 0 \r\n" +
                     note + "~end~\r\n");
        return path;
    }
    std::vector<std::string> Files() const {
        // Lists only the top level of the folder, sorted, so a test can assert that no temporary
        // or partial file was left behind.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The whole document in a form that compares: names, notes and option lines.
std::vector<std::string> Contents(TessaryDocument& doc) {
    // Covers rows 0 to RowCount of every used category. Each row becomes "c:r text | option line",
    // so two snapshots compare line by line.
    std::vector<std::string> out;
    // The InUse test sits in the inner loop's condition, so an unused category gives no rows at
    // all.
    for (int c = 1; c <= kMaxCategories; ++c)
        for (int r = 0; r <= doc.RowCount(c) && doc.InUse(c); ++r)
            out.push_back(std::to_string(c) + ":" + std::to_string(r) + " " +
                          doc.CategoryNotes[c][r].text + " | " + OptionLine(doc, c, r));
    return out;
}

// A full disk: writes past `bytes` fail with EFBIG while the guard lives.
class DiskFullAfter {
public:
    // Lowers only the soft limit on file size to the given bytes and keeps the hard limit. SIGXFSZ
    // is ignored first, so a write past the limit fails with EFBIG ("File too large") instead of
    // killing the test process.
    explicit DiskFullAfter(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Puts back the old limits and handler. Tests scope the guard in braces so that reading the
    // results afterwards is not limited.
    ~DiskFullAfter() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    // The whole limit pair as it was, restored by the destructor.
    struct rlimit before_ {};
    void (*handler_)(int) = nullptr;
};

// ---- the plain-text and rich-text exports ---------------------------------------------

struct TextExportCase {
    const char* name;
    // true exports only what is flagged for the outbox.
    bool outbox;
    // -1 means no class filter; a positive number exports only notes of that class.
    int classNumber;
    std::string expected;
};

class TextExport : public ::testing::TestWithParam<TextExportCase> {};

TEST_P(TextExport, WritesTheSelectionAsText) {
    const auto& p = GetParam();
    Fixture f;
    // The second note is RTF and must come out as its plain text "bold text".
    f.Category(1, "Ideas", {"alpha", "{\\rtf1\\ansi \\b bold\\b0  text\\par }"}, {"", "[B]"});
    // An empty category name is exported as "Untitled 2", after the category's number.
    f.Category(2, "", {"first", "second"}, {"[S]", "", "[Class]02"});
    f.Category(3, "Work", {"call Bob", "lunch"}, {"", "[S][Class]02", "[B][S]"});
    const std::string path = f.dir.File("export.txt");
    ASSERT_TRUE(WriteDocument(f.session, path, p.outbox, p.classNumber));
    EXPECT_EQ(ReadAll(path), p.expected);
}

// Three CRLF pairs follow every exported item, including the last.
const std::string kSep = "\r\n\r\n\r\n";
// Whole document: a "[B]" note is prefixed "Bookmark: ". Outbox: category 2, flagged "[S]" on row
// 0, comes whole under its own heading, while "[S]" notes from elsewhere gather under "Outboxed
// Notes"; category 1's "[S]" is on the name row "Ideas" only as "", so none of it is sent. Class
// 2: "second" and "call Bob", both tagged "[Class]02", gather under "Class 2".
const TextExportCase kTextExports[] = {
    {"WholeDocument", false, -1,
     "Category: Ideas" + kSep + "Bookmark: alpha" + kSep + "bold text" + kSep +
         "Category: Untitled 2" + kSep + "first" + kSep + "second" + kSep + "Category: Work" +
         kSep + "call Bob" + kSep + "Bookmark: lunch" + kSep},
    {"Outbox", true, -1,
     "Category: Untitled 2" + kSep + "first" + kSep + "second" + kSep + "Category: Outboxed Notes" +
         kSep + "call Bob" + kSep + "Bookmark: lunch" + kSep},
    {"Class", false, 2, "Category: Class 2" + kSep + "second" + kSep + "call Bob" + kSep},
};

// The lambda names each instance after its case, so failures show "WholeDocument" and so on.
INSTANTIATE_TEST_SUITE_P(Export, TextExport, ::testing::ValuesIn(kTextExports),
                         [](const auto& info) { return info.param.name; });

// Narrows each char32_t to one char. The texts compared here are ASCII, so this is enough to
// compare paragraphs as strings.
std::vector<std::string> ParagraphTexts(const rtf::RichText& text) {
    std::vector<std::string> out;
    for (const auto& p : text.Paragraphs()) {
        std::string s;
        for (const auto& run : p.runs)
            for (char32_t ch : run.text)
                s.push_back(static_cast<char>(ch));
        out.push_back(s);
    }
    return out;
}

TEST(RtfExport, PutsTheNotesOneAfterAnotherWithSeparatorsAndIndents) {
    Fixture f;
    // The indent is 18 points, which RTF stores in twips: 18 * 20 = 360, the value the loop below
    // expects.
    f.session.settings.ParagraphIndentPoints = 18;
    f.session.settings.EditorFontName = "Courier New";
    f.session.settings.EditorFontSize = 11;
    // The CRLF inside the first note must split it into two paragraphs, "Bookmark: alpha" and
    // "second line".
    f.Category(1, "Ideas", {"alpha\r\nsecond line", "{\\rtf1\\ansi \\b bold\\b0  text\\par }"},
               {"", "[B]"});
    const std::string path = f.dir.File("export.rtf");
    ASSERT_TRUE(WriteDocument(f.session, path, false, -1));
    const std::string bytes = ReadAll(path);
    // IsRtf guards the parse below: a plain-text file would otherwise give meaningless paragraphs.
    ASSERT_TRUE(IsRtf(bytes));
    const rtf::RichText text = rtf::ReadRtf(bytes);

    // Each cell, then two empty paragraphs, a "#", two empty paragraphs.
    EXPECT_EQ(ParagraphTexts(text),
              (std::vector<std::string>{"Category: Ideas", "", "#", "", "", "Bookmark: alpha",
                                        "second line", "", "#", "", "", "bold text", "", "", "#",
                                        "", "", ""}));
    for (const auto& p : text.Paragraphs()) {
        // The indent setting reaches every paragraph, separators included, only as a first-line
        // indent.
        EXPECT_EQ(p.format.firstIndent, 18 * 20);
        EXPECT_EQ(p.format.leftIndent, 0);
        EXPECT_EQ(p.format.rightIndent, 0);
    }
    // Paragraph 2 is the "#" separator, which is centred; cell text stays left-aligned.
    EXPECT_EQ(text.Paragraphs()[2].format.align, rtf::Align::Center);
    EXPECT_EQ(text.Paragraphs()[0].format.align, rtf::Align::Left);
    // Typed text is in the editor font, in black; the RTF note keeps its own formatting.
    const rtf::Run& typed = text.Paragraphs()[0].runs.at(0);
    EXPECT_EQ(typed.format.face, "Courier New");
    // RTF font sizes are in half-points, so the 11-point editor font appears as 22.
    EXPECT_EQ(typed.format.size, 22);
    EXPECT_FALSE(typed.format.color.automatic);
    EXPECT_EQ(typed.format.color.rgb, 0u);
    // Paragraph 11 is "bold text". It must keep at least two runs, split where the note's \b0 ends
    // the bold.
    const auto& noteRuns = text.Paragraphs()[11].runs;
    ASSERT_GE(noteRuns.size(), 2u);
    EXPECT_TRUE(noteRuns[0].format.bold);
    EXPECT_FALSE(noteRuns[1].format.bold);
    // Progress for the status line.
    EXPECT_EQ(f.port.statuses.front(), "Processing category 1 of 1...");
    EXPECT_EQ(f.port.statuses.back(), "Finishing...");
}

TEST(RtfExport, OutboxExportEndsWithThePseudoCategory) {
    Fixture f;
    f.Sample();
    const std::string path = f.dir.File("outbox.rtf");
    ASSERT_TRUE(WriteDocument(f.session, path, true, -1));
    const auto paras = ParagraphTexts(rtf::ReadRtf(ReadAll(path)));
    // "Work" comes first because its row 0 carries "[S]". beta, the only "[S]" note of category 1,
    // follows under the "Outboxed Notes" heading.
    EXPECT_EQ(paras, (std::vector<std::string>{"Category: Work", "", "#", "", "", "call Bob", "",
                                               "#", "", "", "Category: Outboxed Notes", "", "",
                                               "beta", "", "#", "", "", ""}));
    EXPECT_EQ(f.port.statuses.back(), "Finishing...");
    // The status names the cell being added as category:row, here 1:2 for beta.
    EXPECT_NE(std::find(f.port.statuses.begin(), f.port.statuses.end(), "Adding cell 1:2..."),
              f.port.statuses.end());
    // An export is not a save of the document.
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(RtfExport, FailedWriteIsAFailure) {
    // /dev/full opens but fails every write with ENOSPC. The test is skipped on systems without
    // it.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Fixture f;
    f.Sample();
    // Writing the finished RTF fails: the export must not report success.
    const std::string target = f.dir.File("full.rtf");
    // The target is a symlink to /dev/full, so the export's final write fails with "No space left
    // on device".
    fs::create_symlink("/dev/full", target);
    EXPECT_FALSE(WriteDocument(f.session, target, false, -1));
    // SaveFailed keeps the outcome of the last write: Failed here, Cancelled or Ok elsewhere.
    EXPECT_EQ(f.session.SaveFailed, SaveOutcome::Failed);
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{"Save failed. The system says:\r\n\"No space left on "
                                       "device\""});
}

TEST(WriteDocument, OutboxOrClassExportAsDocumentLeavesTheChangesUnsaved) {
    // Two cases: the outbox only, and class 2 only. Writing either as a .tyx is an export and must
    // not count as saving the document.
    for (const auto& [outbox, classNumber] : {std::pair{true, -1}, std::pair{false, 2}}) {
        Fixture f;
        f.Sample();
        ASSERT_TRUE(WriteDocument(f.session, f.dir.File("part.tyx"), outbox, classNumber));
        EXPECT_TRUE(f.doc.DocumentChanged) << outbox << classNumber;
    }
}

// ---- Save As ------------------------------------------------------------------------

struct SaveAsCase {
    const char* name;
    // The menu command that started the save; it selects the dialog and what is written.
    SaveSender sender;
    // The name the dialog returns. Its extension decides whether this is a save or an export.
    std::string file;
    bool becomesTheDocument; // TYFileName follows and the document counts as saved
    bool sideFiles;          // side files written beside the new name
};

class SaveAs : public ::testing::TestWithParam<SaveAsCase> {};

// AutosaveTicks starts at 5 to show that every kind of save resets it to 0. The keyword list is
// non-empty so that side files, when written, can be seen.
TEST_P(SaveAs, KindOfTheNameDecidesWhatTheDocumentBecomes) {
    const auto& p = GetParam();
    Fixture f;
    f.Sample();
    f.doc.TYFileName = f.dir.File("old.tyx");
    f.doc.KeywordList = {"k"};
    f.session.view.AutosaveTicks = 5;
    const std::string name = f.dir.File(p.file);
    // The queued name is what the Save As dialog returns.
    f.port.inputs.push_back(name);

    SaveResult r = SaveTYXAsClick(f.session, p.sender);

    EXPECT_TRUE(fs::exists(name));
    EXPECT_EQ(r.saved, p.becomesTheDocument);
    EXPECT_EQ(f.doc.TYFileName, p.becomesTheDocument ? name : f.dir.File("old.tyx"));
    EXPECT_EQ(f.doc.DocumentChanged, !p.becomesTheDocument);
    // A .keywords side file appears only where side files are written, even for the outbox export
    // that does not become the document.
    EXPECT_EQ(fs::exists(SideFilePath(name, ".keywords")), p.sideFiles);
    EXPECT_EQ(f.port.messages, std::vector<std::string>{"Saved."});
    // Caption and icon tip always show TYFileName, which after an export is still old.tyx.
    EXPECT_EQ(r.window.caption, FileNameOf(f.doc.TYFileName));
    EXPECT_EQ(r.window.iconTip, f.doc.TYFileName);
    // A new name shows everywhere at once: the task bar's title and the grid bar's path
    // follow it; an export leaves them as they were.
    if (p.becomesTheDocument) {
        EXPECT_EQ(r.window.applicationTitle, FileNameOf(name));
        EXPECT_EQ(r.window.gridTip, " " + name);
    } else {
        EXPECT_FALSE(r.window.applicationTitle);
        EXPECT_FALSE(r.window.gridTip);
    }
    // Reset for every case, exports included.
    EXPECT_EQ(f.session.view.AutosaveTicks, 0);
    ASSERT_EQ(f.port.dialogs.size(), 1u);
}

// .tyx and .tye become the document. .txt, .rtf and any other extension are exports, an unknown
// one as text. Outbox to .tyx writes side files without becoming the document.
const SaveAsCase kSaveAs[] = {
    {"Tyx", SaveSender::SaveTYXAs, "new.tyx", true, true},
    {"Exploded", SaveSender::SaveExplodedTessary, "new.tye", true, true},
    {"TextExport", SaveSender::SaveTYXAs, "new.txt", false, false},
    {"OtherExtensionIsText", SaveSender::SaveTYXAs, "new.md", false, false},
    {"RtfExport", SaveSender::SaveTYXAs, "new.rtf", false, false},
    {"OutboxAsDocument", SaveSender::ExportOutbox, "box.tyx", false, true},
    {"OutboxAsText", SaveSender::ExportOutbox, "box.txt", false, false},
};

INSTANTIATE_TEST_SUITE_P(Commands, SaveAs, ::testing::ValuesIn(kSaveAs),
                         [](const auto& info) { return info.param.name; });

TEST(SaveAs, DialogsAskForTheKindsOfTheSender) {
    Fixture f;
    // Nothing is queued, so both dialogs return no name and each command reports "Cancelled.".
    SaveTYXAsClick(f.session, SaveSender::SaveTYXAs);
    SaveTYXAsClick(f.session, SaveSender::SaveExplodedTessary);
    ASSERT_EQ(f.port.dialogs.size(), 2u);
    EXPECT_EQ(f.port.dialogs[0].title, "Save Tessary As...");
    // The filter is label|pattern pairs. Save As offers all four kinds, while Save Exploded offers
    // only .tye.
    EXPECT_EQ(f.port.dialogs[0].filter,
              "Tessary Jumbleton ZUr|*.tyx|Text|*.txt|Rich Text|*.rtf|Tessary Jumbleton ZUr "
              "Exploded|*.tye");
    EXPECT_EQ(f.port.dialogs[1].title, "Save Exploded Tessary");
    EXPECT_EQ(f.port.dialogs[1].filter, "Tessary Jumbleton ZUr Exploded|*.tye");
    EXPECT_EQ(f.port.messages, (std::vector<std::string>{"Cancelled.", "Cancelled."}));
}

TEST(SaveAs, DialogsStartInTheDocumentsFolder) {
    Fixture f;
    // The document's folder is where both dialogs start.
    f.doc.TYFileName = f.dir.File("docs/mine.tyx");
    SaveTYXAsClick(f.session, SaveSender::SaveTYXAs);
    SaveTYXAsClick(f.session, SaveSender::SaveExplodedTessary);
    ASSERT_EQ(f.port.dialogs.size(), 2u);
    EXPECT_EQ(f.port.dialogs[0].initialPath, f.dir.File("docs"));
    EXPECT_EQ(f.port.dialogs[1].initialPath, f.dir.File("docs"));
}

TEST(SaveAs, ExportOutboxWritesOnlyTheOutbox) {
    Fixture f;
    f.Sample();
    const std::string name = f.dir.File("box.tyx");
    f.port.inputs.push_back(name);
    SaveTYXAsClick(f.session, SaveSender::ExportOutbox);
    Fixture g;
    // Read back into a second, empty fixture; the assertion treats 0 as success. The whole "Work"
    // category becomes category 1, and beta lands in a new category 2, "Outboxed Notes". Nothing
    // else is written, so category 3 is unused.
    ASSERT_EQ(ReadTyxFile(g.session, name, 1), 0);
    EXPECT_EQ(g.doc.Name(1), "Work");
    EXPECT_EQ(g.doc.Name(2), "Outboxed Notes");
    EXPECT_EQ(g.doc.NoteText(2, 1), "beta");
    EXPECT_FALSE(g.doc.InUse(3));
}

TEST(SaveAs, SaveExplodedOfAnExplodedDocumentSavesInPlace) {
    Fixture f;
    f.Sample();
    f.doc.TYFileName = f.dir.File("doc.tye");
    // The document is already a .tye, so no dialog is shown and it is saved in place.
    SaveResult r = SaveTYXAsClick(f.session, SaveSender::SaveExplodedTessary);
    EXPECT_TRUE(r.saved);
    EXPECT_TRUE(f.port.dialogs.empty());
    // An exploded document is the .tye index plus a folder named after its stem, here "doc".
    EXPECT_TRUE(fs::is_directory(f.dir.path() / "doc"));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

TEST(SaveAs, FailureOverAnExistingFileKeepsItAndTheState) {
    Fixture f;
    f.Sample();
    // A 1 MiB note makes the save run past the 64 KiB limit set below.
    f.Category(3, "Big", {std::string(1 << 20, 'x')});
    f.doc.TYFileName = f.dir.File("mine.tyx");
    const std::string other = f.DocumentFile("other.tyx", "precious");
    const std::string before = ReadAll(other);
    const auto contents = Contents(f.doc);
    f.port.inputs.push_back(other);
    SaveResult r;
    {
        // Within this scope, writes past 64 KiB fail with EFBIG.
        DiskFullAfter full(64 * 1024);
        r = SaveTYXAsClick(f.session, SaveSender::SaveTYXAs);
    }
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(ReadAll(other), before);
    // The target keeps its old bytes, and no temporary file stays beside it.
    EXPECT_EQ(f.Files(), std::vector<std::string>{"other.tyx"}); // no partial file left
    EXPECT_EQ(f.doc.TYFileName, f.dir.File("mine.tyx"));
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_EQ(Contents(f.doc), contents);
    ASSERT_EQ(f.port.messages.size(), 1u);
    // The system's text for EFBIG is quoted inside the message.
    EXPECT_EQ(f.port.messages[0], "Save failed. The system says:\r\n\"File too large\"");
}

// ---- Save -----------------------------------------------------------------------------

TEST(Save, ATyxDocumentIsSavedInPlace) {
    Fixture f;
    f.Sample();
    f.doc.TYFileName = f.DocumentFile("doc.tyx", "old");
    // A non-empty boilerplate list produces "doc.boilerplate" beside the document.
    f.doc.BoilerplateList = {"Dear Sir,"};
    SaveResult r = SaveTYXClick(f.session, SaveSender::SaveTYX);
    EXPECT_TRUE(r.saved);
    EXPECT_TRUE(f.port.dialogs.empty());
    // A plain Save shows no "Saved." message, unlike Save As.
    EXPECT_TRUE(f.port.messages.empty());
    EXPECT_FALSE(f.doc.DocumentChanged);
    EXPECT_EQ(f.Files(), (std::vector<std::string>{"doc.boilerplate", "doc.tyx"}));
    EXPECT_NE(ReadAll(f.doc.TYFileName).find("call Bob"), std::string::npos);
}

struct SaveAsksCase {
    const char* name;
    // Relative to the temporary folder. "" means untitled.
    std::string document; // TYFileName ("" untitled)
    SaveSender sender;
};

class SaveAsks : public ::testing::TestWithParam<SaveAsksCase> {};

// Untitled, another extension, and an exploded document saved from the menu ask for a
// .tyx name; the name then becomes the document.
TEST_P(SaveAsks, ForATyxNameAndMakesItTheDocument) {
    const auto& p = GetParam();
    Fixture f;
    f.Sample();
    // An empty string keeps the document untitled instead of naming a file in the folder.
    f.doc.TYFileName = p.document.empty() ? "" : f.dir.File(p.document);
    const std::string name = f.dir.File("named.tyx");
    f.port.inputs.push_back(name);
    SaveResult r = SaveTYXClick(f.session, p.sender);
    ASSERT_EQ(f.port.dialogs.size(), 1u);
    EXPECT_EQ(f.port.dialogs[0].title, "Save Tessary");
    // Save offers only .tyx, unlike Save As.
    EXPECT_EQ(f.port.dialogs[0].filter, "Tessary Jumbleton ZUr|*.tyx");
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(f.doc.TYFileName, name);
    EXPECT_FALSE(f.doc.DocumentChanged);
    EXPECT_EQ(f.port.messages, std::vector<std::string>{"Saved."});
    EXPECT_EQ(r.window.caption, "named.tyx");
    EXPECT_EQ(r.window.applicationTitle, "named.tyx");
    EXPECT_EQ(r.window.gridTip, " " + name);
}

// An exploded document asks for a name only from the menu; from code it saves in place, as the
// next test shows.
const SaveAsksCase kSaveAsks[] = {
    {"Untitled", "", SaveSender::SaveTYX},
    {"UntitledFromCode", "", SaveSender::Code},
    {"TextName", "notes.txt", SaveSender::SaveTYX},
    {"ExplodedFromTheMenu", "doc.tye", SaveSender::SaveTYX},
};

INSTANTIATE_TEST_SUITE_P(Commands, SaveAsks, ::testing::ValuesIn(kSaveAsks),
                         [](const auto& info) { return info.param.name; });

TEST(Save, ExplodedDocumentFromCodeIsSavedInPlace) {
    Fixture f;
    f.Sample();
    f.doc.TYFileName = f.dir.File("doc.tye");
    EXPECT_TRUE(SaveTYXClick(f.session, SaveSender::Code).saved);
    EXPECT_TRUE(f.port.dialogs.empty());
    EXPECT_TRUE(fs::is_directory(f.dir.path() / "doc"));
}

// Three attempts in turn: the dialog is cancelled; then an existing name whose overwrite prompt is
// cancelled; then the same name with Ok, which overwrites.
TEST(Save, CancelledDialogOrOverwriteLeavesTwoAndWritesNothing) {
    Fixture f;
    f.Sample();
    // No input is queued, so the dialog returns nothing.
    EXPECT_FALSE(SaveTYXClick(f.session, SaveSender::Code).saved);
    EXPECT_EQ(f.session.SaveFailed, SaveOutcome::Cancelled);

    const std::string existing = f.DocumentFile("there.tyx", "keep me");
    f.port.inputs.push_back(existing);
    f.port.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(SaveTYXClick(f.session, SaveSender::Code).saved);
    EXPECT_EQ(f.session.SaveFailed, SaveOutcome::Cancelled);
    EXPECT_EQ(f.port.messages, std::vector<std::string>{"File exists.  Overwrite it?"});
    EXPECT_NE(ReadAll(existing).find("keep me"), std::string::npos);
    // A refused overwrite changes nothing: the document stays unsaved and untitled.
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_TRUE(f.doc.TYFileName.empty());

    f.port.inputs.push_back(existing);
    f.port.answers.push_back(Answer::Ok);
    EXPECT_TRUE(SaveTYXClick(f.session, SaveSender::Code).saved);
    EXPECT_EQ(f.session.SaveFailed, SaveOutcome::Ok);
    EXPECT_NE(ReadAll(existing).find("call Bob"), std::string::npos);
}

TEST(MarkSaved, ClearsTheChangeAndTheFileMenuFollows) {
    Fixture f;
    f.Sample();
    // Mark Saved is enabled while the document has changes. Export Outbox is enabled while some
    // option line carries "[S]".
    FileMenuState menu = FileMClick(f.session);
    EXPECT_TRUE(menu.markSavedEnabled);
    EXPECT_TRUE(menu.exportOutboxEnabled);
    MarkSavedClick(f.session);
    EXPECT_FALSE(f.doc.DocumentChanged);
    // These two lines held the sample's only "[S]" flags (beta and "Work"), so clearing them
    // disables Export Outbox.
    f.doc.OptionLines[1][2].clear();
    f.doc.OptionLines[2][0].clear();
    menu = FileMClick(f.session);
    EXPECT_FALSE(menu.markSavedEnabled);
    EXPECT_FALSE(menu.exportOutboxEnabled);
}

// ---- Open, Reopen, history and side files ------------------------------------------------

TEST(Open, ReadsTheDocumentWithItsSideFilesBackupAndHistory) {
    Fixture f;
    const std::string path = f.DocumentFile("doc.tyx", "hello");
    WriteAll(f.dir.File("doc.boilerplate"), "Dear Sir,\r\nYours,\r\n");
    // The keyword file mixes CRLF and LF breaks and has no final break. All three words must still
    // be read, and they come back sorted.
    WriteAll(f.dir.File("doc.keywords"), "zebra\r\nApple\nmango");
    // A co-editor mark left behind by the session that saved the document.
    WriteAll(path, ReadAll(path) + "0 0 [B][CoEditor]0000065537\r\nmarked~end~\r\n");
    // The opened path is already in the middle of the history, so its place there must not change.
    f.doc.History = {"/a.tyx", path, "/b.tyx"};
    f.doc.BoilerplateList = {"from before"};
    f.doc.TYFileName = f.dir.File("previous.tyx");
    f.port.inputs.push_back(path);

    WindowChanges w = OpenTYXClick(f.session, OpenSender::OpenTYX);

    ASSERT_EQ(f.port.dialogs.size(), 1u);
    EXPECT_EQ(f.port.dialogs[0].title, "Open Tessary");
    EXPECT_EQ(f.port.dialogs[0].filter, "Tessary Jumbleton ZUr|*.tyx");
    EXPECT_TRUE(f.port.messages.empty());
    EXPECT_EQ(f.doc.TYFileName, path);
    EXPECT_EQ(f.doc.NoteText(1, 1), "hello");
    EXPECT_EQ(OptionLine(f.doc, 1, 2), "[B]");
    EXPECT_FALSE(f.doc.DocumentChanged);
    // The backup runs in the background: wait for it, then let the report say anything it has to.
    DocumentBackup(f.session).Wait();
    ReportFinishedBackup(f.session);
    EXPECT_TRUE(f.port.messages.empty());
    EXPECT_EQ(ReadAll(path + ".bak"), ReadAll(path));
    // The trailing CRLF of the boilerplate file adds no empty entry.
    EXPECT_EQ(f.doc.BoilerplateList, (StringList{"Dear Sir,", "Yours,"}));
    EXPECT_EQ(f.doc.KeywordList, (StringList{"Apple", "mango", "zebra"}));
    // A path already in the history keeps its place.
    EXPECT_EQ(f.doc.History, (StringList{"/a.tyx", path, "/b.tyx"}));
    EXPECT_EQ(w.caption, "doc.tyx");
    EXPECT_EQ(w.applicationTitle, "doc.tyx");
    EXPECT_EQ(w.gridTip, " " + path);
    // The icon tip holds at most the first 63 characters of the path.
    EXPECT_EQ(w.iconTip, path.substr(0, 63));
    // The document open before this one becomes the one offered for reopening.
    EXPECT_EQ(w.reopenFile, f.dir.File("previous.tyx"));
    EXPECT_TRUE(w.documentLoaded);
    EXPECT_FALSE(w.documentClosed);
    // The editor goes back to the first note of the first category.
    EXPECT_EQ(f.session.view.EditorCell, (Cell{1, 1}));
}

TEST(Open, ExplodedDocumentLoadsItsSideFilesOnce) {
    Fixture f;
    f.Sample();
    f.doc.KeywordList = {"kw"};
    const std::string index = f.dir.File("doc.tye");
    // Writes the sample as an exploded document, then its side files next to the index.
    ASSERT_TRUE(WriteDocument(f.session, index, false, -1));
    SaveSideFiles(f.session, index);
    // A fresh fixture opens it, so nothing can come from the first session's memory.
    Fixture g;
    g.port.inputs.push_back(index);
    WindowChanges w = OpenTYXClick(g.session, OpenSender::OpenExploded);
    ASSERT_EQ(g.port.dialogs.size(), 1u);
    EXPECT_EQ(g.port.dialogs[0].title, "Open Exploded Tessary");
    EXPECT_EQ(g.port.dialogs[0].filter, "Tessary Jumbleton ZUr Exploded|*.tye");
    EXPECT_TRUE(g.port.messages.empty());
    EXPECT_EQ(g.doc.TYFileName, index);
    EXPECT_EQ(g.doc.KeywordList, StringList{"kw"});
    EXPECT_EQ(g.doc.NoteText(2, 1), "call Bob");
    EXPECT_TRUE(w.documentLoaded);
    EXPECT_FALSE(w.reopenFile.has_value()); // nothing was open before
    EXPECT_EQ(g.doc.History, StringList{index});
}

struct OpenFailureCase {
    const char* name;
    std::string file;
    // Empty means the file is never created, for the "Vanished" case.
    std::string bytes;   // written unless empty
    // Empty selects the default "<path> exists but couldn`t be read.".
    std::string message; // after the path for reader failures
};

class OpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailure, ReportsAndKeepsTheDocument) {
    const auto& p = GetParam();
    Fixture f;
    f.Sample();
    f.doc.TYFileName = f.dir.File("previous.tyx");
    f.doc.KeywordList = {"kw"};
    const std::string path = f.dir.File(p.file);
    if (!p.bytes.empty()) WriteAll(path, p.bytes);
    f.port.inputs.push_back(path);

    WindowChanges w = OpenTYXClick(f.session, OpenSender::OpenTYX);

    // No answer is queued for the save prompt, and no save is made before the failure is reported.
    ASSERT_EQ(f.port.messages.size(), 2u);
    EXPECT_EQ(f.port.messages[0], "Current file unsaved; save it?");
    EXPECT_EQ(f.port.messages[1],
              p.message.empty() ? path + " exists but couldn`t be read." : p.message);
    // The user declined to save: the document that could not replace it stays open
    // as it was, unsaved changes and all.
    EXPECT_EQ(f.doc.TYFileName, f.dir.File("previous.tyx"));
    EXPECT_EQ(f.doc.Name(1), "Ideas");
    EXPECT_EQ(f.doc.NoteText(2, 1), "call Bob");
    EXPECT_EQ(f.doc.KeywordList, StringList{"kw"});
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_FALSE(w.documentClosed);
    EXPECT_FALSE(w.documentLoaded);
    // A failed open adds nothing to the history and makes no backup.
    EXPECT_TRUE(f.doc.History.empty());
    EXPECT_FALSE(fs::exists(path + ".bak"));
}

// "OtherExtension" holds readable bytes but is refused for its .txt name. "EmptyExplodedFolder"
// has a .tye index without its folder, so the system's error is shown instead.
const OpenFailureCase kOpenFailures[] = {
    {"Damaged", "bad.tyx", "this is not a document", ""},
    {"Vanished", "gone.tyx", "", ""},
    {"OtherExtension", "notes.txt", "0 0\r\n~end~\r\n", ""},
    {"EmptyExplodedFolder", "empty.tye", "0 0\r\nTYVersion=201\r\n~end~\r\n",
     "The system says:\r\nNo such file or directory"},
};

INSTANTIATE_TEST_SUITE_P(Commands, OpenFailure, ::testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return info.param.name; });

TEST(Open, UnsavedChangesAreSavedFirstWhenTheUserSaysYes) {
    Fixture f;
    f.Sample();
    const std::string mine = f.DocumentFile("mine.tyx", "old");
    f.doc.TYFileName = mine;
    const std::string other = f.DocumentFile("other.tyx", "other");
    // Yes saves the current document in place before the other one is opened.
    f.port.answers.push_back(Answer::Yes);
    f.port.inputs.push_back(other);
    OpenTYXClick(f.session, OpenSender::OpenTYX);
    EXPECT_NE(ReadAll(mine).find("call Bob"), std::string::npos);
    EXPECT_EQ(f.doc.TYFileName, other);
    EXPECT_EQ(f.doc.NoteText(1, 1), "other");
}

TEST(Open, NothingIsOpenedWhenTheWantedSaveFails) {
    Fixture f;
    f.Sample();
    // A 1 MiB note makes the wanted save fail under the 64 KiB limit below.
    f.Category(3, "Big", {std::string(1 << 20, 'x')});
    const std::string mine = f.DocumentFile("mine.tyx", "old");
    const std::string before = ReadAll(mine);
    f.doc.TYFileName = mine;
    const auto contents = Contents(f.doc);
    f.port.answers.push_back(Answer::Yes);
    f.port.inputs.push_back(f.DocumentFile("other.tyx", "other"));
    {
        DiskFullAfter full(64 * 1024);
        OpenTYXClick(f.session, OpenSender::OpenTYX);
    }
    // The open dialog is never shown: the unsaved document is saved first, and its failure stops
    // the command.
    EXPECT_TRUE(f.port.dialogs.empty());
    EXPECT_EQ(ReadAll(mine), before);
    EXPECT_EQ(f.doc.TYFileName, mine);
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_EQ(Contents(f.doc), contents);
}

TEST(Open, NothingIsOpenedWhenTheSaveAsOfAnUntitledDocumentIsCancelled) {
    Fixture f;
    f.Sample();
    const auto contents = Contents(f.doc);
    f.port.answers.push_back(Answer::Yes);
    // The first input answers the Save As that the Yes starts. The second would answer the open
    // dialog, which must never be shown.
    f.port.inputs.push_back(std::nullopt); // Save As cancelled
    f.port.inputs.push_back(f.DocumentFile("other.tyx", "other"));
    OpenTYXClick(f.session, OpenSender::OpenTYX);
    EXPECT_EQ(f.port.messages,
              (std::vector<std::string>{"Current file unsaved; save it?", "Cancelled."}));
    EXPECT_EQ(f.port.dialogs.size(), 1u);
    EXPECT_EQ(Contents(f.doc), contents);
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(Open, TextExportInsteadOfTheWantedSaveOpensNothing) {
    Fixture f;
    f.Sample();
    f.port.answers.push_back(Answer::Yes);
    // Answering Yes on an untitled document leads to Save As. A .txt name there is only an export,
    // so the document stays unsaved and the open does not go ahead.
    f.port.inputs.push_back(f.dir.File("copy.txt"));
    f.port.inputs.push_back(f.DocumentFile("other.tyx", "other"));
    OpenTYXClick(f.session, OpenSender::OpenTYX);
    EXPECT_TRUE(fs::exists(f.dir.File("copy.txt")));
    EXPECT_EQ(f.doc.Name(1), "Ideas");
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(Open, AnsweringNoDropsTheChanges) {
    Fixture f;
    f.Sample();
    const std::string other = f.DocumentFile("other.tyx", "other");
    // No drops the unsaved changes and opens the other document.
    f.port.answers.push_back(Answer::No);
    f.port.inputs.push_back(other);
    OpenTYXClick(f.session, OpenSender::OpenTYX);
    EXPECT_EQ(f.doc.NoteText(1, 1), "other");
    EXPECT_FALSE(f.doc.DocumentChanged);
}

TEST(Reopen, OpensTheRememberedDocumentWhenItExists) {
    Fixture f;
    const std::string a = f.DocumentFile("a.tyx", "A");
    const std::string b = f.DocumentFile("b.tyx", "B");
    f.port.inputs.push_back(a);
    // Nothing was open before the first document, so nothing can be reopened yet.
    WindowChanges w = OpenTYXClick(f.session, OpenSender::OpenTYX);
    EXPECT_FALSE(w.reopenFile.has_value());
    f.port.inputs.push_back(b);
    w = OpenTYXClick(f.session, OpenSender::OpenTYX);
    ASSERT_EQ(w.reopenFile, a);

    // Reopening a path needs no dialog, so the dialog count stays at 2. The document left behind,
    // b, becomes the next to reopen.
    w = OpenTYXClick(f.session, OpenSender::ReOpenTYX, *w.reopenFile);
    EXPECT_EQ(f.doc.NoteText(1, 1), "A");
    EXPECT_EQ(w.reopenFile, b);
    EXPECT_EQ(f.port.dialogs.size(), 2u);

    // A remembered document that vanished: nothing happens.
    fs::remove(b);
    // A vanished remembered file is ignored without a message.
    w = OpenTYXClick(f.session, OpenSender::ReOpenTYX, b);
    EXPECT_EQ(f.doc.TYFileName, a);
    EXPECT_EQ(f.doc.NoteText(1, 1), "A");
    EXPECT_TRUE(f.port.messages.empty());
}

TEST(ReopenHistory, ChoosesFromTheHistory) {
    Fixture f;
    // With an empty history there is nothing to choose, so the command only reports it.
    EXPECT_FALSE(ReopenHistoryClick(f.session, "doc.tyx").documentLoaded);
    EXPECT_EQ(f.port.messages, std::vector<std::string>{"No files in history."});
    f.port.messages.clear();

    const std::string a = f.DocumentFile("a.tyx", "A");
    const std::string b = f.DocumentFile("b.tyx", "B");
    f.doc.History = {a, b};
    // Choice 1 picks b. b is already in the history, so the history keeps its order.
    f.port.choices.push_back(1);
    WindowChanges w = ReopenHistoryClick(f.session, "caption");
    EXPECT_EQ(f.port.chooserCaptions, std::vector<std::string>{"caption"});
    EXPECT_TRUE(w.documentLoaded);
    EXPECT_EQ(f.doc.TYFileName, b);
    EXPECT_EQ(f.doc.NoteText(1, 1), "B");
    EXPECT_EQ(f.doc.History, (StringList{a, b}));

    // Chooser cancelled: nothing happens.
    EXPECT_FALSE(ReopenHistoryClick(f.session, "caption").documentLoaded);
    EXPECT_EQ(f.doc.TYFileName, b);
}

TEST(ReopenHistory, AVanishedEntryIsReportedAndTheDocumentStays) {
    Fixture f;
    f.Sample();
    f.doc.TYFileName = f.dir.File("mine.tyx");
    f.doc.History = {f.dir.File("gone.tyx")};
    f.port.choices.push_back(0);
    WindowChanges w = ReopenHistoryClick(f.session, "mine.tyx");
    // Only the system error appears, with no save prompt, so the chosen file is checked before the
    // unsaved document is dealt with.
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{"The system says:\r\nNo such file or directory"});
    EXPECT_FALSE(w.documentClosed);
    EXPECT_EQ(f.doc.Name(1), "Ideas");
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_EQ(f.doc.TYFileName, f.dir.File("mine.tyx"));
}

TEST(ReopenHistory, SavedDocumentBecomesTheReopenFile) {
    Fixture f;
    f.Sample();
    const std::string mine = f.DocumentFile("mine.tyx", "old");
    f.doc.TYFileName = mine;
    const std::string other = f.DocumentFile("other.tyx", "other");
    f.doc.History = {other};
    f.port.choices.push_back(0);
    // Yes saves mine in place, and the saved document becomes the one to reopen.
    f.port.answers.push_back(Answer::Yes);
    WindowChanges w = ReopenHistoryClick(f.session, "mine.tyx");
    EXPECT_EQ(w.reopenFile, mine);
    EXPECT_NE(ReadAll(mine).find("call Bob"), std::string::npos);
    EXPECT_EQ(f.doc.TYFileName, other);
}

struct HistoryCase {
    const char* name;
    StringList before;
    std::string path;
    StringList after;
};

class History : public ::testing::TestWithParam<HistoryCase> {};

// A new path goes first. A path already present stays where it is, compared case-sensitively. The
// list is cut to 30, dropping the oldest, which also trims a list that was already longer.
TEST_P(History, NewestFirstNeverTwiceAtMostThirty) {
    const auto& p = GetParam();
    TessaryDocument doc;
    doc.History = p.before;
    AddToHistory(doc, p.path);
    EXPECT_EQ(doc.History, p.after);
}

// Makes "/d/from.tyx" through "/d/to.tyx", in ascending order.
StringList Numbered(int from, int to) {
    StringList list;
    for (int i = from; i <= to; ++i)
        list.push_back("/d/" + std::to_string(i) + ".tyx");
    return list;
}

// Takes a by value so the result can be built and returned without touching the caller's list.
StringList Concat(StringList a, const StringList& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const HistoryCase kHistory[] = {
    {"Empty", {}, "/x.tyx", {"/x.tyx"}},
    {"NewGoesFirst", {"/a.tyx", "/b.tyx"}, "/x.tyx", {"/x.tyx", "/a.tyx", "/b.tyx"}},
    {"PresentKeepsItsPlace",
     {"/a.tyx", "/b.tyx", "/c.tyx"},
     "/b.tyx",
     {"/a.tyx", "/b.tyx", "/c.tyx"}},
    {"AlreadyFirst", {"/a.tyx", "/b.tyx"}, "/a.tyx", {"/a.tyx", "/b.tyx"}},
    {"CaseMatters", {"/a.tyx"}, "/A.tyx", {"/A.tyx", "/a.tyx"}},
    {"FullDropsTheOldest", Numbered(1, 30), "/x.tyx", Concat({"/x.tyx"}, Numbered(1, 29))},
    {"FullAndPresentKeepsAll", Numbered(1, 30), "/d/30.tyx", Numbered(1, 30)},
    {"OverfullIsCut", Numbered(1, 35), "/x.tyx", Concat({"/x.tyx"}, Numbered(1, 29))},
};

INSTANTIATE_TEST_SUITE_P(Commands, History, ::testing::ValuesIn(kHistory),
                         [](const auto& info) { return info.param.name; });

TEST(LoadSideFiles, BackupCopyRules) {
    Fixture f;
    // Off: no copy.
    f.session.settings.KeepOldCopy = false;
    const std::string path = f.DocumentFile("doc.tyx", "x");
    LoadSideFiles(f.session, path);
    DocumentBackup(f.session).Wait();
    ReportFinishedBackup(f.session);
    EXPECT_FALSE(fs::exists(path + ".bak"));
    EXPECT_TRUE(f.port.messages.empty());

    // The floppy rule still looks for "a:\" in the path.
    f.session.settings.KeepOldCopy = true;
    // The folder is literally named "A:\" so that the path holds that text. A path holding it gets
    // no backup, only a message.
    fs::create_directory(f.dir.path() / "A:\\");
    const std::string floppy = f.dir.File("A:\\/doc.tyx");
    WriteAll(floppy, "x");
    LoadSideFiles(f.session, floppy);
    DocumentBackup(f.session).Wait();
    ReportFinishedBackup(f.session);
    EXPECT_FALSE(fs::exists(floppy + ".bak"));
    EXPECT_EQ(f.port.messages, std::vector<std::string>{"Not making .bak-up to A: drive."});
    f.port.messages.clear();

    // An old backup is replaced whole, with the document's permission bits.
    WriteAll(path + ".bak", std::string(100000, 'o'));
    ::chmod(path.c_str(), 0640);
    LoadSideFiles(f.session, path);
    DocumentBackup(f.session).Wait();
    ReportFinishedBackup(f.session);
    EXPECT_TRUE(f.port.messages.empty());
    EXPECT_EQ(ReadAll(path + ".bak"), ReadAll(path));
    EXPECT_EQ(fs::status(path + ".bak").permissions(), fs::perms(0640));
    // No temporary file is left next to the backup.
    EXPECT_EQ(f.Files(), (std::vector<std::string>{"A:\\", "doc.tyx", "doc.tyx.bak"}));
}

// A copy that cannot be made is told once, by the first report after it has ended; the
// document stays open and nothing is added beside it.
struct BackupFailureCase {
    const char* name;
    // Runs on the document's path before LoadSideFiles is called.
    std::function<void(const std::string& path)> spoil; // after the read, before the copy
    // The folder's full contents afterwards, relative and sorted.
    std::vector<std::string> files;                     // in the folder afterwards
};

class BackupFailure : public ::testing::TestWithParam<BackupFailureCase> {};

TEST_P(BackupFailure, IsToldOnceWhenTheCopyHasEnded) {
    Fixture f;
    const std::string path = f.DocumentFile("doc.tyx", "x");
    GetParam().spoil(path);

    // The open itself succeeds and reports nothing; the failed copy is only told later.
    WindowChanges w = LoadSideFiles(f.session, path);
    EXPECT_TRUE(f.port.messages.empty()); // told by the report, not by the open
    EXPECT_EQ(f.doc.TYFileName, path);
    EXPECT_TRUE(w.documentLoaded);

    DocumentBackup(f.session).Wait();
    EXPECT_TRUE(DocumentBackup(f.session).Failed());
    // Reported twice, but the failure must appear only once.
    ReportFinishedBackup(f.session);
    ReportFinishedBackup(f.session);
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{"\"" + path + "\"\r\ncould not be backed up."});
    std::vector<std::string> files;
    // Recursive, so that files inside a folder that holds the backup's name are counted too.
    for (const auto& e : fs::recursive_directory_iterator(f.dir.path()))
        files.push_back(fs::relative(e.path(), f.dir.path()));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, GetParam().files);
}

// A non-empty folder named "doc.tyx.bak" cannot be replaced and must survive. If the document is
// removed, nothing at all may remain.
const BackupFailureCase kBackupFailures[] = {
    {"FolderHoldsTheName",
     [](const std::string& path) { fs::create_directories(path + ".bak/inside"); },
     {"doc.tyx", "doc.tyx.bak", "doc.tyx.bak/inside"}},
    {"DocumentGone", [](const std::string& path) { fs::remove(path); }, {}},
};

INSTANTIATE_TEST_SUITE_P(Commands, BackupFailure, ::testing::ValuesIn(kBackupFailures),
                         [](const auto& info) { return info.param.name; });

TEST(LoadSideFiles, FailedCopyIsToldByTheNextOpenIfNotBefore) {
    Fixture f;
    const std::string first = f.DocumentFile("first.tyx", "x");
    const std::string second = f.DocumentFile("second.tyx", "y");
    // A folder holding the ".bak" name makes the first copy fail.
    fs::create_directory(first + ".bak");
    LoadSideFiles(f.session, first);
    // The second open comes before any report. The first copy's failure must still be told once,
    // and the second copy must succeed.
    LoadSideFiles(f.session, second);
    DocumentBackup(f.session).Wait();
    ReportFinishedBackup(f.session);
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{"\"" + first + "\"\r\ncould not be backed up."});
    EXPECT_EQ(ReadAll(second + ".bak"), ReadAll(second));
}

// The backup is the document as it was opened, although a save replaces the document
// while the copy is still to run; the old backup stays whole until the new one is.
TEST(LoadSideFiles, BackupHoldsTheDocumentAsOpenedWhenASaveReplacesIt) {
    Fixture f;
    // A 1.5 MB document gives the copy real work while the save replaces the file.
    const std::string path = f.DocumentFile("doc.tyx", std::string(1500000, 'n') + "end");
    const std::string opened = ReadAll(path);
    WriteAll(path + ".bak", "old backup");
    ASSERT_EQ(ReadTyxFile(f.session, path, 1), 0);
    std::promise<void> go;
    // The hook blocks the copy until the promise is set. A shared_future is copyable, which
    // std::function needs, while a plain future is not.
    DocumentBackup(f.session).beforeCopy = [ready = go.get_future().share()] { ready.wait(); };

    LoadSideFiles(f.session, path);
    f.doc.CategoryNotes[1][1].text = "saved meanwhile";
    // Replaces the document on disk while its copy is still held back.
    ASSERT_TRUE(SaveDocumentSafely(f.session, path));
    const std::string saved = ReadAll(path);
    ASSERT_NE(saved, opened);
    EXPECT_FALSE(DocumentBackup(f.session).Finished());
    ReportFinishedBackup(f.session); // nothing to tell while it runs
    EXPECT_TRUE(f.port.messages.empty());
    // The old backup must stay whole until the new copy has finished.
    EXPECT_EQ(ReadAll(path + ".bak"), "old backup");

    go.set_value();
    DocumentBackup(f.session).Wait();
    const std::string backup = ReadAll(path + ".bak");
    // EXPECT_TRUE on equality, so a failure does not print 1.5 MB. The message shows the size and
    // the last 30 bytes instead.
    EXPECT_TRUE(backup == opened) << "the backup holds " << backup.size() << " bytes, "
                                  << backup.substr(backup.size() - 30);
    EXPECT_EQ(ReadAll(path), saved);
    EXPECT_EQ(f.Files(), (std::vector<std::string>{"doc.tyx", "doc.tyx.bak"}));
    ReportFinishedBackup(f.session);
    EXPECT_TRUE(f.port.messages.empty());
}

// Whatever ends the document waits for its copy: no thread runs on, no backup is half
// written. The copy is held back a little so that it is still running when they start.
struct BackupEndCase {
    const char* name;
    // Receives the optional so that the "SessionEnds" case can destroy the session with reset().
    std::function<void(std::optional<Session>& session, const std::string& other)> end;
};

class BackupEnd : public ::testing::TestWithParam<BackupEndCase> {};

TEST_P(BackupEnd, WaitsForTheCopy) {
    TempDir dir;
    // Declared before the session, so the port outlives it and its messages can still be read
    // after a reset.
    Port port;
    std::optional<Session> session;
    session.emplace(port);
    const std::string path = dir.File("doc.tyx");
    const std::string other = dir.File("other.tyx");
    WriteAll(path, "document");
    WriteAll(other, "other");
    // The 100 ms sleep keeps the copy running while the case ends the document.
    DocumentBackup(*session).beforeCopy = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };

    LoadSideFiles(*session, path);
    GetParam().end(session, other);
    // The backup's name holds the whole copy: the rename at its end has happened.
    EXPECT_EQ(ReadAll(path + ".bak"), ReadAll(path));
    EXPECT_TRUE(port.messages.empty());
}

// Closing the document, opening another, and destroying the session must each wait for the running
// copy.
const BackupEndCase kBackupEnds[] = {
    {"Close", [](std::optional<Session>& s, const std::string&) { CloseDocumentModel(*s); }},
    {"OpenAnother",
     [](std::optional<Session>& s, const std::string& other) { LoadSideFiles(*s, other); }},
    {"SessionEnds", [](std::optional<Session>& s, const std::string&) { s.reset(); }},
};

INSTANTIATE_TEST_SUITE_P(Commands, BackupEnd, ::testing::ValuesIn(kBackupEnds),
                         [](const auto& info) { return info.param.name; });

TEST(LoadSideFiles, MissingSideFilesEmptyTheListsAndCoEditorMarksGo) {
    Fixture f;
    f.doc.BoilerplateList = {"old"};
    f.doc.KeywordList = {"old"};
    // Row 0's line is nothing but a mark. Row 1 keeps "[B]" once its mark is gone. Row 2 has two
    // marks in a row before "[S]", and both must go.
    f.Category(1, "C", {"a", "b"},
               {"[CoEditor]0000000007", "[B][CoEditor]0000065537",
                "[CoEditor]0000000001[CoEditor]0000000002[S]"});
    // Stale view positions from the previous document must be reset by the open.
    f.session.view.CurrentCol = 4;
    f.session.view.EditorCell = Cell{3, 9};
    LoadSideFiles(f.session, f.DocumentFile("doc.tyx", "x"));
    // No boilerplate or keyword file exists beside the new document, so the old lists are emptied,
    // not kept.
    EXPECT_TRUE(f.doc.BoilerplateList.empty());
    EXPECT_TRUE(f.doc.KeywordList.empty());
    EXPECT_EQ(OptionLine(f.doc, 1, 1), "[B]");
    EXPECT_EQ(OptionLine(f.doc, 1, 2), "[S]");
    EXPECT_EQ(f.session.view.CurrentCol, 1);
    EXPECT_EQ(f.session.view.EditorCell, (Cell{1, 1}));
}

// ---- timed autosave ---------------------------------------------------------------------

struct AutosaveCase {
    const char* name;
    std::string document; // "" untitled
    // 2 is the timed mode used here; 0 is not timed.
    int mode;
    bool changed;
    // Empty means no caption is shown.
    std::string caption; // after the tick that checks
    bool saves;
};

class Autosave : public ::testing::TestWithParam<AutosaveCase> {};

TEST_P(Autosave, ChecksEveryAutoSaveSecondsPlusOneTicks) {
    const auto& p = GetParam();
    Fixture f;
    f.Sample();
    f.session.settings.AutoSave = p.mode;
    // With 3 seconds, ticks 1 to 3 only count. The fourth tick (3 + 1) checks, then resets the
    // count to 0.
    f.session.settings.AutoSaveSeconds = 3;
    f.doc.DocumentChanged = p.changed;
    f.doc.TYFileName = p.document.empty() ? "" : f.dir.File(p.document);
    f.session.view.AutosaveTimerEnabled = true;
    f.session.view.AutosaveTicks = 0;
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_FALSE(AutosaveTick(f.session).caption.has_value());
        EXPECT_EQ(f.session.view.AutosaveTicks, tick);
    }
    // Nothing is saved before the checking tick.
    EXPECT_TRUE(f.Files().empty());
    WindowChanges w = AutosaveTick(f.session);
    EXPECT_EQ(f.session.view.AutosaveTicks, 0);
    EXPECT_EQ(w.caption.value_or(""), p.caption);
    EXPECT_EQ(!f.Files().empty(), p.saves);
    // A save clears the change. A skipped or absent save leaves it as it was.
    EXPECT_EQ(f.doc.DocumentChanged, p.changed && !p.saves);
    EXPECT_TRUE(f.port.messages.empty());
}

// Only a changed .tyx document in timed mode is saved. Untitled and exploded documents get a
// caption explaining why not.
const AutosaveCase kAutosave[] = {
    {"SavesATyxDocument", "doc.tyx", 2, true, "", true},
    {"Untitled", "", 2, true, "Autosave was not performed - file has no name.", false},
    {"Exploded", "doc.tye", 2, true, "Autosave was not performed - file is an exploded tessary.",
     false},
    {"NothingChanged", "doc.tyx", 2, false, "", false},
    {"NotTimedMode", "doc.tyx", 0, true, "", false},
};

INSTANTIATE_TEST_SUITE_P(Commands, Autosave, ::testing::ValuesIn(kAutosave),
                         [](const auto& info) { return info.param.name; });

TEST(Autosave, ChangeRestartsTheCountAndArmsTheTimer) {
    Fixture f;
    f.session.settings.AutoSave = 2;
    f.session.settings.AutoSaveSeconds = 2;
    // The timer starts disabled, so a tick neither counts nor checks.
    EXPECT_FALSE(AutosaveTick(f.session).caption.has_value()); // timer off: nothing
    EXPECT_EQ(f.session.view.AutosaveTicks, 0);
    // A change turns the timer on and restarts the count.
    MarkDocumentChanged(f.session);
    ASSERT_TRUE(f.session.view.AutosaveTimerEnabled);
    AutosaveTick(f.session);
    AutosaveTick(f.session);
    // After two ticks the count is back at 0. Two more ticks then only count, and the third
    // checks.
    MarkDocumentChanged(f.session);
    EXPECT_EQ(f.session.view.AutosaveTicks, 0);
    AutosaveTick(f.session);
    AutosaveTick(f.session);
    EXPECT_EQ(AutosaveTick(f.session).caption, "Autosave was not performed - file has no name.");
}

TEST(Autosave, FailedSaveIsReportedOnceAndKeepsTheChange) {
    Fixture f;
    f.Sample();
    f.session.settings.AutoSave = 2;
    // With 0 seconds the very first tick checks.
    f.session.settings.AutoSaveSeconds = 0;
    f.doc.TYFileName = f.dir.File("vanished/doc.tyx"); // its folder is gone
    MarkDocumentChanged(f.session);
    AutosaveTick(f.session);
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{"Save failed. The system says:\r\n\"No such file or "
                                       "directory\""});
    EXPECT_TRUE(f.doc.DocumentChanged);
    // The timer stays off until the next change, so the message does not repeat.
    EXPECT_FALSE(f.session.view.AutosaveTimerEnabled);
    AutosaveTick(f.session);
    EXPECT_EQ(f.port.messages.size(), 1u);
}

TEST(SaveHooks, SaveAfterEachChangeKeepsTheChangeWhenItFails) {
    Fixture f;
    f.Sample();
    f.doc.DocumentChanged = false;
    // Mode 1 saves on every change, through FileSaveRequests, which handles MarkDocumentChanged
    // while it lives.
    f.session.settings.AutoSave = 1;
    FileSaveRequests saver(f.session);
    f.doc.TYFileName = f.dir.File("doc.tyx");
    MarkDocumentChanged(f.session);
    // The save happened during the change, so the document is clean again.
    EXPECT_FALSE(f.doc.DocumentChanged);
    EXPECT_NE(ReadAll(f.doc.TYFileName).find("call Bob"), std::string::npos);

    f.doc.TYFileName = f.dir.File("vanished/doc.tyx");
    // The folder does not exist, so the save fails and the change stays.
    MarkDocumentChanged(f.session);
    EXPECT_TRUE(f.doc.DocumentChanged);

    // Untitled: Save As, cancelled.
    f.doc.TYFileName.clear();
    f.doc.DocumentChanged = false;
    // Collects the window changes a save produces; applied refers to the last one received.
    struct : WindowChangeSink {
        WindowChanges last;
        void Apply(const WindowChanges& w) override { last = w; }
    } sink;
    WindowChanges& applied = sink.last;
    FileSaveRequests applying(f.session, &sink);
    // Untitled, so Save As is shown. No input is queued, which cancels it and leaves the change.
    MarkDocumentChanged(f.session);
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_EQ(f.port.messages.back(), "Cancelled.");
    f.port.inputs.push_back(f.dir.File("named.tyx"));
    MarkDocumentChanged(f.session);
    EXPECT_FALSE(f.doc.DocumentChanged);
    // Once named through the dialog, the new caption reaches the sink.
    EXPECT_EQ(applied.caption, "named.tyx");
}

// ---- saving a note, showing a list -----------------------------------------------------

TEST(SaveTextAs, PlainForTxtAndTheTextAsItIsOtherwise) {
    Fixture f;
    const std::string rtf = "{\\rtf1\\ansi Hello \\b world\\b0\\par }";
    f.port.inputs.push_back(f.dir.File("note.txt"));
    // Saving as .txt writes MakePlain's text of the RTF; any other name gets the text unchanged.
    EXPECT_TRUE(SaveTextAs(f.session, rtf));
    EXPECT_EQ(ReadAll(f.dir.File("note.txt")), MakePlain(rtf));
    f.port.inputs.push_back(f.dir.File("note.rtf"));
    EXPECT_TRUE(SaveTextAs(f.session, rtf));
    EXPECT_EQ(ReadAll(f.dir.File("note.rtf")), rtf);
    EXPECT_EQ(f.port.messages, (std::vector<std::string>{"Saved.", "Saved."}));
    ASSERT_EQ(f.port.dialogs.size(), 2u);
    EXPECT_EQ(f.port.dialogs[0].title, "Save Note as...");
    // RTF text is offered as Text or Rich Text.
    EXPECT_EQ(f.port.dialogs[0].filter, "Text|*.txt|Rich Text|*.rtf");

    EXPECT_FALSE(SaveTextAs(f.session, "plain")); // cancelled
    // Plain text is only offered as .txt. No input is queued, so the dialog is cancelled and no
    // message is added.
    EXPECT_EQ(f.port.dialogs.back().filter, "Text|*.txt");
    EXPECT_EQ(f.port.messages.size(), 2u);
}

TEST(SaveTextAs, FailureKeepsTheOldFile) {
    Fixture f;
    const std::string name = f.dir.File("note.txt");
    WriteAll(name, "old note");
    f.port.inputs.push_back(name);
    {
        // Only 16 bytes may be written, so the 1000-byte note fails with EFBIG.
        DiskFullAfter full(16);
        EXPECT_FALSE(SaveTextAs(f.session, std::string(1000, 'n')));
    }
    EXPECT_EQ(ReadAll(name), "old note");
    EXPECT_EQ(f.session.SaveFailed, SaveOutcome::Failed);
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{"Save failed. The system says:\r\n\"File too large\""});
    // The old file keeps its content, and no temporary file remains.
    EXPECT_EQ(f.Files(), std::vector<std::string>{"note.txt"});
}

TEST(ShowTextListWindow, EditsOnlyWhatTheUserConfirms) {
    Fixture f;
    // Counts how often the navigator is refilled while the window is used.
    test::RecordingObserver seen{f.session};
    int& refills = seen.navigatorRefills;
    struct ScriptedDialog : TextListDialog {
        std::string shownCaption, shownText;
        std::optional<std::string> result;
        std::optional<std::string> Show(const std::string& caption, const std::string& text,
                                        bool) override {
            shownCaption = caption;
            shownText = text;
            return result;
        }
    } dialog;
    std::string& shownCaption = dialog.shownCaption;
    std::string& shownText = dialog.shownText;
    std::optional<std::string>& result = dialog.result;
    StringList list = {"caf\xe9", "two"};

    ShowTextListWindow(f.session, "Boilerplate", list, false, dialog);
    EXPECT_EQ(shownCaption, "Viewing Boilerplate");
    // The list is stored in Latin-1 ("\xe9") and shown in UTF-8, lines joined with CRLF.
    EXPECT_EQ(shownText, "caf\xc3\xa9\r\ntwo"); // UTF-8 for the window

    result = "changed";
    // The dialog returns a changed text, but a list shown read-only is never replaced and no
    // confirmation is asked.
    ShowTextListWindow(f.session, "Boilerplate", list, false, dialog);
    EXPECT_EQ(list, (StringList{"caf\xe9", "two"})); // not editable: never taken
    EXPECT_TRUE(f.port.messages.empty());

    // The edited text is UTF-8 with LF breaks and a trailing break; the trailing break adds no
    // empty entry.
    result = "caf\xc3\xa9\nthree\n";
    // Cancel at the confirmation leaves the list unchanged.
    f.port.answers.push_back(Answer::Cancel);
    ShowTextListWindow(f.session, "Boilerplate", list, true, dialog);
    EXPECT_EQ(shownCaption, "Editing Boilerplate");
    EXPECT_EQ(f.port.messages, std::vector<std::string>{"Really save changes?"});
    EXPECT_EQ(list, (StringList{"caf\xe9", "two"}));

    f.port.answers.push_back(Answer::Ok);
    ShowTextListWindow(f.session, "Boilerplate", list, true, dialog);
    // Confirmed: the text goes back to Latin-1 and replaces the list.
    EXPECT_EQ(list, (StringList{"caf\xe9", "three"}));

    // The same lines with other line breaks are no change.
    result = "caf\xc3\xa9\r\nthree\r\n";
    ShowTextListWindow(f.session, "Boilerplate", list, true, dialog);
    // No new confirmation is asked, since only the line breaks differ.
    EXPECT_EQ(f.port.messages.size(), 2u);

    result = "zebra\r\napple";
    f.port.answers.push_back(Answer::Ok);
    ShowTextListWindow(f.session, "Keywords", f.doc.KeywordList, true, dialog);
    // The keyword list is stored sorted.
    EXPECT_EQ(f.doc.KeywordList, (StringList{"apple", "zebra"}));
    EXPECT_EQ(refills, 6);

    EXPECT_EQ(TextListWindowSize(640, 480).width, 578);
    // For 1920 by 1080 the window is three quarters of each side (1440 by 810). A 640-wide screen
    // gives 578 rather than 480.
    EXPECT_EQ(TextListWindowSize(1920, 1080).width, 1440);
    EXPECT_EQ(TextListWindowSize(1920, 1080).height, 810);
}

// ---- tessary-cli convert -----------------------------------------------------------------

struct CliRun {
    // Stays -1 when the tool did not exit normally, for example when killed by a signal.
    int exitCode = -1;
    std::string errors;
};

CliRun Convert(const TempDir& dir, const std::string& args) {
    const std::string errors = dir.File("stderr");
    // Runs the built tool through the shell with stderr redirected to a file in the test folder.
    const int status =
        std::system((std::string(TESSARY_CLI) + " convert " + args + " 2>" + errors).c_str());
    CliRun run;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.errors = ReadAll(errors);
    // Removed so that it does not appear in the Files() check.
    fs::remove(errors);
    return run;
}

struct ConvertCase {
    const char* name;
    std::string out;
    std::string options;
    // Searched for in Contents() of the document read back for .tyx and .tye, and in the written
    // bytes otherwise.
    std::string lookFor; // in the converted document, read back (or in the file's bytes)
};

class CliConvert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(CliConvert, WritesEveryKindAndReadsTyxAndTyeBack) {
    const auto& p = GetParam();
    Fixture f;
    f.Sample();
    const std::string in = f.dir.File("in.tyx");
    // The sample is written as in.tyx to serve as the tool's input.
    ASSERT_TRUE(WriteDocument(f.session, in, false, -1));
    const std::string out = f.dir.File(p.out);
    CliRun run = Convert(f.dir, in + " " + out + p.options);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const OutputKind kind = OutputKindOf(out);
    // Document outputs are converted back to .tyx and read in a new fixture, so the tool's own
    // writing is checked by reading.
    if (kind == OutputKind::Tyx || kind == OutputKind::Exploded) {
        // And back again from what was written.
        const std::string back = f.dir.File("back.tyx");
        run = Convert(f.dir, out + " " + back);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        Fixture g;
        ASSERT_EQ(ReadTyxFile(g.session, back, 1), 0);
        std::string all;
        for (const auto& line : Contents(g.doc))
            all += line + "\n";
        EXPECT_NE(all.find(p.lookFor), std::string::npos) << all;
    } else {
        const std::string bytes = ReadAll(out);
        EXPECT_NE(bytes.find(p.lookFor), std::string::npos) << bytes;
        // The file must be RTF exactly when the kind is Rtf.
        EXPECT_EQ(kind == OutputKind::Rtf, IsRtf(bytes));
    }
    // Only what was asked for, and nothing half-written, is left.
    for (const auto& name : f.Files())
        EXPECT_TRUE(name == "in.tyx" || name == p.out || name == "back.tyx" ||
                    name == fs::path(p.out).stem().string())
            << name;
}

// With --outbox, beta becomes note 1 of category 2, "Outboxed Notes", keeping its "[S]". With
// --class 3, "call Bob" (tagged "[Class]03") is exported under "Class 3".
const ConvertCase kConverts[] = {
    {"Tyx", "out.tyx", "", "2:1 call Bob | "},
    {"Exploded", "out.tye", "", "2:1 call Bob | "},
    {"Text", "out.txt", "", "Category: Work\r\n\r\n\r\ncall Bob"},
    {"AnyOtherExtensionIsText", "out.notes", "", "Bookmark: alpha"},
    {"Rtf", "out.rtf", "", "call Bob"},
    {"OutboxAsTyx", "box.tyx", " --outbox", "2:1 beta | [S]"},
    {"ClassAsText", "class.txt", " --class 3", "Category: Class 3\r\n\r\n\r\ncall Bob"},
};

INSTANTIATE_TEST_SUITE_P(Cli, CliConvert, ::testing::ValuesIn(kConverts),
                         [](const auto& info) { return info.param.name; });

TEST(CliConvert, FailuresExitWithOneAndLeaveTheTargetAlone) {
    Fixture f;
    f.Sample();
    const std::string in = f.dir.File("in.tyx");
    ASSERT_TRUE(WriteDocument(f.session, in, false, -1));

    CliRun run = Convert(f.dir, f.dir.File("missing.tyx") + " " + f.dir.File("out.tyx"));
    EXPECT_EQ(run.exitCode, 1);
    // The tool reports on stderr with LF line ends, where the dialogs use CRLF.
    EXPECT_EQ(run.errors, "The system says:\nNo such file or directory\n");

    WriteAll(f.dir.File("bad.tyx"), "garbage");
    run = Convert(f.dir, f.dir.File("bad.tyx") + " " + f.dir.File("out.tyx"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, f.dir.File("bad.tyx") + " exists but couldn`t be read.\n");

    // A target that cannot be replaced keeps what it holds; the new file is named.
    fs::create_directories(f.dir.path() / "locked.tyx" / "inside");
    run = Convert(f.dir, in + " " + f.dir.File("locked.tyx"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors.find(f.dir.File("locked.tyx") + "\nis locked.  File has been saved as\n"),
              0u)
        << run.errors;
    EXPECT_TRUE(fs::is_directory(f.dir.path() / "locked.tyx" / "inside"));

    // The target's folder does not exist, so the write fails.
    run = Convert(f.dir, in + " " + f.dir.File("nowhere/out.txt"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "Save failed. The system says:\n\"No such file or directory\"\n");
}

} // namespace

namespace {

// Both sizes: a small document is looked at on one thread, a large one on two.
TEST(BroadcasterScan, ListsBroadcastersInOrderAndDropsCoEditorMarksAfterOpen) {
    for (int notesPerCategory : {3, 300}) {
        SCOPED_TRACE(notesPerCategory);
        ScriptedPort port;
        Session session(port);
        TessaryDocument& doc = session.doc;
        // One column per possible category plus one, so every category can be scanned.
        session.view.GridColCount = kMaxCategories + 1;
        for (int c = 1; c <= kMaxCategories; ++c) {
            // Row 0 plus notesPerCategory notes in each category.
            doc.CategoryNotes[c].assign(static_cast<std::size_t>(notesPerCategory) + 1, {"n", 0});
            // One option line more than notes: a stale line past the end.
            doc.OptionLines[c].assign(static_cast<std::size_t>(notesPerCategory) + 2, "[B]");
        }
        // Broadcasters sit in every 37th category from 1, on odd rows. The id is c * 1000 + r,
        // padded to 8 digits. Those rows that are also multiples of 3 get a co-editor mark as
        // well.
        for (int c = 1; c <= kMaxCategories; c += 37)
            for (int r = 1; r <= notesPerCategory; r += 2) {
                SetBroadcaster(doc, c, r, ZeroPad(c * 1000 + r, 8));
                if (r % 3 == 0) doc.OptionLines[c][r] += "[CoEditor]0000000001";
            }
        // Category 5 gets a mark on its extra line, so the strip after an open must reach lines
        // past the notes.
        doc.OptionLines[5].back() += "[CoEditor]0000000002";
        // The broadcaster past the notes is not one.
        SetBroadcaster(doc, 2, notesPerCategory + 1, "99999999");

        // Every broadcasting note, from the last category and row to the first.
        std::vector<std::pair<std::string, CellRef>> expected;
        // The expected order runs from the last category and row back to the first. The filter
        // picks the same cells the loop above marked.
        for (int c = kMaxCategories; c >= 1; --c)
            for (int r = notesPerCategory; r >= 1; --r)
                if (c % 37 == 1 && r % 2 == 1)
                    expected.emplace_back(ZeroPad(c * 1000 + r, 8), MakeCellRef(c, r));
        // Copies the list into pairs of id text and cell, so it can be compared with the expected
        // list.
        auto listed = [&doc] {
            std::vector<std::pair<std::string, CellRef>> out;
            for (const Entry& e : doc.BroadcasterList)
                out.emplace_back(e.text, e.tag);
            return out;
        };
        session.view.BroadcasterListChanged = true;
        RebuildBroadcasterList(session);
        // EXPECT_TRUE on equality keeps a failure from printing the whole list, which runs to
        // thousands of entries for the large size.
        EXPECT_TRUE(listed() == expected);
        EXPECT_FALSE(session.view.BroadcasterListChanged);
        // Rebuilding the list leaves co-editor marks alone; after an open they go.
        EXPECT_NE(doc.OptionLines[1][3].find("[CoEditor]"), std::string::npos);
        doc.BroadcasterList.clear();
        session.view.BroadcasterListChanged = true;
        // Opening rebuilds the emptied list as well, and also strips every co-editor mark,
        // including those on lines past the notes.
        PrepareOptionLinesAfterOpen(session);
        EXPECT_TRUE(listed() == expected);
        EXPECT_FALSE(session.view.BroadcasterListChanged);
        for (int c = 1; c <= kMaxCategories; ++c)
            for (const std::string& line : doc.OptionLines[c])
                ASSERT_EQ(line.find("[CoEditor]"), std::string::npos) << c;
    }
}

} // namespace
