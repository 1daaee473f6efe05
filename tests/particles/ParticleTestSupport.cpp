/*
 * Builds a fresh null-rendered engine and effect manager for each test and turns short effect
 * texts into running systems. A text is parsed and loaded under an id, an instance is added from
 * that id, and its first system is handed to the test, or null if a step fails. The in-memory
 * package outlives a test, so it is emptied at both ends.
 */
#include "ParticleTestSupport.h"

#include "core/FilePackageManager.h"

#include <cstdlib>

void ParticleTest::SetUp()
{
    setenv("VARN_RENDERER", "null", 1);
    enginePackage().files.clear();
    // A fixed seed makes random positions repeat from run to run.
    Randomizer::getInstance()->seed(7);
    engine = IVrell3D::Create_Vrell3D_Interface(true, &norquell::filesystem::FilePackageManager::getInstance(),
                                                &engineLog);
    manager = std::make_unique<particle::ParticleEffectManager>(engine, engine->getScene(),
                                                                std::make_unique<sfx::SoundMaterialParser>(""));
}

void ParticleTest::TearDown()
{
    // The manager holds the engine and its scene, so it goes first.
    manager.reset();
    engine->release();
    enginePackage().files.clear();
}

int ParticleTest::load(const std::string &text, const std::string &fileName)
{
    norquell::editor::Parser parser(false, false);
    parser.readText(text, fileName);
    return manager->loadParticleEffect(parser, fileName);
}

std::shared_ptr<particle::ParticleSystem> ParticleTest::makeSystem(const std::string &className,
                                                                   const std::string &body)
{
    const int id = load("effect\n{\nnum_systems = 1\nsystem0\n{\nclass = " + className + "\n" + body + "\n}\n}\n");
    if (id < 0)
        return nullptr;
    std::shared_ptr<particle::ParticleEffect> effect = manager->addEffectInstance(id);
    if (!effect || effect->getSystemCount() == 0)
        return nullptr;
    return effect->getSystems()[0];
}

void ParticleTest::ticks(particle::ParticleSystem &system, int count)
{
    for (int i = 0; i < count; ++i)
        system.tick(engine->getScene());
}
