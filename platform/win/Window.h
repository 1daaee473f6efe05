// The game window and its message pump, shaped like the Win32 calls the
// shell makes: peek, get, translate and dispatch to a window procedure.
#pragma once
#include <cstdint>
#include <string>

namespace win
{

struct Window;
using HWND = Window *;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND, unsigned int, WPARAM, LPARAM);

struct MSG
{
    HWND hwnd = nullptr;
    unsigned int message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Messages the game sees.
constexpr unsigned int WM_NULL = 0x0000;
constexpr unsigned int WM_ACTIVATE = 0x0006;
constexpr unsigned int WM_CLOSE = 0x0010;
constexpr unsigned int WM_QUIT = 0x0012;
constexpr unsigned int WM_KEYDOWN = 0x0100;
constexpr unsigned int WM_KEYUP = 0x0101;
constexpr unsigned int WM_CHAR = 0x0102;
constexpr unsigned int WM_SIZE = 0x0005;

// WM_ACTIVATE: low word of wParam; the high word is non-zero when minimised.
constexpr unsigned int WA_INACTIVE = 0;
constexpr unsigned int WA_ACTIVE = 1;

// Virtual key codes used by the game.
constexpr unsigned int VK_BACK = 0x08;
constexpr unsigned int VK_TAB = 0x09;
constexpr unsigned int VK_RETURN = 0x0D;
constexpr unsigned int VK_SHIFT = 0x10;
constexpr unsigned int VK_CONTROL = 0x11;
constexpr unsigned int VK_MENU = 0x12;
constexpr unsigned int VK_PAUSE = 0x13;
constexpr unsigned int VK_ESCAPE = 0x1B;
constexpr unsigned int VK_SPACE = 0x20;
constexpr unsigned int VK_PRIOR = 0x21;
constexpr unsigned int VK_NEXT = 0x22;
constexpr unsigned int VK_END = 0x23;
constexpr unsigned int VK_HOME = 0x24;
constexpr unsigned int VK_LEFT = 0x25;
constexpr unsigned int VK_UP = 0x26;
constexpr unsigned int VK_RIGHT = 0x27;
constexpr unsigned int VK_DOWN = 0x28;
constexpr unsigned int VK_INSERT = 0x2D;
constexpr unsigned int VK_DELETE = 0x2E;
constexpr unsigned int VK_F1 = 0x70;

constexpr uint16_t loWord(uintptr_t v)
{
    return static_cast<uint16_t>(v & 0xffff);
}
constexpr uint16_t hiWord(uintptr_t v)
{
    return static_cast<uint16_t>((v >> 16) & 0xffff);
}

enum WindowFlags : unsigned int
{
    WindowTitleBar = 1,   // a decorated window with a title bar
    WindowFullScreen = 2, // full screen at the given size
    WindowOpenGL = 4,     // the renderer draws into it with OpenGL
    WindowHidden = 8,     // not shown (tests)
};

// Creates a window with its class name and title; null on failure, with the
// reason in getLastError(). The window also claims the single-instance
// lock of its class and title in this working directory.
HWND CreateGameWindow(const char *className, const char *title, int width, int height, unsigned int flags);
void DestroyWindow(HWND window);
const std::string &getLastError();

void SetWindowProc(HWND window, WNDPROC proc);
void ShowWindowMaximized(HWND window);
void GetClientSize(HWND window, int &width, int &height);
// The desktop size, or the window's size when there is no desktop.
void GetScreenSize(HWND window, int &width, int &height);

// True when a window of that class and title exists, in this process or in
// another copy of the game started in the same working directory.
bool FindWindow(const char *className, const char *title);

// Claims the single-instance lock of that class and title in this working
// directory at once, as FindWindow and a window of them would: of copies
// started together exactly one succeeds. Held until the process ends (or
// ReleaseInstance); FindWindow then finds it. False while another holds it.
bool ClaimInstance(const char *className, const char *title);
void ReleaseInstance();

// True when a message is waiting for the window; does not remove it.
bool PeekMessage(MSG *message, HWND window);
// Removes the next message, waiting for one; returns 0 for WM_QUIT (the
// window is closing or the process was asked to terminate), else above 0.
int GetMessage(MSG *message, HWND window);
// Turns Esc, Enter, Backspace and Tab key-downs into their characters, as
// text input does not deliver those.
void TranslateMessage(const MSG *message);
LRESULT DispatchMessage(const MSG *message);
void PostMessage(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam);

// SIGTERM and SIGINT post WM_QUIT to every window from then on.
void installTerminationHandler();
bool terminationRequested();

// A modal box on the desktop; without a display the text goes to standard
// error instead (the caller logs it).
void MessageBox(HWND owner, const char *text, const char *caption);

} // namespace win
