#pragma once
// The result dialog: offers coins (the level's score, or the offline earnings) and triples them
// for a watched rewarded video; closing it pays and, after a level, returns to the menu.
#include "platform/core/TypeBuilder.h"

namespace qb {
class Button;
class Text;
}  // namespace qb

class BoxWatchAd : public qb::Component {
    QB_COMPONENT(BoxWatchAd)
public:
    qb::Ref<qb::Text> textTitle;
    qb::Ref<qb::Text> textCoins;
    qb::Ref<qb::Button> butWatchAd;
    int coinsGet = 0;
    bool showGameOver = false;
    bool isWin = false;
    bool isEarning = false;
    bool isWatched = false;

    static void describe(qb::TypeBuilder<BoxWatchAd>& t);

    void CallStart(int numberCoins, bool isEarningCoins, bool showOver, bool isWinGame);
    void ButWatchAd();
    void ResultWatchAd();
    void ButClose();
};
