// Files and folders that refuse access, for every user. A folder that refuses changes: the file
// fault seam fails what the system refuses in a folder without write permission (root included,
// whom permission bits do not stop). Tests also set the permission bits, so the real refusal is met
// too where it applies.
#pragma once

#include "core/base/faults.h"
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

// A file the user may read but not write: the writers' check before they replace it fails.
inline FileFaultHook ReadOnlyFile(std::string file) {
    return [file](std::string_view operation, const std::string& path) {
        return operation == "access" && path == file ? EACCES : 0;
    };
}

// A file the user may not read.
inline FileFaultHook UnreadableFile(std::string file) {
    return [file](std::string_view operation, const std::string& path) {
        return operation == "open" && path == file ? EACCES : 0;
    };
}

} // namespace tessary::test
