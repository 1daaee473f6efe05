// The GUI toolkit's C-style core: every window and button record of the
// process, eight cursors on a virtual screen of GUI units, the per-frame
// input step that raises button events, and drawing through the engine.
#pragma once
#include <cstdint>
#include <string>

class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Material;
class IVrell3D_Font;

// [SECTION] Constants

constexpr int WX_CURSOR_COUNT = 8;

// Button event values; also the bits of listener masks.
constexpr int WX_EVENT_CLICK = 1;
constexpr int WX_EVENT_PRESS = 2;
constexpr int WX_EVENT_OUT = 4;
constexpr int WX_EVENT_OVER = 8;
constexpr int WX_EVENT_LEAVE = 16;
constexpr int WX_EVENT_HOLD = 32;
constexpr int WX_EVENT_KINDS = 6;

constexpr uint8_t WX_IMAGE_BUTTON = 1;
constexpr uint8_t WX_TEXT_BUTTON = 2;

// Button event mask bits beyond the seven cursor buttons.
constexpr uint32_t WX_MASK_HIGHLIGHT = 128;
constexpr uint32_t WX_MASK_WHEEL_UP = 256;
constexpr uint32_t WX_MASK_WHEEL_DOWN = 512;

// Cursor button bits.
constexpr int WX_CURSOR_BUTTON_1 = 1;
constexpr int WX_CURSOR_BUTTON_2 = 2;
constexpr int WX_CURSOR_WHEEL_UP = 256;
constexpr int WX_CURSOR_WHEEL_DOWN = 512;

// Cursor controller flags.
constexpr uint32_t WX_CONTROL_MOUSE = 1;
constexpr uint32_t WX_CONTROL_ARROW_KEYS = 2;
constexpr uint32_t WX_CONTROL_OWN_KEYS = 4;
constexpr uint32_t WX_CONTROL_JOYSTICK_1 = 8; // 16, 32, 64 joysticks 2..4
constexpr uint32_t WX_CONTROL_NO_FOCUS_STEPPING = 128;
constexpr uint32_t WX_CONTROL_SEPARATE_MOUSE_0 = 256; // .. 4096 separate mouse 4
constexpr uint32_t WX_CONTROL_MOUSE_DRIVEN = 7937;

// [SECTION] Records

struct wx_colour
{
    float r = 0, g = 0, b = 0;
};

// Callbacks take no arguments: they read wx_get_callback_data() and
// wx_get_event_context().
using wx_callback = void (*)();

struct wx_button;

struct wx_window
{
    uint8_t react_mask = 255; // bit n: cursor n can hit the window
    uint8_t visible = 1;
    uint8_t movable = 0;
    uint8_t dragging = 0;
    float alpha = 1.0f;
    IVrell3D_Material *background = nullptr;
    int16_t x = 0, y = 0, width = 0, height = 0;
    wx_window *next = nullptr; // towards the bottom
    wx_window *prev = nullptr;
    wx_button *first_button = nullptr; // the newest
    uint8_t off_screen_mode = 0;       // 0 clamp, 1 keep a unit on screen, else free
    float tex_u = 0, tex_v = 0;
    float u_span = 1.0f, v_span = 1.0f;
    uint8_t wrap_texture = 0;
};

struct wx_button
{
    uint8_t kind = WX_IMAGE_BUTTON;
    uint32_t event_mask = 1023;
    uint8_t enabled = 1;
    uint8_t pressed = 0;
    uint8_t highlight = 0; // cursors hovering
    uint8_t text_valign = 2, text_halign = 2;
    uint8_t multiline = 0;
    std::string text; // empty: none
    int text_width = 0, text_height = 0;
    int char_width = 0, char_height = 0;
    IVrell3D_Font *font = nullptr, *down_font = nullptr, *disabled_font = nullptr,
                  *highlighted_font = nullptr;
    wx_colour colour, down_colour, disabled_colour, highlighted_colour;
    IVrell3D_Material *image = nullptr, *down_image = nullptr, *disabled_image = nullptr,
                      *highlighted_image = nullptr;
    float angle = 0;
    float alpha = 1.0f;
    int16_t x = 0, y = 0, width = 0, height = 0;
    float clip_left = 0, clip_top = 0, clip_right = 100, clip_bottom = 100;
    uint8_t clamp_to_window = 0;
    uint16_t hotkey1 = 0, hotkey2 = 0, hotkey3 = 0;
    uint8_t wrap_texture = 0;
    float u_span = 1.0f, v_span = 1.0f;
    float tex_u = 0, tex_v = 0;
    wx_window *window = nullptr;
    wx_button *next = nullptr, *prev = nullptr;
    // Indexed by event kind: click, press, out, over, leave, hold.
    wx_callback callbacks[WX_EVENT_KINDS] = {};
    void *callback_data[WX_EVENT_KINDS] = {};
};

// What the last hit test that found a button saw.
struct wx_event_context
{
    int cursor = 0;
    int16_t x = 0, y = 0;
    int16_t button_x = 0, button_y = 0; // relative to the button
    int buttons = 0, prev_buttons = 0;
    wx_button *button = nullptr;
};

// [SECTION] Core life

void wx_set_engine(IVrell3D *engine);
// The scene whose 2D calls draw the GUI.
void wx_set_renderer(IVrell3D_Scene *renderer);
IVrell3D *wx_get_engine();
IVrell3D_Scene *wx_get_renderer();
void wx_set_scale(int scale_x, int scale_y);
int wx_get_scale_x();
int wx_get_scale_y();
// Reads the screen size from the engine (1024 x 768 without one), empties
// the window list and resets every cursor.
void wx_init();
void wx_shutdown();
bool wx_is_initialised();
// Logs the message as an error and shows the error window.
void wx_error(const char *message);
int wx_get_error_count();
wx_window *wx_get_error_window();
int wx_get_screen_width();
int wx_get_screen_height();
// The window's drawing area took a new size (a resize): the same 1024 x 768
// units are laid over it, so every window keeps its place on the screen.
// False, and nothing changed, when the size is not new or not positive.
bool wx_fit_screen(int width, int height);
int wx_get_bound_x();
int wx_get_bound_y();
wx_window *wx_get_window_top();
wx_window *wx_get_window_bottom();
void wx_set_debug_draw(bool on);
bool wx_get_debug_draw();
void wx_set_hotkeys_enabled(bool on);

// [SECTION] Windows

wx_window *wx_create_window(int16_t x, int16_t y, int16_t width, int16_t height,
                            IVrell3D_Material *background);
void wx_delete_window(wx_window *window);
void wx_raise_window(wx_window *window);
void wx_move_window(wx_window *window, int16_t x, int16_t y);
void wx_set_window_position(wx_window *window, int16_t x, int16_t y);
void wx_resize_window(wx_window *window, int16_t width, int16_t height);
void wx_show_window(wx_window *window);
void wx_hide_window(wx_window *window);
void wx_set_window_react_mask(wx_window *window, uint8_t mask);
void wx_set_window_movable(wx_window *window, bool movable);
void wx_set_window_transparency(wx_window *window, float percent);
void wx_set_window_background(wx_window *window, IVrell3D_Material *background);
// Sets the background's texture offset and span; from then on the texture
// repeats (wrap_texture).
void wx_set_window_texture_coords(wx_window *window, float u, float v, float u_span, float v_span);
void wx_set_only_active_window(wx_window *window);
wx_window *wx_get_only_active_window();

// [SECTION] Buttons

// None without a window (logged through wx_error).
wx_button *wx_create_button(wx_window *window, uint8_t kind, int16_t x, int16_t y, int16_t width,
                            int16_t height, bool clamp);
void wx_delete_button(wx_button *button);
void wx_move_button(wx_button *button, int16_t x, int16_t y);
void wx_move_button_by(wx_button *button, int16_t dx, int16_t dy);
void wx_resize_button(wx_button *button, int16_t width, int16_t height);
void wx_set_button_images(wx_button *button, IVrell3D_Material *normal, IVrell3D_Material *down,
                          IVrell3D_Material *disabled, IVrell3D_Material *highlighted);
void wx_set_button_fonts(wx_button *button, IVrell3D_Font *font, wx_colour colour, IVrell3D_Font *down_font,
                         wx_colour down_colour, IVrell3D_Font *disabled_font, wx_colour disabled_colour,
                         IVrell3D_Font *highlighted_font, wx_colour highlighted_colour);
void wx_set_button_text_style(wx_button *button, IVrell3D_Font *font, wx_colour colour, uint8_t halign,
                              uint8_t valign, const char *text, int text_width, int text_height,
                              int char_width, int char_height);
// Null clears the text.
void wx_set_button_text(wx_button *button, const char *text, int text_width, int text_height, int char_width,
                        int char_height);
void wx_set_button_text_halign(wx_button *button, uint8_t align);
void wx_set_button_text_valign(wx_button *button, uint8_t align);
void wx_set_button_multiline(wx_button *button, bool multiline);
void wx_enable_button(wx_button *button);
void wx_disable_button(wx_button *button);
void wx_set_button_event_mask(wx_button *button, uint32_t mask);
void wx_set_button_transparency(wx_button *button, float percent);
void wx_set_button_angle(wx_button *button, float angle);
// As wx_set_window_texture_coords, for the button's images.
void wx_set_button_texture_coords(wx_button *button, float u, float v, float u_span, float v_span);
// kind is one event value (WX_EVENT_CLICK .. WX_EVENT_HOLD); a null function
// does nothing when raised.
void wx_set_button_callback(wx_button *button, int kind, wx_callback function, void *data);

// [SECTION] Cursors and input devices

// Every cursor entry refuses numbers outside 0..7 with a log line.
void wx_set_cursor_controller(int cursor, uint32_t flags);
uint32_t wx_get_cursor_controller(int cursor);
void wx_set_cursor_keys(int cursor, int left, int right, int up, int down, int button1, int button2);
int wx_get_cursor_x(int cursor, bool raw);
int wx_get_cursor_y(int cursor, bool raw);
void wx_set_cursor_x(int cursor, int value);
void wx_set_cursor_y(int cursor, int value);
void wx_warp_cursor_mouse(int cursor);
void wx_set_cursor_move_x(int cursor, int units);
void wx_set_cursor_move_y(int cursor, int units);
void wx_set_mouse_sensitivity(float x, float y);
void wx_hold_mice();
void wx_read_mice();
void wx_set_cursor_image(int cursor, IVrell3D_Material *image);
void wx_set_cursor_hotspot(int cursor, int x, int y);
void wx_set_cursor_image_state(int cursor, int state);
int wx_get_cursor_image_state(int cursor);
int wx_get_cursor_buttons(int cursor);
void wx_set_joystick_navigation(bool on);
int wx_get_focus_index();

struct wx_enabled_button
{
    wx_button *button = nullptr; // null: not found
    int centre_x = 0, centre_y = 0;
    int last_index = -1; // when not found: the index of the last enabled button
};
// The n-th (from 0) enabled button in hit order.
wx_enabled_button wx_find_enabled_button(int n);
void wx_move_cursor_to_button(int cursor, wx_button *button);

// [SECTION] Event dispatch

void wx_update();
void wx_find_target(int cursor);
void wx_process_hotkeys(wx_window *window);
wx_button *wx_get_hit_button(int cursor);
wx_button *wx_get_over_button(int cursor);
wx_window *wx_get_drag_window(int cursor);
const wx_event_context &wx_get_event_context();
// The user data of the callback being run.
void *wx_get_callback_data();

// [SECTION] Rendering

void wx_render();
void wx_draw_window(wx_window *window);
void wx_draw_button(wx_button *button);
void wx_draw_text(wx_window *window, IVrell3D_Font *font, int x, int y, const char *text, int length,
                  int char_width, int char_height, float alpha, wx_colour colour);
void wx_draw_cursors();
void wx_update_debug_materials();

// 8-bit text in the Windows-1252 code page to 16-bit text.
std::u16string wx_string_to_wide(const char *text, size_t length);
