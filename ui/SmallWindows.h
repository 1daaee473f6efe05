// Small helpers of the in-game interface: the black band of the cinematic
// letterbox, the holder of one GUI image, and the one-pointer window holder.
#pragma once

class Wexel;
class WexelWindow;
class IWexelImage;

namespace ui
{

class BlackEdgeWindow
{
  public:
    explicit BlackEdgeWindow(Wexel *gui);
    ~BlackEdgeWindow();
    BlackEdgeWindow(const BlackEdgeWindow &) = delete;
    BlackEdgeWindow &operator=(const BlackEdgeWindow &) = delete;
    void moveTo(int x, int y);
    void raise();
    WexelWindow *getWindow() const { return window; }

  private:
    Wexel *gui;
    WexelWindow *window = nullptr;
};

class GUIImageHolder
{
  public:
    // Set once the GUI exists, before the first holder made from a file;
    // set to null before the GUI goes, which lets the shared faces go.
    static void setGUI(Wexel *gui);
    // No file, no GUI or a file that does not load: no image.
    explicit GUIImageHolder(const char *file);
    explicit GUIImageHolder(int renderTarget);
    ~GUIImageHolder();
    // The faces of lip-synced character messages, slot 0 left and 1 right:
    // render targets 0 and 1 as images, made at first use and kept until
    // the GUI changes (null outside 0..1).
    static GUIImageHolder *getSharedFace(int slot);
    GUIImageHolder(const GUIImageHolder &) = delete;
    GUIImageHolder &operator=(const GUIImageHolder &) = delete;
    IWexelImage *getImage() const { return image; }

  private:
    IWexelImage *image = nullptr;
};

// Holds one in-game window object (owned); the holder is released before it
// goes, so that the window's destructor runs while the GUI still exists.
template <class Window> class WindowHolder
{
  public:
    WindowHolder() = default;
    explicit WindowHolder(Window *held) : held(held) {}
    ~WindowHolder() { release(); }
    WindowHolder(const WindowHolder &) = delete;
    WindowHolder &operator=(const WindowHolder &) = delete;
    void set(Window *window)
    {
        release();
        held = window;
    }
    Window *get() const { return held; }
    void release()
    {
        delete held;
        held = nullptr;
    }
    void raise()
    {
        if (held != nullptr)
            held->raise();
    }

  private:
    Window *held = nullptr;
};

} // namespace ui
