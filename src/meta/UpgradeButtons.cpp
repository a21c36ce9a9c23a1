/*
 * Charges for stat upgrades and keeps the count that decides when the next one is paid with a
 * video. A Stat gathers one stat's fields, store keys and GameManager methods, so the three
 * buttons share the same free functions. A paid tap runs from click() through the panel's Upgrade
 * method to upgradeStat() and then stateTest(), which stores the count and switches the button
 * between price and video icon. Apart from that, onUpdate() recolours the cards and moves a
 * shaking one through showReach(), using the CardLook kept for each stat.
 */
#include "meta/UpgradeButtons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameManager.h"
#include "game/StoreKeys.h"
#include "platform/core/World.h"
#include "platform/math/Saturating.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "presentation/PlayAudio.h"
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
    // These are references into the panel, so writing count, max or look through a const Stat
    // changes the panel's own fields. A Stat is built anew for each call and must not outlive the
    // panel.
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
    UpgradeButtons::CardLook& look;
};

// A card out of reach: its face greyed, its price red; a refused tap shakes it side to side.
// A light card greys to a light face the red would barely stand out on, so a greyed face is
// darkened, where it is lighter, to at most kGreyedLuminance: the red price then stands out at
// a contrast of 3 or better on every card.
constexpr float kGreyed = 0.8f;
// Applied after the pull toward grey: a channel of 1 on a card whose grey is 0.5 becomes 0.6, then
// 0.51.
constexpr float kDimmed = 0.85f;
constexpr float kGreyedLuminance = 0.07f;
constexpr qb::Color kPriceOutOfReach{1, 0.42f, 0.42f, 1};
constexpr float kShakeSeconds = 0.35f;
constexpr float kShakeUnits = 14;
// Over the 0.35 s of a shake this makes about three swings.
constexpr float kShakeHertz = 9;

// How light a colour looks on screen, 0 (black) to 1 (white), from its sRGB channels.
float relativeLuminance(qb::Color c) {
    // Luminance has to be weighed on linear light, so each channel is first decoded from the sRGB
    // curve. The weights add up to 1, which makes white come out as 1.
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

void setText(const qb::Ref<qb::Text>& label, int number) {
    if (label) label->text = std::to_string(number);
}

void setCostGroup(const Stat& s, bool active) {
    // Switches the label's parent, so whatever sits beside the price in that group goes with it.
    if (s.cost && s.cost->gameObject().parent()) s.cost->gameObject().parent()->setActive(active);
}

// Sorts the count into a coin step, a video step or the end of a round. With max 8, counts 0 to 8
// show the price, 9 shows the video icon, and 10 starts again at 0. The larger limit is tested
// first because a count above max + 1 is also above max.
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
    // Stored on each call, including those from onStart(), so a round that is reset there is
    // written back too.
    s.panel.world().store().setInt(s.countKey, s.count);
    s.panel.world().store().setInt(s.maxKey, s.max);
    gameManager(s.panel).SaveStore();
}

// The card is the cost group's parent: the button itself.
qb::GameObject* cardOf(const Stat& s) {
    qb::GameObject* group = s.cost ? s.cost->gameObject().parent() : nullptr;
    return group ? group->parent() : nullptr;
}

// Looks only: the tap that cannot buy shakes the card and plays the panel's sound.
void refuse(const Stat& s) {
    if (qb::GameObject* card = cardOf(s))
        if (auto* rect = card->getComponent<qb::UiRect>()) {
            // The resting place is taken only when no shake is running. A second tap in mid-shake
            // would otherwise record a displaced position, and the card would creep sideways.
            if (s.look.shakeLeft <= 0) s.look.home = rect->position;
            s.look.shakeLeft = kShakeSeconds;
        }
    if (auto* sound = s.panel.gameObject().getComponent<PlayAudio>()) sound->PlayMyAudio();
}

// Looks only: greys a card whose coin price is more than the coins, and moves a shaking one.
void showReach(const Stat& s, float seconds) {
    qb::GameObject* card = cardOf(s);
    if (!card) return;
    auto* face = card->getComponent<qb::Image>();
    // The scene's colours are read once, before the lines below first overwrite them; a later read
    // could take a greyed face for the original. s.cost needs no check here, since cardOf() finds
    // a card only through it.
    if (!s.look.known) {
        s.look.known = true;
        if (face) s.look.card = face->color;
        s.look.cost = s.cost->color;
        // The card's greyed face, from its own colour once rather than every frame.
        const qb::Color c = s.look.card;
        float grey = 0.30f * c.r + 0.59f * c.g + 0.11f * c.b;
        auto toGrey = [&](float v) { return (v + (grey - v) * kGreyed) * kDimmed; };
        qb::Color greyed{toGrey(c.r), toGrey(c.g), toGrey(c.b), c.a};
        float luminance = relativeLuminance(greyed);
        if (luminance > kGreyedLuminance) {
            // Scaling an sRGB channel by k scales its light by roughly k to the power 2.4, hence
            // the inverse power. A luminance of 0.28 is four times the limit and gives a k of
            // about 0.56. One factor for all three channels keeps their proportions.
            float k = std::pow(kGreyedLuminance / luminance, 1 / 2.4f);
            greyed = {greyed.r * k, greyed.g * k, greyed.b * k, greyed.a};
            // The linear foot of the curve makes the power a touch short; close the rest.
            for (int i = 0; i < 8 && relativeLuminance(greyed) > kGreyedLuminance; ++i)
                greyed = {greyed.r * 0.99f, greyed.g * 0.99f, greyed.b * 0.99f, greyed.a};
        }
        s.look.greyed = greyed;
    }
    // The video step costs no coins, so its card keeps its normal colours however few coins there
    // are.
    bool videoStep = s.icon && s.icon->activeSelf();
    bool outOfReach = !videoStep && gameManager(s.panel).myCoins < (gameManager(s.panel).*s.price)();
    if (face) face->color = outOfReach ? s.look.greyed : s.look.card;
    s.cost->color = outOfReach ? kPriceOutOfReach : s.look.cost;
    if (s.look.shakeLeft <= 0) return;
    auto* rect = card->getComponent<qb::UiRect>();
    if (!rect) return;
    // The swing is a sine whose height shrinks with the time left. Halfway, at 0.175 s, it reaches
    // at most 7 units; at zero the offset is exactly 0, so the last step puts the card back at
    // home.
    s.look.shakeLeft = std::max(0.0f, s.look.shakeLeft - seconds);
    float fade = s.look.shakeLeft / kShakeSeconds;
    float phase = (kShakeSeconds - s.look.shakeLeft) * kShakeHertz * 2 * qb::kPi;
    rect->position = {s.look.home.x + kShakeUnits * fade * std::sin(phase), s.look.home.y};
}

// A card left mid-shake (the panel hidden) goes back to where it rests.
void settle(const Stat& s) {
    if (s.look.shakeLeft <= 0) return;
    // Clearing the time also makes the next refused tap record the resting place afresh.
    s.look.shakeLeft = 0;
    if (qb::GameObject* card = cardOf(s))
        if (auto* rect = card->getComponent<qb::UiRect>()) rect->position = s.look.home;
}

// On the video step this takes no coins and applies no upgrade: it notes which reward is wanted
// and asks for the ad. Otherwise it compares the coins with the current price, and the stat's
// Upgrade method runs only once they are paid.
void click(const Stat& s, void (UpgradeButtons::*upgrade)()) {
    if (s.icon && s.icon->activeSelf()) {
        // Set before the ad is requested, so the wanted reward is already known while the ad runs.
        Modules::typeReward = s.reward;
        if (AdController::instance) AdController::instance->showRewardVideo();
        return;
    }
    GameManager& game = gameManager(s.panel);
    int cost = (game.*s.price)();
    if (game.myCoins < cost) {
        refuse(s);
        return;
    }
    // The price was read before the upgrade, so the player pays the amount that was compared, not
    // the one for the next level.
    game.myCoins = qb::satSub(game.myCoins, cost);
    game.UpdateMyCoin();
    (s.panel.*upgrade)();
}

// Takes no coins itself; click() has done that by the time it calls the Upgrade method. The labels
// are read back after the GameManager upgrade so that they show the new value and the next price.
// The count rises by one per upgrade, and going from 9 to 10 is what ends a video step when max is
// 8.
void upgradeStat(const Stat& s) {
    GameManager& game = gameManager(s.panel);
    (game.*s.upgrade)();
    setText(s.value, (game.*s.shown)());
    setText(s.cost, (game.*s.price)());
    s.count += 1;
    stateTest(s);
}

enum class Kind { damage, health, earning };

// The values must follow the order of Stat's members. Several neighbours share a type, so swapping
// count with max, or value with cost, would still compile. Each kind also needs its own cardLooks
// entry, or two cards would share colours and shake.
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
                    &GameManager::UpgradeDamage,
                    p.cardLooks[0]};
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
                    &GameManager::UpgradeHealth,
                    p.cardLooks[1]};
        // Leaves the switch so that the return below serves this kind and the function has a
        // return on its last path.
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
            &GameManager::UpgradeEarning,
            p.cardLooks[2]};
}

}  // namespace

void UpgradeButtons::onCreate() { instane = this; }

void UpgradeButtons::onDestroy() {
    // Cleared only while it still points here, so destroying an older panel does not unregister a
    // newer one.
    if (instane == this) instane = nullptr;
}

// The counts have to be loaded before the state updates, because those write the fields back to
// the store. With nothing stored, a stat starts at count 0 and max 8.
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

void UpgradeButtons::onUpdate() {
    // Unscaled time lets a shake finish even when the game's time is slowed or stopped.
    float seconds = world().time().unscaledDeltaTime;
    for (Kind kind : {Kind::damage, Kind::health, Kind::earning}) showReach(statOf(*this, kind), seconds);
}

void UpgradeButtons::onDisable() {
    for (Kind kind : {Kind::damage, Kind::health, Kind::earning}) settle(statOf(*this, kind));
}

// Fills the labels from GameManager's current levels; the counts and the video icons are left to
// onStart() and the upgrades.
void UpgradeButtons::CallStart() {
    GameManager& game = gameManager(*this);
    setText(textHealth, game.GetHealthByLevel());
    setText(textEarning, game.GetEarningByLevel());
    setText(textDamage, game.GetDamageByLevel());
    setText(textCostHealth, game.GetCostHealthByLevel());
    setText(textCostEarning, game.GetCostEarningByLevel());
    setText(textCostDamage, game.GetCostDamageByLevel());
}

// The Upgrade method passed along must belong to the same stat as the Kind, or the coins for one
// stat would raise another.
void UpgradeButtons::ButDamageClick() { click(statOf(*this, Kind::damage), &UpgradeButtons::UpgradeDamage); }
void UpgradeButtons::ButHealthClick() { click(statOf(*this, Kind::health), &UpgradeButtons::UpgradeHealth); }
void UpgradeButtons::ButEarningClick() { click(statOf(*this, Kind::earning), &UpgradeButtons::UpgradeEarning); }

void UpgradeButtons::UpgradeDamage() { upgradeStat(statOf(*this, Kind::damage)); }
void UpgradeButtons::UpgradeHealth() { upgradeStat(statOf(*this, Kind::health)); }
void UpgradeButtons::UpgradeEarning() { upgradeStat(statOf(*this, Kind::earning)); }

void UpgradeButtons::UpdateDamageState() { stateTest(statOf(*this, Kind::damage)); }
void UpgradeButtons::UpdateHealthState() { stateTest(statOf(*this, Kind::health)); }
void UpgradeButtons::UpdateEarningState() { stateTest(statOf(*this, Kind::earning)); }
