// World folds: the picture of the world beyond a fold turns by its
// transform. The renderers bend each vertex by the fold it lies beyond;
// here the same choice for the frame records and the scene's list.
#include "platform/engine/EngineInternal.h"

#include <cmath>

namespace vrell
{

bool WorldFolds::add(float x, const Matrix &transform)
{
    if (!std::isfinite(x) || x == 0.0f)
        return false;
    std::vector<WorldFold> &side = x > 0 ? positive : negative;
    // After every fold as near to the origin or nearer.
    auto place = std::find_if(side.begin(), side.end(),
                              [x](const WorldFold &fold) { return std::fabs(fold.x) > std::fabs(x); });
    side.insert(place, WorldFold{x, transform});
    ++revision;
    return true;
}

void WorldFolds::clear()
{
    if (empty())
        return;
    positive.clear();
    negative.clear();
    ++revision;
}

const Matrix *WorldFolds::at(float x) const
{
    const std::vector<WorldFold> &side = x < 0 ? negative : positive;
    const float reach = std::fabs(x);
    // The folds nearer to the origin than the point, found by halving.
    auto beyond = std::partition_point(side.begin(), side.end(),
                                       [reach](const WorldFold &fold) { return std::fabs(fold.x) < reach; });
    return beyond == side.begin() ? nullptr : &std::prev(beyond)->transform;
}

Vector3 WorldFolds::bend(const Vector3 &point) const
{
    Vector3 bent = point;
    if (const Matrix *fold = at(point.x))
        fold->transformVector(bent);
    return bent;
}

void WorldFolds::bendBox(Vector3 &low, Vector3 &high) const
{
    if (empty() || low.x > high.x)
        return;
    // Each piece of the box between two folds bends as a whole: its corners
    // bound it, and those of the cuts at the folds are corners of two.
    std::vector<float> cuts{low.x, high.x};
    for (const std::vector<WorldFold> *side : {&positive, &negative})
        for (const WorldFold &fold : *side)
            if (fold.x > low.x && fold.x < high.x)
                cuts.push_back(fold.x);
    Vector3 bentLow(1e30f, 1e30f, 1e30f), bentHigh(-1e30f, -1e30f, -1e30f);
    const auto take = [&](const Vector3 &p)
    {
        bentLow = Vector3(std::min(bentLow.x, p.x), std::min(bentLow.y, p.y), std::min(bentLow.z, p.z));
        bentHigh = Vector3(std::max(bentHigh.x, p.x), std::max(bentHigh.y, p.y), std::max(bentHigh.z, p.z));
    };
    for (const float x : cuts)
        for (int corner = 0; corner < 4; ++corner)
        {
            const Vector3 p(x, corner & 1 ? high.y : low.y, corner & 2 ? high.z : low.z);
            take(bend(p));
            // The fold's own cut also ends the piece before it, unbent by it.
            const Matrix *nearer = at(std::nextafter(x, 0.0f));
            Vector3 q = p;
            if (nearer != nullptr)
                nearer->transformVector(q);
            take(q);
        }
    low = bentLow;
    high = bentHigh;
}

namespace engineparts
{

void SceneImpl::addWorldFold(const Vector3 &position, const Matrix &transform)
{
    if (!data.folds.add(position.x, transform))
        engine.log(&IVrell3D_Logger::warning, "Vrell3D::addWorldFold - A fold at x 0 or not a number is ignored.");
}

void SceneImpl::resetWorldFolds()
{
    data.folds.clear();
}

} // namespace engineparts
} // namespace vrell
