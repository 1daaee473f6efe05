// What the physics cooker reads of an engine model: its objects' names,
// exclusion flags and triangles. Terrain objects and buildings cook their
// static meshes through it.
#pragma once
#include "physics/Cooker.h"
#include "platform/engine/IVrell3D_Model.h"

#include <string>
#include <vector>

namespace game
{

// An engine model as the cooker walks it: each object's vertices in the
// model's space (its own turn, scale and place applied; bones are not).
class EngineCookableModel final : public physics::ICookableModel
{
  public:
    explicit EngineCookableModel(IVrell3D_Model *model)
    {
        for (int k = 0; model != nullptr && k < model->getObjectCount(); ++k)
        {
            IVrell3D_Object *object = model->getObject(k);
            Entry entry;
            entry.name = object->getName();
            entry.excluded = object->isNoCollision();
            if (IVrell3D_Mesh *mesh = object->getMesh())
            {
                entry.mesh = true;
                const Vector3 scale = object->getScale(), at = object->getPosition();
                const Quaternion turn = object->getRotation();
                for (int v = 0; v < mesh->getVertexCount(); ++v)
                {
                    Vector3 p = mesh->getPositions()[v];
                    p = Vector3(p.x * scale.x, p.y * scale.y, p.z * scale.z);
                    turn.rotateVector(p);
                    entry.positions.push_back(p + at);
                }
                entry.indices.assign(mesh->getIndices(), mesh->getIndices() + 3 * mesh->getTriangleCount());
            }
            entries.push_back(std::move(entry));
        }
    }
    int getObjectCount() const override { return int(entries.size()); }
    std::string getObjectName(int object) const override { return entries[size_t(object)].name; }
    bool isObjectExcluded(int object) const override { return entries[size_t(object)].excluded; }
    bool hasMesh(int object) const override { return entries[size_t(object)].mesh; }
    std::span<const Vector3> getVertexPositions(int object) const override
    {
        return entries[size_t(object)].positions;
    }
    std::span<const uint32_t> getFaceIndices(int object) const override { return entries[size_t(object)].indices; }
    int getFaceCountOverride(int) const override { return -1; }

  private:
    struct Entry
    {
        std::string name;
        bool excluded = false, mesh = false;
        std::vector<Vector3> positions;
        std::vector<uint32_t> indices;
    };
    std::vector<Entry> entries;
};

} // namespace game
