// Registering the two document types with the desktop: a shared-mime-info type for each
// (the folder document through its index file), a desktop entry that opens a path with
// the program, the program as the types' default application, and the program's icon,
// all under the user's data folder. Then the desktop's caches are brought up to date
// where their tools are installed.
#pragma once

#include "core/model/uiport.h"

#include <string>
#include <vector>

namespace tessary {

struct DocumentType {
    std::string extension;   // ".tyx"
    std::string description; // "Tessary Jumbleton ZUr"
    std::string mimeType;    // "application/x-tessary"
};

// .tyx, then .tye.
const std::vector<DocumentType>& DocumentTypes();

struct AssociationTarget {
    std::string dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    std::string programPath; // the window program
    std::string iconSvg;     // the program's icon
};

// $XDG_DATA_HOME when it is set to an absolute path, else $HOME/.local/share.
std::string UserDataHome();

// The file name of the desktop entry under <data>/applications.
inline constexpr const char* kDesktopEntryName = "tessary.desktop";

// "Associate .tye and .tyx files with\r\n\"/path/tessary\"?"
std::string AssociateQuestion(const std::string& programPath);

// Registers one type; false at the first file that could not be written.
bool RegisterDocumentType(const AssociationTarget& target, const DocumentType& type);

// Registers both types (each is tried whatever became of the other), updates the
// desktop's caches, and returns the two result lines ("Registered .tyx as Tessary
// Jumbleton ZUr.\r\n" or "Failed to register ..."). `allRegistered` tells whether both
// were.
std::string RegisterDocumentTypes(const AssociationTarget& target, bool* allRegistered = nullptr);

// The menu command: asks first; on yes registers and shows the result lines. False when
// the user said no.
bool AssociateFileTypes(UiPort& ui, const AssociationTarget& target);

} // namespace tessary
