/*
 * Replaces files so that a reader sees either the old bytes or the new ones. SafeWriteFile writes
 * into a uniquely named temporary file in the target's folder and copies the old file's owner and
 * permissions onto it. It then fsyncs and closes that file, renames it over the target and fsyncs
 * the folder so that the rename lasts; on a failure the temporary file is removed. The helpers
 * return a FileError naming the operation and path, and each consults FileFault first, reporting a
 * nonzero result as that operation's failure without making the call.
 */
#include "core/storage/safe_write.h"

#include "core/base/faults.h"
#include "core/base/files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {
namespace {

FileError Fail(int code, const char* operation, const std::string& path) {
    return FileError{code, operation, path};
}

// The file a write to `path` should replace: the target of a symbolic link, so that
// the link survives; the path itself otherwise (also for a dangling link).
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    // lstat, not stat, so that the link itself is examined; realpath then follows every link in
    // the chain.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string FileError::Describe() const {
    if (code == 0) return {};
    return operation + " " + path + ": " + std::strerror(code);
}

std::string ParentFolder(const std::string& path) {
    // Trailing and doubled slashes are skipped: "a/b/" and "a//b" give "a", "/x" and "/" give "/",
    // and a bare name gives ".".
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end; // "a/b/" names b
    size_t slash = path.find_last_of('/', end - 1);
    if (slash == std::string::npos) return ".";
    while (slash > 0 && path[slash - 1] == '/')
        --slash;
    return slash == 0 ? "/" : path.substr(0, slash);
}

FileError CreateTempFileBeside(const std::string& target, unsigned mode, int& fd,
                               std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    std::string folder = ParentFolder(target);
    // The name starts with a dot and holds the process id and a counter shared by all threads;
    // O_EXCL below refuses a name already taken, and after 100 taken names the call gives up with
    // EEXIST.
    std::string prefix =
        folder + "/." + BaseName(target) + ".tmp-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = prefix + std::to_string(counter++);
        if (int e = FileFault("create", tempPath)) return Fail(e, "create", tempPath);
        fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return {};
        if (errno != EEXIST) return Fail(errno, "create", tempPath);
    }
    return Fail(EEXIST, "create", tempPath);
}

FileError WriteAll(int fd, std::string_view bytes, const std::string& pathForErrors) {
    if (int e = FileFault("write", pathForErrors)) return Fail(e, "write", pathForErrors);
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno, "write", pathForErrors);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

FileError SyncFile(int fd, const std::string& pathForErrors) {
    if (int e = FileFault("fsync", pathForErrors)) return Fail(e, "fsync", pathForErrors);
    while (fsync(fd) != 0) {
        if (errno != EINTR) return Fail(errno, "fsync", pathForErrors);
    }
    return {};
}

FileError SyncFolder(const std::string& folder) {
    UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return Fail(errno, "open folder", folder);
    FileError result = SyncFile(fd.get(), folder);
    // Some file systems refuse fsync on a folder with EINVAL; that is taken as nothing to sync.
    if (result.code == EINVAL) return {};
    return result;
}

FileError RenameReplacing(const std::string& from, const std::string& to) {
    if (int e = FileFault("rename", to)) return Fail(e, "rename", to);
    if (rename(from.c_str(), to.c_str()) != 0) return Fail(errno, "rename", to);
    // The folder is synced so that the new directory entry itself reaches the disk.
    return SyncFolder(ParentFolder(to));
}

FileError CreateFolders(const std::string& folder, unsigned mode) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        return Fail(ENOTDIR, "create folder", folder);
    }
    std::string parent = ParentFolder(folder);
    // ParentFolder of "/" or "." is itself, which ends the recursion.
    if (parent != folder) {
        FileError e = CreateFolders(parent, mode);
        if (!e.ok()) return e;
    }
    if (int e = FileFault("mkdir", folder)) return Fail(e, "create folder", folder);
    // EEXIST is accepted for a folder made by someone else between the stat above and here.
    if (mkdir(folder.c_str(), mode) != 0 && errno != EEXIST)
        return Fail(errno, "create folder", folder);
    return {};
}

FileError SafeWriteFile(const std::string& path, std::string_view bytes) {
    const std::string target = ResolveTarget(path);
    struct stat old;
    const bool replacing = stat(target.c_str(), &old) == 0;

    // A new file gets the usual 0666 less the umask; a replacement starts private and
    // then takes the old file's permissions, so it is never more open than the old one.
    int fd = -1;
    std::string temp;
    FileError e = CreateTempFileBeside(target, replacing ? 0600 : 0666, fd, temp);
    if (!e.ok()) return e;
    if (replacing) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; otherwise the new file stays ours.
        }
        fchmod(fd, old.st_mode & 07777);
    }
    e = WriteAll(fd, bytes, temp);
    if (e.ok()) e = SyncFile(fd, temp);
    // A close failure is recorded only when nothing failed earlier, so the first error is the one
    // returned.
    if (close(fd) != 0 && e.ok()) e = Fail(errno, "close", temp);
    if (e.ok()) {
        if (rename(temp.c_str(), target.c_str()) != 0) {
            e = Fail(errno, "rename", target);
        } else {
            return SyncFolder(ParentFolder(target));
        }
    }
    // Reached on any failure after the temporary file exists; the target is left untouched.
    unlink(temp.c_str());
    return e;
}

} // namespace tessary
