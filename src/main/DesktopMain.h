#pragma once
// The desktop game: a window, the GLES renderer, OpenAL sound and the mouse, around a GameHost.
#include "main/CommandLine.h"
#include "main/GameHost.h"

namespace qb {

// Runs until the window closes (or the screenshot / script is done); gives the exit status.
int runDesktop(const Options& options, quillbrook::HostConfig config);

}  // namespace qb
