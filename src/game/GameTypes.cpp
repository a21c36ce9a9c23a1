/*
 * Connects the game's classes to the engine's type registry and clears the static state they
 * share. Registration hands over the classes themselves and creates no component, while the reset
 * touches only shared pointers and values, so the two functions can be called independently.
 */
#include "game/GameTypes.h"

#include "battle/BulletManager.h"
#include "battle/EffectAttack.h"
#include "battle/MyParent.h"
#include "battle/PlayerManager.h"
#include "battlefield/TerrainManager.h"
#include "game/CameraManager.h"
#include "game/GameManager.h"
#include "meta/BoxGameOver.h"
#include "meta/BoxRateMe.h"
#include "meta/BoxSetting.h"
#include "meta/BoxWatchAd.h"
#include "meta/ButtonWatchX2.h"
#include "meta/CheckEarning.h"
#include "meta/PrecisionManager.h"
#include "meta/UpgradeButtons.h"
#include "platform/core/TypeInfo.h"
#include "presentation/AutoDeactive.h"
#include "presentation/AutoDestroy.h"
#include "presentation/FightFraming.h"
#include "presentation/ItemInChest.h"
#include "presentation/ItemManager.h"
#include "presentation/MirrorText.h"
#include "presentation/MoveEffect.h"
#include "presentation/PageBoot.h"
#include "presentation/PlayAudio.h"
#include "presentation/PlayListSprites.h"
#include "presentation/RunBGStar.h"
#include "services/AdController.h"
#include "services/FacebookController.h"
#include "services/Modules.h"
#include "services/TenjinReferrer.h"

// Each add is instantiated for one component class, so a new component needs both its header above
// and a line here.
void registerGameTypes(qb::TypeRegistry& registry) {
    registry.add<GameManager>();
    registry.add<CameraManager>();
    registry.add<PlayerManager>();
    registry.add<TerrainManager>();
    registry.add<PrecisionManager>();
    registry.add<UpgradeButtons>();
    registry.add<BoxWatchAd>();
    registry.add<ButtonWatchX2>();
    registry.add<BoxGameOver>();
    registry.add<CheckEarning>();
    registry.add<BoxSetting>();
    registry.add<BoxRateMe>();
    registry.add<BulletManager>();
    registry.add<EffectAttack>();
    registry.add<MyParent>();
    registry.add<AutoDeactive>();
    registry.add<AutoDestroy>();
    registry.add<PageBoot>();
    registry.add<MoveEffect>();
    registry.add<PlayListSprites>();
    registry.add<RunBGStar>();
    registry.add<FightFraming>();
    registry.add<MirrorText>();
    registry.add<PlayAudio>();
    registry.add<ItemManager>();
    registry.add<ItemInChest>();
    registry.add<AdController>();
    registry.add<FacebookController>();
    registry.add<TenjinReferrer>();
}

// The pointers are only cleared; the objects behind them are not destroyed. Call this before the
// next game is built: GameManager sets its pointer in onCreate, and a reset after that would make
// gameManager() throw. A controller destroyed later does no harm to a newer one, because its
// onDestroy compares the pointer with itself first.
void resetGameSingletons() {
    GameManager::instane = nullptr;
    UpgradeButtons::instane = nullptr;
    AdController::instance = nullptr;
    TenjinReferrer::instane = nullptr;
    Modules::reset();
}
