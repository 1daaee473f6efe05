// Up to three input-free image windows over one rectangle, animated as a
// flickering, scrolling noise overlay (conversation faces, full-screen
// screen effects).
#pragma once

class Wexel;
class WexelWindow;

namespace ui
{

class WindowEffectLayers
{
  public:
    WindowEffectLayers(Wexel *gui, const char *image1, const char *image2, const char *image3,
                       const int position[2], const int size[2]);
    ~WindowEffectLayers();
    WindowEffectLayers(const WindowEffectLayers &) = delete;
    WindowEffectLayers &operator=(const WindowEffectLayers &) = delete;

    void show();
    void hide();
    void raise();
    void fadeIn(int ms);
    void fadeOut(int ms);
    void setTransparencies(int first, int others);
    void advance(int amount);

    WexelWindow *getLayer(int n) const { return n == 0 ? layer1 : n == 1 ? layer2 : layer3; }
    int getAnimatedTime() const { return animatedTime; }

  private:
    Wexel *gui;
    WexelWindow *layer1 = nullptr;
    WexelWindow *layer2 = nullptr;
    WexelWindow *layer3 = nullptr;
    int animatedTime = 0;
    bool smallWindow = false;
};

} // namespace ui
