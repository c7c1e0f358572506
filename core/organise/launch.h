// Launching a note: handing a web address or a file path in it to the desktop.
#pragma once

#include "core/model/session.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Whether a line (or the start of a note's plain text) names something the desktop can
// open: a URL with one of the schemes http, https, ftp, news or file (in any case), an
// absolute or home-relative path, or a drive path such as C:\ kept from older documents.
bool IsLaunchable(std::string_view plain);

// The launchable lines of note (c, r), in order (plain text; a linked note's file text).
std::vector<std::string> LaunchTargets(Session& session, int c, int r);

// Why a launch target cannot be opened, or nothing: a file: URL or a path (Windows-1252)
// naming nothing that exists gives "<path>\r\ndoes not exist." (the path as the file
// system names it, in UTF-8 for showing). Web addresses are the desktop's business.
std::optional<std::string> LaunchProblem(std::string_view target);

// The note's launch command: one launchable line is opened at once; several are offered
// in a chooser captioned " Launch..."; none, or a cancelled chooser, does nothing. `open`
// hands the chosen line to the desktop; its outcome is not examined. A file or path that
// does not exist is reported instead (LaunchProblem).
void NoteLaunchClick(Session& session, int c, int r,
                     const std::function<void(const std::string&)>& open);

} // namespace tessary
