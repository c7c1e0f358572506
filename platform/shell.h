// Opening what a note names, and starting the program again.
#pragma once

#include <QString>

namespace tessary::platform {

// Opens a URL or a path with the desktop's default program. Nothing passes through a
// shell command line.
bool OpenWithDesktop(const QString& urlOrPath);
// Starts another instance of this program, without arguments.
bool StartNewInstance();

} // namespace tessary::platform
