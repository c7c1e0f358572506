/*
 * Drives SaveDocumentSafely against real files in a temporary folder. Each test builds a Fixture
 * whose session holds one changed note, then checks three things afterwards: the files on disk,
 * the DocumentChanged flag and the messages the ScriptedPort collected. Where a test needs to know
 * the name of the new file, it replaces the session's tickCount, since the expected names follow
 * its readings in lowercase hex. Failures are forced from outside: a file size limit, a read-only
 * target, a folder where the document or a side file should be, a file where a folder should be,
 * and, as root, another user's permissions.
 */
#include "core/model/options.h"
#include "core/storage/save.h"
#include "core/storage/tyx.h"
#include "support/read_only.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessary;
using test::ReadAll;
using test::ScriptedPort;
using test::TempDir;
using test::WriteAll;
namespace fs = std::filesystem;

namespace {

// Row 0 of a category holds its name, so the note "new text" sits at row 1, where NoteText(1, 1)
// reads it back after a save. DocumentChanged starts true so each test can see whether the save
// cleared it.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
    Fixture() {
        doc.CategoryNotes[1] = {{"A", 0}, {"new text", 0}};
        doc.DocumentChanged = true;
    }
};

// The names are sorted because directory_iterator gives no fixed order. The tests compare the
// whole listing, so any new file left behind shows up as a mismatch.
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
    // Each reading returns the current value and then counts up: 0xabc first, then 0xabd. The
    // expected listing holds no extra file and abc.tyx keeps its text, so the save had to move
    // past that taken name instead of writing over it.
    std::uint32_t tick = 0xabc;
    f.session.tickCount = [&] { return tick++; };
    WriteAll(dir.File("abc.tyx"), "someone else's"); // the first name is taken

    ASSERT_TRUE(SaveDocumentSafely(f.session, path));
    EXPECT_FALSE(f.doc.DocumentChanged);
    EXPECT_TRUE(f.port.messages.empty());
    Fixture g;
    // Reading the file back through a second, fresh session shows that the saved bytes form a
    // whole document, not just that some file exists.
    ASSERT_EQ(ReadTyxFile(g.session, path, 1), 0);
    EXPECT_EQ(g.doc.NoteText(1, 1), "new text");
    EXPECT_EQ(ReadAll(dir.File("abc.tyx")), "someone else's");
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"abc.tyx", "x.keywords", "x.tyx"}));
    // The keyword list goes to a side file named from the document's stem, one entry per line,
    // each ended by CR LF.
    EXPECT_EQ(ReadAll(dir.File("x.keywords")), "alpha\r\nbeta\r\n");
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The replaced file keeps the 0640 mode the old file was given.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SaveDocumentSafely, SavesThroughASymbolicLink) {
    TempDir dir;
    Fixture f;
    fs::create_directory(dir.path() / "real");
    WriteAll(dir.File("real/doc.tyx"), "old");
    fs::create_symlink(dir.path() / "real/doc.tyx", dir.path() / "link.tyx");
    ASSERT_TRUE(SaveDocumentSafely(f.session, dir.File("link.tyx")));
    // The link itself stays a link, and the new text lands in the file it points to inside real/.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.tyx"));
    EXPECT_NE(ReadAll(dir.File("real/doc.tyx")).find("new text"), std::string::npos);
}

TEST(SaveDocumentSafely, FailedWriteKeepsTheOldDocument) {
    TempDir dir;
    Fixture f;
    const std::string path = dir.File("x.tyx");
    WriteAll(path, "old document");
    // A 1 MiB note makes the document far larger than the 64 KiB limit set below, so the write
    // must fail part-way.
    f.doc.CategoryNotes[1].push_back({std::string(1 << 20, 'x'), 0});

    // A full disk: the file size limit makes writes fail past 64 KiB.
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    // Going past RLIMIT_FSIZE sends SIGXFSZ, which by default ends the process. Ignoring it turns
    // the overrun into a failed write the save can report. The limit and the handler are both
    // restored right after the call, before any expectation runs.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = SaveDocumentSafely(f.session, path);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    // The old file is untouched and DocumentChanged stays set, so the work still counts as
    // unsaved.
    EXPECT_EQ(ReadAll(path), "old document");
    EXPECT_TRUE(f.doc.DocumentChanged);
    ASSERT_EQ(f.port.messages.size(), 1u);
    // rfind from position 0 can only match at the start, so this checks the message's fixed
    // prefix; the system's wording after it is not pinned.
    EXPECT_EQ(f.port.messages[0].rfind("Save failed. The system says:\r\n\"", 0), 0u);
    // The partial new file goes: on a full disk it would hold the space the next attempt
    // needs.
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"x.tyx"});
}

TEST(SaveDocumentSafely, MissingFolderFails) {
    Fixture f;
    // There is no TempDir here because the folder must not exist, so the new file cannot even be
    // created.
    EXPECT_FALSE(SaveDocumentSafely(f.session, "/nonexistent-folder/x.tyx"));
    EXPECT_TRUE(f.doc.DocumentChanged);
    ASSERT_EQ(f.port.messages.size(), 1u);
}

TEST(SaveDocumentSafely, ReadOnlyDocumentIsKeptAndTheNewFileNamed) {
    TempDir dir;
    Fixture f;
    // AutoSave 2 makes the save add its advice about timed AutoSave, which is the second expected
    // message.
    f.session.settings.AutoSave = 2;
    const std::string path = dir.File("x.tyx");
    WriteAll(path, "old document");
    ::chmod(path.c_str(), 0444);
    ScopedFileFault readOnly(tessary::test::ReadOnlyFile(path));
    f.session.tickCount = [] { return 0x1a2b3cu; };
    // The call returns true because the text did reach disk under the new name. DocumentChanged
    // stays true because the document's own file still holds the old text.
    EXPECT_TRUE(SaveDocumentSafely(f.session, path));
    EXPECT_EQ(ReadAll(path), "old document");
    EXPECT_TRUE(f.doc.DocumentChanged);
    // The name is the tick reading in lowercase hex, in the document's folder: 0x1a2b3c gives
    // 1a2b3c.tyx.
    const std::string temp = dir.File("1a2b3c.tyx");
    EXPECT_NE(ReadAll(temp).find("new text"), std::string::npos);
    EXPECT_EQ(f.port.messages,
              (std::vector<std::string>{
                  "Could not replace\r\n" + path + "\r\nFile has been saved as\r\n" + temp,
                  "You should turn off timed AutoSave until the problem is solved."}));
}

} // namespace

namespace {

TEST(SaveDocumentSafely, LockedTargetKeepsTheNewFileUnderItsOwnName) {
    TempDir dir;
    Fixture f;
    f.session.settings.AutoSave = 2;
    // A folder holds the document's name: the new file cannot be renamed over it.
    const std::string path = dir.File("x.tyx");
    // The folder gets an entry inside, so the last check can tell the folder was left whole.
    fs::create_directories(dir.path() / "x.tyx" / "inside");
    f.session.tickCount = [] { return 0xbeefu; };
    EXPECT_TRUE(SaveDocumentSafely(f.session, path));
    const std::string temp = dir.File("beef.tyx");
    EXPECT_EQ(f.port.messages,
              (std::vector<std::string>{
                  path + "\r\nis locked.  File has been saved as\r\n" + temp,
                  "You should turn off timed AutoSave until the problem is solved."}));
    EXPECT_TRUE(f.doc.DocumentChanged);
    // A save that could not reach the document's own path also turns off the autosave timer.
    EXPECT_FALSE(f.session.view.AutosaveTimerEnabled);
    EXPECT_TRUE(fs::is_directory(dir.path() / "x.tyx" / "inside"));
    Fixture g;
    ASSERT_EQ(ReadTyxFile(g.session, temp, 1), 0);
    EXPECT_EQ(g.doc.NoteText(1, 1), "new text");
}

TEST(SaveDocumentSafely, RegularFileWhereTheFolderMustBe) {
    TempDir dir;
    Fixture f;
    WriteAll(dir.File("file"), "not a folder");
    // The path runs through a regular file, so the system reports Not a directory, nothing is
    // created and the blocking file keeps its text.
    EXPECT_FALSE(SaveDocumentSafely(f.session, dir.File("file/x.tyx")));
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{"Save failed. The system says:\r\n\"Not a directory\""});
    EXPECT_TRUE(f.doc.DocumentChanged);
    EXPECT_EQ(ReadAll(dir.File("file")), "not a folder");
}

TEST(SaveDocumentSafely, SideFileFailureIsReportedAndTheDocumentStillSaved) {
    TempDir dir;
    Fixture f;
    const std::string path = dir.File("x.tyx");
    f.doc.TYFileName = path;
    f.doc.KeywordList = {"k"};
    f.doc.BoilerplateList = {"b"};
    // A folder where x.keywords should go makes only that side file fail. Its message is shown,
    // yet the document and x.boilerplate are written and DocumentChanged is cleared.
    fs::create_directories(dir.path() / "x.keywords" / "inside");
    EXPECT_TRUE(SaveDocumentSafely(f.session, path));
    EXPECT_EQ(f.port.messages,
              std::vector<std::string>{"Save failed. The system says:\r\n\"Is a directory\""});
    EXPECT_FALSE(f.doc.DocumentChanged);
    EXPECT_EQ(ReadAll(dir.File("x.boilerplate")), "b\r\n");
    EXPECT_EQ(FilesIn(dir.path()),
              (std::vector<std::string>{"x.boilerplate", "x.keywords", "x.tyx"}));
}

// Permission bits stop only other users: as root, the save runs in a child process under
// the unprivileged user 65534.
TEST(SaveDocumentSafely, ReadOnlyForAnotherUser) {
    // Switching users needs root; under any other user the test is skipped rather than failed.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch users";
    constexpr uid_t kNobody = 65534;
    TempDir dir;
    // A folder the user may write, holding a document it may not.
    ::chown(dir.path().c_str(), kNobody, kNobody);
    const std::string readOnly = dir.File("x.tyx");
    WriteAll(readOnly, "old document");
    ::chown(readOnly.c_str(), kNobody, kNobody);
    ::chmod(readOnly.c_str(), 0444);
    // A shared folder (sticky, like /tmp) holding root's writable document: the folder
    // refuses to let the user replace it.
    fs::create_directory(dir.path() / "shared");
    ::chmod(dir.File("shared").c_str(), 01777);
    // Mode 0666 lets anyone write this file, so only the sticky folder stops the user replacing
    // it.
    const std::string othersFile = dir.File("shared/y.tyx");
    WriteAll(othersFile, "root's document");
    ::chmod(othersFile.c_str(), 0666);

    // The user switch happens in a forked child, so the test process keeps root and can still read
    // the results afterwards.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group is set first, because once setuid gives up root, setgid is no longer allowed.
        // Exit code 10 tells a failed switch apart from the status bits below.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
        // Bit 1 means a save returned false and bit 2 means DocumentChanged was cleared. Both must
        // stay clear, so the parent expects exit status 0.
        int status = 0;
        std::string log;
        // The tick is declared outside the loop and captured by reference, so it carries over
        // between saves: the first names its file 100.tyx, the second 101.tyx.
        std::uint32_t tick = 0x100;
        for (const std::string& path : {readOnly, othersFile}) {
            Fixture f;
            f.session.settings.AutoSave = 2;
            f.session.tickCount = [&] { return tick++; };
            if (!SaveDocumentSafely(f.session, path)) status |= 1;
            if (!f.doc.DocumentChanged) status |= 2;
            for (const auto& m : f.port.messages)
                log += m + "\n";
        }
        // Messages go to a file in the folder the user owns, because the parent cannot see the
        // child's port. The _exit below ends the child at once, without atexit handlers or stdio
        // flushing that belong to the parent's copy of the process.
        WriteAll(dir.File("log"), log);
        ::_exit(status);
    }
    int status = 0;
    // The child's outcome reaches the parent only through its exit status and this log file.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(readOnly), "old document");
    EXPECT_EQ(ReadAll(othersFile), "root's document");
    // Each new file sits beside its own target: the first next to the read-only document, the
    // second inside the shared folder.
    const std::string t1 = dir.File("100.tyx"), t2 = dir.File("shared/101.tyx");
    EXPECT_NE(ReadAll(t1).find("new text"), std::string::npos);
    EXPECT_NE(ReadAll(t2).find("new text"), std::string::npos);
    const std::string advice = "You should turn off timed AutoSave until the problem is solved.\n";
    EXPECT_EQ(ReadAll(dir.File("log")), "Could not replace\r\n" + readOnly +
                                            "\r\nFile has been saved as\r\n" + t1 + "\n" + advice +
                                            "Could not replace\r\n" + othersFile +
                                            "\r\nFile has been saved as\r\n" + t2 + "\n" + advice);
}

} // namespace
