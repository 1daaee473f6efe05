// The game window on SDL2: events become Win32-shaped messages.
#include "platform/win/sdl/WindowSDL.h"

#include "platform/win/sdl/X11Errors.h"
#include "platform/LeakSuppressions.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

VARN_SYSTEM_LEAK_SUPPRESSIONS

namespace win
{

// One game window and the object behind an HWND. CreateGameWindow allocates it and DestroyWindow
// deletes it, so messages still queued die with it.
struct Window
{
    SDL_Window *sdl = nullptr;
    WNDPROC proc = nullptr;
    std::deque<MSG> queue;
    // Descriptor of the bound instance socket; a negative value means this window holds no lock
    // and has nothing to close.
    int instanceLock = -1;
    bool minimized = false;
    // Set once GetMessage has handed out the quit, so that pumpEvents stops posting WM_CLOSE for a
    // termination request or lost window that stays true.
    bool quitPosted = false;
};

namespace
{
// Text of the latest failure in CreateGameWindow; a later success does not clear it.
std::string lastError;
std::atomic<bool> terminateFlag{false};
// Lets events find their window by SDL id; a null entry is a free slot.
Window *windows[8] = {};

// Runs inside a signal handler, so it only sets the flag; pumpEvents turns that into a WM_CLOSE
// later.
void onTerminate(int)
{
    terminateFlag = true;
}

// The instance lock is an abstract local socket named after the working
// directory, class and title: it disappears with the process, leaves no file
// and is seen by every copy started in the same directory.
std::string instanceName(const char *className, const char *title)
{
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)) == nullptr)
        cwd[0] = 0;
    // Hashing keeps the name short however long the directory is: 14 characters of prefix and at
    // most 20 digits fit easily in sun_path.
    std::string key = std::string(cwd) + "|" + className + "|" + title;
    return "varn-instance-" + std::to_string(std::hash<std::string>{}(key));
}

// Returns the bound descriptor, which is the lock itself, -2 when another socket holds the name,
// or -1 for other failures. Callers tell "taken" from "no sockets here" by that difference.
int bindInstanceSocket(const std::string &name)
{
    // Close-on-exec keeps a started program from inheriting the socket and holding the name after
    // the game has ended.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    size_t length = std::min(name.size(), sizeof(address.sun_path) - 2);
    // The first byte of sun_path stays zero, which is what makes the name abstract on Linux.
    memcpy(address.sun_path + 1, name.data(), length);
    // All bytes within the given size belong to an abstract name, so only the used ones count: a
    // 34-character name gives 2 + 1 + 34 = 37.
    socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0)
    {
        close(fd);
        return errno == EADDRINUSE ? -2 : -1;
    }
    return fd;
}

// Maps SDL keys to Win32 virtual keys by offset within contiguous ranges, then by table: SDLK_c
// gives 'A' + 2 = 'C'. Left and right modifiers share one code, and 0 means that translateEvent
// drops the key.
unsigned int virtualKeyOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 0x61 + (key - SDLK_KP_1);
    switch (key)
    {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    // SDL places keypad 0 after keypad 9, so the range above cannot cover it.
    case SDLK_KP_0:
        return 0x60;
    default:
        return 0;
    }
}

Window *windowOfId(uint32_t id)
{
    for (Window *window : windows)
    {
        if (window != nullptr && window->sdl != nullptr && SDL_GetWindowID(window->sdl) == id)
            return window;
    }
    return nullptr;
}

// Ignores a null window, so callers may pass an empty slot or a failed windowOfId lookup straight
// in.
void post(Window *window, unsigned int message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr)
        window->queue.push_back({window, message, wParam, lParam});
}

// Decodes the first code point of a UTF-8 text event.
unsigned int firstCodePoint(const char *text)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
    if (s[0] < 0x80)
        return s[0];
    // Testing the following bytes for zero stops a cut-off sequence from being read past its
    // terminator. For C3 A9 the result is (3 << 6) | 0x29 = 0xE9.
    if ((s[0] & 0xE0) == 0xC0 && s[1])
        return ((s[0] & 0x1F) << 6) | (s[1] & 0x3F);
    if ((s[0] & 0xF0) == 0xE0 && s[1] && s[2])
        return ((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    // Four-byte sequences also end here, and translateEvent posts no WM_CHAR for 0.
    return 0;
}

void translateEvent(const SDL_Event &event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        for (Window *window : windows)
            post(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
    {
        Window *window = windowOfId(event.window.windowID);
        if (window == nullptr)
            break;
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            post(window, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // A nonzero high word of WM_ACTIVATE's wParam tells the window procedure that the
            // window is minimised.
            post(window, WM_ACTIVATE, WA_ACTIVE | (window->minimized ? 0x10000 : 0), 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            post(window, WM_ACTIVATE, WA_INACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            window->minimized = true;
            post(window, WM_ACTIVATE, WA_INACTIVE | 0x10000, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            window->minimized = false;
            post(window, WM_ACTIVATE, WA_ACTIVE, 0);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        unsigned int key = virtualKeyOf(event.key.keysym.sym);
        if (key != 0)
        {
            // Bits 16 to 23 hold the scan code as in Win32, but the number is SDL's own:
            // SDL_SCANCODE_A is 4 and gives 0x40000.
            LPARAM lParam = static_cast<LPARAM>((event.key.keysym.scancode & 0xff) << 16);
            post(windowOfId(event.key.windowID), event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, key,
                 lParam);
        }
        break;
    }
    case SDL_TEXTINPUT:
    {
        unsigned int character = firstCodePoint(event.text.text);
        if (character != 0)
            post(windowOfId(event.text.windowID), WM_CHAR, character, 0);
        break;
    }
    default:
        break;
    }
}

// Drains SDL's queue for all windows, not just the given one; that one only receives the extra
// WM_CLOSE.
void pumpEvents(Window *window)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translateEvent(event);
    // A window destroyed from outside closes as if from its own button.
    if ((terminateFlag || x11WindowLost()) && window != nullptr && !window->quitPosted)
        post(window, WM_CLOSE, 0, 0);
}
} // namespace

bool initSdlVideo(std::string &error)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Must precede the video start, or SDL may take SIGINT and SIGTERM itself and report them as
    // SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    installX11ErrorHandler();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("SDL video initialization failed: ") + SDL_GetError();
        return false;
    }
    return true;
}

SDL_Window *sdlWindowOf(HWND window)
{
    return window ? window->sdl : nullptr;
}

const std::string &getLastError()
{
    return lastError;
}

// Returns null with the reason in lastError when video, a free slot or the SDL window cannot be
// had. A missing instance lock does not stop creation.
HWND CreateGameWindow(const char *className, const char *title, int width, int height, unsigned int flags)
{
    if (!initSdlVideo(lastError))
        return nullptr;
    Uint32 sdlFlags = 0;
    if (!(flags & WindowTitleBar) && !(flags & WindowFullScreen))
        sdlFlags |= SDL_WINDOW_BORDERLESS;
    if (flags & WindowFullScreen)
        sdlFlags |= SDL_WINDOW_FULLSCREEN;
    if (flags & WindowOpenGL)
        sdlFlags |= SDL_WINDOW_OPENGL;
    sdlFlags |= (flags & WindowHidden) ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (flags & WindowOpenGL)
    {
        // SDL reads these attributes while creating the window, so they have to be set before
        // SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }
    // The slot is sought before the SDL window exists, so a full table leaves nothing to undo.
    int slot = -1;
    for (int i = 0; i < 8; ++i)
    {
        if (windows[i] == nullptr)
        {
            slot = i;
            break;
        }
    }
    if (slot < 0)
    {
        lastError = "Too many windows.";
        return nullptr;
    }
    SDL_Window *sdl =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, sdlFlags);
    if (sdl == nullptr)
    {
        lastError = std::string("Window creation failed: ") + SDL_GetError();
        return nullptr;
    }
    watchX11Window(sdl);
    Window *window = new Window();
    window->sdl = sdl;
    // Turns out negative if the name is already bound, for instance by this process's own
    // ClaimInstance.
    window->instanceLock = bindInstanceSocket(instanceName(className, title));
    windows[slot] = window;
    // Without text input SDL sends no SDL_TEXTINPUT, the source of WM_CHAR for printable
    // characters.
    SDL_StartTextInput();
    return window;
}

void DestroyWindow(HWND window)
{
    if (window == nullptr)
        return;
    // Emptying the slot keeps windowOfId and SDL_QUIT from reaching the window once it is deleted.
    for (Window *&slot : windows)
    {
        if (slot == window)
            slot = nullptr;
    }
    // Closing the socket frees the name, so FindWindow no longer reports this window.
    if (window->instanceLock >= 0)
        close(window->instanceLock);
    SDL_DestroyWindow(window->sdl);
    delete window;
}

void SetWindowProc(HWND window, WNDPROC proc)
{
    if (window != nullptr)
        window->proc = proc;
}

void ShowWindowMaximized(HWND window)
{
    if (window != nullptr)
        SDL_MaximizeWindow(window->sdl);
}

void GetClientSize(HWND window, int &width, int &height)
{
    width = height = 0;
    if (window != nullptr)
        SDL_GetWindowSize(window->sdl, &width, &height);
}

void GetScreenSize(HWND window, int &width, int &height)
{
    SDL_DisplayMode mode;
    // Display 0 stands in when there is no window or its display is unknown; if the mode query
    // fails too, the client size is used, which is 0 by 0 for a null window.
    int display = window ? SDL_GetWindowDisplayIndex(window->sdl) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.w > 0)
    {
        width = mode.w;
        height = mode.h;
        return;
    }
    GetClientSize(window, width, height);
}

// Looks for no real window: it tries to bind the name and lets go at once. Only a name already
// taken counts as found, including one held by this process.
bool FindWindow(const char *className, const char *title)
{
    int fd = bindInstanceSocket(instanceName(className, title));
    if (fd >= 0)
    {
        close(fd);
        return false;
    }
    return fd == -2;
}

namespace
{
int claimedInstance = -1;
}

bool ClaimInstance(const char *className, const char *title)
{
    // An earlier claim answers for later calls, whatever names they pass.
    if (claimedInstance >= 0)
        return true;
    int fd = bindInstanceSocket(instanceName(className, title));
    if (fd >= 0)
        claimedInstance = fd;
    // Without local sockets there is no lock to take: the copy runs, as it
    // would have found no window.
    return fd != -2;
}

void ReleaseInstance()
{
    if (claimedInstance >= 0)
        close(claimedInstance);
    // Back to -1, so a second release closes nothing and a new claim binds again.
    claimedInstance = -1;
}

// Never waits and leaves the message in the queue, so repeated calls see the same one until
// GetMessage removes it. A WM_CLOSE shows here unchanged.
bool PeekMessage(MSG *message, HWND window)
{
    if (window == nullptr)
        return false;
    if (window->queue.empty())
        pumpEvents(window);
    if (window->queue.empty())
        return false;
    if (message != nullptr)
        *message = window->queue.front();
    return true;
}

// Waits until a message arrives, sleeping 1 ms between empty pumps to spare the processor. Returns
// -1 for a null window, 0 for quit and 1 otherwise.
int GetMessage(MSG *message, HWND window)
{
    if (window == nullptr)
        return -1;
    while (window->queue.empty())
    {
        pumpEvents(window);
        if (window->queue.empty())
            SDL_Delay(1);
    }
    MSG next = window->queue.front();
    window->queue.pop_front();
    if (next.message == WM_CLOSE)
    {
        // Closing ends the loop: the shell sees GetMessage return 0.
        window->quitPosted = true;
        next.message = WM_QUIT;
    }
    if (message != nullptr)
        *message = next;
    return next.message == WM_QUIT ? 0 : 1;
}

// Adds WM_CHAR for the control keys that produce no SDL text event; printable keys return early,
// since SDL_TEXTINPUT already covers them. Call it after GetMessage has removed the key-down, or
// the character lands in front of it.
void TranslateMessage(const MSG *message)
{
    if (message == nullptr || message->message != WM_KEYDOWN || message->hwnd == nullptr)
        return;
    unsigned int character = 0;
    switch (message->wParam)
    {
    case VK_ESCAPE:
        character = 27;
        break;
    case VK_RETURN:
        character = 13;
        break;
    case VK_BACK:
        character = 8;
        break;
    case VK_TAB:
        character = 9;
        break;
    default:
        return;
    }
    // Right behind the key-down, as a translated character would come.
    message->hwnd->queue.push_front({message->hwnd, WM_CHAR, character, message->lParam});
}

LRESULT DispatchMessage(const MSG *message)
{
    if (message == nullptr || message->hwnd == nullptr || message->hwnd->proc == nullptr)
        return 0;
    return message->hwnd->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostMessage(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam)
{
    post(window, message, wParam, lParam);
}

void installTerminationHandler()
{
    struct sigaction action
    {
    };
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool terminationRequested()
{
    return terminateFlag.load();
}

// Falls back to stderr when there is no display or SDL cannot show the box, so the text is not
// lost.
void MessageBox(HWND owner, const char *text, const char *caption)
{
    // The offscreen and dummy drivers have no desktop to show a box on.
    const char *driver = SDL_GetCurrentVideoDriver();
    bool headless = driver == nullptr || strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0;
    if (headless ||
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, owner ? owner->sdl : nullptr) != 0)
        fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

} // namespace win
