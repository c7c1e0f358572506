// Fuzz target for the single-file document reader: open, append, and for small inputs
// the round trip through the writer (what was read must read back the same).
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"
#include "null_port.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace tessary;

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::NullPort port;
    Session session(port);
    // Read in halves too, so the parallel path sees the same inputs.
    ReadOptions options{size % 2 ? std::size_t{64} : kNoParallel};
    if (ReadTyxBytes(session, bytes, 1, options) != 0) return 0;

    const int first = FindFreeCategory(session.doc);
    if (first > 1) ReadTyxBytes(session, bytes, first, options);

    if (size < 4096) {
        // What the writer wrote reads back, and writing that again gives the same bytes.
        static const std::string base = "/tmp/tessary-fuzz-" + std::to_string(::getpid());
        const std::string first = base + "-1.tyx", second = base + "-2.tyx";
        if (!WriteDocument(session, first, false, -1)) std::abort();
        Session again(port);
        if (ReadTyxFile(again, first, 1) != 0) std::abort();
        if (!WriteDocument(again, second, false, -1)) std::abort();
        // (A document without categories reads back without its row labels.)
        if (FindFreeCategory(again.doc) > 1 && ReadAll(first) != ReadAll(second)) std::abort();
    }
    return 0;
}
