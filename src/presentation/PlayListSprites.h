#pragma once
// Plays a list of pictures on the image of its object, one step every maxFrame + 1 rendered
// frames (it counts frames, not seconds).
#include <vector>

#include "platform/core/TypeBuilder.h"

namespace qb {
class Image;
}

class PlayListSprites : public qb::Component {
    QB_COMPONENT(PlayListSprites)
public:
    std::vector<qb::AssetName> listSprite;
    int maxFrame = 5;
    bool isLoop = true;
    qb::Ref<qb::Image> myImage;
    int runIndex = 0;
    int runFrame = 0;
    bool mesPlay = true;

    static void describe(qb::TypeBuilder<PlayListSprites>& t);
    void checkLoaded() override;
    void onStart() override;
    void onUpdate() override;
    void ReStart();
};
