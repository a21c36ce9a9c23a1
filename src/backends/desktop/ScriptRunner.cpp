/*
 * Walks the script with a cursor, performing instant steps in a loop until one asks for frames,
 * then spends those frames one per call. The cursor, the frames left and a click's pending release
 * carry over between calls. The caller runs beforeFrame ahead of each frame and then asks
 * drawsFrame about that frame; after a false result, failed() tells an error from a normal end.
 */
#include "backends/desktop/ScriptRunner.h"

#include <iostream>

#include "platform/ui/UiLayout.h"

namespace qb {

bool ScriptRunner::beforeFrame(World& world, DesktopWindow& window,
                               const std::function<bool(const std::string&)>& screenshot) {
    // Second half of a click: the release waits until the press has had a frame of its own, then
    // takes one more frame before the next step.
    if (framesLeft_ == 0 && release_) {
        window.injectPointer(PointerEvent::Type::release, *release_);
        release_.reset();
        framesLeft_ = 1;
        drawing_ = true;
    }
    // A step of 0 frames leaves the count at 0, so the loop goes straight on to the next step.
    while (framesLeft_ == 0) {
        if (next_ >= steps_.size()) return false;
        const ScriptStep& step = steps_[next_++];
        switch (step.kind) {
            case ScriptStep::Kind::frames:
            case ScriptStep::Kind::advance:
                framesLeft_ = step.frames;
                drawing_ = step.kind == ScriptStep::Kind::frames;
                break;
            case ScriptStep::Kind::quit:
                return false;
            case ScriptStep::Kind::screenshot:
                if (!screenshot(step.argument)) return fail("cannot write " + step.argument);
                break;
            case ScriptStep::Kind::until: {
                GameObject* target = world.findPath(step.argument);
                if (target && target->activeInHierarchy()) {
                    waited_ = 0;
                    break;
                }
                // With step.frames = 2 the target is looked for three times: waited_ goes 0, 1, 2,
                // and the third look fails if it is still not active.
                if (waited_ >= step.frames) {
                    waited_ = 0;
                    return fail("until: nothing active at " + step.argument + " in time");
                }
                // One more frame, then this step looks again.
                ++waited_;
                --next_;
                framesLeft_ = 1;
                drawing_ = true;
                break;
            }
            case ScriptStep::Kind::click: {
                GameObject* target = world.findPath(step.argument);
                if (!target || !target->activeInHierarchy()) return fail("click: no active object at " + step.argument);
                std::optional<Rect> rect = UiLayout::rectOf(*target);
                if (!rect) return fail("click: " + step.argument + " is not under a canvas");
                // The centre goes back to window units because injectPointer converts it to canvas
                // units again, as for a real mouse.
                Vec2 point = window.windowPointOf(rect->center());
                window.injectPointer(PointerEvent::Type::press, point);
                release_ = point;
                framesLeft_ = 1;
                drawing_ = true;
                break;
            }
        }
    }
    // The frame about to run is counted here, so a step of 3 frames makes three calls return true.
    --framesLeft_;
    return true;
}

bool ScriptRunner::fail(const std::string& message) {
    std::cerr << "quillbrook: script: " << message << "\n";
    failed_ = true;
    return false;
}

}  // namespace qb
