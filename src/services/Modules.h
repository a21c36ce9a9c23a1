#pragma once
// Values shared by the whole game for the whole run: the social profile and the pending reward.
#include <string>

#include "platform/core/FieldCodec.h"
#include "services/TypeReward.h"

class FacebookController;

struct Modules {
    static inline FacebookController* myFBController = nullptr;
    static inline std::string myFBId;
    static inline std::string myFBName;
    static inline qb::AssetName myFBAvatar;  // the avatar picture, empty until it has arrived
    static inline std::string myFBAvatarLink;
    static inline TypeReward typeReward = TypeReward::score;

    // Back to the values of a fresh run (tests build many games in one process).
    static void reset() {
        myFBController = nullptr;
        myFBId.clear();
        myFBName.clear();
        myFBAvatar = {};
        myFBAvatarLink.clear();
        typeReward = TypeReward::score;
    }
};
