#pragma once
// Shows what another label shows: its text is copied over whenever it changes. The fight's coin
// counter mirrors the menu's, which the game keeps up to date while the menu is hidden.
#include "platform/core/TypeBuilder.h"

namespace qb {
class Text;
}

class MirrorText : public qb::Component {
    QB_COMPONENT(MirrorText)
public:
    qb::Ref<qb::Text> source;

    static void describe(qb::TypeBuilder<MirrorText>& t);
    void onStart() override;
    void onLateUpdate() override;

private:
    qb::Text* myText = nullptr;
};
