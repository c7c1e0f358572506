/*
 * Reads and writes the tagged sections of a note's option line: bare-tag flags, a two-digit class,
 * a colour pair, ten-digit numbers, linked-file times and eight-character sync IDs. Getters take
 * the payload after the first occurrence of their tag, and an absent tag reads as 0 or empty.
 * Setters that carry a value remove the old section and append the new one at the line's end.
 * Edits made here are preceded by WillChangeNote, and a request that would change nothing calls
 * WillLeaveNote instead.
 */
#include "core/model/options.h"

#include "core/model/history.h"
#include "core/model/session.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

namespace tessary {

// ZeroPad(7, 2) gives "07", the form a class is stored in, and ZeroPad(12345, 2) returns all five
// digits.
std::string ZeroPad(std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) >= width) return digits;
    // Right-aligned in the field, then every blank of the field becomes "0": the
    // minus sign of a negative number therefore ends up after the zeros.
    return std::string(width - digits.size(), '0') + digits;
}

std::int32_t ParseLeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    // The negative limit is one larger, so "-2147483648" parses in full; for "2147483648" the last
    // 8 would pass the limit, the loop stops, and 214748364 is returned.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                 : std::numeric_limits<std::int32_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        std::int64_t next = value * 10 + (text[i] - '0');
        if (next > limit) break;
        value = next;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t ParsePaddedField(std::string_view field) {
    size_t i = 0;
    // Only zeros are skipped, so "00000000-5" reaches ParseLeadingInt as "-5" and an all-zero
    // field becomes empty and reads 0.
    while (i < field.size() && field[i] == '0')
        ++i;
    return ParseLeadingInt(field.substr(i));
}

namespace {

// The payload of `length` characters after the first occurrence of `tag`; empty when
// the tag is absent (a cut-off payload yields what is there).
std::string_view Payload(TessaryDocument& doc, int c, int r, std::string_view tag, size_t length) {
    const std::string& line = OptionLine(doc, c, r);
    auto at = line.find(tag);
    if (at == std::string::npos) return {};
    // The view points into the option line, so it must be used or copied before the line changes;
    // substr shortens it when fewer than `length` characters follow the tag.
    return std::string_view(line).substr(at + tag.size(), length);
}

void SetFlag(TessaryDocument& doc, int c, int r, std::string_view tag) {
    // A flag already present is not added a second time, and WillLeaveNote is called instead of an
    // edit.
    if (!HasTag(doc, c, r, tag))
        AddTag(doc, c, r, tag);
    else
        WillLeaveNote(doc, c, r);
}

// Removal that puts what followed the tag first ("after + before").
void RemoveFlagRotating(TessaryDocument& doc, int c, int r, std::string_view tag) {
    if (OptionLine(doc, c, r).find(tag) == std::string::npos) {
        WillLeaveNote(doc, c, r);
        return;
    }
    WillChangeNote(doc, c, r, tag == tags::FindScope);
    std::string& line = OptionLine(doc, c, r);
    auto at = line.find(tag);
    // Only the first occurrence goes: "ab[S]cd" becomes "cdab", so the surviving sections change
    // order.
    line = line.substr(at + tag.size()) + line.substr(0, at);
}

std::int32_t GetTenDigits(TessaryDocument& doc, int c, int r, std::string_view tag) {
    return ParsePaddedField(Payload(doc, c, r, tag, 10));
}

void SetTenDigits(TessaryDocument& doc, int c, int r, std::string_view tag, std::int32_t value) {
    WillChangeNote(doc, c, r, tag == tags::CursorPosn || tag == tags::CoEditor);
    // The old section and its ten characters go before the new one is appended, so GetTenDigits
    // finds the new value; 42 is stored as "0000000042".
    RemoveTag(doc, c, r, tag, 10);
    OptionLine(doc, c, r).append(tag).append(ZeroPad(value, 10));
}

void SetId(TessaryDocument& doc, int c, int r, std::string_view tag, std::string_view id) {
    WillChangeNote(doc, c, r);
    // Removal assumes an eight-character ID, while the new ID is appended at whatever length it
    // has.
    RemoveTag(doc, c, r, tag, 8);
    OptionLine(doc, c, r).append(tag).append(id);
}

// Length of the signed number at the start of `text`.
size_t NumberLength(std::string_view text) {
    size_t i = 0;
    // Only an optional sign and the digits after it count: "-12[BG]" gives 3 and a lone "-" gives
    // 1.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i;
}

} // namespace

bool IsBookmarked(TessaryDocument& doc, int c, int r) {
    return HasTag(doc, c, r, tags::Bookmark);
}
void SetBookmark(TessaryDocument& doc, int c, int r) {
    SetFlag(doc, c, r, tags::Bookmark);
}
void ClearBookmark(TessaryDocument& doc, int c, int r) {
    // The bare tag carries no payload, hence length 0; unlike RemoveFromOutbox, the rest of the
    // line keeps its order.
    RemoveTag(doc, c, r, tags::Bookmark, 0);
}

bool IsOutboxed(TessaryDocument& doc, int c, int r) {
    return HasTag(doc, c, r, tags::Outbox);
}
void AddToOutbox(TessaryDocument& doc, int c, int r) {
    SetFlag(doc, c, r, tags::Outbox);
}
void RemoveFromOutbox(TessaryDocument& doc, int c, int r) {
    RemoveFlagRotating(doc, c, r, tags::Outbox);
}

bool IsInFindScope(TessaryDocument& doc, int c, int r) {
    return HasTag(doc, c, r, tags::FindScope);
}
void SetInFindScope(TessaryDocument& doc, int c, int r) {
    SetFlag(doc, c, r, tags::FindScope);
}
void ClearInFindScope(TessaryDocument& doc, int c, int r) {
    RemoveFlagRotating(doc, c, r, tags::FindScope);
}

bool IsLinkedUnsaved(TessaryDocument& doc, int c, int r) {
    return HasTag(doc, c, r, tags::LinkedUnsaved);
}
void SetLinkedUnsaved(TessaryDocument& doc, int c, int r) {
    SetFlag(doc, c, r, tags::LinkedUnsaved);
}
void ClearLinkedUnsaved(TessaryDocument& doc, int c, int r) {
    RemoveTag(doc, c, r, tags::LinkedUnsaved, 0);
}

bool IsPadNote(TessaryDocument& doc, int c, int r) {
    return HasTag(doc, c, r, tags::PadNote);
}
void SetPadNote(TessaryDocument& doc, int c, int r) {
    SetFlag(doc, c, r, tags::PadNote);
}
void ClearPadNote(TessaryDocument& doc, int c, int r) {
    RemoveTag(doc, c, r, tags::PadNote, 0);
}

int GetNoteClass(TessaryDocument& doc, int c, int r) {
    // Only two characters are read: "[Class]07" gives 7 and an absent tag gives 0.
    return ParseLeadingInt(Payload(doc, c, r, tags::Class, 2));
}
void SetNoteClass(TessaryDocument& doc, int c, int r, int n) {
    WillChangeNote(doc, c, r);
    ClearNoteClass(doc, c, r);
    // The old class is cleared first, so an n outside 0..99 leaves the note with none; 5 is
    // written as "05".
    if (n >= 0 && n < 100) OptionLine(doc, c, r).append(tags::Class).append(ZeroPad(n, 2));
}
void ClearNoteClass(TessaryDocument& doc, int c, int r) {
    RemoveTag(doc, c, r, tags::Class, 2);
}

NoteColors GetNoteColors(TessaryDocument& doc, int c, int r) {
    const std::string& line = OptionLine(doc, c, r);
    NoteColors colors;
    auto fg = line.find(tags::Foreground);
    // Each number runs from just after its tag to the first non-digit, which the next tag's "["
    // provides; a missing tag leaves that colour at 0.
    if (fg != std::string::npos)
        colors.text = ParseLeadingInt(std::string_view(line).substr(fg + tags::Foreground.size()));
    auto bg = line.find(tags::Background);
    if (bg != std::string::npos)
        colors.background =
            ParseLeadingInt(std::string_view(line).substr(bg + tags::Background.size()));
    return colors;
}

bool HasNoteColors(TessaryDocument& doc, int c, int r) {
    return HasTag(doc, c, r, tags::Foreground);
}

void ClearNoteColors(TessaryDocument& doc, int c, int r) {
    if (OptionLine(doc, c, r).find(tags::Foreground) == std::string::npos) {
        WillLeaveNote(doc, c, r);
        return;
    }
    WillChangeNote(doc, c, r);
    std::string& line = OptionLine(doc, c, r);
    auto fg = line.find(tags::Foreground);
    std::string_view rest = std::string_view(line).substr(fg);
    // Everything from [FG] through the background number is erased, text between them included:
    // for "x[FG]255[BG]-1y", bg is 7 in rest, end is 11 + 2 = 13, and erase(1, 13) leaves "xy".
    auto bg = rest.find(tags::Background);
    size_t end;
    if (bg != std::string_view::npos) {
        end = bg + tags::Background.size();
        end += NumberLength(rest.substr(end));
    } else {
        end = tags::Foreground.size() + NumberLength(rest.substr(tags::Foreground.size()));
    }
    line.erase(fg, end);
}

void SetNoteColors(TessaryDocument& doc, int c, int r, std::int32_t text, std::int32_t background) {
    WillChangeNote(doc, c, r);
    // Clearing first keeps a single colour pair, so GetNoteColors, which reads the first
    // occurrence of each tag, sees the values appended here.
    ClearNoteColors(doc, c, r);
    OptionLine(doc, c, r)
        .append(tags::Foreground)
        .append(std::to_string(text))
        .append(tags::Background)
        .append(std::to_string(background));
}

std::int32_t GetCursorPosn(TessaryDocument& doc, int c, int r) {
    return GetTenDigits(doc, c, r, tags::CursorPosn);
}
void SetCursorPosn(TessaryDocument& doc, int c, int r, std::int32_t value) {
    SetTenDigits(doc, c, r, tags::CursorPosn, value);
}
void ClearCursorPosn(TessaryDocument& doc, int c, int r) {
    RemoveTag(doc, c, r, tags::CursorPosn, 10);
}
std::int32_t GetWordGoal(TessaryDocument& doc, int c, int r) {
    return GetTenDigits(doc, c, r, tags::WordGoal);
}
void SetWordGoal(TessaryDocument& doc, int c, int r, std::int32_t value) {
    SetTenDigits(doc, c, r, tags::WordGoal, value);
}
void ClearWordGoal(TessaryDocument& doc, int c, int r) {
    RemoveTag(doc, c, r, tags::WordGoal, 10);
}
std::int32_t GetCoEditorMark(TessaryDocument& doc, int c, int r) {
    return GetTenDigits(doc, c, r, tags::CoEditor);
}
void SetCoEditorMark(TessaryDocument& doc, int c, int r, std::int32_t value) {
    SetTenDigits(doc, c, r, tags::CoEditor, value);
}
void ClearCoEditorMark(TessaryDocument& doc, int c, int r) {
    RemoveTag(doc, c, r, tags::CoEditor, 10);
}

bool ReadLinkedTime(const std::string& path, LinkedTime& out) {
    struct stat st {};
    // On failure `out` is left untouched, which SetLinked relies on for its zero time.
    if (::stat(path.c_str(), &st) != 0) return false;
    // 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
    constexpr std::int64_t kEpochDelta = 116444736000000000LL;
    // An st_mtim of zero gives t = kEpochDelta, whose high half is 27111902 and whose low bits are
    // 3577643008, stored in out.low as -717324288.
    std::int64_t t = kEpochDelta + static_cast<std::int64_t>(st.st_mtim.tv_sec) * 10000000LL +
                     st.st_mtim.tv_nsec / 100;
    auto u = static_cast<std::uint64_t>(t);
    // Going through uint32 keeps each half's bit pattern, so a low half of 2^31 or more becomes
    // negative.
    out.low = static_cast<std::int32_t>(static_cast<std::uint32_t>(u & 0xFFFFFFFFu));
    out.high = static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32));
    return true;
}

bool IsLinked(TessaryDocument& doc, int c, int r) {
    return HasTag(doc, c, r, tags::Linked);
}
namespace {
// A half of a file time. Written unsigned, so that every value fits its ten characters;
// the signed form ("000000-123") reads as the same 32 bits.
std::int32_t ParseTimeHalf(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && field[i] == '0')
        ++i;
    field = field.substr(i);
    bool negative = !field.empty() && field[0] == '-';
    if (negative) field.remove_prefix(1);
    std::uint64_t v = 0;
    for (char ch : field) {
        if (ch < '0' || ch > '9') break;
        v = v * 10 + static_cast<std::uint64_t>(ch - '0');
        if (v > 0xFFFFFFFFull) break;
    }
    // Negating in unsigned arithmetic turns "000000-123" into v = 123 and the bits 4294967173, the
    // same int32 -123 that "4294967173" gives.
    auto bits = static_cast<std::uint32_t>(negative ? 0 - v : v);
    return static_cast<std::int32_t>(bits);
}
} // namespace

std::int32_t GetLinkedTimeLow(TessaryDocument& doc, int c, int r) {
    return ParseTimeHalf(Payload(doc, c, r, tags::Linked, 10));
}
std::int32_t GetLinkedTimeHigh(TessaryDocument& doc, int c, int r) {
    std::string_view both = Payload(doc, c, r, tags::Linked, 20);
    // A payload of ten characters or fewer has no high half, which then reads 0.
    return both.size() > 10 ? ParseTimeHalf(both.substr(10)) : 0;
}
void SetLinkedTime(TessaryDocument& doc, int c, int r, LinkedTime time) {
    WillChangeNote(doc, c, r);
    ClearLinked(doc, c, r);
    // Each half goes out as its unsigned value, at most 4294967295, so it fills exactly ten
    // characters and the high half always starts ten characters after the tag.
    OptionLine(doc, c, r)
        .append(tags::Linked)
        .append(ZeroPad(static_cast<std::uint32_t>(time.low), 10))
        .append(ZeroPad(static_cast<std::uint32_t>(time.high), 10));
}
void SetLinked(TessaryDocument& doc, int c, int r, const std::string& path) {
    LinkedTime time;
    // The result is not checked: when the file cannot be read, `time` keeps its zero halves.
    ReadLinkedTime(path, time);
    SetLinkedTime(doc, c, r, time);
}
void ClearLinked(TessaryDocument& doc, int c, int r) {
    RemoveTag(doc, c, r, tags::Linked, 20);
}

std::string GetBroadcasterId(TessaryDocument& doc, int c, int r) {
    return std::string(Payload(doc, c, r, tags::Broadcaster, 8));
}
void SetBroadcaster(TessaryDocument& doc, int c, int r, std::string_view id) {
    SetId(doc, c, r, tags::Broadcaster, id);
}
void ClearBroadcaster(TessaryDocument& doc, int c, int r) {
    RemoveTag(doc, c, r, tags::Broadcaster, 8);
}
std::string GetReceiverId(TessaryDocument& doc, int c, int r) {
    return std::string(Payload(doc, c, r, tags::Receiver, 8));
}
void SetReceiver(TessaryDocument& doc, int c, int r, std::string_view id) {
    SetId(doc, c, r, tags::Receiver, id);
}
void ClearReceiver(TessaryDocument& doc, int c, int r) {
    RemoveTag(doc, c, r, tags::Receiver, 8);
}
std::string GetSyncId(TessaryDocument& doc, int c, int r) {
    return std::string(Payload(doc, c, r, tags::Synchronize, 8));
}
void SetSyncId(TessaryDocument& doc, int c, int r, std::string_view id) {
    SetId(doc, c, r, tags::Synchronize, id);
}
void ClearSyncId(TessaryDocument& doc, int c, int r) {
    RemoveTag(doc, c, r, tags::Synchronize, 8);
}

std::string FormatSyncId(std::uint32_t ticks) {
    char buf[16];
    // Ticks of 255 give "000000ff"; the sixteen-byte buffer holds the eight digits and the
    // terminator.
    std::snprintf(buf, sizeof buf, "%08x", ticks);
    return buf;
}

std::string SetBroadcaster(Session& session, int c, int r) {
    TessaryDocument& doc = session.doc;
    // The note's old broadcaster section leaves its option line before a new ID is chosen.
    ClearBroadcaster(doc, c, r);
    // An ID counts as used when a BroadcasterList entry has it, when it occurs anywhere in the
    // note clipboard's options, or when a note in columns 1 to min(LastColumn, kMaxCategories),
    // row 1 onwards, holds it as receiver ID.
    auto inUse = [&](const std::string& id) {
        for (const auto& e : doc.BroadcasterList)
            if (e.text == id) return true;
        if (session.view.NoteClipboardOptions.find(id) != std::string::npos) return true;
        for (int col = 1; col <= std::min(session.LastColumn(), kMaxCategories); ++col)
            for (int row = 1; row < static_cast<int>(doc.CategoryNotes[col].size()); ++row)
                if (GetReceiverId(doc, col, row) == id) return true;
        return false;
    };
    std::string id = FormatSyncId(session.Ticks());
    while (inUse(id))
        id = FormatSyncId(session.Ticks());
    WillChangeNote(doc, c, r);
    OptionLine(doc, c, r).append(tags::Broadcaster).append(id);
    // The note's cell is recorded with the ID in BroadcasterList, and the view's
    // BroadcasterListChanged flag is raised.
    doc.BroadcasterList.push_back({id, MakeCellRef(c, r)});
    session.view.BroadcasterListChanged = true;
    return id;
}

} // namespace tessary
