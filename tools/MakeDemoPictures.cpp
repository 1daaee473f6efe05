// varn_make_pictures: draws the demo's pictures (cursors, menu backgrounds,
// buttons) into a data directory, so the demo carries no hand-made images.
//   varn_make_pictures DATA_DIR
// Every picture is drawn from a few shapes; the same run always writes the
// same bytes.
#include "ani/AniRecorderWindow.h"
#include "core/AtomicFile.h"
#include "platform/engine/DdsFile.h"
#include "platform/engine/World.h"
#include "tools/DemoMenuBackdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
struct Colour
{
    float r, g, b, a;
};

struct Canvas
{
    vrell::Image image;
    Canvas(int width, int height)
    {
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    }
    // Blends a colour over a pixel with the given coverage.
    void blend(int x, int y, Colour c, float coverage = 1.0f)
    {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height)
            return;
        uint8_t *p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        float under = p[3] / 255.0f;
        float out = a + under * (1.0f - a);
        auto mix = [&](uint8_t old, float value)
        {
            if (out <= 0.0f)
                return uint8_t(0);
            float v = (value * a + old / 255.0f * under * (1.0f - a)) / out;
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        p[0] = mix(p[0], c.r);
        p[1] = mix(p[1], c.g);
        p[2] = mix(p[2], c.b);
        p[3] = static_cast<uint8_t>(std::lround(out * 255.0f));
    }
    // Fills where the signed distance (negative inside) says, smoothed over
    // one pixel at the edge.
    void fill(const std::function<float(float, float)> &distance, Colour c)
    {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                float d = distance(x + 0.5f, y + 0.5f);
                if (d < 0.5f)
                    blend(x, y, c, std::min(1.0f, 0.5f - d));
            }
    }
};

float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    float dx = bx - ax, dy = by - ay;
    float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Signed distance to a convex or concave polygon (even-odd inside test).
std::function<float(float, float)> polygon(std::vector<std::pair<float, float>> points, float grow = 0.0f)
{
    return [points, grow](float x, float y)
    {
        float best = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        {
            auto [ax, ay] = points[i];
            auto [bx, by] = points[j];
            best = std::min(best, segmentDistance(x, y, ax, ay, bx, by));
            if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax)
                inside = !inside;
        }
        return (inside ? -best : best) - grow;
    };
}

std::function<float(float, float)> ring(float cx, float cy, float radius, float half)
{
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - half; };
}

std::function<float(float, float)> disc(float cx, float cy, float radius)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

std::function<float(float, float)> line(float ax, float ay, float bx, float by, float half)
{
    return [=](float x, float y) { return segmentDistance(x, y, ax, ay, bx, by) - half; };
}

std::function<float(float, float)> roundedBox(float x0, float y0, float x1, float y1, float radius)
{
    return [=](float x, float y)
    {
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        float qx = std::fabs(x - cx) - ((x1 - x0) / 2 - radius);
        float qy = std::fabs(y - cy) - ((y1 - y0) / 2 - radius);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

const Colour outline{0.05f, 0.06f, 0.08f, 1.0f};
const Colour white{0.95f, 0.96f, 0.92f, 1.0f};

Canvas arrowCursor()
{
    Canvas c(32, 32);
    std::vector<std::pair<float, float>> arrow = {{2, 2},   {2, 24},  {8, 18}, {12, 27},
                                                  {16, 25}, {12, 17}, {20, 17}};
    c.fill(polygon(arrow, 1.5f), outline);
    c.fill(polygon(arrow), white);
    return c;
}

// Centred cursors: a crosshair, its ring thickened by kind.
Canvas aimCursor(Colour colour, float radius, float gap)
{
    Canvas c(32, 32);
    for (auto shape :
         {ring(16, 16, radius, 2.5f), line(16, 1, 16, 16 - gap, 2.5f), line(16, 31, 16, 16 + gap, 2.5f),
          line(1, 16, 16 - gap, 16, 2.5f), line(31, 16, 16 + gap, 16, 2.5f)})
        c.fill(shape, outline);
    for (auto shape :
         {ring(16, 16, radius, 1.0f), line(16, 2, 16, 16 - gap, 1.0f), line(16, 30, 16, 16 + gap, 1.0f),
          line(2, 16, 16 - gap, 16, 1.0f), line(30, 16, 16 + gap, 16, 1.0f)})
        c.fill(shape, colour);
    return c;
}

// A triangle pointing at an angle (0 is up), for the move cursors.
Canvas pointerCursor(float degrees, Colour colour)
{
    Canvas c(32, 32);
    float a = degrees * 3.14159265f / 180.0f;
    auto at = [&](float x, float y)
    {
        return std::pair<float, float>{16 + x * std::cos(a) - y * std::sin(a),
                                       16 + x * std::sin(a) + y * std::cos(a)};
    };
    std::vector<std::pair<float, float>> shape = {at(0, -13), at(10, 6), at(0, 1), at(-10, 6)};
    c.fill(polygon(shape, 1.5f), outline);
    c.fill(polygon(shape), colour);
    return c;
}

// A round badge with a mark, for the action cursors.
Canvas badgeCursor(Colour colour, bool cross)
{
    Canvas c(32, 32);
    c.fill(disc(16, 16, 12), outline);
    c.fill(disc(16, 16, 10), colour);
    if (cross)
    {
        c.fill(line(10, 10, 22, 22, 2.0f), outline);
        c.fill(line(22, 10, 10, 22, 2.0f), outline);
    }
    else
        c.fill(disc(16, 16, 3.5f), outline);
    return c;
}

// A quarter arc with a head, for the turning cursors.
Canvas turnCursor(bool left, Colour colour)
{
    Canvas c(32, 32);
    float side = left ? -1.0f : 1.0f;
    auto arc = [=](float x, float y)
    {
        float dx = x - 16, dy = y - 18;
        if (dy > 0 || dx * side < -2)
            return 1e9f;
        return std::fabs(std::hypot(dx, dy) - 10) - 2.0f;
    };
    std::vector<std::pair<float, float>> head = {
        {16 + side * 4, 18}, {16 + side * 16, 18}, {16 + side * 10, 27}};
    c.fill([&](float x, float y) { return std::min(arc(x, y), polygon(head)(x, y)) - 1.5f; }, outline);
    c.fill([&](float x, float y) { return std::min(arc(x, y), polygon(head)(x, y)); }, colour);
    return c;
}

// The menu background: a dusk gradient with hills, a lattice of faint
// lines and a dark edge, so the menus stand out from it.
Canvas menuBackground(int width, int height)
{
    Canvas c(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const demo_backdrop::Rgb p = demo_backdrop::pixel(x, y, width, height);
            c.blend(x, y, {p.r, p.g, p.b, 1});
        }
    return c;
}

// A button face: normal, pressed and highlighted shades of one shape.
Canvas buttonFace(int width, int height, Colour face, Colour edge)
{
    Canvas c(width, height);
    c.fill(roundedBox(1, 1, width - 1.0f, height - 1.0f, 8), edge);
    c.fill(roundedBox(3, 3, width - 3.0f, height - 3.0f, 6), face);
    return c;
}

Canvas closeButton(Colour face)
{
    Canvas c(32, 32);
    c.fill(roundedBox(1, 1, 31, 31, 6), outline);
    c.fill(roundedBox(3, 3, 29, 29, 4), face);
    c.fill(line(10, 10, 22, 22, 2.0f), white);
    c.fill(line(22, 10, 10, 22, 2.0f), white);
    return c;
}

// An emblem for the menus' logo: a ring around a V of two strokes.
Canvas logo()
{
    Canvas c(512, 128);
    const Colour goldFace{0.95f, 0.80f, 0.35f, 1.0f};
    c.fill(ring(64, 64, 48, 7), outline);
    c.fill(ring(64, 64, 48, 4), goldFace);
    c.fill(line(40, 36, 64, 92, 8), outline);
    c.fill(line(88, 36, 64, 92, 8), outline);
    c.fill(line(40, 36, 64, 92, 5), white);
    c.fill(line(88, 36, 64, 92, 5), white);
    // A rule under where the menus' title stands.
    c.fill(roundedBox(128, 88, 500, 94, 3), goldFace);
    return c;
}

// Over the scrolling credits: the top and the bottom fade to black.
Canvas creditsOverlay()
{
    Canvas c(1024, 768);
    for (int y = 0; y < 768; ++y)
    {
        float edge = std::min(y, 767 - y) / 160.0f;
        float alpha = std::clamp(1.0f - edge, 0.0f, 1.0f);
        for (int x = 0; x < 1024; ++x)
            c.blend(x, y, {0, 0, 0, alpha});
    }
    return c;
}

Canvas arrow(bool up, Colour colour)
{
    Canvas c(32, 32);
    std::vector<std::pair<float, float>> shape =
        up ? std::vector<std::pair<float, float>>{{16, 8}, {26, 22}, {6, 22}}
           : std::vector<std::pair<float, float>>{{6, 10}, {26, 10}, {16, 24}};
    c.fill(roundedBox(1, 1, 31, 31, 5), {0.16f, 0.18f, 0.22f, 0.9f});
    c.fill(polygon(shape), colour);
    return c;
}

// Red towards the edges, clear in the middle.
Canvas hitRim(int width, int height)
{
    Canvas c(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            float ex = (x - width / 2.0f) / (width / 2.0f), ey = (y - height / 2.0f) / (height / 2.0f);
            float edge = std::clamp((ex * ex + ey * ey - 0.45f) / 0.8f, 0.0f, 1.0f);
            c.blend(x, y, {0.75f, 0.05f, 0.03f, edge * 0.8f});
        }
    return c;
}

// A panel behind menu texts: dark and half see-through.
Canvas panel(int width, int height)
{
    Canvas c(width, height);
    c.fill(roundedBox(0, 0, static_cast<float>(width), static_cast<float>(height), 12),
           {0.02f, 0.03f, 0.05f, 0.70f});
    c.fill([&](float x, float y)
           { return std::fabs(roundedBox(2, 2, width - 2.0f, height - 2.0f, 10)(x, y)) - 1.0f; },
           {0.75f, 0.62f, 0.40f, 0.8f});
    return c;
}

// A terminal's scan bar: a faint pale line that sweeps over the text
// without reading as a rule between its lines.
Canvas scanline(int width, int height)
{
    Canvas c(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            c.blend(x, y, {0.80f, 0.95f, 0.85f, y == height / 2 ? 0.16f : 0.07f});
    return c;
}

// [SECTION] The combat HUD

// A bar fill: a rounded strip with a lighter top half.
Canvas hudBar(int width, int height, Colour colour)
{
    Canvas c(width, height);
    c.fill(roundedBox(0, 0, static_cast<float>(width), static_cast<float>(height), 3), colour);
    c.fill(roundedBox(1, 1, width - 1.0f, height * 0.5f, 2), {1, 1, 1, 0.18f});
    return c;
}

// A target marker corner: the picture is centred on the frame's corner, so
// the bend sits in its middle and the two arms run along the frame's edges
// (corner 0 top-left, then clockwise).
Canvas markerCorner(int size, int corner, Colour colour)
{
    Canvas c(size, size);
    const float mid = size * 0.5f, end = static_cast<float>(size) - 1.5f;
    const float armX = corner == 0 || corner == 3 ? end : 1.5f;
    const float armY = corner < 2 ? end : 1.5f;
    auto arms = [=](float x, float y)
    { return std::min(segmentDistance(x, y, mid, mid, armX, mid), segmentDistance(x, y, mid, mid, mid, armY)) - 1.2f; };
    c.fill([=](float x, float y) { return arms(x, y) - 0.8f; }, outline);
    c.fill(arms, colour);
    return c;
}

// A heart-beat trace in frames stacked top to bottom, the spike moving right
// frame by frame; a flat line for the dead curve.
Canvas heartCurve(int width, int height, int frames, Colour colour, bool dead)
{
    Canvas c(width, height * frames);
    for (int f = 0; f < frames; ++f)
    {
        const float top = static_cast<float>(f * height);
        const float mid = top + height * 0.5f;
        if (dead)
        {
            c.fill(line(2, mid, width - 2.0f, mid, 1.2f), colour);
            continue;
        }
        const float spike = 8 + (width - 24.0f) * f / std::max(1, frames - 1);
        c.fill(line(2, mid, spike, mid, 1.2f), colour);
        c.fill(line(spike, mid, spike + 3, top + 3, 1.2f), colour);
        c.fill(line(spike + 3, top + 3, spike + 7, top + height - 3.0f, 1.2f), colour);
        c.fill(line(spike + 7, top + height - 3.0f, spike + 10, mid, 1.2f), colour);
        c.fill(line(spike + 10, mid, width - 2.0f, mid, 1.2f), colour);
    }
    return c;
}

// A torch beam: a lamp body and, when lit, a cone of light.
Canvas flashlightIcon(Colour lamp, float beam)
{
    Canvas c(48, 48);
    c.fill(roundedBox(4, 18, 22, 30, 3), lamp);
    c.fill(polygon({{22, 16}, {28, 12}, {28, 36}, {22, 32}}), lamp);
    if (beam > 0)
        c.fill(polygon({{28, 14}, {46, 4}, {46, 44}, {28, 34}}), {1.0f, 0.95f, 0.70f, beam});
    return c;
}

// The weapon window's picture of the scatter gun: a stock, a short body and
// a wide-mouthed barrel, seen from the side; with no gun, only the frame
// where one would show.
Canvas weaponIcon(int width, int height, bool gun)
{
    Canvas c = panel(width, height);
    if (!gun)
        return c;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Colour metal{0.78f, 0.80f, 0.82f, 1}, wood{0.55f, 0.36f, 0.20f, 1};
    c.fill(polygon({{w * 0.10f, h * 0.40f}, {w * 0.34f, h * 0.36f}, {w * 0.34f, h * 0.58f}, {w * 0.12f, h * 0.74f}}),
           wood);
    c.fill(roundedBox(w * 0.32f, h * 0.34f, w * 0.60f, h * 0.58f, 2), metal);
    c.fill(polygon({{w * 0.58f, h * 0.38f}, {w * 0.84f, h * 0.30f}, {w * 0.84f, h * 0.58f}, {w * 0.58f, h * 0.52f}}),
           metal);
    c.fill(polygon({{w * 0.40f, h * 0.56f}, {w * 0.47f, h * 0.56f}, {w * 0.44f, h * 0.76f}, {w * 0.37f, h * 0.76f}}),
           wood);
    return c;
}
// The rifle's picture: a long stock and a long thin barrel.
Canvas rifleIcon(int width, int height)
{
    Canvas c = panel(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Colour metal{0.78f, 0.80f, 0.82f, 1}, wood{0.55f, 0.36f, 0.20f, 1};
    c.fill(polygon({{w * 0.06f, h * 0.42f}, {w * 0.40f, h * 0.40f}, {w * 0.40f, h * 0.56f}, {w * 0.08f, h * 0.70f}}),
           wood);
    c.fill(roundedBox(w * 0.38f, h * 0.40f, w * 0.56f, h * 0.56f, 2), metal);
    c.fill(roundedBox(w * 0.54f, h * 0.44f, w * 0.94f, h * 0.50f, 1), metal);
    return c;
}
} // namespace

// A light's picture: the colour at the centre, fading smoothly to nothing
// at the rim; opaque, since lights add their picture.
Canvas glow(int size, Colour colour, float falloff)
{
    Canvas canvas(size, size);
    const float half = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            const float d = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
            const float v = std::pow(1 - d * d * (3 - 2 * d), falloff);
            uint8_t *p = &canvas.image.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = uint8_t(std::lround(colour.r * v * 255));
            p[1] = uint8_t(std::lround(colour.g * v * 255));
            p[2] = uint8_t(std::lround(colour.b * v * 255));
            p[3] = 255;
        }
    return canvas;
}

// A mark on the ground: the colour, opaque at the centre and fading out to
// the edge, its rim broken by a little noise.
Canvas blot(int size, Colour colour, float falloff, unsigned seed)
{
    Canvas canvas(size, size);
    const float half = float(size) / 2;
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            state = state * 1664525u + 1013904223u;
            const float noise = float(state >> 8 & 0xff) / 255.0f;
            const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            const float d = std::min(std::sqrt(dx * dx + dy * dy) * (0.9f + 0.2f * noise), 1.0f);
            const float v = std::pow(1 - d * d * (3 - 2 * d), falloff);
            uint8_t *p = &canvas.image.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = uint8_t(std::lround(colour.r * 255));
            p[1] = uint8_t(std::lround(colour.g * 255));
            p[2] = uint8_t(std::lround(colour.b * 255));
            p[3] = uint8_t(std::lround(colour.a * v * 255));
        }
    return canvas;
}

// A tiling ground texture: the colour, varied by two octaves of value
// noise that wrap at the edges.
// The radar's round screen: a dark disc with range rings and a cross.
Canvas radarBackground(int size)
{
    Canvas canvas(size, size);
    const float c = float(size) / 2;
    canvas.fill(disc(c, c, c - 2), {0.04f, 0.10f, 0.06f, 0.65f});
    const Colour rim{0.35f, 0.80f, 0.45f, 0.9f}, faint{0.35f, 0.80f, 0.45f, 0.35f};
    canvas.fill(ring(c, c, c - 3, 1.2f), rim);
    canvas.fill(ring(c, c, (c - 3) * 0.5f, 0.6f), faint);
    canvas.fill(line(c, 6, c, float(size) - 6, 0.5f), faint);
    canvas.fill(line(6, c, float(size) - 6, c, 0.5f), faint);
    return canvas;
}

// The sweep: a bright ring fading towards the centre.
Canvas radarSweep(int size)
{
    Canvas canvas(size, size);
    const float c = float(size) / 2;
    canvas.fill(ring(c, c, c - 3, 2.0f), {0.55f, 1.0f, 0.60f, 0.9f});
    canvas.fill(disc(c, c, c - 4), {0.35f, 0.90f, 0.45f, 0.12f});
    return canvas;
}

// A 9 x 9 blip: a dot, with a ring around it for big units.
Canvas radarBlip(Colour colour, bool big)
{
    Canvas canvas(9, 9);
    canvas.fill(disc(4.5f, 4.5f, big ? 2.2f : 1.8f), colour);
    if (big)
        canvas.fill(ring(4.5f, 4.5f, 3.8f, 0.5f), colour);
    return canvas;
}

// The 16 x 16 objective marker at the radar's rim: a triangle pointing in.
Canvas radarDirection(Colour colour)
{
    Canvas canvas(16, 16);
    canvas.fill(polygon({{3, 3}, {13, 3}, {8, 13}}), colour);
    return canvas;
}

// A talking head for the conversation portraits: the walker's pilot in a
// helmet with a visor, head and shoulders on a dark screen.
Canvas pilotPortrait(int size)
{
    Canvas canvas(size, size);
    const float s = float(size);
    canvas.fill(roundedBox(0, 0, s, s, 0), {0.06f, 0.10f, 0.12f, 1.0f});
    canvas.fill(polygon({{s * 0.12f, s}, {s * 0.22f, s * 0.74f}, {s * 0.78f, s * 0.74f}, {s * 0.88f, s}}),
                {0.30f, 0.34f, 0.30f, 1.0f});
    canvas.fill(disc(s * 0.5f, s * 0.44f, s * 0.25f), {0.55f, 0.58f, 0.50f, 1.0f});
    canvas.fill(roundedBox(s * 0.30f, s * 0.38f, s * 0.70f, s * 0.50f, s * 0.05f), {0.95f, 0.70f, 0.25f, 1.0f});
    canvas.fill(line(s * 0.35f, s * 0.62f, s * 0.65f, s * 0.62f, s * 0.015f), {0.20f, 0.22f, 0.20f, 1.0f});
    return canvas;
}

Canvas groundTexture(int size, Colour base, float variation, unsigned seed)
{
    Canvas canvas(size, size);
    const int cells[2] = {8, 32};
    std::vector<float> lattice[2];
    unsigned state = seed * 2654435761u + 1;
    for (int octave = 0; octave < 2; ++octave)
        for (int k = 0; k < cells[octave] * cells[octave]; ++k)
        {
            state = state * 1664525u + 1013904223u;
            lattice[octave].push_back(float(state >> 8) / float(1u << 24));
        }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float value = 0;
            for (int octave = 0; octave < 2; ++octave)
            {
                const int n = cells[octave];
                const float fx = float(x) * n / size, fy = float(y) * n / size;
                const int x0 = int(fx) % n, y0 = int(fy) % n, x1 = (x0 + 1) % n, y1 = (y0 + 1) % n;
                const float tx = fx - std::floor(fx), ty = fy - std::floor(fy);
                const std::vector<float> &l = lattice[octave];
                const float top = l[size_t(x0 + y0 * n)] * (1 - tx) + l[size_t(x1 + y0 * n)] * tx;
                const float bottom = l[size_t(x0 + y1 * n)] * (1 - tx) + l[size_t(x1 + y1 * n)] * tx;
                value += (top * (1 - ty) + bottom * ty - 0.5f) * (octave == 0 ? 1.0f : 0.5f);
            }
            const float f = 1 + value * variation;
            canvas.blend(x, y, {std::clamp(base.r * f, 0.0f, 1.0f), std::clamp(base.g * f, 0.0f, 1.0f),
                                std::clamp(base.b * f, 0.0f, 1.0f), 1.0f});
        }
    return canvas;
}

// The picture the game shows for a texture it cannot load.
Canvas missingTexture(int size)
{
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const bool dark = ((x * 8 / size) + (y * 8 / size)) % 2 == 0;
            canvas.blend(x, y, dark ? Colour{0.1f, 0.0f, 0.1f, 1.0f} : Colour{1.0f, 0.0f, 1.0f, 1.0f});
        }
    return canvas;
}

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    std::filesystem::path root = argv[1];
    int failures = 0;
    auto save = [&](const std::string &name, const Canvas &canvas)
    {
        std::filesystem::path path = root / name;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (!vrell::writeImage(path.string(), canvas.image))
        {
            fprintf(stderr, "cannot write %s\n", path.string().c_str());
            ++failures;
        }
    };

    auto saveDds = [&](const std::string &name, const Canvas &canvas)
    {
        std::filesystem::path path = root / name;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::vector<unsigned char> bytes;
        if (!vrell::encodeDds(canvas.image, vrell::DdsFormat::Rgba32, 1, bytes) ||
            !writeFileAtomically(
                path.string(), std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size())))
        {
            fprintf(stderr, "cannot write %s\n", path.string().c_str());
            ++failures;
        }
    };

    const Colour gold{0.95f, 0.80f, 0.35f, 1.0f};
    const Colour red{0.90f, 0.25f, 0.20f, 1.0f};
    const Colour green{0.45f, 0.85f, 0.40f, 1.0f};
    const Colour blue{0.45f, 0.65f, 0.95f, 1.0f};
    const Colour grey{0.60f, 0.62f, 0.60f, 1.0f};
    save("Data/Cursors/cursor_arrow.tga", arrowCursor());
    save("Data/Cursors/cursor_aim.tga", aimCursor(white, 8, 4));
    save("Data/Cursors/cursor_aim_heavy.tga", aimCursor(red, 10, 3));
    save("Data/Cursors/cursor_aim_all.tga", aimCursor(gold, 11, 5));
    for (int spread = 1; spread <= 5; ++spread)
        save("Data/Cursors/cursor_aim_spread" + std::to_string(spread) + ".tga",
             aimCursor(white, 5.0f + spread * 1.8f, 2.0f + spread));
    save("Data/Cursors/cursor_aim_reloading.tga", aimCursor(grey, 8, 4));
    save("Data/Cursors/cursor_aim_player2.tga", aimCursor(blue, 8, 4));
    save("Data/Cursors/cursor_aim_player3.tga", aimCursor(green, 8, 4));
    save("Data/Cursors/cursor_aim_player4.tga", aimCursor(gold, 8, 4));
    save("Data/Cursors/cursor_forward.tga", pointerCursor(0, white));
    save("Data/Cursors/cursor_right.tga", pointerCursor(90, white));
    save("Data/Cursors/cursor_backward.tga", pointerCursor(180, white));
    save("Data/Cursors/cursor_left.tga", pointerCursor(270, white));
    save("Data/Cursors/cursor_move_to.tga", pointerCursor(180, green));
    save("Data/Cursors/cursor_sneak_to.tga", pointerCursor(180, blue));
    save("Data/Cursors/cursor_sprint_to.tga", pointerCursor(180, gold));
    save("Data/Cursors/cursor_rotate_left.tga", turnCursor(true, white));
    save("Data/Cursors/cursor_rotate_right.tga", turnCursor(false, white));
    save("Data/Cursors/cursor_orbit_left.tga", turnCursor(true, blue));
    save("Data/Cursors/cursor_orbit_right.tga", turnCursor(false, blue));
    save("Data/Cursors/cursor_repair.tga", badgeCursor(green, false));
    save("Data/Cursors/cursor_buy.tga", badgeCursor(gold, false));
    save("Data/Cursors/cursor_sell.tga", badgeCursor(blue, false));
    save("Data/Cursors/cursor_invalid_target.tga", badgeCursor(red, true));

    save("Data/GUI/Menus/background.png", menuBackground(1024, 768));
    save("Data/GUI/Menus/panel.png", panel(512, 512));
    Canvas loading = menuBackground(1024, 768);
    // Under both buttons of the loading window ("Loading..." and the close
    // button beside it), from x 320 to 916.
    Canvas loadingPanel = panel(596, 96);
    for (int y = 0; y < loadingPanel.image.height; ++y)
        for (int x = 0; x < loadingPanel.image.width; ++x)
        {
            const uint8_t *p =
                &loadingPanel.image.rgba[(static_cast<size_t>(y) * loadingPanel.image.width + x) * 4];
            loading.blend(320 + x, 600 + y, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
        }
    save("Data/Pictures/load.png", loading);
    save("Data/Pictures/pilot_face.tga", pilotPortrait(64));
    save("Data/GUI/Menus/button.png",
         buttonFace(256, 48, {0.16f, 0.18f, 0.22f, 0.9f}, {0.55f, 0.47f, 0.32f, 1}));
    save("Data/GUI/Menus/button_down.png", buttonFace(256, 48, {0.35f, 0.28f, 0.15f, 0.95f}, gold));
    save("Data/GUI/Menus/button_high.png", buttonFace(256, 48, {0.24f, 0.26f, 0.30f, 0.95f}, gold));
    save("Data/GUI/Menus/button_disabled.png",
         buttonFace(256, 48, {0.12f, 0.12f, 0.12f, 0.7f}, {0.30f, 0.30f, 0.30f, 1}));
    save("Data/GUI/Menus/smallbutton.png",
         buttonFace(128, 40, {0.16f, 0.18f, 0.22f, 0.9f}, {0.55f, 0.47f, 0.32f, 1}));
    save("Data/GUI/Menus/smallbutton_down.png", buttonFace(128, 40, {0.35f, 0.28f, 0.15f, 0.95f}, gold));
    save("Data/GUI/Menus/clear.png", Canvas(8, 8));
    save("Data/GUI/Menus/logo.png", logo());
    save("Data/GUI/Menus/credits-hack.tga", creditsOverlay());
    save("Data/GUI/Menus/arrow_up.png", arrow(true, white));
    save("Data/GUI/Menus/arrow_up_high.png", arrow(true, gold));
    save("Data/GUI/Menus/arrow_down.png", arrow(false, white));
    save("Data/GUI/Menus/arrow_down_high.png", arrow(false, gold));
    // The options menu: slider tracks with their gold fill, and check boxes.
    save("Data/GUI/Menus/slider_back.png",
         buttonFace(256, 16, {0.08f, 0.09f, 0.11f, 0.9f}, {0.55f, 0.47f, 0.32f, 1}));
    save("Data/GUI/Menus/slider_back_high.png", buttonFace(256, 16, {0.12f, 0.13f, 0.16f, 0.95f}, gold));
    save("Data/GUI/Menus/slider_fill.png", buttonFace(256, 16, {0.80f, 0.62f, 0.25f, 1}, gold));
    save("Data/GUI/Menus/scanline.png", scanline(256, 4));
    save("Data/GUI/Menus/slider_fill_high.png", buttonFace(256, 16, {0.95f, 0.78f, 0.35f, 1}, gold));
    save("Data/GUI/Menus/checkbox.png",
         buttonFace(24, 24, {0.08f, 0.09f, 0.11f, 0.9f}, {0.55f, 0.47f, 0.32f, 1}));
    Canvas ticked = buttonFace(24, 24, {0.08f, 0.09f, 0.11f, 0.9f}, gold);
    ticked.fill(line(6, 12, 10, 17, 1.8f), gold);
    ticked.fill(line(10, 17, 18, 7, 1.8f), gold);
    save("Data/GUI/Menus/checkbox_fill.png", ticked);
    // The game interface's windows: the console's backdrop, the black of
    // fades and letterbox edges, and the red rim of a player's hit.
    saveDds("Data/GUI/Windows/errorwindow.dds", panel(512, 256));
    Canvas black(64, 64);
    black.fill([](float, float) { return -1.0f; }, {0, 0, 0, 1});
    saveDds("Data/GUI/Windows/faded.dds", black);
    saveDds("Data/GUI/Windows/black_edge.dds", black);
    save("Data/GUI/Windows/playerhit_windowed.tga", hitRim(512, 384));
    // The picture behind the loading message of a map cache rebuild.
    save("Data/GUI/Windows/loadingmsg.tga", menuBackground(512, 384));
    save("Data/GUI/Buttons/close.tga", closeButton({0.45f, 0.15f, 0.12f, 1}));
    save("Data/GUI/Buttons/close_down.tga", closeButton({0.70f, 0.25f, 0.18f, 1}));
    save("Data/GUI/Buttons/close_disabled.tga", closeButton({0.30f, 0.30f, 0.30f, 1}));
    // The combat HUD: ammo and health counters, the flashlight, and the
    // conversation boxes.
    save("Data/GUI/HUD/ammo_clip.png", panel(96, 40));
    save("Data/GUI/HUD/ammo_total.png", panel(80, 32));
    save("Data/GUI/HUD/ammo_clip_fillup.png", hudBar(176, 8, gold));
    save("Data/GUI/HUD/health.png", panel(200, 64));
    save("Data/GUI/HUD/health_low.png", buttonFace(200, 64, {0.30f, 0.06f, 0.05f, 0.75f}, red));
    save("Data/GUI/HUD/health_fillup.png", hudBar(120, 10, green));
    // The bar of an item used over time, in its frame.
    save("Data/GUI/HUD/progress_border.png", panel(208, 20));
    save("Data/GUI/HUD/progress_bar.png", hudBar(200, 12, gold));
    save("Data/GUI/HUD/health_fillup_low.png", hudBar(120, 10, red));
    save("Data/GUI/HUD/health_curve.png", heartCurve(64, 24, 8, green, false));
    save("Data/GUI/HUD/health_curve_dead.png", heartCurve(64, 24, 1, red, true));
    save("Data/GUI/HUD/flashlight_on.png", flashlightIcon(white, 0.8f));
    save("Data/GUI/HUD/flashlight_low.png", flashlightIcon(red, 0.0f));
    save("Data/GUI/HUD/flashlight_off.png", flashlightIcon(grey, 0.0f));
    save("Data/GUI/HUD/flashlight_fillup.png", hudBar(40, 6, gold));
    save("Data/GUI/HUD/flashlight_fillup_low.png", hudBar(40, 6, red));
    // The weapon window: the selected weapon's picture (the demo has only the
    // scatter gun, in slot 0) and the ten slot marks under it.
    save("Data/GUI/HUD/weapon_scatter.png", weaponIcon(96, 48, true));
    save("Data/GUI/HUD/weapon_rifle.png", rifleIcon(96, 48));
    save("Data/GUI/HUD/weapon_none.png", weaponIcon(96, 48, false));
    // The upgrades screen: its title, and the scatter gun's slot (weapon 0)
    // and its picture in the info box.
    save("Data/GUI/Buttons/Upgrade/title.tga", panel(256, 48));
    save("Data/GUI/Buttons/Upgrade/weapon_0.tga", weaponIcon(96, 48, true));
    save("Data/GUI/Buttons/Upgrade/weapon_0_info.tga", weaponIcon(192, 96, true));
    save("Data/GUI/HUD/weapon_slot.png", hudBar(16, 12, gold));
    save("Data/GUI/HUD/weapon_slot_selected.png", hudBar(16, 12, green));
    save("Data/GUI/HUD/weapon_slot_disabled.png", hudBar(16, 12, {0.25f, 0.25f, 0.27f, 0.8f}));
    // The markers over units and their health: a magenta and a sky blue
    // that nothing else in the missions shows, so that neither passes for
    // the aim cursor's white and green or a raider's orange.
    const Colour marker{0.95f, 0.30f, 0.95f, 1.0f};
    const Colour health{0.35f, 0.75f, 0.95f, 1.0f};
    const Colour healthLow{0.90f, 0.15f, 0.20f, 1.0f};
    const char *cornerNames[4] = {"tl", "tr", "br", "bl"};
    for (int corner = 0; corner < 4; ++corner)
    {
        const std::string name = cornerNames[corner];
        save("Data/GUI/Ingame/Unitpointers/corner_" + name + ".png", markerCorner(16, corner, marker));
        save("Data/GUI/Ingame/Unitpointers/lock_" + name + ".png", markerCorner(16, corner, gold));
        save("Data/GUI/Ingame/Unitpointers/locked_" + name + ".png", markerCorner(16, corner, red));
    }
    save("Data/GUI/Ingame/Unitpointers/slider_back.png", hudBar(48, 6, {0.10f, 0.10f, 0.12f, 0.8f}));
    save("Data/GUI/Ingame/Unitpointers/slider_fill.png", hudBar(48, 6, health));
    save("Data/GUI/Ingame/Unitpointers/slider_fill_low.png", hudBar(48, 6, healthLow));
    // The health bar of the unit a mission points out, and its flash over
    // the part about to go.
    save("Data/GUI/HUD/unit_health_back.png", hudBar(320, 12, {0.10f, 0.10f, 0.12f, 0.85f}));
    save("Data/GUI/HUD/unit_health_fill.png", hudBar(320, 12, health));
    save("Data/GUI/HUD/unit_health_flash.png", hudBar(320, 12, {1.0f, 0.95f, 0.55f, 0.9f}));
    // The radar in the combat window's top right corner.
    save("Data/GUI/Ingame/radar_background.tga", radarBackground(192));
    save("Data/GUI/Ingame/radar_scan.tga", radarSweep(192));
    save("Data/GUI/Ingame/radar_friendly1.tga", radarBlip(green, false));
    save("Data/GUI/Ingame/radar_friendly2.tga", radarBlip(green, true));
    save("Data/GUI/Ingame/radar_hostile1.tga", radarBlip(red, false));
    save("Data/GUI/Ingame/radar_hostile2.tga", radarBlip(red, true));
    save("Data/GUI/Ingame/radarDir/dir_0.tga", radarDirection(gold));
    save("Data/GUI/Buttons/face1_bg.tga", panel(104, 120));
    save("Data/GUI/Buttons/textbox.tga", panel(512, 96));
    // The terrain's layers, and the stand-in for a texture that is missing.
    saveDds("Data/Textures/Terrain/grass.dds", groundTexture(128, {0.33f, 0.52f, 0.22f, 1.0f}, 0.45f, 1));
    saveDds("Data/Textures/Terrain/rock.dds", groundTexture(128, {0.52f, 0.50f, 0.47f, 1.0f}, 0.6f, 2));
    saveDds("Data/Textures/Terrain/soil.dds", groundTexture(128, {0.45f, 0.35f, 0.24f, 1.0f}, 0.5f, 3));
    saveDds("Data/Textures/missing.dds", missingTexture(64));
    // The lights: fake lights on the ground and the spots' projections.
    const Colour warm{1.0f, 0.92f, 0.75f, 1}, fire{1.0f, 0.65f, 0.3f, 1}, cold{0.6f, 0.75f, 1.0f, 1};
    // The vision halo and the low-detail flashes: a broad pool, bright
    // almost to its rim (the halo's is little wider than its unit).
    saveDds("Data/Textures/Lights/PlayerDefaultVision.dds", glow(128, {1, 1, 1, 1}, 0.4f));
    saveDds("Data/Textures/Lights/explosionlight.dds", glow(128, fire, 1.0f));
    save("Data/Textures/Lights/ItemHalo.tga", glow(64, {1, 1, 1, 1}, 2.0f));
    save("Data/Textures/Lights/electriclight.tga", glow(64, cold, 1.5f));
    save("Data/Textures/Lights/flamethrowerlight.tga", glow(64, fire, 1.5f));
    save("Data/Textures/Projective_Lights/flashlight.tga", glow(128, warm, 1.0f));
    // The faint beam the walker's lamp throws through the air.
    saveDds("cone.dds", glow(64, warm, 0.3f));
    save("Data/Textures/Projective_Lights/muzzleflash_light.tga", glow(64, warm, 0.8f));
    save("Data/Textures/Projective_Lights/electricflash_light.tga", glow(64, cold, 0.8f));
    save("Data/Textures/Projective_Lights/flamerflash_light.tga", glow(64, fire, 0.8f));
    save("Data/Textures/Projective_Lights/lightninglight.tga", glow(128, cold, 0.5f));
    // Decals: the scorch a pellet leaves on the ground, and a small hole.
    save("Data/Textures/Decals/scorch.tga", blot(64, {0.10f, 0.08f, 0.06f, 0.9f}, 0.8f, 7));
    save("Data/Textures/Decals/pellet_hole.tga", blot(32, {0.03f, 0.03f, 0.03f, 1.0f}, 2.5f, 11));
    // The soft shadow the terrain lays under units (the engine asks for it
    // by this bare name, at the data's root).
    save("shadow_decal.tga", blot(64, {0.0f, 0.0f, 0.0f, 0.7f}, 1.2f, 3));
    // The animation recorder's panel, its buttons in each state and its
    // question box.
    for (const game::AniRecorderWindow::Picture &picture : game::AniRecorderWindow::pictures())
    {
        const auto has = [&](const char *part) { return picture.file.find(part) != std::string::npos; };
        Canvas c = has("/Windows/") ? panel(picture.width, picture.height)
                   : has("_down") || has("_pressed")
                       ? buttonFace(picture.width, picture.height, {0.35f, 0.28f, 0.15f, 0.95f}, gold)
                   : has("_disabled") ? buttonFace(picture.width, picture.height, {0.12f, 0.12f, 0.12f, 0.7f}, grey)
                   : has("_highlight") || has("_selected")
                       ? buttonFace(picture.width, picture.height, {0.24f, 0.26f, 0.30f, 0.95f}, gold)
                       : buttonFace(picture.width, picture.height, {0.16f, 0.18f, 0.22f, 0.9f},
                                    {0.55f, 0.47f, 0.32f, 1});
        // The question box's answers have no captions: "yes" shows a tick,
        // "no" a cross.
        const float mx = picture.width / 2.0f, my = picture.height / 2.0f;
        if (has("quit_yes"))
        {
            c.fill(line(mx - 9, my, mx - 3, my + 6, 1.6f), white);
            c.fill(line(mx - 3, my + 6, mx + 9, my - 7, 1.6f), white);
        }
        else if (has("quit_no"))
        {
            c.fill(line(mx - 7, my - 7, mx + 7, my + 7, 1.6f), white);
            c.fill(line(mx + 7, my - 7, mx - 7, my + 7, 1.6f), white);
        }
        save(picture.file, c);
    }
    return failures == 0 ? 0 : 1;
}
