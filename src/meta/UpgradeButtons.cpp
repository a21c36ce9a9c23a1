#include "meta/UpgradeButtons.h"

#include <string>

#include "game/GameManager.h"
#include "game/StoreKeys.h"
#include "platform/core/World.h"
#include "platform/math/Saturating.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Widgets.h"
#include "services/AdController.h"
#include "services/Modules.h"

void UpgradeButtons::describe(qb::TypeBuilder<UpgradeButtons>& t) {
    t.needsInScene<GameManager>();
    t.field("textDamage", &UpgradeButtons::textDamage);
    t.field("textHealth", &UpgradeButtons::textHealth);
    t.field("textEarning", &UpgradeButtons::textEarning);
    t.field("textCostDamage", &UpgradeButtons::textCostDamage);
    t.field("textCostHealth", &UpgradeButtons::textCostHealth);
    t.field("textCostEarning", &UpgradeButtons::textCostEarning);
    t.field("iconAdDamage", &UpgradeButtons::iconAdDamage);
    t.field("iconAdHealth", &UpgradeButtons::iconAdHealth);
    t.field("iconAdEarning", &UpgradeButtons::iconAdEarning);
    t.field("timeCountDamage", &UpgradeButtons::timeCountDamage);
    t.field("timeMaxDamage", &UpgradeButtons::timeMaxDamage);
    t.field("timeCountHealth", &UpgradeButtons::timeCountHealth);
    t.field("timeMaxHealth", &UpgradeButtons::timeMaxHealth);
    t.field("timeCountEarning", &UpgradeButtons::timeCountEarning);
    t.field("timeMaxEarning", &UpgradeButtons::timeMaxEarning);
    t.method("CallStart", &UpgradeButtons::CallStart);
    t.method("ButDamageClick", &UpgradeButtons::ButDamageClick);
    t.method("ButHealthClick", &UpgradeButtons::ButHealthClick);
    t.method("ButEarningClick", &UpgradeButtons::ButEarningClick);
    t.method("UpgradeDamage", &UpgradeButtons::UpgradeDamage);
    t.method("UpgradeHealth", &UpgradeButtons::UpgradeHealth);
    t.method("UpgradeEarning", &UpgradeButtons::UpgradeEarning);
}

namespace {

// The members that differ between the three stats.
struct Stat {
    UpgradeButtons& panel;
    qb::Ref<qb::Text>& value;
    qb::Ref<qb::Text>& cost;
    qb::ObjectRef& icon;
    int& count;
    int& max;
    const char* countKey;
    const char* maxKey;
    TypeReward reward;
    int (GameManager::*shown)();
    int (GameManager::*price)();
    void (GameManager::*upgrade)();
};

void setText(const qb::Ref<qb::Text>& label, int number) {
    if (label) label->text = std::to_string(number);
}

void setCostGroup(const Stat& s, bool active) {
    if (s.cost && s.cost->gameObject().parent()) s.cost->gameObject().parent()->setActive(active);
}

void stateTest(const Stat& s) {
    if (s.count > s.max + 1) {
        s.count = 0;
        s.max = 8;
        if (s.icon) s.icon->setActive(false);
        setCostGroup(s, true);
    } else if (s.count > s.max) {
        if (s.icon) s.icon->setActive(true);
        setCostGroup(s, false);
    } else {
        if (s.icon) s.icon->setActive(false);
        setCostGroup(s, true);
    }
    s.panel.world().store().setInt(s.countKey, s.count);
    s.panel.world().store().setInt(s.maxKey, s.max);
    gameManager(s.panel).SaveStore();
}

void click(const Stat& s, void (UpgradeButtons::*upgrade)()) {
    if (s.icon && s.icon->activeSelf()) {
        Modules::typeReward = s.reward;
        if (AdController::instance) AdController::instance->showRewardVideo();
        return;
    }
    GameManager& game = gameManager(s.panel);
    int cost = (game.*s.price)();
    if (game.myCoins < cost) return;
    game.myCoins = qb::satSub(game.myCoins, cost);
    game.UpdateMyCoin();
    (s.panel.*upgrade)();
}

void upgradeStat(const Stat& s) {
    GameManager& game = gameManager(s.panel);
    (game.*s.upgrade)();
    setText(s.value, (game.*s.shown)());
    setText(s.cost, (game.*s.price)());
    s.count += 1;
    stateTest(s);
}

enum class Kind { damage, health, earning };

Stat statOf(UpgradeButtons& p, Kind kind) {
    switch (kind) {
        case Kind::damage:
            return {p,
                    p.textDamage,
                    p.textCostDamage,
                    p.iconAdDamage,
                    p.timeCountDamage,
                    p.timeMaxDamage,
                    StoreKeys::countDamage,
                    StoreKeys::maxDamage,
                    TypeReward::upDamage,
                    &GameManager::GetDamageByLevel,
                    &GameManager::GetCostDamageByLevel,
                    &GameManager::UpgradeDamage};
        case Kind::health:
            return {p,
                    p.textHealth,
                    p.textCostHealth,
                    p.iconAdHealth,
                    p.timeCountHealth,
                    p.timeMaxHealth,
                    StoreKeys::countHealth,
                    StoreKeys::maxHealth,
                    TypeReward::upHealth,
                    &GameManager::GetHealthByLevel,
                    &GameManager::GetCostHealthByLevel,
                    &GameManager::UpgradeHealth};
        case Kind::earning:
            break;
    }
    return {p,
            p.textEarning,
            p.textCostEarning,
            p.iconAdEarning,
            p.timeCountEarning,
            p.timeMaxEarning,
            StoreKeys::countEarning,
            StoreKeys::maxEarning,
            TypeReward::upEarning,
            &GameManager::GetEarningByLevel,
            &GameManager::GetCostEarningByLevel,
            &GameManager::UpgradeEarning};
}

}  // namespace

void UpgradeButtons::onCreate() { instane = this; }

void UpgradeButtons::onDestroy() {
    if (instane == this) instane = nullptr;
}

void UpgradeButtons::onStart() {
    qb::SettingsStore& store = world().store();
    timeCountDamage = store.getInt(StoreKeys::countDamage, 0);
    timeMaxDamage = store.getInt(StoreKeys::maxDamage, 8);
    timeCountHealth = store.getInt(StoreKeys::countHealth, 0);
    timeMaxHealth = store.getInt(StoreKeys::maxHealth, 8);
    timeCountEarning = store.getInt(StoreKeys::countEarning, 0);
    timeMaxEarning = store.getInt(StoreKeys::maxEarning, 8);
    UpdateDamageState();
    UpdateHealthState();
    UpdateEarningState();
}

void UpgradeButtons::CallStart() {
    GameManager& game = gameManager(*this);
    setText(textHealth, game.GetHealthByLevel());
    setText(textEarning, game.GetEarningByLevel());
    setText(textDamage, game.GetDamageByLevel());
    setText(textCostHealth, game.GetCostHealthByLevel());
    setText(textCostEarning, game.GetCostEarningByLevel());
    setText(textCostDamage, game.GetCostDamageByLevel());
}

void UpgradeButtons::ButDamageClick() { click(statOf(*this, Kind::damage), &UpgradeButtons::UpgradeDamage); }
void UpgradeButtons::ButHealthClick() { click(statOf(*this, Kind::health), &UpgradeButtons::UpgradeHealth); }
void UpgradeButtons::ButEarningClick() { click(statOf(*this, Kind::earning), &UpgradeButtons::UpgradeEarning); }

void UpgradeButtons::UpgradeDamage() { upgradeStat(statOf(*this, Kind::damage)); }
void UpgradeButtons::UpgradeHealth() { upgradeStat(statOf(*this, Kind::health)); }
void UpgradeButtons::UpgradeEarning() { upgradeStat(statOf(*this, Kind::earning)); }

void UpgradeButtons::UpdateDamageState() { stateTest(statOf(*this, Kind::damage)); }
void UpgradeButtons::UpdateHealthState() { stateTest(statOf(*this, Kind::health)); }
void UpgradeButtons::UpdateEarningState() { stateTest(statOf(*this, Kind::earning)); }
