/*
 * Fills a result panel in one call: CallStart copies the game's score into the text, picks the
 * background colour, shows one of two caption and button pairs, then has the game save its data.
 * Unset references are skipped, but a GameManager must be in the scene.
 */
#include "meta/BoxGameOver.h"

#include <string>

#include "game/GameManager.h"
#include "platform/ui/Widgets.h"

void BoxGameOver::describe(qb::TypeBuilder<BoxGameOver>& t) {
    t.needsInScene<GameManager>();
    t.field("textMyScore", &BoxGameOver::textMyScore);
    t.field("textWin", &BoxGameOver::textWin);
    t.field("textLose", &BoxGameOver::textLose);
    t.field("butContinue", &BoxGameOver::butContinue);
    t.field("butGoHome", &BoxGameOver::butGoHome);
    t.field("bgPanel", &BoxGameOver::bgPanel);
    t.field("colorBGWin", &BoxGameOver::colorBGWin);
    t.field("colorBGLose", &BoxGameOver::colorBGLose);
    t.method("CallStart", &BoxGameOver::CallStart);
}

void BoxGameOver::CallStart(bool isWin) {
    GameManager& game = gameManager(*this);
    if (textMyScore) textMyScore->text = std::to_string(game.myScore);
    if (bgPanel) bgPanel->color = isWin ? colorBGWin : colorBGLose;
    auto show = [](const qb::ObjectRef& o, bool active) {
        if (o) o->setActive(active);
    };
    // Both pairs are set on every call, so a panel reused for the opposite result keeps nothing
    // from the one before.
    show(textWin, isWin);
    show(butContinue, isWin);
    show(textLose, !isWin);
    show(butGoHome, !isWin);
    game.SaveData();
}
