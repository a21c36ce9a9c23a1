#pragma once
// A small window of its own that tells the player why the game cannot start (a second copy on
// the same data folder), drawn with the game's own renderer and font, until its OK button, Escape
// or its close box. A refusal seen only on a terminal is no refusal to someone who started the
// game from a menu.
#include <filesystem>
#include <string>

namespace qb {

struct MessageWindowOptions {
    std::string title = "Quillbrook";
    std::string heading;
    std::string text;  // '\n' breaks lines
    std::filesystem::path font;
    // Set with `frames` for tests: draw that many frames, write the last one as a PNG, close.
    std::filesystem::path screenshot;
    long frames = -1;
};

// False with a message in `error` when no window can open (no display) or the PNG cannot be
// written; the caller has told the terminal already.
bool showMessageWindow(const MessageWindowOptions& options, std::string* error);

}  // namespace qb
