// How reading and saving a document ended, as named values with their labels beside them.
#pragma once

#include <string_view>

namespace tessary {

// What a document reader returns: kReadOk, kReadFailed for every failure the reader
// detects in the data or the folder, or, when the system refused the file, its errno
// value (ReadStatusFromErrno).
enum ReadStatus : int {
    kReadOk = 0,
    kReadFailed = 2147483647,
};
constexpr ReadStatus ReadStatusFromErrno(int err) {
    return static_cast<ReadStatus>(err);
}
// "read", "unreadable", or "system error" for an errno value.
std::string_view ReadStatusLabel(ReadStatus status);

// The writer's outcome, kept in the session until the next save: a write failed, or a
// save dialog was cancelled.
enum class SaveOutcome {
    Ok = 0,
    Failed = 1,
    Cancelled = 2,
};
// "saved", "failed", "cancelled".
std::string_view SaveOutcomeLabel(SaveOutcome outcome);

} // namespace tessary
