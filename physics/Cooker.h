// Mesh cooking: models, terrain heightmaps and cylinders cooked into ".cook"
// files, the streams cooked data goes through, and the holders of the SDK
// meshes made from them. The byte format is the SDK stand-in's own, with its
// table in platform/physics/CookedMesh.h.
#pragma once
#include "core/InputStream.h"
#include "core/OutputStream.h"
#include "core/Vector.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace psdk
{
class Sdk;
class ConvexMesh;
class TriangleMesh;
} // namespace psdk

namespace physics
{

// The walk over a model's objects that cooking needs; the engine's model
// implements it.
class ICookableModel
{
  public:
    virtual ~ICookableModel() = default;
    virtual int getObjectCount() const = 0;
    virtual std::string getObjectName(int object) const = 0;
    // The engine's per-object exclusion flag.
    virtual bool isObjectExcluded(int object) const = 0;
    virtual bool hasMesh(int object) const = 0;
    virtual std::span<const Vector3> getVertexPositions(int object) const = 0;
    // Three indices a face, within the object's vertices.
    virtual std::span<const uint32_t> getFaceIndices(int object) const = 0;
    // -1 when the engine does not override the face count.
    virtual int getFaceCountOverride(int object) const = 0;
};

class CookerImpl;

class Cooker
{
  public:
    Cooker();
    ~Cooker();
    Cooker(const Cooker &) = delete;
    Cooker &operator=(const Cooker &) = delete;

    // True when the cooker took the mesh. A mesh whose file cannot be written
    // is kept for this run and loads by its file name all the same.
    bool cookMesh(const char *fileName, const ICookableModel &model);
    // heights: W x H cells row by row; mask: one byte a cell, non-zero masked.
    // True once the mesh was handed to the cooker.
    bool cookHeightmap(const uint16_t *heights, const uint8_t *mask, int width, int height,
                       const Vector3 &worldSize, const char *fileName);
    bool cookCylinder(const char *fileName, float length, float radius, float start, int axis);

    // The triangles cookHeightmap makes, three vertex (cell) numbers each.
    static std::vector<uint32_t> triangulateHeightmap(const uint16_t *heights, const uint8_t *mask, int width,
                                                      int height);
    // True when the file is a cooked mesh of ours (magic and version); a
    // file of another format is to be cooked again.
    static bool isCookedFileCurrent(const std::string &fileName);
    // True when the file holds a whole cooked mesh of that kind, as the
    // physics would take it.
    static bool isCookedFileSound(const std::string &fileName, bool convex);

  private:
    std::unique_ptr<CookerImpl> impl;
};

class ConvexMeshHolder
{
  public:
    ConvexMeshHolder(psdk::Sdk *sdk, std::shared_ptr<psdk::ConvexMesh> mesh);
    ~ConvexMeshHolder();
    const std::shared_ptr<psdk::ConvexMesh> &getMesh() const { return mesh; }

  private:
    std::shared_ptr<psdk::ConvexMesh> mesh;
};

class StaticMeshHolder
{
  public:
    StaticMeshHolder(psdk::Sdk *sdk, std::shared_ptr<psdk::TriangleMesh> mesh);
    ~StaticMeshHolder();
    const std::shared_ptr<psdk::TriangleMesh> &getMesh() const { return mesh; }

  private:
    std::shared_ptr<psdk::TriangleMesh> mesh;
};

} // namespace physics
