/*
 * Implements the existence checks, whole-file reading and the descriptor owner. ReadWholeFile goes
 * through ReadWholeFileAt, which asks the fault seam before opening, takes the file's size as a
 * hint and hands the descriptor to ReadAll, which reads to the end with a growing buffer.
 */
#include "core/base/files.h"

#include "core/base/faults.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool LinkExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

int ReadWholeFile(const std::string& path, std::string& out) {
    return ReadWholeFileAt(AT_FDCWD, path.c_str(), out);
}

int ReadWholeFileAt(int dirfd, const char* name, std::string& out) {
    out.clear();
    // A hook's errno is returned as if open had failed, with `out` left empty.
    if (int e = FileFault("open", name)) return e;
    UniqueFd fd(::openat(dirfd, name, O_RDONLY | O_CLOEXEC));
    if (!fd) return errno;
    struct stat st {};
    std::size_t size = 0;
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) size = static_cast<std::size_t>(st.st_size);
    int err = ReadAll(fd.get(), out, size);
    // Releasing stops the UniqueFd from closing the descriptor a second time; a close error is
    // reported only when reading went well.
    if (::close(fd.release()) != 0 && err == 0) err = errno;
    return err;
}

int ReadAll(int fd, std::string& out, std::size_t sizeHint) {
    out.clear();
    if (sizeHint == 0) {
        // A regular file (standard input redirected from one) tells what is left in it.
        struct stat st {};
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && at >= 0 && st.st_size > at)
            sizeHint = static_cast<std::size_t>(st.st_size - at);
    }
    // One byte more than expected, so that the end shows without growing; of a pipe or
    // an empty-looking file, pieces of 64 KiB.
    out.resize(sizeHint > 0 ? sizeHint + 1 : 65536);
    std::size_t got = 0;
    int err = 0;
    for (;;) {
        // A full buffer doubles; thanks to the extra byte past the hint, a 100-byte file reads
        // into 101 bytes and the second read meets the end without any growing.
        if (got == out.size()) out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    // Only a buffer sized without any hint gives back its unused 64 KiB start, and only when
    // little was read.
    if (sizeHint == 0 && got < 16384) out.shrink_to_fit();
    return err;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

} // namespace tessary
