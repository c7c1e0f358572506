// The small file jobs every layer of the core needs: whether a path exists, a whole
// file's bytes, and a file descriptor closed by its owner. Reading goes through the file
// fault seam ("open"), so tests can make a file unreadable for every user.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace tessary {

// Whether something exists at `path` (a dangling symbolic link does not; see
// LinkExists). False for an empty path.
bool PathExists(const std::string& path);
// Whether the name itself exists, a dangling symbolic link included.
bool LinkExists(const std::string& path);

// Reads the whole file into `out`. 0, or the errno of what failed (`out` then holds what
// was read before).
int ReadWholeFile(const std::string& path, std::string& out);
// The same for `name` in the folder open as `dirfd` (AT_FDCWD: the working folder).
int ReadWholeFileAt(int dirfd, const char* name, std::string& out);
// Reads what is left to read from an open file (a pipe too) into `out`, in large pieces;
// `sizeHint` is what it is expected to hold (0: what the file says of itself, when it is a
// regular file). 0, or the errno of what failed.
int ReadAll(int fd, std::string& out, std::size_t sizeHint = 0);

// A file descriptor, closed when its owner goes (or reset). -1 holds nothing.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    // Closes what it holds and takes `fd`.
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

} // namespace tessary
