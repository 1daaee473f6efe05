// GUI core drawing: windows bottom to top, each background then its buttons
// oldest first, then the cursors; GUI units become pixels here.
#include "gui/WexelCore_local.h"

#include "core/TextUtils.h"

#include "platform/engine/IVrell3D.h"

#include <cstring>

namespace
{
// The factor is 1/1024, so 1024 units span scale_x pixels. With scale_x 1920, 512 units become 960
// pixels.
float toPixelsX(float units)
{
    return units * static_cast<float>(wx_core.scale_x) * 0.0009765625f;
}
// The vertical scale is independent of the horizontal one: with scale_y 768, a unit is 0.75 pixels
// high.
float toPixelsY(float units)
{
    return units * static_cast<float>(wx_core.scale_y) * 0.0009765625f;
}

// A filled rectangle at alpha 0.1 and its one-pixel edges at alpha 1 (pixels).
void drawDebugOutline(IVrell3D_Material *material, float x, float y, float width, float height)
{
    IVrell3D_Scene *renderer = wx_core.renderer;
    if (material == nullptr || renderer == nullptr)
        return;
    // The edges lie inside the rectangle: with y 100 and height 50 the bottom edge is drawn at
    // 149. Their thickness is given directly in pixels and does not grow with the GUI scale.
    renderer->drawImage(material, x, y, width, height, 0.1f, 0, 0, 0, 1, 1, false);
    renderer->drawImage(material, x, y, width, 1, 1, 0, 0, 0, 1, 1, false);
    renderer->drawImage(material, x, y + height - 1, width, 1, 1, 0, 0, 0, 1, 1, false);
    renderer->drawImage(material, x, y, 1, height, 1, 0, 0, 0, 1, 1, false);
    renderer->drawImage(material, x + width - 1, y, 1, height, 1, 0, 0, 0, 1, 1, false);
}

// Distance in GUI units from the button's left edge to its text. Centring may go negative: a text
// 120 wide in a button 100 wide starts at -10 and sticks out equally on both sides.
int horizontalOffset(const wx_button *button)
{
    switch (button->text_halign)
    {
    case 1:
        return 2;
    case 2:
        return (button->width - button->text_width) / 2;
    case 3:
        return button->width - button->text_width - 2;
    default:
        return 0;
    }
}

// The vertical counterpart, with a bottom margin of 4 against 2 at the top. It places the first
// line; further lines of a multiline button are stepped down from there.
int verticalOffset(const wx_button *button)
{
    switch (button->text_valign)
    {
    case 1:
        return 2;
    case 2:
        return (button->height - button->text_height) / 2;
    case 3:
        return button->height - button->text_height - 4;
    default:
        return 0;
    }
}
} // namespace

void wx_render()
{
    // From the bottom window, prev leads to the one above it, so later windows paint over earlier
    // ones. The cursors follow the loop to stay on top of them all.
    for (wx_window *window = wx_core.window_bottom; window != nullptr; window = window->prev)
        wx_draw_window(window);
    wx_draw_cursors();
}

void wx_draw_window(wx_window *window)
{
    // Must run before debug_materials is read, since debug_draw may have been switched since the
    // last draw.
    wx_update_debug_materials();
    float x = toPixelsX(window->x), y = toPixelsY(window->y);
    float width = toPixelsX(window->width), height = toPixelsY(window->height);
    // Drawn before the visibility test so that a hidden window still shows its outline, in
    // material 1. Its background and buttons are skipped.
    if (wx_core.debug_draw)
        drawDebugOutline(wx_core.debug_materials[window->visible ? 0 : 1], x, y, width, height);
    if (!window->visible)
        return;
    if (window->background != nullptr && wx_core.renderer != nullptr)
        wx_core.renderer->drawImage(window->background, x, y, width, height, window->alpha, 0, window->tex_u,
                                    window->tex_v, window->tex_u + window->u_span,
                                    window->tex_v + window->v_span, window->wrap_texture != 0);
    // first_button is the newest, so the list is walked to its end and then back through prev;
    // newer buttons cover older ones. Without buttons both loops do nothing.
    wx_button *oldest = window->first_button;
    while (oldest != nullptr && oldest->next != nullptr)
        oldest = oldest->next;
    for (wx_button *button = oldest; button != nullptr; button = button->prev)
        wx_draw_button(button);
}

void wx_draw_button(wx_button *button)
{
    const wx_window *window = button->window;
    IVrell3D_Material *image = button->image;
    IVrell3D_Font *font = button->font;
    wx_colour colour = button->colour;
    // The image is replaced even by null, so a state without its own image shows none. Font and
    // colour change together, and only when the state has a font: a state colour without a font
    // has no effect.
    auto useState = [&](IVrell3D_Material *stateImage, IVrell3D_Font *stateFont, wx_colour stateColour)
    {
        image = stateImage;
        if (stateFont != nullptr)
        {
            font = stateFont;
            colour = stateColour;
        }
    };
    // The order sets the precedence: disabled wins over pressed, and pressed over highlighted.
    if (!button->enabled)
        useState(button->disabled_image, button->disabled_font, button->disabled_colour);
    else if (button->pressed)
        useState(button->down_image, button->down_font, button->down_colour);
    else if (button->highlight != 0)
        useState(button->highlighted_image, button->highlighted_font, button->highlighted_colour);

    // The clip edges are percentages of the button's size. With width 200, left 25 and right 75,
    // the image starts 50 units in and is 100 wide. The texture range is cut by the same shares,
    // so the picture is cropped and not squeezed. The text ignores the clip.
    float cl = button->clip_left, ct = button->clip_top, cr = button->clip_right, cb = button->clip_bottom;
    float w = button->width, h = button->height;
    float left = toPixelsX(window->x + button->x + cl * w / 100);
    float top = toPixelsY(window->y + button->y + ct * h / 100);
    float width = toPixelsX(w * (cr - cl) / 100);
    float height = toPixelsY(h * (cb - ct) / 100);
    // Window and button opacity multiply, for image and text alike: 0.5 and 0.5 give 0.25.
    float alpha = window->alpha * button->alpha;
    if (image != nullptr && wx_core.renderer != nullptr)
        wx_core.renderer->drawImage(
            image, left, top, width, height, alpha, button->angle, button->tex_u + button->u_span * cl / 100,
            button->tex_v + button->v_span * ct / 100, button->tex_u + button->u_span * cr / 100,
            button->tex_v + button->v_span * cb / 100, button->wrap_texture != 0);

    wx_update_debug_materials();
    if (wx_core.debug_draw)
        drawDebugOutline(wx_core.debug_materials[button->enabled ? 2 : 3], left, top, width, height);

    if (button->kind != WX_TEXT_BUTTON || button->text.empty() || font == nullptr)
        return;
    // Still relative to the window; wx_draw_text adds the window's position.
    int x = button->x + horizontalOffset(button);
    int y = button->y + verticalOffset(button);
    const char *text = button->text.c_str();
    if (!button->multiline)
    {
        wx_draw_text(button->window, font, x, y, text, static_cast<int>(button->text.size()),
                     button->char_width, button->char_height, alpha, colour);
        return;
    }
    const char *end = text + button->text.size();
    // Runs while text is at most end, so a closing line feed yields one last line of length 0.
    // "a\nb" draws "a" at y and "b" one text_height lower, both from the same x.
    for (int line = 0; text <= end; ++line)
    {
        const char *feed = static_cast<const char *>(memchr(text, '\n', end - text));
        const char *lineEnd = feed != nullptr ? feed : end;
        wx_draw_text(button->window, font, x, y + line * button->text_height, text,
                     static_cast<int>(lineEnd - text), button->char_width, button->char_height, alpha,
                     colour);
        if (feed == nullptr)
            break;
        text = feed + 1;
    }
}

// Draws length bytes at a position in units relative to the window, which must not be null.
// text[length] is read too, so it must be readable; in the calls from wx_draw_button it is a line
// feed or the string's final zero.
void wx_draw_text(wx_window *window, IVrell3D_Font *font, int x, int y, const char *text, int length,
                  int char_width, int char_height, float alpha, wx_colour colour)
{
    IVrell3D_Scene *renderer = wx_core.renderer;
    if (renderer == nullptr || font == nullptr || text == nullptr)
        return;
    float px = toPixelsX(static_cast<float>(window->x + x));
    float py = toPixelsY(static_cast<float>(window->y + y));
    float cw = toPixelsX(static_cast<float>(char_width));
    float ch = toPixelsY(static_cast<float>(char_height));
    Vrell3D_Color color{colour.r, colour.g, colour.b};
    if (!font->isWide())
    {
        // The engine takes a terminated line; a line of a longer text is copied.
        if (text[length] == 0)
            renderer->drawText(font, px, py, cw, ch, text, alpha, color);
        else
            renderer->drawText(font, px, py, cw, ch, std::string(text, length).c_str(), alpha, color);
        return;
    }
    std::u16string wide = wx_string_to_wide(text, static_cast<size_t>(length));
    renderer->drawWideText(font, px, py, cw, ch, wide.c_str(), alpha, color);
}

void wx_draw_cursors()
{
    if (wx_core.renderer == nullptr)
        return;
    // The hotspot is added to the position: with cursor_x 100 and hotspot_x -4 the image starts at
    // 96. Its size of 32 units scales with the GUI.
    for (const wx_cursor_state &cursor : wx_core.cursors)
        if (cursor.controller != 0 && cursor.cursor_image != nullptr)
            wx_core.renderer->drawImage(cursor.cursor_image,
                                        toPixelsX(static_cast<float>(cursor.hotspot_x + cursor.cursor_x)),
                                        toPixelsY(static_cast<float>(cursor.hotspot_y + cursor.cursor_y)),
                                        toPixelsX(32), toPixelsY(32), 1, 0, 0, 0, 1, 1, false);
}

void wx_update_debug_materials()
{
    static const char *names[4] = {"gui_debug_window", "gui_debug_window_hidden", "gui_debug_button",
                                   "gui_debug_button_disabled"};
    static const Vrell3D_Color colours[4] = {{0, 0, 1}, {1, 1, 1}, {0, 1, 0}, {1, 0, 0}};
    // The first slot stands for the whole set, as the four are created and released together.
    // Calls that find nothing to change are cheap, which matters because each window and button
    // drawn makes one.
    bool exist = wx_core.debug_materials[0] != nullptr;
    if (!wx_core.debug_draw && exist)
    {
        // The loop variable is a reference so that null reaches the array; otherwise the set would
        // still count as existing and the released pointers would be used again.
        for (IVrell3D_Material *&material : wx_core.debug_materials)
        {
            if (material != nullptr)
                material->release();
            material = nullptr;
        }
    }
    else if (wx_core.debug_draw && !exist && wx_core.engine != nullptr)
    {
        // The order is fixed by the drawing code: 0 visible window, 1 hidden window, 2 enabled
        // button, 3 disabled button.
        for (int i = 0; i < 4; ++i)
        {
            IVrell3D_Material *material = wx_core.engine->createMaterial(names[i]);
            material->setColor(colours[i]);
            material->setBlendMode(2);
            material->setTransparency(i == 1 ? 0.5f : 0.0f);
            wx_core.debug_materials[i] = material;
        }
    }
}

// Each byte becomes one 16-bit character, so the length is unchanged; a null text gives an empty
// string. The cast to unsigned char keeps bytes from 0x80 up positive where char is signed: 0xE9
// is passed on as 233, not -23.
std::u16string wx_string_to_wide(const char *text, size_t length)
{
    std::u16string wide;
    wide.reserve(length);
    for (size_t i = 0; text != nullptr && i < length; ++i)
        wide.push_back(windows1252Character(static_cast<unsigned char>(text[i])));
    return wide;
}
