/*
 * Draws frames over the items and units near the viewer by turning their 3D extent into screen
 * rectangles. The updator gathers candidates now and then, and on each update passes rectangles to
 * the window, which holds one marker per key. Placing a marker stamps it with the current frame
 * number; closing the frame hides or deletes those without the stamp, so a marker disappears
 * simply because nobody placed it again. The candidate lists hold bare pointers, so removed units
 * and deleted items have to be reported before the next update.
 */
#include "ui/TargetDisplayWindow.h"

#include "control/GameCamera.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelWindow.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "ui/GameUI.h"
#include "ui/HudSupport.h"
#include "ui/TargetMarkers.h"
#include "units/Unit.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>

// [SECTION] Keys
// [SECTION] The window
// [SECTION] The updator

namespace ui
{

// [SECTION] Keys

namespace
{
// Unit keys carry the slot plus one in the top byte and the id in the low 32 bits: slot value 1
// and id 7 give 0x0200000000000007. Item keys are addresses cut to the low 56 bits, so their top
// byte is 0 and they never equal a unit key.
constexpr int unitSlotShift = 56;
constexpr uint64_t addressMask = (uint64_t(1) << unitSlotShift) - 1;

// The style text lock markers show once the lock is complete.
constexpr const char *lockedText = "gui_target_locked";
constexpr int lockingStyle = 5;
constexpr int lockedStyle = 6;

// Squared distances: items shown within 10 and candidates within 30, units
// within 50, rising messages start within 30 and follow within 10.
constexpr float itemShowRange2 = 100;
// Wider than the show range: the candidate list is refreshed only on some frames, and an item the
// viewer walks up to should be in it already.
constexpr float itemCandidateRange2 = 900;
constexpr float unitRange2 = 2500;
constexpr float risingStartRange2 = 900;
constexpr float risingFollowRange2 = 100;

// The updators alive now, entered by their constructor and taken out by their destructor, so that
// a static call can reach them.
std::vector<TargetDisplayWindowUpdator *> &liveUpdators()
{
    static std::vector<TargetDisplayWindowUpdator *> updators;
    return updators;
}

IVrell3D_Model *unitModel(const game::Unit &unit)
{
    VisualObject *visual = unit.getVisualObject();
    return visual != nullptr ? visual->getVisualObjectModel() : nullptr;
}

// Items without a visual yet get no marker.
IVrell3D_Model *itemModel(const game::Item &item)
{
    VisualObject *visual = item.getVisual();
    return visual != nullptr ? visual->getVisualObjectModel() : nullptr;
}
} // namespace

uint64_t unitTargetKey(const game::Unit &unit, TargetSlot slot)
{
    return (static_cast<uint64_t>(slot) + 1) << unitSlotShift | static_cast<uint32_t>(unit.getIdNumber());
}

uint64_t itemTargetKey(const game::Item &item)
{
    // Items have no id: the address, dropped with its marker when the item
    // is deleted, so that a new item there starts clean.
    return reinterpret_cast<uintptr_t>(&item) & addressMask;
}

// [SECTION] The window

TargetDisplayWindow::TargetDisplayWindow(Wexel *gui, game::Game *, int) : gui(gui)
{
    window = gui != nullptr ? gui->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0) : nullptr;
    if (window != nullptr)
    {
        window->SetUnmovable();
        // The markers lie over the whole view: the player's clicks on the
        // ground below them go on to the combat window.
        window->SetReactMask(0);
    }
    // The bank is made even without a window. It becomes the current one because show() and the
    // updator look styles up through getCurrent().
    bank = std::make_unique<TargetRectStyleBank>(gui, window);
    bank->readStyleFile();
    TargetRectStyleBank::setCurrent(bank.get());
}

TargetDisplayWindow::~TargetDisplayWindow()
{
    // Each marker gets release() before it is destroyed, here as in show(), sweep() and
    // removeTarget(). The markers go before the bank and the window they were drawn with.
    for (auto &entry : targets)
        entry.second->release();
    targets.clear();
    bank.reset();
    TargetRectStyleBank::setCurrent(nullptr);
    delete window;
}

// Places the marker of this key, making it if needed, and stamps it for this frame. The result is
// true only when a marker was made, which tells callers to set its text; an existing marker keeps
// the text it has. The marker class counts only at creation.
template <class Marker> bool TargetDisplayWindow::show(uint64_t key, int x, int y, int w, int h, float f, int style)
{
    auto found = targets.find(key);
    // A marker cannot change its style, so one with another style is replaced. This happens before
    // the style check: if the new style is unknown, the old marker is gone and nothing takes its
    // place.
    if (found != targets.end() && found->second->getStyle() != style)
    {
        found->second->release();
        targets.erase(found);
        found = targets.end();
    }
    TargetRectStyleBank *current = TargetRectStyleBank::getCurrent();
    if (current == nullptr || !current->hasStyle(style))
        return false;
    bool created = false;
    if (found == targets.end())
    {
        found = targets.emplace(key, std::make_unique<Marker>(style)).first;
        created = true;
    }
    found->second->place(x, y, w, h, f);
    found->second->frameMark = frameNumber;
    return created;
}

bool TargetDisplayWindow::showTarget(uint64_t key, int x, int y, int w, int h, float f, int style)
{
    return show<TargetDisplay>(key, x, y, w, h, f, style);
}

bool TargetDisplayWindow::showRisingTarget(uint64_t key, int x, int y, int w, int h, float f, int style)
{
    return show<RisingTargetDisplay>(key, x, y, w, h, f, style);
}

void TargetDisplayWindow::setTargetText(uint64_t key, const std::string &textKey)
{
    auto found = targets.find(key);
    if (found != targets.end())
        found->second->setText(textKey);
}

void TargetDisplayWindow::setTargetSliderValue(uint64_t key, float value, float widthScale)
{
    auto found = targets.find(key);
    if (found != targets.end())
        found->second->setSliderValue(value, widthScale);
}

// Stamps the marker without moving it, so that endFrame() and sweep() leave it alone though its
// owner has no new rectangle for it.
void TargetDisplayWindow::keepTarget(uint64_t key)
{
    auto found = targets.find(key);
    if (found == targets.end())
        return;
    found->second->refresh();
    found->second->frameMark = frameNumber;
}

bool TargetDisplayWindow::isTargetFinished(uint64_t key) const
{
    auto found = targets.find(key);
    // A key without a marker counts as finished, so a rising message whose marker is gone does not
    // stay in the updator's list forever.
    return found == targets.end() || found->second->isFinished();
}

const TargetDisplay *TargetDisplayWindow::getTarget(uint64_t key) const
{
    auto found = targets.find(key);
    return found != targets.end() ? found->second.get() : nullptr;
}

// Closes a frame cheaply: markers not placed since the last close are hidden but kept, with their
// animation set back for the next showing. Raising the frame number then makes all stamps old.
void TargetDisplayWindow::endFrame()
{
    for (auto &entry : targets)
        if (entry.second->frameMark != frameNumber)
        {
            entry.second->hide();
            entry.second->restartAnimation();
        }
    ++frameNumber;
}

// Closes a frame like endFrame(), but deletes the markers that were not placed. One that is needed
// again later is made anew, so show() returns true and its text is set once more.
void TargetDisplayWindow::sweep()
{
    for (auto it = targets.begin(); it != targets.end();)
        if (it->second->frameMark != frameNumber)
        {
            it->second->release();
            // erase() returns the next entry; advancing the erased iterator would be invalid.
            it = targets.erase(it);
        }
        else
            ++it;
    ++frameNumber;
}

void TargetDisplayWindow::removeTarget(uint64_t key)
{
    auto found = targets.find(key);
    if (found == targets.end())
        return;
    found->second->release();
    targets.erase(found);
}

void TargetDisplayWindow::hide(int fadeMs)
{
    hideHudWindow(window, fadeMs);
}

void TargetDisplayWindow::show(int fadeMs)
{
    showHudWindow(window, fadeMs);
}

// [SECTION] The updator

TargetDisplayWindowUpdator::TargetDisplayWindowUpdator(Wexel *gui, game::Game *game, int clientNumber)
    : game(game), window(std::make_unique<TargetDisplayWindow>(gui, game, clientNumber))
{
    liveUpdators().push_back(this);
    // The list is remembered so that the destructor signs off from the very list it signed on to.
    watchedUnits = game != nullptr ? game->getUnitList() : nullptr;
    if (watchedUnits != nullptr)
        watchedUnits->addRemovalListener(this);
}

TargetDisplayWindowUpdator::~TargetDisplayWindowUpdator()
{
    // Both sign-offs come before the window goes, because itemDeleted() and onUnitRemoved() use it
    // without a null check.
    auto &all = liveUpdators();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (watchedUnits != nullptr)
        watchedUnits->removeRemovalListener(this);
    window.reset();
}

// For code that deletes an item and knows no updator. Without this call update() would read the
// deleted item through candidateItems, and a new item at the same address would inherit its
// marker.
void TargetDisplayWindowUpdator::itemDeletedEverywhere(game::Item *item)
{
    for (TargetDisplayWindowUpdator *updator : liveUpdators())
        updator->itemDeleted(item);
}

void TargetDisplayWindowUpdator::itemDeleted(game::Item *item)
{
    if (item == nullptr)
        return;
    auto found = std::find(candidateItems.begin(), candidateItems.end(), item);
    if (found != candidateItems.end())
        candidateItems.erase(found);
    window->removeTarget(itemTargetKey(*item));
}

// The unit has to leave both lists, since update() dereferences their pointers, and its markers in
// all three slots go with it.
void TargetDisplayWindowUpdator::onUnitRemoved(game::Unit &unit)
{
    candidateUnits.erase(std::remove(candidateUnits.begin(), candidateUnits.end(), &unit), candidateUnits.end());
    risingUnits.erase(std::remove(risingUnits.begin(), risingUnits.end(), &unit), risingUnits.end());
    for (TargetSlot slot : {TargetSlot::Highlight, TargetSlot::Rising, TargetSlot::Lock})
        window->removeTarget(unitTargetKey(unit, slot));
}

IVrell3D_Camera *TargetDisplayWindowUpdator::camera() const
{
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    IVrell3D_Scene *scene = ui != nullptr ? ui->getScene() : nullptr;
    return scene != nullptr ? scene->getCamera() : nullptr;
}

// The viewer is the first-person unit of player 0 if there is one, otherwise the game camera. The
// result is squared, so compare it with the squared range constants.
float TargetDisplayWindowUpdator::distanceSquaredFromViewer(const Vector3 &point) const
{
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    Vector3 viewer;
    if (ui != nullptr && ui->getFirstPersonUnit(0) != nullptr)
        viewer = ui->getFirstPersonUnit(0)->getPosition();
    else if (ui != nullptr && ui->getGameCamera() != nullptr)
        viewer = ui->getGameCamera()->getPosition();
    return (point - viewer).getLengthSquared();
}

namespace
{
void projectToScreen(const IVrell3D_Camera *camera, const Vector3 &point, int &x, int &y)
{
    float sx = 0, sy = 0;
    if (camera == nullptr || !camera->projectPoint(point.x, point.y, point.z, sx, sy))
    {
        // A point that cannot be projected lands one whole screen to the left and above. If this
        // happens to all eight corners of a box, its rectangle is {-1024, -768, 0, 0}, out of
        // view.
        x = -1024;
        y = -768;
        return;
    }
    x = static_cast<int>(sx * 1024);
    y = static_cast<int>(sy * 768);
}
} // namespace

ScreenRect TargetDisplayWindowUpdator::screenRectOfBox(const IVrell3D_Camera *camera, const Vector3 &minimum,
                                                       const Vector3 &maximum)
{
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three bits of the corner number choose minimum or maximum per axis: corner 5 (binary
        // 101) takes the maximum x, minimum y and maximum z. Corner 0 sets the starting values for
        // the comparisons below.
        const Vector3 point((corner & 1) ? maximum.x : minimum.x, (corner & 2) ? maximum.y : minimum.y,
                            (corner & 4) ? maximum.z : minimum.z);
        int x = 0, y = 0;
        projectToScreen(camera, point, x, y);
        if (corner == 0 || x < minX)
            minX = x;
        if (corner == 0 || y < minY)
            minY = y;
        if (corner == 0 || x > maxX)
            maxX = x;
        if (corner == 0 || y > maxY)
            maxY = y;
    }
    // Corners spread from (400, 300) to (520, 460) give {400, 300, 120, 160}.
    return {minX, minY, maxX - minX, maxY - minY};
}

// Places up to two markers for one unit: pass 0 the highlight, pass 1 the target lock. They have
// separate keys, so both can be on screen together. The unit must have a model, which update()
// checks before the call. A continue ends only the current pass, so a highlight that cannot be
// placed does not stop the lock marker.
void TargetDisplayWindowUpdator::updateUnit(game::Unit &unit, float d2)
{
    IVrell3D_Model *model = unitModel(unit);
    const game::UnitType *type = unit.getUnitType();
    const float maxHp = static_cast<float>(unit.getMaxHP());
    const float health = maxHp > 0 ? static_cast<float>(unit.getHP()) / maxHp : 0.0f;
    for (int pass = 0; pass < 2; ++pass)
    {
        uint64_t key = unitTargetKey(unit, TargetSlot::Highlight);
        int style = unit.getHighlightValue();
        float scale = 1;
        bool locked = false;
        if (pass == 1)
        {
            const int c = unit.getTargetLockLevel();
            const int t = unit.getTargetLockLimit();
            if (c < 1)
                continue;
            key = unitTargetKey(unit, TargetSlot::Lock);
            if (c < t)
            {
                style = lockingStyle;
                // The frame closes in as the lock builds up: with a limit of 4, level 1 gives 1.75
                // and level 3 gives 1.25; the complete lock keeps scale 1. Since c is at least 1
                // and below t, the division is never by zero. Only frames of rectStyle 1 use the
                // scale.
                scale = 2.0f - static_cast<float>(c) / static_cast<float>(t);
            }
            else
            {
                style = lockedStyle;
                locked = true;
            }
        }
        const TargetRectStyle *look =
            TargetRectStyleBank::getCurrent() != nullptr ? TargetRectStyleBank::getCurrent()->getStyle(style) : nullptr;
        ScreenRect frame;
        // This style takes its frame from the unit type's size instead of the model's bounding
        // box, so the animation does not change it.
        if (look != nullptr && look->rectStyle == 1)
        {
            const float size = type != nullptr ? type->getValues().size : 0;
            const float heightScale = type != nullptr ? type->getValues().targetrectheightscale : 1;
            const float rectScale = type != nullptr ? type->getValues().targetrectscale : 1;
            const IVrell3D_Camera *view = camera();
            if (view == nullptr)
                continue;
            const Vector3 centre = model->getPosition() + Vector3(0, size * heightScale, 0);
            // A point half the unit's size to the camera's side is projected along with the
            // centre. Their distance on screen is the radius, so the frame shrinks as the unit
            // gets farther away.
            Vector3 side;
            view->getSideVector(side.x, side.y, side.z);
            const Vector3 edge = centre + side * (size / 2);
            float sx = 0, sy = 0, sx2 = 0, sy2 = 0;
            if (!view->projectPoint(centre.x, centre.y, centre.z, sx, sy) ||
                !view->projectPoint(edge.x, edge.y, edge.z, sx2, sy2))
                continue;
            const float r = std::sqrt((sx - sx2) * (sx - sx2) + (sy - sy2) * (sy - sy2)) * rectScale * scale;
            // The radius is a fraction of the screen, applied to width and height alike: a centre
            // at (0.5, 0.5) with r = 0.1 gives {409, 307, 204, 153}.
            frame = {static_cast<int>(1024 * sx - 1024 * r), static_cast<int>(768 * sy - 768 * r),
                     static_cast<int>(2048 * r), static_cast<int>(1536 * r)};
        }
        else
        {
            Vector3 minimum, maximum;
            if (!model->getBoundingBox(minimum, maximum))
                continue;
            frame = screenRectOfBox(camera(), minimum, maximum);
        }
        // The distance goes in as a squared ratio: a unit 25 away gives 625 / 2500 = 0.25. Going
        // from locking to locked changes the style, so a new marker is made and the text is set
        // again at that moment.
        if (window->showTarget(key, frame.x, frame.y, frame.w, frame.h, d2 / unitRange2, style))
        {
            if (unit.hasHighlightText())
                window->setTargetText(key, unit.getHighlightText());
            // Set after the highlight text, so on a completed lock this text wins.
            if (locked)
                window->setTargetText(key, lockedText);
        }
        // Runs on each update, not just at creation, so the bar follows the unit's health. It does
        // nothing if no marker exists under the key.
        window->setTargetSliderValue(key, health, type != nullptr ? type->getValues().healthsliderscale : 1);
    }
}

// Places the markers for this frame, then closes the frame. The closing must come after all
// placing, or markers just placed would count as left over. Ranges are checked again here because
// the candidate lists may be some frames old.
void TargetDisplayWindowUpdator::update()
{
    IVrell3D_Camera *view = camera();
    for (game::Item *item : candidateItems)
    {
        const float d2 = distanceSquaredFromViewer(item->getPosition());
        IVrell3D_Model *model = itemModel(*item);
        Vector3 minimum, maximum;
        // A skipped item gets no stamp, so its marker is hidden when the frame closes.
        if (d2 >= itemShowRange2 || model == nullptr || !model->getBoundingBox(minimum, maximum))
            continue;
        const ScreenRect frame = screenRectOfBox(view, minimum, maximum);
        const uint64_t key = itemTargetKey(*item);
        // showTarget() has to stand first in the condition: it must run on each frame, while the
        // text matters only for a new marker.
        if (window->showTarget(key, frame.x, frame.y, frame.w, frame.h, d2 / itemShowRange2,
                               item->getHighlightStyle()) &&
            item->hasHighlightText())
            window->setTargetText(key, item->getHighlightText());
    }
    for (game::Unit *unit : candidateUnits)
    {
        const float d2 = distanceSquaredFromViewer(unit->getPosition());
        if (d2 < unitRange2 && unitModel(*unit) != nullptr)
            updateUnit(*unit, d2);
    }
    for (auto it = risingUnits.begin(); it != risingUnits.end();)
    {
        game::Unit *unit = *it;
        const uint64_t key = unitTargetKey(*unit, TargetSlot::Rising);
        const float d2 = distanceSquaredFromViewer(unit->getPosition());
        IVrell3D_Model *model = unitModel(*unit);
        Vector3 minimum, maximum;
        // Starting and following have different ranges: a message on a unit 20 away starts (400 is
        // below 900) but is not followed (400 is not below 100). Its marker then stays where it is
        // and is only kept alive until it finishes.
        if (model != nullptr && d2 < risingFollowRange2 && model->getBoundingBox(minimum, maximum))
        {
            const ScreenRect frame = screenRectOfBox(view, minimum, maximum);
            window->showTarget(key, frame.x, frame.y, frame.w, frame.h, d2 / risingFollowRange2, 0);
        }
        else
            window->keepTarget(key);
        if (window->isTargetFinished(key))
            it = risingUnits.erase(it);
        else
            ++it;
    }
    ++frameCount;
    // Exactly one of the two closes the frame, as both raise the frame number. The sweep sets the
    // counter to 0, which also passes the test below, so a sweep is followed by a candidate
    // refresh on the same frame.
    if (frameCount < sweepPeriod)
        window->endFrame();
    else
    {
        frameCount = 0;
        window->sweep();
    }
    if (frameCount % candidatePeriod == 0)
        refreshCandidates();
}

void TargetDisplayWindowUpdator::refreshCandidates()
{
    // Cleared before the checks, so without a game or a unit list no old pointers stay behind.
    candidateItems.clear();
    candidateUnits.clear();
    if (game == nullptr)
        return;
    if (game::ItemList *items = game->getItemList())
        for (game::Item *item : items->items)
            if (item != nullptr && item->getHighlightStyle() >= 0 &&
                distanceSquaredFromViewer(item->getPosition()) < itemCandidateRange2)
                candidateItems.push_back(item);
    game::UnitList *units = game->getUnitList();
    if (units == nullptr)
        return;
    GameUI *ui = game->getGameUI();
    Vector3 viewer;
    if (ui != nullptr && ui->getFirstPersonUnit(0) != nullptr)
        viewer = ui->getFirstPersonUnit(0)->getPosition();
    else if (ui != nullptr && ui->getGameCamera() != nullptr)
        viewer = ui->getGameCamera()->getPosition();
    // The iterator belongs to this function and is freed when it returns.
    std::unique_ptr<game::IUnitListIterator> near(units->getNearbyAllUnits(viewer, unitRange2));
    while (near->iterateAvailable())
    {
        game::Unit *unit = near->iterateNext();
        // A unit without a highlight still counts while a lock is building on it, because
        // updateUnit() draws the lock separately.
        if (unit != nullptr && (unit->getHighlightValue() >= 0 || unit->getTargetLockLevel() > 0))
            candidateUnits.push_back(unit);
    }
}

// Starts a rising text over a unit. A unit carries one at a time: a request made while another
// still runs is dropped, and so is one for a unit 30 or more away or without a bounding box.
// Nothing is queued for later.
void TargetDisplayWindowUpdator::risingMessage(game::Unit *unit, const std::string &textKey, int style)
{
    if (unit == nullptr)
    {
        Logger::getInstance()->error(
            "TargetDisplayWindowUpdator::risingMessage() - could not create a message for a null unit");
        return;
    }
    if (std::find(risingUnits.begin(), risingUnits.end(), unit) != risingUnits.end())
        return;
    const float d2 = distanceSquaredFromViewer(unit->getPosition());
    IVrell3D_Model *model = unitModel(*unit);
    Vector3 minimum, maximum;
    if (d2 >= risingStartRange2 || model == nullptr || !model->getBoundingBox(minimum, maximum))
        return;
    const ScreenRect frame = screenRectOfBox(camera(), minimum, maximum);
    const uint64_t key = unitTargetKey(*unit, TargetSlot::Rising);
    if (window->showRisingTarget(key, frame.x, frame.y, frame.w, frame.h, d2 / risingStartRange2, style))
        window->setTargetText(key, textKey);
    risingUnits.push_back(unit);
}

void registerTargetDisplayWindow()
{
    // A static local: the creator is made on the first call and further calls make no second one.
    static CombatSubWindowCreator<TargetDisplayWindowUpdator> targetDisplay("TargetDisplayWindow");
}

} // namespace ui
