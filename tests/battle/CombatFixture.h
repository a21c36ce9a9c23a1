#pragma once
// A small battle world for the combat tests: the fixture assets (tests/scenes/combat_assets), a
// minimal GameManager in play state, units spawned from templates whose animator only records
// the triggers it receives, and readers for the triggers and floating texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/headless/HeadlessRunner.h"
#include "battle/BulletManager.h"
#include "battle/PlayerManager.h"
#include "game/GameManager.h"
#include "main/GameHost.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Widgets.h"

inline std::filesystem::path combatAssets() { return std::filesystem::path(QB_TEST_SCENES_DIR) / "combat_assets"; }

class CombatFixture : public ::testing::Test {
protected:
    explicit CombatFixture(uint64_t seed = 7)
        : host(quillbrook::HostConfig{combatAssets(), {}, seed, false, nullptr}), runner(host.world(), 1.0f / 60.0f) {
        host.startFile(combatAssets() / "scenes" / "battle.json");
        runner.frame();
        game().gameState = StatusGame::play;
    }

    qb::World& world() { return host.world(); }
    // A clear failure, not a null dereference, when the scene has no controller (or has not started).
    GameManager& game() {
        if (!GameManager::instane) throw std::runtime_error("the fixture scene has no GameManager (started?)");
        return *GameManager::instane;
    }
    void frames(long n = 1) { runner.frames(n); }

    // Placed now; its start step runs at the next frame.
    PlayerManager& spawn(const char* templateFile, qb::Vec3 at) {
        qb::GameObject& o = world().spawn(world().templateNamed(templateFile), at, qb::Quat::identity());
        return *o.getComponent<PlayerManager>();
    }
    PlayerManager& hero(qb::Vec3 at) { return spawn("templates/hero.json", at); }
    PlayerManager& enemy(qb::Vec3 at) { return spawn("templates/enemy.json", at); }
    // An enemy that stands still and attacks nobody: a target for heroes and projectiles.
    PlayerManager& dummy(qb::Vec3 at) {
        PlayerManager& e = enemy(at);
        e.layerEnemy.bits = 0;
        e.speedMove = 0;
        e.cooldown = 1000;
        return e;
    }

    // Triggers set on the unit's animator since the last call, in parameter order; clears them.
    static std::vector<std::string> fired(PlayerManager& unit) {
        std::vector<std::string> out;
        qb::AnimatorInstance& ani = *unit.myAni->instance();
        for (const auto& p : ani.controller().parameters()) {
            qb::ParamId id = ani.findParam(p.name);
            if (ani.value(id) != 0) out.push_back(p.name);
            ani.resetTrigger(id);
        }
        return out;
    }

    // Labels of the live floating texts, oldest first.
    std::vector<qb::Text3D*> texts() {
        std::vector<qb::Text3D*> out;
        for (qb::GameObject* root : world().roots())
            if (root->name() == "DamageShow" && !root->isPendingDestroy())
                out.push_back(root->child(0)->getComponent<qb::Text3D>());
        return out;
    }
    std::vector<std::string> textStrings() {
        std::vector<std::string> out;
        for (qb::Text3D* t : texts()) out.push_back(t->text);
        return out;
    }
    size_t countRoots(const std::string& name) {
        size_t n = 0;
        for (qb::GameObject* root : world().roots()) n += root->name() == name && !root->isPendingDestroy();
        return n;
    }
    std::vector<BulletManager*> bullets() {
        std::vector<BulletManager*> out;
        for (BulletManager* b : world().findComponents<BulletManager>())
            if (!b->gameObject().isPendingDestroy()) out.push_back(b);
        return out;
    }

    quillbrook::GameHost host;
    qb::HeadlessRunner runner;
};
