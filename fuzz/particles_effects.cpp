// Fuzzes the particle effect file reader: the input as an effect file, read
// into a template; a running instance of it is ticked and drawn a few
// times with a physics library that takes every body and fluid.
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/Timer.h"
#include "particles/ParticleEffect.h"
#include "particles/ParticlePhysicsBridge.h"
#include "particles/ParticleSystem.h"
#include "core/FileSource.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "sound/SoundMaterialParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Takes one effect from text to release: the parsed input becomes a template, an instance of it
// goes through four rounds of ticking, physics and drawing, then an explosion is applied and the
// physics is released. The types here supply what the engine and the manager ask for: a log that
// drops its lines, model files made in memory, and bodies and fluids without a simulation behind
// them. Engine, files and physics library are static and shared by all inputs, while the parser
// and the manager are new for each one.
struct QuietLogger : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};

// Every model name the effect asks for is one small model: a box of pieces
// with spawn helpers, so the vertex and piece paths run.
class FixtureFiles final : public IFileSource
{
  public:
    // The model is written to bytes once, so that the engine later loads it through its own file
    // reader.
    FixtureFiles()
    {
        vrell::ModelFile model;
        model.objects.push_back(vrell::makeBoxObject("piece1", Vector3(0.2f, 0.1f, 0.3f), -1));
        model.objects.push_back(vrell::makeCylinderObject("piece2", 0.1f, 0.4f, 6, -1));
        // Gives names ending in 1, 2 and 3, with 0.2, 0.4 and 0.6 in element 12 of their
        // transforms.
        for (int i = 1; i <= 3; ++i)
        {
            vrell::ModelFileHelper helper;
            helper.name = "HELPER_BONE_ParticleSpawn" + std::to_string(i);
            helper.transform.m[12] = 0.2f * float(i);
            model.helpers.push_back(helper);
        }
        std::vector<uint8_t> written;
        vrell::writeModelFile(model, written);
        bytes.assign(written.begin(), written.end());
    }
    bool readFile(const std::string &name, std::vector<unsigned char> &data) override
    {
        data.clear();
        // The length test comes first, because size() - 4 would wrap around for a shorter name.
        // The match is case-sensitive: "a.v3d" is served, "a.V3D" is not.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".v3d") != 0)
            return false;
        data = bytes;
        return true;
    }
    std::vector<unsigned char> bytes;
};

// Nothing here moves by itself: a velocity is stored but never added to the position, which stays
// where createBox put it.
class StillBody final : public particle::ParticleRigidBody
{
  public:
    Vector3 getPosition() const override { return position; }
    Quaternion getRotation() const override { return rotation; }
    Vector3 getVelocity() const override { return velocity; }
    void setRotation(const Quaternion &value) override { rotation = value; }
    void setVelocity(const Vector3 &value) override { velocity = value; }
    void setAngularVelocity(const Vector3 &) override {}
    void addVelocityChange(const Vector3 &change) override { velocity += change; }
    void setDamping(float) override {}
    void setGroup(int) override {}
    void setFurtherInt(int) override {}
    bool isActive() const override { return true; }
    Vector3 position, velocity;
    Quaternion rotation;
};

// Keeps what it is given, up to its size, and ages it a step per refresh.
class KeepingFluid final : public particle::ParticleFluidBody
{
  public:
    explicit KeepingFluid(int size) : size(size) {}
    void addParticles(const particle::FluidParticleRecord *records, int count) override
    {
        // The limit is tested for each record, so a batch can be taken in part: with size 4096 and
        // 4090 kept, a batch of 10 adds 6 and the rest are dropped.
        for (int i = 0; i < count && int(kept.size()) < size; ++i)
        {
            kept.push_back(records[i]);
            // Replaces the id the caller gave with a running number.
            kept.back().id = next++;
        }
    }
    void setExternalAcceleration(const Vector3 &) override {}
    void refresh() override
    {
        std::vector<particle::FluidParticleRecord> living;
        // Ages a copy of each record and keeps those not below zero: a life of 0.02 survives one
        // refresh and is gone after the second.
        for (particle::FluidParticleRecord record : kept)
            if ((record.life -= 0.015f) >= 0)
                living.push_back(record);
        kept.swap(living);
    }
    const particle::FluidParticleRecord *getParticles(int &count) const override
    {
        // The pointer holds only until the next addParticles or refresh, which may move or replace
        // the records.
        count = int(kept.size());
        return kept.data();
    }
    int size;
    uint32_t next = 1;
    std::vector<particle::FluidParticleRecord> kept;
};

class TakingLibrary final : public particle::ParticlePhysicsLibrary
{
  public:
    std::shared_ptr<particle::ParticleRigidBody> createBox(const Vector3 &, const Vector3 &position,
                                                           const Vector3 &) override
    {
        auto body = std::make_shared<StillBody>();
        body->position = position;
        return body;
    }
    std::shared_ptr<particle::ParticleFluidBody> createFluid(const particle::FluidSettings &settings) override
    {
        // Bounds what an effect file can ask for: 100000 becomes 4096, and zero or less gives a
        // fluid that takes nothing.
        return std::make_shared<KeepingFluid>(std::min(settings.maxParticles, 4096));
    }
    void resetFluidParticleCount() override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QuietLogger engineLog;
    static FixtureFiles files;
    // Created after the log and the files it is given pointers to; the renderer variable is set
    // before the engine is made.
    static IVrell3D *engine = []
    {
        Logger::getInstance()->setLogLevel(0);
        setenv("VARN_RENDERER", "null", 1);
        return IVrell3D::Create_Vrell3D_Interface(true, &files, &engineLog);
    }();
    static IVrell3D_Model *spawnModel = []
    {
        IVrell3D_Model *model = engine->createModel();
        model->loadFile("spawn.v3d");
        return model;
    }();
    static std::shared_ptr<TakingLibrary> library = std::make_shared<TakingLibrary>();
    // The same seed for every input, so that a run doesn't depend on the random numbers used by
    // earlier ones.
    Randomizer::getInstance()->seed(1);

    norquell::editor::Parser parser(false, false);
    parser.readText(std::string_view(reinterpret_cast<const char *>(data), size), "fuzz.txt");
    particle::ParticleEffectManager manager(engine, engine->getScene(), std::make_unique<sfx::SoundMaterialParser>(""));
    manager.setPhysicsEnabled(true);
    manager.getPhysicsBridge()->setPhysics(library);
    const int id = manager.loadParticleEffect(parser, "fuzz.txt");
    // Text that gives no effect is a normal result; once there is an id, however, an instance must
    // come of it.
    if (id < 0)
        return 0;
    std::shared_ptr<particle::ParticleEffect> effect = manager.addEffectInstance(id);
    if (!effect)
        __builtin_trap();
    effect->setPosition(Vector3(1, 2, 3));
    effect->setVelocity(Vector3(0.1f, 0, 0));
    effect->setRotationDegrees(Vector3(10, 20, 30));
    // The first byte picks whether a spawn model is used: a space (32) sets it, a "#" (35)
    // doesn't. The size is tested first, as an empty input has no byte to read.
    if (size > 0 && data[0] % 2 == 0)
        effect->setSpawnModel(spawnModel);
    for (int tick = 0; tick < 4; ++tick)
    {
        effect->applyToSystems();
        manager.tick();
        manager.updatePhysics();
        manager.render();
        engine->getScene()->render(false);
    }
    manager.applyExplosion(Vector3(), 1.0f, 5.0f);
    manager.updatePhysics();
    manager.releasePhysics();
    // The static model outlives this input, so it is detached before the effect and the manager
    // are destroyed.
    effect->setSpawnModel(nullptr);
    return 0;
}
