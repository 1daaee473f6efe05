/*
 * Shows hint messages in one shared window, with a queue per style that owns its text area and
 * timing. A message passes from the subwindow to the manager, which finds or makes the queue of
 * its style; the queue shows it at once or holds it until the style's gap has passed. Fades, life
 * times and waiting messages move on in update, where the manager also deletes finished queues.
 * Transparency runs from 0 (fully visible) to 1 (invisible); the fade state is 0 for steady, 1 for
 * fading in and 2 for fading out.
 */
#include "ui/ElaborateHintMessageWindow.h"

#include "core/LocaleManager.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelLocaleGuiBuilder.h"
#include "ui/HudSupport.h"
#include "ui/GameUI.h"

#include <cmath>

namespace ui
{

// [SECTION] Queues

namespace
{
// The style is part of the key: "none" with "fading" reads "gui_elaborate_hint_none_fading".
int styleInt(const std::string &style, const char *element, int defaultValue)
{
    return getLocaleGuiInt(("gui_elaborate_hint_" + style + "_" + element).c_str(), defaultValue);
}
} // namespace

StyledMessageQueue::StyledMessageQueue(game::Game *game, Wexel *gui, WexelWindow *window, const std::string &style)
    : game(game)
{
    // 1.
    builder = std::make_unique<WexelLocaleGuiBuilder>(gui);
    fadeStartTime = Timer::getTime();
    // 2.
    builder->SetName(std::string(StyledMessageManager::baseName) + "_" + style);
    text = builder->CreateFormattedText("formatted_text", window, 0);
    // 3.
    fading = styleInt(style, "fading", 0) != 0;
    fadingTime = styleInt(style, "fading_time", 1000);
    lifeTime = styleInt(style, "life_time", 10000);
    immortal = styleInt(style, "immortal", 0) != 0;
    queueTime = styleInt(style, "queue_time", 0);
    // 4.
    fadeState = fading ? 1 : 0;
    transparency = fading ? 1.0f : 0.0f;
    // 5.
    startTime = Timer::getTime();
    if (fadeState != 0 && fading)
    {
        fadeState = 1;
        // The fade start is dated back by the part already done, so the fade goes on from the
        // current transparency. Here that is 1, so it starts now.
        fadeStartTime = Timer::getTime() - static_cast<int>(std::lround((1.0f - transparency) * fadingTime));
        update();
    }
    // 6.
    startTime = 0;
    // With a start time of 0 a mortal queue that never gets a message counts as past its life and
    // can end by itself. It also lets the first message through, as addPending then measures the
    // gap from 0.
    update();
}

StyledMessageQueue::~StyledMessageQueue()
{
    delete text;
    text = nullptr;
}

void StyledMessageQueue::showMessage(const std::string &message)
{
    if (text == nullptr)
        return;
    if (addPending(message))
        return;
    setText(message);
    startMessage();
}

// Returns true when the message was put in the list, false when the caller must show it now. Once
// something waits, a new message goes behind it even if the gap is over, which keeps the order.
// With a gap of 3000 and a start at 10000, messages arriving at 11000 and 11500 are due at 13000
// and 16000.
bool StyledMessageQueue::addPending(const std::string &message)
{
    if (queueTime < 1)
        return false;
    const int now = Timer::getTime();
    const int showTime = (pending.empty() ? startTime : pending.back().showTime) + queueTime;
    if (pending.empty() && now >= showTime)
        return false;
    pending.push_back({showTime, message});
    return true;
}

void StyledMessageQueue::startMessage()
{
    const int now = Timer::getTime();
    startTime = now;
    // A started message is not over, also in a style that neither fades nor
    // lives forever: it stays its life time.
    finished = false;
    if (fadeState != 0 && fading)
    {
        fadeState = 1;
        // A message that arrives during a fade out turns it round without a jump: at transparency
        // 0.4 and a fading time of 1000 the start is set 600 ms back, and update computes 0.4
        // again.
        fadeStartTime = now - static_cast<int>(std::lround((1.0f - transparency) * fadingTime));
        update();
    }
}

void StyledMessageQueue::setText(const std::string &message)
{
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    // Tags are taken when the text is set, so the speech of a waiting message plays when it
    // appears and not when it is queued. Without a game UI no sound is played.
    const std::string shown = takeSpeechTags(message,
                                             [ui](bool stream, const std::string &file)
                                             {
                                                 if (ui == nullptr)
                                                     return;
                                                 if (stream)
                                                     ui->playStreamedSound(file.c_str());
                                                 else
                                                     ui->playGUISound(file.c_str(), 100);
                                             });
    if (text != nullptr)
        text->SetText(shown);
}

void StyledMessageQueue::applyTransparency()
{
    if (text != nullptr)
        text->SetTransparency(static_cast<int>(std::lround(transparency * 100.0f)));
}

void StyledMessageQueue::update()
{
    const int now = Timer::getTime();
    // 1. Fading in.
    if (fadeState == 1)
    {
        const int t = now - fadeStartTime;
        // Falls from 1 to 0: 250 ms into a fade of 1000 gives 0.75. A fading time of 0 skips the
        // division and ends the fade at once.
        const float v = fadingTime > 0 ? 1.0f - static_cast<float>(t) / static_cast<float>(fadingTime) : 0.0f;
        if (t <= fadingTime && v > 0)
            transparency = v;
        else
        {
            fadeState = 0;
            transparency = 0;
        }
        applyTransparency();
    }
    if (!immortal)
    {
        // 2. Fading out until the life time ends.
        if (fadeState == 2)
        {
            const int end = startTime + lifeTime;
            // Measured back from the end of the life: with 200 ms left of a 1000 ms fade the value
            // is 0.8. A negative value means the fade has not begun, and the transparency stays as
            // it is.
            const float v = fadingTime > 0 ? 1.0f - static_cast<float>(end - now) / static_cast<float>(fadingTime)
                                           : 1.0f;
            if (now > end || v >= 1)
            {
                finished = true;
                fadeState = 0;
                transparency = 1;
            }
            else if (v > 0)
                transparency = v;
            applyTransparency();
        }
        // 3.
        if (!finished && fadeState == 0 && fading && now >= startTime + lifeTime - fadingTime)
            fadeState = 2;
        // A style without fading keeps its transparency and just ends when the life time is over.
        if (!fading && now >= startTime + lifeTime)
            finished = true;
    }
    // 4. The next due message.
    if (!pending.empty())
    {
        // Waiting messages keep the queue alive; otherwise the manager would delete it together
        // with them.
        finished = false;
        if (now >= pending.front().showTime)
        {
            // The text is copied because pop_front destroys the entry. The entry must be gone
            // before startMessage, which can call update again and would find the same message
            // still due.
            const std::string message = pending.front().text;
            pending.pop_front();
            setText(message);
            startMessage();
        }
    }
}

// [SECTION] Manager

// The client number is the creator's; the hints do not depend on it.
StyledMessageManager::StyledMessageManager(Wexel *gui, game::Game *game, int)
    : gui(gui), game(game)
{
    builder = std::make_unique<WexelLocaleGuiBuilder>(gui);
    builder->SetMissingKeyLog(false, "missing_locales.txt");
    window = gui != nullptr ? builder->CreateWindow(baseName) : nullptr;
    if (window != nullptr)
        window->SetReactMask(0);
}

StyledMessageManager::~StyledMessageManager()
{
    // The queues' texts were created in the window, so they are deleted before it.
    for (auto &entry : queues)
        delete entry.second;
    queues.clear();
    delete window;
}

void StyledMessageManager::EffectEvent(WexelWindowEvent *event)
{
    hideAfterFadeOut(event);
}

// Never returns null: a missing queue is made on the spot. The pointer holds until update finds
// the queue finished, so fetch it again and do not keep it.
StyledMessageQueue *StyledMessageManager::getQueue(const std::string &style)
{
    auto found = queues.find(style);
    if (found != queues.end())
        return found->second;
    auto *queue = new StyledMessageQueue(game, gui, window, style);
    queues[style] = queue;
    return queue;
}

StyledMessageQueue *StyledMessageManager::findQueue(const std::string &style) const
{
    auto found = queues.find(style);
    return found != queues.end() ? found->second : nullptr;
}

void StyledMessageManager::showMessage(const std::string &style, const std::string &message)
{
    getQueue(style)->showMessage(message);
}

void StyledMessageManager::update()
{
    for (auto it = queues.begin(); it != queues.end();)
    {
        it->second->update();
        if (it->second->isFinished())
        {
            // The map holds plain pointers, so the queue is deleted by hand before its entry;
            // erase gives the next valid iterator.
            delete it->second;
            it = queues.erase(it);
        }
        else
            ++it;
    }
}

// [SECTION] Subwindow

ElaborateHintMessageWindow::ElaborateHintMessageWindow(Wexel *gui, game::Game *game, int clientNumber)
    : manager(new StyledMessageManager(gui, game, clientNumber))
{
}

ElaborateHintMessageWindow::~ElaborateHintMessageWindow()
{
    delete manager;
}

// Only the window is hidden. The queues are not paused, so later updates still run down life times
// and start waiting messages.
void ElaborateHintMessageWindow::hide(int fadeMs)
{
    hideHudWindow(manager->getWindow(), fadeMs);
}

void ElaborateHintMessageWindow::show(int fadeMs)
{
    showHudWindow(manager->getWindow(), fadeMs);
}

void ElaborateHintMessageWindow::update()
{
    manager->update();
}

void ElaborateHintMessageWindow::showMessage(const std::string &message)
{
    manager->showMessage(currentStyle, message);
}

void ElaborateHintMessageWindow::showMessage(const std::string &style, const std::string &message)
{
    manager->showMessage(style, message);
}

// The text belongs to the queue and goes with it, so the pointer must not be kept across updates.
WexelFormattedText *ElaborateHintMessageWindow::getStyleText(const std::string &style)
{
    return manager->getQueue(style)->getText();
}

void registerElaborateHintMessageWindow()
{
    static CombatSubWindowCreator<ElaborateHintMessageWindow> hints("ElaborateHintMessageWindow");
}

} // namespace ui
