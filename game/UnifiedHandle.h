// Unified handles: 32-bit names of addressable world objects, the kind in
// the high bits. The tests run in a fixed order, since the bit patterns
// overlap (a unit's bit 24 wins for existence and position).
#pragma once

#include <cstdint>

namespace game
{

using UnifiedHandle = int32_t;

inline constexpr UnifiedHandle UNIFIED_HANDLE_NONE = 0;

inline constexpr uint32_t UNIFIED_HANDLE_BIT_UNIT = 0x01000000;
inline constexpr uint32_t UNIFIED_HANDLE_BIT_TERRAIN_OBJECT = 0x02000000;
inline constexpr uint32_t UNIFIED_HANDLE_BIT_DYNAMIC_LIGHT = 0x04000000;
inline constexpr uint32_t UNIFIED_HANDLE_KIND_MASK = 0x78000000;
inline constexpr uint32_t UNIFIED_HANDLE_KIND_LIGHT = 0x58000000;
inline constexpr uint32_t UNIFIED_HANDLE_KIND_TRACKER = 0x48000000;
inline constexpr uint32_t UNIFIED_HANDLE_KIND_PARTICLE_SPAWNER = 0x28000000;

// A handle of a kind some owner issues: top byte 0x01, 0x02, 0x04, 0x18,
// 0x28, 0x38, 0x48, 0x58, 0x68 or 0x78.
inline bool isValidUnifiedHandle(UnifiedHandle h)
{
    switch (uint32_t(h) >> 24)
    {
    case 0x01:
    case 0x02:
    case 0x04:
    case 0x18:
    case 0x28:
    case 0x38:
    case 0x48:
    case 0x58:
    case 0x68:
    case 0x78:
        return true;
    default:
        return false;
    }
}

inline bool isUnifiedHandleUnit(UnifiedHandle h)
{
    return (uint32_t(h) & UNIFIED_HANDLE_BIT_UNIT) != 0;
}
inline bool isUnifiedHandleTerrainObject(UnifiedHandle h)
{
    return (uint32_t(h) & UNIFIED_HANDLE_BIT_TERRAIN_OBJECT) != 0;
}
inline bool isUnifiedHandleLight(UnifiedHandle h)
{
    return (uint32_t(h) & UNIFIED_HANDLE_KIND_MASK) == UNIFIED_HANDLE_KIND_LIGHT;
}
inline bool isUnifiedHandleDynamicLight(UnifiedHandle h)
{
    return (uint32_t(h) & UNIFIED_HANDLE_BIT_DYNAMIC_LIGHT) != 0;
}
inline bool isUnifiedHandleTracker(UnifiedHandle h)
{
    return (uint32_t(h) & UNIFIED_HANDLE_KIND_MASK) == UNIFIED_HANDLE_KIND_TRACKER;
}
inline bool isUnifiedHandleParticleSpawner(UnifiedHandle h)
{
    return (uint32_t(h) & UNIFIED_HANDLE_KIND_MASK) == UNIFIED_HANDLE_KIND_PARTICLE_SPAWNER;
}

// Terrain objects pack the model index in bits 0..9 and the instance index
// in bits 11..22.
inline UnifiedHandle makeTerrainObjectHandle(int modelIndex, int instanceIndex)
{
    return UnifiedHandle(UNIFIED_HANDLE_BIT_TERRAIN_OBJECT | (uint32_t(modelIndex) & 0x3ff) |
                         ((uint32_t(instanceIndex) & 0xfff) << 11));
}
inline int terrainObjectModelIndex(UnifiedHandle h)
{
    return int(uint32_t(h) & 0x3ff);
}
inline int terrainObjectInstanceIndex(UnifiedHandle h)
{
    return int((uint32_t(h) >> 11) & 0xfff);
}

} // namespace game
