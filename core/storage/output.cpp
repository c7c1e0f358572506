#include "storage/output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessary {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    buffer_.reserve(kBufferSize);
    return true;
}

void OutputFile::Fail(int err) {
    if (failed_) return;
    failed_ = true;
    errno_ = err;
    if (onFailure) onFailure(err);
}

void OutputFile::Write(std::string_view bytes) {
    if (failed_) return;
    if (buffer_.size() + bytes.size() > kBufferSize) {
        Flush(false);
        if (failed_) return;
        if (bytes.size() >= kBufferSize) {
            buffer_.assign(bytes);
            Flush(false);
            return;
        }
    }
    buffer_.append(bytes);
}

bool OutputFile::Flush(bool sync) {
    if (failed_) return false;
    if (fd_ < 0) {
        Fail(EBADF);
        return false;
    }
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    if (sync && ::fsync(fd_) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

bool OutputFile::Close(bool sync) {
    bool ok = Flush(sync);
    if (fd_ >= 0) {
        if (::close(fd_) != 0 && ok) {
            Fail(errno);
            ok = false;
        }
        fd_ = -1;
    }
    return ok && !failed_;
}

} // namespace tessary
