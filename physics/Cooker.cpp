// Cooking of models, heightmaps and cylinders; the cooked file streams;
// the mesh holders and PhysicsLib's loading of cooked files.
#include "physics/Cooker.h"

#include "physics/PhysicsLib.h"
#include "physics/PhysicsLibInternal.h"

#include "core/AtomicFile.h"
#include "core/DataPath.h"
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/HeightmapTriangles.h"
#include "core/Logger.h"
#include "platform/physics/CookedMesh.h"
#include "platform/physics/PhysicsSdk.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

namespace physics
{

using norquell::filesystem::FilePackageManager;
using norquell::filesystem::InputStream;

// [SECTION] Streams

namespace
{
// Meshes cooked this run whose cache file could not be written (a read-only
// game folder, a full disk): the physics take them from here, so the
// objects keep their bodies; the next start cooks them again.
std::map<std::string, std::shared_ptr<const std::string>> &unwrittenCookedFiles()
{
    // Created on first use and shared by both stream classes: the write stream adds and removes
    // entries, the read stream looks them up before it turns to the packages.
    static std::map<std::string, std::shared_ptr<const std::string>> files;
    return files;
}

// Folds separators and letter case, so that a mesh stored under one spelling of its name is found
// under another. Every access to the map has to go through this key.
std::string cookedFileKey(const std::string &fileName)
{
    std::string key = norquell::filesystem::normalizeSeparators(fileName);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char &c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Cache names are made from data names; a mod folder may lack the folders.
bool writeCookedFile(const std::string &fileName, const std::string &bytes)
{
    // A refused path, folders that cannot be made and a failed write all give the same false, on
    // which the write stream keeps the bytes in memory.
    if (!norquell::filesystem::checkDataPath(fileName, "Cooker"))
        return false;
    const std::string path = norquell::filesystem::DirectoryCache::getInstance().resolveForWrite(fileName);
    return makeFileDirectories(path) && writeFileAtomically(path, bytes);
}
} // namespace

// Gathers the cooked bytes little-endian and writes them as a whole file
// when the stream goes. Nothing is written for a cook that stored nothing, so
// one that refuses its mesh leaves the old file as it was.
class CookedFileWriteStream final : public psdk::Stream
{
  public:
    explicit CookedFileWriteStream(const std::string &fileName) : fileName(fileName) {}
    // The cook methods hold the stream as a local, so this runs as they return: by the time their
    // caller goes on, the bytes are on disk or in the map.
    ~CookedFileWriteStream() override
    {
        if (bytes.empty())
            return;
        if (writeCookedFile(fileName, bytes))
        {
            // The read stream prefers the map to the file, so an entry left from an earlier failed
            // write would hide the file just written.
            unwrittenCookedFiles().erase(cookedFileKey(fileName));
            return;
        }
        Logger::getInstance()->warning("Cooker - The cooked mesh is used from memory this run: " + fileName);
        // The bytes are moved, as the stream has no further use for them. The shared pointer lets
        // a read stream that is still open keep its bytes when a later cook replaces the entry.
        unwrittenCookedFiles()[cookedFileKey(fileName)] = std::make_shared<const std::string>(std::move(bytes));
    }
    void storeByte(uint8_t value) override { bytes.push_back(char(value)); }
    void storeDword(uint32_t value) override { store(value); }
    void storeFloat(float value) override
    {
        // The bits are copied unchanged and readFloat reverses the copy, so a float comes back
        // exactly as it was stored.
        uint32_t bits;
        memcpy(&bits, &value, sizeof bits);
        store(bits);
    }
    // This stream only writes; the reads report failure and leave their argument alone.
    bool readByte(uint8_t &) override { return false; }
    bool readDword(uint32_t &) override { return false; }
    bool readFloat(float &) override { return false; }
    int64_t remaining() const override { return 0; }

  private:
    void store(uint32_t value)
    {
        // Lowest byte first, whatever the byte order of the machine: 0x11223344 is stored as 44 33
        // 22 11. readDword puts the bytes together in the same order.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(uint8_t(value >> (8 * i))));
    }
    std::string fileName;
    std::string bytes;
};

// Reads a cooked file through the packages, or the one of this run that
// could not be written.
class CookedFileReadStream final : public psdk::Stream
{
  public:
    explicit CookedFileReadStream(const std::string &fileName)
    {
        // Memory is searched first, because an old file of the same name may still exist when its
        // replacement could not be written.
        auto unwritten = unwrittenCookedFiles().find(cookedFileKey(fileName));
        if (unwritten != unwrittenCookedFiles().end())
            memory = unwritten->second;
        else
            stream = FilePackageManager::getInstance().getFile(fileName);
        // The size comes from whichever source is in use. The loaders take a size of 0 as nothing
        // to load.
        size = memory != nullptr ? int(memory->size()) : stream.getSize();
        left = size;
    }
    int getSize() const { return size; }
    void storeByte(uint8_t) override {}
    void storeDword(uint32_t) override {}
    void storeFloat(float) override {}
    bool readByte(uint8_t &value) override
    {
        if (left < 1)
            return false;
        value = next();
        return true;
    }
    bool readDword(uint32_t &value) override
    {
        // Checked before a byte is taken, so a read that fails for lack of data consumes nothing
        // and leaves value unchanged.
        if (left < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(next()) << (8 * i);
        return true;
    }
    bool readFloat(float &value) override
    {
        uint32_t bits = 0;
        if (!readDword(bits))
            return false;
        memcpy(&value, &bits, sizeof value);
        return true;
    }
    int64_t remaining() const override { return left; }

  private:
    // Callers check left first. left drops before the index is formed: with 10 bytes and none read
    // it becomes 9, and 10 - 9 - 1 gives index 0.
    uint8_t next()
    {
        --left;
        if (memory != nullptr)
            return uint8_t((*memory)[size_t(size - left - 1)]);
        unsigned char value = 0;
        stream.readUnsignedChar(value);
        return value;
    }
    InputStream stream;
    std::shared_ptr<const std::string> memory;
    int size = 0;
    int64_t left = 0;
};

// [SECTION] Cooker

class CookerImpl
{
  public:
    // True only once cooking is set and started; the Cooker destructor relies on this when it uses
    // the pointer.
    bool initialised = false;
    psdk::Cooking *cooking = nullptr;

    // Each cook method calls this first, so the library starts at the first cook and not with the
    // Cooker. A failure leaves the flag off, and the next cook tries again.
    bool init(const char *method, const char *fileName)
    {
        if (initialised)
            return true;
        cooking = psdk::getCookingLib();
        if (cooking == nullptr)
        {
            Logger::getInstance()->error(std::string("Cooker::") + method + " - cooking init failed.");
            Logger::getInstance()->debug(fileName);
            return false;
        }
        initialised = true;
        cooking->initCooking(getPhysicsOutputStream());
        return true;
    }
};

Cooker::Cooker() : impl(std::make_unique<CookerImpl>()) {}

Cooker::~Cooker()
{
    // A Cooker that never cooked has no library to close, and cooking is still null then.
    if (impl->initialised)
        impl->cooking->closeCooking();
}

// Joins the objects that take part in collision into one triangle mesh. Object names steer it:
// "NoPhysics" anywhere in the name drops the object, "FireThrough" makes its faces double-sided.
bool Cooker::cookMesh(const char *fileName, const ICookableModel &model)
{
    if (!impl->init("cookMesh", fileName))
        return false;
    psdk::MeshData mesh;
    for (int object = 0; object < model.getObjectCount(); ++object)
    {
        const std::string name = model.getObjectName(object);
        if (name.find("NoPhysics") != std::string::npos)
            continue;
        const bool doubleSided = name.find("FireThrough") != std::string::npos;
        // The "FireThrough" name wins over the model's exclusion, so such an object is cooked even
        // when the model excludes it.
        if (!doubleSided && model.isObjectExcluded(object))
            continue;
        if (!model.hasMesh(object))
            continue;
        // Taken before the object's vertices are added, as its indices count from 0. If the first
        // object has 8 vertices, index 2 of the second becomes 10.
        const uint32_t base = uint32_t(mesh.points.size());
        const std::span<const Vector3> vertices = model.getVertexPositions(object);
        mesh.points.insert(mesh.points.end(), vertices.begin(), vertices.end());
        const std::span<const uint32_t> indices = model.getFaceIndices(object);
        // The override may not claim more faces than the object has.
        size_t faces = indices.size() / 3;
        // -1 means no override. For an object with 12 faces, an override of 10 keeps the first 10
        // and one of 20 changes nothing.
        const int override = model.getFaceCountOverride(object);
        if (override != -1 && override >= 0 && size_t(override) < faces)
            faces = size_t(override);
        for (size_t f = 0; f < faces; ++f)
        {
            // The indices are tested against this object's own vertices before base is added;
            // afterwards a bad one could point into another object's points.
            const uint32_t a = indices[3 * f], b = indices[3 * f + 1], c = indices[3 * f + 2];
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
                continue; // a face past the object's vertices
            mesh.triangles.insert(mesh.triangles.end(), {a + base, b + base, c + base});
            // The same face again with b and c swapped, which reverses its winding and makes it
            // face the other way.
            if (doubleSided)
                mesh.triangles.insert(mesh.triangles.end(), {a + base, c + base, b + base});
        }
    }
    // Reached when every object was skipped or gave no usable face. Returning before the stream
    // exists leaves an earlier cooked file alone.
    if (mesh.points.empty() || mesh.triangles.empty())
    {
        Logger::getInstance()->error(std::string("Cooker::cookMesh - cannot cook model without collision mesh: ") +
                                     fileName);
        return false;
    }
    CookedFileWriteStream stream(fileName);
    return impl->cooking->cookTriangleMesh(mesh, psdk::CookHardwareMesh, stream);
}

std::vector<uint32_t> Cooker::triangulateHeightmap(const uint16_t *heights, const uint8_t *mask, int width,
                                                   int height)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::triangulateHeightmap(heights, mask, width, height);
}

bool Cooker::cookHeightmap(const uint16_t *heights, const uint8_t *mask, int width, int height,
                           const Vector3 &worldSize, const char *fileName)
{
    if (!impl->init("cookHeightmap", fileName))
        return false;
    if (width < 2 || height < 2 || heights == nullptr)
    {
        Logger::getInstance()->error(std::string("Cooker::cookHeightmap - heightmap smaller than 2 x 2: ") +
                                     fileName);
        return true; // the missing file is found when it is loaded
    }
    // Heights are 16-bit, so 65535 maps to the full worldSize.y and 0 to the ground level 0.
    const float sx = worldSize.x / float(width), sy = worldSize.y / 65535.0f,
                sz = worldSize.z / float(height);
    psdk::MeshData mesh;
    mesh.points.reserve(size_t(width) * size_t(height));
    // Row by row, so a point has the same index as its height in the input: column 3 of row 2 at
    // width 10 is point 23.
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < width; ++i)
            mesh.points.push_back(Vector3(float(i) * sx - worldSize.x / 2,
                                          float(heights[size_t(i) + size_t(width) * size_t(r)]) * sy,
                                          float(r) * sz - worldSize.z / 2));
    mesh.triangles = triangulateHeightmap(heights, mask, width, height);
    CookedFileWriteStream stream(fileName);
    impl->cooking->cookTriangleMesh(mesh, psdk::CookHardwareMesh, stream);
    return true;
}

// Gives the cooker two rings of nine points and no triangles; the flag has it compute the hull.
// Axis 0 runs along x, 1 along y and other values along z. With start -1 and length 2 the rings
// lie at -1 and 1.
bool Cooker::cookCylinder(const char *fileName, float length, float radius, float start, int axis)
{
    if (!impl->init("cookCylinder", fileName))
        return false;
    psdk::MeshData points;
    points.points.resize(18);
    for (int k = 0; k < 9; ++k)
    {
        // Nine steps of about 0.698 radians, near 40 degrees. Points k and k + 9 share the angle,
        // so they face each other across the length.
        const float a = float(k) * 6.28f / 9.0f;
        const float c = radius * std::cos(a), s = radius * std::sin(a);
        if (axis == 0)
            points.points[k] = Vector3(start, c, s), points.points[k + 9] = Vector3(start + length, c, s);
        else if (axis == 1)
            points.points[k] = Vector3(c, start, s), points.points[k + 9] = Vector3(c, start + length, s);
        else
            points.points[k] = Vector3(c, s, start), points.points[k + 9] = Vector3(c, s, start + length);
    }
    CookedFileWriteStream stream(fileName);
    impl->cooking->cookConvexMesh(points, psdk::CookComputeConvex, stream);
    return true;
}

// Reads just the two leading dwords, which makes it a cheap test. A missing or shorter file fails
// the reads and counts as not current.
bool Cooker::isCookedFileCurrent(const std::string &fileName)
{
    CookedFileReadStream stream(fileName);
    uint32_t magic = 0, version = 0;
    return stream.readDword(magic) && stream.readDword(version) && magic == psdk::cookedMagic &&
           version == psdk::cookedVersion;
}

// Reads the whole mesh and throws it away, so it costs more than the header test but also finds
// damage behind a good header. The kind must match too: a triangle mesh does not pass as convex.
bool Cooker::isCookedFileSound(const std::string &fileName, bool convex)
{
    CookedFileReadStream stream(fileName);
    psdk::MeshData mesh;
    return psdk::readCookedMesh(stream, convex ? psdk::cookedKindConvex : psdk::cookedKindTriangleMesh, mesh) ==
           psdk::CookedReadResult::Ok;
}

// [SECTION] Holders and loading

ConvexMeshHolder::ConvexMeshHolder(psdk::Sdk *, std::shared_ptr<psdk::ConvexMesh> mesh)
    : mesh(std::move(mesh))
{
}
ConvexMeshHolder::~ConvexMeshHolder() = default;

StaticMeshHolder::StaticMeshHolder(psdk::Sdk *, std::shared_ptr<psdk::TriangleMesh> mesh)
    : mesh(std::move(mesh))
{
}
StaticMeshHolder::~StaticMeshHolder() = default;

namespace
{

// A foreign or damaged file is one log line; the caller cooks it again.
void reportRefused(psdk::Stream &, const std::string &fileName)
{
    // The header is read again through a new stream, since the caller's has already been consumed
    // by the failed load.
    if (!Cooker::isCookedFileCurrent(fileName))
        Logger::getInstance()->warning("PhysicsLib - Cooked file of another format or version refused: " +
                                       fileName);
    else
        Logger::getInstance()->warning("PhysicsLib - Damaged cooked file refused: " + fileName);
}

} // namespace

// Null comes back only without an SDK. A missing or refused file still gives a holder, but one
// with a null mesh, so callers have to look at the mesh as well as the holder.
std::shared_ptr<ConvexMeshHolder> PhysicsLib::loadConvexMesh(const std::string &fileName)
{
    if (getSdk() == nullptr)
        return nullptr;
    Logger::getInstance()->debug("Loading convex cook file: " + fileName);
    CookedFileReadStream stream(fileName);
    std::shared_ptr<psdk::ConvexMesh> mesh;
    // An absent or empty file skips the load quietly; the refusal warning is for files that have
    // content the SDK would not take.
    if (stream.getSize() > 0)
    {
        mesh = getSdk()->createConvexMesh(stream);
        if (mesh == nullptr)
            reportRefused(stream, fileName);
    }
    Logger::getInstance()->debug("Done");
    return std::make_shared<ConvexMeshHolder>(getSdk(), mesh);
}

// Works like loadConvexMesh, with the same two kinds of failure: no holder without an SDK, a
// holder with a null mesh for a file that gave none.
std::shared_ptr<StaticMeshHolder> PhysicsLib::loadStaticMesh(const std::string &fileName)
{
    if (getSdk() == nullptr)
        return nullptr;
    Logger::getInstance()->debug("Loading static cook file: " + fileName);
    CookedFileReadStream stream(fileName);
    std::shared_ptr<psdk::TriangleMesh> mesh;
    if (stream.getSize() > 0)
    {
        mesh = getSdk()->createTriangleMesh(stream);
        if (mesh == nullptr)
            reportRefused(stream, fileName);
    }
    Logger::getInstance()->debug("Done");
    return std::make_shared<StaticMeshHolder>(getSdk(), mesh);
}

} // namespace physics
