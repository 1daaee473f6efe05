// Cooked collision meshes: our own little-endian format, written by the
// cooking interface and read back by every backend's SDK.
//
// Cooked mesh file:
//   offset  size  field
//   0       4     magic "VCMF" (bytes 56 43 4D 46)
//   4       4     version, 1
//   8       4     kind: 1 triangle mesh, 2 convex point set
//   12      4     flags: bit 0 hardware mesh, bit 1 flip normals, bit 2 compute convex
//   16      4     point count P
//   20      4     triangle count T (0 for a convex point set)
//   24      12 P  points: x, y, z as floats
//   ...     12 T  triangles: three uint32 point indices each
// A file whose counts need more bytes than it has, or whose indices reach
// past its points, is refused whole, as is a triangle mesh of fewer than
// three points or no triangles and a convex set of fewer than four points.
#pragma once
#include "platform/physics/PhysicsSdk.h"

namespace psdk
{

constexpr uint32_t cookedMagic = 0x464D4356; // "VCMF" read little-endian
constexpr uint32_t cookedVersion = 1;
constexpr uint32_t cookedKindTriangleMesh = 1;
constexpr uint32_t cookedKindConvex = 2;

enum CookFlag : uint32_t
{
    CookHardwareMesh = 1u << 0,
    CookFlipNormals = 1u << 1,
    CookComputeConvex = 1u << 2
};

enum class CookedReadResult
{
    Ok,
    ForeignHeader, // another magic, version or kind
    Damaged        // counts past the data, bad indices, non-finite points
};

// Reads one cooked mesh of the kind; the data is left empty unless Ok.
CookedReadResult readCookedMesh(Stream &stream, uint32_t kind, MeshData &data);

// The cooking library. Cooks check their input and write nothing for a mesh
// they refuse.
class Cooking
{
  public:
    bool initCooking(OutputStream *output);
    void closeCooking();
    bool isInitialised() const { return initialised; }
    // Triangles must index the points; false (nothing written) otherwise.
    bool cookTriangleMesh(const MeshData &mesh, uint32_t flags, Stream &stream);
    // At least four points.
    bool cookConvexMesh(const MeshData &points, uint32_t flags, Stream &stream);

  private:
    void report(const char *message);
    OutputStream *output = nullptr;
    bool initialised = false;
};

// The process's cooking library; null when cooking cannot be had.
Cooking *getCookingLib();

} // namespace psdk
