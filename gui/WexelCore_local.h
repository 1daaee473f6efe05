// The GUI core's process-wide state, shared by its .cpp files only.
#pragma once
#include "gui/WexelCore.h"

#include <vector>

class IVrell3D_Material;

constexpr int WX_MOUSE_COUNT = 8;
constexpr int WX_CURSOR_STATES = 40;

struct wx_cursor_state
{
    uint32_t controller = 0;
    int cursor_x = 0, cursor_y = 0;
    int buttons = 0, prev_buttons = 0;
    int key_speed = 0;
    int move_keys[6] = {}; // left, right, up, down, button 1, button 2
    IVrell3D_Material *cursor_image = nullptr;
    int hotspot_x = 0, hotspot_y = 0;
    int image_state = 0;
    wx_button *hit_button = nullptr;
    wx_button *over_button = nullptr;
    wx_window *drag_window = nullptr;
    int drag_offset_x = 0, drag_offset_y = 0;
};

struct wx_mouse_state
{
    int mouse_x = 0, mouse_y = 0, mouse_buttons = 0;
    int prev_x = 0, prev_y = 0, prev_buttons = 0;
    int pixel_x = 0, pixel_y = 0;
    int move_x = 0, move_y = 0;
    bool move_pending = false;
};

struct wx_core_state
{
    int scale_x = 1024, scale_y = 1024;
    int screen_width = 1024, screen_height = 768;
    int bound_x = 1024, bound_y = 768;
    wx_window *window_top = nullptr, *window_bottom = nullptr;
    wx_window *only_active_window = nullptr;
    wx_window *error_window = nullptr;
    bool initialised = false;
    int error_count = 0;
    IVrell3D_Scene *renderer = nullptr;
    IVrell3D *engine = nullptr;
    bool debug_draw = false;
    IVrell3D_Material *debug_materials[4] = {}; // window, hidden window, button, disabled button
    bool hotkeys_enabled = true;

    wx_cursor_state cursors[WX_CURSOR_COUNT];
    wx_mouse_state mice[WX_MOUSE_COUNT];
    float sensitivity_x = 1.0f, sensitivity_y = 1.0f;
    bool hold_mice = false;
    bool joystick_navigation = false;
    int focus_index = 0;

    unsigned deletions = 0; // windows and buttons deleted so far; walks re-check after a change
    wx_event_context context;
    void *callback_data = nullptr;
    // Reused by the walks that run callbacks, so steady frames do not allocate.
    std::vector<wx_window *> window_walk;
    std::vector<wx_button *> button_walk;
};

extern wx_core_state wx_core;

// False, with a log line naming the entry, for a cursor outside 0..7.
bool wx_check_cursor(int cursor, const char *entry);
bool wx_window_alive(const wx_window *window);
bool wx_button_alive(const wx_window *window, const wx_button *button);
void wx_reset_cursors();
// The cursor motion, buttons and clamp of one cursor's turn in wx_update.
void wx_update_cursor(int cursor);
