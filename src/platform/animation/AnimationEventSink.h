#pragma once
// Receiver of the events a clip raises while an animator advances (the component layer calls
// methods by name from here).
#include <string_view>

namespace qb {

class AnimationEventSink {
public:
    virtual void onAnimationEvent(std::string_view method, std::string_view argument) = 0;

protected:
    ~AnimationEventSink() = default;
};

}  // namespace qb
