// A folder that refuses changes, for every user: the file fault seam fails what the
// system refuses in a folder without write permission (root included, whom permission
// bits do not stop). Tests also set the permission bits, so the real refusal is met too
// where it applies.
#pragma once

#include "core/storage/faults.h"
#include "core/storage/safe_write.h"

#include <cerrno>
#include <string>
#include <string_view>

namespace tessary::test {

inline FileFaultHook ReadOnlyFolder(std::string folder) {
    return [folder](std::string_view operation, const std::string& path) {
        if (operation == "access") return path == folder ? EACCES : 0;
        const bool changesTheFolder = operation == "create" || operation == "rename" ||
                                      operation == "unlink" || operation == "rmdir" ||
                                      operation == "mkdir";
        return changesTheFolder && ParentFolder(path) == folder ? EACCES : 0;
    };
}

} // namespace tessary::test
