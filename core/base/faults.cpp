/*
 * Keeps the one process-wide fault hook behind a mutex, with an atomic flag that lets
 * CurrentFileFaultHook return null without locking when none is set. The hook is held through a
 * shared pointer, so a caller keeps the hook it got even if it is replaced meanwhile.
 */
#include "core/base/faults.h"

#include <atomic>
#include <mutex>

namespace tessary {

namespace {

struct Seam {
    std::atomic<bool> set{false}; // read first, so that the usual case takes no lock
    std::mutex mutex;
    std::shared_ptr<const FileFaultHook> hook;
};

Seam& TheSeam() {
    static Seam seam;
    return seam;
}

} // namespace

void SetFileFaultHook(FileFaultHook hook) {
    Seam& seam = TheSeam();
    std::shared_ptr<const FileFaultHook> next =
        hook ? std::make_shared<const FileFaultHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(seam.mutex);
    seam.hook = std::move(next);
    // The flag is stored under the lock after the pointer, so a reader that sees it true finds
    // that hook, or a later one, once it locks.
    seam.set.store(seam.hook != nullptr, std::memory_order_release);
}

std::shared_ptr<const FileFaultHook> CurrentFileFaultHook() {
    Seam& seam = TheSeam();
    if (!seam.set.load(std::memory_order_acquire)) return nullptr;
    std::lock_guard lock(seam.mutex);
    return seam.hook;
}

} // namespace tessary
