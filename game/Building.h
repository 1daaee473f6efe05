// Buildings: one model each, placed by the mission scripts, turned into
// walls, floors and doors for the route search, given static physics and
// shown in the scene. The game's building list holds them; the game deletes
// them at combat end.
#pragma once
#include "core/Vector.h"
#include "game/GameObject.h"

#include <memory>
#include <string>
#include <vector>

class VisualObject;

namespace physics
{
class AbstractPhysicsObject;
class GamePhysics;
class ICookableModel;
} // namespace physics

namespace game
{

class Game;

class Building final : public GameObject
{
  public:
    explicit Building(const char *fileName);
    // The model leaves the roofs and the light modifiers with it.
    ~Building() override;

    int getGameObjectKind() const override { return 0; }
    const char *getTypeText() const override { return "Building"; }

    // The model instance in the scene, owned by the building; none when the
    // model could not be had.
    void createVisual(Game *game);
    VisualObject *getVisualObject() const { return visual; }
    void setPosition(const Vector3 &value);
    const Vector3 &getPosition() const { return position; }
    const std::string &getFileName() const { return fileName; }

    // Static physics over the model; nothing without a visual object.
    void addPhysics(physics::GamePhysics *physics);
    void deletePhysics();
    bool hasPhysics() const { return physicsObject != nullptr; }

  private:
    std::string fileName;
    Vector3 position;
    VisualObject *visual = nullptr;
    std::unique_ptr<physics::ICookableModel> cookable;
    std::shared_ptr<physics::AbstractPhysicsObject> physicsObject;
    Game *game = nullptr;
};

// Holds the game's buildings without owning them.
class BuildingList final : public GameObject
{
  public:
    int getGameObjectKind() const override { return 0; }
    const char *getTypeText() const override { return "BuildingList"; }
    void add(Building *building) { buildings.push_back(building); }
    void remove(Building *building);
    const std::vector<Building *> &getBuildings() const { return buildings; }

  private:
    std::vector<Building *> buildings;
};

// Set by "setTerrainCut": buildings made while it is on mark their floors
// inside a building in the area map.
void setTerrainCut(bool on);
bool isTerrainCutEnabled();

// Makes the building, puts it in the scene at position, paints it into the
// game scene's grids and route search, hides its roofs with the others and
// gives it physics. The building belongs to the game's building list.
Building *createBuilding(Game *game, const Vector3 &position, const char *fileName,
                         physics::GamePhysics *physics);

} // namespace game
