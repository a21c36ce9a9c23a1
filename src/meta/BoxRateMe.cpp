/*
 * Takes a rating from star click to closed prompt. A click stores the rated mark, saves, lights
 * stars and schedules CheckShowStar, which hands a high rating to the settings dialog's ButRate
 * and closes the prompt whatever the rating was.
 */
#include "meta/BoxRateMe.h"

#include "game/GameManager.h"
#include "game/StoreKeys.h"
#include "meta/BoxSetting.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

void BoxRateMe::describe(qb::TypeBuilder<BoxRateMe>& t) {
    t.field("listStars", &BoxRateMe::listStars);
    t.field("starRated", &BoxRateMe::starRated);
    t.method("CallStart", &BoxRateMe::CallStart);
    t.method("ButStarClick", &BoxRateMe::ButStarClick);
    t.method("CheckShowStar", &BoxRateMe::CheckShowStar);
    t.method("ButClose", &BoxRateMe::ButClose);
}

// A prompt without listStars passes, since the methods that use the list skip their work when it
// is unset.
void BoxRateMe::checkLoaded() {
    if (!listStars) return;
    for (size_t i = 0; i < listStars->childCount(); ++i)
        if (listStars->child(i)->childCount() == 0)
            throw qb::FieldError("listStars: star " + listStars->child(i)->name() + " has no lit mark (first child)");
}

void BoxRateMe::CallStart() {
    if (!listStars) return;
    for (qb::GameObject* star : listStars->children())
        if (qb::GameObject* mark = star->child(0)) mark->setActive(false);
}

// The index counts from 1: 4 lights children 0 to 3 and later passes the check for more than 3,
// while 3 lights children 0 to 2 and leads only to closing.
void BoxRateMe::ButStarClick(int index) {
    starRated = index;
    world().store().setInt(StoreKeys::rated, 1);
    // Through the game's one save path, which logs a failure and tells the player.
    if (GameManager* game = GameManager::instane)
        game->SaveStore();
    else if (!world().store().save())
        world().log().print("rating: not saved");
    if (listStars)
        for (int i = 0; i < starRated; ++i)
            if (qb::GameObject* star = listStars->child(static_cast<size_t>(i)))
                if (qb::GameObject* mark = star->child(0)) mark->setActive(true);
    // Not cancelled: each click has its own check, which reads the rating when it runs.
    invoke("CheckShowStar", 0.5f);
}

void BoxRateMe::CheckShowStar() {
    // Opening the store page needs both the game controller and its settings box; if either is
    // absent, the prompt just closes.
    if (starRated > 3) {
        GameManager* game = GameManager::instane;
        if (game && game->boxSetting)
            if (auto* settings = game->boxSetting->getComponent<BoxSetting>()) settings->ButRate();
    }
    ButClose();
}

void BoxRateMe::ButClose() { gameObject().setActive(false); }
