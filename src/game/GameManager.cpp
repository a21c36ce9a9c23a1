/*
 * Runs a level from menu to result and back, and keeps the profile, squad and labels in step with
 * it. ButStartGame opens the fight, TapPrecision fixes the bonus damage and schedules the enemies,
 * and SetHealthNow schedules the loss once the squad's health is gone. ShowGameOver settles the
 * result, and ResetGame returns to the menu with a rebuilt squad. Delayed steps are started by
 * method name and carry no arguments, so what they need, such as isWinOver and myScore, waits in
 * fields. UpdatePlayer has to run before SetMyHealth, because it replaces the heroes that
 * SetMyHealth fills in.
 */
#include "game/GameManager.h"

#include <stdexcept>
#include <string>

#include "battle/PlayerManager.h"
#include "battlefield/TerrainManager.h"
#include "game/CameraManager.h"
#include "game/StoreKeys.h"
#include "meta/BoxRateMe.h"
#include "meta/BoxSetting.h"
#include "meta/BoxWatchAd.h"
#include "meta/ButtonWatchX2.h"
#include "meta/PrecisionManager.h"
#include "meta/UpgradeButtons.h"
#include "platform/animation/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/math/Rounding.h"
#include "platform/math/Saturating.h"
#include "platform/render/Camera.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "services/AdController.h"
#include "services/FacebookController.h"
#include "services/Modules.h"

using qb::FieldAccess;

void GameManager::describe(qb::TypeBuilder<GameManager>& t) {
    t.field("gameState", &GameManager::gameState, FieldAccess::runtime);
    t.field("playerContain", &GameManager::playerContain);
    t.field("myTerrain", &GameManager::myTerrain);
    t.field("textMyCoins", &GameManager::textMyCoins);
    t.field("textLevelCleared", &GameManager::textLevelCleared);
    t.field("damageShow", &GameManager::damageShow);
    t.field("formMenu", &GameManager::formMenu);
    t.field("formGame", &GameManager::formGame);
    t.field("formButtons", &GameManager::formButtons);
    t.field("boxGameOver", &GameManager::boxGameOver);
    t.field("boxSetting", &GameManager::boxSetting);
    t.field("boxCleared", &GameManager::boxCleared);
    t.field("boxDefeat", &GameManager::boxDefeat);
    t.field("textLevelDefeat", &GameManager::textLevelDefeat);
    t.field("butWatchX", &GameManager::butWatchX);
    t.field("sound", &GameManager::sound, FieldAccess::runtime);
    t.field("bgMusic", &GameManager::bgMusic);
    t.field("listLevelMap", &GameManager::listLevelMap);
    t.field("myPlayers", &GameManager::myPlayers, FieldAccess::runtime);
    t.field("boxWatchAd", &GameManager::boxWatchAd);
    t.field("boxRateMe", &GameManager::boxRateMe);
    t.field("audioMenu", &GameManager::audioMenu);
    t.field("audioGame", &GameManager::audioGame);
    t.field("myLevel", &GameManager::myLevel);
    t.field("myScore", &GameManager::myScore);
    t.field("myCoins", &GameManager::myCoins);
    t.field("myDamage", &GameManager::myDamage);
    t.field("myHealth", &GameManager::myHealth);
    t.field("myEarning", &GameManager::myEarning);
    t.field("myHealthNow", &GameManager::myHealthNow, FieldAccess::runtime);
    t.field("textHealthNow", &GameManager::textHealthNow);
    t.field("procesHealthNow", &GameManager::procesHealthNow);
    t.field("oldTotalHealth", &GameManager::oldTotalHealth, FieldAccess::runtime);
    t.field("textLevelBar", &GameManager::textLevelBar);
    t.field("iconHeroNow", &GameManager::iconHeroNow);
    t.field("iconHeroNext", &GameManager::iconHeroNext);
    t.field("iconHeroRank", &GameManager::iconHeroRank);
    t.field("processHero", &GameManager::processHero);
    t.field("effectRank", &GameManager::effectRank);
    t.field("totalHero", &GameManager::totalHero, FieldAccess::runtime);
    t.field("showLevel", &GameManager::showLevel);
    t.field("precisionBar", &GameManager::precisionBar);
    t.field("bonusDamage", &GameManager::bonusDamage, FieldAccess::runtime);
    t.field("isWinOver", &GameManager::isWinOver, FieldAccess::runtime);
    t.field("facebookAvatar", &GameManager::facebookAvatar);
    t.field("facebookLogin", &GameManager::facebookLogin);

    // The names passed to invoke and cancelInvoke further down, such as "StartCreateEnemy" and
    // "CheckFacebookLogin", are registered here, so a rename has to change both places.
    t.method("LoadData", &GameManager::LoadData);
    t.method("SaveData", &GameManager::SaveData);
    t.method("GetDamageByLevel", &GameManager::GetDamageByLevel);
    t.method("GetHealthByLevel", &GameManager::GetHealthByLevel);
    t.method("GetEarningByLevel", &GameManager::GetEarningByLevel);
    t.method("GetCostDamageByLevel", &GameManager::GetCostDamageByLevel);
    t.method("GetCostHealthByLevel", &GameManager::GetCostHealthByLevel);
    t.method("GetCostEarningByLevel", &GameManager::GetCostEarningByLevel);
    t.method("UpgradeDamage", &GameManager::UpgradeDamage);
    t.method("UpgradeHealth", &GameManager::UpgradeHealth);
    t.method("UpgradeEarning", &GameManager::UpgradeEarning);
    t.method("AddCoins", &GameManager::AddCoins);
    t.method("UpdateMyCoin", &GameManager::UpdateMyCoin);
    t.method("UpdateScore", &GameManager::UpdateScore);
    t.method("ButStartGame", &GameManager::ButStartGame);
    t.method("TapPrecision", &GameManager::TapPrecision);
    t.method("StartCreateEnemy", &GameManager::StartCreateEnemy);
    // ShowGameOver has two overloads, so a cast selects each member pointer. The one without
    // parameters is the form that fits a delayed call by name.
    t.method("ShowGameOver", static_cast<void (GameManager::*)()>(&GameManager::ShowGameOver));
    t.method("ShowGameOver", static_cast<void (GameManager::*)(bool)>(&GameManager::ShowGameOver));
    t.method("ShowWatchAdBox", &GameManager::ShowWatchAdBox);
    t.method("ShowWatchAd", &GameManager::ShowWatchAd);
    t.method("ShowBoxOver", &GameManager::ShowBoxOver);
    t.method("ResetGame", &GameManager::ResetGame);
    t.method("ButSetting", &GameManager::ButSetting);
    t.method("CheckFacebookLogin", &GameManager::CheckFacebookLogin);
    t.method("FacebookLogin", &GameManager::FacebookLogin);
    t.method("UpdatePlayer", &GameManager::UpdatePlayer);
    t.method("SetMyHealth", &GameManager::SetMyHealth);
    t.method("SetHealthNow", &GameManager::SetHealthNow);
    t.method("RecheckFollowCam", &GameManager::RecheckFollowCam);
    t.method("FindIndexLive", &GameManager::FindIndexLive);
}

namespace {
// These helpers skip an empty reference, so a scene may leave out a label or a panel without
// stopping the game flow.
void setText(const qb::Ref<qb::Text>& label, const std::string& text) {
    if (label) label->text = text;
}
void setActive(const qb::ObjectRef& object, bool active) {
    if (object) object->setActive(active);
}
BoxSetting* settingsOf(const qb::ObjectRef& box) { return box ? box->getComponent<BoxSetting>() : nullptr; }
// Gives null both when there is no main camera and when that camera carries no CameraManager;
// callers test the one result.
CameraManager* mainCameraManager(qb::World& world) {
    qb::Camera* camera = qb::Camera::main(world);
    return camera ? camera->gameObject().getComponent<CameraManager>() : nullptr;
}
}  // namespace

void missingGameManager(const qb::Component& user) {
    throw std::logic_error(user.typeInfo().name + " on " + user.world().pathOf(user.gameObject()) +
                           " needs a GameManager, and there is none");
}

// ---- creation and scene start ----

void GameManager::onCreate() {
    instane = this;
    // Loading here rather than in onStart means the profile is in place before the labels, squad
    // and health are built from it.
    LoadData();
}

void GameManager::onDestroy() {
    // Only the current controller clears the pointer. If a newer one has already replaced it,
    // destroying the older one must not take the newer one away.
    if (instane == this) instane = nullptr;
}

void GameManager::onStart() {
    world().time().targetFrameRate = 60;
    setText(textMyCoins, std::to_string(myCoins));
    if (BoxSetting* settings = settingsOf(boxSetting)) settings->UpdateSound();
    if (myTerrain) {
        myTerrain->CreateEnviroment();
        myTerrain->CreateBuildings();
    }
    // The order matters: UpdatePlayer spawns the heroes, then SetMyHealth gives them damage and
    // full health. The other way round, the new heroes would miss those values.
    UpdatePlayer(true);
    oldTotalHealth = GetHealthByLevel();
    SetMyHealth(false);
    if (formButtons)
        if (auto* panel = formButtons->getComponent<UpgradeButtons>()) panel->CallStart();

    qb::SettingsStore& store = world().store();
    int rated = store.getInt(StoreKeys::rated, 0);
    // The counter starts at 1 and is raised after the test. The first start reads 1, the second 2
    // and the third 3, so the rating prompt first opens on the third start and again on later ones
    // while the rated value stays 0.
    int timePlayed = store.getInt(StoreKeys::timePlayed, 1);
    if (rated == 0 && timePlayed > 2 && boxRateMe) {
        boxRateMe->setActive(true);
        if (auto* prompt = boxRateMe->getComponent<BoxRateMe>()) prompt->CallStart();
    }
    store.setInt(StoreKeys::timePlayed, timePlayed + 1);
    SaveStore();
    CheckFacebookLogin();
}

// ---- profile and formulas ----

void GameManager::LoadData() {
    // Each field's present value is passed as the default, so a key that was not stored yet keeps
    // the value the scene or the class gave it.
    qb::SettingsStore& store = world().store();
    myLevel = store.getInt(StoreKeys::myLevel, myLevel);
    myCoins = store.getInt(StoreKeys::myCoins, myCoins);
    myDamage = store.getInt(StoreKeys::myDamage, myDamage);
    myHealth = store.getInt(StoreKeys::myHealth, myHealth);
    myEarning = store.getInt(StoreKeys::myEarning, myEarning);
}

void GameManager::SaveData() {
    // Puts all five profile values in the store before one save. The score is not among them, as
    // it belongs to a single run of a level.
    qb::SettingsStore& store = world().store();
    store.setInt(StoreKeys::myLevel, myLevel);
    store.setInt(StoreKeys::myCoins, myCoins);
    store.setInt(StoreKeys::myDamage, myDamage);
    store.setInt(StoreKeys::myHealth, myHealth);
    store.setInt(StoreKeys::myEarning, myEarning);
    SaveStore();
}

bool GameManager::SaveStore() {
    if (world().store().save()) return true;
    world().log().print("game: progress not saved (level " + std::to_string(myLevel) + ", coins " +
                        std::to_string(myCoins) + ")");
    if (!saveNoticeShown_) {
        saveNoticeShown_ = true;
        ShowSaveNotice();
    }
    return false;
}

// A line across the screen just below its middle: the menu's and the fight's controls keep to the
// top and the bottom (the PLAY button and the precision bar end lower, on every shape), and the
// level banners stand higher. It stays, as every later save may fail too.
void GameManager::ShowSaveNotice() {
    auto* canvas = world().findComponent<qb::Canvas>();
    if (!canvas) return;
    qb::GameObject& notice = world().createObject("SaveNotice", &canvas->gameObject());
    auto& rect = notice.addComponent<qb::UiRect>();
    notice.addComponent<qb::SafeArea>();
    rect.anchorMin = {0, 0.5f};
    rect.anchorMax = {1, 0.5f};
    rect.pivot = {0.5f, 1};
    rect.position = {0, -20};
    rect.size = {-40, 48};
    auto& label = notice.addComponent<qb::Text>();
    label.text = "Progress could not be saved";
    label.fontSize = 28;
    label.color = {1, 0.4f, 0.3f, 1};
}

// Damage per hit grows by 5 a level: level 1 gives 10 and level 2 gives 15. The saturating helpers
// in these formulas stop at the integer limit instead of wrapping to a negative number.
int GameManager::GetDamageByLevel() { return qb::satMulAdd(5, myDamage, 5); }
// Health per hero, not for the squad: level 1 gives 120, level 2 gives 140.
int GameManager::GetHealthByLevel() { return qb::satMulAdd(20, myHealth, 100); }
int GameManager::GetEarningByLevel() { return qb::satMul(coinsPerEarningLevel, myEarning); }
// The price depends on the level held now, before the upgrade: at damage level 3 the next step
// costs 300. Health uses the same rate, and earning costs 300 times its level.
int GameManager::GetCostDamageByLevel() { return qb::satMul(100, myDamage); }
int GameManager::GetCostHealthByLevel() { return qb::satMul(100, myHealth); }
int GameManager::GetCostEarningByLevel() { return qb::satMul(300, myEarning); }

void GameManager::UpgradeDamage() {
    // No coins are taken here or in the other two upgrades; they change only the level and what
    // follows from it. The heroes keep their own copy of the damage, so the loop has to refresh
    // it.
    myDamage = qb::satAdd(myDamage, 1);
    for (auto& hero : myPlayers)
        if (hero) hero->myDamage = GetDamageByLevel();
    world().store().setInt(StoreKeys::myDamage, myDamage);
    SaveStore();
}

void GameManager::UpgradeHealth() {
    // The maximum before the upgrade: SetMyHealth(true) heals the living by the difference.
    oldTotalHealth = GetHealthByLevel();
    // SetMyHealth comes last because it reads the new level through GetHealthByLevel and compares
    // it with the maximum kept above.
    myHealth = qb::satAdd(myHealth, 1);
    world().store().setInt(StoreKeys::myHealth, myHealth);
    SaveStore();
    SetMyHealth(true);
}

void GameManager::UpgradeEarning() {
    myEarning = qb::satAdd(myEarning, 1);
    world().store().setInt(StoreKeys::myEarning, myEarning);
    SaveStore();
}

// Changes the balance in memory and on the label only. It reaches the store with the next
// UpdateMyCoin or SaveData, so frequent gains do not each cause a save.
void GameManager::AddCoins(int addCoin) {
    myCoins = qb::satAdd(myCoins, addCoin);
    setText(textMyCoins, std::to_string(myCoins));
}

void GameManager::UpdateMyCoin() {
    setText(textMyCoins, std::to_string(myCoins));
    world().store().setInt(StoreKeys::myCoins, myCoins);
    SaveStore();
}

void GameManager::UpdateScore(int addScore, float bonus) {
    float product = static_cast<float>(addScore) * bonus;
    // A half goes to the even neighbour: 25 with a bonus of 0.5 gives 12.5, which becomes 12, so
    // score and coins both rise by 37.
    int extra = qb::roundHalfEven(product);
    int gained = qb::satAdd(addScore, extra);
    myScore = qb::satAdd(myScore, gained);
    AddCoins(gained);
}

// ---- the road of a level ----

void GameManager::ButStartGame() {
    // Opens the fight without creating enemies; they arrive through TapPrecision, which follows
    // from the precision bar started at the end.
    gameState = StatusGame::play;
    setActive(formMenu, false);
    setActive(formGame, true);
    if (showLevel) {
        if (qb::GameObject* first = showLevel->child(0))
            if (auto* label = first->getComponent<qb::Text>()) label->text = "LEVEL " + std::to_string(myLevel);
        showLevel->setActive(true);
    }
    // Following starts with the offset the camera has at this moment, so the view does not jump
    // when the fight opens.
    FollowHero(true);
    if (precisionBar) {
        precisionBar->setActive(true);
        if (auto* bar = precisionBar->getComponent<PrecisionManager>()) bar->CallStart();
    }
}

void GameManager::TapPrecision(int percent) {
    // Turns the percentage into extra damage: 50 percent at damage 15 is 7.5, rounded to 8.
    float fraction = static_cast<float>(percent) / 100.0f;
    float product = fraction * static_cast<float>(GetDamageByLevel());
    bonusDamage = qb::roundHalfEven(product);
    // Dropping a pending call first means a second tap restarts the delay instead of creating the
    // enemies twice.
    cancelInvoke("StartCreateEnemy");
    invoke("StartCreateEnemy", 2);
}

void GameManager::StartCreateEnemy() {
    setActive(precisionBar, false);
    if (myTerrain) myTerrain->CreateEnemys();
}

void GameManager::ShowGameOver(bool isWin) {
    // The first result stands. A loss scheduled by SetHealthNow that fires after a win ends here,
    // so the level and the bonus are not settled again.
    if (gameState == StatusGame::over) return;
    gameState = StatusGame::over;
    if (isWin) {
        // With a score of 240 the bonus is 24: the score becomes 264 and the coins rise by 24.
        float product = static_cast<float>(myScore) * 0.1f;
        // The 10 % bonus is the amount itself: no further fraction on top of it.
        UpdateScore(qb::roundHalfEven(product), 0);
        // The level goes up and is saved before any dialog opens, so leaving the game during the
        // delay does not lose the win.
        myLevel = qb::satAdd(myLevel, 1);
        SaveData();
        // The delayed ShowWatchAdBox takes no argument and reads the result from this field.
        isWinOver = true;
        setActive(boxDefeat, false);
        setActive(boxCleared, true);
        // The level was raised above, so one is subtracted to show the level just cleared.
        setText(textLevelCleared, std::to_string(qb::satSub(myLevel, 1)));
        cancelInvoke("ShowWatchAdBox");
        invoke("ShowWatchAdBox", 3);
    } else {
        isWinOver = false;
        // A loss needs no further delay here when it comes through SetHealthNow, which has already
        // waited while the defeat banner was up.
        ShowWatchAdBox();
    }
}

// Target of the delayed call in SetHealthNow, so the form without a parameter means a loss.
void GameManager::ShowGameOver() { ShowGameOver(false); }

void GameManager::ShowWatchAdBox() {
    setActive(boxCleared, false);
    setActive(boxDefeat, false);
    // The score still includes the win bonus at this point; ResetGame clears it only after the
    // dialog has been given the amount.
    ShowWatchAd(myScore, false, true, isWinOver);
}

void GameManager::ShowWatchAd(int coinsGet, bool isEarning, bool showGameOver, bool isWin) {
    // Asks for the ad and goes straight on: nothing here waits for it or reads a result, and
    // without a controller the dialog opens all the same.
    if (AdController::instance) AdController::instance->showInterstitial();
    setActive(boxWatchAd, true);
    if (boxWatchAd)
        if (auto* box = boxWatchAd->getComponent<BoxWatchAd>())
            box->CallStart(coinsGet, isEarning, showGameOver, isWin);
}

// The win/lose panel's Continue passes true and its Go home false. Both end in the menu, and a
// win has already raised and saved the level in ShowGameOver, so the flag has nothing left to
// decide; the parameter stays because the scene's bindings pass it.
void GameManager::ShowBoxOver(bool /*isWin*/) { ResetGame(); }

void GameManager::ResetGame() {
    gameState = StatusGame::menu;
    setActive(formMenu, true);
    setActive(boxGameOver, false);
    setActive(formGame, false);
    setActive(boxDefeat, false);

    if (bgMusic && !audioMenu.empty()) {
        // The value is used as an index, so this relies on range leaving out its upper bound. The
        // empty list is excluded above.
        int r = world().random().range(0, static_cast<int>(audioMenu.size()));
        bgMusic->clip = audioMenu[static_cast<size_t>(r)];
        // The new clip is set even when sound is off; only playing it depends on the switch and on
        // an active music object.
        if (sound == 1 && bgMusic->isActive()) bgMusic->play();
    }

    for (auto& hero : myPlayers) {
        if (!hero) continue;
        // The heroes are brought back first, so that FollowedHero below has the old squad to
        // choose from until UpdatePlayer replaces it.
        hero->gameObject().setActive(true);
        hero->ResetHero();
    }
    SaveData();

    if (CameraManager* camera = mainCameraManager(world())) {
        // ResetFollow has to come first, as it uses the old target and offset, and SetFollow then
        // measures a new offset. Switching following off also keeps onUpdate from moving the
        // camera away from the place UpdatePlayer gives it.
        camera->ResetFollow();
        camera->SetFollow(false, FollowedHero());
    }
    if (myTerrain) {
        myTerrain->CreateEnviroment();
        myTerrain->CreateBuildings();
    }
    // With the old maximum equal to the current one, a later refresh has no difference to add. The
    // level may have changed, so UpdatePlayer then picks the band anew before SetMyHealth fills
    // the fresh heroes.
    oldTotalHealth = GetHealthByLevel();
    UpdatePlayer(false);
    SetMyHealth(false);
    myScore = 0;
}

void GameManager::ButSetting() {
    setActive(boxSetting, true);
    if (BoxSetting* settings = settingsOf(boxSetting)) settings->UpdateSound();
}

void GameManager::CheckFacebookLogin() {
    if (Modules::myFBId.empty()) {
        // Asks again after a delay of 1 until an id is there. Each pass schedules at most one
        // successor, so the checks started in onStart remain a single chain.
        invoke("CheckFacebookLogin", 1);
        return;
    }
    if (facebookAvatar)
        if (auto* avatar = facebookAvatar->getComponent<qb::Image>()) avatar->sprite = Modules::myFBAvatar;
    setActive(facebookLogin, false);
    setActive(facebookAvatar, true);
    // The id is known before the picture has arrived: keep looking until the picture is shown.
    if (Modules::myFBAvatar.name.empty()) invoke("CheckFacebookLogin", 1);
}

void GameManager::FacebookLogin() {
    // No result is handled here; the repeated CheckFacebookLogin notices the id once Modules holds
    // it.
    if (Modules::myFBController) Modules::myFBController->FBlogin();
}

// ---- squad, rank display and squad health ----

void GameManager::UpdatePlayer(bool isStart) {
    // Rebuilds the squad from nothing: the old models go, and the list of references is emptied so
    // that it does not keep entries for them.
    if (playerContain)
        for (qb::GameObject* old : playerContain->children()) world().destroy(*old);
    myPlayers.clear();
    setText(textLevelBar, "Level " + std::to_string(myLevel));
    // Without bands the squad stays empty, and the camera and rank display are left as they were.
    if (listLevelMap.empty()) return;

    // Looks for the first band above the player's level and takes the one before it, so the list
    // must be in ascending order of level. With bands at 1, 5 and 10, level 7 stops at 10 and uses
    // the band of 5; level 12 finds none and keeps the last. A level below the first band uses the
    // first.
    size_t c = listLevelMap.size() - 1;
    for (size_t i = 0; i < listLevelMap.size(); ++i)
        if (listLevelMap[i].level > myLevel) {
            c = i == 0 ? 0 : i - 1;
            break;
        }
    const ListLevelMap& band = listLevelMap[c];
    if (c + 1 < listLevelMap.size()) {
        const ListLevelMap& next = listLevelMap[c + 1];
        if (iconHeroNow) iconHeroNow->sprite = band.icon;
        if (iconHeroNext) iconHeroNext->sprite = next.icon;
        // Progress towards the next band: level 7 between 5 and 10 gives 2 / 5 = 0.4. When the
        // search stopped past the first band, the divisor is above zero, because band.level <=
        // myLevel < next.level.
        float fill = static_cast<float>(myLevel - band.level) / static_cast<float>(next.level - band.level);
        if (processHero) processHero->fillAmount = fill;
    } else {
        if (iconHeroNext) iconHeroNext->sprite = band.icon;
        // There is no next band to progress to, so the bar is shown full.
        if (processHero) processHero->fillAmount = 1;
    }

    if (playerContain) {
        for (size_t i = 0; i < band.hero.size(); ++i) {
            // An empty slot is skipped but still uses up its index, so the remaining heroes keep
            // the standing points that belong to their slots.
            if (!band.hero[i]) continue;
            qb::GameObject& copy = world().spawn(*band.hero[i].get(), *playerContain);
            // The reference is empty if the model has no PlayerManager, which is why the loops
            // over myPlayers test each entry.
            myPlayers.emplace_back(copy.getComponent<PlayerManager>());
            qb::GameObject* point = band.location ? band.location->child(i) : nullptr;
            if (point) copy.setLocalPosition(point->position());
        }
    }

    // A later SetFollow measures its offset from where the camera stands then, so this position
    // also shapes the view during the fight.
    if (qb::Camera* camera = qb::Camera::main(world())) camera->gameObject().setPosition(band.pointCam);

    int squad = static_cast<int>(myPlayers.size());
    // The size of the squad, not the band itself, decides whether the rank effect plays.
    bool changed = squad != totalHero;
    if (changed) totalHero = squad;
    // At scene start the icon is set without the effect. A stored profile with three heroes
    // differs from the initial count of 1, and that is not a promotion to celebrate.
    if (isStart) {
        if (iconHeroRank) iconHeroRank->sprite = band.icon;
        totalHero = squad;
    } else if (changed) {
        if (iconHeroRank) iconHeroRank->sprite = band.icon;
        if (effectRank) {
            if (qb::GameObject* slot = effectRank->child(0)) {
                // The previous effect is removed before the new one is spawned, so effects do not
                // pile up in the slot.
                for (qb::GameObject* old : slot->children()) world().destroy(*old);
                if (band.effect) world().spawn(*band.effect.get(), *slot);
            }
            effectRank->setActive(true);
            if (auto* animator = effectRank->getComponent<qb::Animator>()) animator->play("Show", 0);
        }
    }
}

// With false, every hero gets full health, the dead included; with true, only the living gain the
// difference between the new and old maximum. Damage is set as well, since freshly spawned heroes
// come through here.
void GameManager::SetMyHealth(bool isUpgrade) {
    int max = GetHealthByLevel();
    int delta = qb::satSub(max, oldTotalHealth);
    myHealthNow = 0;
    int total = 0;
    for (auto& ref : myPlayers) {
        PlayerManager* hero = ref.get();
        if (!hero) continue;
        hero->myDamage = GetDamageByLevel();
        hero->maxHealth = max;
        if (!isUpgrade) {
            hero->nowHealth = max;
        } else if (hero->stateHero != StateHero::die) {
            // After a raise from 120 to 140 a hero at 50 goes to 70. The cap below keeps the
            // result within the new maximum.
            hero->nowHealth = qb::satAdd(hero->nowHealth, delta);
            if (hero->nowHealth > max) hero->nowHealth = max;
        }
        // Dead heroes count towards the total too, so the squad bar shows losses against the full
        // squad.
        total = qb::satAdd(total, max);
        myHealthNow = qb::satAdd(myHealthNow, hero->nowHealth);
        hero->UpdateHealthBar();
    }
    ShowHealthNow(total);
}

void GameManager::SetHealthNow() {
    // Adds up the heroes' present health without changing it, then checks for defeat. An empty
    // squad also sums to 0 and takes the defeat path.
    myHealthNow = 0;
    int total = 0;
    for (auto& ref : myPlayers) {
        if (!ref) continue;
        myHealthNow = qb::satAdd(myHealthNow, ref->nowHealth);
        total = qb::satAdd(total, ref->maxHealth);
    }
    if (myHealthNow <= 0) {
        FollowHero(false);
        // Further calls with the squad down replace the pending loss, so one result is waiting
        // rather than several.
        cancelInvoke("ShowGameOver");
        invoke("ShowGameOver", 2);
        // The moment between the last hero's fall and the result dialog shows the defeat.
        if (gameState == StatusGame::play) {
            setActive(boxDefeat, true);
            setText(textLevelDefeat, std::to_string(myLevel));
        }
    }
    ShowHealthNow(total);
}

void GameManager::ShowHealthNow(int total) {
    setText(textHealthNow, std::to_string(myHealthNow) + "/" + std::to_string(total));
    // The test on the total avoids a division by zero for an empty squad and shows an empty bar.
    if (procesHealthNow)
        procesHealthNow->fillAmount = total > 0 ? static_cast<float>(myHealthNow) / static_cast<float>(total) : 0;
}

// Picks the first living hero again and measures the offset anew, so changing target does not make
// the camera jump.
void GameManager::RecheckFollowCam() { FollowHero(true); }

int GameManager::FindIndexLive() {
    for (size_t i = 0; i < myPlayers.size(); ++i)
        if (myPlayers[i] && myPlayers[i]->stateHero != StateHero::die) return static_cast<int>(i);
    // 0 means either that the first hero lives or that nobody does, so a caller that needs a
    // living hero must check the entry, as FirstLivingHero does.
    return 0;
}

PlayerManager* GameManager::FirstLivingHero() {
    size_t live = static_cast<size_t>(FindIndexLive());
    // The bounds check covers the empty squad, for which the index is 0 as well.
    PlayerManager* hero = live < myPlayers.size() ? myPlayers[live].get() : nullptr;
    return hero && hero->stateHero != StateHero::die ? hero : nullptr;
}

// With the whole squad dead FindIndexLive gives 0: the camera stays on the first hero's body.
qb::GameObject* GameManager::FollowedHero() {
    size_t live = static_cast<size_t>(FindIndexLive());
    return live < myPlayers.size() && myPlayers[live] ? &myPlayers[live]->gameObject() : nullptr;
}

void GameManager::FollowHero(bool value) {
    // If no hero is found the target is null, and CameraManager then leaves the camera where it is
    // even with following on.
    if (CameraManager* camera = mainCameraManager(world())) camera->SetFollow(value, FollowedHero());
}
