// Bringing outside material into the open document: text files as notes (large ones cut
// into pieces), text files as linked notes, and another document appended whole. Each
// goes into a fresh category after the last one in use, leaving the rest untouched.
#pragma once

#include "core/model/session.h"
#include "core/rtf/richtext.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The longest text that becomes one note; a longer text file is cut into pieces of at
// most kImportPieceLength characters.
constexpr std::size_t kImportWholeLimit = 65536;
constexpr std::size_t kImportPieceLength = 10240;

// Whether bytes look like a binary file rather than text (they hold a NUL byte).
bool LooksBinary(std::string_view bytes);

// A file loaded for importing: plain text, or rich text for a file whose name does not end
// in "t" (an .rtf file) and that holds RTF.
struct LoadedTextFile {
    int error = 0;       // errno when the file could not be read
    bool binary = false; // not a text file
    bool rich = false;
    std::u32string chars; // plain: the characters, line breaks as CR LF
    rtf::RichText text;   // rich
    std::uint64_t size = 0;
    std::size_t Length() const { return rich ? text.Length() : chars.size(); }
};
LoadedTextFile LoadTextFile(const std::string& path);

// The note texts of a loaded file: one note up to kImportWholeLimit characters, else pieces
// of at most kImportPieceLength characters, each ending at its last line break (the whole
// piece when it holds none).
std::vector<std::string> ImportPieces(const LoadedTextFile& file);

// The note text "Open File..." loads into an editor from a file's bytes: plain text when the
// name's last character is "t" in either case (or the bytes are not RTF), else the RTF as it
// is.
std::string OpenedFileText(const std::string& path, std::string_view bytes);

// The piece lengths ImportPieces cuts from a text (its characters, line feeds as '\n' or
// paragraph marks as '\r').
std::vector<std::size_t> PieceLengths(std::u32string_view text, char32_t lineEnd);

// A file an import could not take, with the reason (the system's text for an error).
struct ImportProblem {
    std::string path;
    std::string reason;
    bool imported = false; // imported all the same (a read-only linked file)
};

struct ImportOutcome {
    bool refused = false; // no free category: nothing changed
    int category = -1;    // the new category, -1 when none was made
    int notes = 0;        // notes added (without the problem note)
    std::vector<ImportProblem> problems;
};

// Imports text files (or, with `asLinks`, links to them) in the order given into a new
// category "Imported Files" / "Imported Files (links)". A file that cannot be read, is
// binary or would pass the row limit changes nothing and is listed in the outcome. With
// links, the problems become the category's first note ("These files were problematic:").
// The caller stores the editor first and shows the problems of a text import.
ImportOutcome ImportTextFiles(Session& session, const std::vector<std::string>& paths,
                              bool asLinks);

// The message listing the files a text import could not take; empty when there are none.
std::string ImportProblemsMessage(const std::vector<ImportProblem>& problems);

// Appends the document in `path` after the last category in use, renewing the imported
// broadcaster and receiver IDs so that they meet nothing in the open document. The open
// document keeps its name. A read that fails (also one that would pass 1000 categories or
// the row limit) leaves the document as it was. Returns the first imported category, or
// -1 when nothing was imported.
int AppendTessary(Session& session, const std::string& path);

// Gives every imported broadcaster (categories first .. last) a new ID and its imported
// receivers the same one; receivers whose broadcaster was not imported lose their tag.
void RenewImportedIds(Session& session, int first, int last);

} // namespace tessary
