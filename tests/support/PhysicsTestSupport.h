// Physics libraries on the recording backend or on Bullet, and a script
// runner double that stands for the script bridge.
#pragma once
#include "physics/IScriptRunner.h"
#include "physics/PhysicsLib.h"

#include "platform/physics/recording/RecordingSdk.h"
#include "tests/core/LogCapture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct FakeScriptRunner final : physics::IScriptRunner
{
    std::vector<std::string> calls;
    bool answer = true;
    // Runs inside the call, as the script's commands would.
    std::function<void(const std::string &sub)> body;

    bool runScript(const char *scriptName, const char *subName) override
    {
        calls.push_back(std::string(scriptName) + ":" + subName);
        if (body)
            body(subName);
        return answer;
    }
};

// A library on the recording backend; the group tables start empty.
struct RecordingLib
{
    psdk::RecordingSdkFactory factory;
    std::unique_ptr<physics::PhysicsLib> lib;

    explicit RecordingLib(physics::PhysicsParams params = physics::PhysicsParams(), bool hardware = false,
                          bool hardwareFully = false, bool multithreading = false)
    {
        params.backend = &factory;
        lib = std::make_unique<physics::PhysicsLib>(hardware, hardwareFully, multithreading, &params);
    }
    psdk::RecordingLog &log() { return *factory.log; }
    psdk::RecordingScene &scene() { return *factory.last->getScene(); }
    void step()
    {
        lib->startSimulation(1.0f / 60.0f);
        lib->finishSimulation();
    }
};

// A library on Bullet stepping 1/60 s.
inline std::unique_ptr<physics::PhysicsLib> makeBulletLib(physics::IScriptRunner *runner = nullptr)
{
    physics::PhysicsParams params;
    params.scriptRunner = runner;
    return std::make_unique<physics::PhysicsLib>(false, false, false, &params);
}

inline void runSteps(physics::PhysicsLib &lib, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        lib.startSimulation(1.0f / 60.0f);
        lib.finishSimulation();
    }
}
