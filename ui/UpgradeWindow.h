// The upgrade screen: the player's ten weapon slots in two columns of five,
// up to three upgrade buttons per weapon, an information box for what is
// under the pointer, the parts left, undo and close. Chosen upgrades stay
// pending (their cost spoken for) until the window closes with them
// applied, in the reverse order of choice.
#pragma once
#include "gui/WexelButton.h"
#include "gui/WexelWindow.h"

#include <memory>
#include <string>
#include <vector>

class Wexel;
class WexelFormattedText;
class WexelTextLabel;
class IWexelFont;
class IWexelImage;

namespace game
{
class Game;
class Unit;
class UpgradeManager;
} // namespace game

namespace ui
{

class WindowEffectLayers;

// Where weapon slot i (0..9) sits: slots 0..4 the first column, 5..9 the
// second.
void upgradeSlotPosition(int slot, int startX, int startY, int offsetX, int offsetY, int &x, int &y);

class UpgradeWindow final : public IWexelButtonListener, public IWexelWindowListener
{
  public:
    static constexpr int slotCount = 10;
    static constexpr int upgradesPerSlot = 3;
    static constexpr int stateOpen = 1, stateClosing = 2;
    static constexpr int closeId = 1, undoId = 2, weaponIdBase = 100, upgradeIdBase = 110;

    // The game's upgrade manager unless another is given.
    UpgradeWindow(Wexel *gui, game::Game *game, game::Unit *unit, game::UpgradeManager *manager = nullptr);
    ~UpgradeWindow() override;
    UpgradeWindow(const UpgradeWindow &) = delete;
    UpgradeWindow &operator=(const UpgradeWindow &) = delete;

    int getFadeTime() const { return 500; }
    int getState() const { return state; }
    void update(int elapsedMs);
    void raise();
    void applyUpgrades();
    void undoAll();
    void close();

    void CursorEvent(WexelButtonEvent *event) override;
    void EffectEvent(WexelWindowEvent *event) override;

    // [SECTION] For the interface and tests
    const std::vector<int> &getPending() const { return pending; }
    int getPendingCost() const { return pendingCost; }
    WexelButton *getWeaponButton(int slot) const { return slots[slot].weapon; }
    WexelButton *getSlotBackground(int slot) const { return slots[slot].background; }
    WexelButton *getUpgradeButton(int slot, int k) const { return slots[slot].upgrades[k]; }
    WexelButton *getUpgradeMarker(int slot, int k) const { return slots[slot].markers[k]; }
    WexelButton *getUndoButton() const { return undoButton; }
    WexelButton *getCloseButton() const { return closeButton; }
    const std::string &getPartsText() const { return partsText; }
    const std::string &getInfoText() const { return infoText; }
    WexelWindow *getWindow() const { return window; }

  private:
    struct Slot
    {
        WexelButton *background = nullptr;
        WexelButton *weapon = nullptr;
        IWexelImage *picture = nullptr;
        IWexelImage *infoPicture = nullptr;
        int x = 0, y = 0;
        int upgradeCount = 0;
        int upgradeIds[upgradesPerSlot] = {-1, -1, -1};
        WexelButton *upgrades[upgradesPerSlot] = {};
        WexelButton *markers[upgradesPerSlot] = {};
        IWexelImage *upgradePictures[upgradesPerSlot] = {};
    };

    void buildSlot(int i);
    void refresh();
    void clicked(int id, void *argument);
    bool isPending(int id) const;
    void playSound(const char *key);
    int upgradeX(const Slot &slot, int k) const;

    Wexel *gui;
    game::Game *game;
    game::Unit *unit;
    game::UpgradeManager *manager;
    int state = stateOpen;
    std::vector<int> pending;
    int pendingCost = 0;
    bool highlightActive = false;
    int highlightSlot = -1, highlightUpgrade = -1, highlightUpgradeId = -1;
    std::unique_ptr<WindowEffectLayers> layers;
    WexelWindow *window = nullptr;
    WexelButton *title = nullptr, *partsIcon = nullptr;
    WexelTextLabel *partsLabel = nullptr;
    Slot slots[slotCount];
    IWexelImage *slotImage = nullptr, *slotDisabledImage = nullptr, *weaponHighlightImage = nullptr,
                *upgradeHighlightImage = nullptr, *upgradeSelectedImage = nullptr;
    WexelButton *weaponMarker = nullptr, *upgradeMarker = nullptr;
    WexelButton *infoBackground = nullptr, *infoPicture = nullptr;
    WexelFormattedText *infoArea = nullptr;
    std::vector<IWexelFont *> fonts;
    WexelButton *undoButton = nullptr, *closeButton = nullptr;
    int slotX = 0, slotY = 0, slotOffsetX = 0, slotOffsetY = 0, slotW = 0, slotH = 0;
    int weaponOffsetX = 0, weaponW = 0, weaponH = 0;
    int upgradeStartX = 0, upgradeOffsetX = 0, upgradeW = 0, upgradeH = 0;
    std::string partsText, infoText;
};

} // namespace ui
