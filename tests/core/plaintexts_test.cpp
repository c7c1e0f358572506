/*
 * Tests the per-session cache of plain note text that PlainTextsOf returns. Of must give what
 * MakePlain gives for plain, rich and linked notes, and only notes that need converting get an
 * entry. After NoteChanged, CategoryChanged, DocumentReplaced or an unreported change of length,
 * the note is converted again. Fill on two threads must give the same texts, and
 * TessaryCountCaption must leave the cache full, so that reading it or running FindNotes raises
 * MakePlainCallCount no further.
 */
#include "core/model/plaintexts.h"

#include "core/find/findnotes.h"
#include "core/model/derived.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/model/session.h"
#include "core/model/sums.h"
#include "core/model/wordcount.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tessary;

namespace {

// Tests compare against MakePlain(kRich) rather than a literal, so they check agreement with the
// converter, not its exact output.
const std::string kRich = "{\\rtf1\\ansi \\b bold\\b0  words\\par second}";

// Row 0 of the category is its own entry ("Category"), so the given notes land at rows 1..n, the
// row numbers the tests pass to Of.
void Fill(Session& session, int c, const std::vector<std::string>& notes) {
    auto& list = session.doc.CategoryNotes[c];
    list.assign(1, {"Category", 0});
    for (const auto& text : notes)
        list.push_back({text, 0});
}

TEST(PlainTexts, GivesWhatMakePlainGivesAndCopiesNoPlainNote) {
    test::ScriptedPort port;
    Session session(port);
    Fill(session, 1, {"just words", kRich, "C:\\notes\\a.txt\x01" + kRich, "{\\rtf1 a}"});
    // Index 3 of the option line marks row 3 as linked; its stored text is a path, a \x01 byte and
    // rich text, and the case expects the plain form of that rich part.
    session.doc.OptionLines[1] = {"", "", "", " [Linked]", ""};
    PlainTexts& plains = PlainTextsOf(session);
    const struct {
        const char* name;
        int row;
        std::string expected;
    } cases[] = {
        {"a plain note", 1, "just words"},
        {"a rich note", 2, MakePlain(kRich)},
        {"a linked note: its file's text", 3, MakePlain(kRich)},
        {"a short rich note", 4, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plains.Of(session.doc, 1, c.row), c.expected) << c.name;
    // A plain note is read where it is stored.
    EXPECT_EQ(plains.Of(session.doc, 1, 1).data(), session.doc.CategoryNotes[1][1].text.data());
    // Rows 2, 3 and 4 each get an entry; row 1, already plain, gets none, as the data() check
    // shows it is read in place.
    EXPECT_EQ(plains.Entries(), 3u);
}

TEST(PlainTexts, AChangedNoteIsConvertedAgain) {
    test::ScriptedPort port;
    Session session(port);
    // A second category is filled so the DocumentReplaced case can change a note outside category
    // 1.
    Fill(session, 1, {kRich, "{\\rtf1 old}"});
    Fill(session, 2, {"{\\rtf1 moved}"});
    PlainTexts& plains = PlainTextsOf(session);
    auto& notes = session.doc.CategoryNotes;
    const struct {
        const char* name;
        std::function<void()> change;
        int c, r;
        std::string expected;
    } cases[] = {
        {"reported note by note",
         [&] {
             notes[1][1].text = "{\\rtf1 new}";
             NoteChanged(session, 1, 1);
         },
         1, 1, "new"},
        // Of the same length as before: only the report tells.
        {"reported, same length",
         [&] {
             // "{\rtf1 old}" and "{\rtf1 odd}" are both 11 bytes long, while the next case's
             // "{\rtf1 longer}" is 14, which is why that case passes without a report.
             notes[1][2].text = "{\\rtf1 odd}";
             NoteChanged(session, 1, 2);
         },
         1, 2, "odd"},
        {"not reported, another length", [&] { notes[1][2].text = "{\\rtf1 longer}"; }, 1, 2,
         "longer"},
        {"a row inserted in the category",
         [&] {
             // Inserting at row 1 shifts the earlier notes down a row; the case expects row 1 to
             // give the inserted note, not the entry cached for the note that held that row
             // before.
             notes[1].insert(notes[1].begin() + 1, Entry{"{\\rtf1 ins}", 0});
             CategoryChanged(session, 1);
         },
         1, 1, "ins"},
        {"the document replaced",
         [&] {
             notes[2][1].text = "{\\rtf1 fresh}";
             DocumentReplaced(session);
         },
         2, 1, "fresh"},
    };
    // Cases run in order on one session, so each change acts on what earlier cases left: the
    // unreported case rewrites row 2, which the case before set to "odd".
    for (const auto& c : cases) {
        // Every note converted before the change.
        for (int col = 1; col <= 2; ++col)
            for (int r = 1; r <= session.doc.RowCount(col); ++r)
                plains.Of(session.doc, col, r);
        c.change();
        EXPECT_EQ(plains.Of(session.doc, c.c, c.r), c.expected) << c.name;
    }
}

TEST(PlainTexts, FillingWithTwoThreadsGivesTheSameTexts) {
    test::ScriptedPort port;
    Session session(port);
    std::vector<int> categories;
    for (int c = 1; c <= 9; ++c) {
        std::vector<std::string> notes;
        for (int r = 1; r <= 40; ++r)
            notes.push_back(r % 2 ? "{\\rtf1 note \\i " + std::to_string(c * 100 + r) + "}"
                                  : "plain " + std::to_string(r));
        Fill(session, c, notes);
        categories.push_back(c);
    }
    PlainTexts& plains = PlainTextsOf(session);
    // Fill converts the listed categories before any read, here on two threads; every later Of
    // must still equal a fresh MakePlain of the note's text.
    plains.Fill(session.doc, categories, 2);
    // Odd rows are rich, 20 of the 40 in each of 9 categories, so 9 × 20 = 180 entries.
    EXPECT_EQ(plains.Entries(), 9u * 20u);
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 40; ++r)
            ASSERT_EQ(plains.Of(session.doc, c, r), MakePlain(session.doc.NoteText(c, r)))
                << c << ":" << r;
}

// A document large enough for the count to convert on two threads: rich notes of several
// shapes (escaped accents, Unicode beyond the code page, a hidden word the quick path
// leaves to the parser, nothing visible), plain notes and linked notes.
void FillLarge(Session& session, int categories, int rows) {
    for (int c = 1; c <= categories; ++c) {
        std::vector<std::string> notes;
        // The option list starts with one empty line for row 0, so line r belongs to row r.
        StringList options(1);
        for (int r = 1; r <= rows; ++r) {
            const std::string n = std::to_string(c * rows + r);
            options.emplace_back(r % 7 == 0 ? " [Linked]" : "");
            switch (r % 7) {
            case 0:
                notes.push_back("/nowhere/" + n + ".rtf\x01{\\rtf1 linked garden " + n + "}");
                break;
            case 1:
                notes.push_back("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9 " +
                                n + "\\par garden\\par}");
                break;
            case 2:
                notes.push_back("{\\rtf1 \\u915? gamma \\b " + n + "\\b0}");
                break;
            case 3:
                notes.push_back("{\\rtf1 seen \\v garden\\v0  " + n + "}");
                break;
            case 4:
                notes.push_back("{\\rtf1 {\\*\\generator x;}}");
                break;
            default:
                notes.push_back("plain garden " + n);
                break;
            }
        }
        Fill(session, c, notes);
        session.doc.OptionLines[c] = options;
    }
    session.view.GridColCount = categories + 1;
}

TEST(PlainTexts, TheDocumentCountFillsThemForFindNotes) {
    test::ScriptedPort port;
    Session session(port);
    FillLarge(session, 4, 6000);
    // With TessaryCountFmt 1 the caption is checked as a fixed leading byte, the formatted total
    // and " words".
    session.settings.TessaryCountFmt = 1;
    PlainTexts& plains = PlainTextsOf(session);
    const std::string caption = TessaryCountCaption(session);

    // What the count left equals a fresh conversion of every note, and reading it
    // converts nothing more.
    std::size_t rich = 0;
    std::vector<std::string> kept;
    // The counter is read before and after the reads, so an unchanged value shows the count left
    // every note converted.
    const std::uint64_t before = MakePlainCallCount();
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 6000; ++r)
            kept.emplace_back(plains.Of(session.doc, c, r));
    EXPECT_EQ(MakePlainCallCount(), before);
    std::int64_t words = 0;
    for (int c = 1, k = 0; c <= 4; ++c)
        for (int r = 1; r <= 6000; ++r, ++k) {
            const std::string content = NoteContent(session.doc, c, r);
            rich += IsRtf(content);
            ASSERT_EQ(kept[static_cast<std::size_t>(k)], MakePlain(content)) << c << ":" << r;
            words += CountWords(MakePlain(content), session.settings.WordCountMethod);
        }
    // Linked rows count as rich here because NoteContent gives their rich part, and each has an
    // entry.
    EXPECT_EQ(plains.Entries(), rich);
    EXPECT_EQ(caption, "\xb1" + FormatCount(words) + " words");

    // Find Notes then searches them without converting any note again.
    FindRequest request;
    request.text = "garden";
    const std::uint64_t beforeFind = MakePlainCallCount();
    const FindNotesResult found = FindNotes(session, request, false);
    EXPECT_EQ(MakePlainCallCount(), beforeFind);
    // Linked rows (r % 7 == 0) are left out of the expected matches even though their rich text
    // holds "garden"; every other row counts when its plain text has it.
    std::size_t expected = 0;
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 6000; ++r)
            expected += r % 7 != 0 &&
                        MakePlain(session.doc.NoteText(c, r)).find("garden") != std::string::npos;
    EXPECT_EQ(found.found.size(), expected);
}

TEST(PlainTexts, AChangeAfterTheCountIsSeenByTheCountAndByFind) {
    test::ScriptedPort port;
    Session session(port);
    FillLarge(session, 4, 6000);
    session.settings.TessaryCountFmt = 1;
    session.settings.WordCountMethod = 1;
    auto& notes = session.doc.CategoryNotes;
    // Row 10 is set before the count; 10 % 7 = 3, so it replaces a hidden-text note with the two
    // words "pear pie".
    notes[2][10].text = "{\\rtf1 pear pie}";
    const std::string counted = TessaryCountCaption(session);
    auto find = [&](const char* text) {
        FindRequest request;
        request.text = text;
        std::vector<std::string> cells;
        for (const CellRef& cell : FindNotes(session, request, false).found)
            cells.push_back(std::to_string(CellCategory(cell)) + ":" +
                            std::to_string(CellRow(cell)));
        return cells;
    };
    EXPECT_TRUE(find("applepie").empty());
    // Of the same length as before.
    notes[2][10].text = "{\\rtf1 applepie}";
    NoteChanged(session, 2, 10);
    EXPECT_EQ(find("applepie"), std::vector<std::string>{"2:10"});
    EXPECT_TRUE(find("pear pie").empty());
    // Two words became one.
    const std::string recounted = TessaryCountCaption(session);
    // Drops the commas and the leading byte, then stoll reads the digits and stops at " words": a
    // caption ending "12,345 words" gives 12345.
    auto number = [](std::string caption) {
        caption.erase(std::remove(caption.begin(), caption.end(), ','), caption.end());
        return std::stoll(caption.substr(1));
    };
    // "pear pie" counted two words and "applepie" one, so the recount is one lower.
    EXPECT_EQ(number(recounted), number(counted) - 1);
}

} // namespace
