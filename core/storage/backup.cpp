#include "core/storage/backup.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tessary {

namespace {

// Copies the file open on `in` over `to` through a new file beside `to`, so that an
// interrupted copy never leaves a half backup in place of a whole one. The backup gets
// the permission bits of the source.
FileError CopyOpenFileReplacing(int in, const std::string& to) {
    struct stat st {};
    if (::fstat(in, &st) != 0) return FileError{errno, "stat", to};
    if (!S_ISREG(st.st_mode)) return FileError{EISDIR, "read", to};
    std::string buffer(1 << 20, '\0');
    int out = -1;
    std::string temp;
    FileError e = CreateTempFileBeside(to, 0600, out, temp);
    if (!e.ok()) return e;
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            e = FileError{errno, "read", to};
            break;
        }
        if (n == 0) break;
        e = WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)), temp);
        if (!e.ok()) break;
    }
    if (e.ok()) ::fchmod(out, st.st_mode & 07777);
    if (e.ok()) e = SyncFile(out, temp);
    if (::close(out) != 0 && e.ok()) e = FileError{errno, "close", temp};
    if (e.ok()) e = RenameReplacing(temp, to);
    // After the rename only the folder's sync can fail, and the temporary name is gone.
    if (!e.ok() && e.operation != "fsync") ::unlink(temp.c_str());
    return e;
}

} // namespace

BackupCopy::~BackupCopy() {
    Wait();
}

void BackupCopy::Start(const std::string& source, const std::string& target) {
    Wait();
    source_ = source;
    failureTaken_ = false;
    error_ = {};
    std::function<void()> hook = std::move(beforeCopy);
    beforeCopy = nullptr;
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = FileError{errno, "open", source};
        state_.store(State::Done, std::memory_order_release);
        return;
    }
    state_.store(State::Running, std::memory_order_release);
    try {
        thread_ = std::thread(&BackupCopy::Run, this, fd, target, std::move(hook), true);
    } catch (const std::system_error&) {
        // No thread to be had: the copy is made here, as it used to be.
        Run(fd, target, nullptr, false);
    }
}

void BackupCopy::Run(int fd, std::string target, std::function<void()> hook, bool background) {
#ifdef __linux__
    // The copy gives way to the window, which is busy with its first screen: it only has
    // to be done by the next open or close. On Linux the nice value is the thread's own.
    if (background) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
    FileError e;
    try {
        if (hook) hook();
        e = CopyOpenFileReplacing(fd, target);
    } catch (...) {
        // Out of memory for the buffer or a name: no backup, the program goes on.
        e.code = ENOMEM;
    }
    ::close(fd);
    error_ = std::move(e);
    state_.store(State::Done, std::memory_order_release);
}

bool BackupCopy::Finished() const {
    return state_.load(std::memory_order_acquire) != State::Running;
}

bool BackupCopy::Failed() const {
    return state_.load(std::memory_order_acquire) == State::Done && !error_.ok();
}

void BackupCopy::Wait() {
    if (thread_.joinable()) thread_.join();
}

std::optional<std::string> BackupCopy::TakeFailure() {
    if (!Finished()) return std::nullopt;
    Wait(); // the thread has done its work; this only reaps it
    if (error_.ok() || failureTaken_) return std::nullopt;
    failureTaken_ = true;
    return source_;
}

} // namespace tessary
