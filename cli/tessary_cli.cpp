// tessary-cli: the document core from the command line, for scripts, checks and
// benchmarks. Messages go to standard error, results to standard output.
#include "core/base/files.h"
#include "core/find/findnotes.h"
#include "core/io/association.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/model/quiet_uiport.h"
#include "core/model/session.h"
#include "core/model/statistics.h"
#include "core/organise/import.h"
#include "core/rtf/plain.h"
#include "core/storage/commands.h"
#include "core/storage/exploded.h"
#include "core/storage/save.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"
#include "core/text/win1252.h"
#include "program_icon.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tessary;

namespace {

// Messages go to standard error; questions get their negative answer, since nobody
// is there to answer them.
using CliPort = QuietUiPort;

void JsonString(std::string& out, std::string_view win1252) {
    // The text is converted to UTF-8 first, so multibyte characters pass through. Because the test
    // below is unsigned, bytes of 0x80 and above are never escaped.
    std::string utf8 = text::Win1252ToUtf8(win1252);
    out.push_back('"');
    for (char ch : utf8) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                out += buf;
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

// Reads a document by its extension. False (with the message shown) on failure.
bool ReadDocument(Session& session, const std::string& path) {
    // A missing path gets the system's not-found text without any attempt to read.
    if (!PathExists(path)) {
        session.ui.Message("The system says:\r\n" + std::string(std::strerror(ENOENT)));
        return false;
    }
    const ReadStatus status = ReadDocumentByKind(session, path);
    // kReadFailed is told apart from the other nonzero statuses, which are treated as system error
    // numbers.
    if (status == kReadFailed) {
        session.ui.Message(path + " exists but couldn`t be read.");
        return false;
    }
    if (status != 0) {
        session.ui.Message("The system says:\r\n" + std::string(std::strerror(status)));
        return false;
    }
    // The file name is set only after a successful read.
    session.doc.TYFileName = path;
    return true;
}

int Dump(const std::string& path) {
    CliPort port;
    Session session(port);
    if (!ReadDocument(session, path)) return 1;
    TessaryDocument& doc = session.doc;
    std::string out = "{\"tyVersion\":" + std::to_string(doc.TYVersion) + ",\"thumbtack\":[" +
                      std::to_string(doc.ThumbtackCol) + "," + std::to_string(doc.ThumbtackRow) +
                      "],\"rowLabels\":[";
    for (size_t i = 0; i < doc.RowLabels.size(); ++i) {
        if (i) out += ",";
        JsonString(out, doc.RowLabels[i]);
    }
    out += "],\"classes\":[";
    // Exactly four classes are written, whatever the document holds.
    for (int i = 0; i < 4; ++i) {
        if (i) out += ",";
        out += "{\"name\":";
        JsonString(out, doc.ClassNames[i]);
        out += ",\"background\":" + std::to_string(doc.ClassBackground[i]) +
               ",\"text\":" + std::to_string(doc.ClassText[i]) + "}";
    }
    out += "],\"emptyBackground\":" + std::to_string(doc.EmptyBackground) + ",\"categories\":[";
    bool firstCategory = true;
    // Every category slot is walked and the unused ones are skipped, so the category numbers in
    // the output may have gaps.
    for (int c = 1; c <= kMaxCategories; ++c) {
        if (!doc.InUse(c)) continue;
        if (!firstCategory) out += ",";
        firstCategory = false;
        out += "{\"number\":" + std::to_string(c) + ",\"name\":";
        JsonString(out, doc.Name(c));
        out += ",\"options\":";
        JsonString(out, OptionLine(doc, c, 0));
        out += ",\"notes\":[";
        // Rows are numbered from 1 to RowCount.
        for (int r = 1; r <= doc.RowCount(c); ++r) {
            if (r > 1) out += ",";
            out += "{\"row\":" + std::to_string(r) + ",\"text\":";
            JsonString(out, doc.CategoryNotes[c][r].text);
            out += ",\"options\":";
            JsonString(out, OptionLine(doc, c, r));
            out += "}";
        }
        out += "]}";
        // The buffer is flushed only after a whole category, once it passes 1 MiB. This keeps
        // memory bounded across categories, but not within one very large category.
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    // The exit status comes from the final flush, so a failed write to standard output gives 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Convert(const std::string& in, const std::string& out, bool outbox, int classNumber) {
    CliPort port;
    Session session(port);
    if (!ReadDocument(session, in)) return 1;
    // The same safe replacement as in the window: the file at OUT is replaced only by a
    // complete new one.
    if (!outbox && classNumber < 1 && OutputKindOf(out) == OutputKind::Tyx)
        return SaveDocumentSafely(session, out) && !session.doc.DocumentChanged ? 0 : 1;
    // Outbox or class output, and output whose kind is not Tyx, go through WriteDocumentReplacing.
    // On the Tyx path, success also needs DocumentChanged to be cleared by the save.
    return WriteDocumentReplacing(session, out, outbox, classNumber).replaced() ? 0 : 1;
}

int Plain(const char* path) {
    std::string bytes;
    // Without a FILE argument, the input is read from standard input.
    if (path) {
        if (ReadWholeFile(path, bytes) != 0) {
            std::fprintf(stderr, "Couldn`t read %s\n", path);
            return 1;
        }
    } else if (ReadAll(STDIN_FILENO, bytes) != 0) {
        std::fprintf(stderr, "Couldn`t read the standard input\n");
        return 1;
    }
    std::string text;
    // Rich text is reduced to plain UTF-8; anything else is taken as Windows-1252 and converted.
    if (IsRtf(bytes))
        text = rtf::PlainTextUtf8(bytes);
    else
        text = text::Win1252ToUtf8(bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Check(const std::string& path) {
    CliPort port;
    // The document is not freed at exit: this times the reader alone.
    auto* session = new Session(port);
    if (!ReadDocument(*session, path)) return 1;
    // Counts only categories in use, and the rows of each.
    long categories = 0, notes = 0;
    for (int c = 1; c <= kMaxCategories; ++c)
        if (session->doc.InUse(c)) {
            ++categories;
            notes += session->doc.RowCount(c);
        }
    struct stat st {};
    ::stat(path.c_str(), &st);
    // st starts zeroed, so the size shows 0 if stat fails.
    std::printf("%ld categories, %ld notes, %lld bytes\n", categories, notes,
                static_cast<long long>(st.st_size));
    std::fflush(stdout);
    // _exit skips destructors and stdio flushing, which is why standard output is flushed just
    // before.
    _exit(0);
}

// A command-line argument (UTF-8) in Windows-1252; false when it is not well-formed UTF-8
// or holds a character the code page cannot hold.
bool ArgumentIn1252(const char* utf8, std::string& out) {
    const std::string_view in(utf8);
    // DecodeUtf8 advances pos by one character. The whole argument is checked before any
    // conversion, so out changes only on success.
    for (std::size_t pos = 0; pos < in.size();) {
        // Malformed UTF-8 reads as U+FFFD, which the code page cannot hold either.
        if (text::UnicodeToWin1252(text::DecodeUtf8(in, pos)) < 0) {
            std::fprintf(stderr, "tessary-cli: \"%s\" holds a character Windows-1252 cannot hold\n",
                         utf8);
            return false;
        }
    }
    out = text::Utf8ToWin1252(in);
    return true;
}

// Find Notes on a document; prints the found notes as category:row.
int Find(int argc, char** argv) {
    FindRequest request;
    std::vector<std::string> scope;
    std::string text;
    // The search text must fit Windows-1252 and is then passed on as UTF-8.
    if (!ArgumentIn1252(argv[3], text)) return 2;
    request.text = text::Win1252ToUtf8(text);
    for (int i = 4; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--bounded") {
            request.bounded = true;
        } else if (opt == "--case") {
            request.matchCase = true;
        } else if (opt == "--words") {
            request.wholeWords = true;
        } else if (opt == "--in" && i + 1 < argc) {
            std::string name;
            if (!ArgumentIn1252(argv[++i], name)) return 2;
            scope.push_back(std::move(name));
        } else {
            std::fprintf(stderr, "tessary-cli: unknown option %s\n", opt.c_str());
            return 2;
        }
    }
    CliPort port;
    // After a search the document is not freed: the program ends at once, as `check` does.
    // An error frees it on the way out.
    auto session = std::make_unique<Session>(port);
    if (!ReadDocument(*session, argv[2])) return 2;
    if (!scope.empty()) {
        std::vector<int> chosen;
        for (const std::string& name : scope) {
            bool known = false;
            // Every category with a matching name is chosen, so a name used twice adds both.
            for (int c = 1; c <= std::min(session->LastColumn(), kMaxCategories); ++c)
                if (session->doc.InUse(c) && session->doc.Name(c) == name) {
                    chosen.push_back(c);
                    known = true;
                }
            if (!known) {
                std::fprintf(stderr, "tessary-cli: no category is named \"%s\"\n",
                             text::Win1252ToUtf8(name).c_str());
                return 2;
            }
        }
        // A scope is set only when --in was given; FindNotes is told the same through its third
        // argument.
        SetFindScope(*session, chosen);
    }
    const FindNotesResult result = FindNotes(*session, request, !scope.empty());
    std::string out;
    for (CellRef ref : result.found)
        out += std::to_string(CellCategory(ref)) + ":" + std::to_string(CellRow(ref)) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (result.alert) std::fprintf(stderr, "%s\n", result.status.c_str());
    if (std::fflush(stdout) != 0) return 2;
    // Exit 0 when something was found, 1 when nothing was, and 2 for errors.
    _exit(result.found.empty() ? 1 : 0);
}

// Imports text files (as notes or as links) or appends another document to DOC, then
// saves DOC safely. A file that could not be imported is named on standard error with the
// system's reason, and the exit code is 1; a document that cannot be read or saved, 2.
int Import(int argc, char** argv) {
    const std::string path = argv[2];
    bool asLinks = false;
    std::string other;
    std::vector<std::string> files;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--as-links") {
            asLinks = true;
        } else if (arg == "--tessary" && i + 1 < argc && other.empty()) {
            other = argv[++i];
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "tessary-cli: unknown option %s\n", arg.c_str());
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    // Either text files or one --tessary document must be given, never both or neither, and
    // --as-links applies only to files. A second --tessary reaches the unknown-option branch.
    if (other.empty() == files.empty() || (asLinks && !other.empty())) {
        std::fprintf(stderr, "tessary-cli: import takes text files or --tessary OTHER.tyx\n");
        return 2;
    }
    CliPort port;
    auto session = std::make_unique<Session>(port);
    if (!ReadDocument(*session, path)) return 2;
    session->doc.TYFileName = path;
    int status = 0;
    if (!other.empty()) {
        // A negative result means the other document was not appended; nothing is saved then.
        if (AppendTessary(*session, other) < 0) {
            std::fprintf(stderr, "%s: not imported\n", other.c_str());
            return 1;
        }
    } else {
        const ImportOutcome outcome = ImportTextFiles(*session, files, asLinks);
        // A refused import returns before any save.
        if (outcome.refused) return 1;
        // A problem can be reported for a file that was still imported; only files left out set
        // the status to 1.
        for (const ImportProblem& p : outcome.problems) {
            std::fprintf(stderr, "%s: %s\n", p.path.c_str(), p.reason.c_str());
            if (!p.imported) status = 1;
        }
    }
    // Exit 2 if the save fails or leaves the document still marked as changed.
    if (!SaveDocumentSafely(*session, path) || session->doc.DocumentChanged) return 2;
    return status;
}

// The statistics report from the path line on, without the clipboard, in UTF-8.
int Stats(const std::string& path) {
    CliPort port;
    auto session = std::make_unique<Session>(port);
    if (!ReadDocument(*session, path)) return 1;
    // The figures are counted first and passed to the body of the report.
    const std::string report =
        text::Win1252ToUtf8(StatisticsBody(*session, CountDocumentFigures(*session), std::nullopt));
    std::fwrite(report.data(), 1, report.size(), stdout);
    if (std::fflush(stdout) != 0) return 1;
    _exit(0);
}

// Registers the document types for the window program beside this one, without asking.
int Associate() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    std::string program(self, static_cast<std::size_t>(n));
    // The window program is expected to be named tessary, in the same folder as this program.
    program = program.substr(0, program.rfind('/') + 1) + "tessary";
    bool all = false;
    // all is cleared when not every type could be registered, and then the exit code is 1.
    std::string lines = RegisterDocumentTypes({UserDataHome(), program, kProgramIconSvg}, &all);
    std::string out;
    // Carriage returns are removed so the lines print cleanly in a terminal.
    for (char ch : lines)
        if (ch != '\r') out += ch;
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 && all ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr, "usage:\n"
                         "  tessary-cli dump PATH\n"
                         "  tessary-cli convert IN OUT [--outbox | --class N]\n"
                         "  tessary-cli plain [FILE]\n"
                         "  tessary-cli check PATH\n"
                         "  tessary-cli find PATH TEXT [--bounded] [--case] [--words] "
                         "[--in CATEGORY]...\n"
                         "  tessary-cli import DOC FILE... [--as-links]\n"
                         "  tessary-cli import DOC --tessary OTHER.tyx\n"
                         "  tessary-cli stats PATH\n"
                         "  tessary-cli associate\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    // Each command is checked with its exact argument count; any other shape falls through to
    // Usage, which returns 1.
    if (cmd == "dump" && argc == 3) return Dump(argv[2]);
    if (cmd == "check" && argc == 3) return Check(argv[2]);
    if (cmd == "stats" && argc == 3) return Stats(argv[2]);
    if (cmd == "associate" && argc == 2) return Associate();
    // For find and import, too few arguments give exit 2, which matches their other errors.
    if (cmd == "find") {
        if (argc < 4) {
            Usage();
            return 2;
        }
        return Find(argc, argv);
    }
    if (cmd == "import") {
        if (argc < 4) {
            Usage();
            return 2;
        }
        return Import(argc, argv);
    }
    if (cmd == "plain" && argc <= 3) return Plain(argc == 3 ? argv[2] : nullptr);
    // --class takes a number from 1 to 4, and -1 means none. --outbox and --class cannot be used
    // together.
    if (cmd == "convert" && argc >= 4) {
        bool outbox = false;
        int classNumber = -1;
        for (int i = 4; i < argc; ++i) {
            std::string opt = argv[i];
            if (opt == "--outbox") {
                outbox = true;
            } else if (opt == "--class" && i + 1 < argc) {
                classNumber = std::atoi(argv[++i]);
                if (classNumber < 1 || classNumber > 4) return Usage();
            } else {
                return Usage();
            }
        }
        if (outbox && classNumber > 0) return Usage();
        return Convert(argv[2], argv[3], outbox, classNumber);
    }
    return Usage();
}
