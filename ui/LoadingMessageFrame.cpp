// The loading message frame: one window and label made, drawn once with the
// terrains' first renderer option off, and deleted again.
#include "ui/LoadingMessageFrame.h"

#include "gui/Wexel.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "platform/engine/IVrell3D.h"
#include "ui/DefaultGuiResources.h"

#include <vector>

namespace ui
{
namespace
{
// Draws a single frame on demand from a message, a scene and a GUI kept in file-wide variables.
// Scene and GUI must both be set first, or drawing is skipped; the message stays until it is
// replaced or cleared. The window and label exist just for the duration of one call.
std::string message;
// Borrowed pointers, not deleted here: they must be replaced or set to null before the scene or
// GUI goes, or the next frame would use a dead object.
IVrell3D_Scene *frameScene = nullptr;
Wexel *frameGui = nullptr;
} // namespace

void showLoadingMessage(const char *text)
{
    message = text != nullptr ? text : "";
    drawLoadingFrame();
}

void clearLoadingMessage()
{
    message.clear();
}

const std::string &getLoadingMessage()
{
    return message;
}

void setLoadingFrameContext(IVrell3D_Scene *scene, Wexel *gui)
{
    frameScene = scene;
    frameGui = gui;
}

Wexel *getLoadingFrameGui()
{
    return frameGui;
}

void drawLoadingFrame()
{
    if (frameScene == nullptr || frameGui == nullptr)
        return;
    WexelWindow *window = frameGui->CreateSimpleWindow(0, 0, 1024, 768, "Data/GUI/Windows/loadingmsg.tga", 0);
    if (window == nullptr)
        return;
    WexelTextLabel *label = frameGui->CreateTextLabel(window, 0, 384, 1024, 32, "");
    if (label != nullptr)
    {
        label->SetTextHAlign(2);
        label->SetTextVAlign(2);
        // The big font is preferred, then the default one; with neither, the label keeps the font
        // it was made with.
        IWexelFont *font = defaultGuiResources().ingameBigFont != nullptr ? defaultGuiResources().ingameBigFont
                                                                          : defaultGuiResources().defaultFont;
        if (font != nullptr)
            label->SetFont(font);
        label->SetText(message.c_str());
    }
    window->Raise();
    // The terrains are not drawn under the picture; each gets its own
    // setting back.
    std::vector<bool> options;
    for (int i = 0; i < frameScene->getTerrainCount(); ++i)
    {
        IVrell3D_Terrain *terrain = frameScene->getTerrain(i);
        // A null terrain gets an entry too, so that the positions in options match the terrain
        // indices when the settings are put back.
        options.push_back(terrain != nullptr && terrain->getRenderOption(0));
        if (terrain != nullptr)
            terrain->setRenderOption(0, false);
    }
    frameGui->Run(0);
    frameScene->render(true);
    // Bounded by both counts, so the index stays inside options even if the scene has more
    // terrains by now.
    for (int i = 0; i < frameScene->getTerrainCount() && i < static_cast<int>(options.size()); ++i)
        if (IVrell3D_Terrain *terrain = frameScene->getTerrain(i))
            terrain->setRenderOption(0, options[static_cast<size_t>(i)]);
    // The label goes before the window it was created in.
    delete label;
    delete window;
}

} // namespace ui
