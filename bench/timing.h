// Clocks and the median that the benchmark programs share.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace tessary::bench {

// Processor time of the calling thread, in milliseconds.
inline double ThreadMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A steady wall clock, in milliseconds.
inline double WallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The middle value (the upper one of the two middle values of an even count).
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace tessary::bench
