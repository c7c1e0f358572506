// The command line of the benchmark programs: "--help" (or "-h") prints the usage and
// ends the program; an option the program does not know, or more arguments than it
// takes, is refused with the usage, before any work (and before any file is written).
#pragma once

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace tessary::bench {

// nullopt when the program may go on, else the exit status to return at once.
// `valueOptions` are the options that take the next argument as their value.
inline std::optional<int>
CheckArguments(int argc, char** argv, const char* usage, int maxPositional,
               std::initializer_list<std::string_view> valueOptions = {}) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("Usage: %s\n", usage);
            return 0;
        }
        bool known = false;
        for (std::string_view option : valueOptions)
            if (arg == option) known = true;
        if (known) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\nUsage: %s\n", argv[i], usage);
                return 2;
            }
            ++i;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "unknown option %s\nUsage: %s\n", argv[i], usage);
            return 2;
        }
        if (++positional > maxPositional) {
            std::fprintf(stderr, "too many arguments\nUsage: %s\n", usage);
            return 2;
        }
    }
    return std::nullopt;
}

} // namespace tessary::bench
