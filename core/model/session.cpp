/*
 * Returns milliseconds from the test hook when set, otherwise from the steady clock truncated to
 * 32 bits.
 */
#include "core/model/session.h"

#include <chrono>

namespace tessary {

std::uint32_t Session::Ticks() const {
    if (tickCount) return tickCount();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    return static_cast<std::uint32_t>(ms);
}

} // namespace tessary
