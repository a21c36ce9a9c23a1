/*
 * Steps through a list of pictures by counting updates. ReStart shows the first picture and resets
 * both counters; onUpdate then waits until runFrame reaches maxFrame, shows the picture at
 * runIndex and moves the index on. Running past the end takes a step of its own, which either
 * begins the list again or stops until the next ReStart.
 */
#include "presentation/PlayListSprites.h"

#include "platform/ui/Widgets.h"

void PlayListSprites::describe(qb::TypeBuilder<PlayListSprites>& t) {
    t.field("listSprite", &PlayListSprites::listSprite);
    t.field("maxFrame", &PlayListSprites::maxFrame);
    t.field("isLoop", &PlayListSprites::isLoop);
    t.field("myImage", &PlayListSprites::myImage, qb::FieldAccess::runtime);
    t.field("runIndex", &PlayListSprites::runIndex, qb::FieldAccess::runtime);
    t.field("runFrame", &PlayListSprites::runFrame, qb::FieldAccess::runtime);
    t.field("mesPlay", &PlayListSprites::mesPlay, qb::FieldAccess::runtime);
    t.method("ReStart", &PlayListSprites::ReStart);
}

void PlayListSprites::checkLoaded() {
    if (listSprite.empty()) throw qb::FieldError("listSprite: the list of pictures is empty");
    if (!gameObject().getComponent<qb::Image>())
        throw qb::FieldError("listSprite: the object has no Image to show them");
}

void PlayListSprites::onStart() {
    // Found before ReStart, which can show no picture without it.
    myImage = gameObject().getComponent<qb::Image>();
    ReStart();
}

void PlayListSprites::ReStart() {
    mesPlay = true;
    runIndex = 0;
    runFrame = 0;
    // runIndex stays 0, so the first step sets this same picture again and it stands for two
    // steps.
    if (myImage && !listSprite.empty()) myImage->sprite = listSprite[0];
}

void PlayListSprites::onUpdate() {
    if (!mesPlay) return;
    if (runFrame < maxFrame) {
        runFrame = runFrame + 1;
        return;
    }
    // An index outside the list (set by hand or a list changed while playing) wraps like the end.
    if (runIndex >= 0 && static_cast<size_t>(runIndex) < listSprite.size()) {
        if (myImage) myImage->sprite = listSprite[static_cast<size_t>(runIndex)];
        runIndex = runIndex + 1;
    } else {
        // No picture is set in this step, so when looping the last one also stands for two.
        runIndex = 0;
        if (!isLoop) mesPlay = false;
    }
    runFrame = 0;
}
