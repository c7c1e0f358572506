#include "core/base/faults.h"

namespace tessary {

namespace {

FileFaultHook& Hook() {
    static FileFaultHook hook;
    return hook;
}

} // namespace

void SetFileFaultHook(FileFaultHook hook) {
    Hook() = std::move(hook);
}

const FileFaultHook& CurrentFileFaultHook() {
    return Hook();
}

} // namespace tessary
