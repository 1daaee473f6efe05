// The result screen of a survival run: the player's name, the time survived
// and the kills, the highscore list with stars above the mission's
// thresholds, and the buttons to go on. Going on stores the run among the
// scores (at most 20 kept) and marks the window done; the game then closes
// it. With name input on, the player types the name first.
#pragma once
#include "control/IKeyreader.h"
#include "game/GameStats.h"
#include "gui/WexelButton.h"

#include <memory>
#include <string>
#include <vector>

class Wexel;
class WexelWindow;
class WexelFormattedText;
class WexelLocaleGuiBuilder;

namespace game
{
class Game;
}

namespace ui
{

// The score template filled: every "($name)", "($time)", "($kills)" and the
// three score placeholders (filled with "0").
// A typed name as the formatted text shows it: its markup has no escape, so
// angle brackets become square ones and line ends spaces ("<h1>" in a name
// is no heading, "<br>" no line break).
std::string markupFreeName(const std::string &name);
std::string fillScoreTemplate(const std::string &text, const std::string &name, const std::string &time, int kills);

// The star an entry earns: 2 ultimate (above the ultimate threshold), 1
// developer (above the developer one), 0 none.
int scoreStar(int score, int developerThreshold, int ultimateThreshold);

class ScoreWindow final : public IWexelButtonListener, public IKeyreader
{
  public:
    static constexpr int maxNameLength = 20;
    static constexpr int maxSavedEntries = 20;
    static constexpr int goOnId = 1, restartId = 2, nameInputId = 3;

    ScoreWindow(Wexel *gui, game::Game *game, int player);
    ~ScoreWindow() override;
    ScoreWindow(const ScoreWindow &) = delete;
    ScoreWindow &operator=(const ScoreWindow &) = delete;

    bool isDone() const { return done; }
    void CursorEvent(WexelButtonEvent *event) override;
    void readKey(char character, int keycode, const char *keycodeName) override;

    // [SECTION] For the interface and tests
    const std::string &getName() const { return name; }
    const std::string &getScoreText() const { return scoreText; }
    const std::string &getNamesText() const { return namesText; }
    const std::string &getRanksText() const { return ranksText; }
    bool isReadingName() const { return keyreaderId != -1; }
    WexelButton *getGoOnButton() const { return goOn; }
    WexelButton *getRestartButton() const { return restart; }
    WexelButton *getNameInput() const { return nameInput; }
    // 1 developer, 2 ultimate per star shown, in list order.
    const std::vector<int> &getStarKinds() const { return starKinds; }
    const std::vector<game::ScoreRecord> &getShownEntries() const { return shownEntries; }

  private:
    void startScores(int forPlayer);
    void showList(bool withRun);
    void save();
    void deleteStars();
    std::string profileName() const;
    // The stored scores with this run placed among them, and its index.
    std::vector<game::ScoreRecord> entriesWithRun(int &runIndex) const;
    std::string scoreFile() const;

    Wexel *gui;
    game::Game *game;
    int player = 0;
    bool done = false;
    std::unique_ptr<WexelLocaleGuiBuilder> builder;
    WexelWindow *window = nullptr;
    WexelButton *clickCatcher = nullptr, *title = nullptr;
    WexelFormattedText *score = nullptr, *names = nullptr, *ranks = nullptr, *newScore = nullptr;
    std::string scoreTemplate;
    WexelButton *nameInput = nullptr, *namePrompt = nullptr;
    std::string promptCaption;
    WexelButton *fader = nullptr, *goOn = nullptr, *restart = nullptr;
    std::vector<WexelButton *> stars;
    std::vector<int> starKinds;
    std::vector<game::ScoreRecord> shownEntries;
    std::string name;
    int keyreaderId = -1;
    std::string scoreText, namesText, ranksText;
};

} // namespace ui
