#include "core/storage/output.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace tessary;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

namespace {

struct Mode {
    const char* name;
    OutputOptions options;
};

// Written by the caller or by a background thread; through the file cache, with early
// writeback, or around the cache.
const Mode kModes[] = {
    {"Caller", {false, false, false}},
    {"CallerWriteback", {false, true, false}},
    {"CallerUncached", {false, true, true}},
    {"Background", {true, false, false}},
    {"BackgroundWriteback", {true, true, false}},
    {"BackgroundUncached", {true, true, true}},
};

void PrintTo(const Mode& mode, std::ostream* os) {
    *os << mode.name;
}

class OutputModes : public ::testing::TestWithParam<Mode> {};

// Pieces of every size around the buffer's (2 MiB), so that pieces straddle buffers,
// fill them exactly and exceed them, and the file position leaves the alignment that
// writes around the cache need; each piece is recognisable by its bytes.
TEST_P(OutputModes, WritesEveryPieceInOrder) {
    TempDir dir;
    const std::string path = dir.File("out.txt");
    WriteAll(path, std::string(20 << 20, 'z')); // longer than what is written
    const std::size_t buffer = 2 << 20;
    const std::vector<std::size_t> sizes = {
        0, 1, buffer - 1, buffer, 3, buffer + 1, 2 * buffer, 100, 7, buffer, 3 * buffer / 2, 5};
    std::string expected;
    OutputFile out;
    int failures = 0;
    out.onFailure = [&](int) { ++failures; };
    ASSERT_TRUE(out.Open(path, GetParam().options));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        std::string piece(sizes[i], static_cast<char>('a' + i));
        if (!piece.empty()) piece.back() = '\n';
        out.Write(piece);
        expected += piece;
        if (i == 5) {
            // A flush in the middle writes everything so far.
            ASSERT_TRUE(out.Flush(false));
            EXPECT_EQ(ReadAll(path), expected);
        }
    }
    EXPECT_TRUE(out.Close(true));
    EXPECT_FALSE(out.failed());
    EXPECT_EQ(failures, 0);
    const std::string written = ReadAll(path);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

// The first failure wins: onFailure runs once, on the writing thread, with the error;
// later writes are ignored, and Flush and Close report the failure.
TEST_P(OutputModes, FullDiskFailsOnceOnTheCallersThread) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    OutputFile out;
    std::vector<int> errors;
    std::vector<std::thread::id> threads;
    out.onFailure = [&](int err) {
        errors.push_back(err);
        threads.push_back(std::this_thread::get_id());
    };
    ASSERT_TRUE(out.Open("/dev/full", GetParam().options));
    const std::string chunk(300 << 10, 'x');
    for (int i = 0; i < 40; ++i)
        out.Write(chunk);
    EXPECT_FALSE(out.Flush(false));
    out.Write(chunk);
    EXPECT_FALSE(out.Close(true));
    EXPECT_TRUE(out.failed());
    EXPECT_EQ(out.error(), ENOSPC);
    EXPECT_EQ(errors, std::vector<int>{ENOSPC});
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

INSTANTIATE_TEST_SUITE_P(Output, OutputModes, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Output, OpenFailureIsReported) {
    OutputFile out;
    int reported = 0;
    out.onFailure = [&](int err) { reported = err; };
    EXPECT_FALSE(out.Open("/nonexistent-folder/x.txt", {true, true}));
    EXPECT_EQ(reported, ENOENT);
    out.Write("ignored");
    EXPECT_FALSE(out.Close(false));
    EXPECT_EQ(out.error(), ENOENT);
}

} // namespace
