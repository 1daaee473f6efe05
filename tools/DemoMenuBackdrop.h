// The demo's menu backdrop, pixel by pixel: a dusk gradient with hills, a
// pale sun, a lattice of faint lines and a dark edge. The picture tool draws
// it as the menus' background; the video tool draws the sun's part of it
// with a glow round the sun, so that the menu video lies on the picture
// without a seam.
#pragma once

#include <algorithm>
#include <cmath>

namespace demo_backdrop
{

struct Rgb
{
    float r, g, b;
};

// Where the sun stands, in pixels of a backdrop of the given size.
struct Sun
{
    float x, y, radius;
};

inline Sun sunOf(int width, int height)
{
    return {width * 0.72f, height * 0.585f, height * 0.07f};
}

// The colour at pixel (x, y), 0..1 a channel. glow (0..1) lights the sky
// round the sun; 0 is the picture itself.
inline Rgb pixel(int x, int y, int width, int height, float glow = 0.0f)
{
    float t = static_cast<float>(y) / height;
    Rgb sky{0.10f + 0.30f * t, 0.12f + 0.12f * t, 0.22f - 0.08f * t};
    float hills = 0.62f + 0.05f * std::sin(x * 0.006f) + 0.03f * std::sin(x * 0.017f + 1.3f);
    float far = 0.56f + 0.04f * std::sin(x * 0.009f + 2.0f);
    Rgb out = sky;
    // A pale sun setting behind the far hills, under the menus' rows.
    const Sun sun = sunOf(width, height);
    const float sx = x - sun.x, sy = y - sun.y;
    const float d2 = sx * sx + sy * sy;
    if (d2 < sun.radius * sun.radius)
        out = {0.95f * 0.85f + sky.r * 0.15f, 0.72f * 0.85f + sky.g * 0.15f, 0.45f * 0.85f + sky.b * 0.15f};
    else if (glow > 0.0f)
    {
        // Warm light that fades a third of the sun's radius out.
        const float beyond = (std::sqrt(d2) - sun.radius) / (sun.radius / 3.0f);
        const float light = glow * 0.22f * std::exp(-beyond * beyond);
        out = {out.r + (0.95f - out.r) * light, out.g + (0.70f - out.g) * light,
               out.b + (0.40f - out.b) * light};
    }
    if (t > far)
        out = {0.09f, 0.10f, 0.12f};
    if (t > hills)
        out = {0.04f, 0.05f, 0.06f};
    float lattice = (x % 64 == 0 || y % 64 == 0) ? 0.03f : 0.0f;
    float ex = (x - width / 2.0f) / (width / 2.0f), ey = (y - height / 2.0f) / (height / 2.0f);
    float shade = 1.0f - 0.45f * std::min(1.0f, ex * ex * 0.6f + ey * ey * 0.8f);
    return {(out.r + lattice) * shade, (out.g + lattice) * shade, (out.b + lattice) * shade};
}

} // namespace demo_backdrop
