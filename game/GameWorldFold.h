// World folds: beyond a fold point on the x axis the rendered world turns by
// the fold's angle about the z axis through that point, each further fold
// bending on top of the ones nearer the origin. Up to 256 folds on each side
// of the origin, added from the origin outwards.
#pragma once
#include "core/Matrix.h"
#include "core/Vector.h"

namespace game
{

class GameWorldFold
{
  public:
    static constexpr int maxFoldsPerSide = 256;
    // Fold numbers: negative side 1..256, positive side 257..512, 0 none.
    static constexpr int firstNegativeFold = 1;
    static constexpr int firstPositiveFold = 257;

    // Made and reset on first use; lives for the process.
    static GameWorldFold *getInstance();

    // No folds; the engine scene drops its folds too.
    void reset();
    // Returns the fold's number, or 0 when refused (at the origin, a full
    // side, or not beyond the side's last fold), with a log line.
    int addFold(const Vector3 &position, float angleDegrees);

    int getFoldCount(bool positiveSide) const { return positiveSide ? positive.count : negative.count; }
    // The fold's own matrix and the transform of everything beyond it (the
    // product of its side's folds up to it, in the order added); the
    // identity for a number that names no fold.
    Matrix getFoldMatrix(int number) const;
    Matrix getCumulativeMatrix(int number) const;

  private:
    GameWorldFold();
    struct Side
    {
        Matrix matrices[maxFoldsPerSide];
        Vector3 positions[maxFoldsPerSide];
        int count = 0;
    };
    const Side *sideOf(int number, int &index) const;

    Side negative;
    Side positive;
};

} // namespace game
