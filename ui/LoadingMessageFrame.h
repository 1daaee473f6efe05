// The loading message frame: while the game does long work between frames
// (rebuilding a map cache) it draws one frame at once, a full-screen picture
// with a one-line message in its middle.
#pragma once
#include <string>

class Wexel;
class IVrell3D_Scene;

namespace ui
{

// Replaces the message, then draws a frame.
void showLoadingMessage(const char *text);
// One frame of the picture and the current message; nothing before the
// context is set.
void drawLoadingFrame();
void clearLoadingMessage();
const std::string &getLoadingMessage();
// The scene and GUI the frame draws with; start-up and every interface
// generation set them (null for none).
void setLoadingFrameContext(IVrell3D_Scene *scene, Wexel *gui);
Wexel *getLoadingFrameGui();

} // namespace ui
