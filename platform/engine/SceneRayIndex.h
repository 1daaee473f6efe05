// The scene's index for ray tests: a bounding volume tree over the models'
// posed boxes, so that a ray meets only the models near its path. It is
// built when models join or leave and refitted when any pose has changed;
// answers are exactly those of a walk over every model in scene order.
#pragma once
#include "core/Vector.h"

#include <cstdint>
#include <vector>

class IVrell3D_Model;
struct Vrell3D_RayHit;

namespace vrell
{

class SceneRayIndex
{
  public:
    // The scene's list changed: rebuilt at the next ray.
    void invalidate() { built = false; }
    // The nearest hit among models; ties go to the model later in the list,
    // as in the walk. poseChanges is the engine's count of pose changes.
    bool rayTest(const std::vector<IVrell3D_Model *> &models, uint64_t poseChanges, const Vector3 &origin,
                 const Vector3 &direction, float range, Vrell3D_RayHit &hit);

  private:
    struct Node
    {
        Vector3 minimum, maximum;
        // Leaves: count > 0 entries from first in order; else children at
        // first and first + 1... (left child is the next node, right at first).
        int first = 0;
        int count = 0;
    };
    void build(const std::vector<IVrell3D_Model *> &models);
    int buildNode(int begin, int end);
    void refit();
    void fetchBoxes(const std::vector<IVrell3D_Model *> &models);

    std::vector<Node> nodes;
    // Model indices in leaf order; only models with a box.
    std::vector<int> order;
    std::vector<Vector3> boxMin, boxMax, centre;
    bool built = false;
    uint64_t fittedAt = 0;
    int refitsSinceBuild = 0;
};

} // namespace vrell
