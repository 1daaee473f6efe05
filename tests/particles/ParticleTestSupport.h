// A null-rendered engine over an in-memory package, effect texts parsed into
// systems, and recording stand-ins for the map and the physics library, for
// the particle tests.
#pragma once
#include "../core/LogCapture.h"
#include "../core/MemoryPackage.h"
#include "../support/EngineTestSupport.h"
#include "core/Parser.h"
#include "core/Timer.h"
#include "particles/ParticleAreaTester.h"
#include "particles/ParticleEffect.h"
#include "particles/ParticlePhysicsBridge.h"
#include "particles/ParticleSystem.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "sound/SoundMaterialParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>


// Inside a building where the test says so; flat ground at a height.
class TestAreaTester : public particle::ParticleAreaTester
{
  public:
    void applyWallRepulsion(Vector3 &, Vector3 &) override {}
    float getObstacleHeight(const Vector3 &) override { return obstacleHeight; }
    float getTerrainHeight(const Vector3 &) override { return terrainHeight; }
    bool isInside(const Vector3 &position) override { return inside && inside(position); }

    std::function<bool(const Vector3 &)> inside;
    float obstacleHeight = 0, terrainHeight = 0;
};

// Bodies that remember what they were told and move only when told.
class TestRigidBody : public particle::ParticleRigidBody
{
  public:
    Vector3 getPosition() const override { return position; }
    Quaternion getRotation() const override { return rotation; }
    Vector3 getVelocity() const override { return velocity; }
    void setRotation(const Quaternion &value) override { rotation = value; }
    void setVelocity(const Vector3 &value) override { velocity = value; }
    void setAngularVelocity(const Vector3 &value) override { angularVelocity = value; }
    void addVelocityChange(const Vector3 &change) override { velocity += change; }
    void setDamping(float value) override { damping = value; }
    void setGroup(int value) override { group = value; }
    void setFurtherInt(int value) override { furtherInt = value; }
    bool isActive() const override { return true; }

    Vector3 position, velocity, angularVelocity, halfExtents;
    Quaternion rotation;
    float damping = 0;
    int group = 0, furtherInt = 0;
};

class TestPhysicsLibrary : public particle::ParticlePhysicsLibrary
{
  public:
    std::shared_ptr<particle::ParticleRigidBody> createBox(const Vector3 &half, const Vector3 &position,
                                                           const Vector3 &) override
    {
        auto body = std::make_shared<TestRigidBody>();
        body->position = position;
        body->halfExtents = half;
        bodies.push_back(body);
        return body;
    }
    std::shared_ptr<particle::ParticleFluidBody> createFluid(const particle::FluidSettings &) override
    {
        ++fluidsMade;
        return nullptr;
    }
    void resetFluidParticleCount() override {}

    std::vector<std::shared_ptr<TestRigidBody>> bodies;
    int fluidsMade = 0;
};

class ParticleTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
    void put(const std::string &name, const std::string &bytes) { enginePackage().files[name] = bytes; }
    // The effect text loaded by the manager; its id.
    int load(const std::string &text, const std::string &fileName = "test.txt");
    // One system of class and body text, cloned and reset, ready to tick.
    std::shared_ptr<particle::ParticleSystem> makeSystem(const std::string &className, const std::string &body);
    void ticks(particle::ParticleSystem &system, int count);

    LogCapture log;
    QuietEngineLogger engineLog;
    IVrell3D *engine = nullptr;
    std::unique_ptr<particle::ParticleEffectManager> manager;
};
