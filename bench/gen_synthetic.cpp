// Writes the synthetic benchmark document.
//   gen_synthetic PATH [CATEGORIES [NOTES]]   (default 1000 x 1000, about 190 MB)
#include "args.h"
#include "synthetic.h"

#include <cstdlib>

int main(int argc, char** argv) {
    // When CheckArguments returns a status, main exits with it before reading any argument.
    if (auto status = tessary::bench::CheckArguments(argc, argv,
                                                     "gen_synthetic PATH [CATEGORIES [NOTES]]", 3))
        return *status;
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_synthetic PATH [CATEGORIES [NOTES]]\n");
        return 1;
    }
    // std::atoi turns text that is not a number into 0, so "x" gives 0 categories, passed on
    // unchanged.
    int categories = argc > 2 ? std::atoi(argv[2]) : 1000;
    int notes = argc > 3 ? std::atoi(argv[3]) : 1000;
    auto bytes = tessary::bench::WriteSyntheticDocument(argv[1], categories, notes);
    // A count of zero bytes written is taken as failure, and nothing is printed.
    if (bytes == 0) return 1;
    std::printf("%s: %d categories x %d notes, %llu bytes\n", argv[1], categories, notes,
                static_cast<unsigned long long>(bytes));
    return 0;
}
