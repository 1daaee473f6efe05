/*
 * Shows a unit's health as a clipped bar, a number and an animated curve. update() fetches the
 * client's first-person unit, scales its hit points and passes them to showValues(), which touches
 * the widgets only when a number changed. updateAnimation() runs separately and picks the curve
 * frame from the game tick and the unscaled hit points, using the curve picture showValues() chose
 * last. The cooperative form owns one such window for each player and passes every call on to
 * them.
 */
#include "ui/HealthWindow.h"

#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelTextLabel.h"
#include "ui/HudSupport.h"
#include "ui/DefaultGuiResources.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitType.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ui
{

int HealthWindow::scaledValue(int value, float factor)
{
    const float product = static_cast<float>(value) * factor;
    return product > 0 ? static_cast<int>(std::ceil(product)) : 0;
}

int HealthWindow::fillPercent(int shown, int shownMax)
{
    if (shownMax <= 0)
        return 0;
    // Rounding up keeps a sliver of bar while anything is left: 1 of 300 gives 1, not 0. The
    // product is taken in double, so large values do not overflow an int.
    const double percent = std::ceil(static_cast<double>(shown) * 100.0 / shownMax);
    return std::clamp(static_cast<int>(percent), 0, 100);
}

float HealthWindow::curveDivisor(int hp, int maxHp)
{
    // Integer division rounds down here, unlike fillPercent(): 199 of 400 is 49 and already gives
    // 2.5. A maximum of 0 counts as 0 percent and gives the fastest curve.
    const int p = maxHp > 0 ? hp * 100 / maxHp : 0;
    if (p >= 50)
        return 3.0f;
    if (p >= 30)
        return 2.5f;
    return 2.0f;
}

HealthWindow::HealthWindow(Wexel *gui, game::Game *game, int clientNumber, bool coop)
    : gui(gui), game(game), clientNumber(clientNumber)
{
    const std::string p = hudPrefix("health", clientNumber, coop);
    const int width = hudInt(p + "size_x");
    const int height = hudInt(p + "size_y");
    window = gui != nullptr ? gui->CreateSimpleWindow(hudInt(p + "position_x"), hudInt(p + "position_y"), width,
                                                      height, nullptr, 0)
                            : nullptr;
    // Without a window the pointers created below stay null. The methods that use them check for
    // that, so such an object can still be updated and deleted.
    if (window == nullptr)
        return;
    window->SetUnmovable();
    image = loadHudImage(gui, hudString(p + "image"));
    lowImage = loadHudImage(gui, hudString(p + "low_image"));
    fillupImage = loadHudImage(gui, hudString(p + "fillup_image"));
    fillupLowImage = loadHudImage(gui, hudString(p + "fillup_low_image"));
    curveImage = loadHudImage(gui, hudString(p + "curve_image"));
    curveImageDead = loadHudImage(gui, hudString(p + "curve_image_dead"));
    curveFrames = hudInt(p + "curve_frames");
    currentCurveImage = curveImage;
    // The pictures must be loaded before the buttons that take them. All three buttons and the
    // label are children of the window.
    backgroundButton = hudImageButton(gui, window, 0, 0, width, height, image);
    fillupButton = hudImageButton(gui, window, hudInt(p + "fillup_offset_x"), hudInt(p + "fillup_offset_y"),
                                  hudInt(p + "fillup_size_x"), hudInt(p + "fillup_size_y"), fillupImage);
    curveButton = hudImageButton(gui, window, hudInt(p + "curve_offset_x"), hudInt(p + "curve_offset_y"),
                                 hudInt(p + "curve_size_x"), hudInt(p + "curve_size_y"), currentCurveImage);
    font = gui->LoadFont(hudString(p + "font").c_str());
    valueLabel = gui->CreateTextLabel(window, 0, 0, width, height, "");
    // The shared default font is only lent to the label. The font member stays null in that case,
    // so the destructor does not delete a font other windows use.
    if (valueLabel != nullptr)
        valueLabel->SetFont(font != nullptr ? font : defaultGuiResources().numbersBoldFont);
    // Needed for fading out: hide() with a fade only starts the effect, and EffectEvent() does the
    // hiding afterwards.
    window->SetEffectListener(this);
}

HealthWindow::~HealthWindow()
{
    // The widgets go before their window, and the pictures and font after the widgets that show
    // them. currentCurveImage is left out because it only points at one of the two curve pictures,
    // and deleting it would free that picture twice.
    delete valueLabel;
    delete backgroundButton;
    delete fillupButton;
    delete curveButton;
    delete window;
    delete fillupImage;
    delete fillupLowImage;
    delete image;
    delete lowImage;
    delete curveImage;
    delete curveImageDead;
    delete font;
}

IWexelImage *HealthWindow::getImage(int which) const
{
    IWexelImage *images[6] = {image, lowImage, fillupImage, fillupLowImage, curveImage, curveImageDead};
    return which >= 0 && which < 6 ? images[which] : nullptr;
}

void HealthWindow::hide(int fadeMs)
{
    hideHudWindow(window, fadeMs);
}

void HealthWindow::show(int fadeMs)
{
    showHudWindow(window, fadeMs);
}

void HealthWindow::EffectEvent(WexelWindowEvent *event)
{
    hideAfterFadeOut(event);
}

void HealthWindow::update()
{
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    game::Unit *unit = ui != nullptr ? ui->getFirstPersonUnit(clientNumber) : nullptr;
    // With no unit to show, the last values stay on display.
    if (unit == nullptr)
        return;
    // The default of 0.5 holds only for a unit without a type; otherwise the type's own multiplier
    // replaces it.
    float factor = healthFactor;
    if (unit->getUnitType() != nullptr)
        factor = unit->getUnitType()->getValues().healthtextmultiplier;
    showValues(scaledValue(unit->getHP(), factor), scaledValue(unit->getMaxHP(), factor));
}

bool HealthWindow::showValues(int shown, int shownMax)
{
    // Both remembered values start at -1, which scaledValue() cannot return, so the first update
    // always draws. A changed maximum counts as well, since it moves the bar.
    if (shown == lastHealth && shownMax == lastMaxHealth)
        return false;
    lastHealth = shown;
    lastMaxHealth = shownMax;
    const int percent = fillPercent(shown, shownMax);
    if (fillupButton != nullptr)
        fillupButton->SetClip(0, 0, static_cast<float>(percent), 100);
    if (valueLabel != nullptr)
        valueLabel->SetText(std::to_string(shown).c_str());
    // The rounded-up percentage decides: 59 of 200 is 29.5, becomes 30 and keeps the normal
    // pictures, while 58 of 200 is 29 and switches to the low ones.
    const bool low = percent < 30;
    if (backgroundButton != nullptr)
        backgroundButton->SetDisabledImage(low ? lowImage : image);
    if (fillupButton != nullptr)
        fillupButton->SetDisabledImage(low ? fillupLowImage : fillupImage);
    // Because of the rounding up, 0 percent means nothing is left or the maximum is 0. The choice
    // is remembered even without a button, as showCurveFrame() tests it.
    currentCurveImage = percent <= 0 ? curveImageDead : curveImage;
    if (curveButton != nullptr)
        curveButton->SetDisabledImage(currentCurveImage);
    return true;
}

void HealthWindow::showCurveFrame(int tickCount, int hp, int maxHp)
{
    if (curveFrames <= 0 || currentCurveImage == nullptr || curveButton == nullptr)
        return;
    // Dividing by a smaller number steps faster. At tick 100 with 16 frames, a divisor of 2.5
    // gives step 40 and frame 8, while 3 gives step 33 and frame 1, so crossing a health threshold
    // can make the curve jump.
    const int frame = static_cast<int>(static_cast<float>(tickCount) / curveDivisor(hp, maxHp)) % curveFrames;
    // The frames lie one below another in a single picture. Frame 8 of 16 starts at 0.5 and spans
    // 0.0625 of the height.
    curveButton->SetTextureOffset(0, static_cast<float>(frame) / static_cast<float>(curveFrames));
    curveButton->SetTextureSpan(1, 1.0f / static_cast<float>(curveFrames));
}

void HealthWindow::updateAnimation()
{
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    game::Unit *unit = ui != nullptr ? ui->getFirstPersonUnit(clientNumber) : nullptr;
    if (unit == nullptr)
        return;
    // The unit was reached through game, so game is not null here.
    showCurveFrame(game->getTickCount(), unit->getHP(), unit->getMaxHP());
}

// [SECTION] The cooperative form

HealthWindowCoop::HealthWindowCoop(Wexel *gui, game::Game *game, int count)
{
    // The index serves as both the client number and the number in the layout keys, so players
    // count from 0. The windows are owned here and deleted in the destructor.
    for (int i = 0; i < count; ++i)
        windows.push_back(new HealthWindow(gui, game, i, true));
}

HealthWindowCoop::~HealthWindowCoop()
{
    for (HealthWindow *window : windows)
        delete window;
}

void HealthWindowCoop::hide(int fadeMs)
{
    for (HealthWindow *window : windows)
        window->hide(fadeMs);
}

void HealthWindowCoop::show(int fadeMs)
{
    for (HealthWindow *window : windows)
        window->show(fadeMs);
}

void HealthWindowCoop::update()
{
    for (HealthWindow *window : windows)
        window->update();
}

void HealthWindowCoop::updateAnimation()
{
    for (HealthWindow *window : windows)
        window->updateAnimation();
}

void HealthWindowCoop::EffectEvent(WexelWindowEvent *event)
{
    // Each handler acts on the window named in the event, not on its own, so passing one event to
    // all of them just repeats the same hide.
    for (HealthWindow *window : windows)
        window->EffectEvent(event);
}

void registerHealthWindows()
{
    // Function-local statics are built on the first call and live until the program ends, so
    // calling this again creates no second pair.
    static CombatSubWindowCreator<HealthWindow> health("HealthWindow");
    static CombatSubWindowCreator<HealthWindowCoop> coop("HealthWindowCoop");
}

} // namespace ui
