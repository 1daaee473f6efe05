// A timed use of an item: a counter that fills while the unit that started
// it stays put, faces the same way and holds execute, shown as a bar that
// hides itself a while after the use ends.
#pragma once
#include "core/Vector.h"
#include "units/UnitSlot.h"

#include <optional>
#include <string>

namespace game
{

class Unit;

class ItemProgress
{
  public:
    // Ticks the bar stays after the use completes or is interrupted.
    static constexpr int hideTicks = 133;

    // Only while the target is not reached.
    void start(Unit *unit, const Vector3 &position, float angle);
    // Not running, not interrupted, nothing done.
    void stop();
    void interrupt();
    // One tick of the use: the unit's position and heading (degrees), whether
    // execute is held and whether a break is asked for.
    void update(const Vector3 &position, float angle, bool hold, bool breakRequested);

    bool isComplete() const;
    int getTarget() const;
    int getPercentage() const { return ticksDone * 100 / totalTicks; }
    // True once, the first time the use is complete.
    bool checkDone();
    // True once after each interruption.
    bool checkInterrupted();
    // True each time the count reaches the next tick mark.
    bool checkTick();

    bool isRunning() const { return running; }
    bool isVisible() const { return shown; }
    bool wasRestarted() const { return restarted; }
    int getTicksDone() const { return ticksDone; }
    int getTotalTicks() const { return totalTicks; }
    // At least 1 tick; the commands refuse less before they get here.
    void setTotalTicks(int ticks) { totalTicks = ticks > 0 ? ticks : 1; }
    int getTickInterval() const { return tickInterval; }
    void setTickInterval(int ticks) { tickInterval = ticks; }
    float getTargetFraction() const { return targetFraction; }
    void setInterruptPercent(int percent) { targetFraction = float(percent) / 100.0f; }
    int getHideCountdown() const { return hideCountdown; }
    Unit *getUnit() const { return unit; }
    void setUnit(Unit *value) { unit = value; }
    const Vector3 &getStartPosition() const { return startPosition; }
    float getStartAngle() const { return startAngle; }

    // Texts of the bar; null for none (the interface's defaults).
    const char *getLabel() const { return text(label); }
    const char *getDoneLabel() const { return text(doneLabel); }
    const char *getInterruptedLabel() const { return text(interruptedLabel); }
    const char *getBorderImage() const { return text(borderImage); }
    const char *getBarImage() const { return text(barImage); }
    void setLabel(const char *value) { set(label, value, true); }
    void setDoneLabel(const char *value) { set(doneLabel, value, true); }
    void setInterruptedLabel(const char *value) { set(interruptedLabel, value, true); }
    void setBorderImage(const char *value) { set(borderImage, value, false); }
    void setBarImage(const char *value) { set(barImage, value, false); }
    // Set when a label changed; the bar lays its label out again.
    bool takeRefreshLabel()
    {
        const bool was = refreshLabel;
        refreshLabel = false;
        return was;
    }

  private:
    static const char *text(const std::optional<std::string> &field) { return field ? field->c_str() : nullptr; }
    void set(std::optional<std::string> &field, const char *value, bool isLabel)
    {
        if (value != nullptr)
            field = value;
        else
            field.reset();
        if (isLabel)
            refreshLabel = true;
    }
    void endUse(bool interruptedUse);

    float targetFraction = 1.0f;
    int ticksDone = 0;
    int totalTicks = 1;
    int tickInterval = 0;
    std::optional<std::string> label, doneLabel, interruptedLabel, borderImage, barImage;
    bool shown = false;
    int hideCountdown = 0;
    int nextTickAt = 0;
    bool running = false;
    bool interrupted = false;
    bool doneReported = false;
    bool refreshLabel = false;
    Vector3 startPosition;
    float startAngle = 0.0f;
    bool restarted = false;
    // Noted on the unit, which clears it when it leaves the game.
    UnitSlot unit{UnitSlot::Kind::ItemUse};
};

} // namespace game
