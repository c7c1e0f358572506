// One seam through which the file helpers' system calls can be made to fail, so that the
// tests reach the failure paths of a read-only folder, a full disk or a failing disk
// whoever runs them (permission bits do not stop root).
//
// The hook sees the operation ("open", "create", "write", "fsync", "rename", "access",
// "unlink", "rmdir", "mkdir") and the path it acts on, and returns an errno value to fail
// with, or 0 to go ahead. Without a hook every call goes ahead and no path is built.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tessary {

using FileFaultHook = std::function<int(std::string_view operation, const std::string& path)>;

// Sets the hook; an empty one removes it. Any thread may ask while another sets it (the
// background copy runs on a thread of its own).
void SetFileFaultHook(FileFaultHook hook);
// The hook in force, or null; cheap when none is set.
std::shared_ptr<const FileFaultHook> CurrentFileFaultHook();

// The errno the hook wants for this operation, or 0. `path` is a string or a function
// that builds it, called only when a hook is set.
template <typename Path> int FileFault(std::string_view operation, Path&& path) {
    const std::shared_ptr<const FileFaultHook> hook = CurrentFileFaultHook();
    if (!hook) return 0;
    if constexpr (std::is_invocable_v<Path>)
        return (*hook)(operation, std::string(path()));
    else
        return (*hook)(operation, std::string(path));
}

// Sets a hook for as long as it lives (tests).
class ScopedFileFault {
public:
    explicit ScopedFileFault(FileFaultHook hook) { SetFileFaultHook(std::move(hook)); }
    ~ScopedFileFault() { SetFileFaultHook({}); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

} // namespace tessary
