#pragma once
// One roster band: from which player level it applies, its icon, its rank-up effect, its hero
// models, where they stand and where the camera stands.
#include <vector>

#include "platform/core/FieldCodec.h"

struct ListLevelMap {
    int level = 1;
    qb::AssetName icon;
    qb::Template effect;
    std::vector<qb::Template> hero;
    qb::ObjectRef location;
    qb::Vec3 pointCam{};

    ListLevelMap() = default;
    ListLevelMap(int levelInput, qb::AssetName iconInput, qb::Template effectInput, std::vector<qb::Template> heroInput,
                 qb::ObjectRef locationInput, qb::Vec3 pointCamInput)
        : level(levelInput),
          icon(std::move(iconInput)),
          effect(effectInput),
          hero(std::move(heroInput)),
          location(locationInput),
          pointCam(pointCamInput) {}

    static void describe(qb::RecordBuilder<ListLevelMap>& r) {
        r.field("level", &ListLevelMap::level);
        r.field("icon", &ListLevelMap::icon);
        r.field("effect", &ListLevelMap::effect);
        r.field("hero", &ListLevelMap::hero);
        r.field("location", &ListLevelMap::location);
        r.field("pointCam", &ListLevelMap::pointCam);
    }
    QB_RECORD(ListLevelMap)
};
