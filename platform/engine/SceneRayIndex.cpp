// The scene's ray index (SceneRayIndex.h).
#include "platform/engine/SceneRayIndex.h"

#include "platform/engine/EngineLocal.h"
#include "platform/engine/IVrell3D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vrell
{
namespace
{
// A leaf holds at most this many models; buildNode splits only ranges longer than it, so 5 models
// become leaves of 2 and 3.
constexpr int leafSize = 4;
// Refitted boxes loosen as models wander; the tree is built afresh now and then.
constexpr int refitsPerBuild = 32;

bool isEmpty(const Vector3 &minimum, const Vector3 &maximum)
{
    // Written as a negation so that a NaN bound counts as empty too, since each of these
    // comparisons is false for NaN.
    return !(minimum.x <= maximum.x && minimum.y <= maximum.y && minimum.z <= maximum.z);
}

void grow(Vector3 &minimum, Vector3 &maximum, const Vector3 &low, const Vector3 &high)
{
    if (isEmpty(low, high))
        return;
    minimum = Vector3(std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z));
    maximum = Vector3(std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z));
}

bool isFinite(const Vector3 &v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void SceneRayIndex::fetchBoxes(const std::vector<IVrell3D_Model *> &models)
{
    const size_t count = models.size();
    boxMin.resize(count);
    boxMax.resize(count);
    centre.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (!modelRayBounds(models[i], boxMin[i], boxMax[i]))
        {
            // A model without bounds keeps its slot with an inverted box, so positions in boxMin,
            // boxMax and centre still match positions in models.
            boxMin[i] = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
            boxMax[i] = Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
            centre[i] = Vector3();
            continue;
        }
        centre[i] = Vector3((boxMin[i].x + boxMax[i].x) * 0.5f, (boxMin[i].y + boxMax[i].y) * 0.5f,
                            (boxMin[i].z + boxMax[i].z) * 0.5f);
    }
}

void SceneRayIndex::build(const std::vector<IVrell3D_Model *> &models)
{
    fetchBoxes(models);
    // Every model goes into the order, even one without a box; rayTest compares the two sizes to
    // notice a changed list.
    order.resize(models.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    nodes.clear();
    // Only a first guess at the room: 20 models reserve 12 nodes but build 15, so the vector may
    // still move while buildNode runs.
    nodes.reserve(2 * models.size() / leafSize + 2);
    if (!order.empty())
        buildNode(0, static_cast<int>(order.size()));
    // buildNode leaves the node boxes unset; refit fills them from the boxes just fetched.
    refit();
    built = true;
    refitsSinceBuild = 0;
}

int SceneRayIndex::buildNode(int begin, int end)
{
    // The node is known by index, not by reference, because the recursive calls below may grow the
    // vector and move it.
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    if (end - begin <= leafSize)
    {
        nodes[index].first = begin;
        nodes[index].count = end - begin;
        return index;
    }
    // Split at the median centre along the widest spread of centres.
    Vector3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = begin; i < end; ++i)
        grow(low, high, centre[order[i]], centre[order[i]]);
    const float spread[3] = {high.x - low.x, high.y - low.y, high.z - low.z};
    const int axis = spread[0] >= spread[1] && spread[0] >= spread[2] ? 0 : (spread[1] >= spread[2] ? 1 : 2);
    auto along = [&](int model)
    {
        const Vector3 &c = centre[model];
        return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
    };
    // Ranges split here hold at least five models, so neither half is empty and the recursion
    // ends, even when all centres coincide.
    const int middle = begin + (end - begin) / 2;
    std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end,
                     [&](int a, int b) { return along(a) < along(b); });
    // The left half is built first, so its root lands at index + 1; refit and rayTest rely on
    // this, and only the right child's position is stored.
    buildNode(begin, middle);
    const int right = buildNode(middle, end);
    nodes[index].first = right;
    nodes[index].count = 0;
    return index;
}

void SceneRayIndex::refit()
{
    // Children follow their parent, so a backward pass sees them first.
    for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i)
    {
        Node &node = nodes[static_cast<size_t>(i)];
        node.minimum = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
        node.maximum = Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        if (node.count > 0)
            for (int k = node.first; k < node.first + node.count; ++k)
                grow(node.minimum, node.maximum, boxMin[order[k]], boxMax[order[k]]);
        else
        {
            const Node &left = nodes[static_cast<size_t>(i) + 1], &right = nodes[static_cast<size_t>(node.first)];
            grow(node.minimum, node.maximum, left.minimum, left.maximum);
            grow(node.minimum, node.maximum, right.minimum, right.maximum);
        }
    }
}

bool SceneRayIndex::rayTest(const std::vector<IVrell3D_Model *> &models, uint64_t poseChanges,
                            const Vector3 &origin, const Vector3 &direction, float range, Vrell3D_RayHit &hit)
{
    const Vector3 d = direction.getNormalized();
    bool found = false;
    int foundIndex = -1;
    // Tests one model exactly and shortens range to its hit, so later boxes and models are tested
    // only up to the nearest hit so far.
    auto consider = [&](int index)
    {
        Vrell3D_RayHit candidate;
        if (!models[static_cast<size_t>(index)]->rayTest(origin, direction, range, candidate))
            return;
        // Models are met in tree order, so on equal distance the higher index must win whichever
        // came first. With model 5 found at 2.0, model 3 at 2.0 is dropped, while model 7 would
        // replace it.
        if (found && candidate.distance == range && index < foundIndex)
            return;
        range = candidate.distance;
        hit = candidate;
        found = true;
        foundIndex = index;
    };
    // Rays the boxes cannot judge go past the index.
    if (!isFinite(origin) || !isFinite(d) || d.getLengthSquared() == 0 || !(range > 0))
    {
        for (size_t i = 0; i < models.size(); ++i)
            consider(static_cast<int>(i));
        return found;
    }
    // After 32 refits the next ray rebuilds, whether or not a pose has changed since.
    if (!built || order.size() != models.size() || refitsSinceBuild >= refitsPerBuild)
    {
        build(models);
        fittedAt = poseChanges;
    }
    else if (fittedAt != poseChanges)
    {
        fetchBoxes(models);
        refit();
        fittedAt = poseChanges;
        ++refitsSinceBuild;
    }
    if (nodes.empty())
        return false;
    // The median split keeps the tree balanced: its depth is far below this.
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0)
    {
        const Node &node = nodes[static_cast<size_t>(stack[--top])];
        // The span is taken when the node is popped, so a hit found since it was pushed already
        // cuts it short.
        float enter = 0, leave = range;
        if (isEmpty(node.minimum, node.maximum) || !rayBox(origin, d, node.minimum, node.maximum, enter, leave))
            continue;
        if (node.count > 0)
        {
            for (int k = node.first; k < node.first + node.count; ++k)
                consider(order[static_cast<size_t>(k)]);
            continue;
        }
        const int self = static_cast<int>(&node - nodes.data());
        stack[top++] = node.first;
        stack[top++] = self + 1;
    }
    return found;
}

} // namespace vrell
