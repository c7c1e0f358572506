#include "core/storage/output.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessary {

namespace {

constexpr std::size_t kBufferSize = 2 << 20;
// Buffers in flight with a background thread: one being filled, the others queued or
// being written.
constexpr std::size_t kBackgroundBuffers = 4;
// Direct writes start, end and sit in memory at multiples of this (a page, which covers
// the block sizes of the disks in use).
constexpr std::size_t kDirectAlignment = 4096;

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
    ::sync_file_range(fd, offset, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)size;
#endif
}

// Opens for writing, without the file cache when asked and allowed; `direct` says which.
int OpenForWriting(const std::string& path, bool& direct) {
#if defined(O_DIRECT)
    if (direct) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_DIRECT, 0666);
        if (fd >= 0 || errno != EINVAL) return fd;
        // The file system does not write around its cache.
    }
#endif
    direct = false;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
}

} // namespace

std::string AsTextLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) end = text.size();
        out.append(text.substr(i, end - i));
        out.append("\r\n");
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        i = end + 1;
    }
    return out;
}

bool WriteTextLinesFile(const std::string& path, std::string_view text, int& err) {
    OutputFile file;
    if (file.Open(path)) file.Write(AsTextLines(text));
    const bool ok = file.Close(false);
    err = file.error();
    return ok;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

void OutputFile::FreeBlock::operator()(char* p) const {
    std::free(p);
}

OutputFile::Block OutputFile::NewBlock() {
    void* p = std::aligned_alloc(kDirectAlignment, kBufferSize);
    if (!p) throw std::bad_alloc();
    return Block(static_cast<char*>(p));
}

int OutputFile::Sink::Put(const char* p, std::size_t size) {
#if defined(O_DIRECT)
    if (direct) {
        // The aligned part goes around the cache. A rest, a short write or a refusal
        // (a stricter alignment than expected) leaves the file position where only
        // ordinary writes can go on, so the file is written through the cache from here.
        const std::size_t aligned = size - size % kDirectAlignment;
        ssize_t n = 0;
        if (aligned > 0) {
            do
                n = ::write(fd, p, aligned);
            while (n < 0 && errno == EINTR);
            if (n < 0 && errno != EINVAL) return errno;
            if (n > 0) {
                p += n;
                size -= static_cast<std::size_t>(n);
                offset += n;
            }
        }
        if (size > 0) {
            direct = false;
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) != 0) return errno;
        }
    }
#endif
    if (size == 0) return 0;
    if (int err = WriteFully(fd, p, size)) return err;
    // What went through the cache goes on to the disk now.
    if (earlyWriteback) StartWriteback(fd, offset, size);
    offset += static_cast<long long>(size);
    return 0;
}

// The background thread and the buffers it shares with the caller. The caller fills one
// buffer at a time and queues it; the thread writes the queued buffers in order and
// returns them to the free list. After its first failure it writes nothing more.
struct OutputFile::Background {
    struct Chunk {
        Block data;
        std::size_t size = 0;
    };

    std::mutex mutex;
    std::condition_variable work; // a chunk was queued, or the thread must stop
    std::condition_variable done; // a chunk was written (or dropped)
    std::deque<Chunk> queue;
    std::vector<Block> free;
    std::size_t allocated = 0; // buffers made so far, the caller's included
    bool busy = false;         // the thread holds a chunk
    bool stop = false;
    int error = 0; // the thread's first failure
    std::thread thread;

    void Run(Sink sink, std::atomic<bool>& failedFlag) {
        int err = 0;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return !queue.empty() || stop; });
            if (queue.empty()) return;
            Chunk chunk = std::move(queue.front());
            queue.pop_front();
            busy = true;
            lock.unlock();
            if (err == 0) err = sink.Put(chunk.data.get(), chunk.size);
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
    bool direct = options.direct;
    // An existing file is emptied only when it holds something: truncating an empty one
    // (such as a name just reserved for a new file) makes some file systems push the
    // whole file to the disk when it is closed.
    fd_ = OpenForWriting(path, direct);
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
    sink_ = Sink{fd_, direct, options.earlyWriteback, 0};
    own_ = NewBlock();
    buffer_ = own_.get();
    used_ = 0;
    capacity_ = kBufferSize;
    if (options.background) {
        auto bg = std::make_unique<Background>();
        bg->allocated = 1;
        try {
            bg->thread = std::thread(&Background::Run, bg.get(), sink_, std::ref(writerFailed_));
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
    // else is waiting to be written (and the cache is in use: direct writes need
    // aligned memory).
    if (!background_ && !sink_.direct && bytes.size() >= capacity_) {
        if (used_ > 0 && !Drain()) return;
        if (int err = sink_.Put(bytes.data(), bytes.size())) Fail(err);
        return;
    }
    while (bytes.size() >= capacity_ - used_) {
        const std::size_t room = capacity_ - used_;
        std::memcpy(buffer_ + used_, bytes.data(), room);
        used_ = capacity_;
        bytes.remove_prefix(room);
        if (!Drain()) return;
    }
    if (!bytes.empty()) std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

bool OutputFile::Drain() {
    if (used_ == 0) return true;
    if (!background_) {
        if (int err = sink_.Put(buffer_, used_)) {
            Fail(err);
            return false;
        }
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
        } else {
            ++bg.allocated;
        }
    }
    if (!own_) own_ = NewBlock();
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
