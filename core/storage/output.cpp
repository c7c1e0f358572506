#include "storage/output.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessary {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Buffers in flight with a background thread: one being filled, the others queued or
// being written.
constexpr std::size_t kBackgroundBuffers = 4;

// Writes all of `size` bytes; 0 or errno.
int WriteFully(int fd, const char* p, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Asks the disk to start writing a part of the file now instead of at the final fsync,
// which then finds little left to do. Only a hint: fsync reports any real failure.
void StartWriteback(int fd, long long offset, std::size_t size) {
#if defined(__linux__)
    ::sync_file_range(fd, offset, static_cast<off64_t>(size), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)size;
#endif
}

} // namespace

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// The background thread and the buffers it shares with the caller. The caller fills one
// buffer at a time and queues it; the thread writes the queued buffers in order and
// returns them to the free list. After its first failure it writes nothing more.
struct OutputFile::Background {
    struct Chunk {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
    };

    std::mutex mutex;
    std::condition_variable work; // a chunk was queued, or the thread must stop
    std::condition_variable done; // a chunk was written (or dropped)
    std::deque<Chunk> queue;
    std::vector<std::unique_ptr<char[]>> free;
    std::size_t allocated = 0; // buffers made so far, the caller's included
    bool busy = false;         // the thread holds a chunk
    bool stop = false;
    int error = 0; // the thread's first failure
    std::thread thread;

    void Run(int fd, bool earlyWriteback, std::atomic<bool>& failedFlag) {
        long long offset = 0;
        int err = 0;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return !queue.empty() || stop; });
            if (queue.empty()) return;
            Chunk chunk = std::move(queue.front());
            queue.pop_front();
            busy = true;
            lock.unlock();
            if (err == 0) {
                err = WriteFully(fd, chunk.data.get(), chunk.size);
                if (err == 0 && earlyWriteback) StartWriteback(fd, offset, chunk.size);
                offset += static_cast<long long>(chunk.size);
            }
            lock.lock();
            if (err != 0 && error == 0) {
                error = err;
                failedFlag.store(true, std::memory_order_relaxed);
            }
            free.push_back(std::move(chunk.data));
            busy = false;
            done.notify_all();
        }
    }

    // Waits until every queued chunk is written; returns the thread's failure or 0.
    int WaitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return queue.empty() && !busy; });
        return error;
    }
};

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() {
    StopBackground();
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Open(const std::string& path, const OutputOptions& options) {
    // An existing file is emptied only when it holds something: truncating an empty one
    // (such as a name just reserved for a new file) makes some file systems push the
    // whole file to the disk when it is closed.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        ::ftruncate(fd_, 0) != 0) {
        Fail(errno);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    earlyWriteback_ = options.earlyWriteback;
    own_ = std::make_unique<char[]>(kBufferSize);
    buffer_ = own_.get();
    used_ = 0;
    capacity_ = kBufferSize;
    if (options.background) {
        auto bg = std::make_unique<Background>();
        bg->allocated = 1;
        try {
            bg->thread = std::thread(&Background::Run, bg.get(), fd_, earlyWriteback_,
                                     std::ref(writerFailed_));
            background_ = std::move(bg);
        } catch (const std::system_error&) {
            // No thread to be had: the caller writes the buffers itself.
        }
    }
    return true;
}

void OutputFile::Fail(int err) {
    if (failed_) return;
    failed_ = true;
    errno_ = err;
    // Nothing more is buffered: every later Write goes to WriteSlow, which ignores it.
    capacity_ = 0;
    used_ = 0;
    if (onFailure) onFailure(err);
}

bool OutputFile::CheckBackground() {
    if (failed_) return false;
    if (!writerFailed_.load(std::memory_order_relaxed)) return true;
    int err = 0;
    {
        std::lock_guard<std::mutex> lock(background_->mutex);
        err = background_->error;
    }
    Fail(err);
    return false;
}

void OutputFile::WriteSlow(std::string_view bytes) {
    if (failed_ || !CheckBackground()) return;
    if (fd_ < 0) {
        Fail(EBADF);
        return;
    }
    // A large piece goes to the file straight from the caller's memory when nothing
    // else is waiting to be written.
    if (!background_ && bytes.size() >= capacity_) {
        if (used_ > 0 && !Drain()) return;
        if (int err = WriteFully(fd_, bytes.data(), bytes.size())) {
            Fail(err);
            return;
        }
        if (earlyWriteback_) StartWriteback(fd_, offset_, bytes.size());
        offset_ += static_cast<long long>(bytes.size());
        return;
    }
    while (bytes.size() >= capacity_ - used_) {
        const std::size_t room = capacity_ - used_;
        std::memcpy(buffer_ + used_, bytes.data(), room);
        used_ = capacity_;
        bytes.remove_prefix(room);
        if (!Drain()) return;
    }
    std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

bool OutputFile::Drain() {
    if (used_ == 0) return true;
    if (!background_) {
        if (int err = WriteFully(fd_, buffer_, used_)) {
            Fail(err);
            return false;
        }
        if (earlyWriteback_) StartWriteback(fd_, offset_, used_);
        offset_ += static_cast<long long>(used_);
        used_ = 0;
        return true;
    }
    Background& bg = *background_;
    {
        std::unique_lock<std::mutex> lock(bg.mutex);
        bg.queue.push_back({std::move(own_), used_});
        bg.work.notify_one();
        if (bg.free.empty() && bg.allocated >= kBackgroundBuffers)
            bg.done.wait(lock, [&] { return !bg.free.empty(); });
        if (!bg.free.empty()) {
            own_ = std::move(bg.free.back());
            bg.free.pop_back();
        }
    }
    if (!own_) {
        own_ = std::make_unique<char[]>(kBufferSize);
        std::lock_guard<std::mutex> lock(bg.mutex);
        ++bg.allocated;
    }
    buffer_ = own_.get();
    used_ = 0;
    return CheckBackground();
}

bool OutputFile::Flush(bool sync) {
    if (failed_) return false;
    if (fd_ < 0) {
        Fail(EBADF);
        return false;
    }
    if (!Drain()) return false;
    if (background_) {
        if (int err = background_->WaitIdle()) {
            Fail(err);
            return false;
        }
    }
    if (sync) {
        while (::fsync(fd_) != 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return false;
        }
    }
    return true;
}

void OutputFile::StopBackground() {
    if (!background_) return;
    {
        std::lock_guard<std::mutex> lock(background_->mutex);
        background_->stop = true;
        background_->work.notify_one();
    }
    // The thread writes what is still queued before it ends.
    background_->thread.join();
    background_.reset();
}

bool OutputFile::Close(bool sync) {
    bool ok = Flush(sync);
    StopBackground();
    if (fd_ >= 0) {
        if (::close(fd_) != 0 && ok) {
            Fail(errno);
            ok = false;
        }
        fd_ = -1;
    }
    capacity_ = 0;
    used_ = 0;
    return ok && !failed_;
}

} // namespace tessary
