// Black bars across the top and the bottom of the 1024 by 768 screen, kept
// above the game's windows and below the mask layers by UIEffects.
#pragma once
#include "ui/SmallWindows.h"

#include <memory>

class Wexel;

namespace ui
{

class Letterbox
{
  public:
    explicit Letterbox(Wexel *gui);
    // The top bar first, then the bottom bar.
    ~Letterbox();
    Letterbox(const Letterbox &) = delete;
    Letterbox &operator=(const Letterbox &) = delete;

    // The top bar, then the bottom bar.
    void raise();
    BlackEdgeWindow *getTop() const { return top.get(); }
    BlackEdgeWindow *getBottom() const { return bottom.get(); }

  private:
    std::unique_ptr<BlackEdgeWindow> top;
    std::unique_ptr<BlackEdgeWindow> bottom;
};

} // namespace ui
