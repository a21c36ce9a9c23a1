#pragma once
// The battlefield: picks and turns the environment, places towers, spawns the level's enemy
// wave one by one and reports the won level once every point is empty.
#include <vector>

#include "platform/core/TypeBuilder.h"

class TerrainManager : public qb::Component {
    QB_COMPONENT(TerrainManager)
public:
    std::vector<qb::ObjectRef> listEnviroment;
    std::vector<qb::ObjectRef> pointTowers;
    std::vector<qb::ObjectRef> pointEnemys;
    std::vector<qb::Template> preTowers;
    std::vector<qb::Template> preEnemys;
    bool haveBuilding = true;
    qb::Vec2 enemyEachLevel{10, 15};
    qb::Template effectCreateEnemy;

private:
    int maxEnemy = 10;
    int countEnemy = 0;

public:
    static void describe(qb::TypeBuilder<TerrainManager>& t);

    void CreateEnviroment();
    void CreateBuildings();
    void CreateEnemys();

    int waveSize() const { return maxEnemy; }
    int spawnedCount() const { return countEnemy; }

private:
    void CheckCreateEnemy();
    void CheckBuildings();
    // Whether preEnemys[i] may come at the game's current level.
    bool IsEligible(size_t i) const;
    // Copies of what the fight spawns, made before it starts from the level's own wave.
    void WarmPools();
};
