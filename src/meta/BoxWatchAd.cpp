/*
 * Carries one coin offer from CallStart to ButClose. CallStart sets the amount and clears the
 * watched mark, ButWatchAd requests the video, ResultWatchAd triples the offer, and ButClose adds
 * coins according to the two flags and hides the dialog.
 */
#include "meta/BoxWatchAd.h"

#include <string>

#include "game/GameManager.h"
#include "platform/core/World.h"
#include "platform/math/Saturating.h"
#include "platform/ui/Widgets.h"
#include "services/AdController.h"
#include "services/Modules.h"

void BoxWatchAd::describe(qb::TypeBuilder<BoxWatchAd>& t) {
    t.needsInScene<GameManager>();
    t.field("textTitle", &BoxWatchAd::textTitle);
    t.field("textCoins", &BoxWatchAd::textCoins);
    t.field("butWatchAd", &BoxWatchAd::butWatchAd);
    t.field("coinsGet", &BoxWatchAd::coinsGet);
    t.field("showGameOver", &BoxWatchAd::showGameOver);
    t.field("isWin", &BoxWatchAd::isWin);
    t.field("isEarning", &BoxWatchAd::isEarning);
    t.field("isWatched", &BoxWatchAd::isWatched);
    t.method("CallStart", &BoxWatchAd::CallStart);
    t.method("ButWatchAd", &BoxWatchAd::ButWatchAd);
    t.method("ResultWatchAd", &BoxWatchAd::ResultWatchAd);
    t.method("ButClose", &BoxWatchAd::ButClose);
}

void BoxWatchAd::CallStart(int numberCoins, bool isEarningCoins, bool showOver, bool isWinGame) {
    coinsGet = numberCoins;
    showGameOver = showOver;
    isWin = isWinGame;
    if (textCoins) textCoins->text = std::to_string(coinsGet);
    if (butWatchAd) butWatchAd->interactable = true;
    isWatched = false;
    isEarning = isEarningCoins;
}

void BoxWatchAd::ButWatchAd() {
    // The button stays disabled until the next CallStart, so it can request one video per offer.
    if (butWatchAd) butWatchAd->interactable = false;
    Modules::typeReward = TypeReward::score;
    if (AdController::instance) AdController::instance->showRewardVideo();
}

// An offer of 20 becomes 60. For a level result the game's score is tripled as well; for earnings
// it is left alone. The products saturate rather than overflow.
void BoxWatchAd::ResultWatchAd() {
    coinsGet = qb::satMul(3, coinsGet);
    if (!isEarning) {
        GameManager& game = gameManager(*this);
        game.myScore = qb::satMul(3, game.myScore);
    }
    if (textCoins) textCoins->text = std::to_string(coinsGet);
    isWatched = true;
}

void BoxWatchAd::ButClose() {
    GameManager& game = gameManager(*this);
    // Earnings are added with or without a video; a level's offer is added here only once a video
    // has tripled it.
    if (isEarning || isWatched) game.AddCoins(coinsGet);
    if (showGameOver) game.ResetGame();
    gameObject().setActive(false);
}
