// Saving a document safely, and the side files that travel with it.
#pragma once

#include "model/session.h"

#include <string>

namespace tessary {

// The side files of a document P: P without its last four characters plus
// ".boilerplate" and ".keywords".
std::string SideFilePath(const std::string& documentPath, const std::string& extension);

// Writes non-empty BoilerplateList and KeywordList beside the document.
void SaveSideFiles(Session& session, const std::string& documentPath);

// Saves the whole document to `path`. A .tyx document is written to a new file in the
// same folder, flushed to the disk and renamed over the old one, so that the old
// document stays whole until the new one is complete. True when the writer succeeded
// (also when the new file then could not replace the old one: it is kept under its
// own name and the user is told where).
bool SaveDocumentSafely(Session& session, const std::string& path);

} // namespace tessary
