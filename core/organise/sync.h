// Notes that share one text. A broadcaster publishes its text under an ID and receivers
// show it (a store into a receiver writes the broadcaster); SynchroNotes form groups whose
// members all hold the same text (a store into one copies it to all). The IDs are eight
// hexadecimal digits from the tick counter, unique in their kind.
//
// The commands ask through the session's UiPort, change the document, tell derived.h,
// mark the document changed and return what the window has to show. Before calling one
// the window stores the editor's unsaved edits.
#pragma once

#include "core/organise/gridedit.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary {

// A broadcaster that goes away: its ID and the text its receivers showed.
struct GoneBroadcaster {
    std::string id;
    std::string text;
};
// The broadcasters among notes first..last (rows >= 1) of category c, with their text.
void CollectBroadcasters(Session& session, int c, int first, int last,
                         std::vector<GoneBroadcaster>& out);
// Every receiver of a gone broadcaster keeps the text it showed as its own text and stops
// receiving, so that no receiver is left pointing at nothing (a linked receiver keeps its
// file's text, a SynchroNote its group's). Returns how many changed.
int ReleaseReceivers(Session& session, const std::vector<GoneBroadcaster>& gone);

// A new SynchroNote ID: in no group and not in the note clipboard's option line.
std::string NewSyncId(Session& session);
// `count` new SynchroNote IDs, all different, found with one look at the document.
std::vector<std::string> NewSyncIds(Session& session, std::size_t count);

// The check marks of "Broadcast" and "Receive".
bool IsBroadcasting(Session& session, Cell at);
bool IsReceiving(Session& session, Cell at);

// "Broadcast": makes the note a broadcaster, or stops it broadcasting (its receivers then
// keep the text they showed).
GridRefresh ToggleBroadcast(Session& session, Cell at);
// "Receive": a note that does not receive chooses a broadcaster to receive from; one that
// does stops receiving, or with `reassign` (Ctrl held) chooses a new broadcaster, for all
// the notes receiving the same broadcast when the user says so.
GridRefresh ToggleReceive(Session& session, Cell at, bool reassign);

// Puts note (c, r) into the SynchroNote group `id` (taking the group's text), or into a new
// group of its own without one. Returns the ID.
std::string JoinSyncGroup(Session& session, int c, int r, std::optional<std::string> id);
// "Add to/Remove from Sync List" (F11).
GridRefresh ToggleSyncList(Session& session, Cell at);
// "Sync With...": the note joins a group chosen from the SynchroNotes.
GridRefresh SyncWith(Session& session, Cell at);
// "SynchroNote-ize Outbox": every outboxed note without an ID gets a group of its own.
GridRefresh SynchroNoteizeOutbox(Session& session);
// "DeSynchroNote-ize Outbox": the outboxed notes leave their groups, after asking.
GridRefresh DeSynchroNoteizeOutbox(Session& session);

} // namespace tessary
