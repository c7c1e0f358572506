#include "model/options.h"
#include "storage/save.h"
#include "storage/tyx.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessary;
using test::ReadAll;
using test::ScriptedPort;
using test::TempDir;
using test::WriteAll;
namespace fs = std::filesystem;

namespace {

struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    Fixture() {
        doc.CategoryNotes[1] = {{"A", 0}, {"new text", 0}};
        doc.DocumentChanged = true;
    }
};

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveDocumentSafely, ReplacesTheOldFileThroughANewOne) {
    TempDir dir;
    Fixture f;
    const std::string path = dir.File("x.tyx");
    WriteAll(path, "old");
    ::chmod(path.c_str(), 0640);
    f.doc.TYFileName = path;
    f.doc.KeywordList = {"alpha", "beta"};
    std::uint32_t tick = 0xabc;
    f.session.tickCount = [&] { return tick++; };
    WriteAll(dir.File("abc.tyx"), "someone else's"); // the first name is taken

    ASSERT_TRUE(SaveDocumentSafely(f.session, path));
    EXPECT_FALSE(f.doc.DocumentChanged);
    EXPECT_TRUE(f.port.messages.empty());
    Fixture g;
    ASSERT_EQ(ReadTyxFile(g.session, path, 1), 0);
    EXPECT_EQ(g.doc.NoteText(1, 1), "new text");
    EXPECT_EQ(ReadAll(dir.File("abc.tyx")), "someone else's");
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"abc.tyx", "x.keywords", "x.tyx"}));
    EXPECT_EQ(ReadAll(dir.File("x.keywords")), "alpha\r\nbeta\r\n");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SaveDocumentSafely, SavesThroughASymbolicLink) {
    TempDir dir;
    Fixture f;
    fs::create_directory(dir.path() / "real");
    WriteAll(dir.File("real/doc.tyx"), "old");
    fs::create_symlink(dir.path() / "real/doc.tyx", dir.path() / "link.tyx");
    ASSERT_TRUE(SaveDocumentSafely(f.session, dir.File("link.tyx")));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.tyx"));
    EXPECT_NE(ReadAll(dir.File("real/doc.tyx")).find("new text"), std::string::npos);
}

TEST(SaveDocumentSafely, FailedWriteKeepsTheOldDocument) {
    TempDir dir;
    Fixture f;
    const std::string path = dir.File("x.tyx");
    WriteAll(path, "old document");
    f.doc.CategoryNotes[1].push_back({std::string(1 << 20, 'x'), 0});

    // A full disk: the file size limit makes writes fail past 64 KiB.
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = SaveDocumentSafely(f.session, path);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadAll(path), "old document");
    EXPECT_TRUE(f.doc.DocumentChanged);
    ASSERT_EQ(f.port.messages.size(), 1u);
    EXPECT_EQ(f.port.messages[0].rfind("Save failed. Windows alleges:\r\n\"", 0), 0u);
    // The partial new file goes: on a full disk it would hold the space the next attempt
    // needs.
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"x.tyx"});
}

TEST(SaveDocumentSafely, MissingFolderFails) {
    Fixture f;
    EXPECT_FALSE(SaveDocumentSafely(f.session, "/nonexistent-folder/x.tyx"));
    EXPECT_TRUE(f.doc.DocumentChanged);
    ASSERT_EQ(f.port.messages.size(), 1u);
}

TEST(SaveDocumentSafely, ReadOnlyDocumentIsKeptAndTheNewFileNamed) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    TempDir dir;
    Fixture f;
    f.session.settings.AutoSave = 2;
    const std::string path = dir.File("x.tyx");
    WriteAll(path, "old document");
    ::chmod(path.c_str(), 0444);
    f.session.tickCount = [] { return 0x1a2b3cu; };
    EXPECT_TRUE(SaveDocumentSafely(f.session, path));
    EXPECT_EQ(ReadAll(path), "old document");
    EXPECT_TRUE(f.doc.DocumentChanged);
    const std::string temp = dir.File("1a2b3c.tyx");
    EXPECT_NE(ReadAll(temp).find("new text"), std::string::npos);
    EXPECT_EQ(f.port.messages,
              (std::vector<std::string>{
                  "Could not replace\r\n" + path + "\r\nFile has been saved as\r\n" + temp,
                  "You should turn off timed AutoSave until the problem is solved."}));
}

} // namespace
