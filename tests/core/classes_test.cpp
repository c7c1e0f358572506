// Classes: classifying notes, moving a class to one category, class images and writing a
// class as a document of its own.
#include "core/model/options.h"
#include "core/organise/classes.h"
#include "core/storage/tyx.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;
using test::TempDir;

namespace {

using Notes = std::vector<std::string>;

// tickCount is replaced by a counter starting at 0x1000 that rises by one on each call, so every
// call gets a new value and each run sees the same sequence.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    std::uint32_t tick = 0x1000;

    Fixture() {
        session.view.GridColCount = 6;
        session.view.GridRowCount = 10;
        session.tickCount = [this] { return tick++; };
    }
    // Notes named like "a3" carry class 3.
    void Category(int c, Notes notes) {
        doc.CategoryNotes[c].assign(1, {"Cat" + std::to_string(c), 0});
        doc.OptionLines[c].assign(1, " ");
        for (int r = 1; r <= static_cast<int>(notes.size()); ++r) {
            const std::string& n = notes[static_cast<std::size_t>(r - 1)];
            doc.CategoryNotes[c].push_back({n, 0});
            doc.OptionLines[c].push_back("[opt " + n + "]");
            // Only a two-character name whose second character is 1–4 gets a class. For example,
            // "a3" gets class 3, while "b" and "Tulip note" get none.
            if (n.size() == 2 && n[1] >= '1' && n[1] <= '4') SetNoteClass(doc, c, r, n[1] - '0');
        }
    }
    Notes NotesOf(int c) {
        Notes out;
        for (int r = 1; r < static_cast<int>(doc.CategoryNotes[c].size()); ++r)
            out.push_back(doc.CategoryNotes[c][r].text);
        return out;
    }
};

// Pressing a note's own class removes it, pressing another class replaces it, and key 0 clears any
// class. Every case that ends with no class must leave "[Class]00" in the option line.
TEST(ClassifySelection, ShiftFunctionKeysToggleTheirClass) {
    struct Row {
        const char* name;
        int before;
        int key; // 1..4, 0 = Declassify
        int after;
    };
    const Row rows[] = {
        {"the same class is removed", 2, 2, 0},
        {"another class is replaced", 1, 2, 2},
        {"no class takes it", 0, 3, 3},
        {"Declassify removes any", 4, 0, 0},
        {"Declassify on none stays none", 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.Category(1, {"x"});
        if (row.before) SetNoteClass(f.doc, 1, 1, row.before);
        EXPECT_TRUE(ClassifySelection(f.session, 1, 1, 1, 1, row.key).acted);
        EXPECT_EQ(GetNoteClass(f.doc, 1, 1), row.after);
        if (row.after == 0) {
            EXPECT_NE(f.doc.OptionLines[1][1].find("[Class]00"), std::string::npos);
        }
        EXPECT_TRUE(f.doc.DocumentChanged);
    }
}

TEST(ClassifySelection, ABlockSkipsRowsACategoryDoesNotHave) {
    Fixture f;
    f.Category(1, {"a", "b", "c"});
    f.Category(2, {"d"});
    // As the expectations show, the block spans categories 1–2 and rows 2–3. Category 2 has only
    // row 1, so no rows or option lines are added to it.
    ClassifySelection(f.session, 1, 2, 2, 3, 1);
    EXPECT_EQ(GetNoteClass(f.doc, 1, 1), 0);
    EXPECT_EQ(GetNoteClass(f.doc, 1, 2), 1);
    EXPECT_EQ(GetNoteClass(f.doc, 1, 3), 1);
    EXPECT_EQ(f.doc.RowCount(2), 1);
    EXPECT_LE(f.doc.OptionLines[2].size(), 2u);
}

TEST(ClassifyEntries, ACategoryEntryClassifiesAllItsNotes) {
    Fixture f;
    f.Category(1, {"a", "b"});
    f.Category(2, {"c", "d"});
    // Row 0 in a cell reference stands for the category entry and classifies each of its notes.
    // Clearing through it removes the "[Class]" entry altogether, unlike ClassifySelection, which
    // leaves "[Class]00".
    ClassifyEntries(f.session, {MakeCellRef(1, 0), MakeCellRef(2, 2), 0}, 4);
    EXPECT_EQ(GetNoteClass(f.doc, 1, 1), 4);
    EXPECT_EQ(GetNoteClass(f.doc, 1, 2), 4);
    EXPECT_EQ(GetNoteClass(f.doc, 2, 1), 0);
    EXPECT_EQ(GetNoteClass(f.doc, 2, 2), 4);
    ClassifyEntries(f.session, {MakeCellRef(1, 0)}, 0);
    EXPECT_EQ(f.doc.OptionLines[1][1].find("[Class]"), std::string::npos);
}

// Choice index 1 picks category 2. The class-3 notes go to the top of the target in category order
// (a3, c3, e3, g3), followed by the target's other notes, and the notes they left behind in other
// categories are blanked in place.
TEST(TransferClass, TheTargetKeepsNoGapsTheOthersKeepTheirRows) {
    Fixture f;
    f.Category(1, {"a3", "b", "c3"});
    f.Category(2, {"d", "e3", "f"});
    f.Category(3, {"g3"});
    f.port.choices = {1}; // category 2
    const GridRefresh out = TransferClass(f.session, 3);
    EXPECT_TRUE(out.acted);
    EXPECT_EQ(f.NotesOf(2), Notes({"a3", "c3", "e3", "g3", "d", "f"}));
    EXPECT_EQ(f.NotesOf(1), Notes({"", "b", ""}));
    EXPECT_EQ(f.NotesOf(3), Notes({""}));
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(GetNoteClass(f.doc, 2, r), 3) << r;
        // The first seven characters of each moved row's option line, "[opt " plus the note's
        // two-character name, show that the option line came with the note.
        EXPECT_EQ(f.doc.OptionLines[2][r].substr(0, 7), "[opt " + f.NotesOf(2)[r - 1].substr(0, 2))
            << r;
    }
    EXPECT_EQ(f.session.view.LastUsedCategoryName, "Cat2");
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(TransferClass, NoNoteOfTheClassOrACancelChangesNothing) {
    Fixture f;
    f.Category(1, {"a1"});
    // With no class-3 note, the only message recorded is "3", and the call does not act.
    EXPECT_FALSE(TransferClass(f.session, 3).acted);
    EXPECT_EQ(f.port.messages, Notes({"3"}));
    EXPECT_FALSE(TransferClass(f.session, 1).acted); // the chooser is cancelled
    EXPECT_EQ(f.NotesOf(1), Notes({"a1"}));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

// Copies of the class-2 notes, excluding the broadcaster at 2,2, are inserted at row 2 of category
// 4, which pushes "y" down. Each copy has no class and shares a non-empty sync id with its
// original, and the two pairs have different ids.
TEST(CreateClassImage, CopiesJoinTheirOriginalsGroupsWithoutTheClass) {
    Fixture f;
    f.Category(1, {"a2", "b"});
    f.Category(2, {"c2", "d2"});
    SetBroadcaster(f.doc, 2, 2, "0000beef"); // broadcasters and receivers stay out
    f.Category(4, {"x", "y"});
    EXPECT_TRUE(CreateClassImage(f.session, 2, {4, 2}).acted);
    EXPECT_EQ(f.NotesOf(4), Notes({"x", "a2", "c2", "y"}));
    for (const auto& [copy, original] : {std::pair{2, Cell{1, 1}}, std::pair{3, Cell{2, 1}}}) {
        EXPECT_EQ(GetNoteClass(f.doc, 4, copy), 0);
        EXPECT_FALSE(GetSyncId(f.doc, 4, copy).empty());
        EXPECT_EQ(GetSyncId(f.doc, 4, copy), GetSyncId(f.doc, original.category, original.row));
        EXPECT_EQ(GetNoteClass(f.doc, original.category, original.row), 2);
    }
    EXPECT_NE(GetSyncId(f.doc, 4, 2), GetSyncId(f.doc, 4, 3));

    f.port.messages.clear();
    SetReceiver(f.doc, 1, 2, "0000beef");
    SetNoteClass(f.doc, 1, 2, 3);
    // The only class-3 note is a receiver, so nothing is copied.
    EXPECT_FALSE(CreateClassImage(f.session, 3, {4, 1}).acted);
    EXPECT_EQ(f.port.messages, Notes({"No notes of that class."}));
}

TEST(ExportClass, WritesOnlyTheClassAndCountsCancelled) {
    TempDir dir;
    Fixture f;
    f.Category(1, {"a1", "b"});
    f.Category(2, {"c1"});
    // A cancelled file-name input reports "Cancelled." and writes nothing.
    f.port.inputs = {std::nullopt};
    EXPECT_FALSE(ExportClass(f.session, 1));
    EXPECT_EQ(f.port.messages, Notes({"Cancelled."}));

    const std::string path = dir.File("class.tyx");
    f.port.inputs = {path};
    EXPECT_TRUE(ExportClass(f.session, 1));
    EXPECT_EQ(f.port.messages.back(), "Saved.");
    // A fresh fixture reads the file back, and the notes of categories 1–3 taken together must be
    // exactly the two class-1 notes.
    Fixture g;
    ASSERT_EQ(ReadTyxFile(g.session, path, 1), 0);
    Notes all;
    for (int c = 1; c <= 3; ++c)
        for (const std::string& n : g.NotesOf(c))
            all.push_back(n);
    EXPECT_EQ(all, Notes({"a1", "c1"}));

    f.port.messages.clear();
    EXPECT_FALSE(ExportClass(f.session, 4));
    EXPECT_EQ(f.port.messages, Notes({"No notes of that class."}));
}

// Every kind the writer knows, chosen by the name's extension, holds the class's notes and
// no other.
TEST(ExportClass, EveryFileKindHoldsOnlyTheClass) {
    // Each loop uses a fresh folder, so everything found under it was written by this export
    // alone, including any extra files a kind may create.
    for (const char* name : {"class.tyx", "class.txt", "class.rtf", "class.tye"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        Fixture f;
        f.Category(1, {"Tulip note", "Bread note"});
        f.Category(2, {"Fern note"});
        SetNoteClass(f.doc, 1, 1, 2);
        SetNoteClass(f.doc, 2, 1, 2);
        f.port.inputs = {dir.File(name)};
        EXPECT_TRUE(ExportClass(f.session, 2));
        std::string written;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file()) written += test::ReadAll(entry.path().string());
        EXPECT_NE(written.find("Tulip note"), std::string::npos);
        EXPECT_NE(written.find("Fern note"), std::string::npos);
        EXPECT_EQ(written.find("Bread note"), std::string::npos);
    }
}

} // namespace
