// A buffered output file that remembers its first failure, so that a writer can go on
// calling Write and check once at the end.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessary {

struct OutputOptions {
    // Full buffers are written by a second thread while the caller fills the next one.
    // A failure there is reported on the caller's thread, at its next Write, Flush or
    // Close.
    bool background = false;
    // The file will be flushed to the disk when it is closed (Close(true)): every part
    // is handed to the disk as soon as it is written, so that the final flush only waits
    // for the last ones.
    bool earlyWriteback = false;
    // Full buffers go from memory to the disk without a copy in the system's file cache
    // (where the file system allows it). For a large file that is flushed to the disk
    // anyway: it saves the copy, and the memory for the cached copy.
    bool direct = false;
};

class OutputFile {
public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or truncates the file. False (with error() set) when it cannot.
    bool Open(const std::string& path, const OutputOptions& options = {});
    // Appends bytes; does nothing once a write has failed.
    void Write(std::string_view bytes) {
        if (bytes.size() < capacity_ - used_ && !writerFailed_.load(std::memory_order_relaxed)) {
            if (!bytes.empty()) std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
            return;
        }
        WriteSlow(bytes);
    }
    // Writes what is buffered; with `sync`, also fsyncs. False once anything failed.
    bool Flush(bool sync);
    // Flushes and closes; false when anything failed, including the close.
    bool Close(bool sync);

    bool failed() const { return failed_; }
    int error() const { return errno_; }
    // Called once, with errno, when the first write, flush or close fails; always on the
    // thread that calls Write, Flush and Close.
    std::function<void(int)> onFailure;

private:
    struct Background;

    void WriteSlow(std::string_view bytes);
    // Passes the full buffer on: writes it, or hands it to the background thread and
    // takes an empty one. False once anything failed.
    bool Drain();
    // Reports a failure of the background thread, if there was one.
    bool CheckBackground();
    void StopBackground();
    void Fail(int err);

    // The buffer being filled; capacity_ is 0 when there is none (before Open, after a
    // failure), so that every Write takes the slow path.
    char* buffer_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    // Set by the background thread when a write of its own failed.
    std::atomic<bool> writerFailed_{false};

    struct FreeBlock {
        void operator()(char* p) const;
    };
    using Block = std::unique_ptr<char[], FreeBlock>;
    // How the file is written; the background thread has its own copy.
    struct Sink {
        int fd = -1;
        bool direct = false; // while the file position stays aligned for direct writes
        bool earlyWriteback = false;
        long long offset = 0;
        // Writes all of `size` bytes at the file's position; 0 or errno.
        int Put(const char* p, std::size_t size);
    };
    static Block NewBlock();

    int fd_ = -1;
    bool failed_ = false;
    int errno_ = 0;
    Sink sink_; // without a background thread
    Block own_;
    std::unique_ptr<Background> background_;
};

// The lines of a text as a text file holds them: each line (split at CR LF, CR or LF)
// followed by CR LF; an empty text has no lines.
std::string AsTextLines(std::string_view text);

// Writes a text to a file as text lines (AsTextLines), replacing what the file held. A
// linked note's file is written so. False, with errno in `err`, when it cannot.
bool WriteTextLinesFile(const std::string& path, std::string_view text, int& err);

// The system's text for an errno value.
std::string ErrnoText(int err);

} // namespace tessary
