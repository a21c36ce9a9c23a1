#include "presentation/FightFraming.h"

#include <algorithm>
#include <cmath>

#include "battle/PlayerManager.h"
#include "battlefield/TerrainManager.h"
#include "game/GameManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Visibility.h"
#include "platform/ui/Canvas.h"

void FightFraming::describe(qb::TypeBuilder<FightFraming>& t) {
    t.field("offset", &FightFraming::offset);
    t.field("pitch", &FightFraming::pitch);
    t.field("seconds", &FightFraming::seconds);
    t.field("followSeconds", &FightFraming::followSeconds);
    t.field("squadBottom", &FightFraming::squadBottom);
    t.field("squadSide", &FightFraming::squadSide);
    t.field("maxPullBack", &FightFraming::maxPullBack);
    t.field("watchRadius", &FightFraming::watchRadius);
}

namespace {

bool living(const PlayerManager* unit) {
    return unit && unit->stateHero != StateHero::die && unit->gameObject().activeInHierarchy();
}

// Where a point stands from an eye along the view's axes: how far ahead, up and right.
struct Seen {
    float depth, height, side;
};

// The range of turns across [low, high] that keeps points at the side margin, at one pull-back.
struct Span {
    float low = -1e30f, high = 1e30f;
    void hold(const Seen& s, float slope) {
        float half = slope * s.depth;
        low = std::max(low, s.side - half);
        high = std::min(high, s.side + half);
    }
    bool empty() const { return low > high; }
};

// How many pull-backs between none and the most are tried, near to far.
constexpr int kPullSteps = 24;

}  // namespace

FightFraming::Axes FightFraming::FightAxes(const qb::Camera& camera) const {
    qb::Quat turn = camera.gameObject().rotation() * qb::Quat::axisAngle({1, 0, 0}, (pitch - myTilt) * qb::kDegToRad);
    return {turn * qb::Vec3{0, 0, 1}, turn * qb::Vec3{0, 1, 0}, turn * qb::Vec3{1, 0, 0}};
}

bool FightFraming::SquadAt(float& middle, float& front) const {
    const GameManager* game = GameManager::instane;
    if (!game) return false;
    float left = 0, right = 0;
    bool any = false;
    for (const auto& hero : game->myPlayers) {
        if (!living(hero.get())) continue;
        qb::Vec3 p = hero->gameObject().position();
        if (!any) {
            left = right = p.x;
            front = p.z;
            any = true;
            continue;
        }
        left = std::min(left, p.x), right = std::max(right, p.x);
        front = std::max(front, p.z);
    }
    middle = (left + right) * 0.5f;
    return any;
}

void FightFraming::GatherNearEnemies() {
    myNearEnemies.clear();
    const GameManager& game = *GameManager::instane;
    if (!game.myTerrain) return;
    for (const auto& point : game.myTerrain->pointEnemys) {
        if (!point) continue;
        for (const qb::GameObject* child : point->children()) {
            const PlayerManager* enemy = child->getComponent<PlayerManager>();
            if (!living(enemy) || enemy->isBuilding) continue;
            qb::Vec3 p = child->position();
            bool near = false;
            for (const auto& hero : game.myPlayers) {
                if (!living(hero.get())) continue;
                qb::Vec3 d = p - hero->gameObject().position();
                near = near || d.x * d.x + d.z * d.z <= watchRadius * watchRadius;
            }
            if (near) myNearEnemies.push_back(p);
        }
    }
}

void FightFraming::Fit(const qb::Camera& camera, const Axes& axes, float aspect, qb::Vec3 eye,
                       std::span<const qb::Vec3> nearEnemies, float& pull, float& across) const {
    const GameManager& game = *GameManager::instane;
    // The screen's view as slopes from the axis (as cameraProjection widens it): a screen as wide
    // as the portrait reference or wider sees the field of view up and down and more across, a
    // narrower one the reference's width across and more up and down.
    float tanField = std::tan(camera.fieldOfView * qb::kDegToRad * 0.5f);
    float tanUp = tanField * std::max(1.0f, qb::kReferenceAspect / aspect);
    float slopeAcross = (1 - squadSide * 2) * tanField * std::max(aspect, qb::kReferenceAspect);
    float slopeBottom = (squadBottom * 2 - 1) * tanUp;
    // Where a point stands from the eye pulled back by d, and whether it is above the squad's
    // lowest height there (the side is left to the turn across).
    auto seen = [&](qb::Vec3 p, float d) {
        qb::Vec3 v = p - (eye + myBack * d);
        return Seen{qb::dot(v, axes.forward), qb::dot(v, axes.up), qb::dot(v, axes.right)};
    };
    auto high = [&](const Seen& s) { return s.depth > 0 && s.height >= slopeBottom * s.depth; };

    // From no pull-back out, the first that holds the squad and the enemies near it; failing
    // that the farthest that holds the squad, turned towards the enemies as far as it allows.
    pull = maxPullBack;
    across = 0;
    for (int step = 0; step <= kPullSteps; ++step) {
        float d = maxPullBack * static_cast<float>(step) / kPullSteps;
        Span squad;
        bool fits = true;
        for (const auto& hero : game.myPlayers) {
            if (!living(hero.get())) continue;
            Seen s = seen(hero->gameObject().position(), d);
            fits = fits && high(s);
            squad.hold(s, slopeAcross);
        }
        if (!fits || squad.empty()) continue;
        Span all = squad;
        for (qb::Vec3 p : nearEnemies) {
            Seen s = seen(p, d);
            fits = fits && high(s);
            all.hold(s, slopeAcross);
        }
        pull = d;
        if (fits && !all.empty()) {
            across = std::clamp(0.0f, all.low, all.high);
            return;
        }
        // Not all of them: as near the enemies' middle as the squad's own range allows.
        across = std::clamp((all.low + all.high) * 0.5f, squad.low, squad.high);
    }
}

void FightFraming::onLateUpdate() {
    qb::Camera* camera = gameObject().getComponent<qb::Camera>();
    if (!camera) return;
    const GameManager* game = GameManager::instane;
    bool fight = game && game->gameState != StatusGame::menu;
    float target = fight ? 1.0f : 0.0f;
    // Scaled time: the move waits, like the fight, while a video plays.
    float dt = world().time().deltaTime;
    float step = seconds > 0 ? dt / seconds : 1.0f;
    myBlend = target > myBlend ? std::min(target, myBlend + step) : std::max(target, myBlend - step);
    // Eased in and out, so the move starts and lands softly.
    float e = myBlend * myBlend * (3 - 2 * myBlend);

    // The framing only moves the picture: while nothing draws the world (the bot) the squad is
    // not followed, and the camera's drawn view is left as it is; only the fight's start and end
    // are kept, so that a world drawn again frames the fight it is in.
    const qb::AnimationSystem* animation = world().system<qb::AnimationSystem>();
    const bool drawn = !animation || animation->drawn();
    const qb::Vec3 own = camera->gameObject().position();
    float middle = 0, front = 0;
    bool squad = fight && (drawn || !myFraming) && SquadAt(middle, front);
    if (!fight) {
        // Once back at the camera's own view, the next fight frames afresh from where it starts.
        if (myBlend == 0) myFraming = false, myTilt = 0;
    } else if (!myFraming) {
        myFraming = true;
        myHome = own;
        myHomeMiddle = squad ? middle : 0;
        myHomeFront = squad ? front : 0;
        myShift = {};
        myPull = 0;
        myCaughtUp = true;
        myTilt = 0;
        if (squad) {
            const Axes home = FightAxes(*camera);
            qb::Vec3 v = qb::Vec3{middle, 0, front} - (own + offset);
            myHomeBelow = std::atan2(-qb::dot(v, home.up), qb::dot(v, home.forward));
            // Pulling back along the line from the front-most hero to the eye keeps that hero
            // where it stands on screen: the rest of the squad gathers towards it, not towards
            // the middle of the screen.
            myBack = qb::lengthSquared(v) > 1e-6f ? qb::normalized(v) * -1.0f : home.forward * -1.0f;
        } else {
            myBack = FightAxes(*camera).forward * -1.0f;
        }
        myCanvas = world().findComponent<qb::Canvas>();
        // Room for a wave's worth of nearby enemies before the fight, not during it.
        myNearEnemies.reserve(64);
    }
    if (!drawn) {
        // Drawn again, the picture takes the squad's framing at once instead of easing from
        // wherever it was when drawing stopped.
        if (fight) myCaughtUp = false;
        return;
    }
    // The screen's shape, as the renderer reads it.
    qb::Rect whole = myCanvas ? myCanvas->rect() : qb::Rect{};
    float aspect = whole.height > 0 && whole.width > 0 ? whole.width / whole.height : qb::kReferenceAspect;
    // A screen narrower than the portrait reference sees more up and down about the same axis,
    // which would lift the squad towards the middle: there the view turns up until the front-most
    // hero stands as low as on the reference.
    myTilt = myFraming && aspect < qb::kReferenceAspect
                 ? (std::atan(std::tan(myHomeBelow) * qb::kReferenceAspect / aspect) - myHomeBelow) / qb::kDegToRad
                 : 0;
    const Axes axes = FightAxes(*camera);
    if (fight && squad) {
        qb::Vec3 moved{middle - myHomeMiddle, 0, front - myHomeFront};
        float pull = 0, across = 0;
        // The enemies near the squad, from the spawn points where the waves stand: found once
        // a frame, then weighed at every pull-back tried.
        GatherNearEnemies();
        Fit(*camera, axes, aspect, myHome + offset + moved, myNearEnemies, pull, across);
        moved += axes.right * across;
        float follow = followSeconds > 0 && myCaughtUp ? 1 - std::exp(-dt / followSeconds) : 1.0f;
        myCaughtUp = true;
        myShift += (moved - myShift) * follow;
        myPull += (pull - myPull) * follow;
    }
    qb::Vec3 framed = myFraming ? myHome + offset + myShift + myBack * myPull : own + offset;
    camera->drawnOffset = (framed - own) * e;
    camera->drawnPitch = (pitch - myTilt) * e;
}
