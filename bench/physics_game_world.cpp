// 500 boxes on the ground plane, 20 of them kept moving: a game physics run
// (collect, create, synchronise, dispatch, start) against the same library
// scene stepped alone, in the same run. The goal is at most 1.15 times the
// library's time per step.
#include "physics/ActorBase.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsLib.h"
#include "physics/PhysicsObjects.h"

#include "core/GameOptionManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int boxCount = 500;
constexpr int movingCount = 20;
constexpr int settleSteps = 300; // the resting boxes fall asleep
const Vector3 half(0.4f, 0.4f, 0.4f);

// A 25 x 20 grid, 3 apart: the moving boxes swing by less than that.
Vector3 place(int n)
{
    return Vector3(float(n % 25) * 3.0f - 36, 0, float(n / 25) * 3.0f - 30);
}

// Every 25th box swings along x.
bool isMoving(int n)
{
    return n % 25 == 0;
}

Vector3 swing(int step)
{
    return Vector3(0.5f * std::cos(float(step) * 0.05f), 0, 0);
}

// One game physics with its library on Bullet, made from the options.
std::unique_ptr<physics::GamePhysics> makeWorld()
{
    static bool loaded = false;
    if (!loaded)
    {
        game::GameOptionManager::getInstance()->load();
        game::GameOptionManager::getInstance()->setFloatOptionValue(game::OPTION_PHYSICS_GROUND_PLANE_HEIGHT,
                                                                    0);
        physics::PhysicsLib::setCollisionGroupFlag(0, 1, true);
        physics::PhysicsLib::setCollisionGroupFlag(1, 0, true);
        physics::PhysicsLib::setCollisionGroupFlag(1, 1, true);
        loaded = true;
    }
    auto world = std::make_unique<physics::GamePhysics>();
    world->createPhysics(nullptr);
    return world;
}

void libraryAlone(benchmark::State &state)
{
    std::unique_ptr<physics::GamePhysics> world = makeWorld();
    physics::PhysicsLib &lib = *world->getPhysicsLib();
    std::vector<std::shared_ptr<physics::BoxActor>> boxes;
    std::vector<physics::ActorBase *> moving;
    for (int n = 0; n < boxCount; ++n)
    {
        boxes.push_back(lib.createBoxActor(half, place(n), Vector3()));
        boxes.back()->setMass(5);
        boxes.back()->setCollisionGroup(1);
        if (isMoving(n))
            moving.push_back(boxes.back().get());
    }
    int step = 0;
    auto oneStep = [&]
    {
        for (physics::ActorBase *box : moving)
            box->setVelocity(swing(step));
        lib.startSimulation(0.015f);
        lib.finishSimulation();
        ++step;
    };
    for (int s = 0; s < settleSteps; ++s)
        oneStep();
    for (auto _ : state)
        oneStep();
    std::vector<physics::ActorBase *> active;
    lib.getActiveActors(active, false);
    state.counters["active"] = double(active.size());
}

void gamePhysicsRun(benchmark::State &state)
{
    std::unique_ptr<physics::GamePhysics> world = makeWorld();
    std::vector<std::unique_ptr<physics::BoxPhysicsObject>> boxes;
    std::vector<physics::BoxPhysicsObject *> moving;
    for (int n = 0; n < boxCount; ++n)
    {
        boxes.push_back(std::make_unique<physics::BoxPhysicsObject>(world.get(), half, 5, 1, place(n)));
        if (isMoving(n))
            moving.push_back(boxes.back().get());
    }
    int step = 0;
    auto oneStep = [&]
    {
        for (physics::BoxPhysicsObject *box : moving)
            box->setVelocity(swing(step));
        world->run(nullptr, nullptr);
        ++step;
    };
    for (int s = 0; s < settleSteps; ++s)
        oneStep();
    for (auto _ : state)
        oneStep();
    std::vector<physics::ActorBase *> active;
    world->getPhysicsLib()->getActiveActors(active, false);
    state.counters["active"] = double(active.size());
    boxes.clear();
}

} // namespace

BENCHMARK(libraryAlone)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(gamePhysicsRun)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK_MAIN();
