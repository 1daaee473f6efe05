// GUI core life, windows and buttons: the z-ordered window list, clamping to
// the virtual screen, and the button records of each window.
#include "gui/WexelCore_local.h"

#include "core/Logger.h"
#include "platform/engine/IVrell3D.h"

#include <algorithm>

wx_core_state wx_core;

namespace
{
void doNothing() {}

bool negative(int16_t value)
{
    return (static_cast<uint16_t>(value) & 0x8000) != 0;
}

float alphaOfPercent(float percent)
{
    return std::clamp(1.0f - percent / 100.0f, 0.0f, 1.0f);
}

void unlinkWindow(wx_window *window)
{
    if (window->prev != nullptr)
        window->prev->next = window->next;
    else
        wx_core.window_top = window->next;
    if (window->next != nullptr)
        window->next->prev = window->prev;
    else
        wx_core.window_bottom = window->prev;
    window->next = window->prev = nullptr;
}

void linkOnTop(wx_window *window)
{
    window->prev = nullptr;
    window->next = wx_core.window_top;
    if (wx_core.window_top != nullptr)
        wx_core.window_top->prev = window;
    wx_core.window_top = window;
    if (wx_core.window_bottom == nullptr)
        wx_core.window_bottom = window;
}

void clampButtonPosition(wx_button *button)
{
    wx_window *window = button->window;
    if (negative(button->x))
        button->x = 0;
    if (negative(button->y))
        button->y = 0;
    if (button->x + button->width > window->width)
        button->x = static_cast<int16_t>(window->width - button->width);
    if (button->y + button->height > window->height)
        button->y = static_cast<int16_t>(window->height - button->height);
}
} // namespace

// [SECTION] Core life

void wx_set_engine(IVrell3D *engine)
{
    wx_core.engine = engine;
}
void wx_set_renderer(IVrell3D_Scene *renderer)
{
    wx_core.renderer = renderer;
}
IVrell3D *wx_get_engine()
{
    return wx_core.engine;
}
IVrell3D_Scene *wx_get_renderer()
{
    return wx_core.renderer;
}

void wx_set_scale(int scale_x, int scale_y)
{
    wx_core.scale_x = scale_x;
    wx_core.scale_y = scale_y;
    if (scale_x > 0)
        wx_core.bound_x = wx_core.screen_width * 1024 / scale_x;
    if (scale_y > 0)
        wx_core.bound_y = wx_core.screen_height * 1024 / scale_y;
}
int wx_get_scale_x()
{
    return wx_core.scale_x;
}
int wx_get_scale_y()
{
    return wx_core.scale_y;
}

void wx_init()
{
    int width = 0, height = 0;
    if (wx_core.engine != nullptr)
        wx_core.engine->getRenderSize(width, height);
    wx_core.screen_width = width > 0 ? width : 1024;
    wx_core.screen_height = height > 0 ? height : 768;
    wx_set_scale(wx_core.scale_x, wx_core.scale_y);
    // Windows of an earlier core are their owners' to delete; forget them.
    wx_core.window_top = wx_core.window_bottom = nullptr;
    wx_core.only_active_window = nullptr;
    wx_core.error_window =
        wx_create_window(7, 7, static_cast<int16_t>(wx_core.screen_width - 14), 154, nullptr);
    if (wx_core.error_window == nullptr)
        return;
    wx_core.error_window->movable = 1;
    wx_core.error_window->visible = 0;
    wx_reset_cursors();
    wx_core.initialised = true;
}

void wx_shutdown()
{
    if (wx_core.initialised && wx_core.error_window != nullptr)
    {
        wx_delete_window(wx_core.error_window);
        wx_core.error_window = nullptr;
    }
    wx_set_debug_draw(false);
    wx_update_debug_materials();
    wx_core.initialised = false;
}

bool wx_is_initialised()
{
    return wx_core.initialised;
}

void wx_error(const char *message)
{
    Logger::getInstance()->error(message ? message : "");
    if (wx_core.error_window != nullptr && wx_core.initialised)
    {
        wx_core.error_window->visible = 1;
        wx_raise_window(wx_core.error_window);
    }
    ++wx_core.error_count;
}

int wx_get_error_count()
{
    return wx_core.error_count;
}
wx_window *wx_get_error_window()
{
    return wx_core.error_window;
}
bool wx_fit_screen(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == wx_core.screen_width && height == wx_core.screen_height))
        return false;
    wx_core.screen_width = width;
    wx_core.screen_height = height;
    wx_set_scale(width * 1024 / 1024, height * 1024 / 768);
    return true;
}

int wx_get_screen_width()
{
    return wx_core.screen_width;
}
int wx_get_screen_height()
{
    return wx_core.screen_height;
}
int wx_get_bound_x()
{
    return wx_core.bound_x;
}
int wx_get_bound_y()
{
    return wx_core.bound_y;
}
wx_window *wx_get_window_top()
{
    return wx_core.window_top;
}
wx_window *wx_get_window_bottom()
{
    return wx_core.window_bottom;
}
void wx_set_debug_draw(bool on)
{
    wx_core.debug_draw = on;
}

bool wx_get_debug_draw()
{
    return wx_core.debug_draw;
}
void wx_set_hotkeys_enabled(bool on)
{
    wx_core.hotkeys_enabled = on;
}

bool wx_check_cursor(int cursor, const char *entry)
{
    if (cursor >= 0 && cursor < WX_CURSOR_COUNT)
        return true;
    Logger::getInstance()->warning(std::string(entry) + " - Cursor number out of bounds.");
    return false;
}

bool wx_window_alive(const wx_window *window)
{
    for (const wx_window *w = wx_core.window_top; w != nullptr; w = w->next)
        if (w == window)
            return true;
    return false;
}

bool wx_button_alive(const wx_window *window, const wx_button *button)
{
    if (!wx_window_alive(window))
        return false;
    for (const wx_button *b = window->first_button; b != nullptr; b = b->next)
        if (b == button)
            return true;
    return false;
}

// [SECTION] Windows

wx_window *wx_create_window(int16_t x, int16_t y, int16_t width, int16_t height,
                            IVrell3D_Material *background)
{
    auto *window = new wx_window();
    if (negative(x))
        x = 0;
    if (wx_core.bound_x < x + width)
        x = static_cast<int16_t>(wx_core.bound_x - width);
    if (negative(y))
        y = 0;
    if (wx_core.bound_y < y + height)
        y = static_cast<int16_t>(wx_core.bound_y - height);
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->background = background;
    linkOnTop(window);
    return window;
}

void wx_delete_window(wx_window *window)
{
    if (window == nullptr)
        return;
    while (window->first_button != nullptr)
        wx_delete_button(window->first_button);
    for (wx_cursor_state &cursor : wx_core.cursors)
        if (cursor.drag_window == window)
            cursor.drag_window = nullptr;
    if (wx_core.only_active_window == window)
        wx_core.only_active_window = nullptr;
    if (wx_core.error_window == window)
        wx_core.error_window = nullptr;
    unlinkWindow(window);
    ++wx_core.deletions;
    delete window;
}

void wx_raise_window(wx_window *window)
{
    if (window == nullptr || window == wx_core.window_top)
        return;
    unlinkWindow(window);
    linkOnTop(window);
}

void wx_move_window(wx_window *window, int16_t x, int16_t y)
{
    switch (window->off_screen_mode)
    {
    case 0:
        if (negative(x))
            x = 0;
        if (negative(y))
            y = 0;
        if (wx_core.bound_x < window->width + x)
            x = static_cast<int16_t>(wx_core.bound_x - window->width);
        if (wx_core.bound_y < window->height + y)
            y = static_cast<int16_t>(wx_core.bound_y - window->height);
        break;
    case 1:
        x = static_cast<int16_t>(std::clamp<int>(x, 1 - window->width, wx_core.bound_x - 1));
        y = static_cast<int16_t>(std::clamp<int>(y, 1 - window->height, wx_core.bound_y - 1));
        break;
    default:
        break;
    }
    window->x = x;
    window->y = y;
}

void wx_set_window_position(wx_window *window, int16_t x, int16_t y)
{
    window->x = x;
    window->y = y;
}

void wx_resize_window(wx_window *window, int16_t width, int16_t height)
{
    if (window->off_screen_mode == 0)
    {
        if (negative(window->x))
            window->x = 0;
        if (negative(window->y))
            window->y = 0;
        if (wx_core.bound_x < window->x + width)
            window->x = static_cast<int16_t>(wx_core.bound_x - width);
    }
    window->width = width;
    window->height = height;
    if (window->off_screen_mode == 0 && wx_core.bound_y < window->y + height)
        window->y = static_cast<int16_t>(wx_core.bound_y - height);
}

void wx_show_window(wx_window *window)
{
    window->visible = 1;
}
void wx_hide_window(wx_window *window)
{
    window->visible = 0;
}
void wx_set_window_react_mask(wx_window *window, uint8_t mask)
{
    window->react_mask = mask;
}
void wx_set_window_movable(wx_window *window, bool movable)
{
    window->movable = movable ? 1 : 0;
}
void wx_set_window_transparency(wx_window *window, float percent)
{
    window->alpha = alphaOfPercent(percent);
}
void wx_set_window_background(wx_window *window, IVrell3D_Material *background)
{
    window->background = background;
}
namespace
{
// Windows and buttons keep their texture coordinates in fields of the same names.
template <typename Record> void setTextureCoords(Record *record, float u, float v, float u_span, float v_span)
{
    record->tex_u = u;
    record->tex_v = v;
    record->u_span = u_span;
    record->v_span = v_span;
    record->wrap_texture = 1;
}
} // namespace

void wx_set_window_texture_coords(wx_window *window, float u, float v, float u_span, float v_span)
{
    setTextureCoords(window, u, v, u_span, v_span);
}

void wx_set_only_active_window(wx_window *window)
{
    wx_core.only_active_window = window;
}
wx_window *wx_get_only_active_window()
{
    return wx_core.only_active_window;
}

// [SECTION] Buttons

wx_button *wx_create_button(wx_window *window, uint8_t kind, int16_t x, int16_t y, int16_t width,
                            int16_t height, bool clamp)
{
    if (window == nullptr)
    {
        wx_error("wx_create_button - No parent window.");
        return nullptr;
    }
    if (clamp && (width > window->width || height > window->height))
    {
        wx_error("wx_create_button - Button does not fit window.");
        width = std::min(width, window->width);
        height = std::min(height, window->height);
    }
    auto *button = new wx_button();
    button->kind = kind;
    button->x = x;
    button->y = y;
    button->width = width;
    button->height = height;
    button->clamp_to_window = clamp ? 1 : 0;
    button->window = window;
    for (wx_callback &callback : button->callbacks)
        callback = doNothing;
    if (clamp)
        clampButtonPosition(button);
    button->next = window->first_button;
    if (window->first_button != nullptr)
        window->first_button->prev = button;
    window->first_button = button;
    return button;
}

void wx_delete_button(wx_button *button)
{
    if (button == nullptr)
        return;
    for (wx_cursor_state &cursor : wx_core.cursors)
    {
        if (cursor.hit_button == button)
            cursor.hit_button = nullptr;
        if (cursor.over_button == button)
            cursor.over_button = nullptr;
    }
    if (wx_core.context.button == button)
        wx_core.context.button = nullptr;
    if (button->prev != nullptr)
        button->prev->next = button->next;
    else
        button->window->first_button = button->next;
    if (button->next != nullptr)
        button->next->prev = button->prev;
    ++wx_core.deletions;
    delete button;
}

void wx_move_button(wx_button *button, int16_t x, int16_t y)
{
    button->x = x;
    button->y = y;
    if (button->clamp_to_window)
        clampButtonPosition(button);
}

void wx_move_button_by(wx_button *button, int16_t dx, int16_t dy)
{
    wx_move_button(button, static_cast<int16_t>(button->x + dx), static_cast<int16_t>(button->y + dy));
}

void wx_resize_button(wx_button *button, int16_t width, int16_t height)
{
    if (button->clamp_to_window)
    {
        wx_window *window = button->window;
        width = std::min(width, window->width);
        height = std::min(height, window->height);
        if (button->x + width > window->width)
            button->x = static_cast<int16_t>(window->width - width);
        if (button->y + height > window->height)
            button->y = static_cast<int16_t>(window->height - height);
    }
    button->width = width;
    button->height = height;
}

void wx_set_button_images(wx_button *button, IVrell3D_Material *normal, IVrell3D_Material *down,
                          IVrell3D_Material *disabled, IVrell3D_Material *highlighted)
{
    button->image = normal;
    button->down_image = down;
    button->disabled_image = disabled;
    button->highlighted_image = highlighted;
}

void wx_set_button_fonts(wx_button *button, IVrell3D_Font *font, wx_colour colour, IVrell3D_Font *down_font,
                         wx_colour down_colour, IVrell3D_Font *disabled_font, wx_colour disabled_colour,
                         IVrell3D_Font *highlighted_font, wx_colour highlighted_colour)
{
    button->font = font;
    button->colour = colour;
    button->down_font = down_font;
    button->down_colour = down_colour;
    button->disabled_font = disabled_font;
    button->disabled_colour = disabled_colour;
    button->highlighted_font = highlighted_font;
    button->highlighted_colour = highlighted_colour;
}

void wx_set_button_text_style(wx_button *button, IVrell3D_Font *font, wx_colour colour, uint8_t halign,
                              uint8_t valign, const char *text, int text_width, int text_height,
                              int char_width, int char_height)
{
    button->font = font;
    button->colour = colour;
    button->text_halign = halign;
    button->text_valign = valign;
    wx_set_button_text(button, text, text_width, text_height, char_width, char_height);
}

void wx_set_button_text(wx_button *button, const char *text, int text_width, int text_height, int char_width,
                        int char_height)
{
    button->text = text != nullptr ? text : "";
    button->text_width = text_width;
    button->text_height = text_height;
    button->char_width = char_width;
    button->char_height = char_height;
}

void wx_set_button_text_halign(wx_button *button, uint8_t align)
{
    button->text_halign = align;
}
void wx_set_button_text_valign(wx_button *button, uint8_t align)
{
    button->text_valign = align;
}
void wx_set_button_multiline(wx_button *button, bool multiline)
{
    button->multiline = multiline ? 1 : 0;
}
void wx_enable_button(wx_button *button)
{
    button->enabled = 1;
}
void wx_disable_button(wx_button *button)
{
    button->enabled = 0;
}
void wx_set_button_event_mask(wx_button *button, uint32_t mask)
{
    button->event_mask = mask;
}
void wx_set_button_transparency(wx_button *button, float percent)
{
    button->alpha = alphaOfPercent(percent);
}
void wx_set_button_angle(wx_button *button, float angle)
{
    button->angle = angle;
}

void wx_set_button_texture_coords(wx_button *button, float u, float v, float u_span, float v_span)
{
    setTextureCoords(button, u, v, u_span, v_span);
}

void wx_set_button_callback(wx_button *button, int kind, wx_callback function, void *data)
{
    for (int index = 0; index < WX_EVENT_KINDS; ++index)
        if (kind == (1 << index))
        {
            button->callbacks[index] = function != nullptr ? function : doNothing;
            button->callback_data[index] = data;
            return;
        }
}

const wx_event_context &wx_get_event_context()
{
    return wx_core.context;
}
void *wx_get_callback_data()
{
    return wx_core.callback_data;
}
