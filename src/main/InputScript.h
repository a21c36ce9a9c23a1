#pragma once
// Scripted input for a windowed run (`--script FILE`, docs/desktop.md), one step a line:
//   frames N          advance N frames at the fixed frame time
//   wait SECONDS      the same in seconds
//   advance N         advance N frames without drawing them (the window keeps its last picture)
//   click PATH        press and release the pointer at the centre of the UI object at PATH
//   until PATH SECONDS  advance frames until the object at PATH is active, at most SECONDS
//   screenshot FILE   write a PNG of the last rendered frame
//   quit              stop (the end of the file stops too)
// Blank lines and lines starting with '#' are skipped.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qb {

struct ScriptStep {
    enum class Kind { frames, click, screenshot, until, quit, advance };
    Kind kind = Kind::frames;
    long frames = 0;       // frames, advance: how many; until: the most it waits
    std::string argument;  // object path or file name
};

class InputScript {
public:
    // Nothing with `error` naming the line when a step is malformed.
    static std::optional<InputScript> parse(const std::string& text, float frameTime, std::string& error);
    static std::optional<InputScript> load(const std::filesystem::path& file, float frameTime, std::string& error);

    const std::vector<ScriptStep>& steps() const { return steps_; }

private:
    std::vector<ScriptStep> steps_;
};

}  // namespace qb
