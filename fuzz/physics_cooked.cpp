// Fuzzes the cooked mesh reader: the input as a ".cook" file loaded as a
// static and a convex mesh on Bullet, and actors made from what loads.
#include "physics/ActorBase.h"
#include "physics/Cooker.h"
#include "physics/PhysicsLib.h"

#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace norquell::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static physics::PhysicsLib *lib = nullptr;
    if (lib == nullptr)
    {
        FilePackageManager::getInstance().addPackage(std::make_shared<StandardPackage>(), 999);
        physics::PhysicsParams params;
        lib = new physics::PhysicsLib(false, false, false, &params);
    }
    // A name relative to the working directory, as the game's cooked files are.
    const std::string path = "fuzz_cooked_" + std::to_string(getpid()) + ".cook";
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    const bool written = size == 0 || fwrite(data, 1, size, file) == size;
    if (fclose(file) != 0 || !written)
    {
        unlink(path.c_str());
        return 0;
    }
    physics::Cooker::isCookedFileCurrent(path);
    auto mesh = lib->loadStaticMesh(path);
    if (mesh != nullptr && mesh->getMesh() != nullptr)
    {
        auto actor = lib->createStaticMeshActor(mesh, Vector3(), Quaternion());
        physics::PhysicsRayHit hit;
        lib->raycast(Vector3(0, 100, 0), Vector3(0, -1, 0), 200, hit);
    }
    auto convex = lib->loadConvexMesh(path);
    if (convex != nullptr && convex->getMesh() != nullptr)
    {
        auto actor = lib->createConvexActor(convex, Vector3());
        lib->startSimulation(1.0f / 60.0f);
        lib->finishSimulation();
    }
    unlink(path.c_str());
    return 0;
}
