// The dialog backend of tests: pages are their control state, frames a
// size, and the message loop ends as soon as a quit is posted.
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogState.h"

namespace dialog
{

namespace
{
// Stands in for a windowing system with plain objects, so dialog code can run with nothing on
// screen. The system builds frames and pages; a page reads its parent size from its frame, and a
// frame that closes posts quit code 0 to the system. Frames and pages keep bare pointers or
// references, so the system must outlive its frames and a frame its pages.
class MemoryFrame final : public IFrameWindow
{
  public:
    MemoryFrame(const std::string &title, int width, int height, class MemoryDialogSystem *system)
        : title(title), width(width), height(height), system(system)
    {
    }
    void fitClientAndCentre(int w, int h) override
    {
        width = w;
        height = h;
    }
    void getClientSize(int &w, int &h) const override
    {
        w = width;
        h = height;
    }
    const std::string &getTitle() const override { return title; }
    // Defined further down, because it calls into the system class, which is only declared at this
    // point.
    void close() override;

  private:
    std::string title;
    int width, height;
    MemoryDialogSystem *system;
};

class MemoryDialog final : public DialogState
{
  public:
    MemoryDialog(const DialogTemplate &dialogTemplate, IDialogProcedure *procedure, MemoryFrame &frame)
        : DialogState(dialogTemplate, procedure), frame(frame), width(dialogUnitsToPixelsX(dialogTemplate.width)),
          height(dialogUnitsToPixelsY(dialogTemplate.height))
    {
    }
    void getWindowSize(int &w, int &h) const override
    {
        w = width;
        h = height;
    }
    void getParentClientSize(int &w, int &h) const override { frame.getClientSize(w, h); }
    bool isParentMinimised() const override { return false; }
    // The position is dropped. The new size is stored before WM_SIZE goes out, so a handler that
    // calls getWindowSize sees it; a move at the same size sends nothing.
    void move(int, int, int w, int h) override
    {
        bool resized = w != width || h != height;
        width = w;
        height = h;
        if (resized)
            send(WM_SIZE);
    }

  private:
    MemoryFrame &frame;
    int width, height;
};

class MemoryDialogSystem final : public IDialogSystem
{
  public:
    std::unique_ptr<IFrameWindow> createFrame(const std::string &title, int clientWidth, int clientHeight, bool,
                                              bool) override
    {
        return std::make_unique<MemoryFrame>(title, clientWidth, clientHeight, this);
    }
    std::unique_ptr<IDialogWindow> createDialog(IFrameWindow &parent, const DialogTemplate &dialogTemplate,
                                                IDialogProcedure *procedure) override
    {
        // The cast is unchecked: parent must be a frame made by this backend.
        auto page = std::make_unique<MemoryDialog>(dialogTemplate, procedure, static_cast<MemoryFrame &>(parent));
        // Sent once the page is fully built, so its size can already be queried while it
        // initialises.
        page->send(WM_INITDIALOG);
        return page;
    }
    // Returns at once with the last posted code, or 0 if none was posted.
    int runMessageLoop() override { return quitCode; }
    void postQuit(int code) override
    {
        quitPosted = true;
        quitCode = code;
    }
    bool isQuitPosted() const override { return quitPosted; }

  private:
    bool quitPosted = false;
    int quitCode = 0;
};

void MemoryFrame::close()
{
    system->postQuit(0);
}
} // namespace

std::unique_ptr<IDialogSystem> createMemoryDialogSystem()
{
    return std::make_unique<MemoryDialogSystem>();
}

} // namespace dialog
