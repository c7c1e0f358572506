// The TessaryPad's filing, its note, and the texts of its panels.
#include "core/model/options.h"
#include "core/model/wordcount.h"
#include "core/organise/scratchpad.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;

namespace {

// Category puts the name in row 0 with option line " ", then appends each note with an empty
// option line, so notes start at row 1, where Notes and NoteText read them.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;

    Fixture() {
        session.view.GridColCount = 6;
        session.view.GridRowCount = 10;
    }
    void Category(int c, const std::string& name, std::vector<std::string> notes) {
        doc.CategoryNotes[c].assign(1, {name, 0});
        doc.OptionLines[c].assign(1, " ");
        for (auto& n : notes) {
            doc.CategoryNotes[c].push_back({std::move(n), 0});
            doc.OptionLines[c].push_back("");
        }
    }
    std::vector<std::string> Notes(int c) const {
        std::vector<std::string> out;
        for (std::size_t r = 1; r < doc.CategoryNotes[c].size(); ++r)
            out.push_back(doc.CategoryNotes[c][r].text);
        return out;
    }
    // Lists every cell in categories 1 to 5 that carries the pad mark; the tests use it to see
    // that exactly one mark exists.
    std::vector<Cell> PadNotes() {
        std::vector<Cell> out;
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= doc.RowCount(c); ++r)
                if (IsPadNote(doc, c, r)) out.push_back({c, r});
        return out;
    }
};

using Notes = std::vector<std::string>;

TEST(Scratchpad, SavingToNotesCreatesItAndMarksOnlyTheNewestNote) {
    Fixture f;
    f.Category(1, "A", {"a"});
    // No category is named Notes yet, so filing creates one after A, as category 2.
    ASSERT_TRUE(FilePadText(f.session, "Notes", "first"));
    EXPECT_EQ(f.doc.Name(2), "Notes");
    ASSERT_TRUE(FilePadText(f.session, "Notes", "second"));
    // Each filing puts the newest text at row 1 above the older notes, and the mark moves with it,
    // so one mark remains, on row 1.
    EXPECT_EQ(f.Notes(2), (Notes{"second", "first"}));
    ASSERT_EQ(f.PadNotes().size(), 1u);
    EXPECT_EQ(f.PadNotes()[0].row, 1);
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(Scratchpad, AFailedFilingSaysSoAndMovesNoMark) {
    Fixture f;
    // Every category slot is filled, so no category named Elsewhere can be made and the filing
    // fails.
    for (int c = 1; c <= kMaxCategories; ++c)
        f.Category(c, "C" + std::to_string(c), {"x"});
    SetPadNote(f.doc, 1, 1);
    EXPECT_FALSE(FilePadText(f.session, "Elsewhere", "text"));
    EXPECT_EQ(f.port.messages.back(), "Failed to add TrayPad to Elsewhere!");
    EXPECT_TRUE(IsPadNote(f.doc, 1, 1));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

TEST(Scratchpad, RewriteReplacesThePadNoteAndMarksTheDocumentChanged) {
    Fixture f;
    f.Category(1, "A", {"a", "b"});
    ASSERT_TRUE(FilePadText(f.session, "A", "draft"));
    // Both flags are reset by hand, so the rewrite is seen to set DocumentChanged and to drop the
    // cached count for category 1.
    f.doc.DocumentChanged = false;
    f.doc.CountSums[1].valid = true;
    EXPECT_EQ(RewritePadNote(f.session, "draft, improved\nwith a line"), RewriteOutcome::Rewritten);
    // The pad's LF becomes CR LF, and the rewritten text takes the place of "draft" at row 1.
    EXPECT_EQ(f.Notes(1), (Notes{"draft, improved\r\nwith a line", "a", "b"}));
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_FALSE(f.doc.CountSums[1].valid);
}

TEST(Scratchpad, RewriteAfterThePadWasClosedFilesANewNote) {
    Fixture f;
    f.Category(1, "A", {"a"});
    ASSERT_TRUE(FilePadText(f.session, "A", "draft"));
    // With the mark gone there is no pad note to rewrite. The text is filed as a new note in a
    // newly created Notes category, and category 1 keeps "draft" as it was.
    ClearPadNotes(f.session); // closing the pad
    EXPECT_EQ(RewritePadNote(f.session, "again"), RewriteOutcome::Filed);
    EXPECT_EQ(f.doc.Name(2), "Notes");
    EXPECT_EQ(f.Notes(2), (Notes{"again"}));
    EXPECT_EQ(f.Notes(1), (Notes{"draft", "a"}));
}

TEST(Scratchpad, PadTextBeyondWindows1252IsKept) {
    Fixture f;
    ASSERT_TRUE(FilePadText(f.session, "Notes", "\xCE\xB1\xCE\xB2\xCE\xB3"));
    const std::string& note = f.doc.NoteText(1, 1);
    ASSERT_TRUE(IsRtf(note));
    EXPECT_NE(note.find("\\u945"), std::string::npos) << note;
}

TEST(Scratchpad, CountPanelTexts) {
    // Sets the thousands separator the expected texts use, so 1234 becomes 1,234.
    SetCountGroupSeparator(",");
    struct Case {
        const char* name;
        int mode;
        std::int64_t words, chars, lines;
        std::string expected;
    };
    const Case cases[] = {
        {"words", 1, 1234, 0, 0,
         "\xC2\xB1"
         "1,234 words"},
        {"characters", 2, 0, 65536, 0, "65,536 chars"},
        {"one line", 3, 0, 0, 1, "1 line"},
        {"two lines", 3, 0, 0, 2, "2 lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each mode shows only its own figure: words for 1, characters for 2, lines for 3, and a
        // count of 1 takes the singular "line".
        EXPECT_EQ(PadCountText(c.mode, c.words, c.chars, c.lines), c.expected);
    }
    EXPECT_EQ(NextPadCountMode(1), 2);
    // Modes cycle 1, 2, 3 and back to 1.
    EXPECT_EQ(NextPadCountMode(3), 1);
}

TEST(Scratchpad, StatusLineFormsFromLongestToShortest) {
    SetCountGroupSeparator(",");
    // The free figure is 65536 less the pad's length: 65536 - 36 = 65,500. The forms shrink step
    // by step until only that figure is left.
    EXPECT_EQ(PadStatusTexts(36, 1200),
              (std::vector<std::string>{"65,500 free; 1,200 on clipboard. ",
                                        "65,500  F; 1,200 Clip. ", "65,500  free. ", "65,500 "}));
    EXPECT_EQ(PadSelectionTexts(12, 3), (std::vector<std::string>{"12 chars/3 words (\xC2\xB1"
                                                                  "10) selected ",
                                                                  "12/3 (\xC2\xB1"
                                                                  "10) S ",
                                                                  "12"}));
}

TEST(Scratchpad, PasteLimit) {
    // Ten more characters after 65530 do not fit, but five do. A third argument of 5 makes room
    // for the same ten.
    EXPECT_FALSE(PadPasteFits(65530, 10, 0));
    EXPECT_TRUE(PadPasteFits(65530, 5, 0));
    EXPECT_TRUE(PadPasteFits(65530, 10, 5));
}

TEST(Scratchpad, TrayMenuState) {
    struct Case {
        const char* name;
        std::size_t pad;
        bool endsWithLineFeed;
        std::size_t clip;
        const char* lastUsed;
        TrayMenuState expected;
    };
    // An empty clipboard turns every entry off. An empty last-used name turns off filing to it. A
    // pad that already ends a line, or holds one character, gets no line break. A 65530-character
    // pad cannot take a 10-character clipboard.
    const Case cases[] = {
        {"empty clipboard", 0, false, 0, "X", {false, false, false, false, false}},
        {"a short pad gets a line break", 5, false, 3, "", {true, true, true, false, true}},
        {"a pad that ends a line keeps it", 5, true, 3, "X", {false, true, true, true, true}},
        {"a one-character pad gets none", 1, false, 3, "X", {false, true, true, true, true}},
        {"a nearly full pad takes no more", 65530, true, 10, "X", {false, true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.session.view.LastUsedCategoryName = c.lastUsed;
        const TrayMenuState s = TrayMenuStateOf(f.session, c.pad, c.endsWithLineFeed, c.clip);
        EXPECT_EQ(s.appendLineBreak, c.expected.appendLineBreak);
        EXPECT_EQ(s.saveClipboard, c.expected.saveClipboard);
        EXPECT_EQ(s.fileClipboard, c.expected.fileClipboard);
        EXPECT_EQ(s.fileToLastUsed, c.expected.fileToLastUsed);
        EXPECT_EQ(s.appendClipboard, c.expected.appendClipboard);
    }
}

} // namespace
