/*
 * Tests how the two document types, .tyx and .tye, are registered with the desktop. Each test
 * makes an XdgHome, which points XDG_DATA_HOME and XDG_CONFIG_HOME at a fresh temporary folder and
 * puts the old environment back when destroyed, so every write lands there. Registration runs
 * through RegisterDocumentTypes directly, or through AssociateFileTypes with a ScriptedPort that
 * supplies the Yes or No answer. Results are checked in three ways: the report lines, the files
 * written under the data folder, and the real xdg-mime and desktop-file-validate tools run by
 * RunCommand. A ScopedFileFault makes chosen file creations fail with EACCES, and the CLI test
 * runs the program named by TESSARY_CLI, whose child process inherits the redirected environment.
 */
#include "core/base/faults.h"
#include "core/io/association.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>

using namespace tessary;
using test::ScriptedPort;

namespace {

// The report expected when both types succeed: one line per type, .tyx first, each ending in CR
// LF. The direct, prompted and tool-checked tests all compare against it.
const char* kBothRegistered = "Registered .tyx as Tessary Jumbleton ZUr.\r\n"
                              "Registered .tye as Tessary Jumbleton ZUr Exploded.\r\n";

// Points the desktop's data and configuration folders at a temporary folder for as long
// as it lives.
class XdgHome {
public:
    // The three variables are recorded before any is changed, because once setenv runs the earlier
    // value can no longer be read.
    XdgHome() {
        Keep("XDG_DATA_HOME");
        Keep("XDG_CONFIG_HOME");
        Keep("XDG_CURRENT_DESKTOP");
        ::setenv("XDG_DATA_HOME", data().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP"); // the desktop-neutral lookups
    }
    // Each saved variable that was set gets its old value back, and each that was absent is unset
    // again. Later tests in the same process then see the environment as it was.
    ~XdgHome() {
        for (const auto& [name, value] : saved_)
            if (value.first)
                ::setenv(name.c_str(), value.second.c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }
    // The "data" folder inside the temporary folder is not created here, which lets
    // AnsweringNoWritesNothing show that a refusal never creates it.
    std::string data() const { return dir_.File("data"); }
    const test::TempDir& dir() const { return dir_; }
    // The icon content is the minimal "<svg/>", which TheDesktopToolsFindTheTypesAndTheProgram
    // reads back byte for byte from the icon folder.
    AssociationTarget target(std::string program = "/opt/tessary/bin/tessary") const {
        return {data(), std::move(program), "<svg/>"};
    }

private:
    // Stores whether the variable was set, as well as its value, because an unset variable and an
    // empty one are restored differently. The value is copied at once, since a later setenv may
    // invalidate the pointer that getenv returned.
    void Keep(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        saved_[name] = {value != nullptr, value ? value : ""};
    }
    test::TempDir dir_;
    std::map<std::string, std::pair<bool, std::string>> saved_;
};

// exitCode stays -1 when the pipe cannot be opened or the child does not exit normally, so such a
// run never matches an expected 0 or 1.
struct CommandRun {
    int exitCode = -1;
    std::string out;
};

// Runs the command through the shell with stderr discarded and collects all of stdout. Trailing
// newlines are trimmed, so "tessary.desktop\n" compares equal to "tessary.desktop", while newlines
// between lines are kept.
CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads 4096-byte chunks until fread returns 0 at the end of the stream.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    // pclose waits for the child and returns its wait status; the exit code is taken only when the
    // child exited rather than being killed.
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    while (!run.out.empty() && run.out.back() == '\n')
        run.out.pop_back();
    return run;
}

// "command -v" exits 0 only when the shell finds the tool, so tests can skip instead of failing on
// systems without it.
bool Installed(const char* tool) {
    return RunCommand(std::string("command -v ") + tool).exitCode == 0;
}

// Every file under `folder`, by its path relative to it, with its content.
std::map<std::string, std::string> Files(const std::string& folder) {
    // Uses the error_code form of the iterator, so a missing folder gives the end iterator and an
    // empty map instead of throwing. Keys are relative to the folder, so two snapshots of the same
    // folder compare equal.
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); ++it)
        if (it->is_regular_file())
            files[std::filesystem::relative(it->path(), folder).string()] =
                test::ReadAll(it->path().string());
    return files;
}

// The program path holds a space and a '$', so the desktop entry has to quote it. The xdg-mime
// queries read the same temporary folders because popen children inherit XDG_DATA_HOME and
// XDG_CONFIG_HOME.
TEST(Association, TheDesktopToolsFindTheTypesAndTheProgram) {
    if (!Installed("xdg-mime") || !Installed("update-mime-database") || !Installed("mimetype"))
        GTEST_SKIP() << "xdg-utils, shared-mime-info or the mimetype tool is not installed";
    XdgHome home;
    // A path that the desktop entry has to quote.
    bool all = false;
    EXPECT_EQ(RegisterDocumentTypes(home.target("/opt/my tessary/$bin/tessary"), &all),
              kBothRegistered);
    EXPECT_TRUE(all);

    EXPECT_EQ(RunCommand("xdg-mime query default application/x-tessary").out, "tessary.desktop");
    EXPECT_EQ(RunCommand("xdg-mime query default application/x-tessary-exploded").out,
              "tessary.desktop");
    // Each sample file gets the same short content, so only its extension can decide the type that
    // xdg-mime reports.
    const struct {
        const char* file;
        const char* type;
    } files[] = {{"notes.tyx", "application/x-tessary"},
                 {"notes.tye", "application/x-tessary-exploded"}};
    for (const auto& f : files) {
        const std::string path = home.dir().File(f.file);
        test::WriteAll(path, "TYVersion=201\r\n");
        EXPECT_EQ(RunCommand("xdg-mime query filetype '" + path + "'").out, f.type) << f.file;
    }
    const std::string entry = home.data() + "/applications/tessary.desktop";
    // The Exec line must hold the path in double quotes with two backslashes before the '$',
    // followed by the %f field code.
    EXPECT_NE(test::ReadAll(entry).find("\nExec=\"/opt/my tessary/\\\\$bin/tessary\" %f\n"),
              std::string::npos)
        << test::ReadAll(entry);
    // Empty output means the validator printed nothing on stdout; its stderr is discarded by
    // RunCommand.
    if (Installed("desktop-file-validate")) {
        EXPECT_EQ(RunCommand("desktop-file-validate '" + entry + "'").out, "");
    }
    EXPECT_EQ(test::ReadAll(home.data() + "/icons/hicolor/scalable/apps/tessary.svg"), "<svg/>");
}

// A single scripted No must produce exactly one question, with the program path quoted. The
// question is the only message recorded, and the data folder is never created.
TEST(Association, AnsweringNoWritesNothing) {
    XdgHome home;
    ScriptedPort port;
    port.answers = {Answer::No};
    EXPECT_FALSE(AssociateFileTypes(port, home.target()));
    ASSERT_EQ(port.questions.size(), 1u);
    EXPECT_EQ(port.questions[0].text,
              "Associate .tye and .tyx files with\r\n\"/opt/tessary/bin/tessary\"?");
    EXPECT_EQ(port.messages.size(), 1u); // the question only
    EXPECT_FALSE(std::filesystem::exists(home.data()));
}

// With Yes, the port holds the question first and the full report second.
TEST(Association, YesRegistersAndShowsBothLines) {
    XdgHome home;
    ScriptedPort port;
    port.answers = {Answer::Yes};
    EXPECT_TRUE(AssociateFileTypes(port, home.target()));
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[1], kBothRegistered);
}

// Registering twice must leave every file under the data folder byte-identical, and a default for
// an unrelated type must survive.
TEST(Association, RegisteringTwiceLeavesTheSameFilesAndKeepsOtherDefaults) {
    XdgHome home;
    // Example: the list starts with only a text/plain default. The expected result keeps it, adds
    // the two types after it in the same section, then adds an [Added Associations] section after
    // a blank line.
    const std::string list = home.data() + "/applications/mimeapps.list";
    std::filesystem::create_directories(home.data() + "/applications");
    test::WriteAll(list, "[Default Applications]\ntext/plain=editor.desktop;\n");
    RegisterDocumentTypes(home.target());
    const auto first = Files(home.data());
    RegisterDocumentTypes(home.target());
    EXPECT_EQ(Files(home.data()), first);
    EXPECT_EQ(test::ReadAll(list), "[Default Applications]\n"
                                   "text/plain=editor.desktop;\n"
                                   "application/x-tessary=tessary.desktop;\n"
                                   "application/x-tessary-exploded=tessary.desktop;\n"
                                   "\n"
                                   "[Added Associations]\n"
                                   "application/x-tessary=tessary.desktop;\n"
                                   "application/x-tessary-exploded=tessary.desktop;\n");
}

// Each case refuses a different set of paths and names the report lines that must result. Both
// types share mimeapps.list, so refusing it fails both, and "/" appears in every path, so that
// case refuses every creation.
TEST(Association, AFileThatCannotBeWrittenFailsItsTypeOnly) {
    const struct {
        const char* name;
        const char* refused; // part of the path of every refused file creation
        const char* lines;
    } cases[] = {
        {"the .tyx type's package", "tessary-x-tessary.xml",
         "Failed to register .tyx as Tessary Jumbleton ZUr.\r\n"
         "Registered .tye as Tessary Jumbleton ZUr Exploded.\r\n"},
        {"the .tye type's package", "x-tessary-exploded.xml",
         "Registered .tyx as Tessary Jumbleton ZUr.\r\n"
         "Failed to register .tye as Tessary Jumbleton ZUr Exploded.\r\n"},
        {"the default applications", "mimeapps.list",
         "Failed to register .tyx as Tessary Jumbleton ZUr.\r\n"
         "Failed to register .tye as Tessary Jumbleton ZUr Exploded.\r\n"},
        {"every file", "/",
         "Failed to register .tyx as Tessary Jumbleton ZUr.\r\n"
         "Failed to register .tye as Tessary Jumbleton ZUr Exploded.\r\n"},
    };
    for (const auto& c : cases) {
        XdgHome home;
        const std::string refused = c.refused;
        // The callback returns EACCES for a "create" or "mkdir" whose path contains the refused
        // fragment, and 0, meaning no fault, for everything else.
        ScopedFileFault fault([refused](std::string_view operation, const std::string& path) {
            return (operation == "create" || operation == "mkdir") &&
                           path.find(refused) != std::string::npos
                       ? EACCES
                       : 0;
        });
        // all starts true, so the expectation shows that the call set it to false rather than
        // leaving it unchanged.
        bool all = true;
        EXPECT_EQ(RegisterDocumentTypes(home.target(), &all), c.lines) << c.name;
        EXPECT_FALSE(all) << c.name;
    }
}

// The CLI prints the same two lines as the in-process report, but each ends in LF instead of CR
// LF, and the last newline is trimmed by RunCommand.
TEST(Association, CliRegistersTheWindowProgramBesideIt) {
    XdgHome home;
    const CommandRun run = RunCommand(std::string(TESSARY_CLI) + " associate");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Registered .tyx as Tessary Jumbleton ZUr.\n"
                       "Registered .tye as Tessary Jumbleton ZUr Exploded.");
    const std::string cli = TESSARY_CLI;
    // The window program is expected beside the CLI. Example: "/build/bin/tessary-cli" gives
    // "/build/bin/" plus "tessary"; a path with no '/' makes rfind return npos, npos + 1 wraps to
    // 0, and the result is plain "tessary".
    const std::string program = cli.substr(0, cli.rfind('/') + 1) + "tessary";
    EXPECT_NE(test::ReadAll(home.data() + "/applications/tessary.desktop")
                  .find("\nExec=\"" + program + "\" %f\n"),
              std::string::npos);
    // Only "<svg" is looked for, because this icon is the CLI's own rather than the test's
    // "<svg/>".
    EXPECT_NE(test::ReadAll(home.data() + "/icons/hicolor/scalable/apps/tessary.svg").find("<svg"),
              std::string::npos);

    // A data folder that cannot be made: both types fail, and so does the exit code.
    test::WriteAll(home.dir().File("file"), "");
    ::setenv("XDG_DATA_HOME", home.dir().File("file").c_str(), 1);
    // XDG_DATA_HOME now names a regular file, so no folder can be created under it; both types
    // fail and the CLI exits with 1.
    const CommandRun failed = RunCommand(std::string(TESSARY_CLI) + " associate");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "Failed to register .tyx as Tessary Jumbleton ZUr.\n"
                          "Failed to register .tye as Tessary Jumbleton ZUr Exploded.");
}

} // namespace
