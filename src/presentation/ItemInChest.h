#pragma once
// A chest of loot: when its scene starts, every slot below it (each direct child) gets a copy of
// a random loot template under the slot's first child.
#include <vector>

#include "platform/core/TypeBuilder.h"

class ItemInChest : public qb::Component {
    QB_COMPONENT(ItemInChest)
public:
    std::vector<qb::Template> listItem;

    static void describe(qb::TypeBuilder<ItemInChest>& t);
    // An empty list, an unset template or a slot without a child has nowhere to go: refused.
    void checkLoaded() override;
    void onStart() override;
};
