// The grid navigator's scan, the picker and the "&Pop" menus, the editor navigator's
// insertions and classifying the navigator's entries.
#include "core/editor/insertions.h"
#include "core/model/navigation.h"
#include "core/model/navigator.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/organise/navcommands.h"
#include "core/organise/picker.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <deque>
#include <tuple>

using namespace tessary;

namespace {

// Records how the picker was asked for, and answers from a script.
struct PickingPort : test::ScriptedPort {
    // One Pick call as the port saw it, so a test can check the caption, the offered items,
    // whether several could be chosen and which row was preselected.
    struct Request {
        std::string caption;
        std::vector<std::string> items;
        bool multiple = false;
        int preselect = -1;
    };
    std::vector<Request> requests;
    std::deque<std::vector<int>> picks; // next answers; none: cancelled

    // Logs the request before answering, so a cancelled pick still leaves a record. Answers are
    // used first in, first out, one per call.
    std::vector<int> Pick(std::string_view caption, const std::vector<std::string>& items,
                          bool multiple, int preselect) override {
        requests.push_back({std::string(caption), items, multiple, preselect});
        if (picks.empty()) return {};
        std::vector<int> answer = picks.front();
        picks.pop_front();
        return answer;
    }
};

// port must stay declared before session: members are built in declaration order and session is
// given the port. Every prompt, message and pick then lands in PickingPort, and doc refers into
// the session the code under test reads.
struct Fixture {
    PickingPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
};

// Builds expected tags as (column, row) pairs. Row 0 stands for the whole category, as Reference
// treats it.
const auto R = [](int c, int r) { return MakeCellRef(c, r); };

// A rich note whose plain text is `chars` characters long.
std::string RichOfPlainLength(std::size_t chars) {
    // The header and font table add bytes but no text, so the plain form is just the repeated
    // letters. This lets the 10000/10001 limit be tested on rich notes.
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + std::string(chars, 'w') + "}";
}

// A rich note of many bytes but little text.
std::string RichOfFormatting(std::size_t bytes) {
    // Appends 11-byte toggle groups until `bytes` is reached. RichOfFormatting(30000) is therefore
    // at least 30000 bytes long, yet its plain text is a single "x".
    std::string rtf = "{\\rtf1\\ansi ";
    while (rtf.size() < bytes)
        rtf += "\\b\\i\\b0\\i0 ";
    return rtf + "x}";
}

// What each view lists, by the option-line accessors and MakePlain: the definition the
// scan must keep.
bool Reference(Session& s, int view, int c, int r) {
    TessaryDocument& d = s.doc;
    // Row 0 is the category itself. Every category shows in view 0, views 1 and 2 read the
    // category's own row-0 option line, and no other view lists a category.
    if (r == 0) {
        if (view == 0) return true;
        if (view == 1) return IsBookmarked(d, c, 0);
        if (view == 2) return IsOutboxed(d, c, 0);
        return false;
    }
    const std::string& text = d.CategoryNotes[c][r].text;
    switch (view) {
    case 1:
        return IsBookmarked(d, c, r);
    case 2:
        return IsOutboxed(d, c, r);
    case 3:
        // A note's tag of 1 or more puts it in view 3. Option lines play no part here.
        return d.CategoryNotes[c][r].tag >= 1;
    case 4:
        return !GetBroadcasterId(d, c, r).empty();
    case 5:
        return !GetReceiverId(d, c, r).empty();
    case 6:
        return !GetSyncId(d, c, r).empty();
    case 7:
        return IsRtf(text);
    case 8:
        return !IsRtf(text);
    case 9:
        // Counted after MakePlain, so RTF markup does not count. 10000 plain characters is not big
        // and 10001 is.
        return MakePlain(text).size() >= 10001;
    default:
        // View v in 10..13 lists notes of class v-9: view 10 is class 1 and view 13 is class 4.
        // Any other view number lists nothing.
        return view >= 10 && view <= 13 && GetNoteClass(d, c, r) == view - 9;
    }
}

// A rich note of `count` paragraph marks, each two plain characters from five bytes.
std::string RichOfParagraphs(int count) {
    std::string rtf = "{\\rtf1\\ansi ";
    // 5000 marks give 10000 plain characters. That is one short of big, although the note is about
    // 25000 bytes.
    for (int i = 0; i < count; ++i)
        rtf += "\\par ";
    return rtf + "}";
}

// Category 1 has nine notes but only eight option lines, so row 9 has none. Column 3 is left
// unused and column 4 is a bare name, so the scan must cope with gaps and short lists.
void FillTrickyDocument(TessaryDocument& doc) {
    doc.CategoryNotes[1] = {{"Tags", 0}, {"a", 0}, {"b", 3}, {"c", 0}, {"d", 0},
                            {"e", 0},    {"f", 0}, {"g", 0}, {"h", 0}, {"i", 0}};
    // Lookalike tags, an ID cut off at the end, class 00, and fewer option lines than
    // notes.
    doc.OptionLines[1] = {"[S]",
                          "[SC][BG]00000255",
                          "[B]",
                          "[Receiver]",
                          "[Receiver]0000abcd[Class]03",
                          "[Class]00[Synchronize]1",
                          "x[Broadcaster]00001234[S]",
                          "[CursorPosn]0000000012"};
    // Plain and rich notes straddle the big-note limit at 10000 and 10001 characters, next to two
    // rich notes that are large in bytes but not in text.
    doc.CategoryNotes[2] = {{"Sizes", 0},
                            {std::string(10000, 'p'), 0},
                            {std::string(10001, 'p'), 0},
                            {RichOfPlainLength(10000), 0},
                            {RichOfPlainLength(10001), 0},
                            {RichOfFormatting(30000), 0},
                            {RichOfParagraphs(5000), 0}};
    doc.OptionLines[2] = {"[B]"};
    doc.CategoryNotes[4] = {{"Only a name", 0}};
}

// For each view, compares GridBoxTags with a direct scan through Reference over columns 1 to 4, in
// column-then-row order.
TEST(GridBoxTags, EveryViewListsWhatTheAccessorsSay) {
    Fixture f;
    FillTrickyDocument(f.doc);
    for (int view = 0; view < kGridViewCount; ++view) {
        SCOPED_TRACE(std::string(kGridViewLabels[static_cast<std::size_t>(view)]));
        f.session.view.GridChooserIndex = view;
        const std::vector<std::int32_t> got = GridBoxTags(f.session);
        // The scan reads in place: no option list grew.
        EXPECT_EQ(f.doc.OptionLines[1].size(), 8u);
        EXPECT_EQ(f.doc.OptionLines[2].size(), 1u);
        Session& s = f.session;
        std::vector<std::int32_t> expected;
        for (int c = 1; c <= 4; ++c)
            for (int r = 0; r < static_cast<int>(f.doc.CategoryNotes[c].size()); ++r)
                if (Reference(s, view, c, r)) expected.push_back(R(c, r));
        EXPECT_EQ(got, expected);
        // Undoes any growth made while `expected` was built through the accessors, so the size
        // checks for the next view still test the scan alone.
        f.doc.OptionLines[1].resize(8);
        f.doc.OptionLines[2].resize(1);
    }
}

TEST(GridBoxTags, BigNotesCountPlainCharacters) {
    Fixture f;
    FillTrickyDocument(f.doc);
    f.session.view.GridChooserIndex = Index(GridView::BigNotes);
    // Plain 10001 and rich whose text is 10001 are big; 10000 of either is not, nor is rich
    // text of 5000 paragraph marks or one made mostly of formatting.
    EXPECT_EQ(GridBoxTags(f.session), (std::vector<std::int32_t>{R(2, 2), R(2, 4)}));
}

// The keys are plain text, so Zebra's bold markup does not move it. The order ignores case: byte
// order would put Mango and Zebra before apple. The two equal apple notes keep rows 2 then 4.
TEST(GridBoxTags, SortedListOrdersByPlainTextKeepingEqualKeysInScanOrder) {
    Fixture f;
    f.session.settings.GridBoxSorted = true;
    f.session.view.GridChooserIndex = Index(GridView::StyledNotes);
    f.doc.CategoryNotes[1] = {{"N", 0},
                              {"{\\rtf1 {\\b Zebra}}", 0},
                              {"{\\rtf1 apple}", 0},
                              {"{\\rtf1 Mango}", 0},
                              {"{\\rtf1 apple}", 0}};
    // Column 1's notes are all rich and column 2's are all plain, so each view sees only one
    // column.
    EXPECT_EQ(GridBoxTags(f.session),
              (std::vector<std::int32_t>{R(1, 2), R(1, 4), R(1, 3), R(1, 1)}));
    // The key is the first 64 characters: what differs after them does not order.
    f.session.view.GridChooserIndex = Index(GridView::PlainTextNotes);
    f.doc.CategoryNotes[2] = {
        {"P", 0}, {std::string(64, 'k') + "z", 0}, {std::string(64, 'k') + "a", 0}, {"B", 0}};
    // "B" sorts first. The two long notes share their 64-character key, so they stay in scan
    // order: row 1, then row 2.
    EXPECT_EQ(GridBoxTags(f.session), (std::vector<std::int32_t>{R(2, 3), R(2, 1), R(2, 2)}));
}

TEST(PopEntries, CollectEachKindOverTheGridsColumns) {
    Fixture f;
    // With GridColCount at 4, column 7 lies beyond the grid and none of its entries appear. In the
    // option lines [B] marks bookmarks and [S] the Outbox.
    f.doc.CategoryNotes[1] = {{"Beta", 0}, {"one", 1}, {"two & more", 0}, {"three", 0}};
    f.doc.OptionLines[1] = {"[B][S]", "[B][Broadcaster]0000abcd", "[S][Synchronize]00000001",
                            "[Receiver]0000abcd"};
    f.doc.CategoryNotes[2] = {{"alpha", 0}, {"{\\rtf1 {\\b rich} one}", 2}};
    f.doc.OptionLines[2] = {"", "[B]"};
    f.doc.CategoryNotes[7] = {{"Beyond the grid", 0}, {"x", 1}};
    f.session.view.GridColCount = 4;
    struct Case {
        const char* name;
        PopKind kind;
        std::vector<ListEntry> entries;
        bool sorted;
    } cases[] = {
        {"Categories", PopKind::Categories, {{"Beta", R(1, 0)}, {"alpha", R(2, 0)}}, true},
        {"Bookmarks",
         PopKind::Bookmarks,
         {{"Beta", R(1, 0)}, {"one", R(1, 1)}, {"rich one", R(2, 1)}},
         true},
        {"Outbox", PopKind::Outbox, {{"Beta", R(1, 0)}, {"two && more", R(1, 2)}}, false},
        {"FoundNotes", PopKind::FoundNotes, {{"one", R(1, 1)}, {"rich one", R(2, 1)}}, false},
        {"Broadcasters", PopKind::Broadcasters, {{"one", R(1, 1)}}, false},
        {"Receivers", PopKind::Receivers, {{"three", R(1, 3)}}, false},
        {"SynchroNotes", PopKind::SynchroNotes, {{"two && more", R(1, 2)}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PickList list = PopEntries(f.session, c.kind);
        EXPECT_EQ(list.entries, c.entries);
        EXPECT_EQ(list.sorted, c.sorted);
    }
}

// An empty list shows a message and returns -1 without ever opening the picker.
TEST(PickCell, NothingToShowWhenEmpty) {
    Fixture f;
    PickList list;
    EXPECT_EQ(PickCell(f.session, list, "Outbox"), -1);
    EXPECT_EQ(f.port.messages, (std::vector<std::string>{"Nothing to show!"}));
    EXPECT_TRUE(f.port.requests.empty());
}

TEST(PickCell, ShowsTheSortedListAndGivesTheChosenCell) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"beta", 0}};
    f.doc.CategoryNotes[2] = {{"Alpha", 0}};
    // The category name is given in the single-byte code page. The picker must receive it in
    // UTF-8, as the expected items show.
    f.doc.CategoryNotes[3] = {{"caf\xe9", 0}};
    PickList list = PopEntries(f.session, PopKind::Categories);
    // Index 1 counts in the sorted list shown (Alpha, beta, ...), so it picks "beta" in column 1,
    // not column 2.
    f.port.picks.push_back({1});
    EXPECT_EQ(PickCell(f.session, list, "Categories"), R(1, 0));
    ASSERT_EQ(f.port.requests.size(), 1u);
    const auto& asked = f.port.requests[0];
    EXPECT_EQ(asked.caption, "Categories");
    EXPECT_EQ(asked.items, (std::vector<std::string>{"Alpha", "beta", "caf\xc3\xa9"}));
    EXPECT_FALSE(asked.multiple);
    EXPECT_EQ(asked.preselect, 0);
    // PickCell consumes the list whether a cell is chosen or the pick is cancelled.
    EXPECT_TRUE(list.entries.empty());
    // A cancel gives -1 and empties the list too.
    list = PopEntries(f.session, PopKind::Categories);
    EXPECT_EQ(PickCell(f.session, list, "Categories"), -1);
    EXPECT_TRUE(list.entries.empty());
}

TEST(PickCell, TransferCaptionPreselectsTheLastUsedCategory) {
    Fixture f;
    for (int c = 1; c <= 3; ++c)
        f.doc.CategoryNotes[c] = {{"Cat " + std::to_string(c), 0}};
    f.session.view.LastUsedCategoryName = "Cat 3";
    // No picks are queued, so both calls are cancels; only the recorded preselect rows matter
    // here.
    for (const char* caption : {"Transfer (Move) Outbox to...", "Choose a category"}) {
        PickList list = PopEntries(f.session, PopKind::Categories);
        PickCell(f.session, list, caption);
    }
    // The transfer caption preselects the last-used category, "Cat 3", at index 2 of the sorted
    // list. The other caption gets 0.
    EXPECT_EQ(f.port.requests[0].preselect, 2);
    EXPECT_EQ(f.port.requests[1].preselect, 0);
}

TEST(PickJumps, UnlessTheCaptionBeginsWithABlank) {
    EXPECT_TRUE(PickJumps("Bookmarks"));
    EXPECT_FALSE(PickJumps(" Launch..."));
}

TEST(PickTexts, JoinsTheChosenTextsWithBlanks) {
    Fixture f;
    const StringList list = {"  first", "second", "caf\xe9  "};
    // Chooses items 0 and 2. Each chosen text is trimmed, and they are joined by one blank.
    f.port.picks.push_back({0, 2});
    EXPECT_EQ(PickTexts(f.session, "Keywords", list), "first caf\xe9");
    EXPECT_EQ(f.port.requests[0].caption, "Insert Keywords");
    EXPECT_TRUE(f.port.requests[0].multiple);
    // The pick queue is now empty, so this call is a cancel and gives an empty string.
    EXPECT_EQ(PickTexts(f.session, "Keywords", list), "");
}

// The limit is 65536 characters, and the selection is subtracted first. For example 65536 - 2 + 5
// = 65539 is over by 3, while 65536 - 5 + 5 fits exactly. The size check comes before "Replace
// selection?", which is asked only when something is selected. The wording of the refusal depends
// on the kind of insertion.
TEST(MayInsert, RefusesPastTheLimitAndAsksBeforeReplacing) {
    struct Case {
        const char* name;
        InsertionKind kind;
        int length, selected, inserted;
        std::deque<Answer> answers;
        bool allowed;
        std::vector<std::string> said;
    } cases[] = {
        {"FitsExactly", InsertionKind::Special, 65530, 0, 6, {}, true, {}},
        {"BoilerplateTooLarge",
         InsertionKind::Boilerplate,
         65530,
         0,
         10,
         {},
         false,
         {"Selected boilerplate text is too large by 4 characters!"}},
        {"KeywordTooLarge",
         InsertionKind::Keyword,
         65536,
         0,
         1,
         {},
         false,
         {"Selected keyword text is too large by 1 characters!"}},
        {"SpecialTooLarge",
         InsertionKind::Special,
         65536,
         2,
         5,
         {Answer::Yes},
         false,
         {"Inserted text would be too large by 3 characters!"}},
        {"SelectionMakesRoom",
         InsertionKind::Keyword,
         65536,
         5,
         5,
         {Answer::Yes},
         true,
         {"Replace selection?"}},
        {"ReplaceRefused",
         InsertionKind::Keyword,
         10,
         5,
         5,
         {Answer::No},
         false,
         {"Replace selection?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.port.answers = c.answers;
        // Each case gets a fresh Fixture so that answers and messages do not carry over between
        // cases.
        EXPECT_EQ(MayInsert(f.session, c.kind, c.length, c.selected, c.inserted), c.allowed);
        EXPECT_EQ(f.port.messages, c.said);
    }
}

TEST(NumberList, ParsesAndCountsEitherWay) {
    struct Case {
        const char* answer;
        NumberRange range;
        std::string lines;
    } cases[] = {
        {"3,5", {3, 5}, "3.\n4.\n5.\n"},
        {"5-3", {5, 3}, "5.\n4.\n3.\n"},
        {"10-8", {10, 8}, "10.\n9.\n8.\n"},
        {"7", {7, 0}, "7.\n6.\n5.\n4.\n3.\n2.\n1.\n0.\n"},
        {"-2,1", {-2, 1}, "-2.\n-1.\n0.\n1.\n"},
        {"4 to 4", {4, 0}, "4.\n3.\n2.\n1.\n0.\n"},
        {"6,6", {6, 6}, "6.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(ParseNumberRange(c.answer), c.range);
        EXPECT_EQ(NumberListLines(c.range, 0, 0), c.lines);
    }
}

TEST(NumberList, StopsWhereTheEditorIsFull) {
    // Room for two lines of three characters; the selection's characters make room.
    EXPECT_EQ(NumberListLines({1, 1000000000}, kEditorMaxChars - 7, 0), "1.\n2.\n");
    EXPECT_EQ(NumberListLines({1, 1000000000}, kEditorMaxChars - 7, 3), "1.\n2.\n3.\n");
    // A full editor with nothing selected leaves room for no line at all.
    EXPECT_EQ(NumberListLines({1, 3}, kEditorMaxChars, 0), "");
}

TEST(ClassifyNavigatorEntries, ClassifiesNotesAndWholeCategories) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"A", 0}, {"a1", 0}, {"a2", 0}};
    f.doc.OptionLines[1] = {"", "[Class]01", "[B]"};
    f.doc.CategoryNotes[2] = {{"B", 0}, {"b1", 0}, {"b2", 0}};
    f.doc.OptionLines[2] = {"", "", "[Class]04"};
    // The list passes a zero tag and row 9, which is past category 1's end, next to a real note
    // and a whole category. Only the named note and both notes of category 2 are changed, and
    // category 2's class 4 is overwritten.
    const GridRefresh out = ClassifyNavigatorEntries(f.session, {0, R(1, 2), R(2, 0), R(1, 9)}, 3);
    EXPECT_TRUE(out.acted);
    EXPECT_TRUE(out.refillGridBox);
    EXPECT_TRUE(f.doc.DocumentChanged);
    for (auto [c, r, k] : {std::tuple{1, 1, 1}, {1, 2, 3}, {2, 1, 3}, {2, 2, 3}})
        EXPECT_EQ(GetNoteClass(f.doc, c, r), k) << c << ":" << r;
    // The class is appended after the option line's existing tags rather than replacing them.
    EXPECT_EQ(f.doc.OptionLines[1][2], "[B][Class]03");

    ClassifyNavigatorEntries(f.session, {R(2, 0)}, 0);
    // Class 0 removes the class tag entirely and leaves the lines empty, rather than writing class
    // 00.
    EXPECT_EQ(f.doc.OptionLines[2][1], "");
    EXPECT_EQ(f.doc.OptionLines[2][2], "");
}

} // namespace
