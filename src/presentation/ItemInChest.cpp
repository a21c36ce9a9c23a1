/*
 * Fills the slots of a chest once, at start: checkLoaded refuses the lists and slots that onStart
 * could not use, then onStart draws a template for each slot separately, so the same loot can turn
 * up in several slots.
 */
#include "presentation/ItemInChest.h"

#include "platform/core/World.h"

void ItemInChest::describe(qb::TypeBuilder<ItemInChest>& t) { t.field("listItem", &ItemInChest::listItem); }

void ItemInChest::checkLoaded() {
    if (listItem.empty()) throw qb::FieldError("listItem: the list of loot templates is empty");
    for (size_t i = 0; i < listItem.size(); ++i)
        if (!listItem[i]) throw qb::FieldError("listItem: entry " + std::to_string(i) + " names no template");
    for (qb::GameObject* slot : gameObject().children())
        if (slot->childCount() == 0)
            throw qb::FieldError("listItem: slot '" + slot->name() + "' has no child to hold the loot");
}

void ItemInChest::onStart() {
    if (listItem.empty()) return;
    for (qb::GameObject* slot : gameObject().children()) {
        qb::GameObject* holder = slot->child(0);
        if (!holder) continue;
        // The index goes straight into the list, so it has to stay below the size: with three
        // templates, 0 to 2.
        int index = world().random().range(0, static_cast<int>(listItem.size()));
        if (const qb::GameObject* loot = listItem[static_cast<size_t>(index)].get()) world().spawn(*loot, *holder);
    }
}
