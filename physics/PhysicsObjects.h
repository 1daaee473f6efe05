// The physics object classes by actor shape. Constructors place the object
// directly (no dirty flags): its actor is made there in the next run.
#pragma once
#include "physics/PhysicsObject.h"

#include <string>

namespace physics
{

class ConvexMeshHolder;
class ICookableModel;
class StaticMeshHolder;

class BoxPhysicsObject final : public AbstractPhysicsObject
{
  public:
    // size: half extents.
    BoxPhysicsObject(GamePhysics *physics, const Vector3 &size, float mass, int collisionGroup,
                     const Vector3 &position);
    // shapes: the box list text of PhysicsLib::createBoxActorFromString.
    BoxPhysicsObject(GamePhysics *physics, const std::string &shapes, float mass, int collisionGroup,
                     const Vector3 &position);
    std::shared_ptr<ActorBase> createActor() override;
    // Half extents; zero for a shape list.
    const Vector3 &getSize() const { return size; }

  private:
    Vector3 size;
    float boxMass;
    int group;
    std::string shapes;
};

class CapsulePhysicsObject final : public AbstractPhysicsObject
{
  public:
    CapsulePhysicsObject(GamePhysics *physics, float height, float radius, float mass, int collisionGroup,
                         const Vector3 &position);
    std::shared_ptr<ActorBase> createActor() override;

  private:
    float radius;
    float height;
    float capsuleMass;
    int group;
};

class TwoBoxPhysicsObject final : public AbstractPhysicsObject
{
  public:
    TwoBoxPhysicsObject(GamePhysics *physics, float mass, int collisionGroup, const Vector3 &position);
    std::shared_ptr<ActorBase> createActor() override;

  private:
    float compoundMass;
    int group;
};

class ShelfPhysicsObject final : public AbstractPhysicsObject
{
  public:
    ShelfPhysicsObject(GamePhysics *physics, float mass, int collisionGroup, const Vector3 &position);
    std::shared_ptr<ActorBase> createActor() override;

  private:
    float shelfMass;
    int group;
};

// The mesh comes from the process-wide convex cache: a file is loaded once
// (also when it fails, cached empty) until the game physics is deleted.
class ConvexPhysicsObject final : public AbstractPhysicsObject
{
  public:
    ConvexPhysicsObject(GamePhysics *physics, const std::string &fileName, float mass, int collisionGroup,
                        const Vector3 &position);
    std::shared_ptr<ActorBase> createActor() override;

  private:
    std::string fileName;
    float convexMass;
    int group;
};

// A static triangle mesh: never synchronised, so moving it after creation
// does not move its actor. The mesh is "<model>.cook", cooked from the model
// object when stale, and cached per model file name.
class StaticPhysicsObject final : public AbstractPhysicsObject
{
  public:
    // model: the object to cook from, not owned; let go once the mesh loaded.
    StaticPhysicsObject(GamePhysics *physics, const std::string &modelFileName, const ICookableModel *model,
                        const Vector3 &position, const Quaternion &rotation, int collisionGroup);
    StaticPhysicsObject(GamePhysics *physics, std::shared_ptr<StaticMeshHolder> mesh, const Vector3 &position,
                        const Quaternion &rotation, int collisionGroup);
    ~StaticPhysicsObject() override;
    int getCollisionGroup() const { return group; }
    std::shared_ptr<ActorBase> createActor() override;
    void syncFull(ActorBase &actor) override;
    void syncPush(ActorBase &actor) override;

  private:
    std::shared_ptr<StaticMeshHolder> getMesh();

    std::string modelFileName;
    const ICookableModel *model;
    std::shared_ptr<StaticMeshHolder> mesh;
    int group;
};

// Empties the convex and the static mesh cache (the game physics' deletion).
void clearPhysicsMeshCaches();

} // namespace physics
