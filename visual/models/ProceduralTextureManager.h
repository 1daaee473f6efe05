// The game's procedural texture definitions from "Data/Effects/procedurals.txt",
// read once at start-up and handed to the engine in two steps: the texture
// size before the renderer exists, the definitions after it.
#pragma once
#include "platform/engine/IVrell3D.h"

#include <map>
#include <memory>
#include <string>

// One procedural texture: source 1, source 2, then the distortion layers of
// both.
struct ProceduralTextureDefinition
{
    std::string name;
    std::string fallback;
    bool distortion = false;
    ProceduralTextureLayer layers[4];
};

class ProceduralTextureManager
{
  public:
    // Reads the file; a missing file gives 128 x 128 and no definitions.
    ProceduralTextureManager();
    ~ProceduralTextureManager();
    ProceduralTextureManager(const ProceduralTextureManager &) = delete;
    ProceduralTextureManager &operator=(const ProceduralTextureManager &) = delete;

    int getDefinitionCount() const;
    // In ascending byte order of the names; any other index gives one shared
    // empty definition.
    const ProceduralTextureDefinition &getDefinition(int index) const;
    const int (&getTextureSize() const)[2];

  private:
    struct Data;
    std::unique_ptr<Data> data;
};

// The engine's procedural texture size from the manager; before the renderer.
void applyProceduralTextureSize(IVrell3D *engine, const ProceduralTextureManager &manager);
// Every definition to the engine, once, in name order; after the renderer.
void registerProceduralTextures(IVrell3D *engine, const ProceduralTextureManager &manager);
