#include "terrain/objects/PhysicsCacheFile.h"

#include "terrain/objects/Bytes.h"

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

} // namespace game
