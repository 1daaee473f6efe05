// "pcache.bin", the settled places of a mission's terrain objects: one
// record per instance, every model in order and every instance of it in
// order (deleted ones too), no header. Little-endian, 29 bytes a record:
//
//   offset  size  field
//   0       1     has physics (0: the record changes nothing)
//   1       12    x, height, z (floats)
//   13      16    rotation quaternion x, y, z, w (floats)
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <cstdint>
#include <span>
#include <vector>

namespace game
{

struct PhysicsCacheRecord
{
    bool hasPhysics = false;
    Vector3 position;
    Quaternion rotation;
};

inline constexpr size_t physicsCacheRecordSize = 29;

std::vector<uint8_t> writePhysicsCache(std::span<const PhysicsCacheRecord> records);
// The records the bytes hold whole, in order.
std::vector<PhysicsCacheRecord> readPhysicsCache(std::span<const uint8_t> bytes);
// Finite, within the largest map, and a rotation that is one (not the zero
// quaternion): a settled place can only be such.
bool isSettledPlaceSound(const Vector3 &position, const Quaternion &rotation);

} // namespace game
