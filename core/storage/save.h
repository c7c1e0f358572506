// Saving a document safely, and the side files that travel with it.
#pragma once

#include "core/model/session.h"

#include <string>

namespace tessary {

// The side files of a document P: P without its last four characters plus
// ".boilerplate" and ".keywords".
std::string SideFilePath(const std::string& documentPath, const std::string& extension);

// Writes non-empty BoilerplateList and KeywordList beside the document, each replacing
// its old file in one step. A failure is reported ("Save failed. The system says:") and
// leaves the old side file as it was. False when a side file could not be written.
bool SaveSideFiles(Session& session, const std::string& documentPath);

// How writing a file through a new one beside it ended.
enum class ReplaceOutcome {
    Replaced,    // the new file is in place under the target's name
    WriteFailed, // the writer failed (and said so); the target is untouched
    ReadOnly,    // the target may not be changed; the new file kept its own name
    Locked,      // the new file could not take the target's name; it kept its own
};

struct ReplaceResult {
    ReplaceOutcome outcome = ReplaceOutcome::WriteFailed;
    // Where the new file was written; after ReadOnly or Locked the document is there.
    std::string temp;

    bool written() const { return outcome != ReplaceOutcome::WriteFailed; }
    bool replaced() const { return outcome == ReplaceOutcome::Replaced; }
};

// Writes the document, the Outbox or a class (as WriteDocument) to `path` without ever
// putting the file at `path` at risk: a single-file document, a text or a rich-text
// export goes into a new file in the same folder, named after the tick count
// ("1a2b3c.tyx", with the extension of its kind), is flushed to the disk and then
// renamed over `path` in one step. A failed write removes the partial new file. When the
// new file cannot take the target's name, the user is told where it is ("Could not
// replace" for a read-only target, "is locked" otherwise) and it stays there. An
// exploded document is written by its own writer, which keeps the old folder until the
// new one is complete.
//
// DocumentChanged is cleared only when the whole document is now at `path`; when the new
// file could not replace a whole document, the document counts as changed.
ReplaceResult WriteDocumentReplacing(Session& session, const std::string& path, bool outbox,
                                     int classNumber);

// Saves the whole document to `path` (its own name, normally TYFileName) and then its
// side files. Stops the autosave timer. True when the writer succeeded, also when the new
// file then could not replace the old one: the user has been told where it is, the
// document stays marked as changed and, with timed autosave, the user is advised to turn
// it off.
bool SaveDocumentSafely(Session& session, const std::string& path);

} // namespace tessary
