// The animation-event bridge on a unit's model: attack effects, their sounds, and forwarding.
#include <gtest/gtest.h>

#include "battle/CombatFixture.h"
#include "battle/EffectAttack.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/audio/SoundSource.h"

namespace {

// The last two fields are the expected results. They are separate because the effect may show
// while its sound stays silent.
struct EffectCase {
    const char* name;
    int sound;         // GameManager.sound
    bool checkInside;  // a renderer to be on screen; no camera sees it here
    int index;
    bool effectOn;
    bool soundPlays;
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class PlayEffectAttack : public CombatFixture, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(PlayEffectAttack, ActivatesTheEffectAndPlaysTheSoundOnlyWhenAllowed) {
    const EffectCase& c = GetParam();
    qb::GameObject& model = world().createObject("Model");
    qb::SoundSource& sound = model.addComponent<qb::SoundSource>();
    sound.clip.name = "hit";
    qb::GameObject& effect = world().createObject("Effect", &model);
    // Starts inactive, so finding it active later can only come from the call under test.
    effect.setActive(false);
    qb::GameObject& screen = world().createObject("Screen", &model);
    EffectAttack& bridge = model.addComponent<EffectAttack>();
    // The single entry, at index 0, pairs a sound with the object to switch on. The list therefore
    // has length 1, which makes index 1 the first one out of range.
    bridge.typeAttack.emplace_back(qb::Ref<qb::SoundSource>(&sound), qb::ObjectRef(&effect));
    if (c.checkInside) bridge.checkInside = &screen;
    game().sound = c.sound;
    frames();
    auto& audio = static_cast<qb::RecordingAudioDevice&>(host.audio());
    // Drops whatever the setup frame recorded, so playCount sees only sounds started by the call
    // below.
    audio.clearEvents();

    bridge.PlayEffectAttack(c.index);

    EXPECT_EQ(effect.activeSelf(), c.effectOn);
    EXPECT_EQ(audio.playCount("hit"), c.soundPlays ? 1u : 0u);
}

// A sound needs both the setting on and, when checkInside is set, that object on screen; the
// effect needs neither. An index outside the list, 1 or -1, does nothing at all.
INSTANTIATE_TEST_SUITE_P(Cases, PlayEffectAttack,
                         ::testing::Values(EffectCase{"SoundOn", 1, false, 0, true, true},
                                           EffectCase{"SoundOff", 0, false, 0, true, false},
                                           EffectCase{"NotOnScreen", 1, true, 0, true, false},
                                           EffectCase{"IndexEqualToCount", 1, false, 1, false, false},
                                           EffectCase{"NegativeIndex", 1, false, -1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Event { FinishAttack, FinishGetHit, Shoot, Skill };

struct BridgeCase {
    const char* name;
    Event event;
};
void PrintTo(const BridgeCase& c, std::ostream* os) { *os << c.name; }

class Bridge : public CombatFixture, public ::testing::WithParamInterface<std::tuple<BridgeCase, bool>> {};

// Calls the bridge directly, as an animation event would, on a hero brought into its attack by
// normal play. Each event runs once with the link to its unit and once with the link cleared,
// where it must have no result.
TEST_P(Bridge, ForwardsToItsUnitAndIgnoresEventsWithoutOne) {
    const auto& [c, linked] = GetParam();
    PlayerManager& h = hero({0, 0, 0});
    h.cooldown = 0.05f;
    PlayerManager& target = enemy({0, 0, 3});
    // With no layer to attack, the target fires nothing, so every projectile counted at the end is
    // the hero's.
    target.layerEnemy.bits = 0;
    for (int i = 0; i < 60 && h.stateHero != StateHero::attack; ++i) frames();
    ASSERT_EQ(h.stateHero, StateHero::attack);
    EffectAttack& bridge = *h.myModel->getComponent<EffectAttack>();
    if (!linked) bridge.myPlayer = nullptr;
    // Nothing has hit the hero here, so the state that this event should end is set by hand.
    if (c.event == Event::FinishGetHit) h.stateHero = StateHero::getHit;
    StateHero before = h.stateHero;

    switch (c.event) {
        case Event::FinishAttack:
            bridge.SetFinishAttack();
            break;
        case Event::FinishGetHit:
            bridge.SetFinishGetHit();
            break;
        case Event::Shoot:
            bridge.SetShootDamage();
            break;
        case Event::Skill:
            bridge.SetSkillDamage();
            break;
    }

    // The two finish events bring the unit back to idle and fire nothing. The other two leave the
    // state alone and add one projectile, since the hero has a single target.
    bool ends = c.event == Event::FinishAttack || c.event == Event::FinishGetHit;
    EXPECT_EQ(h.stateHero, linked && ends ? StateHero::idle : before);
    EXPECT_EQ(bullets().size(), linked && !ends ? 1u : 0u);
}

// Combine crosses the four events with both link states, eight tests in all.
INSTANTIATE_TEST_SUITE_P(Events, Bridge,
                         ::testing::Combine(::testing::Values(BridgeCase{"FinishAttack", Event::FinishAttack},
                                                              BridgeCase{"FinishGetHit", Event::FinishGetHit},
                                                              BridgeCase{"Shoot", Event::Shoot},
                                                              BridgeCase{"Skill", Event::Skill}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             // Joins both parameters, as in "ShootLinked", because gtest needs a
                             // unique name for every combination.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Linked" : "Unlinked");
                         });

}  // namespace
