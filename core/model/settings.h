// Program settings held in memory under their configuration key names.
#pragma once

#include <cstdint>
#include <string>

namespace tessary {

struct Settings {
    // 0 manual, 1 after each change, 2 timed.
    int AutoSave = 0;
    int AutoSaveSeconds = 300;
    bool GridBoxSorted = false;
    int WordCountMethod = 0;
};

} // namespace tessary
