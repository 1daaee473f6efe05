// The strip of three tabs over the full-screen screens of a mission: the
// map (tab 0), the upgrades (1) and the log (2). The interface makes it at
// combat start, shows it while one of the three screens is open and tells
// it which tab to draw as selected; a click asks the interface to switch.
#pragma once
#include <memory>

class Wexel;
class WexelButton;
class WexelWindow;

namespace game
{
class Game;
}

namespace ui
{

class TabButtons
{
  public:
    static constexpr int tabMap = 0, tabUpgrade = 1, tabLog = 2;
    static constexpr int fadeMs = 500;

    TabButtons(Wexel *gui, game::Game *game);
    ~TabButtons();
    TabButtons(const TabButtons &) = delete;
    TabButtons &operator=(const TabButtons &) = delete;

    // Draws the tab in its selected look (id -1) and the one selected before
    // in its normal look; an index outside 0..2 only restores the old one.
    void select(int tab);
    void show();
    void hide();
    bool isShown() const;
    // Every frame while shown; buttons replaced during a click go here.
    void raise();

    int getSelected() const;
    WexelButton *getButton(int tab) const;
    WexelWindow *getWindow() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace ui
