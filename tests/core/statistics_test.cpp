/*
 * Compares the statistics report against a golden file and checks its single lines. FillFixture
 * builds a small document, StatisticsReport renders it, and Normalised turns the Windows-1252 CR
 * LF text into UTF-8 with LF and the path masked, so it can match the stored file. The
 * command-line test writes the same document to disk, runs the TESSARY_CLI program on it and
 * compares its output with the golden report from the path line on. Setting TESSARY_UPDATE_GOLDEN
 * rewrites the golden file from the current report.
 */
#include "core/model/options.h"
#include "core/model/statistics.h"
#include "core/model/wordcount.h"
#include "core/storage/write_document.h"
#include "core/text/win1252.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace tessary;
using test::ScriptedPort;

namespace {

const std::string kGolden = std::string(TESSARY_SOURCE_DIR) + "/tests/data/statistics/report.txt";

// Row 0 takes the category's name, and each text follows as a note from row 1.
void Fill(Session& session, int c, const std::string& name, const std::vector<std::string>& notes) {
    auto& list = session.doc.CategoryNotes[c];
    list.assign(1, {name, 0});
    for (const auto& text : notes)
        list.push_back({text, 0});
}

// A small document with what the report tells apart: singular and plural figures, a
// category of empty notes, rich text, Outbox members in two categories, a count above a
// thousand, a character beyond ASCII in a name, and a category beyond the grid's columns.
// Words by the default method (Printer's Rule), as the command line counts them.
void FillFixture(Session& session) {
    Fill(session, 1, "Notes", {"one two"});
    Fill(session, 2, "Blank", {"", ""});
    Fill(session, 3, "Caf\xe9", {"{\\rtf1\\ansi Hello \\b world\\b0}", "", "a b c", "x"});
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "word ";
    Fill(session, 4, "Long", {many, "tail"});
    Fill(session, 6, "Hidden", {"not counted"});
    AddToOutbox(session.doc, 3, 1);
    AddToOutbox(session.doc, 3, 2); // empty: adds nothing
    AddToOutbox(session.doc, 4, 2);
    session.view.GridColCount = 6; // categories 1..5
}

const VersionInfo kVersion{"Tessary Jumbleton", "1 Dec 2026", "Free software."};

// UTF-8 with LF line breaks, the path replaced by <PATH>.
std::string Normalised(const std::string& win1252, const std::string& path) {
    std::string s = text::Win1252ToUtf8(win1252);
    // Every occurrence of the path is replaced, in case the report names the file more than once.
    for (std::size_t at; (at = s.find(path)) != std::string::npos;)
        s.replace(at, path.size(), "<PATH>");
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

bool EveryLineEndsWithCrLf(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
    return true;
}

TEST(Statistics, ReportOfTheFixtureMatchesTheGoldenFile) {
    test::TempDir dir;
    ScriptedPort port;
    // A one-character clipboard gives the report a non-empty clipboard line.
    port.clipboardText = "x";
    Session session(port);
    FillFixture(session);
    session.doc.TYFileName = dir.File("fixture.tyx");

    const std::string report = StatisticsReport(session, kVersion);
    EXPECT_TRUE(EveryLineEndsWithCrLf(report));
    const std::string got = Normalised(report, session.doc.TYFileName);
    // With the variable set, the golden file is overwritten first, so the comparison then passes
    // by construction.
    if (std::getenv("TESSARY_UPDATE_GOLDEN")) test::WriteAll(kGolden, got);
    EXPECT_EQ(got, test::ReadAll(kGolden));
}

TEST(Statistics, CliPrintsTheReportFromThePathLineWithoutTheClipboard) {
    test::TempDir dir;
    ScriptedPort port;
    Session session(port);
    FillFixture(session);
    session.view.GridColCount = 99;
    session.doc.CategoryNotes[6].clear(); // the reader would widen the grid to it
    const std::string path = dir.File("fixture.tyx");
    ASSERT_TRUE(WriteDocument(session, path, false, -1));

    // The path is wrapped in single quotes for the shell that popen starts.
    const std::string command = std::string(TESSARY_CLI) + " stats '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    // Reads until fread returns 0, at the end of the program's output.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(EveryLineEndsWithCrLf(out));

    // The golden report from its path line on, without the clipboard line and its blank.
    std::string expected = test::ReadAll(kGolden);
    expected = expected.substr(expected.find("\"<PATH>\""));
    const std::size_t clip = expected.find("Clipboard:");
    // Erases from "Clipboard:" through its LF plus one more character, which in the LF-only golden
    // text is the blank line's LF.
    expected.erase(clip, expected.find('\n', clip) + 2 - clip);
    // The output is turned into Windows-1252 first, so that Normalised, which starts from
    // Windows-1252, handles it the same way as the report.
    EXPECT_EQ(Normalised(text::Utf8ToWin1252(out), path), expected);
}

TEST(Statistics, Lines) {
    const struct {
        const char* name;
        TextFigures figures;
        const char* line;
    } cases[] = {
        {"one note, one byte",
         {1, 1, 1},
         "N: 1 byte in 1 note, totaling \xb1"
         "1 words."},
        {"plurals",
         {7, 2, 0},
         "N: 7 bytes in 2 notes, totaling \xb1"
         "0 words."},
        {"thousands",
         {1234567, 1000, 2500},
         "N: 1,234,567 bytes in 1,000 notes, totaling \xb1"
         "2,500 words."},
        {"nothing", {0, 0, 0}, "N: empty."},
    };
    // One byte and one note take the singular while words stay plural, large counts get
    // separators, and all-zero figures give "empty".
    for (const auto& c : cases)
        EXPECT_EQ(StatisticsLine("N", c.figures), c.line) << c.name;
}

TEST(Statistics, ClipboardLine) {
    ScriptedPort port;
    Session session(port);
    session.settings.WordCountMethod = kSpaceTabReturn;
    // An empty clipboard reads "empty", and every form ends with a blank line.
    EXPECT_EQ(ClipboardLine(session, ""), "Clipboard: empty.\r\n\r\n");
    EXPECT_EQ(ClipboardLine(session, "x"), "Clipboard: 1 byte, \xb1"
                                           "1 words.\r\n\r\n");
    EXPECT_EQ(ClipboardLine(session, "one two"), "Clipboard: 7 bytes, \xb1"
                                                 "2 words.\r\n\r\n");
}

TEST(Statistics, AboutTextFollowsTheVersionInformation) {
    // Without version information the About text is empty.
    EXPECT_EQ(AboutText(std::nullopt), "");
    const std::string full = AboutText(kVersion);
    EXPECT_EQ(full.rfind("This is Tessary Jumbleton, version of 1 Dec 2026; .tyx file format "
                         "version 2.01.\r\nFree software.\r\n\r\n",
                         0),
              0u)
        << full;
    const std::string bare =
        AboutText(VersionInfo{"Tessary Jumbleton", std::nullopt, std::nullopt});
    // Without a date or a note the name runs straight into ".tyx", with no separator.
    EXPECT_EQ(bare.rfind("This is Tessary Jumbleton.tyx file format version 2.01.\r\n\r\n", 0), 0u)
        << bare;
}

TEST(Statistics, UntitledDocumentHasNoPathLine) {
    ScriptedPort port;
    Session session(port);
    session.settings.WordCountMethod = kSpaceTabReturn;
    Fill(session, 1, "Notes", {"one two"});
    session.view.GridColCount = 2;
    // With no path the body starts with the document's totals, then the Outbox, then each category
    // within the grid.
    EXPECT_EQ(StatisticsBody(session, CountDocumentFigures(session), std::nullopt),
              "Tessary: 7 bytes in 1 note, totaling \xb1"
              "2 words.\r\n"
              "Outbox: empty.\r\n"
              "Notes: 7 bytes in 1 note, totaling \xb1"
              "2 words.\r\n");
}

} // namespace
