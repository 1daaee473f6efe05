// The animator: file ids, loading on first use, and playing, blending and
// speeding animations on the models of animated objects.
#include "visual/models/Animator.h"

#include "core/Logger.h"
#include "core/SimpleParser.h"
#include "platform/engine/IVrell3D.h"
#include "visual/models/IAnimatable.h"
#include "visual/models/VisualObject.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Set by init() and cleared by uninit(). While it is null, loadOnDemand() returns only what is
// already loaded.
IVrell3D *animatorEngine = nullptr;
// The index is the animation id, and an empty entry is a free id. Entry 0 is never filled, which
// leaves 0 to mean "nothing playing" in an object's blend slots.
std::optional<std::string> fileNames[Animator::maxAnimations];
// Null until init(), which is how the other methods tell whether the animator is initialized.
// Inside, a null entry means that id has not been loaded.
std::unique_ptr<std::vector<IVrell3D_Animation *>> loaded;

bool inBounds(int id)
{
    // The cast turns a negative id into a very large number, so one comparison covers both ends.
    return static_cast<unsigned int>(id) < static_cast<unsigned int>(Animator::maxAnimations);
}

// Loads the id's file when it is not loaded yet; the warning names the file.
IVrell3D_Animation *loadOnDemand(int id, bool warn)
{
    // A reference, so a successful load is kept in the table. A failed load leaves the entry null,
    // and the next request tries again. Callers must have checked that loaded exists and that id
    // is in bounds.
    IVrell3D_Animation *&slot = (*loaded)[id];
    if (slot == nullptr && fileNames[id] && animatorEngine != nullptr)
    {
        slot = animatorEngine->loadBoneAnimation(fileNames[id]->c_str());
        if (slot == nullptr && warn)
        {
            Logger::getInstance()->warning("Animator::setAnimation - Failed to create new bone animation: " +
                                           *fileNames[id]);
        }
    }
    return slot;
}

// The transition of a play: none outside 0..511 (an error below -1 or past
// 511), else loaded on demand.
IVrell3D_Animation *transitionOf(int transitionId, const char *outOfBounds)
{
    if (!inBounds(transitionId))
    {
        if (transitionId < -1 || transitionId >= Animator::maxAnimations)
            Logger::getInstance()->error(outOfBounds);
        return nullptr;
    }
    return loadOnDemand(transitionId, true);
}

IVrell3D_Model *modelOf(IAnimatable *object)
{
    // Null at any step gives a null model, so a caller that gets a model also knows that the
    // object and its visual object exist.
    VisualObject *visual = object ? object->getVisualObject() : nullptr;
    return visual ? visual->getVisualObjectModel() : nullptr;
}
} // namespace

void Animator::init(IVrell3D *engine)
{
    Logger *log = Logger::getInstance();
    // A second init() keeps the first engine and table; uninit() must come first to change them.
    if (loaded)
    {
        log->warning("Animator::init - Animator was already initialized.");
        return;
    }
    animatorEngine = engine;
    // Created before the list is read, so the animator counts as initialized even when the list
    // cannot be loaded, and names can still be added at run time.
    loaded = std::make_unique<std::vector<IVrell3D_Animation *>>(maxAnimations, nullptr);
    SimpleParser parser;
    if (!parser.loadFile("Data/Animations/animation_files.txt"))
    {
        log->error("Animator::init - Initialization failed: Data/Animations/animation_files.txt");
        return;
    }
    // Each line: id = file name, ids 1..511.
    while (parser.next())
    {
        const char *key = parser.getKey();
        const char *value = parser.getValue();
        // A key that does not start with a number becomes 0 and is rejected along with a real 0.
        int id = key ? atoi(key) : 0;
        if (key == nullptr || id <= 0 || id >= maxAnimations || value == nullptr || value[0] == 0)
        {
            parser.error("Animator::init - Animation id number and filename expected.");
            continue;
        }
        // The first line for an id wins. Names added before init() also hold their ids, so run
        // init() before animation sets are read, or listed lines can be turned away here.
        if (fileNames[id])
        {
            parser.error("Animator::init - Duplicate animation id number.");
            continue;
        }
        fileNames[id] = value;
    }
}

void Animator::uninit()
{
    // Done even when not initialized, since names can be added without init(). Ids kept elsewhere,
    // as in animation sets, no longer refer to these files afterwards.
    for (auto &name : fileNames)
        name.reset();
    if (!loaded)
    {
        Logger::getInstance()->warning("Animator::uninit - Animator was already uninitialized.");
        return;
    }
    // The engine keeps the animations themselves.
    loaded.reset();
    animatorEngine = nullptr;
}

bool Animator::isInitialized()
{
    return loaded != nullptr;
}

int Animator::getAnimationIdByFilename(const char *fileName)
{
    // If the list gives one file several ids, the lowest is returned.
    for (int id = 0; fileName != nullptr && id < maxAnimations; ++id)
        if (fileNames[id] && *fileNames[id] == fileName)
            return id;
    return -1;
}

int Animator::addAnimationFilename(const char *fileName)
{
    if (fileName == nullptr)
        return -1;
    int known = getAnimationIdByFilename(fileName);
    if (known != -1)
    {
        Logger::getInstance()->warning("Animator::addAnimationFilename - Animation filename already exists.");
        return known;
    }
    // Takes the lowest free id: with 1, 2 and 4 in use the new file gets 3. Starting at 1 keeps id
    // 0 unused.
    for (int id = 1; id < maxAnimations; ++id)
        if (!fileNames[id])
        {
            fileNames[id] = fileName;
            return id;
        }
    Logger::getInstance()->error(
        "Animator::addAnimationFilename - Unable to add animation, too many animations.");
    return -1;
}

const char *Animator::getAnimationFilename(int id)
{
    // The pointer goes into the table's own string and is good until uninit().
    return inBounds(id) && fileNames[id] ? fileNames[id]->c_str() : nullptr;
}

IVrell3D_Animation *Animator::getLoadedAnimation(int id)
{
    // Never loads anything; null also covers an id that has not been played or preloaded yet.
    return loaded && inBounds(id) ? (*loaded)[id] : nullptr;
}

void Animator::preloadAnimation(const char *fileName)
{
    int id = -1;
    if (loaded && fileName != nullptr)
    {
        id = getAnimationIdByFilename(fileName);
        if (id == -1)
            id = addAnimationFilename(fileName);
    }
    // Reached with -1 when the animator is uninitialized, the name is null, or the table is full.
    if (id == -1)
    {
        Logger::getInstance()->error(std::string("Animator::preloadAnimation - Failed to preload animation: ") +
                                     (fileName ? fileName : "(null)"));
        return;
    }
    loadOnDemand(id, true);
}

void Animator::setAnimation(IAnimatable *object, int transitionId, int animationId, bool blend, int blendTime,
                            bool loop, bool)
{
    Logger *log = Logger::getInstance();
    // Repeated requests for the current animation end here, so callers can ask again without
    // restarting it. A null object passes on and is reported through modelOf().
    if (object != nullptr && animationId == object->getAnimation())
        return;
    if (!loaded)
        return log->error("Animator::setAnimation - Animator uninitialized.");
    if (!inBounds(animationId))
        return log->error("Animator::setAnimation - Animation number out of bounds.");
    IVrell3D_Model *model = modelOf(object);
    if (model == nullptr)
        return log->error("Animator::setAnimation - Null visual object given.");
    IVrell3D_Animation *animation = loadOnDemand(animationId, true);
    IVrell3D_Animation *transition =
        transitionOf(transitionId, "Animator::setAnimation - Animation number out of bounds.");
    VisualObject *visual = object->getVisualObject();
    // Different ids can lead to the animation the visual object already holds. Nothing is replayed
    // then, and the object's stored id stays as it was.
    if (visual->getBoneAnimation() == animation)
        return;
    visual->setBoneAnimation(animation);
    if (blend)
        model->blendToAnimation(transition, animation, blendTime, loop);
    else
        model->playAnimation(transition, animation, loop);
    object->setAnimation(animationId);
    // changeAnimationSpeedFactor() skips a factor equal to the stored one. Without this reset, an
    // object at 1.5 that switches animation and asks for 1.5 again would never pass it to the
    // model for the new animation.
    object->setAnimationSpeedFactor(1.0f);
}

void Animator::setBlendAnimation(IAnimatable *object, int slot, int transitionId, int animationId, bool blend,
                                 int blendTime, bool loop, bool)
{
    Logger *log = Logger::getInstance();
    if (object != nullptr)
    {
        int current = object->getBlendAnimation(slot);
        if (current == animationId)
            return;
        // The old animation must leave the slot before its id is overwritten, because
        // endBlendAnimation() finds what to blend out through that id.
        if (current != 0)
            endBlendAnimation(object, slot, false);
    }
    if (!loaded)
        return log->error("Animator::setBlendAnimation - Animator uninitialized.");
    if (!inBounds(animationId))
        return log->error("Animator::setBlendAnimation - Animation number out of bounds.");
    IVrell3D_Model *model = modelOf(object);
    if (model == nullptr)
        return log->error("Animator::setBlendAnimation - Null visual object given.");
    IVrell3D_Animation *animation = loadOnDemand(animationId, false);
    IVrell3D_Animation *transition =
        transitionOf(transitionId, "Animator::setBlendAnimation - Animation number out of bounds.");
    // There is no separate immediate call for blend slots; a blend time of 1 stands in for it.
    model->blendInAnimation(transition, animation, blend ? blendTime : 1, loop, 1.0f);
    object->setBlendAnimation(slot, animationId);
}

void Animator::endBlendAnimation(IAnimatable *object, int slot, bool blendOut)
{
    Logger *log = Logger::getInstance();
    if (object == nullptr)
        return;
    int id = object->getBlendAnimation(slot);
    IVrell3D_Model *model = modelOf(object);
    if (id == 0 || model == nullptr)
        return;
    if (!loaded)
        return log->error("Animator::endBlendAnimations - Animator uninitialized.");
    if (!inBounds(id))
        return log->error("Animator::endBlendAnimation - Animation number out of bounds.");
    // Read straight from the table, since an animation that was never loaded is not worth loading
    // just to end it.
    IVrell3D_Animation *animation = (*loaded)[id];
    if (animation == nullptr)
    {
        log->error(
            "Animator::endBlendAnimation - Requested animation was not loaded (animation file missing?), "
            "possibly causing erronous animation behaviour.");
        log->debug("animation number follows:");
        log->debug(std::to_string(id));
    }
    // Still reached when the animation is null, so the slot is cleared below and can be used
    // again.
    model->blendOutAnimation(animation, blendOut ? 200 : 1);
    object->setBlendAnimation(slot, 0);
}

void Animator::setAnimationSpeedFactor(IAnimatable *object, int animationId, float factor)
{
    Logger *log = Logger::getInstance();
    if (!loaded)
        return log->error("Animator::setAnimationSpeedFactor - Animator uninitialized.");
    if (!inBounds(animationId))
        return log->error(
            "Animator::setAnimationSpeedFactor - Animation number out of bounds (internal error).");
    IVrell3D_Model *model = modelOf(object);
    if (model == nullptr)
        return log->error("Animator::setAnimationSpeedFactor - Null visual object given.");
    IVrell3D_Animation *animation = (*loaded)[animationId];
    // Only an id that has a file name but is not loaded counts as an error; an id without a name,
    // such as 0, goes to the model as null.
    if (animation != nullptr || !fileNames[animationId])
        model->setAnimationSpeedFactor(animation, factor);
    else
    {
        log->error("Animator::setAnimationSpeedFactor - Animation not loaded: " + *fileNames[animationId]);
    }
}

void Animator::changeAnimationSpeedFactor(IAnimatable *object, float factor)
{
    if (object == nullptr || object->getAnimationSpeedFactor() == factor)
        return;
    // Affects the object's main animation, not its blend slots. The factor is stored afterwards
    // whatever the outcome, so asking again with the same value does nothing.
    setAnimationSpeedFactor(object, object->getAnimation(), factor);
    object->setAnimationSpeedFactor(factor);
}

int Animator::queryAnimation(IAnimatable *object, int animationId)
{
    IVrell3D_Model *model = modelOf(object);
    // Here 0 means there is nothing to query, so callers cannot tell it apart from a time of 0.
    if (model == nullptr || !inBounds(animationId) || !loaded)
        return 0;
    return model->getAnimationTime((*loaded)[animationId]);
}
