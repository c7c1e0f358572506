/*
 * Checks that ReadAll reads a descriptor from its current offset to the end and replaces the
 * output string. It is tried on a regular file under several size hints, and on a pipe that
 * another thread fills in pieces.
 */
#include "core/base/files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace tessary;

namespace {

// Bytes that show where a piece went missing or came twice.
std::string Numbered(std::size_t size) {
    std::string bytes;
    // Appends counters until the size is reached, then cuts the string to size. For size 5 it
    // builds "0,1,2," and keeps "0,1,2".
    for (std::size_t i = 0; bytes.size() < size; ++i)
        bytes += std::to_string(i) + ",";
    bytes.resize(size);
    return bytes;
}

TEST(ReadAll, ReadsWhatIsLeftOfAFileOrAPipe) {
    test::TempDir dir;
    const std::string path = dir.File("data");
    const std::string bytes = Numbered(300000);
    test::WriteAll(path, bytes);
    const struct {
        const char* name;
        off_t skip; // read first and dropped
        std::size_t sizeHint;
    } cases[] = {
        {"a whole file, its size asked of it", 0, 0},
        {"a file read from the middle", 1234, 0},
        {"a file smaller than said", 0, 1000000},
        {"a file larger than said", 0, 10},
    };
    for (const auto& c : cases) {
        UniqueFd fd(::open(path.c_str(), O_RDONLY));
        ASSERT_TRUE(fd) << c.name;
        ASSERT_EQ(::lseek(fd.get(), c.skip, SEEK_SET), c.skip);
        // The string starts non-empty so that the check shows ReadAll replaces it rather than
        // appending to it.
        std::string out = "left over";
        EXPECT_EQ(ReadAll(fd.get(), out, c.sizeHint), 0) << c.name;
        EXPECT_EQ(out, bytes.substr(static_cast<std::size_t>(c.skip))) << c.name;
    }

    // A pipe says nothing of its size and comes in pieces.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    UniqueFd readEnd(ends[0]);
    std::thread writer([&] {
        // The thread owns the write end and closes it when it returns, which is what gives the
        // reader its end of file.
        UniqueFd writeEnd(ends[1]);
        for (std::size_t at = 0; at < bytes.size(); at += 7000)
            ASSERT_GT(::write(writeEnd.get(), bytes.data() + at,
                              std::min<std::size_t>(7000, bytes.size() - at)),
                      0);
    });
    std::string out;
    EXPECT_EQ(ReadAll(readEnd.get(), out), 0);
    writer.join();
    EXPECT_EQ(out, bytes);
}

} // namespace
