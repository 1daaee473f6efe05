// The X error handler of the game process: errors about the game's windows
// (a bad window or drawable, or an extension's error such as GL's bad
// drawable naming one of them) mark the window as lost, so the message pump
// closes it in order; every other error goes to the handler before it.
#include "platform/win/sdl/X11Errors.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <vector>

#if defined(VARN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#define VARN_X11_ERRORS 1
#endif

namespace win
{
namespace
{
bool lost = false;

#ifdef VARN_X11_ERRORS
XErrorHandler previous = nullptr;
std::vector<XID> gameWindows;

int onXError(Display *display, XErrorEvent *error)
{
    bool ours = std::find(gameWindows.begin(), gameWindows.end(), error->resourceid) != gameWindows.end();
    bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    // Extension errors (GL's among them) are numbered from 128 on.
    bool extension = error->error_code >= 128;
    if (gone || (extension && (ours || lost)))
    {
        lost = true;
        return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
}
#endif
} // namespace

void installX11ErrorHandler()
{
#ifdef VARN_X11_ERRORS
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previous = XSetErrorHandler(onXError);
#endif
}

void watchX11Window(SDL_Window *window)
{
#ifdef VARN_X11_ERRORS
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        gameWindows.push_back(info.info.x11.window);
#else
    (void)window;
#endif
}

bool x11WindowLost()
{
    return lost;
}
} // namespace win
