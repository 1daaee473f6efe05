// The Varn's grab search among 1,000 resting boxes (the view pyramid and the
// sphere at the tail end, then one ray at each shape they give) against a
// naive search casting a ray at every dynamic actor, in the same run. The
// goal is at most 0.2 times the naive search's time.
#include "physics/ActorBase.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsLib.h"
#include "physics/PhysicsObjects.h"
#include "physics/VarnControllerLocal.h"

#include "core/GameOptionManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int boxCount = 1000;
const Vector3 half(0.3f, 0.3f, 0.3f);

// A 40 x 25 grid, 2 apart, around the tail end at the centre.
Vector3 place(int n)
{
    return Vector3(float(n % 40) * 2.0f - 39, 0, float(n / 40) * 2.0f - 23);
}

struct Scene
{
    std::unique_ptr<physics::GamePhysics> world;
    std::vector<std::unique_ptr<physics::BoxPhysicsObject>> boxes;
    physics::VarnControllerImpl varn;

    Scene()
    {
        game::GameOptionManager::getInstance()->load();
        game::GameOptionManager::getInstance()->setFloatOptionValue(game::OPTION_PHYSICS_GROUND_PLANE_HEIGHT,
                                                                    0);
        physics::PhysicsLib::setCollisionGroupFlag(0, 5, true);
        physics::PhysicsLib::setCollisionGroupFlag(5, 0, true);
        world = std::make_unique<physics::GamePhysics>();
        world->createPhysics(nullptr);
        for (int n = 0; n < boxCount; ++n)
            boxes.push_back(std::make_unique<physics::BoxPhysicsObject>(world.get(), half, 5, 5, place(n)));
        for (int s = 0; s < 120; ++s)
            world->run(nullptr, nullptr);
        physics::readVarnSettings("Varn\n{\n}\n", "bench", varn.settings);
        varn.physicsLib = world->getPhysicsLib();
        varn.currentMaxDistance = varn.settings.maxDistance;
        varn.rootPosition = Vector3(0, 0.5f, -4);
        varn.buildTail();
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

void varnSearch(benchmark::State &state)
{
    Scene &s = scene();
    int found = 0;
    for (auto _ : state)
    {
        s.varn.forgetCandidate();
        s.varn.findGrabCandidate();
        found += s.varn.hasCandidate();
    }
    state.counters["found"] = double(found) / double(state.iterations());
}

// Every dynamic actor gets a ray and the same score.
void naiveSearch(benchmark::State &state)
{
    Scene &s = scene();
    physics::PhysicsLib &lib = *s.world->getPhysicsLib();
    std::vector<physics::ActorBase *> actors;
    for (auto &box : s.boxes)
        actors.push_back(s.world->getImplementingObject(box.get()).get());
    int found = 0;
    for (auto _ : state)
    {
        const Vector3 from = s.varn.tailEndPosition();
        const float reach = s.varn.currentMaxDistance + 0.5f;
        float best = reach;
        physics::ActorBase *bestActor = nullptr;
        for (physics::ActorBase *actor : actors)
        {
            if (!actor->isDynamic())
                continue;
            const Vector3 u = (actor->getMassCentre() - from).getNormalized();
            physics::PhysicsRayHit hit;
            if (!lib.raycastShape(physics::PhysicsShapeRef{actor, 0}, from - u * 2.5f, u, reach + 2.5f, hit))
                continue;
            const float l = (hit.impact - from).getLength();
            const float score = physics::varnCandidateScore(s.varn.settings, l, 1.0f, actor->getMass());
            if (score < best)
                best = score, bestActor = actor;
        }
        found += bestActor != nullptr;
        benchmark::DoNotOptimize(bestActor);
    }
    state.counters["found"] = double(found) / double(state.iterations());
}

} // namespace

BENCHMARK(varnSearch);
BENCHMARK(naiveSearch);
BENCHMARK_MAIN();
