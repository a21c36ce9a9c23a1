// Projectiles: the damage they carry, the hit at 1.0, losing the target in flight, skill volleys.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "battle/CombatFixture.h"

namespace {

using qb::Vec3;

class BulletTest : public CombatFixture {
protected:
    // Launches a projectile without a shooter. Speed and damage replace the template's values
    // before Firer starts the flight. The world owns the object, so the returned reference is good
    // only until the projectile removes itself.
    BulletManager& fireAt(PlayerManager& target, Vec3 from, int damage, float speed) {
        qb::GameObject& o = world().spawn(world().templateNamed("templates/bullet.json"), from, qb::Quat::identity());
        BulletManager& b = *o.getComponent<BulletManager>();
        b.speedMove = speed;
        b.damage = damage;
        b.Firer(&target, nullptr);
        return b;
    }
    // Runs until the shooter has picked its attack target.
    void attackStarted(PlayerManager& shooter) {
        // Gives up after 120 frames, 2 s of game time, so a shooter that never attacks fails the
        // checks below instead of hanging the test.
        for (int i = 0; i < 120 && shooter.stateHero != StateHero::attack; ++i) frames();
        ASSERT_EQ(shooter.stateHero, StateHero::attack);
        ASSERT_NE(shooter.attackTarget(), nullptr);
    }
};

// The last two fields are the damage expected on the projectile from SetShootDamage and from
// SetSkillDamage. A hero with 10 and bonus 3 gives 13 and 26; an enemy ignores the bonus and gives
// 10 and 20.
struct DamageCase {
    const char* name;
    bool heroShoots;
    int myDamage;
    int bonus;
    int shot;
    int skill;
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class ProjectileDamage : public BulletTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ProjectileDamage, HeroesAddTheLevelBonusAndSkillsDoubleIt) {
    const DamageCase& c = GetParam();
    PlayerManager& shooter = c.heroShoots ? hero({0, 0, 0}) : enemy({0, 0, 0});
    // The short cooldown brings the shooter into its attack within the frame limit, while the
    // target's long one keeps it from firing projectiles that would upset the counts.
    shooter.cooldown = 0.05f;
    PlayerManager& target = c.heroShoots ? dummy({0, 0, 3}) : hero({0, 0, 3});
    target.cooldown = 1000;
    attackStarted(shooter);
    // Set only after the start step and the run-up are over, so nothing in them can replace the
    // numbers of the case.
    shooter.myDamage = c.myDamage;
    game().bonusDamage = c.bonus;

    shooter.SetShootDamage();
    ASSERT_EQ(bullets().size(), 1u);
    EXPECT_EQ(bullets()[0]->damage, c.shot);
    EXPECT_EQ(bullets()[0]->targetUnit(), &target);
    // The 40 frames must cover the flight and the 30 frames a projectile stays after its hit. The
    // list has to be empty again so that bullets()[0] below is the skill's projectile.
    frames(40);  // hit and gone
    ASSERT_TRUE(bullets().empty());

    shooter.SetSkillDamage();
    ASSERT_EQ(bullets().size(), 1u);
    EXPECT_EQ(bullets()[0]->damage, c.skill);
}

// The last two rows hold the sums at INT_MAX instead of letting them wrap: INT_MAX - 1 plus 10
// stops there and stays there when doubled, and INT_MAX / 2 + 1 doubled would be one past it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectileDamage,
    ::testing::Values(DamageCase{"Hero", true, 10, 3, 13, 26}, DamageCase{"Enemy", false, 10, 3, 10, 20},
                      DamageCase{"HeroNearTheTop", true, INT_MAX - 1, 10, INT_MAX, INT_MAX},
                      DamageCase{"EnemyNearTheTop", false, INT_MAX / 2 + 1, 3, INT_MAX / 2 + 1, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletTest, SkillFiresAtEveryEntryAndTheOneAtADestroyedUnitRemovesItself) {
    PlayerManager& h = hero({0, 0, 0});
    h.cooldown = 0.05f;
    PlayerManager& a = dummy({0, 0, 3});
    PlayerManager& b = dummy({3, 0, 0});
    PlayerManager& c = dummy({-3, 0, 0});
    attackStarted(h);
    ASSERT_EQ(h.targets().size(), 3u);
    h.myDamage = 10;
    game().bonusDamage = 3;
    // Enough health to survive the hit: 100 less (10 + 3) * 2 leaves the 74 read at the end.
    for (PlayerManager* u : {&a, &b}) u->maxHealth = u->nowHealth = 100;
    PlayerManager* gone = h.attackTarget() == &c ? &b : &c;  // keep the attack target alive
    PlayerManager* kept = gone == &c ? &b : &c;
    if (kept == &c) c.maxHealth = c.nowHealth = 100;
    // Destroyed a frame before the volley, so the target list still holds an entry whose unit no
    // longer exists.
    world().destroy(gone->gameObject());
    frames();
    ASSERT_EQ(h.targets().size(), 3u) << "the list is not purged before a volley";

    h.SetSkillDamage();
    // findComponents also counts the projectile already marked for removal, while bullets() leaves
    // it out. That is how three entries give three projectiles but only two in flight.
    EXPECT_EQ(world().findComponents<BulletManager>().size(), 3u) << "one projectile per entry";
    std::vector<BulletManager*> flying = bullets();
    ASSERT_EQ(flying.size(), 2u);
    for (BulletManager* bullet : flying) EXPECT_EQ(bullet->damage, 26);
    frames(2);
    EXPECT_EQ(a.nowHealth, 74);
    EXPECT_EQ(kept->nowHealth, 74);
}

struct ReachCase {
    const char* name;
    float gap;
    bool hits;
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class HitDistance : public BulletTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(HitDistance, AProjectileWithinOneUnitOfItsHitPointHits) {
    PlayerManager& target = dummy({0, 0, 0});
    frames();
    // Health is set after the frame that runs the unit's start step, so the start step cannot
    // overwrite it. A hit of 7 then leaves 43.
    target.maxHealth = target.nowHealth = 50;
    // The hit point is the single child of GetHit, one unit up; speed 0 keeps the gap as it is.
    BulletManager& b = fireAt(target, {GetParam().gap, 1, 0}, 7, 0);
    frames();
    EXPECT_EQ(b.hasHit(), GetParam().hits);
    EXPECT_EQ(target.nowHealth, GetParam().hits ? 43 : 50);
}

// nextafter gives the smallest float above 1, so the two rows fix the limit exactly: a gap of 1
// still hits, the very next value does not.
INSTANTIATE_TEST_SUITE_P(Cases, HitDistance,
                         ::testing::Values(ReachCase{"ExactlyOne", 1.0f, true},
                                           ReachCase{"JustOverOne", std::nextafter(1.0f, 2.0f), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletTest, HitAppliesOnceRidesWithTheTargetAndGoesAfterHalfASecond) {
    PlayerManager& target = dummy({0, 0, 0});
    frames();
    target.maxHealth = target.nowHealth = 50;
    BulletManager& b = fireAt(target, {0, 1, 10}, 7, 200);
    // Tells at the end whether the projectile still exists, without touching a destroyed object
    // through b.
    qb::Ref<BulletManager> ref(&b);
    frames();
    ASSERT_TRUE(b.hasHit());
    EXPECT_EQ(target.nowHealth, 43);
    // The projectile becomes a child of the hit point, which is what carries it along when the
    // unit moves or turns.
    EXPECT_EQ(b.gameObject().parent(), target.myGetHit->child(0));
    EXPECT_TRUE(b.gameObject().findChild("Impact")->activeSelf());
    target.gameObject().setPosition({5, 0, 0});
    frames(14);
    EXPECT_EQ(b.gameObject().position(), (Vec3{5, 1, 0}));
    // The unit turns and walks on: the projectile stays on its hit point.
    target.gameObject().setRotation(qb::Quat::axisAngle({0, 0, 1}, 0.5f));
    target.gameObject().setPosition({6, 0, 2});
    frames(14);
    EXPECT_EQ(target.nowHealth, 43) << "applied once";
    const Vec3 point = target.myGetHit->child(0)->position();
    EXPECT_LT(qb::distance(b.gameObject().position(), point), 1e-6f);
    // Guards the check above. Turning by 0.5 rad swings a point one unit up by about 0.49, so a
    // projectile that followed only the unit's movement would be noticed.
    EXPECT_GT(qb::distance(point, Vec3{6, 1, 2}), 0.2f) << "the turn must move the hit point";
    ASSERT_TRUE(ref);
    // 28 frames have passed since the hit and the projectile is still there; these two make 30,
    // which is half a second.
    frames(2);
    EXPECT_FALSE(ref);
}

struct LossCase {
    const char* name;
    bool hitPointOnly;
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class TargetLost : public BulletTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(TargetLost, InFlightTheProjectileRemovesItselfWithoutDamage) {
    PlayerManager& target = dummy({0, 0, 0});
    // Stands on the line between the projectile and its target, so its untouched health shows that
    // the damage did not pass to another unit.
    PlayerManager& other = dummy({0, 0, 8});
    frames();
    target.maxHealth = target.nowHealth = 50;
    other.maxHealth = other.nowHealth = 50;
    // At speed 1 from 20 units away the projectile is still in flight when its target is lost.
    BulletManager& b = fireAt(target, {0, 1, 20}, 7, 1);
    qb::Ref<BulletManager> ref(&b);
    qb::Ref<PlayerManager> targetRef(&target);
    frames(2);
    ASSERT_TRUE(ref);
    world().destroy(GetParam().hitPointOnly ? *target.myGetHit->child(0) : target.gameObject());
    frames(2);
    EXPECT_FALSE(ref);
    // A destroyed unit is gone; only a surviving one can be read.
    if (targetRef) {
        EXPECT_EQ(targetRef->nowHealth, 50);
    }
    // The unit itself must be gone in one case and alive in the other, which proves that losing
    // the hit point alone is enough to end the flight.
    EXPECT_EQ(targetRef.get() == nullptr, !GetParam().hitPointOnly);
    EXPECT_EQ(other.nowHealth, 50);
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetLost,
                         ::testing::Values(LossCase{"UnitDestroyed", false}, LossCase{"HitPointDestroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a target, Firer marks the projectile for destruction during the call itself; no frame is
// run before the check.
TEST_F(BulletTest, FiredAtNobodyTheProjectileNeverFlies) {
    qb::GameObject& o = world().spawn(world().templateNamed("templates/bullet.json"), {0, 0, 0}, qb::Quat::identity());
    o.getComponent<BulletManager>()->Firer(nullptr, nullptr);
    EXPECT_TRUE(o.isPendingDestroy());
}

}  // namespace
