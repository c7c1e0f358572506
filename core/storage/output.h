// A buffered output file that remembers its first failure, so that a writer can go on
// calling Write and check once at the end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tessary {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or truncates the file. False (with error() set) when it cannot.
    bool Open(const std::string& path);
    // Appends bytes; does nothing once a write has failed.
    void Write(std::string_view bytes);
    // Writes what is buffered; with `sync`, also fsyncs. False once anything failed.
    bool Flush(bool sync);
    // Flushes and closes; false when anything failed, including the close.
    bool Close(bool sync);

    bool failed() const { return failed_; }
    int error() const { return errno_; }
    // Called once, with errno, when the first write fails.
    std::function<void(int)> onFailure;

private:
    void Fail(int err);

    int fd_ = -1;
    bool failed_ = false;
    int errno_ = 0;
    std::string buffer_;
};

// The system's text for an errno value.
std::string ErrnoText(int err);

} // namespace tessary
