// The target display: markers over highlighted items and units near the
// viewer, a lock marker while the aim locks on a unit, and texts that rise
// from a unit. The updator is the combat subwindow "TargetDisplayWindow";
// the window it owns keeps the markers by key and pools their widgets.
#pragma once
#include "core/Vector.h"
#include "ui/CombatSubWindow.h"
#include "units/UnitList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class WexelWindow;
class IVrell3D_Camera;

namespace game
{
class Item;
class Unit;
} // namespace game

namespace ui
{

class TargetDisplay;
class TargetRectStyleBank;

// A marker's key: an item's highlight, or one of a unit's three markers by
// its id (so a new unit never inherits an old one's marker).
enum class TargetSlot : uint64_t
{
    Highlight = 0,
    Rising = 1,
    Lock = 2,
};
uint64_t unitTargetKey(const game::Unit &unit, TargetSlot slot);
uint64_t itemTargetKey(const game::Item &item);

class TargetDisplayWindow
{
  public:
    // Reads the style file into its bank and makes that the current bank.
    TargetDisplayWindow(Wexel *gui, game::Game *game, int clientNumber);
    ~TargetDisplayWindow();
    TargetDisplayWindow(const TargetDisplayWindow &) = delete;
    TargetDisplayWindow &operator=(const TargetDisplayWindow &) = delete;

    // True when a new marker was made. A marker of another style under the
    // key goes; an unknown style gives none.
    bool showTarget(uint64_t key, int x, int y, int w, int h, float f, int style);
    bool showRisingTarget(uint64_t key, int x, int y, int w, int h, float f, int style);
    void setTargetText(uint64_t key, const std::string &textKey);
    void setTargetSliderValue(uint64_t key, float value, float widthScale);
    void keepTarget(uint64_t key);
    // True without a marker.
    bool isTargetFinished(uint64_t key) const;
    // Markers not used this frame are hidden (and zoom in anew when back).
    void endFrame();
    // Markers not used this frame go back to the pool.
    void sweep();
    // Releases the key's marker at once.
    void removeTarget(uint64_t key);
    void hide(int fadeMs);
    void show(int fadeMs);

    TargetRectStyleBank *getBank() const { return bank.get(); }
    const TargetDisplay *getTarget(uint64_t key) const;
    int getTargetCount() const { return static_cast<int>(targets.size()); }
    WexelWindow *getWindow() const { return window; }

  private:
    template <class Marker> bool show(uint64_t key, int x, int y, int w, int h, float f, int style);

    std::map<uint64_t, std::unique_ptr<TargetDisplay>> targets;
    WexelWindow *window = nullptr;
    Wexel *gui;
    std::unique_ptr<TargetRectStyleBank> bank;
    int frameNumber = 0;
};

struct ScreenRect
{
    int x = 0, y = 0, w = 0, h = 0;
};

class TargetDisplayWindowUpdator final : public ICombatSubWindow, public game::IUnitRemovalListener
{
  public:
    TargetDisplayWindowUpdator(Wexel *gui, game::Game *game, int clientNumber);
    ~TargetDisplayWindowUpdator() override;
    TargetDisplayWindowUpdator(const TargetDisplayWindowUpdator &) = delete;
    TargetDisplayWindowUpdator &operator=(const TargetDisplayWindowUpdator &) = delete;

    void hide(int fadeMs) override { window->hide(fadeMs); }
    void show(int fadeMs) override { window->show(fadeMs); }
    void update() override;
    // The script command's text over a unit; one at a time per unit.
    void risingMessage(game::Unit *unit, const std::string &textKey, int style);
    // The item leaves the candidates and its marker goes.
    void itemDeleted(game::Item *item);
    void onUnitRemoved(game::Unit &unit) override;
    // Every target display is told of a deleted item.
    static void itemDeletedEverywhere(game::Item *item);

    TargetDisplayWindow *getWindow() const { return window.get(); }
    const std::vector<game::Item *> &getCandidateItems() const { return candidateItems; }
    const std::vector<game::Unit *> &getCandidateUnits() const { return candidateUnits; }
    void refreshCandidates();

    // The screen rectangle of a world box; a corner the camera cannot
    // project counts as (-1024, -768).
    static ScreenRect screenRectOfBox(const IVrell3D_Camera *camera, const Vector3 &minimum,
                                      const Vector3 &maximum);

  private:
    float distanceSquaredFromViewer(const Vector3 &point) const;
    IVrell3D_Camera *camera() const;
    void updateUnit(game::Unit &unit, float d2);

    game::Game *game;
    game::UnitList *watchedUnits = nullptr;
    int frameCount = 0;
    int candidatePeriod = 20;
    int sweepPeriod = 100;
    std::unique_ptr<TargetDisplayWindow> window;
    std::vector<game::Item *> candidateItems;
    std::vector<game::Unit *> candidateUnits;
    std::vector<game::Unit *> risingUnits;
};


} // namespace ui
