/*
 * Bends the world at up to a fixed number of folds on either side of x = 0, each turning what lies
 * beyond it about the z axis. addFold checks a new fold, places it where the earlier folds of its
 * side have already moved it, hands the combined matrix to the engine and stores the single one.
 * Folds must be added outward from the origin, because each builds on those before it. The getters
 * find a fold by the number addFold returned.
 */
#include "game/GameWorldFold.h"

#include "core/Logger.h"
#include "core/MatrixHelpers.h"
#include "core/Quaternion.h"
#include "game/Shell.h"
#include "platform/engine/IVrell3D.h"

#include <cmath>

namespace game
{

namespace
{

// Row-vector convention: v x (a x b) is (v x a) x b.
Matrix multiply(const Matrix &a, const Matrix &b)
{
    Matrix result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * row + k] * b.m[4 * k + column];
            result.m[4 * row + column] = sum;
        }
    return result;
}

Matrix translation(const Vector3 &v)
{
    // Only the offsets are set, so this relies on a new Matrix being the identity. They sit in the
    // fourth row because vectors multiply from the left.
    Matrix result;
    result.m[12] = v.x;
    result.m[13] = v.y;
    result.m[14] = v.z;
    return result;
}

} // namespace

GameWorldFold *GameWorldFold::getInstance()
{
    static GameWorldFold *instance = new GameWorldFold();
    return instance;
}

GameWorldFold::GameWorldFold()
{
    // The first getInstance call therefore also clears any folds the engine scene holds.
    reset();
}

void GameWorldFold::reset()
{
    negative = Side();
    positive = Side();
    // The engine keeps its own list of folds, which has to be emptied together with the two sides
    // here.
    if (shell::engineScene != nullptr)
        shell::engineScene->resetWorldFolds();
}

int GameWorldFold::addFold(const Vector3 &position, float angleDegrees)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
        !std::isfinite(angleDegrees))
    {
        Logger::getInstance()->warning("GameWorldFold::addFold - Fold position or angle not a number.");
        return 0;
    }
    // The sign of x picks the side, so a fold at 0 would belong to neither.
    if (position.x == 0.0f)
    {
        Logger::getInstance()->warning("GameWorldFold::addFold - Fold at origo not supported.");
        return 0;
    }
    const bool onPositive = position.x > 0.0f;
    Side &side = onPositive ? positive : negative;
    if (side.count >= maxFoldsPerSide)
    {
        Logger::getInstance()->warning(
            onPositive ? "GameWorldFold::addFold - Too many folds in positive position direction."
                       : "GameWorldFold::addFold - Too many folds in negative position direction.");
        return 0;
    }
    for (int i = 0; i < side.count; ++i)
    {
        // With folds at x = 10 and 20, a new one at 15 is refused and one at 20 or 25 is accepted;
        // equal positions pass.
        if (onPositive && position.x < side.positions[i].x)
        {
            Logger::getInstance()->error(
                "GameWorldFold::addFold - Attempt to add a positive position fold between "
                "existing folds (need to add after the last positive position fold).");
            return 0;
        }
        if (!onPositive && position.x > side.positions[i].x)
        {
            Logger::getInstance()->error(
                "GameWorldFold::addFold - Attempt to add a negative position fold between "
                "existing folds (need to add after the last negative position fold).");
            return 0;
        }
    }
    Matrix cumulative;
    for (int i = 0; i < side.count; ++i)
        cumulative = multiply(cumulative, side.matrices[i]);
    // The caller gives the position as in the unfolded world. After a 90 degree fold at (10, 0,
    // 0), a second one at (20, 0, 0) really lies at x = 10 and 10 units up or down, and the turn
    // must go through that point.
    Vector3 folded = position;
    cumulative.transformVector(folded);

    // F = T(P)^-1 x R x T(P): the turn about the z axis through the folded point.
    Matrix toFold = translation(folded);
    Matrix fromFold;
    matrixInverse(toFold, fromFold);
    Matrix rotation;
    // The angle is given in degrees and turned into radians here: 90 becomes about 1.5708.
    rotation.createRotationMatrix(Quaternion(0.0f, 0.0f, angleDegrees * 3.1415927f / 180.0f));
    Matrix fold = multiply(multiply(fromFold, rotation), toFold);
    // What lies beyond the fold is drawn through all the folds up to it.
    if (shell::engineScene != nullptr)
        shell::engineScene->addWorldFold(position, multiply(cumulative, fold));

    // Only the fold's own matrix is stored, not the product sent to the engine; otherwise the next
    // addFold would apply the earlier folds twice.
    side.matrices[side.count] = fold;
    side.positions[side.count] = position;
    ++side.count;
    // The count has already grown, hence the - 1: a side's first fold gets the side's first number
    // itself. Refused folds return 0.
    return (onPositive ? firstPositiveFold : firstNegativeFold) + side.count - 1;
}

const GameWorldFold::Side *GameWorldFold::sideOf(int number, int &index) const
{
    // The upper bound follows the current count, so numbers from before a reset match nothing
    // until folds are added again. index is set only when a side is returned.
    if (number >= firstPositiveFold && number < firstPositiveFold + positive.count)
    {
        index = number - firstPositiveFold;
        return &positive;
    }
    if (number >= firstNegativeFold && number < firstNegativeFold + negative.count)
    {
        index = number - firstNegativeFold;
        return &negative;
    }
    return nullptr;
}

Matrix GameWorldFold::getFoldMatrix(int number) const
{
    int index = 0;
    const Side *side = sideOf(number, index);
    // An unknown number gives the identity, which leaves points where they are.
    return side != nullptr ? side->matrices[index] : Matrix();
}

Matrix GameWorldFold::getCumulativeMatrix(int number) const
{
    int index = 0;
    const Side *side = sideOf(number, index);
    Matrix result;
    if (side == nullptr)
        return result;
    // The fold itself is included, so the result equals the matrix addFold passed to the engine
    // for this fold.
    for (int i = 0; i <= index; ++i)
        result = multiply(result, side->matrices[i]);
    return result;
}

} // namespace game
