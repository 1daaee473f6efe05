/*
 * Converts settled places to and from fixed-size records and checks whether a place can be used.
 * The records carry no index or name, so their order is the one link to the instances and has to
 * be the same when writing and reading. Reading does not check the values; isSettledPlaceSound
 * does that separately.
 */
#include "terrain/objects/PhysicsCacheFile.h"

#include "terrain/objects/Bytes.h"
#include "terrain/objects/SceneFile.h"

#include <cmath>

namespace game
{

std::vector<uint8_t> writePhysicsCache(std::span<const PhysicsCacheRecord> records)
{
    ByteWriter out;
    for (const PhysicsCacheRecord &r : records)
    {
        out.boolean(r.hasPhysics);
        for (float v : {r.position.x, r.position.y, r.position.z, r.rotation.x, r.rotation.y, r.rotation.z,
                        r.rotation.w})
            out.f32(v);
    }
    return out.bytes;
}

std::vector<PhysicsCacheRecord> readPhysicsCache(std::span<const uint8_t> bytes)
{
    // The division drops an incomplete record at the end: 60 bytes give 2 records and 2 bytes are
    // ignored. The reads below therefore cannot run short.
    std::vector<PhysicsCacheRecord> records(bytes.size() / physicsCacheRecordSize);
    ByteReader in(bytes);
    for (PhysicsCacheRecord &r : records)
    {
        r.hasPhysics = in.boolean();
        r.position.x = in.f32();
        r.position.y = in.f32();
        r.position.z = in.f32();
        r.rotation.x = in.f32();
        r.rotation.y = in.f32();
        r.rotation.z = in.f32();
        r.rotation.w = in.f32();
    }
    return records;
}

bool isSettledPlaceSound(const Vector3 &position, const Quaternion &rotation)
{
    for (float v : {position.x, position.y, position.z})
        if (!std::isfinite(v) || std::fabs(v) > maxSceneRealSize)
            return false;
    // This is the squared length, so the limits allow lengths from about 0.71 to 1.41. A NaN in a
    // component carries into the sum and is refused.
    const float length = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                         rotation.w * rotation.w;
    // Saved rotations are unit ones up to float rounding.
    return std::isfinite(length) && length > 0.5f && length < 2.0f;
}

} // namespace game
