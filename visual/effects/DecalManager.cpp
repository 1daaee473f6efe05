// Decal effects from their file, spawning, and the queues of a decal's life.
#include "visual/effects/DecalManager.h"

#include "core/FilePackageManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "platform/engine/IVrell3D.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Turns the decal file into a list of effects and runs each spawned decal through timed queues.
// Loading registers one engine material per texture, and an effect's position in the list is its
// id. A spawn picks a size, a texture and a rotation, adds the decal to the engine while it is
// still invisible, and queues a record of it. After that, tick does the work: it moves records
// from waiting to fading in, visible and fading out, writing size and alpha to the engine, and
// removes the decal at the end. The fade time and the dynamic limit are shared by all managers in
// the process.
const char *const decalFileName = "Data/Effects/decals.txt";
// How long a decal removed by its effect takes to fade away.
constexpr int removalFadeTime = 11000;

// Read afresh at each tick. A record stores its duration when it enters the fade-out queue, so a
// change here does not alter fades already running.
int fadeOutTime = 10000;
int dynamicLimit = 500;

int readInt(const norquell::editor::ParserGroup &group, const char *key, int fallback)
{
    const std::string &text = group.getValue(key);
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Trailing text is tolerated, so "250ms" gives 250, while text with no leading number gives
    // the fallback. strtol saturates on overflow, and its limits lie outside this range even where
    // long has 32 bits, so such values take the fallback too.
    if (text.empty() || end == text.c_str() || value < -2000000000L || value > 2000000000L)
        return fallback;
    return int(value);
}

float readFloat(const norquell::editor::ParserGroup &group, const char *key, float fallback)
{
    const std::string &text = group.getValue(key);
    char *end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The self-comparison is false only for NaN, which strtof accepts as text. A NaN would
    // otherwise pass the size checks in spawnDecal, since comparisons with it are false.
    if (text.empty() || end == text.c_str() || !(value == value))
        return fallback;
    return value;
}

void setDecalSize(IVrell3D_DecalSystem *engine, const Vrell3D_DecalHandle &handle, const float size[2], float t)
{
    engine->setSize(handle, size[0] * t, size[1] * t);
}
} // namespace

// [SECTION] The queues

void DecalSystem::tickList(List &list, int dt, int fadeOut)
{
    // The queue order matters. Waiting runs before fading in and fading in before visible, so a
    // record that moves on is advanced again by the full dt in the same tick. Fading out runs
    // before visible, so a decal that starts to fade out gets its first step on the next tick.
    for (auto it = list.waiting.begin(); it != list.waiting.end();)
    {
        it->waitElapsed += dt;
        if (it->waitElapsed < it->waitTime)
        {
            ++it;
            continue;
        }
        // Copied before the erase, which destroys the element. Time waited beyond waitTime is not
        // carried into the fade.
        Timed moved = *it;
        moved.elapsed = 0;
        list.fadingIn.push_back(moved);
        it = list.waiting.erase(it);
    }
    for (auto it = list.fadingIn.begin(); it != list.fadingIn.end();)
    {
        it->elapsed += dt;
        const Record &r = it->record;
        // A duration of zero fails this test at once, so the division below never has a zero
        // divisor. At 50 of 200 ms, t is 0.25.
        if (it->elapsed < it->duration)
        {
            const float t = float(it->elapsed) / float(it->duration);
            if (r.scaleFade)
                setDecalSize(engineDecals, r.handle, r.size, t);
            else
                engineDecals->setAlpha(r.handle, t);
            ++it;
            continue;
        }
        // Both values are written whichever way the decal faded, so it ends exactly at full alpha
        // and full size instead of at the last fraction below 1.
        engineDecals->setAlpha(r.handle, 1.0f);
        setDecalSize(engineDecals, r.handle, r.size, 1.0f);
        // r refers into the element at it, so the copy has to be made before the erase.
        list.visible.push_back(r);
        it = list.fadingIn.erase(it);
    }
    for (auto it = list.fadingOut.begin(); it != list.fadingOut.end();)
    {
        it->elapsed += dt;
        // A fade-out time of zero fails this test on the first pass, and the decal is removed
        // without an intermediate alpha.
        if (it->elapsed < it->duration)
        {
            engineDecals->setAlpha(it->record.handle, 1.0f - float(it->elapsed) / float(it->duration));
            ++it;
            continue;
        }
        engineDecals->setAlpha(it->record.handle, 0.0f);
        // The engine's decal goes together with the last record of its handle; after this, forget
        // no longer finds it.
        engineDecals->remove(it->record.handle);
        it = list.fadingOut.erase(it);
    }
    for (auto it = list.visible.begin(); it != list.visible.end();)
    {
        // Zero keeps the decal visible until removeDecal takes it or, in the dynamic list, until
        // the limit pushes it out. Its visibleTime does not advance.
        if (it->fadeOutWaitTime == 0)
        {
            ++it;
            continue;
        }
        it->visibleTime += dt;
        if (it->visibleTime < it->fadeOutWaitTime)
        {
            ++it;
            continue;
        }
        list.fadingOut.push_back({*it, fadeOut, 0});
        it = list.visible.erase(it);
    }
}

void DecalSystem::tick(int milliseconds, int fadeOut, int limit)
{
    if (engineDecals == nullptr)
        return;
    tickList(lists[0], milliseconds, fadeOut);
    tickList(lists[1], milliseconds, fadeOut);
    List &dynamic = lists[1];
    // The limit counts the visible queue of the dynamic list alone; static, waiting and fading
    // decals are left out. With 503 visible and a limit of 500, the three at the front, which
    // became visible first, start to fade. A negative limit acts as zero.
    while (int(dynamic.visible.size()) > std::max(limit, 0))
    {
        dynamic.fadingOut.push_back({dynamic.visible.front(), fadeOut, 0});
        dynamic.visible.pop_front();
    }
}

// Takes a record out of whichever queue holds it and leaves the engine's decal untouched, so the
// caller must queue the handle again or the decal stays in the engine with nothing to remove it.
bool DecalSystem::forget(const Vrell3D_DecalHandle &handle)
{
    // The generation is compared as well, so a handle that differs from a queued one only in its
    // generation does not match.
    const auto same = [&handle](const Vrell3D_DecalHandle &other)
    {
        return other.material == handle.material && other.instance == handle.instance &&
               other.generation == handle.generation;
    };
    for (List &list : lists)
    {
        for (std::deque<Timed> *queue : {&list.waiting, &list.fadingIn, &list.fadingOut})
            for (auto it = queue->begin(); it != queue->end(); ++it)
                if (same(it->record.handle))
                {
                    queue->erase(it);
                    // Returning at once matters, because erasing from a deque invalidates the
                    // iterators of these loops.
                    return true;
                }
        for (auto it = list.visible.begin(); it != list.visible.end(); ++it)
            if (same(it->handle))
            {
                list.visible.erase(it);
                return true;
            }
    }
    return false;
}

// [SECTION] The manager

void DecalManager::setFadeTime(int milliseconds)
{
    // A negative time is ignored and the previous one stays.
    if (milliseconds >= 0)
        fadeOutTime = milliseconds;
}

void DecalManager::setMaxAmount(int amount)
{
    dynamicLimit = amount;
}

int DecalManager::getFadeTime()
{
    return fadeOutTime;
}

int DecalManager::getMaxAmount()
{
    return dynamicLimit;
}

DecalManager::DecalManager(IVrell3D *engine, IVrell3D_DecalSystem *engineDecals)
    : engine(engine), decals(engineDecals)
{
    using namespace norquell::filesystem;
    InputStream stream = FilePackageManager::getInstance().getFile(decalFileName);
    // With nothing to read the effect list stays empty, so getDecalEffectId returns -1 and
    // spawnDecal an invalid handle.
    if (stream.isEof())
        return;
    norquell::editor::Parser parser(false, false);
    parser.readStream(stream, decalFileName);
    load(parser, decalFileName);
}

DecalManager::DecalManager(IVrell3D *engine, IVrell3D_DecalSystem *engineDecals, std::string_view text,
                           const std::string &fileName)
    : engine(engine), decals(engineDecals)
{
    norquell::editor::Parser parser(false, false);
    parser.readText(text, fileName);
    load(parser, fileName);
}

DecalManager::~DecalManager()
{
    // Pairs with the load in loadTexture: each entry gives back the one texture it obtained, the
    // substitute included.
    for (DecalEffect &effect : effects)
        for (const std::shared_ptr<DecalTexture> &texture : effect.textures)
            if (texture->texture != nullptr)
                texture->texture->release();
}

// Missing keys take their defaults without a word.
void DecalManager::load(const norquell::editor::Parser &parser, const std::string &fileName)
{
    // Restarted for each load, because the limit on named warnings applies to one load.
    missingTextures = 0;
    const norquell::editor::ParserGroup &root = parser.getRootGroup();
    for (int i = 0; i < root.getSubGroupCount(); ++i)
    {
        const std::string &name = root.getSubGroupName(i);
        // A skipped group takes no id, so ids count named groups only.
        if (name.empty())
            continue;
        const norquell::editor::ParserGroup &group = root.getSubGroupByIndex(i);
        DecalEffect effect;
        effect.name = name;
        // Any other word, or none, keeps the default of the DecalEffect, which is dynamic. The
        // fade type below falls back to blend in the same way.
        if (group.getValue("type") == "static")
            effect.type = 0;
        else if (group.getValue("type") == "dynamic")
            effect.type = 1;
        if (group.getValue("fade_type") == "blend")
            effect.fadeType = 0;
        else if (group.getValue("fade_type") == "scale")
            effect.fadeType = 1;
        effect.waitTime = readInt(group, "wait_time", effect.waitTime);
        effect.fadeTime = readInt(group, "fade_time", effect.fadeTime);
        effect.fadeOutWaitTime = readInt(group, "fade_out_wait_time", effect.fadeOutWaitTime);
        effect.sizeMin = readFloat(group, "size_min", effect.sizeMin);
        effect.sizeMax = readFloat(group, "size_max", effect.sizeMax);
        // Only the number 1 switches a flag on. A missing key means on for the random rotation and
        // off for the forced spawn.
        effect.randomRotation = readInt(group, "random_rotation", 1) == 1;
        effect.forceSpawn = readInt(group, "force_spawn", 0) == 1;
        const norquell::editor::ParserGroup &textures = group.getSubGroup("textures");
        for (int line = 0; line < textures.getLineCount(); ++line)
            if (!textures.getLine(line).empty())
                loadTexture(effect, textures.getLine(line));
        // The effect is still added, so it can be found by name and has an id, but spawnDecal
        // refuses it.
        if (effect.textures.empty())
        {
            Logger::getInstance()->warning("DecalManager - Decal effect with no textures defined: " + effect.name);
        }
        effects.push_back(std::move(effect));
    }
    // With 13 textures missing, ten are named as they are met and this line reports the other 3.
    if (missingTextures > namedMissingTextures)
        Logger::getInstance()->warning("DecalManager - " + std::to_string(missingTextures - namedMissingTextures) +
                                       " more decal textures not found (file " + fileName + ").");
}

IVrell3D_Texture *DecalManager::loadMissingTexture()
{
    // The packages are asked once per manager and the answer is kept, so many missing textures
    // cost a single lookup.
    if (missingFallback < 0)
        missingFallback = norquell::filesystem::FilePackageManager::getInstance().getFile("missing.dds").isEof() ? 0 : 1;
    if (missingFallback == 0)
        return nullptr;
    // Loaded anew for each entry, so that every release in the destructor has its own load. The
    // engine must not be null here; loadTexture calls this only after checking it.
    return engine->loadTexture("missing.dds");
}

void DecalManager::loadTexture(DecalEffect &effect, const std::string &fileName)
{
    auto entry = std::make_shared<DecalTexture>();
    // Without an engine the entry is still added, with its times but with materialId -1, which
    // makes spawnDecal stop before it adds a decal.
    if (engine != nullptr)
    {
        // Asked of the packages first, so that a missing file costs one
        // line of ours, not the engine's as well.
        const bool present = !norquell::filesystem::FilePackageManager::getInstance().getFile(fileName).isEof();
        entry->texture = present ? engine->loadTexture(fileName.c_str()) : nullptr;
        if (entry->texture == nullptr)
        {
            if (++missingTextures <= namedMissingTextures)
                Logger::getInstance()->warning("Decal texture not found: " + fileName + " (decal " + effect.name +
                                               ")");
            entry->texture = loadMissingTexture();
        }
        // Height over width, so a texture 128 wide and 64 high gives 0.5. The width test keeps the
        // division from zero; otherwise the aspect stays 1.
        if (entry->texture != nullptr && entry->texture->getWidth() > 0)
            entry->aspect = float(entry->texture->getHeight()) / float(entry->texture->getWidth());
        if (IVrell3D_DecalSystem *engineDecals = decals.getEngineDecals())
            if (IVrell3D_Material *material = engine->createMaterial(effect.name.c_str()))
            {
                material->setBaseTexture(entry->texture);
                entry->materialId = engineDecals->registerMaterial(material);
            }
    }
    // The effect's settings are copied into each texture, and spawnDecal reads its times, fade
    // type and list from there. The effect must therefore be filled in before its textures are
    // loaded, as load does.
    entry->type = effect.type;
    entry->waitTime = effect.waitTime;
    entry->fadeTime = effect.fadeTime;
    entry->fadeType = effect.fadeType;
    entry->fadeOutWaitTime = effect.fadeOutWaitTime;
    entry->forceSpawn = effect.forceSpawn;
    effect.textures.push_back(std::move(entry));
}

int DecalManager::getDecalEffectId(const char *name) const
{
    if (name == nullptr)
        return -1;
    // When two effects share a name, the first in file order is found.
    for (size_t i = 0; i < effects.size(); ++i)
        if (effects[i].name == name)
            return int(i);
    return -1;
}

// Adds one decal to the engine and queues its record. It starts invisible and the next ticks fade
// it in. Each early return hands back an invalid handle, with nothing queued.
Vrell3D_DecalHandle DecalManager::spawnDecal(int id, const Vector3 &position, const Quaternion &rotation,
                                             const Vector3 &colour, bool indoor)
{
    Vrell3D_DecalHandle handle;
    IVrell3D_DecalSystem *engineDecals = decals.getEngineDecals();
    if (id < 0 || id >= int(effects.size()) || effects[size_t(id)].textures.empty() || engineDecals == nullptr)
        return handle;
    const DecalEffect &effect = effects[size_t(id)];
    // The fraction runs from 0 to 1 with both ends possible. With sizes 0.1 and 0.2, a remainder
    // of 16384 gives about 0.15.
    const float size = effect.sizeMin + float(std::rand() % 32768) / 32767.0f * (effect.sizeMax - effect.sizeMin);
    DecalTexture &texture = *effect.textures[size_t(std::rand()) % effect.textures.size()];
    texture.size[0] = texture.size[1] = size;
    Quaternion turned = rotation;
    if (effect.randomRotation)
    {
        // The third angle runs from 0 to 5.999 in steps of a thousandth. Without random rotation,
        // turned keeps the caller's rotation.
        const int r3 = std::rand() % 6000;
        const Quaternion spin(0.0f, 0.0f, float(r3) / 1000.0f);
        spin.multiply(rotation, turned);
    }
    // The spawn settings come from the texture; a texture with a negative
    // time spawns with those of the spawn before it.
    if (texture.waitTime >= 0 && texture.fadeTime >= 0)
    {
        spawnWaitTime = texture.waitTime;
        spawnFadeTime = texture.fadeTime;
    }
    const int waitTime = spawnWaitTime, fadeTime = spawnFadeTime;
    const bool scaleFade = texture.fadeType == 1;
    // materialId is still -1 when there was no engine, decal system or material at load. The
    // settings above were already updated by then, so a spawn that stops here still sets them for
    // the next one.
    if (texture.materialId < 0 || texture.size[0] < 0 || texture.size[1] < 0)
        return handle;
    handle = engineDecals->addDecal(texture.materialId, !indoor, position, texture.forceSpawn);
    if (!handle.isValid())
        return handle;
    DecalSystem::Record record;
    record.scaleFade = scaleFade;
    record.handle = handle;
    record.fadeOutWaitTime = texture.fadeOutWaitTime;
    record.size[0] = size;
    // The chosen size is the width and the height follows the texture's shape: size 0.2 with
    // aspect 0.5 gives 0.1.
    record.size[1] = size * texture.aspect;
    record.rotation = turned;
    record.colour = colour;
    engineDecals->setRotation(handle, turned);
    // Each fade type hides the decal by the value its fade will raise and sets the other to its
    // final value, because tickList changes only one of the two while fading in.
    if (scaleFade)
    {
        engineDecals->setSize(handle, 0, 0);
        engineDecals->setAlpha(handle, 1);
    }
    else
    {
        engineDecals->setSize(handle, record.size[0], record.size[1]);
        engineDecals->setAlpha(handle, 0);
    }
    engineDecals->setColor(handle, Vrell3D_Color{colour.x, colour.y, colour.z});
    DecalSystem::List &list = decals.getList(texture.type == 0 ? 0 : 1);
    DecalSystem::Timed timed{record, fadeTime, 0, waitTime, 0};
    // A decal without a wait skips the waiting queue. Its fade starts at the next tick either way.
    if (waitTime != 0)
        list.waiting.push_back(timed);
    else
        list.fadingIn.push_back(timed);
    return handle;
}

void DecalManager::removeDecal(const Vrell3D_DecalHandle &handle)
{
    IVrell3D_DecalSystem *engineDecals = decals.getEngineDecals();
    if (engineDecals == nullptr || !handle.isValid())
        return;
    // The decal leaves its own queue, so nothing later fades or removes it
    // a second time.
    if (!decals.forget(handle))
        return;
    // Only the handle is filled in, since the fade-out queue reads nothing else from a record.
    DecalSystem::Record record;
    record.handle = handle;
    // Static decals go into the dynamic list here too. Both lists treat their fade-out queues
    // alike, and the limit does not count them.
    decals.getList(1).fadingOut.push_back({record, removalFadeTime, 0});
}

void DecalManager::tick(int milliseconds)
{
    decals.tick(milliseconds, fadeOutTime, dynamicLimit);
}
