// The demo game in a window on an X server of the test's own, worked with
// xdotool as a player's pointer and keyboard would work it, and its screen
// read back.
#pragma once
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// The screen of an X server, read back whole.
struct ScreenGrab
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB
    bool grab(const std::string &display) { return grab(display, 0, 0, -1, -1); }
    // Grabs a rectangle of the screen only (a negative width or height: to
    // the screen's edge), the rest kept as the last grab left it: a small
    // one is read back many times within one drawn frame of a loaded
    // machine, so that a moment the game draws once is never missed.
    bool grab(const std::string &display, int x0, int y0, int w, int h)
    {
        Display *connection = XOpenDisplay(display.c_str());
        if (connection == nullptr)
            return false;
        Window root = DefaultRootWindow(connection);
        XWindowAttributes attributes;
        XGetWindowAttributes(connection, root, &attributes);
        x0 = std::clamp(x0, 0, attributes.width);
        y0 = std::clamp(y0, 0, attributes.height);
        w = w < 0 ? attributes.width - x0 : std::min(w, attributes.width - x0);
        h = h < 0 ? attributes.height - y0 : std::min(h, attributes.height - y0);
        XImage *image = w > 0 && h > 0 ? XGetImage(connection, root, x0, y0, w, h, AllPlanes, ZPixmap) : nullptr;
        if (image != nullptr)
        {
            if (width != attributes.width || height != attributes.height)
            {
                width = attributes.width;
                height = attributes.height;
                pixels.assign(size_t(width) * height, 0);
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels[size_t(y0 + y) * width + x0 + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
            XDestroyImage(image);
        }
        XCloseDisplay(connection);
        return image != nullptr;
    }
    // Kept beside the test binary for a look (and the README's picture).
    void save(const std::string &file) const
    {
        std::vector<uint8_t> rgb;
        for (uint32_t p : pixels)
            rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        stbi_write_png(file.c_str(), width, height, 3, rgb.data(), width * 3);
    }
    // Mean red, green and blue of a rectangle.
    std::array<double, 3> mean(int x0, int y0, int w, int h) const
    {
        std::array<double, 3> sum{0, 0, 0};
        int count = 0;
        for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x, ++count)
            {
                uint32_t p = pixels[size_t(y) * width + x];
                sum[0] += (p >> 16) & 255;
                sum[1] += (p >> 8) & 255;
                sum[2] += p & 255;
            }
        for (double &channel : sum)
            channel = count > 0 ? channel / count : 0;
        return sum;
    }
    // Mean of the three.
    double brightness(int x, int y, int w, int h) const
    {
        std::array<double, 3> m = mean(x, y, w, h);
        return (m[0] + m[1] + m[2]) / 3;
    }
    // Grabs until the condition holds or the seconds are up; false also
    // when a grab fails. The default is patient: a loaded machine draws a
    // screen's change late, never otherwise.
    template <typename Condition> bool grabUntil(const std::string &display, Condition condition, int seconds = 60)
    {
        auto until = Clock::now() + std::chrono::seconds(seconds);
        do
        {
            if (!grab(display))
                return false;
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (Clock::now() < until);
        return false;
    }
};

// Runs a shell line on the server's display and gives its first output line.
std::string xdotoolOutput(const XServer &server, const std::string &arguments)
{
    std::string command = "DISPLAY=" + server.display + " xdotool " + arguments + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "";
    char line[256] = {};
    std::string out = fgets(line, sizeof line, pipe) != nullptr ? line : "";
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The window of the game started as `pid` in `dir`, there once start-up has
// made the unit types; empty when none came within a minute.
std::string waitForGameWindow(const XServer &server, const TempDir &dir, pid_t pid)
{
    std::string window;
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (pid > 0 && Clock::now() < deadline && window.empty())
    {
        if (readWholeFile(dir.file("log.txt")).find("createUnitTypes") != std::string::npos)
            window = xdotoolOutput(server, "search --onlyvisible --pid " + std::to_string(pid));
        if (window.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return window;
}

// The game's settings for a session played on the X server.
std::vector<std::string> onDisplay(const XServer &server)
{
    return {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11"};
}

// The demo's own window on an X server of the test's own, driven by
// xdotool as a player's pointer and keyboard would drive it. Screens are
// compared by the mean brightness of regions (window at the screen's top
// left, 1024 x 768).
class DemoWindow
{
  public:
    struct Region
    {
        int x, y, w, h;
    };
    // A button of the main menu's column, and the same place beside it.
    static constexpr Region loadGameButton{70, 372, 244, 26}, besideColumn{340, 372, 244, 26};

    // Starts the game; false (with the reason in `failure`) when no window came.
    bool start()
    {
        if (server.display.empty())
            return fail("Xvfb did not start");
        copyDemo(dir);
        for (const auto &[name, text] : replacedFiles)
            writeWholeFile(dir.file(name), text);
        pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"},
                        onDisplay(server));
        if (pid <= 0)
            return fail("the game did not start");
        window = waitForGameWindow(server, dir, pid);
        if (window.empty())
            return fail("no window\n" + readWholeFile(dir.file("log.txt")));
        // The main menu: the button column, then a second for its fades.
        if (!grabUntil([&] { return brightness(loadGameButton) > brightness(besideColumn) + 15; }))
            return fail("no main menu");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return screen.grab(server.display) && server.xdotool("windowfocus --sync " + window);
    }
    ~DemoWindow()
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    double brightness(const Region &r) const { return screen.brightness(r.x, r.y, r.w, r.h); }
    template <typename Condition> bool grabUntil(Condition condition, int seconds = 60)
    {
        return screen.grabUntil(server.display, condition, seconds);
    }
    // Moved, given a moment to reach the GUI, then clicked (twice for a
    // double click).
    void clickAt(int x, int y, int clicks = 1)
    {
        EXPECT_TRUE(server.xdotool("mousemove --window " + window + " " + std::to_string(x) + " " +
                                   std::to_string(y)));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(server.xdotool("click --repeat " + std::to_string(clicks) + " --delay 120 1"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    void keys(const std::string &arguments)
    {
        EXPECT_TRUE(server.xdotool("key --delay 60 " + arguments));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    void type(const std::string &text)
    {
        EXPECT_TRUE(server.xdotool("type --delay 80 " + text));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // SIGTERM: the game shuts down in order; its exit code.
    int stop()
    {
        kill(pid, SIGTERM);
        int status = waitForExit(pid, 30);
        pid = -1;
        return status;
    }
    std::string log() const { return readWholeFile(dir.file("log.txt")); }
    // After the game ended: starts it again in the same directory, its
    // options, profiles and saves kept as a player's would be.
    bool restart()
    {
        window.clear();
        std::error_code error;
        fs::remove(dir.file("log.txt"), error);
        return start();
    }

    XServer server;
    TempDir dir;
    // Files of the copy replaced before the start (name, text).
    std::map<std::string, std::string> replacedFiles;
    pid_t pid = -1;
    std::string window;
    ScreenGrab screen;
    std::string failure;

  private:
    bool fail(const std::string &why)
    {
        failure = why;
        return false;
    }
};

// Places of the demo's menus in the 1024 x 768 window.
constexpr int columnX = 192;
constexpr int newGameY = 340, loadGameY = 386, profilesY = 432, quitY = 594;

// Closes the loading window that shows once a mission has loaded with its
// "Start", clicked again while the window still shows: a loaded machine may
// draw its button late, and the play stays paused behind it. The window is
// known by its briefing and the picture beside it, as they stand once at
// rest (two grabs a second apart alike); false when it never went.
inline bool closeLoadingWindow(DemoWindow &demo)
{
    const DemoWindow::Region picture{20, 200, 300, 360}, briefing{340, 200, 600, 360};
    double pictureShown = -100, briefingShown = -100;
    for (Patience patience(roundPatience); patience;)
    {
        if (!demo.screen.grab(demo.server.display))
            return false;
        const double pictureNow = demo.brightness(picture), briefingNow = demo.brightness(briefing);
        const bool still = std::abs(pictureNow - pictureShown) < 1.5 && std::abs(briefingNow - briefingShown) < 1.5;
        pictureShown = pictureNow;
        briefingShown = briefingNow;
        if (still)
            break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const auto gone = [&]
    {
        return std::abs(demo.brightness(picture) - pictureShown) > 8 ||
               std::abs(demo.brightness(briefing) - briefingShown) > 8;
    };
    for (Patience patience(roundPatience); patience;)
    {
        demo.clickAt(768, 648); // "Start"
        if (demo.grabUntil(gone, 10))
            return true;
    }
    return false;
}

// From the main menu into the crossing as a player goes: "New game", its
// "Start game", and once the mission is loaded the loading window's
// "Start". False when the mission did not load within the seconds given, or
// its loading window did not close.
inline bool enterNewGame(DemoWindow &demo, int seconds)
{
    demo.clickAt(columnX, newGameY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(828, 680); // "Start game"
    if (!waitForLog(demo.dir, "Game::startCombat - Start done", 1, seconds))
        return false;
    return closeLoadingWindow(demo);
}
} // namespace
