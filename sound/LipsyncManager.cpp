/*
 * Keeps the characters that can talk on screen and draws up to two of them as portraits. The
 * constructor gives each slot its scene, light and camera values and then loads the character
 * table. setCharacter puts a character's model or picture into a slot, and run() advances the
 * animator and draws the active slots into their render targets. Slots share models and pictures
 * with the table, so an animation set by character id acts on the very model its slot shows. run()
 * does nothing until setConversation switches the conversation on.
 */
#include "sound/LipsyncManager.h"

#include "core/FilePackageManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/Timer.h"
#include "platform/engine/IVrell3D.h"
#include "sound/LipsyncAnimator.h"
#include "sound/WaveFileReader.h"

#include <algorithm>

namespace sfx
{
namespace
{
using norquell::editor::Parser;
using norquell::editor::ParserGroup;

// Engine objects shared by characters and slots go back to the engine with
// their last holder.
template <typename T> std::shared_ptr<T> engineShared(T *object)
{
    // A null object gives an empty pointer, so release() is never called on null and holders can
    // test with a plain if.
    return object != nullptr ? std::shared_ptr<T>(object, [](T *held) { held->release(); }) : nullptr;
}

// The public methods check slot numbers with this; Data::setCharacter indexes the array without a
// check and relies on it.
bool validSlot(int slot)
{
    return slot >= 0 && slot < LipsyncManager::slotCount;
}

// The portrait camera and the head as the slot shows them; a slot without
// a head keeps its camera as it was.
void prepareView(LipsyncFaceSlot &slot)
{
    // A slot that shows only a picture has no model and leaves here too.
    if (!slot.model || !slot.scene)
        return;
    IVrell3D_Camera *camera = slot.scene->getCamera();
    camera->setAspectRatio(slot.aspect);
    camera->setPosition(slot.cameraPosition.x, slot.cameraPosition.y, slot.cameraPosition.z);
    camera->setTarget(slot.cameraTarget.x, slot.cameraTarget.y, slot.cameraTarget.z);
    camera->setUpVector(0, 1, 0);
    camera->setRange(100.0f);
    camera->setFieldOfView(1.0f, 0.5711987f);
    // The light and tint belong to the slot, while the model belongs to the character and may move
    // to another slot, so they are set again before each draw.
    slot.model->setLight(0, slot.light);
    slot.model->setSelfIllumination(slot.modelTint.x, slot.modelTint.y, slot.modelTint.z);
    // The slot's factor is no size: the head keeps its own, framed by the
    // camera above (ten times over, the camera looked into its helmet).
}

// The slot's picture over the whole target, then its scene into it.
void renderPortrait(LipsyncFaceSlot &slot)
{
    prepareView(slot);
    if (!slot.scene || slot.renderTarget == nullptr)
        return;
    // The picture is stretched to the target's full size in pixels. A file entry yields either a
    // picture or a model, so an entry with a picture brings no head to draw over it.
    if (slot.pictureMaterial)
    {
        const float width = float(slot.renderTarget->getWidth()),
                    height = float(slot.renderTarget->getHeight());
        slot.scene->drawImage(slot.pictureMaterial.get(), 0, 0, width, height, 1, 0, 0, 0, 1, 1, false);
    }
    slot.scene->renderToTarget(slot.renderTarget, 0);
}
} // namespace

// The manager's whole state. Members are destroyed in reverse order: slots first, then the
// animator, then the characters. The animator is handed bare model pointers, so the table that
// owns the models has to outlast it.
class LipsyncManager::Data
{
  public:
    Data(IVrell3D *engine, IVrell3D_Terrain *terrain) : engine(engine), terrain(terrain), animator(engine) {}
    ~Data()
    {
        // The slots' models leave their scenes before either goes.
        for (LipsyncFaceSlot &slot : faceSlots)
            if (slot.scene && slot.model)
                slot.scene->removeModel(slot.model.get());
    }

    void loadCharacters();
    void setCharacter(int slot, const std::string &id);

    IVrell3D *engine;
    IVrell3D_Terrain *terrain;
    std::map<std::string, LipsyncCharacter> characters;
    LipsyncAnimator animator;
    // Timer value of the last step; run() passes the animator the difference from it.
    int lastUpdateTime = 0;
    LipsyncFaceSlot faceSlots[slotCount];
    bool active = false;
    // setConversation keeps this at 2 or less, and run() indexes faceSlots with it unchecked.
    int activeSlots = 2;
    Vector3 defaultCameraPosition{0.0f, 2.4f, -7.2f};
    Vector3 defaultCameraTarget{0.0f, 1.8f, 0.0f};
    Vector3 ambientColour{19.0f / 255.0f, 19.0f / 255.0f, 19.0f / 255.0f};
};

// Fills the table from the "Characters" group, one entry per subgroup. Problems with single files
// are logged and the loop goes on, so one bad entry does not cost the others.
void LipsyncManager::Data::loadCharacters()
{
    Parser parser(false, false);
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile(LipsyncAnimator::fileName);
    parser.readStream(stream, LipsyncAnimator::fileName);
    const ParserGroup &group = parser.getRootGroup().getSubGroup("Characters");
    Logger *log = Logger::getInstance();
    for (int i = 0; i < group.getSubGroupCount(); ++i)
    {
        const ParserGroup &entry = group.getSubGroupByIndex(i);
        const std::string &modelFile = entry.getValue("model");
        const std::string &bonesFile = entry.getValue("bones");
        const std::string &pictureFile = entry.getValue("picture");
        // The entry is made before any check, so the id is known even without an engine or files;
        // its pointers are then null.
        LipsyncCharacter &character = characters[group.getSubGroupName(i)];
        if (engine == nullptr)
            continue;
        // A picture takes precedence: with one named, the model and bones values are ignored.
        // Without one, both of those must be named.
        if (pictureFile.empty())
        {
            if (modelFile.empty() || bonesFile.empty())
                continue;
            IVrell3D_Model *model = engine->createModel();
            if (model == nullptr)
                continue;
            // A failed load is only logged; the model object is still stored with the character,
            // so later calls find a model.
            if (!model->loadFile(modelFile.c_str()))
                log->error("Cannot find lipsync model: " + modelFile);
            if (!model->loadBones(bonesFile.c_str()))
                log->error("Cannot find lipsync model bones: " + bonesFile);
            character.model = engineShared(model);
            continue;
        }
        IVrell3D_Material *material = engine->createMaterial("lipsync");
        IVrell3D_Texture *texture = engine->loadTexture(pictureFile.c_str(), 0);
        // Both objects are needed. Whichever one was made has no shared holder yet, so it must be
        // released by hand here.
        if (texture == nullptr || material == nullptr)
        {
            log->error("Cannot find lipsync picture: " + pictureFile);
            if (texture != nullptr)
                texture->release();
            if (material != nullptr)
                material->release();
            continue;
        }
        // The table holds the texture and the material separately, each with its own release.
        // Slots copy only the material.
        material->setBaseTexture(texture);
        character.pictureTexture = engineShared(texture);
        character.pictureMaterial = engineShared(material);
    }
}

// Swaps the character of one slot; slotIndex must already be valid.
void LipsyncManager::Data::setCharacter(int slotIndex, const std::string &id)
{
    LipsyncFaceSlot &slot = faceSlots[slotIndex];
    // The old model has to leave the scene before slot.model is overwritten, since the slot's
    // pointer is what says which model to remove.
    if (slot.scene && slot.model)
        slot.scene->removeModel(slot.model.get());
    slot.characterId = id;
    if (id.empty())
    {
        slot.model.reset();
        slot.pictureMaterial.reset();
        return;
    }
    // An unknown id does not end the call. The lookup below adds an empty entry for it, so the
    // slot keeps the id but shows neither head nor picture, and asking for the same id again logs
    // no error.
    if (characters.find(id) == characters.end())
    {
        Logger::getInstance()->error("LipsyncManager::Data::setCharacter -- cannot find given char id");
        Logger::getInstance()->debug(id);
    }
    const LipsyncCharacter &character = characters[id];
    slot.model = character.model;
    slot.pictureMaterial = character.pictureMaterial;
    if (slot.model && slot.scene)
    {
        slot.scene->addModel(slot.model.get());
        slot.model->setFaceSlot(slotIndex);
    }
}

// Works without an engine as well: the slots then have no scene and no target, and run() draws
// nothing.
LipsyncManager::LipsyncManager(IVrell3D *engine, IVrell3D_Terrain *terrain)
    : data(std::make_unique<Data>(engine, terrain))
{
    // Starts the clock now, so the first step does not count from zero.
    data->lastUpdateTime = Timer::getTime();
    for (int i = 0; i < slotCount; ++i)
    {
        LipsyncFaceSlot &slot = data->faceSlots[i];
        if (engine != nullptr)
        {
            IVrell3D_Scene *scene = engine->createScene();
            if (scene != nullptr)
            {
                // The deleter keeps the bare engine pointer, so the engine must outlive the
                // manager and any other holder of the scene.
                slot.scene = std::shared_ptr<IVrell3D_Scene>(scene, [engine](IVrell3D_Scene *held)
                                                             { engine->releaseScene(held); });
                const Vector3 &a = data->ambientColour;
                scene->setAmbientColor(Vrell3D_Color{a.x, a.y, a.z});
            }
        }
        slot.lightColour = Vector3(0.03f, 0.03f, 0.03f);
        slot.modelTint = Vector3(0.3f, 0.3f, 0.3f);
        slot.modelFactor = 10.0f;
        slot.cameraPosition = data->defaultCameraPosition;
        slot.cameraTarget = data->defaultCameraTarget;
        slot.renderTarget = engine != nullptr ? engine->getRenderTargetTexture(i) : nullptr;
        // Only x differs from the default camera: -1.3 for slot 0 and 1.3 for slot 1, with y 2.4
        // and z -7.2 kept. The light stands on the same side, at -2.5 or 2.5.
        slot.cameraPosition.x = i == 0 ? -1.3f : 1.3f;
        slot.lightPosition = Vector3(i == 0 ? -2.5f : 2.5f, 5.0f, -10.0f);
        if (data->terrain != nullptr)
        {
            const Vector3 &c = slot.lightColour;
            slot.light = data->terrain->addLight(slot.lightPosition, 20.0f, Vrell3D_Color{c.x, c.y, c.z});
        }
        // A target of 512 by 256 gives 2.0. Without a target, or with height 0, the aspect stays
        // 1.0 and no division by zero happens.
        if (slot.renderTarget != nullptr && slot.renderTarget->getHeight() > 0)
            slot.aspect = float(slot.renderTarget->getWidth()) / float(slot.renderTarget->getHeight());
    }
    data->loadCharacters();
}

// Defined here because the header only declares Data, and unique_ptr needs the complete type to
// delete it.
LipsyncManager::~LipsyncManager() = default;

std::shared_ptr<AmplitudeArray> LipsyncManager::loadAmplitudeArray(const std::string &file)
{
    return data->animator.loadAmplitudeArray(file);
}

void LipsyncManager::playLipsync(const std::string &characterId, std::shared_ptr<AmplitudeArray> amplitudes,
                                 int startTime)
{
    // The [] lookup adds an empty entry for an unknown id, which findCharacter then reports as
    // known. Without a model, as with picture characters, the call does nothing. The idle and
    // expression setters behave the same way.
    if (const std::shared_ptr<IVrell3D_Model> &model = data->characters[characterId].model)
        data->animator.playLipsync(model.get(), std::move(amplitudes), startTime);
}

void LipsyncManager::setCharacter(int slot, const std::string &characterId)
{
    if (validSlot(slot))
        data->setCharacter(slot, characterId);
}

void LipsyncManager::setIdleAnimation(const std::string &characterId, const std::string &name, int blendTime)
{
    if (const std::shared_ptr<IVrell3D_Model> &model = data->characters[characterId].model)
        data->animator.setIdleAnimation(model.get(), name, blendTime);
}

void LipsyncManager::setExpressionAnimation(const std::string &characterId, const std::string &name,
                                            int blendTime)
{
    if (const std::shared_ptr<IVrell3D_Model> &model = data->characters[characterId].model)
        data->animator.setExpressionAnimation(model.get(), name, blendTime);
}

void LipsyncManager::setConversation(bool active, int slots)
{
    data->active = active;
    // The array has two slots, so 5 becomes 2. Zero or less leaves the conversation active but
    // draws no face.
    data->activeSlots = std::min(slots, 2);
}

bool LipsyncManager::isActive() const
{
    return data->active;
}

int LipsyncManager::getActiveSlots() const
{
    return data->activeSlots;
}

const std::string &LipsyncManager::getCharacterId(int slot) const
{
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return validSlot(slot) ? data->faceSlots[slot].characterId : none;
}

void LipsyncManager::run()
{
    // While no conversation shows, the clock stands: the first step after
    // passes the whole pause.
    if (!data->active)
        return;
    // Read once, so the animator and the stored time agree: with a last step at 5000 and now 5016,
    // the animator gets 16 and 5016.
    const int now = Timer::getTime();
    data->animator.update(now - data->lastUpdateTime, now);
    for (int i = 0; i < data->activeSlots; ++i)
        renderPortrait(data->faceSlots[i]);
    data->lastUpdateTime = now;
}

const LipsyncFaceSlot &LipsyncManager::getFaceSlot(int slot) const
{
    // A slot number out of range gives slot 0, unlike getCharacterId, which answers with an empty
    // id.
    return data->faceSlots[validSlot(slot) ? slot : 0];
}

const LipsyncCharacter *LipsyncManager::findCharacter(const std::string &characterId) const
{
    // Searches without adding an entry. The pointer stays good for the manager's life, because map
    // entries do not move and none are erased.
    auto found = data->characters.find(characterId);
    return found != data->characters.end() ? &found->second : nullptr;
}

LipsyncAnimator &LipsyncManager::getAnimator()
{
    return data->animator;
}

} // namespace sfx
