/*
 * Drives the option-line helpers of a TessaryDocument, where each note's option line is a string
 * of bracketed tags, some followed by a payload, stored by category and row in OptionLines. A
 * parameterised suite applies one setter or remover to a known line and compares the exact text
 * that results, which pins down tag order and payload widths. The remaining tests read values
 * back. They check that reading past the end grows the list with empty lines, that blank or
 * truncated lines read as absent without being altered, and that a generated broadcaster id skips
 * every id already in use.
 */
#include "core/model/options.h"
#include "core/model/session.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tessary;

namespace {

// One edit case: the starting text for option line (2, 1), the edit to apply, and the exact text
// expected afterwards; name becomes the suffix of the instantiated test.
struct OptionCase {
    const char* name;
    std::string before;
    std::function<void(TessaryDocument&)> change;
    std::string after;
};

class OptionEdit : public ::testing::TestWithParam<OptionCase> {};

// OptionLine is used as a writable reference, so each case starts from just its before text; the
// check reads OptionLines directly to see the stored string itself.
TEST_P(OptionEdit, ChangesTheLineExactly) {
    const auto& p = GetParam();
    TessaryDocument doc;
    OptionLine(doc, 2, 1) = p.before;
    p.change(doc);
    EXPECT_EQ(doc.OptionLines[2][1], p.after);
}

// In these cases a setter removes the tag it manages together with its old payload and appends the
// new one at the end. Removing a flag that sits between other text rotates the line:
// "[B][S][Class]02" minus "[S]" becomes what followed it, "[Class]02", then what preceded it,
// "[B]". Removing "[B]" in BookmarkRemovalKeepsOrder does not rotate.
const OptionCase kEdits[] = {
    {"ClassAfterBookmark", "[B]", [](auto& d) { SetNoteClass(d, 2, 1, 3); }, "[B][Class]03"},
    {"ClassReplaced", "[Class]01[B]", [](auto& d) { SetNoteClass(d, 2, 1, 4); }, "[B][Class]04"},
    {"Class100OnlyRemoves", "[Class]02[B]", [](auto& d) { SetNoteClass(d, 2, 1, 100); }, "[B]"},
    {"CursorPosnPadded", "", [](auto& d) { SetCursorPosn(d, 2, 1, 153); },
     "[CursorPosn]0000000153"},
    {"CursorPosnOnce", "",
     [](auto& d) {
         // The second set replaces the first rather than adding another tag, and each value is
         // zero-padded to ten characters.
         SetCursorPosn(d, 2, 1, 153);
         SetCursorPosn(d, 2, 1, 7);
     },
     "[CursorPosn]0000000007"},
    {"NegativeGoalKeepsSign", "", [](auto& d) { SetWordGoal(d, 2, 1, -5); },
     "[WordGoal]00000000-5"},
    {"ColorsOncePairWithFollowers", "[FG]1[BG]2[B][Class]01",
     [](auto& d) {
         // The colour pair is replaced as a whole even though the old payloads "1" and "2" are
         // shorter than the new ones, and it is appended after the tags that had followed it.
         SetNoteColors(d, 2, 1, 255, 0);
         SetNoteColors(d, 2, 1, -1, 16711680);
     },
     "[B][Class]01[FG]-1[BG]16711680"},
    {"OutboxRemovalRotates", "[B][S][Class]02", [](auto& d) { RemoveFromOutbox(d, 2, 1); },
     "[Class]02[B]"},
    {"RemovingSKeepsSC", "[S][SC]", [](auto& d) { RemoveFromOutbox(d, 2, 1); }, "[SC]"},
    {"FindScopeRemovalRotates", "[S][SC][B]", [](auto& d) { ClearInFindScope(d, 2, 1); }, "[B][S]"},
    {"BookmarkRemovalKeepsOrder", "[S][B][Class]02", [](auto& d) { ClearBookmark(d, 2, 1); },
     "[S][Class]02"},
    {"FlagNotDoubled", "[B]", [](auto& d) { SetBookmark(d, 2, 1); }, "[B]"},
    {"BroadcasterReplaced", "[Broadcaster]0000abcd[B]",
     [](auto& d) { SetBroadcaster(d, 2, 1, "12345678"); }, "[B][Broadcaster]12345678"},
    {"ReceiverCleared", "[Receiver]0badf00d[PadNote]", [](auto& d) { ClearReceiver(d, 2, 1); },
     "[PadNote]"},
    {"LinkedTimeFields", "[B]",
     [](auto& d) {
         // The low part is written as its unsigned 32-bit value, so -123 becomes 4294967296 - 123
         // = 4294967173; then the high part is padded to ten, giving "4294967173" + "0030000000".
         SetLinkedTime(d, 2, 1, {-123, 30000000});
     },
     "[B][Linked]42949671730030000000"},
    {"LinkedCleared", "[Linked]0000000001000000000200[B]", [](auto& d) { ClearLinked(d, 2, 1); },
     "00[B]"},
};

INSTANTIATE_TEST_SUITE_P(Options, OptionEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return info.param.name; });

TEST(Options, ReadingGrowsTheOptionList) {
    TessaryDocument doc;
    doc.OptionLines[5] = {"", "", ""};
    EXPECT_FALSE(IsBookmarked(doc, 5, 40));
    // Reading row 40 of a category holding three lines grows it to 41 empty lines; a category with
    // no lines at all grows to the row read plus one, here 4.
    ASSERT_EQ(doc.OptionLines[5].size(), 41u);
    for (const auto& line : doc.OptionLines[5])
        EXPECT_EQ(line, "");
    EXPECT_EQ(GetBroadcasterId(doc, 6, 3), "");
    EXPECT_EQ(doc.OptionLines[6].size(), 4u);
}

TEST(Options, ReadsValuesBack) {
    TessaryDocument doc;
    // Payload widths seen here: two digits after [Class], ten after [CursorPosn] and [WordGoal],
    // and numbers of any length after [FG] and [BG].
    OptionLine(doc, 1, 1) = "[Class]02[B][CursorPosn]0000000153[FG]255[BG]0[WordGoal]00000000-5";
    EXPECT_EQ(GetNoteClass(doc, 1, 1), 2);
    EXPECT_TRUE(IsBookmarked(doc, 1, 1));
    EXPECT_EQ(GetCursorPosn(doc, 1, 1), 153);
    EXPECT_EQ(GetNoteColors(doc, 1, 1).text, 255);
    EXPECT_EQ(GetNoteColors(doc, 1, 1).background, 0);
    EXPECT_EQ(GetWordGoal(doc, 1, 1), -5);

    SetLinkedTime(doc, 1, 2, {-2147483647 - 1, 31000000});
    // "[Linked]" is eight characters and the payload two ten-character fields, so 28 whatever the
    // signs; the lowest 32-bit value is written as 2147483648, which still fits in ten digits.
    EXPECT_EQ(doc.OptionLines[1][2].size(), 28u);
    EXPECT_EQ(GetLinkedTimeLow(doc, 1, 2), -2147483647 - 1);
    EXPECT_EQ(GetLinkedTimeHigh(doc, 1, 2), 31000000);
    // The signed form reads as the same bits.
    OptionLine(doc, 1, 3) = "[Linked]000000-1230031000000";
    EXPECT_EQ(GetLinkedTimeLow(doc, 1, 3), -123);
    EXPECT_EQ(GetLinkedTimeHigh(doc, 1, 3), 31000000);
}

TEST(Options, BlankLineReadsAsAbsent) {
    TessaryDocument doc;
    // Spaces alone are no tag, so every reader returns its absent value and none of them rewrites
    // the line.
    OptionLine(doc, 1, 1) = "      ";
    EXPECT_FALSE(IsBookmarked(doc, 1, 1));
    EXPECT_FALSE(IsOutboxed(doc, 1, 1));
    EXPECT_EQ(GetNoteClass(doc, 1, 1), 0);
    EXPECT_EQ(GetWordGoal(doc, 1, 1), 0);
    EXPECT_EQ(GetSyncId(doc, 1, 1), "");
    EXPECT_EQ(GetNoteColors(doc, 1, 1).text, 0);
    EXPECT_EQ(doc.OptionLines[1][1], "      ");
}

// Each payload is cut short by the end of the line; readers return zero or the part present, and
// ClearLinked removes the tag and the partial payload to the end of the line.
TEST(Options, TruncatedPayloadsDoNotReadPastTheLine) {
    TessaryDocument doc;
    OptionLine(doc, 1, 1) = "[Class]";
    EXPECT_EQ(GetNoteClass(doc, 1, 1), 0);
    OptionLine(doc, 1, 1) = "[Broadcaster]12";
    EXPECT_EQ(GetBroadcasterId(doc, 1, 1), "12");
    OptionLine(doc, 1, 1) = "[Linked]0000000001";
    EXPECT_EQ(GetLinkedTimeHigh(doc, 1, 1), 0);
    ClearLinked(doc, 1, 1);
    EXPECT_EQ(doc.OptionLines[1][1], "");
}

TEST(Options, GeneratedBroadcasterIdsAvoidEveryIdInUse) {
    test::ScriptedPort port;
    Session session(port);
    session.doc.CategoryNotes[1] = {{"Cat", 0}, {"a", 0}, {"b", 0}};
    // Ticks 0x10, 0x11 and 0x12 are taken by a broadcaster, a receiver and the note
    // clipboard; the first free tick is 0x13.
    session.doc.BroadcasterList.push_back({"00000010", MakeCellRef(1, 2)});
    SetReceiver(session.doc, 1, 2, "00000011");
    session.view.NoteClipboardOptions = "[Broadcaster]00000012";
    std::uint32_t tick = 0x10;
    // The counter is post-incremented, so successive ids are 0x10, 0x11, 0x12, 0x13 written as
    // eight hex digits; only the fourth is not in use.
    session.tickCount = [&] { return tick++; };
    // Setting the id also records the note in BroadcasterList, tagged with its cell, and flags the
    // list as changed.
    EXPECT_EQ(SetBroadcaster(session, 1, 1), "00000013");
    EXPECT_EQ(GetBroadcasterId(session.doc, 1, 1), "00000013");
    ASSERT_EQ(session.doc.BroadcasterList.size(), 2u);
    EXPECT_EQ(session.doc.BroadcasterList[1].tag, MakeCellRef(1, 1));
    EXPECT_TRUE(session.view.BroadcasterListChanged);
}

// ZeroPad pads the decimal text, sign included, on the left with zeros and never truncates, so
// 12345678901 keeps all eleven digits. ParseLeadingInt skips leading spaces, reads an optional
// sign and digits up to the first non-digit, and gives 0 when no number starts the text.
TEST(Options, ZeroPadAndParse) {
    EXPECT_EQ(ZeroPad(153, 10), "0000000153");
    EXPECT_EQ(ZeroPad(-5, 10), "00000000-5");
    EXPECT_EQ(ZeroPad(12345678901LL, 10), "12345678901");
    EXPECT_EQ(ParseLeadingInt(" -12ab"), -12);
    // An eleven-digit run yields only its first nine digits, 999999999.
    EXPECT_EQ(ParseLeadingInt("99999999999"), 999999999);
    EXPECT_EQ(ParseLeadingInt("x1"), 0);
}

} // namespace
