#pragma once
// The game controller: the player profile with its formulas, the game state (menu, play, over),
// the road of a level from the start control to the result dialog and back, the squad of the
// current roster band with its health, and the references to every form and dialog.
#include <vector>

#include "game/ListLevelMap.h"
#include "game/StatusGame.h"
#include "platform/core/TypeBuilder.h"

namespace qb {
class GameObject;
class Image;
class SoundSource;
class Text;
}  // namespace qb
class ButtonWatchX2;
class PlayerManager;
class TerrainManager;

class GameManager : public qb::Component {
    QB_COMPONENT(GameManager)
public:
    // The scene's controller, set when it is created. Other components reach it through
    // gameManager(*this) below, which checks.
    static inline GameManager* instane = nullptr;
    // Offline coins per hour for each earning level: the upgrade panel shows it, the earnings
    // check and its reminders pay it.
    static constexpr int coinsPerEarningLevel = 50;
    StatusGame gameState = StatusGame::menu;
    qb::ObjectRef playerContain;
    qb::Ref<TerrainManager> myTerrain;
    qb::Ref<qb::Text> textMyCoins;
    qb::Ref<qb::Text> textLevelCleared;
    qb::Template damageShow;
    qb::ObjectRef formMenu;
    qb::ObjectRef formGame;
    qb::ObjectRef formButtons;
    qb::ObjectRef boxGameOver;
    qb::ObjectRef boxSetting;
    qb::ObjectRef boxCleared;
    // Looks only: the banner over a lost level until its result dialog opens, mirroring
    // `boxCleared`, with the level lost.
    qb::ObjectRef boxDefeat;
    qb::Ref<qb::Text> textLevelDefeat;
    qb::Ref<ButtonWatchX2> butWatchX;
    int sound = 1;
    qb::Ref<qb::SoundSource> bgMusic;
    std::vector<ListLevelMap> listLevelMap;
    std::vector<qb::Ref<PlayerManager>> myPlayers;
    qb::ObjectRef boxWatchAd;
    qb::ObjectRef boxRateMe;
    std::vector<qb::AssetName> audioMenu;
    std::vector<qb::AssetName> audioGame;
    int myLevel = 1;
    int myScore = 0;
    int myCoins = 0;
    int myDamage = 1;
    int myHealth = 1;
    int myEarning = 1;
    int myHealthNow = 0;
    qb::Ref<qb::Text> textHealthNow;
    qb::Ref<qb::Image> procesHealthNow;
    // The per-hero maximum before the latest change of myHealth. UpgradeHealth sets it before it
    // raises the level, and SetMyHealth(true) heals each living hero by the difference; the scene
    // start and every reset set it to the current maximum, so that without an upgrade in between a
    // refresh heals nobody.
    int oldTotalHealth = 0;
    qb::Ref<qb::Text> textLevelBar;
    qb::Ref<qb::Image> iconHeroNow;
    qb::Ref<qb::Image> iconHeroNext;
    qb::Ref<qb::Image> iconHeroRank;
    qb::Ref<qb::Image> processHero;
    qb::ObjectRef effectRank;
    int totalHero = 1;
    qb::ObjectRef showLevel;
    qb::ObjectRef precisionBar;
    int bonusDamage = 0;
    bool isWinOver = false;
    qb::ObjectRef facebookAvatar;
    qb::ObjectRef facebookLogin;

    static void describe(qb::TypeBuilder<GameManager>& t);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // Profile and formulas.
    void LoadData();
    void SaveData();
    // Saves the store; a failure is logged each time and shown to the player once per run.
    bool SaveStore();
    int GetDamageByLevel();
    int GetHealthByLevel();
    int GetEarningByLevel();
    int GetCostDamageByLevel();
    int GetCostHealthByLevel();
    int GetCostEarningByLevel();
    void UpgradeDamage();
    void UpgradeHealth();
    void UpgradeEarning();
    void AddCoins(int addCoin);
    void UpdateMyCoin();
    // Adds addScore plus the rounded fraction `bonus` of it to the score and as many coins.
    void UpdateScore(int addScore, float bonus);

    // The road of a level.
    void ButStartGame();
    void TapPrecision(int percent);
    void ShowGameOver(bool isWin);
    void ShowWatchAd(int coinsGet, bool isEarning, bool showGameOver, bool isWin);
    // The win/lose panel's two buttons; see the definition for why the flag is unused.
    void ShowBoxOver(bool isWin);
    void ResetGame();
    void ButSetting();
    void FacebookLogin();

    // Squad, rank display and squad health.
    void UpdatePlayer(bool isStart);
    void SetMyHealth(bool isUpgrade);
    void SetHealthNow();
    void RecheckFollowCam();
    int FindIndexLive();
    // The hero that FindIndexLive finds, or null when every hero is dead or gone.
    PlayerManager* FirstLivingHero();

private:
    void StartCreateEnemy();
    void ShowGameOver();
    void ShowWatchAdBox();
    void CheckFacebookLogin();
    void FollowHero(bool value);
    qb::GameObject* FollowedHero();
    void ShowHealthNow(int total);
    void ShowSaveNotice();
    bool saveNoticeShown_ = false;
};

// The game controller for a component that cannot work without one. Such a component declares
// needsInScene<GameManager>(), so the loader refuses a scene that lacks it; this check catches the
// rest (a component built in code, a controller already gone) with an error naming the component
// instead of a null dereference.
[[noreturn]] void missingGameManager(const qb::Component& user);
inline GameManager& gameManager(const qb::Component& user) {
    if (GameManager::instane) return *GameManager::instane;
    missingGameManager(user);
}
