// The X error handler of the game process: errors about windows and
// drawables that no longer exist mark the window as lost, so the message
// pump closes it in order; every other error goes to the handler before it.
#include "platform/win/sdl/X11Errors.h"

#ifdef VARN_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace win
{
namespace
{
bool lost = false;

#ifdef VARN_HAVE_X11
XErrorHandler previous = nullptr;

int onXError(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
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
#ifdef VARN_HAVE_X11
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previous = XSetErrorHandler(onXError);
#endif
}

bool x11WindowLost()
{
    return lost;
}
} // namespace win
