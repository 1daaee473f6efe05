// Reading and writing cooked meshes in our format (byte table in CookedMesh.h).
#include "platform/physics/CookedMesh.h"

#include <cmath>

namespace psdk
{

// Cooks meshes into a stream and reads them back, both sides following one layout: six dwords, the
// points, then any triangle indices. A cook checks its mesh before the first store, so a refusal
// leaves the stream untouched, and it sends the reason to the output handed to initCooking. The
// reader checks header, counts and values in file order, building a local mesh that replaces the
// caller's emptied one only after the last check.
CookedReadResult readCookedMesh(Stream &stream, uint32_t kind, MeshData &data)
{
    data = MeshData();
    uint32_t magic = 0, version = 0, fileKind = 0, flags = 0, points = 0, triangles = 0;
    // A stream too short for these three dwords also counts as foreign; Damaged is kept for files
    // whose magic, version and kind have matched.
    if (!stream.readDword(magic) || !stream.readDword(version) || !stream.readDword(fileKind))
        return CookedReadResult::ForeignHeader;
    if (magic != cookedMagic || version != cookedVersion || fileKind != kind)
        return CookedReadResult::ForeignHeader;
    // The flags are read only to step past them; the caller does not get them back.
    if (!stream.readDword(flags) || !stream.readDword(points) || !stream.readDword(triangles))
        return CookedReadResult::Damaged;
    // The counts must fit in what the file holds before anything is allocated.
    const uint64_t needed = uint64_t(points) * 12u + uint64_t(triangles) * 12u;
    // The sign is tested first because a negative remainder would turn into a huge unsigned number
    // and let any counts through. For 3 points and 1 triangle, 36 + 12 = 48 bytes must remain.
    if (stream.remaining() < 0 || needed > uint64_t(stream.remaining()))
        return CookedReadResult::Damaged;
    if (kind == cookedKindConvex && triangles != 0)
        return CookedReadResult::Damaged;
    // What the cooks refuse to write is refused here too: the SDK's tree and
    // hull builds do not survive an empty mesh.
    if (kind == cookedKindTriangleMesh && (points < 3 || triangles == 0))
        return CookedReadResult::Damaged;
    if (kind == cookedKindConvex && points < 4)
        return CookedReadResult::Damaged;
    MeshData result;
    result.points.resize(points);
    for (Vector3 &point : result.points)
    {
        if (!stream.readFloat(point.x) || !stream.readFloat(point.y) || !stream.readFloat(point.z))
            return CookedReadResult::Damaged;
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
            return CookedReadResult::Damaged;
    }
    result.triangles.resize(size_t(triangles) * 3);
    for (uint32_t &index : result.triangles)
        if (!stream.readDword(index) || index >= points)
            return CookedReadResult::Damaged;
    data = std::move(result);
    return CookedReadResult::Ok;
}

bool Cooking::initCooking(OutputStream *output)
{
    // The output is borrowed, so it must stay alive until closeCooking drops it; with null, report
    // stays silent.
    this->output = output;
    initialised = true;
    return true;
}

void Cooking::closeCooking()
{
    initialised = false;
    output = nullptr;
}

void Cooking::report(const char *message)
{
    if (output != nullptr)
        output->print(message);
}

static void writeHeader(Stream &stream, uint32_t kind, uint32_t flags, const MeshData &mesh)
{
    stream.storeDword(cookedMagic);
    stream.storeDword(cookedVersion);
    stream.storeDword(kind);
    stream.storeDword(flags);
    stream.storeDword(uint32_t(mesh.points.size()));
    // Indices in a convex mesh are ignored and zero is stored, as readCookedMesh refuses any other
    // count for that kind. For a triangle mesh, 36 indices are stored as 12 triangles.
    stream.storeDword(kind == cookedKindConvex ? 0u : uint32_t(mesh.triangles.size() / 3));
    for (const Vector3 &point : mesh.points)
    {
        stream.storeFloat(point.x);
        stream.storeFloat(point.y);
        stream.storeFloat(point.z);
    }
}

bool Cooking::cookTriangleMesh(const MeshData &mesh, uint32_t flags, Stream &stream)
{
    if (mesh.points.empty() || mesh.triangles.empty() || mesh.triangles.size() % 3 != 0)
    {
        report("Cooking::cookTriangleMesh - empty mesh");
        return false;
    }
    for (uint32_t index : mesh.triangles)
        if (index >= mesh.points.size())
        {
            report("Cooking::cookTriangleMesh - triangle index past the points");
            return false;
        }
    writeHeader(stream, cookedKindTriangleMesh, flags, mesh);
    for (uint32_t index : mesh.triangles)
        stream.storeDword(index);
    return true;
}

bool Cooking::cookConvexMesh(const MeshData &points, uint32_t flags, Stream &stream)
{
    if (points.points.size() < 4)
    {
        report("Cooking::cookConvexMesh - a convex mesh needs four points");
        return false;
    }
    writeHeader(stream, cookedKindConvex, flags, points);
    return true;
}

Cooking *getCookingLib()
{
    // Built on the first call and shared by all callers, so a later initCooking replaces the
    // output for everyone.
    static Cooking cooking;
    return &cooking;
}

} // namespace psdk
