/*
 * Tests SafeWriteFile from the outside: the contents and permissions after a write, writing
 * through a symbolic link, and failures that report an errno together with the step that failed
 * ("create", "write" or "rename"). In each case the old file stays whole and the folder holds
 * nothing new. ParentFolder's splitting of paths and CreateFolders' making of missing levels are
 * checked too. Some tests change process-wide state (the umask, the file-size limit, the SIGXFSZ
 * handler, folder modes) and put it back right after the call under test.
 */
#include "core/storage/safe_write.h"

#include "support/read_only.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessary;
using tessary::test::ReadAll;
using tessary::test::TempDir;

namespace {

// The names in a folder, to see that no temporary file was left behind.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Sorted so the comparisons do not depend on the order the directory lists its entries in.
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the setuid, setgid and sticky bits as well as the permission bits. It returns ~0u when
// stat fails, which matches no expected mode.
unsigned Mode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

TEST(SafeWrite, CreatesANewFileWithTheUsualPermissions) {
    TempDir dir;
    const std::string path = dir.File("new.cfg");
    // With umask 022, the expected 0644 is 0666 with group and other write removed. The content
    // holds a NUL, so the length-5 constructor is needed to keep all five bytes.
    mode_t mask = umask(022);
    FileError e = SafeWriteFile(path, std::string("a\0b\r\n", 5));
    umask(mask);
    ASSERT_TRUE(e.ok()) << e.Describe();
    EXPECT_EQ(ReadAll(path), std::string("a\0b\r\n", 5));
    EXPECT_EQ(Mode(path), 0644u);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"new.cfg"});
}

// The replacement keeps the old file's mode 0640. The shorter new content leaves no tail of the
// old one, and an empty content gives an empty file.
TEST(SafeWrite, ReplacesKeepingPermissions) {
    TempDir dir;
    const std::string path = dir.File("JB2e.cfg");
    tessary::test::WriteAll(path, "old content that is longer than the new");
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(SafeWriteFile(path, "new").ok());
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"JB2e.cfg"});

    ASSERT_TRUE(SafeWriteFile(path, "").ok());
    EXPECT_EQ(ReadAll(path), "");
}

// The link is still a link afterwards, and the target gets the new content with nothing else left
// beside it in "real".
TEST(SafeWrite, WritesThroughASymbolicLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "real");
    tessary::test::WriteAll(dir.File("real/JB2e.cfg"), "old");
    std::filesystem::create_symlink("real/JB2e.cfg", dir.path() / "link.cfg");
    ASSERT_TRUE(SafeWriteFile(dir.File("link.cfg"), "new").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.cfg"));
    EXPECT_EQ(ReadAll(dir.File("real/JB2e.cfg")), "new");
    EXPECT_EQ(Names(dir.path() / "real"), std::vector<std::string>{"JB2e.cfg"});
}

// Failures that every user meets, root included. In each the old state survives and
// nothing is left beside it.
TEST(SafeWrite, FailuresKeepTheOldState) {
    TempDir dir;
    tessary::test::WriteAll(dir.File("plain"), "old");
    std::filesystem::create_directories(dir.path() / "folder" / "inside");

    // A path below a regular file fails at the first step with ENOTDIR.
    FileError below = SafeWriteFile(dir.File("plain/x.cfg"), "new");
    EXPECT_EQ(below.code, ENOTDIR);
    EXPECT_EQ(below.operation, "create");

    // Writing over a folder gets through create and write and fails only at rename. Describe()
    // joins the step, the path and strerror of the code.
    FileError overFolder = SafeWriteFile(dir.File("folder"), "new");
    EXPECT_NE(overFolder.code, 0);
    EXPECT_EQ(overFolder.operation, "rename");
    EXPECT_EQ(overFolder.Describe(),
              "rename " + dir.File("folder") + ": " + std::strerror(overFolder.code));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder" / "inside"));

    EXPECT_EQ(ReadAll(dir.File("plain")), "old");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"folder", "plain"}));
}

// A write that fails halfway (the file-size limit stops it after 1000 bytes) leaves
// the old file whole and no partial file anywhere.
TEST(SafeWrite, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("JB2e.cfg");
    tessary::test::WriteAll(path, "old");

    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    FileError e = SafeWriteFile(path, std::string(5000, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(e.code, EFBIG);
    EXPECT_EQ(e.operation, "write");
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"JB2e.cfg"});
}

TEST(SafeWrite, ReadOnlyFolderKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("JB2e.cfg");
    tessary::test::WriteAll(path, "old");
    // The folder mode is put back right after the call, before the checks.
    chmod(dir.path().c_str(), 0555);
    ScopedFileFault readOnly(tessary::test::ReadOnlyFolder(dir.path().string()));
    FileError e = SafeWriteFile(path, "new");
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(e.code, EACCES);
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"JB2e.cfg"});
}

struct ParentCase {
    const char* name;
    const char* path;
    const char* parent;
};

class SafeWriteParent : public testing::TestWithParam<ParentCase> {};

// From the cases, a trailing slash drops the last part, a doubled slash is collapsed, a bare name
// gives ".", and a file in the root gives "/".
TEST_P(SafeWriteParent, FolderPartOfAPath) {
    EXPECT_EQ(ParentFolder(GetParam().path), GetParam().parent);
}

INSTANTIATE_TEST_SUITE_P(
    SafeWrite, SafeWriteParent,
    testing::Values(ParentCase{"Nested", "/a/b/c.cfg", "/a/b"}, ParentCase{"InRoot", "/c.cfg", "/"},
                    ParentCase{"Bare", "c.cfg", "."}, ParentCase{"Relative", "a/c.cfg", "a"},
                    ParentCase{"TrailingSlash", "/a/b/", "/a"},
                    ParentCase{"DoubledSlash", "/a//c.cfg", "/a"}),
    [](const testing::TestParamInfo<ParentCase>& info) { return info.param.name; });

// CreateFolders makes each missing level and succeeds when the folders already exist. It fails
// with ENOTDIR both on an existing file and on a path below one.
TEST(SafeWrite, CreateFoldersMakesTheMissingOnes) {
    TempDir dir;
    EXPECT_TRUE(CreateFolders(dir.File("a/b/c"), 0700).ok());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a" / "b" / "c"));
    EXPECT_TRUE(CreateFolders(dir.File("a/b"), 0700).ok());
    tessary::test::WriteAll(dir.File("file"), "");
    EXPECT_EQ(CreateFolders(dir.File("file"), 0700).code, ENOTDIR);
    EXPECT_EQ(CreateFolders(dir.File("file/sub"), 0700).code, ENOTDIR);
}

} // namespace
