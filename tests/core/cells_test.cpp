// Reshaping the grid: blank notes, inserting, deleting, naming and rearranging
// categories, the notes of a category in a new order, names and labels edited as text,
// the thumbtack and the bookmark.
#include "core/model/options.h"
#include "core/model/plaintexts.h"
#include "core/organise/cells.h"
#include "core/organise/outbox.h"
#include "core/storage/commands.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;

namespace {

using Notes = std::vector<std::string>;

// The Session is built on the ScriptedPort, and doc refers to the session's own document, so the
// fixture edits exactly what the operations see. The grid starts at 8 columns and 10 rows, and
// several tests check that operations grow it.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;

    Fixture() {
        session.view.GridColCount = 8;
        session.view.GridRowCount = 10;
    }
    // Each note's option line names the note, so that the two are seen to travel together.
    void Category(int c, Notes notes, std::string name = "") {
        // Row 0 of a category holds its name and gets the option line " ", and notes begin at row
        // 1. A blank note gets an empty option line, which NotesOf then skips when checking.
        doc.CategoryNotes[c].assign(1, {name.empty() ? "Cat" + std::to_string(c) : name, 0});
        doc.OptionLines[c].assign(1, " ");
        for (auto& n : notes) {
            doc.OptionLines[c].push_back(n.empty() ? "" : "[opt " + n + "]");
            doc.CategoryNotes[c].push_back({std::move(n), 0});
        }
    }
    // Returns the texts of rows 1 onward and checks that each non-empty note's option line still
    // names that note. An operation that moves a text without its option line therefore fails
    // here, and a missing option line counts as "".
    Notes NotesOf(int c) {
        Notes out;
        for (int r = 1; r < static_cast<int>(doc.CategoryNotes[c].size()); ++r) {
            out.push_back(doc.CategoryNotes[c][r].text);
            const std::string o =
                doc.OptionLines[c].size() > std::size_t(r) ? doc.OptionLines[c][r] : "";
            if (!out.back().empty()) {
                EXPECT_EQ(o, "[opt " + out.back() + "]") << "category " << c << " row " << r;
            }
        }
        return out;
    }
};

// A rearrange dialog that answers with a fixed order and remembers what it was shown.
struct FixedOrder : OrderDialog {
    // An empty answer stands for a cancelled dialog.
    std::optional<std::vector<int>> answer;
    OrderRequest shown;
    std::optional<std::vector<int>> Rearrange(const OrderRequest& request) override {
        shown = request;
        return answer;
    }
};

// The text window, edited by the test: returns `result` (nothing: closed unchanged).
struct EditedText : TextListDialog {
    std::string shownCaption, shownText;
    std::optional<std::string> result;
    std::optional<std::string> Show(const std::string& caption, const std::string& text,
                                    bool) override {
        shownCaption = caption;
        shownText = text;
        return result;
    }
};

// Example from the first row: five notes with three blanks inserted at row 2. "a" stays at row 1,
// rows 2–4 become blank, and "b" to "e" move to rows 5–8. An answer such as "2 notes" is read by
// its leading number, and zero, negative, empty or cancelled answers change nothing.
TEST(InsertBlankNotes, Table) {
    struct Row {
        const char* name;
        Notes before; // empty: the category is not in use
        int row;
        std::optional<std::string> answer;
        Notes after;
        std::string message;
    };
    const Row rows[] = {
        {"three at row 2 of five",
         {"a", "b", "c", "d", "e"},
         2,
         "3",
         {"a", "", "", "", "b", "c", "d", "e"},
         ""},
        {"a number with a trailing word", {"a", "b"}, 1, "2 notes", {"", "", "a", "b"}, ""},
        {"at the end appends", {"a", "b"}, 3, "2", {"a", "b", "", ""}, ""},
        {"far past the end pads the category first", {"a"}, 4, "2", {"a", "", "", "", ""}, ""},
        {"no category yet: one fewer than asked", {}, 2, "3", {"", "", "", ""}, ""},
        {"cancelled", {"a"}, 1, std::nullopt, {"a"}, ""},
        {"empty answer", {"a"}, 1, "", {"a"}, ""},
        {"zero", {"a"}, 1, "0", {"a"}, ""},
        {"negative", {"a"}, 1, "-4", {"a"}, ""},
        {"beyond the row limit", {"a"}, 1, "65534", {"a"}, "There`s a 65535 row limit."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        if (!row.before.empty()) f.Category(2, row.before);
        f.port.inputs = {row.answer};
        // Whether the operation should act is derived from the table. A row whose notes stay the
        // same therefore also asserts that the operation did not act and that the document is not
        // marked changed.
        const bool acts = row.after != row.before;
        const GridRefresh out = InsertBlankNotes(f.session, {2, row.row});
        EXPECT_EQ(out.acted, acts);
        EXPECT_EQ(f.NotesOf(2), row.after);
        EXPECT_EQ(f.doc.DocumentChanged, acts);
        // The option lines may be at most one entry shorter than the category's rows, counting its
        // name row.
        EXPECT_GE(f.doc.OptionLines[2].size() + 1, f.doc.CategoryNotes[2].size());
        if (!row.message.empty()) {
            // When a warning is expected, it must be the last of exactly two messages.
            ASSERT_EQ(f.port.messages.size(), 2u);
            EXPECT_EQ(f.port.messages.back(), row.message);
        }
        if (acts) {
            // After a change the grid needs one row per note plus the name row. Example: 8 notes
            // need at least 9 rows.
            EXPECT_GE(f.session.view.GridRowCount, static_cast<int>(row.after.size()) + 1);
            EXPECT_TRUE(f.session.view.BroadcasterListChanged);
        }
    }
}

TEST(RemoveBlankNotes, RemovesEmptyNotesWithTheirOptionLines) {
    Fixture f;
    // Six rows, four of them blank. The blank row 1 is given the option line "[B]" to show that a
    // blank note's option line leaves with it, so only the two notes and the name row keep option
    // lines.
    f.Category(1, {"", "a", "", "", "b", ""});
    f.doc.OptionLines[1][1] = "[B]";
    f.session.view.CurrentRow = 5;
    const GridRefresh out = RemoveBlankNotes(f.session, 1);
    EXPECT_TRUE(out.acted);
    EXPECT_EQ(f.NotesOf(1), Notes({"a", "b"}));
    EXPECT_EQ(f.doc.OptionLines[1].size(), 3u);
    EXPECT_EQ(f.session.view.CurrentRow, 1);
    EXPECT_TRUE(f.doc.DocumentChanged);

    // With no blanks left, the second call reports "No empty cells found." as its only message and
    // does not mark the document changed.
    f.doc.DocumentChanged = false;
    EXPECT_FALSE(RemoveBlankNotes(f.session, 1).acted);
    EXPECT_EQ(f.port.messages, Notes({"No empty cells found."}));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

// The broadcaster at 1,1 is blank and is removed. Its receiver at 2,1 ends with the broadcaster's
// empty text in place of its own "r", and loses its receiver id.
TEST(RemoveBlankNotes, AnEmptyBroadcasterLeavesItsReceiversTheirText) {
    Fixture f;
    f.Category(1, {"", "a"});
    f.Category(2, {"r"});
    SetBroadcaster(f.doc, 1, 1, "0000abcd");
    SetReceiver(f.doc, 2, 1, "0000abcd");
    RemoveBlankNotes(f.session, 1);
    EXPECT_EQ(f.doc.NoteText(2, 1), "");
    EXPECT_TRUE(GetReceiverId(f.doc, 2, 1).empty());
}

// Five categories with one note each, and category 2 is deleted. A thumbtack column of 0 means
// nothing is pinned. Categories 3–5 shift to 2–4, and category 5 ends unused with no option lines.
TEST(DeleteCategory, MovesTheRestLeftAndFixesTheThumbtack) {
    struct Row {
        const char* name;
        int pinnedCol;
        int expectedCol;
    };
    const Row rows[] = {
        {"pinned left of it stays", 1, 1},
        {"pinned in it is removed", 2, 0},
        {"pinned right of it moves left", 4, 3},
        {"nothing pinned", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        for (int c = 1; c <= 5; ++c)
            f.Category(c, {"n" + std::to_string(c)});
        f.doc.ThumbtackCol = row.pinnedCol;
        f.doc.ThumbtackRow = 1;
        f.port.answers = {Answer::Yes};
        const GridRefresh out = DeleteCategory(f.session, 2);
        EXPECT_TRUE(out.acted);
        EXPECT_EQ(f.port.questions.at(0).text,
                  "Cat2:\r\nCategory is NOT EMPTY! Destroy it anyway?");
        EXPECT_EQ(f.NotesOf(2), Notes({"n3"}));
        EXPECT_EQ(f.NotesOf(4), Notes({"n5"}));
        EXPECT_EQ(f.doc.Name(3), "Cat4");
        EXPECT_FALSE(f.doc.InUse(5));
        EXPECT_TRUE(f.doc.OptionLines[5].empty());
        EXPECT_EQ(f.doc.ThumbtackCol, row.expectedCol);
        EXPECT_TRUE(f.doc.DocumentChanged);
    }
}

// A category with notes gets the caption "&Destroy" and an empty one "&Delete". Deleting the empty
// one asks nothing, so the question count stays at the one from the first call. It also clears
// LastUsedCategoryName when that names the deleted category.
TEST(DeleteCategory, NoKeepsEverythingAndAnEmptyOneGoesWithoutAsking) {
    Fixture f;
    f.Category(1, {"a"});
    f.Category(2, {});
    f.Category(3, {"c"});
    EXPECT_FALSE(DeleteCategory(f.session, 1).acted); // the scripted answer is No
    EXPECT_EQ(f.NotesOf(1), Notes({"a"}));
    EXPECT_FALSE(f.doc.DocumentChanged);

    EXPECT_EQ(DeleteCategoryCaption(f.doc, 1), "&Destroy");
    EXPECT_EQ(DeleteCategoryCaption(f.doc, 2), "&Delete");
    f.session.view.LastUsedCategoryName = "Cat2";
    EXPECT_TRUE(DeleteCategory(f.session, 2).acted);
    EXPECT_EQ(f.port.questions.size(), 1u);
    EXPECT_EQ(f.NotesOf(2), Notes({"c"}));
    EXPECT_EQ(f.session.view.LastUsedCategoryName, "");
}

// Both receivers take the deleted broadcaster's text and lose their receiver ids. The receiver in
// category 3 is checked at column 2 because it shifted left.
TEST(DeleteCategory, ReceiversOfAGoneBroadcasterKeepWhatTheyShowed) {
    Fixture f;
    f.Category(1, {"old own text"});
    f.Category(2, {"broadcast text"});
    f.Category(3, {"x"});
    SetReceiver(f.doc, 1, 1, "12345678");
    SetBroadcaster(f.doc, 2, 1, "12345678");
    SetReceiver(f.doc, 3, 1, "12345678");
    f.port.answers = {Answer::Yes};
    DeleteCategory(f.session, 2);
    EXPECT_EQ(f.doc.NoteText(1, 1), "broadcast text");
    EXPECT_EQ(f.doc.NoteText(2, 1), "broadcast text"); // the former category 3
    EXPECT_TRUE(GetReceiverId(f.doc, 1, 1).empty());
    EXPECT_TRUE(GetReceiverId(f.doc, 2, 1).empty());
}

// Inserting at column 2 shifts categories 2 and 3 right by one, and the thumbtack moves from
// column 3 to column 4.
TEST(InsertCategory, OpensAnEmptyColumnAndTheThumbtackFollows) {
    Fixture f;
    for (int c = 1; c <= 3; ++c)
        f.Category(c, {"n" + std::to_string(c)});
    f.doc.ThumbtackCol = 3;
    f.doc.ThumbtackRow = 1;
    EXPECT_TRUE(InsertCategory(f.session, 2, false).acted);
    EXPECT_EQ(f.NotesOf(1), Notes({"n1"}));
    EXPECT_FALSE(f.doc.InUse(2));
    EXPECT_EQ(f.NotesOf(3), Notes({"n2"}));
    EXPECT_EQ(f.NotesOf(4), Notes({"n3"}));
    EXPECT_EQ(f.doc.ThumbtackCol, 4);
    EXPECT_TRUE(f.doc.DocumentChanged);

    // The last category, pushed past the grid's columns, is still shown.
    f.session.view.GridColCount = 5; // categories 1..4
    EXPECT_TRUE(InsertCategory(f.session, 1, false).acted);
    EXPECT_EQ(f.NotesOf(5), Notes({"n3"}));
    EXPECT_GE(f.session.view.GridColCount, 6);
    // The multiple insert reads its count from the input. Here "2" adds two empty columns at 1, so
    // "n3" moves from column 5 to column 7.
    f.port.inputs = {"2"};
    EXPECT_TRUE(InsertCategory(f.session, 1, true).acted);
    EXPECT_EQ(f.NotesOf(7), Notes({"n3"}));
    EXPECT_GE(f.session.view.GridColCount, 8);
    // Back to the state above for the multiple insert below.
    for (int c = 1; c <= 3; ++c)
        DeleteCategory(f.session, 1);
    f.session.view.GridColCount = 8;

    f.port.inputs = {"3"};
    // Three columns inserted at 1 move "n1" from column 1 to 4 and "n3" from column 4 to 7.
    EXPECT_TRUE(InsertCategory(f.session, 1, true).acted);
    EXPECT_EQ(f.NotesOf(4), Notes({"n1"}));
    EXPECT_EQ(f.NotesOf(7), Notes({"n3"}));
    EXPECT_GE(f.session.view.GridColCount, 8);
    EXPECT_EQ(InsertCategoryCaption(true), "&Insert Multiple");
}

// Categories 1–998 and 1000 are in use, leaving only slot 999 free. The request for two columns
// inserts one, shifting 1–998 right into 999, and then reports running out. Category 1000 is not
// pushed past the end.
TEST(InsertCategory, RunsOutOfRoomWithoutLosingACategory) {
    Fixture f;
    for (int c = 1; c <= 998; ++c)
        f.Category(c, {"n" + std::to_string(c)});
    f.Category(1000, {"last"});
    f.port.inputs = {"2"};
    EXPECT_TRUE(InsertCategory(f.session, 1, true).acted); // one slot (999) was free
    EXPECT_EQ(f.port.messages.back(), "Ran out of room!  Incredible!");
    EXPECT_FALSE(f.doc.InUse(1));
    EXPECT_EQ(f.NotesOf(999), Notes({"n998"}));
    EXPECT_EQ(f.NotesOf(1000), Notes({"last"}));

    f.port.messages.clear();
    // With no free slot left, a single insert does nothing and reports only the out-of-room
    // message.
    EXPECT_FALSE(InsertCategory(f.session, 5, false).acted);
    EXPECT_EQ(f.port.messages, Notes({"Ran out of room!  Incredible!"}));
}

// An empty stored value means the name stays "Old" and the call does not act. The last row gives
// UTF-8 input and expects Windows-1252 bytes: é becomes 0xE9 and € becomes 0x80.
TEST(NameCategory, Table) {
    struct Row {
        const char* name;
        std::optional<std::string> answer;
        std::string stored; // empty: unchanged
        std::string message;
    };
    const Row rows[] = {
        {"plain", "Ideas", "Ideas", ""},
        {"the record end is removed", "Id~end~eas", "Ideas", ""},
        {"line breaks are removed", "Two\r\nlines", "Twolines", ""},
        {"only the record end", "~end~", "", "Nothing left after removing \"~end~\"."},
        {"cancelled", std::nullopt, "", ""},
        {"empty", "", "", ""},
        {"Windows-1252 characters", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.Category(1, {"a"}, "Old");
        f.port.inputs = {row.answer};
        const GridRefresh out = NameCategory(f.session, 1);
        EXPECT_EQ(out.acted, !row.stored.empty());
        EXPECT_EQ(f.doc.Name(1), row.stored.empty() ? "Old" : row.stored);
        EXPECT_EQ(f.doc.DocumentChanged, !row.stored.empty());
        if (!row.message.empty()) {
            EXPECT_EQ(f.port.messages.back(), row.message);
        }
    }
}

TEST(NameCategory, KeepsACharacterWindows1252CannotHoldAndNamesAFreshCategory) {
    Fixture f;
    f.port.inputs = {"Greek \xCE\xA9"};
    EXPECT_TRUE(NameCategory(f.session, 4).acted);
    EXPECT_TRUE(IsRtf(f.doc.Name(4)));
    EXPECT_NE(f.doc.Name(4).find("\\u937"), std::string::npos);
    EXPECT_EQ(f.doc.RowCount(4), 0);

    // A cancelled name leaves a category not in use as it was.
    f.port.inputs = {std::nullopt};
    EXPECT_FALSE(NameCategory(f.session, 5).acted);
    EXPECT_FALSE(f.doc.InUse(5));
}

// OrderState pairs the current order with the selected positions. In the spread-block rows,
// selected positions 1 and 3 moving up become {1, 3, 0, 2, 4} with the selection at 0 and 1, so
// the block closes up above the item that preceded it.
TEST(RearrangeDialog, MovesAndSortsTable) {
    OrderRequest request;
    request.items = {"delta", kUnusedEntry.data(), "Alpha", "charlie", "bravo"};
    request.unused = {false, true, false, false, false};
    struct Row {
        const char* name;
        std::vector<int> selected;
        bool up;
        std::vector<int> order;
        std::vector<int> nowSelected;
    };
    const Row rows[] = {
        {"one up", {2}, true, {0, 2, 1, 3, 4}, {1}},
        {"the top stays the top", {0}, true, {0, 1, 2, 3, 4}, {0}},
        {"a spread block goes up as one", {1, 3}, true, {1, 3, 0, 2, 4}, {0, 1}},
        {"one down", {2}, false, {0, 1, 3, 2, 4}, {3}},
        {"the bottom stays the bottom", {4}, false, {0, 1, 2, 3, 4}, {4}},
        {"a spread block goes down as one", {0, 2}, false, {1, 0, 2, 3, 4}, {1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const OrderState state{{0, 1, 2, 3, 4}, row.selected};
        const OrderState moved = row.up ? MoveSelectedUp(state) : MoveSelectedDown(state);
        EXPECT_EQ(moved.order, row.order);
        EXPECT_EQ(moved.selected, row.nowSelected);
    }
    // A-Z ignores case and keeps "«unused»" last.
    EXPECT_EQ(SortedAZ({0, 1, 2, 3, 4}, request), std::vector<int>({2, 4, 3, 0, 1}));
    // A permutation needs exactly n entries that cover 0..n-1 once each, so a duplicate or a short
    // list fails.
    EXPECT_TRUE(IsPermutation({2, 0, 1}, 3));
    EXPECT_FALSE(IsPermutation({0, 0, 1}, 3));
    EXPECT_FALSE(IsPermutation({0, 1}, 3));
}

// With 5 grid columns the dialog lists categories 1–4, showing the unused category 3 as
// kUnusedEntry. The answer {3, 1, 0, 2} gives each new column an old index: column 1 takes
// category 4, column 2 keeps Cat2, column 3 takes Cat1, and column 4 takes the unused one. The pin
// stays at column 2 because Cat2 did not move.
TEST(RearrangeCategories, ColumnsTakeTheDialogsOrder) {
    Fixture f;
    f.session.view.GridColCount = 5; // columns 1..4
    f.Category(1, {"a"});
    f.Category(2, {"b1", "b2"});
    f.Category(4, {"d"});
    f.doc.ThumbtackCol = 2;
    f.doc.ThumbtackRow = 2;
    FixedOrder dialog;
    dialog.answer = std::vector<int>{3, 1, 0, 2};
    const GridRefresh out = RearrangeCategories(f.session, dialog);
    EXPECT_EQ(dialog.shown.caption, "Rearrange Categories");
    EXPECT_EQ(dialog.shown.items, Notes({"Cat1", "Cat2", std::string(kUnusedEntry), "Cat4"}));
    EXPECT_EQ(dialog.shown.unused, std::vector<bool>({false, false, true, false}));
    EXPECT_TRUE(out.acted);
    EXPECT_EQ(f.NotesOf(1), Notes({"d"}));
    EXPECT_EQ(f.NotesOf(2), Notes({"b1", "b2"}));
    EXPECT_EQ(f.NotesOf(3), Notes({"a"}));
    EXPECT_FALSE(f.doc.InUse(4));
    EXPECT_EQ(f.doc.ThumbtackCol, 2);
    EXPECT_EQ(f.session.view.CurrentCol, 1);
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_TRUE(f.session.view.BroadcasterListChanged);
}

TEST(RearrangeCategories, CancelOrAnOrderThatIsNoPermutationChangesNothing) {
    // Three rejected answers: cancelled, a repeated index, and an order too short for the columns.
    for (const std::optional<std::vector<int>>& answer :
         {std::optional<std::vector<int>>(), std::optional<std::vector<int>>({0, 0, 1, 2}),
          std::optional<std::vector<int>>({0, 1})}) {
        Fixture f;
        f.session.view.GridColCount = 5;
        f.Category(1, {"a"});
        f.Category(2, {"b"});
        FixedOrder dialog;
        dialog.answer = answer;
        EXPECT_FALSE(RearrangeCategories(f.session, dialog).acted);
        EXPECT_EQ(f.NotesOf(1), Notes({"a"}));
        EXPECT_EQ(f.NotesOf(2), Notes({"b"}));
        EXPECT_FALSE(f.doc.DocumentChanged);
    }
}

TEST(RearrangeCategories, ThePlainTextsOfMovedNotesAreNotTakenFromTheirOldPlaces) {
    // Rich notes of one length, so that only forgetting them tells them apart.
    Fixture f;
    f.session.view.GridColCount = 4;
    f.Category(1, {"{\\rtf1 aaa}"});
    f.Category(2, {"{\\rtf1 bbb}", "{\\rtf1 ccc}"});
    PlainTexts& plains = PlainTextsOf(f.session);
    ASSERT_EQ(plains.Of(f.doc, 1, 1), "aaa");
    ASSERT_EQ(plains.Of(f.doc, 2, 1), "bbb");
    FixedOrder dialog;
    // {1, 0, 2} swaps categories 1 and 2, and the plain texts must follow the notes. Category 1
    // then holds "bbb" and "ccc", which {1, 0} swaps again.
    dialog.answer = std::vector<int>{1, 0, 2};
    ASSERT_TRUE(RearrangeCategories(f.session, dialog).acted);
    EXPECT_EQ(plains.Of(f.doc, 1, 1), "bbb");
    EXPECT_EQ(plains.Of(f.doc, 2, 1), "aaa");
    dialog.answer = std::vector<int>{1, 0};
    ASSERT_TRUE(RearrangeNotes(f.session, 1, dialog).acted);
    EXPECT_EQ(plains.Of(f.doc, 1, 1), "ccc");
    EXPECT_EQ(plains.Of(f.doc, 1, 2), "bbb");
}

// {2, 0, 1} fills row 1 from old row 3, row 2 from old row 1 and row 3 from old row 2. The pin on
// "first" therefore moves to row 2, and the name row is left alone.
TEST(RearrangeNotes, NotesTravelWithTheirOptionLinesAndThePin) {
    Fixture f;
    f.Category(3, {"first", "second", "third"});
    f.doc.ThumbtackCol = 3;
    f.doc.ThumbtackRow = 1;
    FixedOrder dialog;
    dialog.answer = std::vector<int>{2, 0, 1};
    EXPECT_TRUE(RearrangeNotes(f.session, 3, dialog).acted);
    EXPECT_EQ(dialog.shown.items, Notes({"first", "second", "third"}));
    EXPECT_EQ(f.NotesOf(3), Notes({"third", "first", "second"}));
    EXPECT_EQ(f.doc.Name(3), "Cat3");
    EXPECT_EQ(f.doc.ThumbtackRow, 2);
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(EditCategoryNames, Table) {
    struct Row {
        const char* name;
        std::optional<std::string> edited;
        Notes names; // of categories 1..
        int gridColumns;
    };
    // A fixed time of 0 gives a repeatable stamp for the generated names. Removing a last line and
    // leaving an empty line produce the two different "Untitled 2" forms in the table.
    const std::time_t now = 0;
    const std::string stamp = UntitledStamp(now);
    const Row rows[] = {
        {"renamed", "One\r\nTwo\r\nThree", {"One", "Two", "Three"}, 5},
        {"the last line deleted", "One\r\nTwo", {"One", "Two", "Untitled 2 " + stamp}, 5},
        {"an empty line", "One\r\n\r\nThree", {"One", "Untitled 2 (" + stamp + ")", "Three"}, 5},
        {"two lines added", "A\r\nB\r\nC\r\nD\r\nE", {"A", "B", "C", "D", "E"}, 6},
        {"the record end removed", "A~end~\r\nB\r\nC", {"A", "B", "C"}, 5},
        {"closed unchanged", std::nullopt, {"Cat1", "Cat2", "Cat3"}, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.session.view.GridColCount = 5;
        for (int c = 1; c <= 3; ++c)
            f.Category(c, {"n"});
        EditedText dialog;
        dialog.result = row.edited;
        // The scripted Ok confirms the save question.
        f.port.answers = {Answer::Ok}; // "Really save changes?"
        const GridRefresh out = EditCategoryNames(f.session, dialog, now);
        EXPECT_EQ(dialog.shownText, "Cat1\r\nCat2\r\nCat3");
        Notes names;
        // Collects names of the consecutive in-use categories from 1, stopping at the first unused
        // one.
        for (int c = 1; c <= 1000 && f.doc.InUse(c); ++c)
            names.push_back(f.doc.Name(c));
        EXPECT_EQ(names, row.names);
        EXPECT_EQ(out.acted, row.edited.has_value());
        EXPECT_EQ(f.doc.DocumentChanged, row.edited.has_value());
        EXPECT_EQ(f.session.view.GridColCount, row.gridColumns);
    }
}

// "~end~" is stripped from the edited labels. In the second half, the dialog returns text but the
// confirmation is answered with Cancel, so the labels and the changed flag stay as they were.
TEST(EditRowLabels, StoresCleanLabelsAndMarksTheDocumentChanged) {
    Fixture f;
    f.doc.RowLabels = {"one", "two"};
    EditedText dialog;
    dialog.result = "one~end~\r\nzwei";
    f.port.answers = {Answer::Ok};
    EXPECT_TRUE(EditRowLabels(f.session, dialog).acted);
    EXPECT_EQ(dialog.shownCaption, "Editing Row Labels");
    EXPECT_EQ(f.doc.RowLabels, Notes({"one", "zwei"}));
    EXPECT_TRUE(f.doc.DocumentChanged);

    f.doc.DocumentChanged = false;
    f.port.answers = {Answer::Cancel};
    dialog.result = "other";
    EXPECT_FALSE(EditRowLabels(f.session, dialog).acted);
    EXPECT_EQ(f.doc.RowLabels, Notes({"one", "zwei"}));
    EXPECT_FALSE(f.doc.DocumentChanged);
}

// Before pinning there is no pin, so the caption is bare and GoToPinned does not act. After
// pinning, the caption names the category and row, and going there sets the view's current cell
// and asks for the note to be selected.
TEST(Thumbtack, PinMarksChangedAndGoToFollowsIt) {
    Fixture f;
    f.Category(2, {"a", "b", "c"}, "Two");
    EXPECT_FALSE(HasPin(f.doc));
    EXPECT_EQ(GoToPinnedCaption(f.doc), "Go To &Pinned");
    EXPECT_FALSE(GoToPinned(f.session).acted);
    EXPECT_TRUE(PinNote(f.session, {2, 3}).acted);
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_EQ(GoToPinnedCaption(f.doc), "Go To &Pinned (Two:3)");
    const GridRefresh out = GoToPinned(f.session);
    EXPECT_EQ(out.current, (Cell{2, 3}));
    EXPECT_TRUE(out.selectNote);
    EXPECT_EQ(f.session.view.CurrentCol, 2);
    EXPECT_EQ(f.session.view.CurrentRow, 3);
}

// Toggling twice removes the bookmark. Row 5 does not exist in a one-note category, so the toggle
// there does not act.
TEST(Bookmark, TogglesAndMarksChanged) {
    Fixture f;
    f.Category(1, {"a"});
    EXPECT_TRUE(ToggleBookmark(f.session, {1, 1}).acted);
    EXPECT_TRUE(IsBookmarked(f.doc, 1, 1));
    EXPECT_TRUE(f.doc.DocumentChanged);
    ToggleBookmark(f.session, {1, 1});
    EXPECT_FALSE(IsBookmarked(f.doc, 1, 1));
    EXPECT_FALSE(ToggleBookmark(f.session, {1, 5}).acted);
}

} // namespace
