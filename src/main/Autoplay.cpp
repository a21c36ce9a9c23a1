/*
 * Steps the game one frame at a time and reacts to what that frame left on screen. The frame
 * method runs the game first, then step picks the handler of the current phase: menu, precision,
 * fight, result, and back to menu. Each handler looks at the state, clicks at most one button and
 * returns, so the effect of a click is judged on a later frame. Two clocks in game time steer
 * this: waitUntil_ holds back the next reaction, and phaseStarted_ feeds the check for a stuck
 * game. The figures gathered along the way end up in the line that stepResult prints. A click that
 * fails travels up as text in `problem` and ends the run with status 1.
 */
#include "main/Autoplay.h"

#include <cstdio>
#include <utility>

#include "battle/PlayerManager.h"
#include "battlefield/TerrainManager.h"
#include "game/GameManager.h"
#include "meta/BoxWatchAd.h"
#include "meta/PrecisionManager.h"
#include "meta/UpgradeButtons.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace quillbrook {

using namespace qb;

namespace {

bool shown(const ObjectRef& object) { return object && object->activeInHierarchy(); }

std::string childPath(World& world, const ObjectRef& object, const char* child) {
    return object ? world.pathOf(*object.get()) + "/" + child : std::string();
}

// The number at the start of a label such as "27%"; -1 when there is none.
int leadingNumber(const std::string& text) {
    int value = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        any = true;
    }
    // Tells a label "0%", which gives 0, from one without a number. The -1 lies below every tap
    // threshold, so stepPrecision keeps waiting on such a label.
    return any ? value : -1;
}

}  // namespace

Autoplay::Autoplay(HeadlessRunner& runner, LineSink out, uint64_t seed, AutoplayPolicy policy)
    : runner_(runner), out_(std::move(out)), random_(seed), policy_(policy) {}

double Autoplay::now() const { return runner_.world().time().time; }

bool Autoplay::click(const std::string& path, std::string& problem) {
    GameObject* target = runner_.world().findPath(path);
    if (!target) {
        problem = "no control at " + path;
        return false;
    }
    // The runner answers with an empty text on success, so this also wipes an older problem.
    problem = runner_.click(*target);
    return problem.empty();
}

int Autoplay::run(long levels, const LineSink& errors) {
    std::string problem;
    // Lost levels count as well, since finished_ grows with each result line. Zero levels returns
    // at once without running a frame.
    while (levels < 0 || finished_ < levels) {
        if (!frame(problem)) {
            errors("autoplay: " + problem);
            return 1;
        }
    }
    return 0;
}

bool Autoplay::frame(std::string& problem) {
    runner_.frame();
    if (!step(problem)) return false;
    // Measured from the last change of phase, so the menu, the bar, the fight and the result each
    // have the whole limit to themselves. The step comes first because it may have just entered a
    // new phase and restarted this clock.
    if (now() - phaseStarted_ > kLevelLimitSeconds) {
        problem = "no progress for " + std::to_string(static_cast<int>(kLevelLimitSeconds)) +
                  " game seconds on level " + std::to_string(levelPlayed_);
        if (policy_.details && GameManager::instane) {
            char line[96];
            std::snprintf(line, sizeof line, "level=%d result=stalled seconds=%.2f", levelPlayed_, now() - startedAt_);
            // The field text has no fixed length, so it is joined as a string and not printed into
            // the small buffer.
            out_(std::string(line) + " field=\"" + describeField(*GameManager::instane) + "\"");
        }
        return false;
    }
    return true;
}

void Autoplay::enter(Phase phase) {
    phase_ = phase;
    phaseStarted_ = now();
}

bool Autoplay::stepAdvert(std::string& problem) {
    World& world = runner_.world();
    GameObject* overlay = world.findPath("/AdOverlay");
    if (!overlay || !overlay->activeInHierarchy()) return false;
    // A video ends by itself after its countdown; the game stands still meanwhile.
    if (overlay->findChild("Video")) return true;
    GameObject* close = overlay->findChild("ButClose");
    Button* button = close ? close->getComponent<Button>() : nullptr;
    // Both outcomes return true because the ad is still on screen; a failed click shows only in
    // `problem`, which step checks. A button that is missing or not yet interactable is looked at
    // again next frame.
    if (button && button->interactable && !click(world.pathOf(*close), problem)) return true;
    return true;
}

bool Autoplay::step(std::string& problem) {
    // Before the main scene has started (the boot scene) there is nothing to play yet.
    GameManager* game = GameManager::instane;
    if (!game) return true;
    // stepAdvert reports failure through this text alone, so a leftover from an earlier frame
    // would end the run.
    problem.clear();
    // Ahead of the wait below, so that an ad is dealt with even while the bot is pausing.
    if (stepAdvert(problem)) return problem.empty();
    if (now() < waitUntil_) return true;
    switch (phase_) {
        case Phase::menu:
            return stepMenu(*game, problem);
        case Phase::precision:
            return stepPrecision(*game, problem);
        case Phase::fight:
            stepFight(*game);
            return true;
        case Phase::result:
            return stepResult(*game, problem);
    }
    return true;
}

// Works down a list, one click a call: close prompts, watch a video, buy upgrades, start. Each
// click sets a short wait and returns, so the next call decides on the refreshed menu, and Start
// is reached only when nothing earlier applies.
bool Autoplay::stepMenu(GameManager& game, std::string& problem) {
    World& world = runner_.world();
    // Prompts that cover the menu are closed the way a player closes them.
    for (const ObjectRef* box : {&game.boxRateMe, &game.boxSetting}) {
        if (!shown(*box)) continue;
        waitUntil_ = now() + 0.3;
        return click(childPath(world, *box, "Panel/ButClose"), problem);
    }
    // The menu is ready once the scene has started and the squad stands.
    if (game.gameState != StatusGame::menu || !shown(game.formMenu) || game.myPlayers.empty()) return true;

    // A stat waiting for a video gets this level's video; else the cheapest upgrade that coins
    // can buy.
    UpgradeButtons* panel = game.formButtons ? game.formButtons->getComponent<UpgradeButtons>() : nullptr;
    // By default the key is the level: after a video on level 7, a retry of level 7 gets none.
    // Under the retry policy it is finished_, which has moved on by one after the lost attempt, so
    // the retry gets its own.
    if (panel && shown(game.formButtons) && videoFor_ != videoKey(game.myLevel)) {
        const std::pair<const ObjectRef*, const char*> waiting[] = {{&panel->iconAdDamage, "ButDamage"},
                                                                    {&panel->iconAdHealth, "ButHealth"},
                                                                    {&panel->iconAdEarning, "ButEarning"}};
        for (const auto& [icon, button] : waiting) {
            if (!*icon || !(*icon)->activeSelf()) continue;
            videoFor_ = videoKey(game.myLevel);
            ++videos_;
            // The std::string makes this compare the letters; two plain literals would compare
            // addresses.
            videoWhat_ = button == std::string("ButDamage")   ? "damage"
                         : button == std::string("ButHealth") ? "health"
                                                              : "earning";
            // Game time stands still while the video plays; the grant follows half a second after.
            waitUntil_ = now() + 0.8;
            return click(childPath(world, game.formButtons, button), problem);
        }
    }
    if (panel && shown(game.formButtons)) {
        struct Offer {
            const ObjectRef* videoIcon;
            int cost;
            const char* button;
        };
        const Offer offers[] = {{&panel->iconAdDamage, game.GetCostDamageByLevel(), "ButDamage"},
                                {&panel->iconAdHealth, game.GetCostHealthByLevel(), "ButHealth"},
                                {&panel->iconAdEarning, game.GetCostEarningByLevel(), "ButEarning"}};
        const Offer* best = nullptr;
        for (const Offer& offer : offers) {
            if (*offer.videoIcon && (*offer.videoIcon)->activeSelf()) continue;
            if (offer.cost > game.myCoins) continue;
            // Strictly less, so on a tie the earlier offer stays. With 45 coins and costs of 50,
            // 40 and 40, damage is too dear and health wins over earning.
            if (!best || offer.cost < best->cost) best = &offer;
        }
        if (best) {
            // Adds up over several purchases, as the menu comes back here until no offer is
            // affordable.
            spent_ += best->cost;
            waitUntil_ = now() + 0.1;
            return click(childPath(world, game.formButtons, best->button), problem);
        }
    }

    // Taken after the shopping, so earned and spent stay apart: from 100 coins with 30 spent the
    // level starts at 70, and ending at 120 reports earned=50 spent=30.
    levelPlayed_ = game.myLevel;
    squad_ = static_cast<int>(game.myPlayers.size());
    coinsAtStart_ = game.myCoins;
    enemyHealth_ = 0;
    wave_ = 0;
    if (!click(childPath(world, game.formMenu, "ButStart"), problem)) return false;
    startedAt_ = now();
    enter(Phase::precision);
    // A player's reaction time, then a stop somewhere near the middle of the bar.
    waitUntil_ = now() + 0.4 + 0.1 * random_.below(10);
    // This draw and the one for the wait come in a fixed order from the seeded generator. Another
    // draw in between would change the later choices of every seeded run.
    tapAtPercent_ = 20 + static_cast<int>(random_.below(10));
    return true;
}

bool Autoplay::stepPrecision(GameManager& game, std::string& problem) {
    PrecisionManager* bar = game.precisionBar ? game.precisionBar->getComponent<PrecisionManager>() : nullptr;
    // A bar that never starts is not covered by the ten-second rule below; the limit in frame
    // catches it.
    if (!shown(game.precisionBar) || !bar || !bar->isStart || !bar->textPercent) return true;
    int percent = leadingNumber(bar->textPercent->text);
    // The marker passes the middle every sweep; a long wait means the label is not moving.
    bool late = now() - startedAt_ > 10;
    // At or above the mark, not equal to it: with a mark of 23, a label that jumps from 21 to 26
    // between two frames still gets its tap.
    if (percent < tapAtPercent_ && !late) return true;
    if (!click(childPath(runner_.world(), game.precisionBar, "TapArea"), problem)) return false;
    enter(Phase::fight);
    return true;
}

// Clicks nothing; the fight is over when the result dialog shows.
void Autoplay::stepFight(GameManager& game) {
    if (policy_.details) observeFight(game);
    if (!shown(game.boxWatchAd)) return;
    BoxWatchAd* box = game.boxWatchAd->getComponent<BoxWatchAd>();
    score_ = game.myScore;
    won_ = box && box->isWin;
    // Runs from the click on Start, so it includes the precision bar but not the time spent in the
    // result dialog or its video.
    seconds_ = now() - startedAt_;
    enter(Phase::result);
    waitUntil_ = now() + 0.6;
}

bool Autoplay::stepResult(GameManager& game, std::string& problem) {
    // Without a video this level, one for the tripled coins; then the coins are taken.
    BoxWatchAd* box = game.boxWatchAd ? game.boxWatchAd->getComponent<BoxWatchAd>() : nullptr;
    // After the video this runs again. videoFor_ then equals the key, so the bot goes on to close
    // the dialog even if isWatched has not changed.
    if (box && !box->isWatched && videoFor_ != videoKey(levelPlayed_) && box->butWatchAd &&
        box->butWatchAd->interactable) {
        videoFor_ = videoKey(levelPlayed_);
        ++videos_;
        videoWhat_ = "coins";
        waitUntil_ = now() + 0.8;
        return click(childPath(runner_.world(), game.boxWatchAd, "Panel/ButWatchAd"), problem);
    }
    if (!click(childPath(runner_.world(), game.boxWatchAd, "Panel/ButClose"), problem)) return false;
    char line[320];
    int length = std::snprintf(line, sizeof line, "level=%d result=%s score=%d coins=%d squad=%d seconds=%.2f",
                               levelPlayed_, won_ ? "won" : "lost", score_, game.myCoins, squad_, seconds_);
    // snprintf returns the length it wanted, which can exceed the buffer. Without this check the
    // append would start past the end and the remaining size would wrap round to a huge number.
    if (policy_.details && length > 0 && static_cast<size_t>(length) < sizeof line) {
        std::snprintf(line + length, sizeof line - static_cast<size_t>(length),
                      " damage=%d health=%d earning=%d hit=%d enemy_health=%d wave=%d video=%s earned=%d spent=%d",
                      game.myDamage, game.myHealth, game.myEarning, hit_, enemyHealth_, wave_, videoWhat_,
                      game.myCoins - coinsAtStart_, spent_);
    }
    out_(line);
    // Reset here and not at the next start, because the videos and purchases made in the menu
    // before that start belong to the next attempt.
    videoWhat_ = "none";
    spent_ = 0;
    // Counted after the line is out; under the retry policy this also opens the next attempt's
    // video.
    ++finished_;
    enter(Phase::menu);
    waitUntil_ = now() + 0.5;
    return true;
}

void Autoplay::observeFight(GameManager& game) {
    // The squad's hit with this level's precision bonus, as every hero's projectile carries it.
    hit_ = game.GetDamageByLevel() + game.bonusDamage;
    TerrainManager* terrain = game.myTerrain.get();
    if (!terrain) return;
    wave_ = terrain->waveSize();
    for (const ObjectRef& point : terrain->pointEnemys) {
        if (!point) continue;
        for (GameObject* child : point->children()) {
            PlayerManager* unit = child->getComponent<PlayerManager>();
            // Keeps the largest value seen since the start of the level, so a strong enemy still
            // counts once it has left the field. Towers are not looked at.
            if (unit && unit->maxHealth > enemyHealth_) enemyHealth_ = unit->maxHealth;
        }
    }
}

// Lists the squad, then enemies, then towers, joined by "; ". An entry reads like "hero A run
// 30/50 at 1.2,-4.0": side, name, state, health now and at most, then x and z.
std::string Autoplay::describeField(GameManager& game) const {
    static const char* const kStates[] = {"idle", "run", "attack", "getHit", "die"};
    std::string text;
    auto add = [&](const char* side, const PlayerManager& unit) {
        const GameObject& object = unit.gameObject();
        Vec3 at = object.position();
        int state = static_cast<int>(unit.stateHero);
        char entry[160];
        // An entry that outgrows the buffer, say through a long object name, is cut short. A state
        // number outside the table prints as "?".
        std::snprintf(entry, sizeof entry, "%s%s %s %s %d/%d at %.1f,%.1f", text.empty() ? "" : "; ", side,
                      object.name().c_str(), state >= 0 && state < 5 ? kStates[state] : "?", unit.nowHealth,
                      unit.maxHealth, at.x, at.z);
        text += entry;
    };
    for (const Ref<PlayerManager>& hero : game.myPlayers)
        if (hero) add("hero", *hero);
    if (TerrainManager* terrain = game.myTerrain.get()) {
        const std::pair<const std::vector<ObjectRef>*, const char*> sides[] = {{&terrain->pointEnemys, "enemy"},
                                                                               {&terrain->pointTowers, "tower"}};
        for (const auto& [points, side] : sides)
            for (const ObjectRef& point : *points) {
                if (!point) continue;
                // Children without a PlayerManager are passed over, so other objects under a point
                // do not show up.
                for (GameObject* child : point->children())
                    if (PlayerManager* unit = child->getComponent<PlayerManager>()) add(side, *unit);
            }
    }
    return text;
}

}  // namespace quillbrook
