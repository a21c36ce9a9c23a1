#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/physics/PhysicsSpace.h"
#include "platform/random/Random.h"

namespace qb {
namespace {

constexpr float kDt = 0.02f;

VolumeDesc sphereDesc(float radius, bool trigger = false, uint8_t layer = 0, BodyId body = {}) {
    VolumeDesc d;
    d.shape = ShapeKind::sphere;
    d.radius = radius;
    d.trigger = trigger;
    d.layer = layer;
    d.body = body;
    return d;
}

VolumeId addAt(PhysicsSpace& space, const VolumeDesc& desc, Vec3 position) {
    VolumeId id = space.add(desc);
    space.setPose(id, position, Quat::identity(), {1, 1, 1});
    return id;
}

// Any shape, size, trigger flag and layer 0..3, drawn in one fixed order.
VolumeDesc randomDesc(Random& random) {
    VolumeDesc d;
    d.shape = static_cast<ShapeKind>(random.below(3));
    d.radius = random.range(0.2f, 3.0f);
    d.height = random.range(0.5f, 6.0f);
    d.halfExtents = {random.range(0.2f, 2.0f), random.range(0.2f, 2.0f), random.range(0.2f, 2.0f)};
    d.trigger = random.below(2) == 1;
    d.layer = static_cast<uint8_t>(random.below(4));
    return d;
}

std::vector<ContactEvent> stepEvents(PhysicsSpace& space) {
    space.step(kDt);
    return {space.enterEvents().begin(), space.enterEvents().end()};
}

TEST(PhysicsSpaceEnter, IsRaisedOnceWhenAPairStartsAndAgainAfterSeparating) {
    PhysicsSpace space;
    VolumeId a = addAt(space, sphereDesc(1), {0, 0, 0});
    VolumeId b = addAt(space, sphereDesc(1), {5, 0, 0});
    EXPECT_TRUE(stepEvents(space).empty());

    space.setPose(b, {1.5f, 0, 0}, Quat::identity());
    EXPECT_EQ(stepEvents(space), (std::vector<ContactEvent>{{a, b, false}}));
    EXPECT_TRUE(stepEvents(space).empty());
    EXPECT_TRUE(stepEvents(space).empty());

    space.setPose(b, {5, 0, 0}, Quat::identity());
    EXPECT_TRUE(stepEvents(space).empty());
    space.setPose(b, {2, 0, 0}, Quat::identity());  // touching counts
    EXPECT_EQ(stepEvents(space), (std::vector<ContactEvent>{{a, b, false}}));
}

TEST(PhysicsSpaceEnter, MarksPairsWithATriggerAndReportsTriggerPairs) {
    struct Case {
        bool triggerA, triggerB, expectTrigger;
    };
    for (Case c :
         {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}, Case{true, true, true}}) {
        PhysicsSpace space;
        VolumeId a = addAt(space, sphereDesc(1, c.triggerA), {0, 0, 0});
        VolumeId b = addAt(space, sphereDesc(1, c.triggerB), {1, 0, 0});
        EXPECT_EQ(stepEvents(space), (std::vector<ContactEvent>{{a, b, c.expectTrigger}})) << c.triggerA << c.triggerB;
    }
}

TEST(PhysicsSpaceEnter, InactiveVolumesNeitherOverlapNorRaise) {
    PhysicsSpace space;
    VolumeDesc hidden = sphereDesc(1);
    hidden.active = false;
    VolumeId a = addAt(space, hidden, {0, 0, 0});
    VolumeId b = addAt(space, sphereDesc(1), {1, 0, 0});
    EXPECT_TRUE(stepEvents(space).empty());
    EXPECT_TRUE(stepEvents(space).empty());
    std::vector<VolumeId> found;
    space.overlapSphere({-0.5f, 0, 0}, 0.1f, ~0u, found);
    EXPECT_TRUE(found.empty());

    space.setActive(a, true);
    EXPECT_EQ(stepEvents(space), (std::vector<ContactEvent>{{a, b, false}}));
}

TEST(PhysicsSpaceEnter, ReactivatingWhileStillOverlappingRaisesANewEnter) {
    for (bool stepWhileInactive : {false, true}) {
        PhysicsSpace space;
        VolumeId a = addAt(space, sphereDesc(1), {0, 0, 0});
        VolumeId b = addAt(space, sphereDesc(1), {1, 0, 0});
        ASSERT_EQ(stepEvents(space).size(), 1u);

        space.setActive(b, false);
        if (stepWhileInactive) {
            EXPECT_TRUE(stepEvents(space).empty());
        }
        space.setActive(b, true);
        EXPECT_EQ(stepEvents(space), (std::vector<ContactEvent>{{a, b, false}})) << stepWhileInactive;
        EXPECT_TRUE(stepEvents(space).empty());
    }
}

TEST(PhysicsSpaceEnter, RemovingAVolumeDropsItsPairsAndItsId) {
    PhysicsSpace space;
    VolumeDesc first = sphereDesc(1);
    first.userValue = 7;
    VolumeId a = addAt(space, sphereDesc(1), {0, 0, 0});
    VolumeId b = addAt(space, first, {1, 0, 0});
    ASSERT_EQ(stepEvents(space).size(), 1u);

    space.remove(b);
    EXPECT_FALSE(space.contains(b));
    EXPECT_EQ(space.userValue(b), 0u);
    // The new volume takes the freed slot; the stale id must not reach it.
    VolumeDesc second = sphereDesc(1);
    second.userValue = 9;
    VolumeId c = addAt(space, second, {1, 0, 0});
    EXPECT_EQ(c.index, b.index);
    EXPECT_NE(c, b);
    space.setActive(b, false);
    space.setPose(b, {50, 0, 0}, Quat::identity());
    EXPECT_TRUE(space.isActive(c));
    EXPECT_EQ(space.userValue(c), 9u);
    EXPECT_EQ(stepEvents(space), (std::vector<ContactEvent>{{a, c, false}}));
}

TEST(PhysicsSpaceEnter, LayerMatrixBlocksAPair) {
    PhysicsSpace space;
    VolumeId a = addAt(space, sphereDesc(1, false, 3), {0, 0, 0});
    VolumeId b = addAt(space, sphereDesc(1, true, 31), {1, 0, 0});
    space.setLayerCollision(31, 3, false);
    EXPECT_FALSE(space.layersCollide(3, 31));
    EXPECT_TRUE(space.layersCollide(3, 3));
    EXPECT_EQ(space.collisionMask(3), ~(1u << 31));
    EXPECT_TRUE(stepEvents(space).empty());

    space.setLayerCollision(3, 31, true);
    EXPECT_EQ(stepEvents(space), (std::vector<ContactEvent>{{a, b, true}}));

    EXPECT_THROW(space.setLayerCollision(32, 0, false), std::out_of_range);
    EXPECT_THROW(space.add(sphereDesc(1, false, 32)), std::out_of_range);
}

TEST(PhysicsSpaceEnter, VolumesOfOneBodyNeverPair) {
    PhysicsSpace space;
    BodyId unit = space.addBody({0, 0, 0});
    space.setKinematic(unit, true);
    addAt(space, sphereDesc(1, false, 0, unit), {0, 0, 0});
    addAt(space, sphereDesc(5, true, 0, unit), {0, 0, 0});
    EXPECT_TRUE(stepEvents(space).empty());

    // Once the body is gone its volumes are independent and do pair.
    space.removeBody(unit);
    EXPECT_EQ(stepEvents(space).size(), 1u);
    EXPECT_THROW(space.add(sphereDesc(1, false, 0, unit)), std::invalid_argument);
}

// Random volumes moving, toggling, leaving and coming back; `activeAt(frame, i)` may switch volume i
// off for a frame on top of that. Each step's enter events must be exactly those a test of every
// pair finds, in ascending order; two spaces fed the same inputs must report the same sequence.
// Returns the first space's events.
template <class ActiveAt>
std::vector<ContactEvent> checkAgainstEveryPair(int count, float spread, int frames, ActiveAt activeAt) {
    PhysicsSpace spaces[2] = {PhysicsSpace(4.0f), PhysicsSpace(4.0f)};
    std::vector<ContactEvent> logs[2];
    for (int s = 0; s < 2; ++s) {
        PhysicsSpace& space = spaces[s];
        space.setLayerCollision(1, 2, false);
        space.setLayerCollision(3, 3, false);
        Random random(42);
        std::vector<VolumeId> ids;
        std::vector<Vec3> positions, velocities;
        std::vector<int> layers;
        std::vector<VolumeDesc> descs;
        std::vector<bool> toggledOff(static_cast<size_t>(count), false);
        for (int i = 0; i < count; ++i) {
            VolumeDesc d = randomDesc(random);
            if (i == 0) d.halfExtents = {60, 1, 60};  // a floor spanning far more cells than the grid takes
            ids.push_back(space.add(d));
            descs.push_back(d);
            layers.push_back(d.layer);
            positions.push_back(
                {random.range(-spread, spread), random.range(-2.0f, 2.0f), random.range(-spread, spread)});
            velocities.push_back({random.range(-0.5f, 0.5f), 0, random.range(-0.5f, 0.5f)});
        }
        std::set<std::pair<uint32_t, uint32_t>> previous;
        for (int frame = 0; frame < frames; ++frame) {
            // Every fifth frame nothing moves; every tenth only the layer matrix changes. On frames
            // 1 and 2 of every five only one volume in nine moves (or toggles), and one volume is
            // removed and added again: the search then keeps the pairs of unmoved volumes.
            const bool still = frame % 5 == 4;
            const bool few = frame % 5 == 1 || frame % 5 == 2;
            if (frame % 10 == 9) space.setLayerCollision(1, 2, frame % 20 == 9);
            if (few) {
                int i = 1 + (frame * 13) % (count - 1);
                space.remove(ids[i]);
                const uint32_t slot = ids[i].index;
                std::erase_if(previous, [slot](const auto& pair) { return pair.first == slot || pair.second == slot; });
                ids[i] = space.add(descs[i]);
                space.setPose(ids[i], positions[i], Quat::identity());
                if (toggledOff[i]) space.setActive(ids[i], false);
            }
            for (int i = 0; i < count && !still; ++i) {
                if (few && i % 9 != frame % 9) continue;
                positions[i] += velocities[i];
                space.setPose(ids[i], positions[i], Quat::euler({0, frame * 7.0f + i, 0}));
                if (i % 37 == frame % 37) {
                    toggledOff[i] = !toggledOff[i];
                    space.setActive(ids[i], !toggledOff[i]);
                }
            }
            for (int i = 0; i < count; ++i) space.setActive(ids[i], !toggledOff[i] && activeAt(frame, i));
            space.step(kDt);
            std::set<std::pair<uint32_t, uint32_t>> current;
            std::vector<ContactEvent> expected;
            for (int i = 0; i < count; ++i) {
                for (int j = i + 1; j < count; ++j) {
                    if (!space.isActive(ids[i]) || !space.isActive(ids[j])) continue;
                    if (!space.layersCollide(layers[i], layers[j])) continue;
                    if (!testOverlap(*space.worldShape(ids[i]), *space.worldShape(ids[j])).hit) continue;
                    // Pairs by slot: ids are in ascending slot order, a re-added volume takes its old slot.
                    const uint32_t low = std::min(ids[i].index, ids[j].index),
                                   high = std::max(ids[i].index, ids[j].index);
                    current.insert({low, high});
                    if (!previous.count({low, high}))
                        expected.push_back({ids[i], ids[j], space.isTrigger(ids[i]) || space.isTrigger(ids[j])});
                }
            }
            std::sort(expected.begin(), expected.end(), [](const ContactEvent& x, const ContactEvent& y) {
                return std::pair(x.a.index, x.b.index) < std::pair(y.a.index, y.b.index);
            });
            std::vector<ContactEvent> got(space.enterEvents().begin(), space.enterEvents().end());
            EXPECT_EQ(got, expected) << count << " volumes, frame " << frame;
            if (got != expected) break;
            logs[s].insert(logs[s].end(), got.begin(), got.end());
            previous = std::move(current);
        }
    }
    EXPECT_EQ(logs[0], logs[1]);
    return logs[0];
}

// Crowds of every size the pair search meets: a few volumes (each tested against each), a
// crowd on the grid, and one just either side of where the one search hands over to the other.
TEST(PhysicsSpaceEnter, MatchesAllPairsCheckInAscendingOrderAndRepeatsExactly) {
    const int edge = static_cast<int>(PhysicsSpace::kScanAtMost);
    const struct {
        int count;
        float spread;
        size_t atLeast;  // enter events over the run, so that the case tests something
    } cases[] = {{10, 2, 8}, {edge, 6, 40}, {edge + 1, 6, 40}, {300, 30, 100}};
    for (const auto& c : cases) {
        std::vector<ContactEvent> log = checkAgainstEveryPair(c.count, c.spread, 60, [](int, int) { return true; });
        EXPECT_GE(log.size(), c.atLeast) << c.count << " volumes";
    }
}

// The number of active volumes rises and falls through the hand-over between the two searches
// from one step to the next, so pairs one search found are kept or dropped by the other.
TEST(PhysicsSpaceEnter, KeepsTheSamePairsWhileTheCrowdGrowsAndShrinksThroughTheHandOver) {
    const int edge = static_cast<int>(PhysicsSpace::kScanAtMost);
    const int count = 2 * edge;
    // Active: the first `n` volumes, n walking from a quarter of the edge to well past it and back.
    auto activeAt = [edge, count](int frame, int i) {
        const int period = 24, phase = frame % period;
        const int n = edge / 4 + (phase < period / 2 ? phase : period - phase) * (count - edge / 4) / (period / 2);
        return i < n;
    };
    std::vector<ContactEvent> log = checkAgainstEveryPair(count, 10, 96, activeAt);
    EXPECT_GE(log.size(), 100u);
}

// A crowd that keeps moving: most volumes drift a little every step, so the pairs kept from step to
// step are tested again; a few run (and leave the bounds their pairs were found with), now and
// then most of them jump, and on some steps only a third move, running, and then stand while the
// rest move. Solid spheres on bodies without
// gravity are pushed apart inside the step as well. Each step's enter events must be exactly those
// a test of every pair finds on the shapes the step searched (the poses before the step: the bodies
// stand still but for the pushes, which the next step sees).
struct CrowdMoves {
    int count;
    float spread;
    float drift;    // most volumes, per step and axis
    int runEvery;   // one volume in this many runs
    float run;      // per step and axis
    int jumpEvery;  // every this many steps most volumes jump up to `run` * 3
};

std::vector<ContactEvent> checkMovingCrowd(const CrowdMoves& c, int frames) {
    PhysicsSpace space(4.0f);
    space.setLayerCollision(1, 2, false);
    space.setLayerCollision(3, 3, false);
    Random random(7);
    std::vector<VolumeId> ids;
    std::vector<Vec3> positions;
    std::vector<BodyId> bodies;  // none for volumes placed by the caller
    std::vector<int> layers;
    for (int i = 0; i < c.count; ++i) {
        VolumeDesc d = randomDesc(random);
        if (i == 0) d.halfExtents = {40, 1, 40};  // a floor spanning far more cells than the grid takes
        const Vec3 at{random.range(-c.spread, c.spread), random.range(-2.0f, 2.0f), random.range(-c.spread, c.spread)};
        BodyId body;
        if (i > 0 && i % 5 == 0) {
            d.shape = ShapeKind::sphere;
            d.trigger = false;
            body = space.addBody(at);
            space.setUseGravity(body, false);
            d.body = body;
        }
        ids.push_back(addAt(space, d, at));
        positions.push_back(at);
        bodies.push_back(body);
        layers.push_back(d.layer);
    }
    std::vector<ContactEvent> log;
    std::set<std::pair<uint32_t, uint32_t>> previous;
    for (int frame = 0; frame < frames; ++frame) {
        const bool jump = frame % c.jumpEvery == c.jumpEvery - 1;
        // A third runs on its own, then stands while the others move.
        const bool third = frame % 7 == 3, afterThird = frame % 7 == 4;
        for (int i = 1; i < c.count; ++i) {
            if (!bodies[i].isNone() || (third && i % 3 != frame % 3) || (afterThird && i % 3 == (frame - 1) % 3))
                continue;
            const float step = jump && i % 4 != 0 ? 3 * c.run : (third || i % c.runEvery == 0 ? c.run : c.drift);
            positions[i] += {random.range(-step, step), 0, random.range(-step, step)};
            space.setPose(ids[i], positions[i], Quat::euler({0, frame * 3.0f + i, 0}));
        }
        std::set<std::pair<uint32_t, uint32_t>> current;
        std::vector<ContactEvent> expected;
        for (int i = 0; i < c.count; ++i) {
            for (int j = i + 1; j < c.count; ++j) {
                if (!space.layersCollide(layers[i], layers[j])) continue;
                if (!bodies[i].isNone() && bodies[i] == bodies[j]) continue;
                // A push leaves two volumes just touching: the pair stands or falls with the
                // bounds the search tests first.
                if (!space.bounds(ids[i])->overlaps(*space.bounds(ids[j]))) continue;
                if (!testOverlap(*space.worldShape(ids[i]), *space.worldShape(ids[j])).hit) continue;
                current.insert({ids[i].index, ids[j].index});
                if (!previous.count({ids[i].index, ids[j].index}))
                    expected.push_back({ids[i], ids[j], space.isTrigger(ids[i]) || space.isTrigger(ids[j])});
            }
        }
        space.step(kDt);
        std::vector<ContactEvent> got(space.enterEvents().begin(), space.enterEvents().end());
        EXPECT_EQ(got, expected) << c.count << " volumes, frame " << frame;
        if (got != expected) break;
        log.insert(log.end(), got.begin(), got.end());
        previous = std::move(current);
    }
    return log;
}

TEST(PhysicsSpaceEnter, AMovingCrowdMatchesAllPairsCheckStepAfterStep) {
    const struct {
        CrowdMoves moves;
        size_t atLeast;  // enter events over the run, so that the case tests something
    } cases[] = {
        // Drifting well inside the kept bounds, a few running out of them.
        {{120, 12, 0.02f, 11, 1.5f, 25}, 100},
        // Drifting out of them within a few steps.
        {{300, 25, 0.3f, 7, 2.0f, 16}, 200},
        // Nothing runs; every jump moves most of the crowd at once.
        {{200, 15, 0.05f, 1000000, 1.0f, 10}, 100},
        // A few volumes, each tested against each: on the steps a third moves, the moved ones
        // are tested against the unmoved and against each other.
        {{PhysicsSpace::kScanAtMost, 4, 0.1f, 5, 1.0f, 12}, 30},
    };
    for (const auto& c : cases) {
        std::vector<ContactEvent> log = checkMovingCrowd(c.moves, 90);
        EXPECT_GE(log.size(), c.atLeast) << c.moves.count << " volumes";
    }
}

// A volume moved, turned and scaled through a run of poses holds, after each, the very shape and
// bounds a volume placed there afresh gets: moves that keep the rotation and scale reuse what the
// last placement took from them, and nothing of an earlier pose lingers.
TEST(PhysicsSpacePose, EveryPoseGivesTheShapeAFreshPlacementGives) {
    const Quat turned = Quat::euler({0, 40, 0}), tilted = Quat::euler({25, 0, 10});
    const struct {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    } poses[] = {
        {{1, 0, 2}, turned, {1, 1, 1}},     {{1.5f, 0, 2}, turned, {1, 1, 1}}, {{2, 0.5f, 3}, turned, {1, 1, 1}},
        {{2, 0.5f, 3}, tilted, {1, 1, 1}},  {{-4, 0, 1}, tilted, {1, 1, 1}},   {{-4, 0, 1}, tilted, {2, 1, 1}},
        {{-3, 0, 1}, tilted, {2, 1, 1}},    {{-3, 0, 1}, tilted, {1, 3, 1}},   {{0, 0, 0}, turned, {1, 1, 1}},
        {{0.25f, 0, 0}, turned, {1, 1, 1}},
    };
    VolumeDesc sphere = sphereDesc(0.7f), box, capsule;
    sphere.center = {0.5f, 1, 0};
    box.shape = ShapeKind::box;
    box.halfExtents = {1, 0.5f, 2};
    box.center = {0, 0.5f, 1};
    capsule.shape = ShapeKind::capsule;
    capsule.radius = 0.4f;
    capsule.height = 3;
    capsule.center = {0, 1.5f, 0};
    for (const VolumeDesc& desc : {sphere, box, capsule}) {
        PhysicsSpace moved;
        const VolumeId id = moved.add(desc);
        for (size_t k = 0; k < std::size(poses); ++k) {
            moved.setPose(id, poses[k].position, poses[k].rotation, poses[k].scale);
            moved.step(kDt);
            PhysicsSpace fresh;
            const VolumeId placed = fresh.add(desc);
            fresh.setPose(placed, poses[k].position, poses[k].rotation, poses[k].scale);
            const WorldShape &a = *moved.worldShape(id), &b = *fresh.worldShape(placed);
            auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
            EXPECT_TRUE(a.kind == b.kind && same(a.center, b.center) && same(a.axes, b.axes) && same(a.half, b.half) &&
                        same(a.radius, b.radius) && same(a.p0, b.p0) && same(a.p1, b.p1))
                << "shape " << static_cast<int>(desc.shape) << ", pose " << k;
            EXPECT_EQ(std::memcmp(moved.bounds(id), fresh.bounds(placed), sizeof(Aabb)), 0)
                << "shape " << static_cast<int>(desc.shape) << ", pose " << k;
        }
    }
}

TEST(PhysicsSpaceBody, FallsUnderGravityAndComesToRestOnASolidBox) {
    PhysicsSpace space;
    VolumeDesc ground;
    ground.shape = ShapeKind::box;
    ground.halfExtents = {10, 0.5f, 10};
    VolumeId floor = addAt(space, ground, {0, 0, 0});  // top face at y = 0.5
    BodyId ball = space.addBody({0, 5, 0});
    VolumeId shell = addAt(space, sphereDesc(0.5f, false, 0, ball), {0, 5, 0});

    // Semi-implicit Euler: after n steps the drop is g dt^2 n(n+1)/2.
    for (int i = 0; i < 10; ++i) space.step(kDt);
    EXPECT_NEAR(space.bodyPosition(ball).y, 5.0f - 9.81f * kDt * kDt * 55.0f, 1e-4f);
    EXPECT_NEAR(space.velocity(ball).y, -9.81f * kDt * 10.0f, 1e-4f);

    int enters = 0;
    for (int i = 0; i < 200; ++i) {
        space.step(kDt);
        for (const ContactEvent& e : space.enterEvents()) {
            EXPECT_EQ(e, (ContactEvent{floor, shell, false}));
            ++enters;
        }
    }
    EXPECT_EQ(enters, 1);  // resting contact stays one overlap
    EXPECT_NEAR(space.bodyPosition(ball).y, 1.0f, 0.01f);
    EXPECT_NEAR(space.velocity(ball).y, 0.0f, 0.2f);
    // The volume travelled with its body inside the step.
    EXPECT_EQ(space.worldShape(shell)->center, space.bodyPosition(ball));
}

TEST(PhysicsSpaceBody, ContinuousForceAcceleratesForOneStepAndAccumulates) {
    PhysicsSpace space;
    BodyId body = space.addBody({0, 0, 0});
    space.setUseGravity(body, false);
    space.setMass(body, 2);
    space.addForce(body, {3, 0, 0});
    space.addForce(body, {1, 0, 0});
    space.step(kDt);
    EXPECT_NEAR(space.velocity(body).x, 4.0f / 2.0f * kDt, 1e-6f);
    EXPECT_NEAR(space.bodyPosition(body).x, 4.0f / 2.0f * kDt * kDt, 1e-7f);
    space.step(kDt);  // force cleared: velocity holds
    EXPECT_NEAR(space.velocity(body).x, 4.0f / 2.0f * kDt, 1e-6f);
    EXPECT_THROW(space.setMass(body, 0), std::invalid_argument);
}

TEST(PhysicsSpaceBody, KinematicIsMovedOnlyByItsCaller) {
    PhysicsSpace space;
    BodyId wall = space.addBody({0, 0, 0});
    space.setKinematic(wall, true);
    VolumeId wallShape = addAt(space, sphereDesc(1, false, 0, wall), {0, 0, 0});
    BodyId ball = space.addBody({1.5f, 0, 0});
    space.setUseGravity(ball, false);
    addAt(space, sphereDesc(1, false, 0, ball), {1.5f, 0, 0});
    space.setVelocity(ball, {-1, 0, 0});

    for (int i = 0; i < 5; ++i) {
        space.addForce(wall, {100, 100, 0});
        space.step(kDt);
    }
    EXPECT_EQ(space.bodyPosition(wall), (Vec3{0, 0, 0}));
    EXPECT_EQ(space.worldShape(wallShape)->center, (Vec3{0, 0, 0}));
    // The dynamic ball was pushed back to touching and stopped moving into the wall.
    EXPECT_NEAR(space.bodyPosition(ball).x, 2.0f, 1e-4f);
    EXPECT_NEAR(space.velocity(ball).x, 0.0f, 1e-6f);

    space.setBodyPosition(wall, {-3, 0, 0});
    EXPECT_EQ(space.bodyPosition(wall), (Vec3{-3, 0, 0}));
}

// A body at rest keeps its volumes' placed shapes across steps; once it moves, pushing the old
// pose again must place the volume there anew rather than trust the pose seen before the move.
TEST(PhysicsSpaceBody, VolumesOfARestingBodyStayPlacedUntilTheBodyMoves) {
    PhysicsSpace space;
    const Vec3 pose{1.25f, 0.5f, -3};
    BodyId body = space.addBody(pose);
    space.setUseGravity(body, false);
    VolumeDesc desc = sphereDesc(0.5f, false, 0, body);
    desc.center = {0, 1, 0};
    VolumeId id = addAt(space, desc, pose);
    const WorldShape placed = WorldShape::place(desc, pose, Quat::identity(), {1, 1, 1});
    auto centerBitsMatch = [&](const WorldShape& expected) {
        return std::memcmp(&space.worldShape(id)->center, &expected.center, sizeof(Vec3)) == 0;
    };
    for (int i = 0; i < 3; ++i) {
        space.step(kDt);
        space.setPose(id, pose, Quat::identity(), {1, 1, 1});
        EXPECT_TRUE(centerBitsMatch(placed));
    }
    space.setVelocity(body, {10, 0, 0});
    space.step(kDt);
    EXPECT_NEAR(space.worldShape(id)->center.x, placed.center.x + 10 * kDt, 1e-5f);
    space.setVelocity(body, {0, 0, 0});
    space.setBodyPosition(body, pose);
    space.setPose(id, pose, Quat::identity(), {1, 1, 1});
    EXPECT_TRUE(centerBitsMatch(placed));
    space.step(kDt);
    EXPECT_TRUE(centerBitsMatch(placed));
}

// A body at rest is moved by zero every step, which changes only a negative zero (to a positive
// one). Once such a move has changed nothing the next is skipped, until the body is placed again.
TEST(PhysicsSpaceBody, ARestingBodyIsMovedAgainOnceItIsPlacedAgain) {
    PhysicsSpace space;
    const Vec3 negativeZero{-0.0f, 0.5f, -0.0f};
    BodyId body = space.addBody(negativeZero);
    space.setUseGravity(body, false);
    VolumeId id = addAt(space, sphereDesc(0.5f, false, 0, body), {0, 0.5f, 0});
    VolumeId other = addAt(space, sphereDesc(0.5f), {3, 0.5f, 0});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        space.step(kDt);  // the zero move turns the negative zeros positive
        EXPECT_FALSE(std::signbit(space.bodyPosition(body).x));
        EXPECT_FALSE(std::signbit(space.bodyPosition(body).z));
        space.step(kDt);  // and then changes nothing
        EXPECT_FALSE(std::signbit(space.bodyPosition(body).x));
        space.setBodyPosition(body, negativeZero);
        EXPECT_TRUE(std::signbit(space.bodyPosition(body).x));
    }
    // Its volume, placed again by the caller, still meets others as before.
    space.setPose(id, {2.5f, 0.5f, 0}, Quat::identity());
    std::vector<ContactEvent> events = stepEvents(space);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].a, id);
    EXPECT_EQ(events[0].b, other);
}

// Nothing moves between the steps: only the switch to dynamic decides that the pair pushes apart.
TEST(PhysicsSpaceBody, BecomingDynamicWhileOverlappingPushesApartAtTheNextStep) {
    PhysicsSpace space;
    BodyId bodies[2] = {space.addBody({0, 0, 0}), space.addBody({1, 0, 0})};
    for (int i = 0; i < 2; ++i) {
        space.setKinematic(bodies[i], true);
        space.setUseGravity(bodies[i], false);
        addAt(space, sphereDesc(1, false, 0, bodies[i]), {static_cast<float>(i), 0, 0});
    }
    space.step(kDt);
    space.step(kDt);
    EXPECT_EQ(space.bodyPosition(bodies[1]), (Vec3{1, 0, 0}));
    space.setKinematic(bodies[1], false);
    space.step(kDt);
    EXPECT_NEAR(space.bodyPosition(bodies[1]).x, 2.0f, 1e-5f);
}

TEST(PhysicsSpaceQuery, OverlapSphereHonoursTheLayerMask) {
    PhysicsSpace space;
    VolumeId near0 = addAt(space, sphereDesc(1, false, 0), {2, 0, 0});
    addAt(space, sphereDesc(1, false, 4), {-2, 0, 0});
    addAt(space, sphereDesc(1, false, 0), {9, 0, 0});
    VolumeId near4 = addAt(space, sphereDesc(1, true, 4), {0, 2, 0});
    std::vector<VolumeId> found{VolumeId{}};
    space.overlapSphere({0, 0, 0}, 1, 1u << 0, found);
    EXPECT_EQ(found, (std::vector<VolumeId>{near0}));
    space.overlapSphere({0, 0, 0}, 1, ~0u, found);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(found.back(), near4);
}

}  // namespace
}  // namespace qb
