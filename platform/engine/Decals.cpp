// The terrain's decal system: slots with generations, and the quads drawn
// for the live decals.
#include "platform/engine/EngineLocal.h"
#include "platform/engine/TerrainLocal.h"

#include <algorithm>
#include <cmath>

namespace vrell
{

namespace
{
// Cells a side of a decal's quad, so a decal on uneven ground bends with it.
constexpr int decalCells = 4;
// How far a decal floats over what it lies on.
constexpr float decalLift = 0.03f;
} // namespace

// Gives back one reference for each registration, so registering a material hands a reference of
// the caller's to this system. A material registered twice is released twice.
DecalSystemImpl::~DecalSystemImpl()
{
    for (Material &entry : materials)
        entry.material->release();
}

// Returns the index that addDecal takes, or -1 for null. Entries are appended, so an index already
// stored in a decal keeps its meaning.
int DecalSystemImpl::registerMaterial(IVrell3D_Material *material)
{
    if (material == nullptr)
        return -1;
    // The texture is looked up once, here; a base texture given to the material later does not
    // reach its decals.
    materials.push_back({material, textureDataOf(material->getBaseTexture())});
    return int(materials.size()) - 1;
}

// Fills a slot and returns the handle that names it. An unknown material index gets a default
// handle and uses no slot.
Vrell3D_DecalHandle DecalSystemImpl::addDecal(int material, bool outdoor, const Vector3 &position, bool forceSpawn)
{
    Vrell3D_DecalHandle handle;
    if (material < 0 || material >= int(materials.size()))
        return handle;
    int index;
    if (!freeSlots.empty())
    {
        // The slot freed last is used first. Its generation was raised by remove, so handles to
        // the decal that had it before do not match the new one.
        index = freeSlots.back();
        freeSlots.pop_back();
    }
    else
    {
        index = int(slots.size());
        slots.emplace_back();
    }
    Slot &slot = slots[size_t(index)];
    slot.live = true;
    // A reused slot still holds the old decal's size, rotation, colour and alpha, so the state
    // goes back to its defaults before the arguments are put in.
    slot.state = Vrell3D_DecalState();
    slot.state.material = material;
    slot.state.outdoor = outdoor;
    slot.state.forceSpawn = forceSpawn;
    slot.state.position = position;
    slot.geometry.reset();
    ++liveCount;
    handle.material = material;
    handle.instance = index;
    handle.generation = slot.generation;
    return handle;
}

// Null for an index out of range, a removed decal or a slot since given to another decal: a handle
// of generation 5 fails once remove has raised the slot to 6. The setters and remove rely on this
// to ignore stale handles.
DecalSystemImpl::Slot *DecalSystemImpl::slotOf(const Vrell3D_DecalHandle &decal)
{
    if (decal.instance < 0 || decal.instance >= int(slots.size()))
        return nullptr;
    Slot &slot = slots[size_t(decal.instance)];
    return slot.live && slot.generation == decal.generation ? &slot : nullptr;
}

// The cast only shares the lookup: the other slotOf changes nothing, and the result is const
// again.
const DecalSystemImpl::Slot *DecalSystemImpl::slotOf(const Vrell3D_DecalHandle &decal) const
{
    return const_cast<DecalSystemImpl *>(this)->slotOf(decal);
}

void DecalSystemImpl::setRotation(const Vrell3D_DecalHandle &decal, const Quaternion &rotation)
{
    if (Slot *slot = slotOf(decal))
    {
        slot->state.rotation = rotation;
        // The rotation is baked into the vertices, so the mesh is dropped and collectDraws builds
        // it anew.
        slot->geometry.reset();
    }
}

void DecalSystemImpl::setSize(const Vrell3D_DecalHandle &decal, float width, float height)
{
    if (Slot *slot = slotOf(decal))
    {
        slot->state.width = width;
        slot->state.height = height;
        slot->geometry.reset();
    }
}

// Alpha, like the colour, is read afresh for each draw, so the mesh can stay.
void DecalSystemImpl::setAlpha(const Vrell3D_DecalHandle &decal, float alpha)
{
    if (Slot *slot = slotOf(decal))
        slot->state.alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void DecalSystemImpl::setColor(const Vrell3D_DecalHandle &decal, const Vrell3D_Color &colour)
{
    if (Slot *slot = slotOf(decal))
    {
        slot->state.colour[0] = colour.r;
        slot->state.colour[1] = colour.g;
        slot->state.colour[2] = colour.b;
    }
}

void DecalSystemImpl::remove(const Vrell3D_DecalHandle &decal)
{
    Slot *slot = slotOf(decal);
    if (slot == nullptr)
        return;
    slot->live = false;
    // Makes the handles still held by callers stale. A second remove then finds no slot, which
    // keeps an index from entering freeSlots twice.
    ++slot->generation;
    slot->geometry.reset();
    freeSlots.push_back(decal.instance);
    --liveCount;
}

// The pointer shows the slot, not the decal: after remove and a new addDecal it may describe
// another decal.
const Vrell3D_DecalState *DecalSystemImpl::getDecal(const Vrell3D_DecalHandle &decal) const
{
    const Slot *slot = slotOf(decal);
    return slot != nullptr ? &slot->state : nullptr;
}

// Builds 5 x 5 vertices in world space, facing along the rotated z axis, joined into 4 x 4 cells.
void DecalSystemImpl::makeGeometry(Slot &slot) const
{
    const Vrell3D_DecalState &s = slot.state;
    auto quad = std::make_shared<Geometry>();
    const Vector3 normal = s.rotation.getRotated(Vector3(0, 0, 1));
    // A decal lying on open ground takes the ground's height at every
    // vertex; one on a wall stays flat.
    const bool onGround = normal.y > 0.7f;
    // The bounds start inside out, so the first vertex sets both corners.
    quad->boundsMin = Vector3(1e30f, 1e30f, 1e30f);
    quad->boundsMax = Vector3(-1e30f, -1e30f, -1e30f);
    for (int row = 0; row <= decalCells; ++row)
        for (int column = 0; column <= decalCells; ++column)
        {
            const float u = float(column) / decalCells, v = float(row) / decalCells;
            // Row 0, column 0 is the top left: width 2 and height 1 give the local point (-1, 0.5,
            // 0) there and (1, -0.5, 0) at the last vertex.
            Vector3 p = s.position + s.rotation.getRotated(Vector3((u - 0.5f) * s.width, (0.5f - v) * s.height, 0));
            p = p + normal * decalLift;
            // The higher of the two heights counts, so a decal on something above the terrain is
            // not pulled down to it.
            if (onGround)
                p.y = std::max(p.y, terrain.getHeight(p.x, p.z) + decalLift);
            quad->positions.push_back(p);
            quad->normals.push_back(normal);
            quad->uvs.push_back(u);
            quad->uvs.push_back(v);
            quad->boundsMin = Vector3(std::min(quad->boundsMin.x, p.x), std::min(quad->boundsMin.y, p.y),
                                      std::min(quad->boundsMin.z, p.z));
            quad->boundsMax = Vector3(std::max(quad->boundsMax.x, p.x), std::max(quad->boundsMax.y, p.y),
                                      std::max(quad->boundsMax.z, p.z));
        }
    for (int row = 0; row < decalCells; ++row)
        for (int column = 0; column < decalCells; ++column)
        {
            // Vertices are numbered along the rows, five to a row: row 1, column 2 gives a = 7, b
            // = 8, c = 12 and d = 13.
            const uint32_t a = uint32_t(row * (decalCells + 1) + column), b = a + 1,
                           c = a + uint32_t(decalCells + 1), d = c + 1;
            // Both faces, so the decal shows whichever way it was turned.
            quad->indices.insert(quad->indices.end(), {a, c, b, b, c, d, a, b, c, b, d, c});
        }
    slot.geometry = std::move(quad);
}

void DecalSystemImpl::collectDraws(std::vector<MeshDraw> &meshes)
{
    for (Slot &slot : slots)
    {
        if (!slot.live || slot.state.alpha <= 0 || slot.state.width <= 0 || slot.state.height <= 0)
            continue;
        // Built on first need, so several changes between two frames cost one rebuild.
        if (!slot.geometry)
            makeGeometry(slot);
        MeshDraw draw;
        draw.geometry = slot.geometry;
        draw.texture = materials[size_t(slot.state.material)].texture;
        // The colour is the light at the decal, halved: drawn at twice its
        // value, so mid-grey shows the texture as it is.
        for (int c = 0; c < 3; ++c)
            draw.color[c] = std::min(slot.state.colour[c] * 2.0f, 1.0f);
        draw.color[3] = slot.state.alpha;
        draw.alphaType = 2;
        draw.unlit = true;
        meshes.push_back(draw);
    }
}

} // namespace vrell
