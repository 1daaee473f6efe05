// Terrain: loading a mission's ground and objects and the engine terrain
// set-up. The record operations on terrain objects are in Terrain_objects.cpp.
//
// [SECTION] Loading
// [SECTION] Terrain creation
// [SECTION] Accessors
#include "terrain/Terrain.h"

#include "core/Conversion.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "physics/PhysicsObject.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "sound/AmbientSoundManager.h"
#include "terrain/ColorMap.h"
#include "terrain/GameMap.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

using norquell::filesystem::FilePackageManager;
using norquell::filesystem::InputStream;

namespace game
{

namespace
{

Logger *log()
{
    return Logger::getInstance();
}

// Returns an empty vector for a file of size 0 or less, so the readers of scene and objects must
// cope with no bytes at all.
std::vector<uint8_t> readWholeFile(const std::string &path)
{
    InputStream stream = FilePackageManager::getInstance().getFile(path);
    const int size = stream.getSize();
    // A negative size would become an enormous size_t without the clamp.
    std::vector<uint8_t> bytes(size_t(std::max(size, 0)));
    if (size > 0)
        stream.read(reinterpret_cast<char *>(bytes.data()), size);
    return bytes;
}

// Takes over the caller's reference: the last shared copy calls release instead of delete.
// Wrapping the same raw pointer twice would release it twice.
std::shared_ptr<IVrell3D_Texture> shareTexture(IVrell3D_Texture *texture)
{
    if (texture == nullptr)
        return nullptr;
    return std::shared_ptr<IVrell3D_Texture>(texture, [](IVrell3D_Texture *t) { t->release(); });
}

// The same ownership as shareTexture, for models.
std::shared_ptr<IVrell3D_Model> shareModel(IVrell3D_Model *model)
{
    if (model == nullptr)
        return nullptr;
    return std::shared_ptr<IVrell3D_Model>(model, [](IVrell3D_Model *m) { m->release(); });
}

// An 8 x 8 texture of the given texels, as words in memory.
std::shared_ptr<IVrell3D_Texture> makeTexture(IVrell3D *engine, const uint32_t *texels, int size)
{
    // Yields null when the engine makes no texture; callers hand the result on with get() and do
    // not test it.
    std::shared_ptr<IVrell3D_Texture> texture = shareTexture(engine->createTexture(size, size, 0));
    if (texture)
        texture->uploadRGBA(reinterpret_cast<const unsigned char *>(texels), size, size);
    return texture;
}

Vrell3D_Color colorOf(const uint8_t (&c)[3])
{
    return {float(c[0]) / 255.0f, float(c[1]) / 255.0f, float(c[2]) / 255.0f};
}

} // namespace

// [SECTION] Loading

TerrainData::~TerrainData()
{
    // The order is spelled out because destroying the members by declaration would not take scene
    // and engine references into account. Users of models and textures go first, the shared
    // handles last.
    fallingPieces.clear();
    sceneryModels.clear();
    terrainPhysicsObject.reset();
    // The engine terrain keeps plain pointers to the models and textures:
    // it goes first.
    if (backgroundModel && scene != nullptr)
        scene->removeModel(backgroundModel.get());
    // Taken out of the scene before the release, so that the scene never holds a terrain already
    // given back.
    if (engineTerrain != nullptr)
    {
        if (scene != nullptr)
            scene->removeTerrain(engineTerrain);
        engineTerrain->release();
        engineTerrain = nullptr;
    }
    fileNameIndex.clear();
    // From here on nothing in the engine terrain refers to these handles any more, so they may
    // drop the last references.
    models.clear();
    lightmapTextures.clear();
    blackLightmap.reset();
    backgroundModel.reset();
    blendTextures.clear();
    textures.clear();
}

// Reads scene.bin, registers its fogs and loads its ground textures. The result is also kept in
// ground, and the Terrain constructor creates the engine terrain only when it is true.
bool TerrainData::loadScene()
{
    const std::string path = missionDirectory + "/scene.bin";
    const std::vector<uint8_t> bytes = readWholeFile(path);
    const SceneReadResult result = readSceneFile(bytes, sceneFile);
    // The two results that leave no usable ground. They differ only in the message.
    if (result == SceneReadResult::NoGround || result == SceneReadResult::OutOfRange)
    {
        if (result == SceneReadResult::OutOfRange)
            log()->error(("Terrain::loadScene - scene.bin map size or real size out of range (at most " +
                          std::to_string(maxSceneSide) + " cells a side, cells of at least " +
                          std::to_string(minSceneCellSize) + " units), refused: " + path)
                             .c_str());
        else
            log()->error(("Terrain::loadScene - Failed to load scene.bin: " + path).c_str());
        log()->warning("This is a fatal error, program will terminate now to prevent crashing later on.");
        // Drops whatever was read before the refusal, so the accessors report an empty scene and
        // not half of one.
        sceneFile = SceneFile();
        return ground = false;
    }
    // Not fatal: what was read before the end of the file is used.
    if (result == SceneReadResult::Truncated)
    {
        log()->warning(
            ("Terrain::loadScene - scene.bin ends before its counts say, the rest is left out: " + path).c_str());
    }
    const SceneFile &s = sceneFile;
    // Sixteen zeroed samples for each height sample: a map of 256 by 256 gets 1,048,576. Its
    // address goes to the engine terrain and later to the game map, so the vector should not be
    // resized afterwards.
    obstacleHeightMap.assign(size_t(s.width) * size_t(s.height) * 16, 0);
    // The fogs have to be registered before one of them is selected by name below.
    for (const auto &[name, fog] : s.fogs)
        fogManager.addFog(name, fog);
    if (s.hasNamedFogs)
        fogManager.setFogId("Default");
    // Taken from the x side alone: 512 units over 128 samples give 4 units per cell.
    worldUnitsPerCell = s.realSizeX / float(s.width);
    for (const std::string &name : s.textures)
    {
        // One entry is pushed for every name, even if the replacement fails to load too. Leaving
        // one out would shift all later textures to a lower number.
        std::shared_ptr<IVrell3D_Texture> texture = shareTexture(engine->loadTexture(name.c_str()));
        if (!texture)
        {
            log()->warning(std::string("Terrain::loadScene - Unable to load texture: ") + name);
            texture = shareTexture(engine->loadTexture("Data/Textures/missing.dds"));
        }
        textures.push_back(texture);
    }
    return ground = true;
}

// Builds the engine side in a fixed order: the terrain first, then settings and objects, which ask
// it for block counts and heights and add textures, models and instances to it. Needs a scene that
// loadScene accepted.
void TerrainData::createEngineTerrain()
{
    const SceneFile &s = sceneFile;
    // 1-4. The engine terrain over the heightmap.
    engineTerrain = engine->createTerrain(16);
    // Heights and obstacle heights are passed by address from the scene and from the vector sized
    // in loadScene.
    engineTerrain->initialize(s.heightmap.data(), s.width, s.height,
                              Vector3(s.realSizeX, s.realHeight, s.realSizeZ), s.detail, obstacleHeightMap.data(), 4,
                              8);
    // The scene's own obstacle map, without an area map, serves until createTerrain puts the game
    // map's two in their place.
    engineTerrain->setObstacleAndAreaMap(s.legacyObstacles.data(), nullptr);
    engineTerrain->build();
    if (scene != nullptr)
        scene->addTerrain(engineTerrain);
    // 5-6.
    applySceneSettings();
    loadObjects();
    // 7. The background model.
    if (!s.backgroundModel.empty())
    {
        // The shared handle keeps the model alive while the scene works with the plain pointer.
        std::shared_ptr<IVrell3D_Model> model = shareModel(engine->createModel());
        model->loadFile(s.backgroundModel.c_str());
        model->setSkyModel(true);
        if (scene != nullptr)
        {
            // The old model leaves the scene before the assignment below may release it.
            if (backgroundModel)
                scene->removeModel(backgroundModel.get());
            scene->addModel(model.get());
        }
        backgroundModel = model;
    }
    // 8. Fog.
    if (scene != nullptr)
        scene->setFog(s.fogEnabled, colorOf(s.fogColor), s.fogStart, s.fogEnd);
}

// Hands the loaded scene to the engine: ambient light and camera range, then ground textures,
// blend textures and lightmaps. Each texture made here is also stored in a member, because the
// engine terrain gets only plain pointers.
void TerrainData::applySceneSettings()
{
    const SceneFile &s = sceneFile;
    if (scene != nullptr)
    {
        scene->setAmbientColor(colorOf(s.ambient));
        // A scene without a range of its own (0) leaves the camera's: a
        // camera of no range would see nothing its view test culls.
        if (s.cameraRange > 0)
            scene->getCamera()->setRange(s.cameraRange);
    }
    // Added in file order, the same order the vector has, so that position and texture number
    // agree.
    for (const std::shared_ptr<IVrell3D_Texture> &texture : textures)
        engineTerrain->addTexture(texture.get());
    // Decides the form of the blend weights: one texture for each ground texture, or a single one
    // carrying both weights.
    const bool twoTextures = engineTerrain->isTwoTextureBlending();
    for (const auto &[block, pairs] : s.blends)
        for (const TerrainBlendPair &pair : pairs)
        {
            TerrainBlendTextures made;
            if (twoTextures)
            {
                uint32_t texels[64];
                // Copies the low byte into all four channels: a texel of 0xff000040 becomes
                // 0x40404040 here, whatever its other bytes hold.
                for (int t = 0; t < 64; ++t)
                    texels[t] = (pair.texels[t] & 0xff) * 0x01010101u;
                made.first = makeTexture(engine, texels, 8);
                engineTerrain->addBlendTexture(block, made.first.get(), pair.texture1, -1);
                // A second texture of -1 means that the pair has only one, and no second blend
                // texture is made.
                if (pair.texture2 != -1)
                {
                    // The top byte is the second texture's weight: the texel 0xff000040 gives
                    // 0xffffffff here.
                    for (int t = 0; t < 64; ++t)
                        texels[t] = (pair.texels[t] >> 24) * 0x01010101u;
                    made.second = makeTexture(engine, texels, 8);
                    engineTerrain->addBlendTexture(block, made.second.get(), pair.texture2, -1);
                }
            }
            else
            {
                // The packed texels go up unchanged, and both texture numbers share one call.
                made.first = makeTexture(engine, pair.texels, 8);
                engineTerrain->addBlendTexture(block, made.first.get(), pair.texture1, pair.texture2);
            }
            // Keeps the handles alive for as long as the engine terrain uses the pointers.
            blendTextures[block].push_back(made);
        }
    // Lightmaps, halved at a texture detail of 50 or less.
    const bool half = getOptionInt(OPTION_TEXTURE_DETAIL_LEVEL) <= 50;
    const uint32_t black = 0;
    // One single texel, shared by every block that has no usable lightmap.
    blackLightmap = makeTexture(engine, &black, 1);
    // Only the blocks the ground has get one, and only from an entry whose
    // bytes hold the whole lightmap: the textures never outgrow the file.
    const int blocks = std::min(s.blockCount, engineTerrain->getBlockCount());
    // Three bytes per texel: a side of 64 asks for 12288 bytes.
    const size_t lightmapBytes = size_t(s.lightmapSize) * size_t(s.lightmapSize) * 3;
    bool shortReported = false;
    for (int block = 0; block < blocks; ++block)
    {
        // A missing or empty entry is normal and stays silent; an entry that is merely too short
        // is worth a warning.
        auto entry = s.lightmaps.find(block);
        const bool present = entry != s.lightmaps.end() && !entry->second.empty();
        if (!present || entry->second.size() < lightmapBytes)
        {
            if (present && !shortReported)
                log()->warning(("Terrain::loadScene - A lightmap holds fewer bytes than its size asks, left black: " +
                                missionDirectory + "/scene.bin")
                                   .c_str());
            // Remembers the first short entry, so that a damaged file gives one line and not one
            // per block.
            shortReported = shortReported || present;
            engineTerrain->setBlockLightmap(block, blackLightmap.get());
            continue;
        }
        int size = 0;
        // size is filled in by this call and may be smaller than the file's lightmap size when
        // half is set, so makeTexture must use it and not s.lightmapSize.
        const std::vector<uint32_t> texels = lightmapTexels(entry->second, s.lightmapSize, half, size);
        std::shared_ptr<IVrell3D_Texture> texture = makeTexture(engine, texels.data(), size);
        lightmapTextures[block] = texture;
        engineTerrain->setBlockLightmap(block, texture.get());
    }
}

// Stores the model and registers it with the engine terrain, returning its number or -1 when full.
// Our number and the engine's must stay equal, because later calls use one number for both;
// nothing else may add models to the engine terrain.
int TerrainData::addModel(TerrainObjectModel model)
{
    // Accepted numbers run from 0 to 1023. The test comes before both additions, so a refusal
    // leaves the two lists in step.
    if (models.size() >= 1024)
    {
        log()->error(std::string("TerrainData::addModel - Too many terrain object models (at most 1024), model left out: ") +
                     model.info.fileName);
        return -1;
    }
    const int number = int(models.size());
    models.push_back(std::move(model));
    // The parameter has been moved from, so the pointers must be read from the stored copy. Its
    // shared handles keep the engine's models alive, and the damaged one may be null.
    TerrainObjectModel &added = models.back();
    const int engineNumber =
        engineTerrain->addModel(added.engineModel.get(), added.damagedModel.get(),
                                added.info.environmentAnimationNames[0].c_str(),
                                added.info.environmentAnimationNames[1].c_str());
    (void)engineNumber; // the engine numbers its models in the same order
    return number;
}

// Adds the record and its engine twin together, so that one index finds both. The model number
// must be valid. The result is the index, or -1 when the model's list is full.
int TerrainData::addInstance(int model, const TerrainObjectInstance &instance)
{
    std::vector<TerrainObjectInstance> &list = models[size_t(model)].instances;
    // The 4096th instance still fits and gets index 4095.
    if (list.size() >= size_t(maxTerrainObjectInstances))
    {
        log()->error("TerrainData::addInstance - Too many instances of a terrain object model (at most 4096), "
                     "instance left out: " +
                     models[size_t(model)].info.fileName);
        return -1;
    }
    list.push_back(instance);
    const Vrell3D_Color colour{instance.lightColor[0], instance.lightColor[1], instance.lightColor[2]};
    // The engine receives position, rotation and light colour only; loadObjects writes the
    // remaining values into the engine's instance afterwards.
    engineTerrain->addInstance(model, Vector3(instance.x, instance.height, instance.z), instance.rotation, colour);
    return int(list.size()) - 1;
}

// The meta keys of a model in file order: file name prefixes and postfixes
// change the model file (and a break model that is one) as they come.
void TerrainData::loadObjects()
{
    ObjectFile file;
    const std::string path = missionDirectory + "/objects.bin";
    // A file cut short still gives the models read up to there, and those are loaded.
    if (!readObjectFile(readWholeFile(path), file))
        log()->warning(
            ("Terrain::loadObjects - objects.bin ends before its counts say, the rest is left out: " + path).c_str());
    const int v = file.version;
    for (ObjectFileModel &read : file.models)
    {
        // 1-4. The model's info.
        TerrainObjectModel model;
        TerrainObjectModelInfo &info = model.info;
        info.fileName = read.fileName;
        info.obstacleValue = read.obstacleValue;
        info.toppleMode = read.toppleMode;
        info.height = read.height;
        info.lightingExtraRange = read.lightingExtraRange;
        info.fireThrough = read.fireThrough;
        info.breakModelName = read.breakModel;
        // From version 3 on the effect text is expanded with the file name as read, before any
        // prefix or postfix key below changes it.
        info.explosionEffect = v >= 3 ? expandFilenameEffect(read.explosionEffect, read.fileName) : read.explosionEffect;
        info.explosionScript = read.explosionScript;
        info.explosionProjectile = read.explosionProjectile;
        info.explosionSounds = read.explosionSounds;
        info.materialName = read.materialName;
        info.environmentAnimationNames[0] = read.environmentAnimationNames[0];
        info.environmentAnimationNames[1] = read.environmentAnimationNames[1];
        for (const std::string &name : read.environmentAnimations)
        {
            // The engine keeps its animations; the handle only lets go.
            IVrell3D_Animation *animation = engine->loadBoneAnimation(name.c_str());
            // An empty deleter: the shared pointer only fits the type and never releases the
            // animation.
            info.environmentAnimations.push_back(
                {std::shared_ptr<IVrell3D_Animation>(animation, [](IVrell3D_Animation *) {}), 0});
        }
        // With the option off, a model that lists no animations loses the two names as well, so
        // addModel passes empty ones to the engine.
        if (!getOptionBool(OPTION_ENVIRONMENT_ANIMATIONS) && info.environmentAnimations.empty())
            info.environmentAnimationNames[0].clear(), info.environmentAnimationNames[1].clear();
        // Keep this above the copies from hitPoints on, which read the same record. Each refusal
        // is logged with the file and model it came from.
        for (const std::string &refused : refuseUnsoundModelValues(read))
            log()->warning(("Terrain::loadObjects - " + refused + ": " + path + " (" + read.fileName + ")").c_str());
        info.hitPoints = read.hitPoints;
        info.damageTextureMode = read.damageTextureMode;
        info.physicsType = read.physicsType;
        info.mass = read.mass;
        info.soundMaterialName = read.soundMaterialName;
        std::copy(read.physicsSize, read.physicsSize + 3, info.physicsSize);
        info.durabilityTypeName = read.durabilityTypeName;
        // Keys act in file order and build on one another: for "hut", the prefixes "a_" and then
        // "b_" give "b_a_hut".
        for (const auto &[key, value] : read.meta)
        {
            // "(disappear)" is a marker and not a file, so prefixes and postfixes must leave it
            // untouched.
            const bool breakModelIsFile = !info.breakModelName.empty() && info.breakModelName != "(disappear)";
            if (key == "filename_prefix")
            {
                info.fileName = value + info.fileName;
                if (breakModelIsFile)
                    info.breakModelName = value + info.breakModelName;
            }
            else if (key == "filename_postfix")
            {
                info.fileName += value;
                if (breakModelIsFile)
                    info.breakModelName += value;
            }
            // A key that comes twice keeps its last value here, although both prefixes were
            // applied.
            info.metaValues[key] = value;
        }
        // 6-9. The engine model.
        model.engineModel = shareModel(engine->createModel());
        // A model that fails to load is still kept with its instances, only marked as not loaded;
        // makeDamagedModel skips it.
        info.loaded = model.engineModel->loadFile(info.fileName.c_str());
        // Objects named "FireThrough" (or all, with the flag) let shots and
        // sight lines pass: rays and probes ignore them.
        for (int i = 0; i < model.engineModel->getObjectCount(); ++i)
        {
            IVrell3D_Object *object = model.engineModel->getObject(i);
            if (info.fireThrough || std::strstr(object->getName(), "FireThrough") != nullptr)
                object->setNoCollision(true);
        }
        // Objects no physics moves never move.
        if (info.physicsType == 0)
            model.engineModel->setStatic(true);
        // 10. The damaged model, then the engine terrain's model.
        makeDamagedModel(model);
        // Both engine models must be ready by now, as addModel registers them. After the move,
        // model and info are spent, and the code below works on the stored copy.
        const int number = addModel(std::move(model));
        // A refused model takes its instances with it; the models after it are still tried.
        if (number < 0)
            continue;
        // Refers into the models vector, so it holds only until the next addModel, which may move
        // the elements.
        TerrainObjectModelInfo &kept = models[size_t(number)].info;
        // When two models end up with the same file name, the later one is found by it.
        fileNameIndex[kept.fileName] = number;
        // An absent key and an empty value both give an empty string, so the tests below treat
        // them alike.
        const auto meta = [&kept](const char *key) -> std::string
        {
            auto found = kept.metaValues.find(key);
            return found == kept.metaValues.end() ? std::string() : found->second;
        };
        // 11-14. Meta keys with a meaning at load.
        if (!meta("trackable_type").empty())
            kept.trackableTypeMask = parseTrackableTypeFromString(meta("trackable_type"));
        if (!meta("ambient_sound").empty())
        {
            kept.ambientSound = meta("ambient_sound");
            // Looked up by number, which works only because the model is already in the list.
            kept.ambientSoundRange = stringToInt(getMetaValue(number, "ambient_sound_range").c_str());
            kept.ambientSoundRolloff = stringToInt(getMetaValue(number, "ambient_sound_rolloff").c_str());
        }
        if (!meta("collision_group").empty())
        {
            // The one group understood here. Others are reported and leave the collision group as
            // it was.
            if (meta("collision_group") == "nocollision")
                kept.collisionGroup = 11;
            else
            {
                log()->warning(std::string("Terrain::loadScene - Terrain object has unsupported collision group: ") +
                               kept.fileName);
            }
        }
        if (!meta("script").empty())
            kept.script = meta("script");
        // 15. The instances.
        const bool fadeToZero = kept.damageTextureMode == 2;
        // Counted and reported once for each model, so a damaged file does not fill the log.
        int unplaced = 0;
        for (const ObjectFileInstance &o : read.instances)
        {
            if (!isInstancePlaceSound(o))
            {
                ++unplaced;
                continue;
            }
            TerrainObjectInstance instance;
            instance.x = o.x;
            instance.z = o.z;
            // The angles are kept beside the rotation made from them, in the file's own form.
            instance.angleX = o.angles[0], instance.angleY = o.angles[1], instance.angleZ = o.angles[2];
            instance.rotation = makeBuildingRotation(o.angles[0], o.angles[1], o.angles[2]);
            if (o.hasColor)
            {
                // Two copies of the file's colour: lightColor is the one addInstance gives to the
                // engine, while fileColor keeps the value as read.
                std::copy(o.color, o.color + 3, instance.lightColor);
                std::copy(o.color, o.color + 3, instance.fileColor);
            }
            if (o.hasHeightOffset)
                instance.heightOffset = o.heightOffset;
            // The file's ground height wins. Otherwise the built terrain is asked, which is why
            // createEngineTerrain builds it before the objects are loaded.
            instance.groundHeight = o.hasGroundHeight ? o.groundHeight : engineTerrain->getHeight(o.x, o.z);
            // Ground at 12.5 and an offset of 1.5 put the object at 14. The offset must be set
            // before this line.
            instance.height = instance.groundHeight + instance.heightOffset;
            instance.litPosition = Vector3(o.x, instance.height, o.z);
            if (o.hasExtras)
            {
                std::copy(o.extraColor, o.extraColor + 3, instance.extraColor);
                instance.extraColorFactor = o.extraColorFactor;
                instance.firstEngineFlag = o.firstEngineFlag;
                instance.secondEngineFlag = o.secondEngineFlag;
            }
            instance.uniqueId = o.uniqueId;
            instance.hitPointsLeft = kept.hitPoints;
            // The index addInstance is about to hand out, taken now because the record has to name
            // itself before it is stored.
            const int j = int(models[size_t(number)].instances.size());
            instance.parentModel = number;
            instance.parentInstance = j;
            // The list is full, so every further instance of this model would be refused too.
            if (addInstance(number, instance) < 0)
                break;
            // Only after addInstance, because the sound is attached to the stored record, found by
            // model and instance.
            createObjectAmbientSound(number, j);
            // Queues the script with the object's place and packed id; nothing is run here.
            if (!kept.script.empty())
                terrainObjectScripts().push_back(
                    {kept.script, Vector3(o.x, instance.height, o.z), packTerrainObjectId(number, j)});
            Vrell3D_TerrainInstance *engineInstance = engineTerrain->getInstance(number, j);
            // These values are no part of the addInstance call, so they are written straight into
            // the engine's instance.
            if (o.hasExtras && engineInstance != nullptr)
            {
                engineInstance->firstFlag = o.firstEngineFlag;
                std::copy(o.extraColor, o.extraColor + 3, engineInstance->extraColor);
                engineInstance->extraColorFactor = o.extraColorFactor;
                engineInstance->secondFlag = o.secondEngineFlag;
            }
            // In mode 2 an instance starts at fade 0, the value setObjectDamageTextureFadeFactor
            // writes for a factor of 1.
            if (fadeToZero && engineInstance != nullptr)
                engineInstance->damageFade = 0;
        }
        if (unplaced > 0)
            log()->warning(("Terrain::loadObjects - " + std::to_string(unplaced) +
                            " instances with a place that is no number or beyond the map left out: " + path + " (" +
                            kept.fileName + ")")
                               .c_str());
    }
}

// Does nothing for a model without a sound or when no sound manager was given. The sound gets
// range, rolloff, definition and position before it starts, so it is never heard with the settings
// of an earlier user of its number.
void TerrainData::createObjectAmbientSound(int model, int instance)
{
    const TerrainObjectModelInfo &info = models[size_t(model)].info;
    if (info.ambientSound.empty() || ambientSoundManager == nullptr)
        return;
    TerrainObjectInstance *record = find(model, instance, "TerrainData::createObjectAmbientSound");
    if (record == nullptr)
        return;
    sfx::AmbientSoundManager &sounds = *ambientSoundManager;
    // Selects a free sound, and the next call reads which one that is; nothing may select another
    // in between.
    sounds.setNextFreeAmbientSound();
    const int number = sounds.getSelectedAmbientSound();
    // Remembered so that moveObjectAmbientSound can let the sound follow the object.
    record->ambientSound = number;
    sounds.setAmbientSoundRange(number, float(info.ambientSoundRange));
    sounds.setAmbientSoundRolloff(number, info.ambientSoundRolloff);
    sounds.setAmbientSoundDefinition(number, ("!10000000*" + info.ambientSound + ",*,*").c_str());
    sounds.setAmbientSoundPosition(number, record->x, record->height, record->z);
    sounds.startAmbientSound(number);
}

void TerrainData::moveObjectAmbientSound(const TerrainObjectInstance &record)
{
    // -1 marks an object without a sound.
    if (record.ambientSound != -1 && ambientSoundManager != nullptr)
        ambientSoundManager->setAmbientSoundPosition(record.ambientSound, record.x, record.height, record.z);
}

// The damaged copy: the model's objects with materials of their own that
// carry the damage marks as their second layer over the model's own
// picture; the engine terrain blends it in by each instance's damage fade.
void TerrainData::makeDamagedModel(TerrainObjectModel &model)
{
    // Without a damaged model the handle stays empty, and addModel passes null for it.
    const int mode = model.info.damageTextureMode;
    if (!model.engineModel || mode == 0 || mode == -1 || !model.info.loaded)
        return;
    model.damagedModel = shareModel(model.engineModel->clone());
    // The marks are loaded once and shared by all models. The flag is set even if loading fails,
    // so a missing file is not tried again for each model.
    if (!damageMarksLoaded && engine != nullptr)
    {
        damageMarks = shareTexture(engine->loadTexture("TerrainObjectDamage_01.dds"));
        damageMarksLoaded = true;
    }
    IVrell3D_Model *damaged = model.damagedModel.get();
    for (int i = 0; i < damaged->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = damaged->getObject(i);
        IVrell3D_Mesh *mesh = object->getMesh();
        // Objects without a mesh, a material or any geometry have nothing to carry the marks.
        if (mesh == nullptr || mesh->getMaterial() == nullptr || mesh->getVertexCount() == 0 ||
            mesh->getTriangleCount() == 0)
            continue;
        // Must come before the material is changed, or the marks would also show on the undamaged
        // model. The mesh is fetched anew afterwards, since the pointer from above may still name
        // the shared one.
        object->separateMesh();
        object->getMesh()->getMaterial()->setSecondTexture(damageMarks.get());
    }
}

// [SECTION] Terrain creation

Terrain::Terrain(IVrell3D *engine, IVrell3D_Scene *scene, const char *missionDirectory, GameMap *gameMap,
                 LightManager *lightManager, sfx::AmbientSoundManager *ambientSoundManager)
    : data(std::make_unique<TerrainData>())
{
    // These two calls come before loadScene and createEngineTerrain, so that loading starts after
    // them and not on top of an earlier terrain's entries.
    init_terrain_object_variables();
    clearStaticMeshModels();
    // Everything loading uses has to be filled in first: loadScene needs the engine and the
    // mission directory, and createEngineTerrain also the scene and the sound manager.
    data->engine = engine;
    data->scene = scene;
    data->gameMap = gameMap;
    data->lightManager = lightManager;
    data->ambientSoundManager = ambientSoundManager;
    // A null directory becomes an empty string, as building a std::string from null is not
    // allowed.
    data->missionDirectory = missionDirectory != nullptr ? missionDirectory : "";
    data->fogManager.setEngineScene(scene);
    // Without ground no engine terrain is made, which is why the accessors below test that pointer
    // before using it.
    if (data->loadScene())
        data->createEngineTerrain();
}

Terrain::~Terrain()
{
    // The body runs before the data member is destroyed, so both calls still find the terrain's
    // models and textures alive.
    clearStaticMeshModels();
    resetTerrainObjectVariableNames();
}

bool Terrain::hasGround() const
{
    return data->ground;
}

std::unique_ptr<Terrain> TerrainCreator::createTerrain(GameMap *gameMap, LightManager *lightManager,
                                                       sfx::AmbientSoundManager *ambientSoundManager,
                                                       const char *missionDirectory)
{
    auto terrain = std::make_unique<Terrain>(engine, scene, missionDirectory, gameMap, lightManager,
                                             ambientSoundManager);
    // The terrain comes back even without ground, so the caller has to ask hasGround. Without a
    // game map it is complete but connected to nothing.
    if (!terrain->hasGround() || gameMap == nullptr)
        return terrain;
    TerrainData &d = terrain->getData();
    const SceneFile &s = d.sceneFile;
    const std::string scenePath = d.missionDirectory + "/scene.bin";
    // Comes first, since the obstacle and area maps passed on below are taken from the game map.
    gameMap->setData(d.sceneFile.heightmap.data(), d.obstacleHeightMap.data(), s.width, s.height, s.realSizeX,
                     s.realSizeZ, s.realHeight, scenePath.c_str());
    gameMap->setEngineTerrain(d.engineTerrain);
    LightAmountModel::getInstance()->setMap(gameMap, d.engineTerrain);
    // Replaces the scene's own obstacle map that createEngineTerrain set, so the engine terrain
    // now reads the maps the game changes.
    d.engineTerrain->setObstacleAndAreaMap(gameMap->getObstacleMap(), gameMap->getAreaMap()->getData());
    if (engine != nullptr)
    {
        IVrell3D_Material *decal = engine->createMaterial("shadow_decal");
        if (decal != nullptr)
        {
            // Held in the terrain's data, because the material gets only a plain pointer.
            d.shadowDecal = shareTexture(engine->loadTexture("shadow_decal.tga"));
            decal->setBaseTexture(d.shadowDecal.get());
            d.engineTerrain->setShadowDecalMaterial(decal);
        }
    }
    return terrain;
}

// [SECTION] Accessors

IVrell3D_Terrain *Terrain::getEngineTerrain() const
{
    return data->engineTerrain;
}
void Terrain::setLightManager(LightManager *lightManager)
{
    data->lightManager = lightManager;
}
uint16_t *Terrain::getHeightMap() const
{
    // Null instead of the data pointer of an empty vector, so callers can test for a missing map.
    return data->sceneFile.heightmap.empty() ? nullptr : data->sceneFile.heightmap.data();
}
uint16_t *Terrain::getObstacleHeightMap() const
{
    return data->obstacleHeightMap.empty() ? nullptr : data->obstacleHeightMap.data();
}
const uint16_t *Terrain::getEngineObstacleHeightMap() const
{
    return data->engineTerrain != nullptr ? data->engineTerrain->getObstacleHeightMap() : nullptr;
}
void Terrain::getHeightMapSize(int &width, int &height) const
{
    width = data->sceneFile.width;
    height = data->sceneFile.height;
}
void Terrain::getRealSize(float &x, float &z) const
{
    x = data->sceneFile.realSizeX;
    z = data->sceneFile.realSizeZ;
}
float Terrain::getRealHeight() const
{
    return data->sceneFile.realHeight;
}
float Terrain::getCameraRange() const
{
    return data->sceneFile.cameraRange;
}
const float *Terrain::getSunlightDirection() const
{
    return data->sceneFile.sunDirection;
}
float Terrain::getSunlightAmount() const
{
    const uint8_t *c = data->sceneFile.sunColor;
    // The mean of the three channels on the scale of 0 to 255, not 0 to 1: a colour of 255, 128
    // and 1 gives 128.
    return float(int(c[0]) + int(c[1]) + int(c[2])) / 3.0f;
}
Vector3 Terrain::getAmbientColor() const
{
    const uint8_t *c = data->sceneFile.ambient;
    return Vector3(float(c[0]) / 255.0f, float(c[1]) / 255.0f, float(c[2]) / 255.0f);
}
void Terrain::setAmbientColor(const Vector3 &colour)
{
    const float channels[3] = {colour.x, colour.y, colour.z};
    // Stored as bytes and cut off, not rounded: 0.5 becomes 127, and getAmbientColor then answers
    // about 0.498. The clamp keeps values outside 0 to 1 from leaving the byte's range.
    for (int k = 0; k < 3; ++k)
        data->sceneFile.ambient[k] = uint8_t(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f);
    // The scene gets the colour as passed, neither clamped nor cut to bytes.
    if (data->scene != nullptr)
        data->scene->setAmbientColor({colour.x, colour.y, colour.z});
}
void Terrain::setLightmapBrightness(const Vector3 &colour)
{
    if (data->engineTerrain != nullptr)
        data->engineTerrain->setLightmapColor({colour.x, colour.y, colour.z});
}
void Terrain::setOutdoorLightmapBrightness(const Vector3 &colour)
{
    if (data->engineTerrain != nullptr)
        data->engineTerrain->setOutdoorLightmapColor({colour.x, colour.y, colour.z});
}
void Terrain::setFogId(const std::string &name)
{
    data->fogManager.setFogId(name);
}
void Terrain::setFogInterpolate(bool flag)
{
    data->fogManager.setInterpolate(flag);
}
FogManager &Terrain::getFogManager()
{
    return data->fogManager;
}
void Terrain::setObstaclePaintingEnabled(bool enabled)
{
    data->obstaclePaintingEnabled = enabled;
}
bool Terrain::isObstaclePaintingEnabled() const
{
    return data->obstaclePaintingEnabled;
}
void Terrain::setObjectDamageTextureFadeFactor(int id, float factor)
{
    int m = 0, i = 0;
    unpackTerrainObjectId(id, m, i);
    // Unknown ids end here. A record that is found also implies an engine terrain, because
    // instances are added only through one.
    if (data->find(m, i, "Terrain::setObjectDamageTextureFadeFactor") == nullptr)
        return;
    // The engine's fade runs the other way: a factor of 0.25 is stored as 0.75.
    if (Vrell3D_TerrainInstance *instance = data->engineTerrain->getInstance(m, i))
        instance->damageFade = 1 - factor;
}
void Terrain::applyEngineTerrainCircle(float x, float z, float radius, bool first, bool second)
{
    if (data->engineTerrain != nullptr)
        data->engineTerrain->applyCircle(x, z, radius, first, second);
}
// Lowers the height samples around a position in the shape of a bowl and returns the smallest
// rectangle holding all changed samples, empty when none changed. Heights only ever go down.
HeightmapRect digCrater(uint16_t *heights, int width, int height, const Vector3 &realSize, const Vector3 &position,
                        float radius, float aboveGround)
{
    HeightmapRect changed;
    // A quarter of what remains of the radius at ground level: radius 8 at 2 above ground digs 1.5
    // deep. At a height of the radius or more nothing is dug, and a position below ground counts
    // as height 0.
    const float depth = 0.25f * (radius - std::max(aboveGround, 0.0f));
    // Written as !(x > 0) so that values that are not a number are refused too, which x <= 0 would
    // let through.
    if (heights == nullptr || width < 1 || height < 1 || !(radius > 0.0f) || !(depth > 0.0f) ||
        !(realSize.x > 0.0f) || !(realSize.z > 0.0f) || !(realSize.y > 0.0f) || !std::isfinite(position.x) ||
        !std::isfinite(position.z) || !std::isfinite(radius))
        return changed;
    const float scaleX = realSize.x / float(width), scaleZ = realSize.z / float(height);
    // Height samples per world unit: with a real height of 64, one unit is 1024 steps.
    const float units = 65536.0f / realSize.y;
    // The world's origin is the middle of the map: x = 0 on a side of 256 units with 128 samples
    // is column 64.
    const float ci = (position.x + realSize.x * 0.5f) / scaleX, cr = (position.z + realSize.z * 0.5f) / scaleZ;
    const float spanI = radius / scaleX, spanR = radius / scaleZ;
    // Rounded inwards to the samples within the radius and cut to the map. A crater wholly beside
    // the map leaves the first index above the last, so the loops do not run.
    const int i0 = int(std::max(std::ceil(ci - spanI), 0.0f)), i1 = int(std::min(std::floor(ci + spanI), float(width - 1)));
    const int r0 = int(std::max(std::ceil(cr - spanR), 0.0f)), r1 = int(std::min(std::floor(cr + spanR), float(height - 1)));
    // Starts inside out, so the first changed sample sets all four bounds, and an untouched map is
    // recognised by high below low.
    int lowI = width, highI = -1, lowR = height, highR = -1;
    for (int r = r0; r <= r1; ++r)
        for (int i = i0; i <= i1; ++i)
        {
            const float dx = (float(i) - ci) * scaleX, dz = (float(r) - cr) * scaleZ;
            // The squared distance as a share of the squared radius: 0 in the middle, 1 at the
            // rim. No square root is needed.
            const float t = (dx * dx + dz * dz) / (radius * radius);
            if (t >= 1.0f)
                continue;
            uint16_t &sample = heights[size_t(i) + size_t(r) * size_t(width)];
            // Full depth in the middle, 75 percent halfway out, where t is 0.25. A depth of 1.5 at
            // 1024 steps per unit lowers that sample by 1152. The floor at 0 keeps the cast to an
            // unsigned sample valid.
            const float lowered = std::max(float(sample) - depth * (1.0f - t) * units, 0.0f);
            const uint16_t value = uint16_t(std::min(lowered, float(sample)));
            // Changes too small for one step are left out, which keeps the returned rectangle
            // tight.
            if (value == sample)
                continue;
            sample = value;
            lowI = std::min(lowI, i), highI = std::max(highI, i);
            lowR = std::min(lowR, r), highR = std::max(highR, r);
        }
    // Both bounds are inclusive, hence the + 1: columns 60 to 68 make a width of 9.
    if (highI >= lowI && highR >= lowR)
        changed = HeightmapRect{lowI, lowR, highI - lowI + 1, highR - lowR + 1};
    return changed;
}

// Changes the loaded height map itself and then tells the engine terrain about the changed
// rectangle only. The obstacle height map is not touched here.
void Terrain::deformAt(const Vector3 &position, float radius, float aboveGround)
{
    SceneFile &s = data->sceneFile;
    // A terrain without ground, or with fewer samples than its size says, is left alone, as
    // digCrater trusts the width and height it is given.
    if (s.heightmap.size() < size_t(s.width) * size_t(s.height))
        return;
    const HeightmapRect changed = digCrater(s.heightmap.data(), s.width, s.height,
                                            Vector3(s.realSizeX, s.realHeight, s.realSizeZ), position, radius,
                                            aboveGround);
    // The game map reads its heights through the engine terrain.
    if (changed.columns > 0 && data->engineTerrain != nullptr)
        data->engineTerrain->updateHeights(s.heightmap.data(), changed.column, changed.row, changed.columns,
                                           changed.rows);
}

float Terrain::getWorldUnitsPerCell() const
{
    return data->worldUnitsPerCell;
}

} // namespace game
