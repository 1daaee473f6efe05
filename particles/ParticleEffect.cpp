// Particle effects, the effect loader and the running systems.
#include "particles/ParticleEffect.h"

#include "core/Logger.h"
#include "core/Parser.h"
#include "core/TextUtils.h"
#include "particles/ArrayParticleSystem.h"
#include "particles/ModelParticleSystem.h"
#include "particles/ParticlePhysicsBridge.h"
#include "particles/ParticleSystemClasses.h"
#include "sound/SoundMaterialParser.h"

#include <algorithm>

namespace particle
{

// [effect]

ParticleEffect::ParticleEffect() = default;

ParticleEffect::~ParticleEffect() = default;

// The factor goes straight to the systems and isn't kept here, so a system added after the call
// doesn't receive it.
void ParticleEffect::setEmitFactor(float factor)
{
    for (const std::shared_ptr<ParticleSystem> &system : systems)
        system->setEmitFactor(factor);
}

void ParticleEffect::setLighting(const Vector3 &color, const int16_t ids[5])
{
    // Stored only; the systems see the new light at the next applyToSystems.
    lightColor = color;
    // Null keeps the ids set earlier, or the initial -1 values. Otherwise exactly five are read,
    // so a shorter array would be overrun.
    if (ids != nullptr)
        std::copy(ids, ids + 5, lightIds);
}

// The position, velocity, rotation, collider and area tester setters only store their values, and
// this is where they reach the systems. A system added since the last call holds none of them
// until the next one.
void ParticleEffect::applyToSystems()
{
    for (const std::shared_ptr<ParticleSystem> &system : systems)
    {
        system->setLighting(lightColor, lightIds);
        system->setClassObject(classObject);
        system->setAreaTester(areaTester);
        system->setPosition(position);
        system->setVelocity(velocity);
        system->setRotationDegrees(rotationDegrees);
        system->setRotation(rotation);
    }
}

void ParticleEffect::stopEmitting()
{
    for (const std::shared_ptr<ParticleSystem> &system : systems)
        system->stopEmitting();
}

bool ParticleEffect::hasFinishedSystem() const
{
    // An effect without systems gives false, so an empty effect never counts as finished here.
    return std::any_of(systems.begin(), systems.end(),
                       [](const std::shared_ptr<ParticleSystem> &system) { return system->isFinished(); });
}

// The match is exact, capitals included. An unknown name appends nothing, so indices can differ
// from the file's numbering: if system0 has an unknown class and system1 is a "spray",
// getSystem(0) is the spray.
std::shared_ptr<ParticleSystem> ParticleEffect::addSystem(const std::string &className)
{
    std::shared_ptr<ParticleSystem> made;
    if (className == "spray")
        made = std::make_shared<SprayParticleSystem>();
    else if (className == "cloud")
        made = std::make_shared<CloudParticleSystem>();
    else if (className == "parray")
        made = std::make_shared<ArrayParticleSystem>();
    else if (className == "modelp")
        made = std::make_shared<ModelParticleSystem>();
    if (made)
        systems.push_back(made);
    return made;
}

void ParticleEffect::removeSystem(int index)
{
    // An index out of range is ignored. Later systems move down one place, and a system that the
    // manager also runs goes on ticking there through the manager's own pointer.
    if (index >= 0 && index < int(systems.size()))
        systems.erase(systems.begin() + index);
}

void ParticleEffect::setSpawnModel(IVrell3D_Model *model)
{
    for (const std::shared_ptr<ParticleSystem> &system : systems)
        system->setSpawnModel(model);
}

// [manager]

ParticleEffectManager::ParticleEffectManager(IVrell3D *engine, IVrell3D_Scene *scene)
    : ParticleEffectManager(engine, scene, std::make_unique<sfx::SoundMaterialParser>())
{
}

ParticleEffectManager::ParticleEffectManager(IVrell3D *engine, IVrell3D_Scene *scene,
                                             std::unique_ptr<sfx::SoundMaterialParser> soundMaterials)
    : engine(engine), scene(scene), soundMaterials(std::move(soundMaterials))
{
}

ParticleEffectManager::~ParticleEffectManager()
{
    // The systems go before the bridge. An effect or system still held elsewhere outlives this,
    // since only the manager's shares are dropped.
    runningSystems.clear();
    templates.clear();
    physicsBridge.reset();
}

int ParticleEffectManager::loadParticleEffect(const norquell::editor::Parser &parser, const std::string &fileName)
{
    const norquell::editor::ParserGroup &effect = parser.getRootGroup().getSubGroup("effect");
    const int count = stringToIntOrDefault(effect.getValueWithDefault("num_systems", "0"), 0);
    // A missing "num_systems" reads as 0 and ends here too, before any template is stored, so a
    // refused file uses up no id.
    if (count < 1)
        return -1;
    // With a count of 300, system0 to system255 are loaded and the rest ignored.
    if (count > maxSystems)
        Logger::getInstance()->warning("ParticleEffectManager::loadParticleEffect - Effect file " + fileName +
                                       " names " + std::to_string(count) + " systems, only the first " +
                                       std::to_string(maxSystems) + " are loaded.");
    std::shared_ptr<ParticleEffect> made;
    for (int i = 0; i < std::min(count, maxSystems); ++i)
    {
        const norquell::editor::ParserGroup &group = effect.getSubGroup("system" + std::to_string(i));
        if (i == 0)
        {
            // The count is at least 1 here, so the first pass always creates the effect that later
            // passes use. It is stored before its systems load, so a file whose classes are all
            // unknown still yields an id, for an effect without systems.
            made = std::make_shared<ParticleEffect>();
            templates.push_back(made);
            made->setDieWithObject(stringToIntOrDefault(effect.getValue("die_with_object"), 0) == 1);
        }
        std::string className = group.getValue("class");
        if (className.empty())
            className = group.getValue("@class");
        std::shared_ptr<ParticleSystem> system = made->addSystem(className);
        if (!system)
        {
            Logger::getInstance()->error("ParticleEffectManager::loadParticleEffect - Undefined class name \"" +
                                         className + "\" in system " + std::to_string(i) + " of effect file " +
                                         fileName + ".");
            continue;
        }
        system->parse(group, soundMaterials.get());
        // The bound is applied after parse has filled the parameters and before createResources
        // works from them.
        if (auto *model = dynamic_cast<ModelParticleSystem *>(system.get()); model && model->holdToModelParticleBound())
            Logger::getInstance()->warning("ParticleEffectManager::loadParticleEffect - System " + std::to_string(i) +
                                           " of effect file " + fileName + " asks for more model particles than " +
                                           std::to_string(ModelParticleSystem::maxModelParticles) +
                                           ", held at that many.");
        // This is the bridge as it stands at load time, null while physics is off. Instances can
        // be given the current one in addEffectInstance.
        system->setPhysicsBridge(physicsBridge);
        system->createResources(engine, scene);
    }
    // The id is the index in templates. Entries are only ever appended until the manager is
    // destroyed, so an id stays valid.
    return int(templates.size()) - 1;
}

std::shared_ptr<ParticleEffect> ParticleEffectManager::addEffectInstance(int id)
{
    if (id < 0 || id >= int(templates.size()))
        return nullptr;
    const ParticleEffect &source = *templates[size_t(id)];
    auto instance = std::make_shared<ParticleEffect>();
    instance->setDieWithObject(source.isDieWithObject());
    for (const std::shared_ptr<ParticleSystem> &system : source.getSystems())
    {
        std::shared_ptr<ParticleSystem> clone = system->clone();
        // The instance and runningSystems share each clone. Dropping the returned effect therefore
        // doesn't end its systems; they tick on until they finish or endAllSystems is called.
        instance->appendSystem(clone);
        // When switched off, the clone keeps whatever bridge clone() left it with.
        if (givePhysicsToInstances)
            clone->setPhysicsBridge(physicsBridge);
        clone->resetParticles(engine, scene);
        runningSystems.push_back(clone);
    }
    return instance;
}

void ParticleEffectManager::tick()
{
    particleCount = 0;
    systemCount = 0;
    for (auto it = runningSystems.begin(); it != runningSystems.end();)
    {
        ParticleSystem &system = **it;
        system.tick(scene);
        if (system.isFinished())
        {
            // The effect's owner may still hold this system, so erasing it need not destroy it.
            // Its physics is therefore released explicitly first.
            system.releasePhysics();
            it = runningSystems.erase(it);
            continue;
        }
        ++systemCount;
        // The counts only grow within the loop, so taking the maximum at each step ends at this
        // tick's total. Systems that finished this tick are left out.
        peakSystemCount = std::max(peakSystemCount, systemCount);
        const int live = system.getParticleCount();
        particleCount += live;
        peakParticleCount = std::max(peakParticleCount, particleCount);
        peakSystemParticles = std::max(peakSystemParticles, live);
        ++it;
    }
}

void ParticleEffectManager::endAllSystems()
{
    // Physics is released explicitly because effects held elsewhere can keep these systems alive.
    // Templates and peak statistics stay, so new instances can be made afterwards.
    for (const std::shared_ptr<ParticleSystem> &system : runningSystems)
        system->releasePhysics();
    runningSystems.clear();
    particleCount = 0;
    systemCount = 0;
}

void ParticleEffectManager::render()
{
    // The marks are cleared once per frame, before the first system draws, so that they cover all
    // systems together.
    if (physicsBridge)
        physicsBridge->clearDrawnMarks();
    for (const std::shared_ptr<ParticleSystem> &system : runningSystems)
        system->render(scene);
}

void ParticleEffectManager::setPhysicsEnabled(bool enabled)
{
    // Enabling twice keeps the present bridge with its library and limits. Off and on again makes
    // a new one, which needs setPhysics and setPhysicsLimits once more.
    if (enabled == physicsEnabled)
        return;
    physicsEnabled = enabled;
    if (enabled)
        physicsBridge = std::make_shared<ParticlePhysicsBridge>();
    else
        physicsBridge.reset();
}

void ParticleEffectManager::setPhysics(physics::PhysicsLib *library)
{
    // Without a bridge the call is dropped, not remembered, so setPhysicsEnabled(true) has to come
    // first. The same holds for the limits.
    if (physicsBridge)
        physicsBridge->setPhysics(makeParticlePhysicsLibrary(library));
}

void ParticleEffectManager::setPhysicsLimits(int maxRigidParticles, int maxNewPerUpdate)
{
    if (physicsBridge)
        physicsBridge->setLimits(maxRigidParticles, maxNewPerUpdate);
}

void ParticleEffectManager::updatePhysics()
{
    if (physicsBridge)
        physicsBridge->update();
}

// The library passed in is ignored; the bridge works with the one given through setPhysics.
void ParticleEffectManager::updatePhysicsParticles(physics::PhysicsLib &)
{
    updatePhysics();
}

void ParticleEffectManager::applyExplosion(const Vector3 &position, float force, float radius)
{
    if (physicsBridge)
        physicsBridge->applyExplosion(position, force, radius);
}

void ParticleEffectManager::releasePhysics()
{
    // Running systems and templates let go of their physics while the bridge still has its
    // library; only then is it taken away. The bridge itself stays, so a later setPhysics can
    // supply a new library.
    for (const std::shared_ptr<ParticleSystem> &system : runningSystems)
        system->releasePhysics();
    for (const std::shared_ptr<ParticleEffect> &effect : templates)
        for (const std::shared_ptr<ParticleSystem> &system : effect->getSystems())
            system->releasePhysics();
    if (physicsBridge)
        physicsBridge->setPhysics(nullptr);
}

} // namespace particle
