// The flying element: it covers a share of the remaining way each frame, shrinks, and on arrival
// (0.01 or closer) goes back to where it started, hidden.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "presentation/MoveEffect.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;

namespace {

struct Flight {
    FixtureGame g;
    qb::GameObject* coin = nullptr;
    qb::UiRect* rect = nullptr;
    MoveEffect* move = nullptr;

    // Both elements anchored at the canvas corner with no size, so their pivots sit exactly at their
    // positions.
    Flight(float startX, float speed) {
        qb::GameObject& canvas = g.world().createObject("Canvas");
        canvas.addComponent<qb::Canvas>();
        qb::GameObject& target = g.world().createObject("Counter", &canvas);
        qb::UiRect& targetRect = target.addComponent<qb::UiRect>();
        targetRect.anchorMin = targetRect.anchorMax = {0, 0};
        targetRect.size = {0, 0};
        coin = &g.world().createObject("Coin", &canvas);
        rect = &coin->addComponent<qb::UiRect>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->size = {0, 0};
        rect->position = {startX, 0};
        coin->setLocalScale({2, 2, 2});
        move = &coin->addComponent<MoveEffect>();
        move->uiTarget = &targetRect;
        move->speedMove = speed;
        g.frame();  // start: the origin is recorded
        move->CallStart();
    }
};

struct ArrivalCase {
    const char* name;
    float startX;
    float speed;
    bool arrivesInOneFrame;
};
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class Arrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(Arrival, EndsInTheFirstFrameAtMostOneHundredthAway) {
    const ArrivalCase& c = GetParam();
    Flight f(c.startX, c.speed);
    f.g.frame();
    EXPECT_EQ(f.move->isStart, !c.arrivesInOneFrame);
    EXPECT_EQ(f.coin->activeSelf(), !c.arrivesInOneFrame);
    if (c.arrivesInOneFrame) {
        EXPECT_EQ(f.rect->position.x, c.startX);
        EXPECT_EQ(f.coin->localScale().x, 2.0f);
    }
}

// With 1/8 s frames: speed 0 stands still, speed 8 covers the whole way in one frame.
INSTANTIATE_TEST_SUITE_P(Cases, Arrival,
                         ::testing::Values(ArrivalCase{"ExactlyOneHundredth", 0.01f, 0, true},
                                           ArrivalCase{"JustOverOneHundredth", std::nextafter(0.01f, 1.0f), 0, false},
                                           ArrivalCase{"WholeWayInOneFrame", 300, 8, true},
                                           ArrivalCase{"BeyondWholeWayClamped", 300, 80, true},
                                           ArrivalCase{"HalfWay", 300, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Arrival, EachFrameCoversItsShareOfTheRemainingWayAndShrinks) {
    Flight f(300, 4);  // t = 0.5
    f.g.frame();
    EXPECT_FLOAT_EQ(f.rect->position.x, 150);
    EXPECT_FLOAT_EQ(f.coin->localScale().x, 1.08f);
    f.g.frame();
    EXPECT_FLOAT_EQ(f.rect->position.x, 75);
    // It slows down and lands after enough halvings, back home and hidden.
    f.g.frames(20);
    EXPECT_FALSE(f.coin->activeSelf());
    EXPECT_EQ(f.rect->position.x, 300);
    EXPECT_EQ(f.coin->localScale().x, 2.0f);
}

}  // namespace
