// Edits one ani script as text: selects a range of ticks, rebuilds the
// unit's position, rotation and aim per tick from the recorded differences,
// smooths them or drops them onto the ground and writes the differences
// back, or deletes the selected ticks.
#pragma once
#include <string>

namespace game
{

class GameMap;
class AniToolImpl;

class AniTool
{
  public:
    AniTool();
    ~AniTool();
    AniTool(const AniTool &) = delete;
    AniTool &operator=(const AniTool &) = delete;

    bool loadFile(const char *path);
    // Text in place of a file (the file name stays empty).
    void setText(const std::string &text);
    const std::string &getText() const;
    void close();
    // Tick 0 is the first command after aniStart; tick n > 0 the n-th aniTick;
    // a missing tick selects up to the end of the text.
    void setStartTick(int tick);
    void setEndTick(int tick);
    int getSelectionStart() const;
    int getSelectionEnd() const;
    int getTickCount() const;
    void deleteSelection();
    // Triangle-weighted smoothing with half-width a ticks.
    void smoothPosition(int a);
    void smoothRotation(int a);
    void smoothAim(int a);
    void dropOnGround(const GameMap &map);
    bool saveFile();
    bool saveFileAs(const char *path);

  private:
    AniToolImpl *impl;
};

// The shortest form with at most 7 significant digits, as the tool writes
// numbers back.
std::string formatAniToolNumber(float value);

} // namespace game
