// Model files loaded once per file name into a shared prototype that hands
// out visual object instances, and the storage that finds the model of a
// file name. Names: "file", "file:Object" (only that object), or a bone file
// ending in ".b3d" (bones only).
#pragma once
#include <memory>
#include <string>
#include <vector>

class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Model;
class VisualObject;

class VisualObjectModel
{
  public:
    // The engine and scene every instance is made with; set at start-up and
    // again at each interface generation.
    static void setEngine(IVrell3D *engine, IVrell3D_Scene *scene);
    static IVrell3D *getEngine();
    static IVrell3D_Scene *getScene();
    static int getLiveCount();

    // Null keeps a null name: instances are then empty models.
    explicit VisualObjectModel(const char *fileName);
    ~VisualObjectModel();
    VisualObjectModel(const VisualObjectModel &) = delete;
    VisualObjectModel &operator=(const VisualObjectModel &) = delete;

    // Loads the prototype on first use; null only for a bone file name with
    // ':'. A failed load still gives an (empty or partial) instance.
    VisualObject *getNewObjectInstance();
    // Called by an instance as it goes.
    void freeReference(VisualObject *instance);

    const char *getFileName() const { return hasName ? fileName.c_str() : nullptr; }
    int getInstanceCount() const { return instanceCount; }
    IVrell3D_Model *getSharedModel() { return sharedModel; }

  private:
    void loadSharedModel();

    IVrell3D_Model *sharedModel = nullptr;
    int instanceCount = 0;
    // Instances handed out and still alive: they forget this model when it
    // goes before them.
    std::vector<VisualObject *> instances;
    std::string fileName;
    bool hasName = false;
};

class VisualObjectModelStorage
{
  public:
    VisualObjectModelStorage() = default;
    ~VisualObjectModelStorage() { clear(); }
    VisualObjectModelStorage(const VisualObjectModelStorage &) = delete;
    VisualObjectModelStorage &operator=(const VisualObjectModelStorage &) = delete;

    // The stored model of exactly that name (null matches null), or a new
    // one appended.
    VisualObjectModel *getVisualObjectModel(const char *fileName);
    // Deletes every stored model, from the end of the list.
    void clear();
    int getModelCount() const { return static_cast<int>(models.size()); }

  private:
    std::vector<VisualObjectModel *> models;
};
