// SDL scancodes (USB usage numbers) and the keyboard input codes 0..255 of
// key binding files (KeyCodes.h), both ways.
#pragma once

namespace input
{

// Scancodes run below this bound.
constexpr int SCANCODE_LIMIT = 512;

// The key code of an SDL scancode; 0 for a key that has none.
int keyCodeOfScancode(int scancode);
// The SDL scancode of a key code; 0 (no key) for a code no SDL key gives.
int scancodeOfKeyCode(int keyCode);

} // namespace input
