#pragma once
// The settings dialog: the sound switch (persisted as "GameSound"), the store and privacy pages,
// quitting and closing. Its sound update also loads the setting into the game controller and
// starts or stops the background music.
#include <string>

#include "platform/core/TypeBuilder.h"

namespace qb {
class Image;
class Text;
}  // namespace qb

class BoxSetting : public qb::Component {
    QB_COMPONENT(BoxSetting)
public:
    qb::Ref<qb::Text> textSound;
    std::string linkPolicy;
    qb::AssetName soundOn;
    qb::AssetName soundOff;
    qb::Ref<qb::Image> butSound;

    static void describe(qb::TypeBuilder<BoxSetting>& t);

    void UpdateSound();
    void CallStart();
    void ButSound();
    void ButRate();
    void ButPolicy();
    void ButQuit();
    void ButClose();
};
