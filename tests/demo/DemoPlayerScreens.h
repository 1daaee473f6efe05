// What a played session waits on besides the game's log: a key held until
// the game shows that it took it, the demo's layout numbers, and the result
// screen and the menus found on the screen.
#pragma once
#include <sstream>
#include <string>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoWindowSupport.h"

namespace
{
// Holds the key down until the condition holds (checked every 100 ms) or the
// seconds are up, then lets it go: a loaded machine's frame may be longer
// than any fixed press. Whether the condition came.
template <typename Condition>
bool holdKeyUntil(DemoWindow &demo, const std::string &key, Condition condition, int seconds)
{
    if (!demo.server.xdotool("keydown " + key))
        return false;
    bool seen = false;
    for (auto until = Clock::now() + std::chrono::seconds(seconds); !seen && Clock::now() < until;)
    {
        seen = condition();
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    demo.server.xdotool("keyup " + key);
    return seen;
}

// The player's own key that ends the crossing's fight: "run_script_2", on
// F6 in these bindings, destroys every raider.
[[maybe_unused]] const char *const raidersFallOnF6 = R"(
script controller_script_2
sub main
setPlayer 1
setUnitByIdString raider1
destroyUnit
setUnitByIdString raider2
destroyUnit
setUnitByIdString raider3
destroyUnit
endSub
endScript
)";
[[maybe_unused]] std::string bindingsWithF6()
{
    const std::string bindings = "Profiles/Default/Config/keybinds.txt";
    return readWholeFile((fs::path(VARN_SOURCE_DIR) / "demo" / bindings).string()) + "run_script_2 = f6\n";
}

// The won mission's result screen: where its "Close" button lies.
[[maybe_unused]] DemoWindow::Region resultCloseButton()
{
    const int x = demoLayoutValue("score_layout.txt", "gui_scorewindow_x"),
              y = demoLayoutValue("score_layout.txt", "gui_scorewindow_y");
    return {x + demoLayoutValue("score_layout.txt", "gui_scorewindow_closebutton_x"),
            y + demoLayoutValue("score_layout.txt", "gui_scorewindow_closebutton_y"),
            demoLayoutValue("score_layout.txt", "gui_scorewindow_closebutton_w"),
            demoLayoutValue("score_layout.txt", "gui_scorewindow_closebutton_h")};
}

// Whether the last grab shows the result screen: its button stands out of
// the screen's dark panel, which leaves no green of the ground (nor the red
// of a flash) on either side, and is flat, as the ford's dark river, rippling,
// is not.
[[maybe_unused]] bool showsResultScreen(const DemoWindow &demo)
{
    const DemoWindow::Region close = resultCloseButton();
    const DemoWindow::Region beside{close.x - 2 * close.w, close.y, close.w, close.h}, left{60, 560, 300, 30},
        right{640, 560, 140, 30};
    auto flat = [&](const DemoWindow::Region &r)
    {
        const double mean = demo.brightness(r);
        int off = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
            {
                const uint32_t p = demo.screen.pixels[size_t(y) * demo.screen.width + x];
                off += std::abs(double((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3 - mean) > 6;
            }
        return off * 20 <= r.w * r.h; // the pointer may lie on it
    };
    auto panel = [&](const DemoWindow::Region &r)
    {
        const std::array<double, 3> m = demo.screen.mean(r.x, r.y, r.w, r.h);
        return m[2] + 2 >= m[1] && m[2] + 2 >= m[0] && demo.brightness(r) < 80 && flat(r);
    };
    return std::abs(demo.brightness(close) - demo.brightness(beside)) > 12 && panel(left) && panel(right);
}

// Whether the last grab shows the in-game menu: the white letters of its
// "Resume" at the top of the column stand out of what lies beside it.
inline bool showsInGameMenu(const DemoWindow &demo)
{
    return demo.screen.brightness(160, 262, 70, 14) > demo.screen.brightness(430, 262, 70, 14) + 20;
}

// Grabs until the condition holds, for up to three times the 20 seconds of
// one grabUntil: a loaded machine draws a fade in seconds.
template <typename Condition> bool grabLongUntil(DemoWindow &demo, Condition condition)
{
    for (int wait = 0; wait < 3; ++wait)
        if (demo.grabUntil(condition))
            return true;
    return false;
}
} // namespace

namespace
{
// Grabs a second apart until the regions have stayed alike for three
// seconds (a fade has ended); whether they came to rest. One second alike
// is not enough: a loaded machine may draw no frame for a second in the
// middle of a fade. The regions must be ones that come to rest: not where
// a screen shows a backdrop it animates.
inline bool grabUntilStill(DemoWindow &demo, const std::vector<DemoWindow::Region> &regions)
{
    constexpr int stillGrabs = 4;
    std::vector<double> first;
    int alike = 0;
    for (Patience patience(120); patience;)
    {
        if (!demo.screen.grab(demo.server.display))
            return false;
        std::vector<double> now;
        for (const DemoWindow::Region &r : regions)
            now.push_back(demo.brightness(r));
        bool still = first.size() == now.size();
        for (size_t i = 0; still && i < now.size(); ++i)
            still = std::abs(now[i] - first[i]) < 1.5;
        if (!still)
        {
            first = now;
            alike = 0;
        }
        if (++alike == stillGrabs)
            return true;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return false;
}
} // namespace

namespace
{
// Until the crossing's opening fade has cleared: the middle of the view out
// of black and at rest. The fade takes the screen's clicks while it runs,
// and it runs on the interface's frames, which a loaded machine draws late.
inline bool waitForTheOpeningFade(DemoWindow &demo)
{
    const DemoWindow::Region view{240, 180, 540, 360};
    return grabLongUntil(demo, [&] { return demo.brightness(view) > 60; }) && grabUntilStill(demo, {view});
}
} // namespace
