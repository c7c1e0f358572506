#include "core/model/plaintexts.h"

#include "core/model/derived.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/model/session.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tessary;

namespace {

const std::string kRich = "{\\rtf1\\ansi \\b bold\\b0  words\\par second}";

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
    EXPECT_EQ(plains.Entries(), 3u);
}

TEST(PlainTexts, AChangedNoteIsConvertedAgain) {
    test::ScriptedPort port;
    Session session(port);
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
             notes[1][2].text = "{\\rtf1 odd}";
             NoteChanged(session, 1, 2);
         },
         1, 2, "odd"},
        {"not reported, another length", [&] { notes[1][2].text = "{\\rtf1 longer}"; }, 1, 2,
         "longer"},
        {"a row inserted in the category",
         [&] {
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
    plains.Fill(session.doc, categories, 2);
    EXPECT_EQ(plains.Entries(), 9u * 20u);
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 40; ++r)
            ASSERT_EQ(plains.Of(session.doc, c, r), MakePlain(session.doc.NoteText(c, r)))
                << c << ":" << r;
}

} // namespace
