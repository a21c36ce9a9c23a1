/*
 * Keeps the sound switch in step between the settings store, the game controller, the music and
 * the dialog's own picture and text. UpdateSound does this from the stored value, both when the
 * dialog starts and after ButSound has changed it. The remaining buttons pass straight to the
 * platform or hide the dialog.
 */
#include "meta/BoxSetting.h"

#include "game/GameManager.h"
#include "game/StoreKeys.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Widgets.h"

void BoxSetting::describe(qb::TypeBuilder<BoxSetting>& t) {
    // The sound switch and the music it starts and stops are the game controller's.
    t.needsInScene<GameManager>();
    t.field("textSound", &BoxSetting::textSound);
    t.field("linkPolicy", &BoxSetting::linkPolicy);
    t.field("soundOn", &BoxSetting::soundOn);
    t.field("soundOff", &BoxSetting::soundOff);
    t.field("butSound", &BoxSetting::butSound);
    t.method("UpdateSound", &BoxSetting::UpdateSound);
    t.method("CallStart", &BoxSetting::CallStart);
    t.method("ButSound", &BoxSetting::ButSound);
    t.method("ButRate", &BoxSetting::ButRate);
    t.method("ButPolicy", &BoxSetting::ButPolicy);
    t.method("ButQuit", &BoxSetting::ButQuit);
    t.method("ButClose", &BoxSetting::ButClose);
}

void BoxSetting::UpdateSound() {
    GameManager& game = gameManager(*this);
    // The store decides, not the value held by the game; with nothing stored yet the sound is on.
    game.sound = world().store().getInt(StoreKeys::gameSound, 1);
    qb::SoundSource* music = game.bgMusic.get();
    std::string word;
    if (game.sound == 1) {
        if (butSound) butSound->sprite = soundOn;
        // A music source that is not active is left alone here, in both branches.
        if (music && music->isActive()) music->play();
        word = "ON";
    } else {
        if (butSound) butSound->sprite = soundOff;
        if (music && music->isActive()) music->stop();
        word = "OFF";
    }
    if (textSound) textSound->text = "SOUND: " + word;
}

void BoxSetting::CallStart() { UpdateSound(); }

void BoxSetting::ButSound() {
    GameManager& game = gameManager(*this);
    game.sound = 1 - game.sound;
    // The new value must be stored before UpdateSound runs, because that reads the store again and
    // would otherwise put the old value back.
    world().store().setInt(StoreKeys::gameSound, game.sound);
    game.SaveStore();
    UpdateSound();
}

// The market scheme addresses the store app on Android, and the application's own id selects the
// page.
void BoxSetting::ButRate() { world().platform().openUrl("market://details?id=" + world().platform().applicationId()); }

void BoxSetting::ButPolicy() { world().platform().openUrl(linkPolicy); }

void BoxSetting::ButQuit() { world().platform().quit(); }

void BoxSetting::ButClose() { gameObject().setActive(false); }
