// The timed use of an item.
#include "items/ItemProgress.h"

#include <cmath>

namespace game
{

namespace
{
// The turn between two headings, 0 .. 180: 350 and 10 are 20 apart.
float headingDifference(float a, float b)
{
    // 350 and 10 differ by 340, which is past half a turn, so the result is 360 - 340 = 20.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    // Written as a negation so that NaN enters too; it becomes 360, beyond the limit in update,
    // and ends the use.
    if (!(d <= 180.0f))
        d = std::isnan(d) ? 360.0f : 360.0f - d;
    return d;
}
} // namespace

int ItemProgress::getTarget() const
{
    if (targetFraction >= 1.0f)
        return totalTicks;
    // Rounds to the nearest tick: 5 ticks at 0.5 give 3.
    return int(std::floor(float(totalTicks) * targetFraction + 0.5f));
}

bool ItemProgress::isComplete() const
{
    return ticksDone >= getTarget();
}

void ItemProgress::start(Unit *who, const Vector3 &position, float angle)
{
    // A finished use needs stop() before it can start again. An interrupted one keeps its
    // ticksDone and goes on from there.
    if (isComplete())
        return;
    running = true;
    interrupted = false;
    restarted = hideCountdown > 0;
    hideCountdown = 0;
    shown = true;
    unit = who;
    startPosition = position;
    startAngle = angle;
}

void ItemProgress::stop()
{
    running = false;
    interrupted = false;
    ticksDone = 0;
    // The count starts over, and with it its events.
    nextTickAt = 0;
    doneReported = false;
}

void ItemProgress::endUse(bool interruptedUse)
{
    running = false;
    if (interruptedUse)
        interrupted = true;
    hideCountdown = hideTicks;
}

void ItemProgress::interrupt()
{
    endUse(true);
}

void ItemProgress::update(const Vector3 &position, float angle, bool hold, bool breakRequested)
{
    if (!running)
    {
        if (hideCountdown > 0 && --hideCountdown == 0)
            shown = false;
        return;
    }
    if (headingDifference(angle, startAngle) > 60.0f || !hold ||
        (position - startPosition).getLengthSquared() > 1.0f || breakRequested)
    {
        endUse(true);
        return;
    }
    // The use ends one update after the count reaches the target, since the last increment happens
    // in the other branch.
    if (isComplete())
        endUse(false);
    else
        ticksDone++;
}

bool ItemProgress::checkDone()
{
    if (doneReported || !isComplete())
        return false;
    doneReported = true;
    return true;
}

bool ItemProgress::checkInterrupted()
{
    const bool was = interrupted;
    interrupted = false;
    return was;
}

bool ItemProgress::checkTick()
{
    // With an interval of 10 and a total of 30 this reports at 0, 10 and 20, but not at 30.
    if (tickInterval <= 0 || ticksDone < nextTickAt || ticksDone == totalTicks)
        return false;
    nextTickAt += tickInterval;
    return true;
}

} // namespace game
