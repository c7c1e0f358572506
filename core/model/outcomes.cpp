/*
 * Turns read statuses and save outcomes into the short words shown for them.
 */
#include "core/model/outcomes.h"

namespace tessary {

std::string_view ReadStatusLabel(ReadStatus status) {
    switch (status) {
    case kReadOk:
        return "read";
    case kReadFailed:
        return "unreadable";
    }
    // Any other value is an errno code from ReadStatusFromErrno.
    return "system error";
}

std::string_view SaveOutcomeLabel(SaveOutcome outcome) {
    switch (outcome) {
    case SaveOutcome::Ok:
        return "saved";
    case SaveOutcome::Failed:
        return "failed";
    case SaveOutcome::Cancelled:
        return "cancelled";
    }
    return "unknown";
}

} // namespace tessary
