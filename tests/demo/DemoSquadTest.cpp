// The demo's squad controls as a player works them, with the demo's own key
// bindings: an ally joins the walker, the player lets go of the walker it
// steers, selects both (all at once, or by dragging a rectangle over them)
// and clicks the ground, stops them on their way, and clicks a raider for
// them to attack. The screens are kept beside the test binary for a look
// (and the docs' pictures).
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoScreenSpots.h"
#include "DemoPlayerScreens.h"

namespace
{
bool ringGreen(int r, int g, int b)
{
    return g > 180 && r < 120 && b < 120;
}

// The selection rings' and move markers' bright green, counted in a box.
int greenPixels(const ScreenGrab &screen, int x0, int y0, int x1, int y1)
{
    int green = 0;
    for (int y = std::max(0, y0); y < std::min(screen.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(screen.width, x1); ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            green += ringGreen(r, g, b);
        }
    return green;
}

// The ally beside the walker: a raider's kind on the player's side (the
// walker's kind is steered by the player alone).
const char *const allyBesideTheWalker =
    "setPlayer 0\naddUnit DemoRaider\nsetUnitIdString ally\n"
    "addUnitRootPart T_Frame\naddSubPart W_Scatter\ntoParentPart\naddSubPart A_Pellets\n"
    "toRootPart\nsetPosition \"s,-3,-31\"\nsetUnitSpawnCoordinatesToPosition\nspawnUnit\n";

// Under Xvfb: "New game", "Start game", the loading window's close button;
// an ally placed beside the walker by the player's script; "t" lets go of
// the steered walker, "k" selects both, a click on
// the ground to the right orders them there; as the screen shows, two
// selection rings come, two places are marked at the click, and the rings
// leave for it.
TEST(DemoMission, TwoSelectedUnitsWalkWhereThePlayerClicks)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", allyBesideTheWalker);
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
    // The opening fade over: the walker and the ally in sight, the walker
    // steered and so without a ring.
    const auto nearStart = [&] { return greenPixels(demo.screen, 380, 240, 660, 480); };
    ASSERT_TRUE(waitForTheOpeningFade(demo)) << "the crossing does not come out of its fade";
    EXPECT_LT(nearStart(), 50) << "no rings while the player steers the walker";
    demo.keys("t");
    demo.keys("k");
    EXPECT_TRUE(demo.grabUntil([&] { return nearStart() > 600; })) << "two rings: " << nearStart();
    const int rings = nearStart();
    demo.clickAt(800, 400);
    EXPECT_TRUE(demo.grabUntil([&] { return greenPixels(demo.screen, 740, 340, 900, 500) > 100; }))
        << "their places where the player clicked";
    demo.screen.save("demo_squad_move.png");
    EXPECT_TRUE(demo.grabUntil([&] {
        return nearStart() < rings / 4 && greenPixels(demo.screen, 660, 240, 1024, 560) > 150;
    })) << "both walked off and came near the click: " << nearStart() << " left at the start, "
        << greenPixels(demo.screen, 660, 240, 1024, 560) << " near the click";
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
    EXPECT_EQ(notDoneLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
} // namespace

namespace
{
// A raider put in sight of the squad, unarmed so that only the squad fires;
// and each second of the game's time its health, for the attack's toll.
const char *const raiderInSight =
    "setPlayer 1\naddUnit DemoRaider\nsetUnitIdString target\naddUnitRootPart T_Frame\ntoRootPart\n"
    "setPosition \"s,12,-40\"\nsetUnitSpawnCoordinatesToPosition\nspawnUnit\nstartScriptProcess squad_watch\n"
    // Slowed, so that the two are seen on their way before they arrive.
    "setGlobalTimeFactor 0.15\n";
const char *const squadWatch = R"(
script squad_watch
sub main
loop
setPlayer 1
setUnitByIdString target
setString "squad target health"
printStringValue
healthPercentage
printValue
setString "squad second"
printStringValue
wait 1
endLoop
endSub
endScript
)";

// A ring the figure hides in part may come in two pieces: pieces this near
// are one ring.
std::vector<Spot> joined(const std::vector<Spot> &pieces)
{
    std::vector<Spot> rings;
    for (const Spot &piece : pieces)
    {
        auto ring = std::find_if(rings.begin(), rings.end(),
                                 [&](const Spot &r) { return distance(r.x, r.y, piece.x, piece.y) < 40; });
        if (ring == rings.end())
        {
            rings.push_back(piece);
            continue;
        }
        const double total = ring->pixels + piece.pixels;
        ring->x = (ring->x * ring->pixels + piece.x * piece.pixels) / total;
        ring->y = (ring->y * ring->pixels + piece.y * piece.pixels) / total;
        ring->pixels += piece.pixels;
        ring->left = std::min(ring->left, piece.left);
        ring->top = std::min(ring->top, piece.top);
        ring->right = std::max(ring->right, piece.right);
        ring->bottom = std::max(ring->bottom, piece.bottom);
    }
    return rings;
}

std::vector<Spot> rings(const ScreenGrab &screen)
{
    return joined(spotsOf(screen, ringGreen, 40));
}

std::string where(const std::vector<Spot> &spots)
{
    std::string text;
    for (const Spot &s : spots)
        text += " (" + std::to_string(int(s.x)) + "," + std::to_string(int(s.y)) + " " +
                std::to_string(s.pixels) + ")";
    return text;
}

// The rectangle's outline along its top edge: the green of most of the row.
bool outlineAlong(const ScreenGrab &screen, int x0, int x1, int y)
{
    int green = 0;
    for (int x = x0; x <= x1; ++x)
        for (int dy = -1; dy <= 1; ++dy)
        {
            const uint32_t p = screen.pixels[size_t(y + dy) * screen.width + x];
            if (ringGreen(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)))
            {
                ++green;
                break;
            }
        }
    return green > (x1 - x0 + 1) * 8 / 10;
}
} // namespace

// Under Xvfb, with the demo's own bindings: the ally beside the walker and
// an unarmed raider in sight. "t" lets go of the walker; a drag with the
// left button over both shows the green rectangle and, let go, their two
// rings. A click far on the ground, away from the raider, sends them; on
// their way "x" stops them where they are. Out of their reach the raider
// keeps its health; a click on it sends the two to attack, and its health
// falls.
TEST(DemoMission, ThePlayerDragsARectangleOverTwoUnitsStopsThemAndSendsThemToAttack)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", std::string(allyBesideTheWalker) + raiderInSight) + squadWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: squad second", 2, roundPatience)) << demo.log();
    ASSERT_TRUE(waitForTheOpeningFade(demo)) << "the crossing does not come out of its fade";
    const auto targetHealth = [&] { return lastLoggedValue(demo.log(), "squad target health").value_or(-1); };
    const int fullHealth = targetHealth();
    ASSERT_GT(fullHealth, 0) << demo.log();
    demo.keys("t");

    // The drag from above left of the two to below right of them.
    const int x0 = 380, y0 = 240, x1 = 660, y1 = 480;
    auto &x = demo.server;
    ASSERT_TRUE(x.xdotool("mousemove --window " + demo.window + " " + std::to_string(x0) + " " + std::to_string(y0)));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(x.xdotool("mousedown 1"));
    for (int step = 1; step <= 4; ++step)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        x.xdotool("mousemove --window " + demo.window + " " + std::to_string(x0 + (x1 - x0) * step / 4) + " " +
                  std::to_string(y0 + (y1 - y0) * step / 4));
    }
    EXPECT_TRUE(demo.grabUntil([&] { return outlineAlong(demo.screen, x0 + 10, x1 - 10, y0); }))
        << "no rectangle drawn while dragging";
    demo.screen.save("demo_squad_rectangle.png");
    ASSERT_TRUE(x.xdotool("mouseup 1"));
    std::vector<Spot> selected;
    EXPECT_TRUE(demo.grabUntil([&] {
        selected = rings(demo.screen);
        return selected.size() == 2 && outlineAlong(demo.screen, x0 + 10, x1 - 10, y0) == false;
    })) << "two rings once let go:" << where(selected);
    demo.screen.save("demo_squad_selected.png");

    // Down on the ground below them, away from the raiders (the crossing's
    // guard stands up to the left: on their way to it, its fire raised dust
    // over the ally's ring); once both are on their way, "x".
    const int clickX = 520, clickY = 690;
    // The places marked at the click show as small green spots about it,
    // fading on their own time: taken once, right after the click, so that
    // a ring is told from them by where it is, not by its size.
    std::vector<Spot> marked;
    const auto walkers = [&] {
        std::vector<Spot> found;
        for (const Spot &s : spotsOf(demo.screen, ringGreen, 40))
            if (std::all_of(marked.begin(), marked.end(),
                            [&](const Spot &m) { return distance(s.x, s.y, m.x, m.y) > 30; }))
                found.push_back(s);
        return joined(found);
    };
    const auto mean = [](const std::vector<Spot> &spots, double Spot::*axis) {
        double sum = 0;
        for (const Spot &s : spots)
            sum += s.*axis;
        return spots.empty() ? 0.0 : sum / double(spots.size());
    };
    // The raider, found while the two stand where they were selected (the
    // walker's dashed tail, reaching out from it, is thin and in pieces,
    // and curves once the walker turns): a figure of the raiders' colours,
    // filled, apart from the two's own figures under their rings, the
    // nearest such to them; the crossing's own raiders stand farther off.
    const auto raiderColour = [](int r, int g, int b) { return r > 180 && g > 55 && g < 235 && b < 130 && r - g > 25; };
    std::vector<Spot> figures;
    const auto compact = [](const Spot &s) {
        const int w = s.right - s.left + 1, h = s.bottom - s.top + 1;
        return std::max(w, h) <= 3 * std::min(w, h) && s.pixels * 3 >= w * h;
    };
    for (const Spot &s : spotsOf(demo.screen, raiderColour, 60))
        if (compact(s) &&
            std::all_of(selected.begin(), selected.end(), [&](const Spot &r) { return distance(s.x, s.y, r.x, r.y) > 50; }))
            figures.push_back(s);
    const std::optional<Spot> raider = nearest(figures, mean(selected, &Spot::x), mean(selected, &Spot::y));
    const double startY = mean(selected, &Spot::y);
    demo.clickAt(clickX, clickY);
    EXPECT_TRUE(demo.grabUntil([&] {
        marked.clear();
        for (const Spot &s : rings(demo.screen))
            if (distance(s.x, s.y, clickX, clickY) < 90)
                marked.push_back(s);
        return !marked.empty();
    })) << "no place marked at the click";
    std::vector<Spot> walking;
    EXPECT_TRUE(demo.grabUntil([&] {
        walking = walkers();
        return walking.size() == 2 && mean(walking, &Spot::y) > startY + 30;
    })) << "on their way:" << where(walking) << " marked:" << where(marked);
    demo.keys("x");
    const auto rounds = [&](size_t count) {
        for (PlayedRounds played(demo.dir, "INFO: squad second", count); played;)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    // A ring partly behind a figure may be missed by one grab: grabs until
    // both show.
    const auto bothRings = [&]
    {
        std::vector<Spot> found;
        demo.grabUntil([&] { return (found = walkers()).size() == 2; }, 20);
        return found;
    };
    rounds(1);
    const std::vector<Spot> stopped = bothRings();
    rounds(3);
    const std::vector<Spot> later = bothRings();
    ASSERT_EQ(stopped.size(), 2u) << "stopped:" << where(stopped);
    ASSERT_EQ(later.size(), 2u) << "later:" << where(later);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_LT(distance(stopped[i].x, stopped[i].y, later[i].x, later[i].y), 8)
            << "still walking after the stop:" << where(stopped) << " then" << where(later);
    demo.screen.save("demo_squad_stopped.png");
    EXPECT_EQ(targetHealth(), fullHealth) << "fire while none was ordered";

    ASSERT_TRUE(raider) << "no raider in sight";
    demo.clickAt(int(raider->x), int(raider->y));
    bool hit = false;
    for (PlayedRounds played(demo.dir, "INFO: squad second", 40); played && !hit;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        hit = targetHealth() < fullHealth;
    }
    EXPECT_TRUE(hit) << "the raider at " << int(raider->x) << "," << int(raider->y) << " was never hit";
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_squad_attack.png");
    EXPECT_FALSE(outlineAlong(demo.screen, std::min(clickX, int(raider->x)) + 10,
                              std::max(clickX, int(raider->x)) - 10, int(raider->y)))
        << "a rectangle from the click on the ground follows the pointer";
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
    EXPECT_EQ(notDoneLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
