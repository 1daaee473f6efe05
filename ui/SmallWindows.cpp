/*
 * Wraps toolkit windows and images so that destroying the wrapper frees them, and a missing GUI
 * leaves the wrapper empty. The image holders take their GUI from one shared pointer, so setGUI()
 * has to run before the first of them is made. The two face holders are shared as well and are
 * dropped when that pointer changes.
 */
#include "ui/SmallWindows.h"

#include "core/Logger.h"
#include "gui/Wexel.h"
#include "gui/WexelDriver.h"
#include "gui/WexelWindow.h"
#include "ui/DefaultGuiResources.h"

namespace ui
{

namespace
{
Wexel *holderGui = nullptr;
GUIImageHolder *sharedFaces[2] = {};
} // namespace

BlackEdgeWindow::BlackEdgeWindow(Wexel *gui) : gui(gui)
{
    if (gui == nullptr)
        return;
    window = gui->CreateSimpleWindow(0, 0, 1024, 128, presentGuiFile("Data/GUI/Windows/black_edge.dds"), 0);
    if (window == nullptr)
        return;
    window->SetUnmovable();
    window->Raise();
}

BlackEdgeWindow::~BlackEdgeWindow()
{
    delete window;
}

void BlackEdgeWindow::moveTo(int x, int y)
{
    if (window != nullptr)
        window->MoveTo(x, y);
}

void BlackEdgeWindow::raise()
{
    if (window != nullptr)
        window->Raise();
}

void GUIImageHolder::setGUI(Wexel *gui)
{
    // The shared faces are images of the GUI they were made in.
    if (gui != holderGui)
        for (GUIImageHolder *&face : sharedFaces)
        {
            delete face;
            face = nullptr;
        }
    holderGui = gui;
}

GUIImageHolder *GUIImageHolder::getSharedFace(int slot)
{
    if (slot < 0 || slot > 1)
        return nullptr;
    // A face made while no GUI is set holds a null image. It is cached all the same and goes once
    // setGUI() brings in a GUI.
    if (sharedFaces[slot] == nullptr)
        sharedFaces[slot] = new GUIImageHolder(slot);
    return sharedFaces[slot];
}

GUIImageHolder::GUIImageHolder(const char *file)
{
    if (file == nullptr || holderGui == nullptr)
        return;
    try
    {
        const char *present = presentGuiFile(file);
        image = present != nullptr ? holderGui->LoadWexelImage(present) : nullptr;
    }
    catch (WexelException *exception)
    {
        Logger::getInstance()->warning(std::string("GUIImageHolder - Image could not be loaded: ") + file);
        // The exception arrives as a pointer, so the handler has to free it.
        delete exception;
        image = nullptr;
    }
}

GUIImageHolder::GUIImageHolder(int renderTarget)
{
    if (holderGui != nullptr)
        image = holderGui->GetRenderTargetImage(renderTarget);
}

GUIImageHolder::~GUIImageHolder()
{
    delete image;
}

} // namespace ui
