#pragma once
// Steps of an input script (`--script FILE`), taken one frame at a time in a window: clicks go in
// as the window's own pointer events, screenshots re-draw the last frame.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backends/desktop/DesktopWindow.h"
#include "main/InputScript.h"
#include "platform/core/World.h"

namespace qb {

class ScriptRunner {
public:
    explicit ScriptRunner(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}

    // Before a frame: performs the steps due now (clicks are queued as window pointer events,
    // screenshots re-draw the last frame). False when the script is finished or failed.
    bool beforeFrame(World& world, DesktopWindow& window, const std::function<bool(const std::string&)>& screenshot);
    bool failed() const { return failed_; }
    // Whether the frame that follows is drawn: all are but an `advance` step's.
    bool drawsFrame() const { return drawing_; }

private:
    bool fail(const std::string& message);

    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    long framesLeft_ = 0;
    long waited_ = 0;  // frames the current `until` step has waited
    std::optional<Vec2> release_;
    bool failed_ = false;
    bool drawing_ = true;
};

}  // namespace qb
