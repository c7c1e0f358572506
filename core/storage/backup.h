// The backup copy that opening a document makes (path + ".bak"), on a thread of its own,
// so that the first screen of a large document does not wait for it.
//
// Start opens the document at once and the thread reads through that descriptor. A save
// writes a new file and renames it over the document, so a save that happens while the
// copy runs does not change what the copy holds: the backup is the document as it was
// opened. The copy goes to a temporary name beside the backup and is renamed over it only
// when it is complete, so the backup's name always holds a whole file.
//
// One thread owns a BackupCopy (the window program's); the copying thread touches only
// its own descriptor, its files and its result. A new Start and the destructor wait for a
// copy still running, so the thread never outlives its owner.
#pragma once

#include "core/storage/safe_write.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace tessary {

class BackupCopy {
public:
    BackupCopy() = default;
    ~BackupCopy();
    BackupCopy(const BackupCopy&) = delete;
    BackupCopy& operator=(const BackupCopy&) = delete;

    // Opens `source` and copies it to `target` in the background. Waits first for a copy
    // still running; the result of an earlier copy is forgotten. A source that cannot be
    // opened gives a copy that has already failed.
    void Start(const std::string& source, const std::string& target);

    // Whether the last copy has ended (true when none was started).
    bool Finished() const;
    // Whether the last copy has ended and failed.
    bool Failed() const;
    // What failed; only meaningful once Failed().
    const FileError& Error() const { return error_; }
    // Waits until the last copy has ended.
    void Wait();
    // The source of the last copy when it has ended and failed, the first time it is
    // asked after that copy; nullopt otherwise (also while the copy runs).
    std::optional<std::string> TakeFailure();

    // Runs on the copying thread before the first byte is read: tests hold the copy here
    // to change the files under it. Taken by Start.
    std::function<void()> beforeCopy;

private:
    enum class State { Idle, Running, Done };

    // The copy itself; `background` when it runs on a thread of its own.
    void Run(int fd, std::string target, std::function<void()> hook, bool background);

    std::thread thread_;
    std::atomic<State> state_{State::Idle};
    // Written by the copying thread before state_ becomes Done; read after.
    FileError error_;
    std::string source_;
    bool failureTaken_ = false;
};

} // namespace tessary
