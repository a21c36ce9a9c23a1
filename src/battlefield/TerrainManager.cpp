/*
 * Sets up a level's battlefield and drives its enemy wave through timed self-calls.
 * CreateEnviroment shows one scenery and resets the wave, CreateBuildings fills tower points at
 * random, and CreateEnemys sizes the wave, warms the pools and starts CheckCreateEnemy. That step
 * reschedules itself until maxEnemy units have been spawned, then hands over to CheckBuildings,
 * which polls the points and reports the win. CreateEnviroment has to run before CreateEnemys,
 * because only it sets countEnemy back to zero.
 */
#include "battlefield/TerrainManager.h"

#include <algorithm>
#include <cmath>

#include "battle/FightPools.h"
#include "battle/PlayerManager.h"
#include "game/GameManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/World.h"
#include "platform/math/Rounding.h"

void TerrainManager::describe(qb::TypeBuilder<TerrainManager>& t) {
    t.needsInScene<GameManager>();
    t.field("listEnviroment", &TerrainManager::listEnviroment);
    t.field("pointTowers", &TerrainManager::pointTowers);
    t.field("pointEnemys", &TerrainManager::pointEnemys);
    t.field("preTowers", &TerrainManager::preTowers);
    t.field("preEnemys", &TerrainManager::preEnemys);
    t.field("haveBuilding", &TerrainManager::haveBuilding);
    t.field("enemyEachLevel", &TerrainManager::enemyEachLevel);
    t.field("effectCreateEnemy", &TerrainManager::effectCreateEnemy);
    t.field("maxEnemy", &TerrainManager::maxEnemy, qb::FieldAccess::runtime);
    t.field("countEnemy", &TerrainManager::countEnemy, qb::FieldAccess::runtime);
    t.method("CreateEnviroment", &TerrainManager::CreateEnviroment);
    t.method("CreateBuildings", &TerrainManager::CreateBuildings);
    t.method("CreateEnemys", &TerrainManager::CreateEnemys);
    // The same strings are passed to invoke and cancelInvoke below, so a rename has to reach those
    // calls too.
    t.method("CheckCreateEnemy", &TerrainManager::CheckCreateEnemy);
    t.method("CheckBuildings", &TerrainManager::CheckBuildings);
}

namespace {
void clearPoint(qb::World& world, const qb::ObjectRef& point) {
    if (!point) return;
    for (qb::GameObject* child : point->children()) world.destroy(*child);
}
// Callers take child(0) of a tower point only after this test, which covers both a missing point
// and an empty one.
bool occupied(const qb::ObjectRef& point) { return point && point->childCount() > 0; }
}  // namespace

void TerrainManager::CreateEnviroment() {
    qb::Random& random = world().random();
    for (auto& e : listEnviroment)
        if (e) e->setActive(false);
    if (!listEnviroment.empty()) {
        int e = random.range(0, static_cast<int>(listEnviroment.size()));
        qb::GameObject* chosen = listEnviroment[static_cast<size_t>(e)].get();
        // Every level starts from the scenery's unmirrored scale; the draw may mirror it.
        bool mirror = random.range(0, 2) == 0;
        // Gives 0 to 3 quarter turns; a draw of 3 turns the scenery 270 degrees about the
        // vertical.
        int turns = random.range(0, 4);
        if (chosen) {
            qb::Vec3 scale = chosen->localScale();
            scale.z = mirror ? -std::fabs(scale.z) : std::fabs(scale.z);
            chosen->setLocalScale(scale);
            chosen->setLocalRotation(qb::Quat::euler({0, 90.0f * static_cast<float>(turns), 0}));
            chosen->setActive(true);
        }
    }
    for (auto& p : pointEnemys) clearPoint(world(), p);
    countEnemy = 0;
    // A check left pending from the previous level would otherwise find the cleared points and
    // could report a win for the new one.
    cancelInvoke("CheckCreateEnemy");
    cancelInvoke("CheckBuildings");
}

void TerrainManager::CreateBuildings() {
    if (!haveBuilding) return;
    for (auto& p : pointTowers) clearPoint(world(), p);
    qb::Random& random = world().random();
    for (auto& p : pointTowers) {
        // Each point has an even chance of staying empty, so the number of towers varies from
        // level to level.
        if (random.range(0, 2) != 0) continue;
        int t = random.range(0, static_cast<int>(preTowers.size()));
        if (p && !preTowers.empty() && preTowers[static_cast<size_t>(t)])
            world().spawn(*preTowers[static_cast<size_t>(t)].get(), *p);
    }
}

void TerrainManager::CreateEnemys() {
    for (auto& p : pointEnemys) clearPoint(world(), p);
    int level = gameManager(*this).myLevel;
    // Fixed sizes up to level 10: levels 4 and 5 get 12, levels 6 to 10 get 20. Beyond that the
    // size is drawn, with the upper end excluded: the default {10, 15} gives 10 to 14.
    if (level <= 1)
        maxEnemy = 2;
    else if (level == 2)
        maxEnemy = 4;
    else if (level == 3)
        maxEnemy = 8;
    else if (level <= 5)
        maxEnemy = 12;
    else if (level <= 10)
        maxEnemy = 20;
    else
        maxEnemy = world().random().range(qb::roundHalfEven(enemyEachLevel.x), qb::roundHalfEven(enemyEachLevel.y));
    // Needs maxEnemy to be set already, and has to come before CheckCreateEnemy, which may spawn
    // the first enemy at once.
    WarmPools();
    cancelInvoke("CheckCreateEnemy");
    CheckCreateEnemy();
}

namespace {
// The clips of the sounds in a tree standing on the field, made before the fight plays them.
void prepareSounds(const qb::GameObject& object) {
    for (const auto& c : object.components())
        if (c->typeInfo().isA(qb::SoundSource::staticType())) static_cast<const qb::SoundSource&>(*c).prepare();
    for (const qb::GameObject* child : object.children()) prepareSounds(*child);
}
}  // namespace

// The squad and the towers are on the field already; the enemies are counted from the wave, every
// kind the level may send as if the whole wave were of that kind.
void TerrainManager::WarmPools() {
    GameManager& game = gameManager(*this);
    // A negative size would turn into a huge count when cast to size_t.
    const size_t wave = static_cast<size_t>(std::max(maxEnemy, 0));
    const size_t squad = game.myPlayers.size();
    size_t towers = 0;
    for (const auto& q : pointTowers)
        if (occupied(q)) ++towers;
    FightPools pools;
    for (size_t i = 0; i < preEnemys.size(); ++i) {
        // Eligibility also guarantees that the template exists and carries a PlayerManager, so the
        // dereferences below need no checks.
        if (!IsEligible(i)) continue;
        world().prewarm(*preEnemys[i].get(), wave);
        pools.AddUnit(*preEnemys[i]->getComponent<PlayerManager>(), wave, squad);
    }
    for (const auto& hero : game.myPlayers) {
        if (!hero) continue;
        pools.AddUnit(*hero, 1, wave + towers);
        prepareSounds(hero->gameObject());
    }
    for (const auto& q : pointTowers) {
        if (!occupied(q)) continue;
        prepareSounds(*q->child(0));
        if (const PlayerManager* tower = q->child(0)->getComponent<PlayerManager>()) pools.AddUnit(*tower, 1, squad);
    }
    // A tower destroyed in the fight goes back to its pool.
    for (const auto& t : preTowers)
        if (t) world().reservePool(*t.get(), towers);
    pools.AddTexts(game, wave + squad + towers);
    pools.Add(effectCreateEnemy, wave);
    pools.Warm(world());
}

bool TerrainManager::IsEligible(size_t i) const {
    const PlayerManager* unit = preEnemys[i] ? preEnemys[i]->getComponent<PlayerManager>() : nullptr;
    return unit && unit->myLevel <= gameManager(*this).myLevel;
}

void TerrainManager::CheckCreateEnemy() {
    // countEnemy counts spawns, not survivors, so kills never extend the wave. This branch
    // schedules no further spawn.
    if (countEnemy >= maxEnemy) {
        cancelInvoke("CheckBuildings");
        CheckBuildings();
        return;
    }
    // Scheduled before the early returns, so a turn that finds a crowded point or no eligible
    // template is only skipped and tried again 0.75 seconds later.
    invoke("CheckCreateEnemy", 0.75f);
    if (pointEnemys.empty()) return;
    qb::Random& random = world().random();
    int p = random.range(0, static_cast<int>(pointEnemys.size()));
    qb::GameObject* point = pointEnemys[static_cast<size_t>(p)].get();
    // A point takes a new enemy while it holds at most one child.
    if (!point || point->childCount() > 1) return;

    GameManager& game = gameManager(*this);
    // The j-th eligible template, counted twice instead of listed: no list per spawn.
    int eligible = 0;
    for (size_t i = 0; i < preEnemys.size(); ++i) eligible += IsEligible(i);
    if (eligible == 0) return;
    int j = random.range(0, eligible);
    size_t chosen = 0;
    // j drops only on eligible entries. With entries 0, 2 and 3 eligible and j = 1, entry 0 lowers
    // j to 0, entry 1 is passed over and entry 2 is chosen.
    for (size_t i = 0; i < preEnemys.size(); ++i)
        if (IsEligible(i) && j-- == 0) {
            chosen = i;
            break;
        }
    qb::GameObject& enemy = world().spawn(*preEnemys[chosen].get(), *point);

    PlayerManager* hero = nullptr;
    float best = 0;
    float x = point->position().x;
    for (auto& member : game.myPlayers) {
        if (!member || member->stateHero == StateHero::die) continue;
        // Only the sideways distance along x decides which living hero is nearest.
        float d = std::fabs(member->gameObject().position().x - x);
        if (!hero || d < best) {
            hero = member.get();
            best = d;
        }
    }
    // With no hero alive the first squad member stands in; SetRun ignores a dead unit, so the
    // enemy does not run to it.
    if (!hero && !game.myPlayers.empty()) hero = game.myPlayers.front().get();
    if (auto* unit = enemy.getComponent<PlayerManager>(); unit && hero) unit->SetAttack(hero);

    if (effectCreateEnemy) world().destroy(world().spawn(*effectCreateEnemy.get(), *point), 2);
    countEnemy += 1;
}

void TerrainManager::CheckBuildings() {
    // A killed enemy still fills its point until its object is destroyed, which SetDying requests
    // with a delay of 1 second, so the win waits for that.
    for (auto& p : pointEnemys)
        if (occupied(p)) {
            invoke("CheckBuildings", 1);
            return;
        }
    for (auto& q : pointTowers) {
        if (!occupied(q)) continue;
        PlayerManager* tower = q->child(0)->getComponent<PlayerManager>();
        // Towers are taken one at a time in list order. Only living heroes without a living target
        // are sent, so a hero already fighting is not redirected.
        for (auto& member : gameManager(*this).myPlayers)
            if (member && member->DoNothing()) member->SetAttack(tower);
        invoke("CheckBuildings", 1);
        return;
    }
    // Reached only when enemy and tower points are all empty; nothing is rescheduled here, so the
    // polling ends.
    gameManager(*this).ShowGameOver(true);
}
