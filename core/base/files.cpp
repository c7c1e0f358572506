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
    if (int e = FileFault("open", name)) return e;
    UniqueFd fd(::openat(dirfd, name, O_RDONLY | O_CLOEXEC));
    if (!fd) return errno;
    struct stat st {};
    std::size_t size = 0;
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) size = static_cast<std::size_t>(st.st_size);
    // One byte more than the file holds, so that the end shows without growing.
    out.resize(size + 1);
    std::size_t got = 0;
    int err = 0;
    for (;;) {
        if (got == out.size()) out.resize(std::max<std::size_t>(out.size() * 2, 4096));
        const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    if (::close(fd.release()) != 0 && err == 0) err = errno;
    return err;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

} // namespace tessary
