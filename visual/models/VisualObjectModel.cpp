// Shared model prototypes, their instances and the model storage.
#include "visual/models/VisualObjectModel.h"

#include "core/Logger.h"
#include "platform/engine/IVrell3D.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cstring>

namespace
{
// Loads a model file once into a prototype and answers each request for that file with a clone
// wrapped in a visual object. The storage finds or adds the entry for a name, and the first
// instance request on that entry triggers the load, so merely looking a name up costs no file
// access. The engine and scene are shared by all entries and must be set before the first instance
// is wanted. Entries and instances know each other, and whichever goes first has to tell the
// other.
IVrell3D *visualEngine = nullptr;
IVrell3D_Scene *visualScene = nullptr;
std::vector<VisualObjectModel *> liveModels;
} // namespace

// An engine change does not rebuild prototypes: a named model that is already loaded goes on
// cloning the one it has.
void VisualObjectModel::setEngine(IVrell3D *engine, IVrell3D_Scene *scene)
{
    visualEngine = engine;
    visualScene = scene;
}

IVrell3D *VisualObjectModel::getEngine()
{
    return visualEngine;
}

IVrell3D_Scene *VisualObjectModel::getScene()
{
    return visualScene;
}

int VisualObjectModel::getLiveCount()
{
    return static_cast<int>(liveModels.size());
}

// A null name and an empty one both leave fileName empty; only hasName tells them apart.
VisualObjectModel::VisualObjectModel(const char *name) : fileName(name ? name : ""), hasName(name != nullptr)
{
    liveModels.push_back(this);
}

VisualObjectModel::~VisualObjectModel()
{
    // Instances may outlive this model, so each must drop its pointer here before it dangles. They
    // are not deleted.
    for (VisualObject *instance : instances)
        instance->detachOwnerModel();
    if (sharedModel != nullptr)
        sharedModel->release();
    liveModels.erase(std::remove(liveModels.begin(), liveModels.end(), this), liveModels.end());
}

VisualObject *VisualObjectModel::getNewObjectInstance()
{
    Logger *log = Logger::getInstance();
    // Without an engine (no interface) there is nothing to show.
    if (sharedModel == nullptr && visualEngine == nullptr)
        return nullptr;
    // Runs once per entry. The prototype is set before loading starts, so a failed load is logged
    // and not tried again.
    if (sharedModel == nullptr)
    {
        log->debug("Creating a shared model.");
        log->debug(hasName ? fileName.c_str() : "(null)");
        sharedModel = visualEngine->createModel();
        if (!hasName)
            log->debug("VisualObjectModel::getNewObjectInstance - Created empty visual object.");
        else
        {
            size_t colon = fileName.find(':');
            // The test is case-sensitive, and a name of just ".b3d" does not count as a bone file.
            bool boneFile = fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, ".b3d") == 0;
            if (boneFile)
            {
                if (colon != std::string::npos)
                {
                    log->error(
                        "VisualObjectModel::getNewObjectInstance - Bonefilename cannot specify object.");
                    return nullptr;
                }
                if (!sharedModel->loadBones(fileName.c_str()))
                {
                    log->error("VisualObjectModel::getNewObjectInstance - Failed to load bones: " + fileName);
                }
            }
            else
                loadSharedModel();
        }
    }
    ++instanceCount;
    // A nameless entry gives each instance a fresh empty model instead of a clone.
    IVrell3D_Model *model = hasName ? sharedModel->clone() : visualEngine->createModel();
    auto *instance = new VisualObject(model, visualScene, visualEngine, this);
    // Lets code holding only the engine model get back to its visual object.
    model->setCustomData(instance);
    instances.push_back(instance);
    return instance;
}

// Only forgets the instance; deleting it is not done here.
void VisualObjectModel::freeReference(VisualObject *instance)
{
    --instanceCount;
    instances.erase(std::remove(instances.begin(), instances.end(), instance), instances.end());
}

void VisualObjectModel::loadSharedModel()
{
    Logger *log = Logger::getInstance();
    // File names are limited to 255 characters.
    std::string file = fileName.substr(0, 255);
    // The first colon splits the name: "body:Gun:Left" loads "body" and keeps the object
    // "Gun:Left". A colon in first place does not cut the file name.
    size_t colon = fileName.find(':');
    if (colon != std::string::npos && colon > 0 && colon < file.size())
        file.resize(colon);
    if (!sharedModel->loadFile(file.c_str()))
    {
        log->error("VisualObjectModel::getNewObjectInstance - Failed to load model: " + file);
    }
    if (colon == std::string::npos)
        return;
    std::string wanted = fileName.substr(colon + 1);
    // Deleting while walking by index would shift the remaining objects and skip some, so the list
    // is copied first.
    std::vector<IVrell3D_Object *> snapshot;
    for (int i = 0; i < sharedModel->getObjectCount(); ++i)
        snapshot.push_back(sharedModel->getObject(i));
    bool matched = false;
    // Several objects may carry the wanted name and all of them stay. Without a match the
    // prototype ends up with no objects, and so do its clones.
    for (IVrell3D_Object *object : snapshot)
    {
        if (object->getName() != nullptr && wanted == object->getName())
            matched = true;
        else
            sharedModel->deleteObject(object);
    }
    if (!matched)
        log->warning("VisualObjectModel::getNewObjectInstance - Model did not contain requested object.");
}

// Names are compared exactly, so "body" and "body:Gun" are separate entries with separate
// prototypes. The storage keeps ownership of the result.
VisualObjectModel *VisualObjectModelStorage::getVisualObjectModel(const char *fileName)
{
    for (VisualObjectModel *model : models)
    {
        const char *name = model->getFileName();
        if ((name == nullptr && fileName == nullptr) ||
            (name != nullptr && fileName != nullptr && strcmp(name, fileName) == 0))
            return model;
    }
    models.push_back(new VisualObjectModel(fileName));
    return models.back();
}

// Pointers handed out by getVisualObjectModel are invalid after this.
void VisualObjectModelStorage::clear()
{
    while (!models.empty())
    {
        delete models.back();
        models.pop_back();
    }
}
