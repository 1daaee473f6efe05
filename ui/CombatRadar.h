// The round radar in the top right corner of a client's combat window: the
// units within 40 world units of a centre as blips, turned so that the view
// points up, a sweep growing from the centre every 128 game ticks, a beep
// when the first blip the sweep reaches is hostile, and a marker at the rim
// pointing to the active objective's checkpoint.
#pragma once
#include "gui/WexelButton.h"

#include <functional>

class Wexel;
class WexelWindow;
class IWexelImage;

namespace game
{
class Game;
class Unit;
} // namespace game

namespace ui
{

class CombatRadar final : public IWexelButtonListener
{
  public:
    static constexpr int maxBlips = 50;
    // Radians per degree as the radar turns them (a little below pi / 180).
    static constexpr float degreeFactor = 0.017452778f;
    enum BlipKind
    {
        SMALL_FRIENDLY = 1,
        BIG_FRIENDLY = 2,
        SMALL_HOSTILE = 3,
        BIG_HOSTILE = 4
    };
    struct Blip
    {
        WexelButton *button = nullptr;
        game::Unit *unit = nullptr;
        float distance = 0; // radar pixels from the centre
        float angle = 0;    // radians, the unit's world angle from the centre
        int kind = 0;
        int transparency = 100;
    };
    // Plays a GUI sound at a volume; the interface's GUI sound by default.
    using SoundSink = std::function<void(const char *file, int volume)>;

    CombatRadar(Wexel *gui, game::Game *game, int clientNumber, WexelWindow *window);
    ~CombatRadar() override;
    CombatRadar(const CombatRadar &) = delete;
    CombatRadar &operator=(const CombatRadar &) = delete;

    void setCentre(float x, float z);
    void update();
    void setFacing(float degrees);
    void CursorEvent(WexelButtonEvent *) override {}

    void setSoundSink(SoundSink sink) { sound = std::move(sink); }
    int getBlipCount() const { return blipCount; }
    const Blip &getBlip(int index) const { return blips[index]; }
    float getFacing() const { return facing; }
    WexelButton *getSweepButton() const { return sweepButton; }
    WexelButton *getBackgroundButton() const { return backgroundButton; }
    WexelButton *getDirectionMarker() const { return directionMarker; }
    int getSweepTransparency() const { return sweepTransparency; }

  private:
    void placeBlips();
    void updateObjectiveMarker();
    void playSound(const char *file, int volume);
    bool isWindowVisible() const;

    Wexel *gui;
    game::Game *game;
    int clientNumber;
    WexelWindow *window;
    float facing = 0;
    float centreX = 0, centreZ = 0;
    IWexelImage *friendlySmallImage = nullptr, *friendlyBigImage = nullptr;
    IWexelImage *hostileSmallImage = nullptr, *hostileBigImage = nullptr;
    IWexelImage *backgroundImage = nullptr, *directionImage = nullptr;
    WexelButton *backgroundButton = nullptr, *sweepButton = nullptr;
    WexelButton *directionMarker = nullptr;
    int blipCount = 0;
    Blip blips[maxBlips];
    bool beepPlayed = false;
    int lastSweepCycle = 0;
    int sweepTransparency = 0;
    SoundSink sound;
};

} // namespace ui
