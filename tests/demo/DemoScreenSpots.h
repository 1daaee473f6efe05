// Things of a played session found on its screen by their colour: spots of
// pixels of one colour, outside the windows that lie over the play.
#pragma once
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoWindowSupport.h"

namespace
{
// A spot on the screen found by colour: its middle, its size in pixels and
// the box it fills (first and last column and row).
struct Spot
{
    double x = 0, y = 0;
    int pixels = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The windows over the play (1024 x 768): the message box, the portrait, the
// health and the weapon windows.
bool underHud(int x, int y)
{
    return (y < 140 && x < 660) || (y > 660 && x < 240) || (x > 790 && y > 590);
}

// Spots of the colour: its pixels joined where they lie within 3 pixels, at
// least `least` of them.
template <typename Colour> std::vector<Spot> spotsOf(const ScreenGrab &screen, Colour colour, int least)
{
    const int w = screen.width, h = screen.height;
    std::vector<char> mark(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * w + x];
            mark[size_t(y) * w + x] =
                !underHud(x, y) && colour(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
        }
    std::vector<Spot> spots;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start)
    {
        if (mark[size_t(start)] != 1)
            continue;
        Spot spot{0, 0, 0, start % w, start / w, start % w, start / w};
        stack.assign(1, start);
        mark[size_t(start)] = 2;
        while (!stack.empty())
        {
            const int at = stack.back(), x = at % w, y = at / w;
            stack.pop_back();
            spot.x += x;
            spot.y += y;
            ++spot.pixels;
            spot.left = std::min(spot.left, x);
            spot.right = std::max(spot.right, x);
            spot.top = std::min(spot.top, y);
            spot.bottom = std::max(spot.bottom, y);
            for (int ny = std::max(y - 3, 0); ny <= std::min(y + 3, h - 1); ++ny)
                for (int nx = std::max(x - 3, 0); nx <= std::min(x + 3, w - 1); ++nx)
                    if (mark[size_t(ny) * w + nx] == 1)
                    {
                        mark[size_t(ny) * w + nx] = 2;
                        stack.push_back(ny * w + nx);
                    }
        }
        if (spot.pixels >= least)
        {
            spot.x /= spot.pixels;
            spot.y /= spot.pixels;
            spots.push_back(spot);
        }
    }
    return spots;
}

// Whether a pixel of the colour lies in the spot's box or within `margin`
// pixels of it.
template <typename Colour>
[[maybe_unused]] bool colourBeside(const ScreenGrab &screen, const Spot &spot, Colour colour, int margin)
{
    for (int y = std::max(spot.top - margin, 0); y <= std::min(spot.bottom + margin, screen.height - 1); ++y)
        for (int x = std::max(spot.left - margin, 0); x <= std::min(spot.right + margin, screen.width - 1);
             ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            if (colour(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)))
                return true;
        }
    return false;
}

// Pixels of the colour in the rectangle (clipped to the screen), windows
// over the play included.
template <typename Colour>
[[maybe_unused]] int pixelsIn(const ScreenGrab &screen, int x0, int y0, int w, int h, Colour colour)
{
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y0 + h, screen.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, screen.width); ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            count += colour(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
        }
    return count;
}

double distance(double ax, double ay, double bx, double by)
{
    return std::hypot(ax - bx, ay - by);
}

// The spot nearest a screen point.
[[maybe_unused]] std::optional<Spot> nearest(const std::vector<Spot> &spots, double x, double y)
{
    std::optional<Spot> best;
    for (const Spot &s : spots)
        if (!best || distance(s.x, s.y, x, y) < distance(best->x, best->y, x, y))
            best = s;
    return best;
}

// The raiders' orange.
inline bool raiderOrange(int r, int g, int b)
{
    return r > 180 && g > 55 && g < 215 && b < 120 && r - g > 30;
}

// Raider figures in the view: orange spots farther from the walker in the
// middle than its tail reaches (out to the pointer at tailX, tailY, curving
// on its way), which light can tint as orange.
[[maybe_unused]] std::vector<Spot> raidersBeyondTheTail(const ScreenGrab &screen, double tailX, double tailY)
{
    const double reach = distance(512, 384, tailX, tailY) + 40;
    std::vector<Spot> found;
    // A hit's red flash over the whole view shows no figure apart.
    const std::array<double, 3> ground = screen.mean(0, 140, 1024, 450);
    if (ground[0] > ground[1])
        return found;
    for (const Spot &s : spotsOf(screen, raiderOrange, 20))
        if (distance(s.x, s.y, 512, 384) > reach)
            found.push_back(s);
    return found;
}

// The gold rim of the recorder's panels and of a chosen list entry.
[[maybe_unused]] bool rim(int r, int g, int b)
{
    return r > 120 && g > 95 && b < 120 && r > b + 40 && r >= g;
}

[[maybe_unused]] int rimPixels(const DemoWindow &demo, const DemoWindow::Region &r)
{
    return pixelsIn(demo.screen, r.x, r.y, r.w, r.h, rim);
}

[[maybe_unused]] void clickOn(DemoWindow &demo, const DemoWindow::Region &r)
{
    demo.clickAt(r.x + r.w / 2, r.y + r.h / 2);
}
} // namespace
