// Rich-text hints in named styles: each style has its own formatted-text
// area, fade, life time and minimum gap between messages, all from
// "gui_elaborate_hint_<style>_" keys. Speech tags in a message are played
// and taken out of the text.
#pragma once
#include "gui/WexelWindow.h"
#include "ui/CombatSubWindow.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

class WexelFormattedText;
class WexelLocaleGuiBuilder;

namespace ui
{

// The text without its "<audiofile:...>" and "<audiofilestream:...>" tags;
// each is handed to play (streamed, file) in text order. Other tags stay.
std::string takeSpeechTags(const std::string &text, const std::function<void(bool, const std::string &)> &play);

class StyledMessageQueue
{
  public:
    StyledMessageQueue(game::Game *game, Wexel *gui, WexelWindow *window, const std::string &style);
    ~StyledMessageQueue();
    StyledMessageQueue(const StyledMessageQueue &) = delete;
    StyledMessageQueue &operator=(const StyledMessageQueue &) = delete;

    void showMessage(const std::string &message);
    void update();
    bool isFinished() const { return finished; }
    WexelFormattedText *getText() const { return text; }
    float getTransparency() const { return transparency; }
    int getFadeState() const { return fadeState; }
    int getPendingCount() const { return static_cast<int>(pending.size()); }
    int getStartTime() const { return startTime; }

  private:
    struct PendingMessage
    {
        int showTime;
        std::string text;
    };
    bool addPending(const std::string &message);
    void startMessage();
    void setText(const std::string &message);
    void applyTransparency();

    bool finished = false;
    WexelFormattedText *text = nullptr;
    std::unique_ptr<WexelLocaleGuiBuilder> builder;
    int fadeState = 0;
    float transparency = 0;
    bool immortal = false;
    bool fading = false;
    int startTime = 0;
    int fadeStartTime = 0;
    int fadingTime = 1000;
    int lifeTime = 10000;
    int queueTime = 0;
    std::list<PendingMessage> pending;
    game::Game *game;
};

class StyledMessageManager : public IWexelWindowListener
{
  public:
    static constexpr const char *baseName = "elaborate_hint";

    StyledMessageManager(Wexel *gui, game::Game *game, int clientNumber);
    ~StyledMessageManager() override;
    StyledMessageManager(const StyledMessageManager &) = delete;
    StyledMessageManager &operator=(const StyledMessageManager &) = delete;

    void EffectEvent(WexelWindowEvent *event) override;
    void showMessage(const std::string &style, const std::string &message);
    StyledMessageQueue *getQueue(const std::string &style);
    // Null while the style has no queue.
    StyledMessageQueue *findQueue(const std::string &style) const;
    // Each queue steps; finished ones go.
    void update();
    WexelWindow *getWindow() const { return window; }

  private:
    Wexel *gui;
    game::Game *game;
    WexelWindow *window = nullptr;
    std::unique_ptr<WexelLocaleGuiBuilder> builder;
    std::map<std::string, StyledMessageQueue *> queues;
};

class ElaborateHintMessageWindow : public ICombatSubWindow
{
  public:
    ElaborateHintMessageWindow(Wexel *gui, game::Game *game, int clientNumber);
    ~ElaborateHintMessageWindow() override;
    ElaborateHintMessageWindow(const ElaborateHintMessageWindow &) = delete;
    ElaborateHintMessageWindow &operator=(const ElaborateHintMessageWindow &) = delete;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;

    void setStyle(const std::string &name) { currentStyle = name; }
    const std::string &getStyle() const { return currentStyle; }
    void showMessage(const std::string &message);
    void showMessage(const std::string &style, const std::string &message);
    // Makes the style's queue when it has none.
    WexelFormattedText *getStyleText(const std::string &style);
    StyledMessageManager *getManager() const { return manager; }

  private:
    StyledMessageManager *manager;
    std::string currentStyle = "none";
};

} // namespace ui
