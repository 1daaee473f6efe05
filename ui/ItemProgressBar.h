// The progress bar of an item in timed use, drawn on three mask picture
// layers of the screen effects: 8 the border, 9 the bar, 10 the label. The
// item host runs the use's tick (controls, the progress subs) and then this
// step, once a game tick while the use has a progress record.
#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>

namespace game
{
class ItemProgress;
}

namespace ui
{

class UIEffects;

class ItemProgressBar
{
  public:
    static constexpr int borderLayer = 8;
    static constexpr int barLayer = 9;
    static constexpr int labelLayer = 10;

    ItemProgressBar(UIEffects &effects, game::ItemProgress &progress) : effects(effects), progress(progress) {}

    // After the use's tick: whether the record was visible before it, whether
    // the label is to be laid out again (a label changed, or the use was done
    // or interrupted in this tick) and whether it was interrupted in this
    // tick. Clears the layers once the record hides.
    void run(bool wasVisible, bool refreshLabel, bool interruptedNow);

    // The bar's width at the percentage of the full width (whole units); a
    // huge layout width gives the int range's end, not a wrapped one.
    static int barWidth(int fullWidth, int percentage)
    {
        return int(std::clamp<int64_t>(int64_t(fullWidth) * percentage / 100, INT_MIN, INT_MAX));
    }

  private:
    UIEffects &effects;
    game::ItemProgress &progress;
};

} // namespace ui
