// Replacing a file safely: the new content goes into a temporary file in the same
// folder, is flushed to the disk, and is renamed over the target in one step, so that
// a reader (or a crash) sees either the whole old file or the whole new one.
//
// The pieces are exposed for writers that need their own sequence (the document saver
// writes a large file in parts before it renames it into place).
#pragma once

#include <string>
#include <string_view>

namespace tessary {

// The outcome of a file operation: 0 on success, otherwise errno and what failed.
struct FileError {
    int code = 0;
    std::string operation; // "create", "write", "fsync", "rename", ...
    std::string path;

    bool ok() const { return code == 0; }
    // "rename /a/b.cfg: Permission denied"; empty on success.
    std::string Describe() const;
};

// Writes `bytes` as the new content of `path`: temporary file beside it, write,
// fsync, rename over the target, fsync of the folder. An existing target keeps its
// permission bits (and its owner, where allowed); a symbolic link is written through
// to the file it names. On failure before the rename the old file is untouched and the
// temporary file is removed. A failure to sync the folder after the rename is reported
// although the new content is then already in place.
FileError SafeWriteFile(const std::string& path, std::string_view bytes);

// The folder part of a path: "/a/b" for "/a/b/c", "/" for "/c", "." for "c".
std::string ParentFolder(const std::string& path);

// Creates a new, empty temporary file in the folder of `target`, named after it and
// hidden (".name.tmp-..."), opened for writing. `mode` is passed to open(2), so the
// umask applies.
FileError CreateTempFileBeside(const std::string& target, unsigned mode, int& fd,
                               std::string& tempPath);

// Writes all of `bytes` to `fd`, retrying short writes and interruptions.
FileError WriteAll(int fd, std::string_view bytes, const std::string& pathForErrors);

// fsync of a file descriptor.
FileError SyncFile(int fd, const std::string& pathForErrors);

// fsync of a folder, which makes a rename or a new name in it durable. Filesystems
// that cannot sync folders (EINVAL) count as success.
FileError SyncFolder(const std::string& folder);

// rename(2) of `from` over `to` (atomic on one filesystem), then SyncFolder of the
// folder of `to`.
FileError RenameReplacing(const std::string& from, const std::string& to);

// Creates `folder` and any missing parents with `mode` (subject to the umask).
// Success when it already exists as a folder.
FileError CreateFolders(const std::string& folder, unsigned mode = 0777);

} // namespace tessary
