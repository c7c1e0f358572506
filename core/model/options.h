// Accessors for the tagged sections of an option line. Each one first grows the
// category's option list to the requested row, so reading can lengthen it.
#pragma once

#include "core/model/document.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

struct Session;

namespace tags {
inline constexpr std::string_view Bookmark = "[B]";
inline constexpr std::string_view Outbox = "[S]";
inline constexpr std::string_view FindScope = "[SC]";
inline constexpr std::string_view Class = "[Class]";
inline constexpr std::string_view Foreground = "[FG]";
inline constexpr std::string_view Background = "[BG]";
inline constexpr std::string_view CursorPosn = "[CursorPosn]";
inline constexpr std::string_view Linked = "[Linked]";
inline constexpr std::string_view LinkedUnsaved = "[LinkedUnsaved]";
inline constexpr std::string_view PadNote = "[PadNote]";
inline constexpr std::string_view Broadcaster = "[Broadcaster]";
inline constexpr std::string_view Receiver = "[Receiver]";
inline constexpr std::string_view Synchronize = "[Synchronize]";
inline constexpr std::string_view WordGoal = "[WordGoal]";
inline constexpr std::string_view CoEditor = "[CoEditor]";
} // namespace tags

// `value` right-aligned in `width` characters with every padding blank made "0"; a
// negative value keeps its minus sign after the zeros; a wider number is not cut.
std::string ZeroPad(std::int64_t value, int width);

// The usual signed integer parse: optional blanks and sign, then digits up to the first
// other character; 0 when there are none. A value beyond 32 bits stops at the last
// digit that fits.
std::int32_t ParseLeadingInt(std::string_view text);

// A zero-padded field as written by ZeroPad: leading zeros are skipped before the
// signed parse, so a negative value written as "00000000-5" reads back as -5.
std::int32_t ParsePaddedField(std::string_view field);

// Flags.
bool IsBookmarked(TessaryDocument& doc, int c, int r);
void SetBookmark(TessaryDocument& doc, int c, int r);
void ClearBookmark(TessaryDocument& doc, int c, int r);
bool IsOutboxed(TessaryDocument& doc, int c, int r);
void AddToOutbox(TessaryDocument& doc, int c, int r);
void RemoveFromOutbox(TessaryDocument& doc, int c, int r);
bool IsInFindScope(TessaryDocument& doc, int c, int r);
void SetInFindScope(TessaryDocument& doc, int c, int r);
void ClearInFindScope(TessaryDocument& doc, int c, int r);
bool IsLinkedUnsaved(TessaryDocument& doc, int c, int r);
void SetLinkedUnsaved(TessaryDocument& doc, int c, int r);
void ClearLinkedUnsaved(TessaryDocument& doc, int c, int r);
bool IsPadNote(TessaryDocument& doc, int c, int r);
void SetPadNote(TessaryDocument& doc, int c, int r);
void ClearPadNote(TessaryDocument& doc, int c, int r);

// Class 0..99 (0 = none).
int GetNoteClass(TessaryDocument& doc, int c, int r);
void SetNoteClass(TessaryDocument& doc, int c, int r, int n);
void ClearNoteClass(TessaryDocument& doc, int c, int r);

// Own colours (0x00BBGGRR); both read 0 when absent.
struct NoteColors {
    std::int32_t text = 0;
    std::int32_t background = 0;
};
NoteColors GetNoteColors(TessaryDocument& doc, int c, int r);
bool HasNoteColors(TessaryDocument& doc, int c, int r);
void SetNoteColors(TessaryDocument& doc, int c, int r, std::int32_t text, std::int32_t background);
void ClearNoteColors(TessaryDocument& doc, int c, int r);

// Ten-digit numbers.
std::int32_t GetCursorPosn(TessaryDocument& doc, int c, int r);
void SetCursorPosn(TessaryDocument& doc, int c, int r, std::int32_t value);
void ClearCursorPosn(TessaryDocument& doc, int c, int r);
std::int32_t GetWordGoal(TessaryDocument& doc, int c, int r);
void SetWordGoal(TessaryDocument& doc, int c, int r, std::int32_t value);
void ClearWordGoal(TessaryDocument& doc, int c, int r);
std::int32_t GetCoEditorMark(TessaryDocument& doc, int c, int r);
void SetCoEditorMark(TessaryDocument& doc, int c, int r, std::int32_t value);
void ClearCoEditorMark(TessaryDocument& doc, int c, int r);

// Linked files. The time is the file's last-write time as 100-nanosecond intervals
// since 1601-01-01 UTC, split into 32-bit halves. Each half is written as ten unsigned
// digits (a signed value below -999999999 would not fit its field and shift the rest
// of the line); the older signed form still reads back as the same bits.
struct LinkedTime {
    std::int32_t low = 0;
    std::int32_t high = 0;
    friend bool operator==(const LinkedTime&, const LinkedTime&) = default;
};
// The last-write time of a file; false when it cannot be read.
bool ReadLinkedTime(const std::string& path, LinkedTime& out);
bool IsLinked(TessaryDocument& doc, int c, int r);
std::int32_t GetLinkedTimeLow(TessaryDocument& doc, int c, int r);
std::int32_t GetLinkedTimeHigh(TessaryDocument& doc, int c, int r);
// Records the file's current last-write time (zero when it cannot be read).
void SetLinked(TessaryDocument& doc, int c, int r, const std::string& path);
void SetLinkedTime(TessaryDocument& doc, int c, int r, LinkedTime time);
void ClearLinked(TessaryDocument& doc, int c, int r);

// Synchronisation IDs: 8 characters after the tag; empty when absent.
std::string GetBroadcasterId(TessaryDocument& doc, int c, int r);
void SetBroadcaster(TessaryDocument& doc, int c, int r, std::string_view id);
// Generates an ID that no broadcaster, receiver or note clipboard uses, records the
// note in BroadcasterList and returns the ID.
std::string SetBroadcaster(Session& session, int c, int r);
void ClearBroadcaster(TessaryDocument& doc, int c, int r);
std::string GetReceiverId(TessaryDocument& doc, int c, int r);
void SetReceiver(TessaryDocument& doc, int c, int r, std::string_view id);
void ClearReceiver(TessaryDocument& doc, int c, int r);
std::string GetSyncId(TessaryDocument& doc, int c, int r);
void SetSyncId(TessaryDocument& doc, int c, int r, std::string_view id);
void ClearSyncId(TessaryDocument& doc, int c, int r);

// An ID from a tick count: 8 lower-case hexadecimal digits.
std::string FormatSyncId(std::uint32_t ticks);

} // namespace tessary
