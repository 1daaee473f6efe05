// What the particles ask of the map: the area tester (ground and obstacle
// heights, the inside of buildings, the push away from walls) and the two
// colliders that keep model pieces out of obstacles and bounce them on the
// ground, one leaving units out of its wall test and one counting them.
// The map and the scene are borrowed.
#pragma once
#include "particles/ParticleAreaTester.h"

namespace game
{

class GameMap;
class GameScene;

class MapParticleAreaTester final : public particle::ParticleAreaTester
{
  public:
    MapParticleAreaTester(GameMap &map, GameScene *scene) : map(map), scene(scene) {}
    // A push of up to 4 % of the speed away from the nearest wall, stronger
    // nearer; nothing outside the map or past 7 cells.
    void applyWallRepulsion(Vector3 &position, Vector3 &velocity) override;
    float getObstacleHeight(const Vector3 &position) override;
    float getTerrainHeight(const Vector3 &position) override;
    bool isInside(const Vector3 &position) override;
    void setEnabled(bool value) override { enabled = value; }

  private:
    GameMap &map;
    GameScene *scene;
    bool enabled = true;
};

class MapParticleCollider : public particle::ParticleCollider
{
  public:
    bool collide(const Vector3 &previousPosition, Vector3 &position, Vector3 &velocity, float groundFriction,
                 float bounce, float wallFriction) override;

  protected:
    MapParticleCollider(GameMap &map, GameScene *scene, bool unitsLeftOut);
    // Heights in height units at a position: the floor, and the top of what
    // stands there.
    int floorAt(const Vector3 &position) const;
    int topAt(const Vector3 &position) const;
    int heightUnits(float y) const;
    bool rests(const Vector3 &position) const;

    GameMap &map;
    GameScene *scene;
    bool unitsLeftOut;
    float units = 1;      // height units per world unit
    int unit = 1;         // int(units)
    int step = 1;         // int(units x 1.5): the most a resting piece's ground may vary
    int ceiling = 1;      // int(units x 3.5): above the floor inside a building
    int small = 0, rim = 0; // int(units x 0.2), int(units x 0.3)
};

class GroundParticleCollider final : public MapParticleCollider
{
  public:
    GroundParticleCollider(GameMap &map, GameScene *scene) : MapParticleCollider(map, scene, true) {}
    bool findRestingPosition(Vector3 &previousPosition, Vector3 &velocity, Vector3 &position) override;
};

class OpenParticleCollider final : public MapParticleCollider
{
  public:
    OpenParticleCollider(GameMap &map, GameScene *scene) : MapParticleCollider(map, scene, false) {}
    bool findRestingPosition(Vector3 &, Vector3 &, Vector3 &) override { return true; }
};

} // namespace game
