// The survival result screen.
#include "ui/ScoreWindow.h"

#include "control/GameController.h"
#include "core/Conversion.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "gui/Wexel.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelLocaleGuiBuilder.h"
#include "gui/WexelWindow.h"
#include "ui/GameUI.h"
#include "ui/ScreenLayout.h"

#include <string_view>
#include <utility>

namespace ui
{

using namespace layout;

namespace
{
constexpr int fadeMs = 500;
constexpr int keyEscape = 1, keyEnter = 28, keyBackspace = 14;
} // namespace

std::string markupFreeName(const std::string &name)
{
    // Names end up inside formatted text, where angle brackets would be read as tags: "<b>Al"
    // becomes "[b]Al". Line breaks become blanks so that a name stays on one line. The length
    // never changes.
    std::string shown = name;
    for (char &c : shown)
        if (c == '<')
            c = '[';
        else if (c == '>')
            c = ']';
        else if (c == '\n' || c == '\r')
            c = ' ';
    return shown;
}

std::string fillScoreTemplate(const std::string &text, const std::string &name, const std::string &time, int kills)
{
    // One pass over the template: what a placeholder gives (a profile name
    // holding "($kills)") is not read again.
    const std::pair<std::string_view, std::string> fills[] = {
        {"($name)", markupFreeName(name)}, {"($time)", time},     {"($kills)", std::to_string(kills)},
        {"($totalscore)", "0"},            {"($scoretime)", "0"}, {"($scorekills)", "0"},
    };
    std::string filled;
    // The loop header does not advance i; each round moves it past a whole placeholder or past one
    // character. With 12 kills, "Kills: ($kills)" copies seven characters, then adds "12" and
    // skips eight.
    for (size_t i = 0; i < text.size();)
    {
        bool replaced = false;
        for (const auto &[key, value] : fills)
            if (text.compare(i, key.size(), key) == 0)
            {
                filled += value;
                i += key.size();
                replaced = true;
                break;
            }
        if (!replaced)
            filled += text[i++];
    }
    return filled;
}

int scoreStar(int score, int developerThreshold, int ultimateThreshold)
{
    // The higher threshold is tested first, and a score must exceed a threshold, not just reach
    // it. With thresholds 100 and 200, a score of 100 gives 0, 150 gives 1, 200 gives 1 and 201
    // gives 2.
    if (score > ultimateThreshold)
        return 2;
    return score > developerThreshold ? 1 : 0;
}

ScoreWindow::ScoreWindow(Wexel *gui, game::Game *game, int player) : gui(gui), game(game), player(player)
{
    if (gui == nullptr)
        return;
    // 1. The report file stays unwritten.
    builder = std::make_unique<WexelLocaleGuiBuilder>(gui);
    builder->SetMissingKeyLog(false, "scorewindow.txt");
    window = builder->CreateWindow("scorewindow");
    if (window == nullptr)
        return;
    // 2.
    clickCatcher = gui->CreateSimpleTextButton(window, 0, 0, 1024, 768, nullptr, nullptr, nullptr, "", 0);
    // It covers the whole 1024 x 768 area. Its clicks arrive in CursorEvent, which does nothing
    // with them.
    if (clickCatcher != nullptr)
        clickCatcher->SetListener(this);
    // 3.
    title = builder->CreateButton("title", window, 0);
    if (title != nullptr)
        title->SetDisabled(true);
    score = builder->CreateFormattedText("textarea", window, 0);
    // Kept with its placeholders, since startScores fills it anew for each player.
    scoreTemplate = guiText("gui_scorewindow_textarea_text");
    // Names and ranks are built from the same keys and so share one area. They are two separate
    // texts, so that the ranks can have their own alignment.
    names = builder->CreateFormattedText("highscores", window, 0);
    ranks = builder->CreateFormattedText("highscores", window, 0);
    if (ranks != nullptr)
        ranks->SetTextHAlign(1);
    newScore = builder->CreateFormattedText("newscore", window, 0);
    if (newScore != nullptr)
        newScore->SetText("");
    // 5 before 4: the name prompt exists when the scores ask for a name.
    nameInput = builder->CreateButton("nameinput", window, nameInputId);
    namePrompt = builder->CreateButton("nametext", window, 0);
    // These two only display: the typing arrives through readKey, not through the buttons.
    for (WexelButton *button : {nameInput, namePrompt})
        if (button != nullptr)
            button->SetDisabled(true);
    if (namePrompt != nullptr)
    {
        // The caption is remembered and blanked here; startScores shows it only when a name is
        // asked for.
        promptCaption = namePrompt->GetFullText();
        namePrompt->SetText("");
    }
    // 4.
    window->Raise();
    window->StartEffect(WEXEL_EFFECT_FADE_IN, fadeMs);
    window->Show();
    // Has to stay last: it fills the texts made above and needs the template and the prompt
    // caption.
    startScores(player);
}

ScoreWindow::~ScoreWindow()
{
    // The reader is taken out first, since the controller was given a pointer to this object. An
    // id of -1 means none is registered.
    if (keyreaderId != -1)
        if (GameUI *ui = game != nullptr ? game->getGameUI() : nullptr)
            if (GameController *controller = ui->getController(0))
                controller->removeKeyreader(keyreaderId);
    deleteStars();
    // Parts go before the window they were created in, and the builder goes last. Parts that were
    // never made are null, which delete accepts.
    for (WexelButton *button : {fader, goOn, restart, nameInput, namePrompt, title, clickCatcher})
        delete button;
    for (WexelFormattedText *text : {score, names, ranks, newScore})
        delete text;
    delete window;
    builder.reset();
}

void ScoreWindow::deleteStars()
{
    for (WexelButton *star : stars)
        delete star;
    // Both lists are cleared together, because entry i of starKinds describes star i.
    stars.clear();
    starKinds.clear();
}

std::string ScoreWindow::profileName() const
{
    // Gives an empty name when the game, its profiles or the player's current profile is missing.
    game::GameProfiles *profiles = game != nullptr ? game->getGameProfiles() : nullptr;
    const char *current = profiles != nullptr ? profiles->getCurrentProfile(player) : nullptr;
    return current != nullptr ? current : "";
}

std::string ScoreWindow::scoreFile() const
{
    game::GameStats *stats = game != nullptr ? game->getGameStats(player) : nullptr;
    return stats != nullptr ? stats->getScoreFileName() : "";
}

std::vector<game::ScoreRecord> ScoreWindow::entriesWithRun(int &runIndex) const
{
    std::vector<game::ScoreRecord> records;
    // Stays -1 when there are no statistics, so that no entry is taken for the run.
    runIndex = -1;
    game::GameStats *stats = game != nullptr ? game->getGameStats(player) : nullptr;
    if (stats == nullptr)
        return records;
    const std::string file = scoreFile();
    // The file is read afresh on each call and the run is inserted only into this copy, so showing
    // the list and saving it each start from the stored scores. The member name goes into the
    // run's entry and must be set before the call.
    game::GameStats::loadScores(file.c_str(), records);
    stats->insertSurvivorScore(records, &runIndex, name.c_str());
    return records;
}

void ScoreWindow::startScores(int forPlayer)
{
    // 1.
    player = forPlayer;
    done = false;
    for (WexelFormattedText *text : {names, ranks})
        if (text != nullptr)
            text->SetText("");
    namesText.clear();
    ranksText.clear();
    deleteStars();
    name.clear();
    // 2.
    int seconds = 0, kills = 0;
    // Without statistics both values stay 0 and the template is still filled.
    if (game::GameStats *stats = game != nullptr ? game->getGameStats(player) : nullptr)
        stats->getSurvivorScore(&seconds, &kills, nullptr, nullptr, nullptr);
    // 3.
    scoreText = fillScoreTemplate(scoreTemplate, profileName(), secondsToTimeString(seconds), kills);
    if (score != nullptr)
        score->SetText(scoreText);
    // 4. With name input the list waits for the name, whose reader starts
    //    here (else the list and its buttons would never come).
    if (!game::getOptionBool(game::OPTION_SCOREWINDOW_NAME_INPUT))
    {
        showList(false);
        return;
    }
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    GameController *controller = ui != nullptr ? ui->getController(0) : nullptr;
    // The id check keeps one reader at a time when the scores are started again for another player
    // before a name was entered.
    if (controller != nullptr && keyreaderId == -1)
        keyreaderId = controller->addKeyreader(this);
    if (namePrompt != nullptr)
        namePrompt->SetText(promptCaption.c_str());
    // The name is shown between a prompt sign and a cursor sign, so an empty name reads ">_".
    if (nameInput != nullptr)
        nameInput->SetText((">" + name + "_").c_str());
}

void ScoreWindow::showList(bool withRun)
{
    // 1.
    if (!game::getOptionBool(game::OPTION_SCOREWINDOW_NAME_INPUT))
        name = profileName();
    // 2.
    int runIndex = -1;
    const std::vector<game::ScoreRecord> entries = entriesWithRun(runIndex);
    // 3.
    namesText.clear();
    ranksText.clear();
    shownEntries.clear();
    std::vector<int> shownScores;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const game::ScoreRecord &entry = entries[i];
        const bool run = int(i) == runIndex;
        if (run && !withRun)
            continue;
        // The rank is the place in the full list, counted from 1 and with the run included even
        // when it is not shown.
        const std::string rank = std::to_string(i + 1);
        // The run is set in the h1 font and the others in bold, but each entry has four line
        // breaks in both texts. Keep these counts equal, or the ranks would drift away from their
        // names.
        if (run)
        {
            namesText += "<h1>" + markupFreeName(entry.playerName) + "</h1><br><i>" + entry.time + " (" + entry.score + "p)</i><br><br><br>";
            ranksText += "   <h1>" + rank + ".</h1><br><br><br><br>";
        }
        else
        {
            namesText += "<b>" + markupFreeName(entry.playerName) + "</b><br>" + entry.time + " (" + entry.score + "p)<br><br><br>";
            ranksText += "   <b>" + rank + ".</b><br><br><br><br>";
        }
        shownEntries.push_back(entry);
    }
    // 4.
    for (WexelFormattedText *text : {names, ranks})
        if (text != nullptr)
        {
            text->SetText(text == names ? namesText : ranksText);
            text->Move(0, 25, false, false);
        }
    // 5. Stars, one per shown entry above a threshold.
    deleteStars();
    int developer = 0, ultimate = 0;
    const char *missionId = game != nullptr ? game->getMissionId() : nullptr;
    const std::string mission = std::string("survival\\") + (missionId != nullptr ? missionId : "");
    // Without thresholds for this mission no stars are made.
    if (window != nullptr && game::GameStats::getSurvivalStarScores(mission.c_str(), &developer, &ultimate))
        for (size_t i = 0; i < shownEntries.size(); ++i)
        {
            // Scores are stored as text and have to be converted before they are compared.
            const int kind = scoreStar(stringToInt(shownEntries[i].score.c_str()), developer, ultimate);
            if (kind == 0)
                continue;
            const std::string key = kind == 2 ? "gui_scorewindow_ultimatestar" : "gui_scorewindow_developerstar";
            // The star takes its height from part i of the rank text, or 0 when there is no such
            // part. The 25 added below equals the 25 the two texts are moved by.
            const int lineY = ranks != nullptr && i < ranks->GetParts().size() ? ranks->GetParts()[i]->GetY() : 0;
            const int x = guiInt(key + "_x") + (ranks != nullptr ? ranks->GetX() : 0);
            WexelButton *star =
                gui->CreateSimpleImageButton(window, x, guiInt(key + "_y") + lineY + 25, guiInt(key + "_w"),
                                             guiInt(key + "_h"), nullptr, nullptr, nullptr,
                                             orNull(guiFile(key + "_img")), 0, nullptr, true);
            if (star == nullptr)
                continue;
            // A star is only a picture and takes no clicks. Its kind is stored at the same index,
            // and entries without a star add nothing to either list.
            star->SetDisabled(true);
            stars.push_back(star);
            starKinds.push_back(kind);
        }
    // 6.
    delete fader;
    fader = builder != nullptr ? builder->CreateButton("scorefader", window, 0) : nullptr;
    if (fader != nullptr)
        fader->SetDisabled(true);
    // 7.
    delete goOn;
    delete restart;
    // Cleared before the return below: without a builder, the destructor would otherwise delete
    // the old buttons a second time.
    goOn = restart = nullptr;
    static const int nextEnabled[3] = {game::OPTION_2ND_PLAYER_ENABLED, game::OPTION_3RD_PLAYER_ENABLED,
                                       game::OPTION_4TH_PLAYER_ENABLED};
    // The table is indexed by the current player and holds the option of the following one: player
    // 0 looks at the second player's. Player 3 has no successor, and the range check also keeps
    // the index inside the three entries.
    const bool next = game != nullptr && game->isCooperative() && player >= 0 && player < 3 &&
                      game::getOptionBool(nextEnabled[player]);
    if (builder == nullptr)
        return;
    if (next)
    {
        goOn = builder->CreateButton("nextplayerbutton", window, goOnId);
        if (goOn != nullptr)
            goOn->SetText(guiText("gui_scorewindow_closebutton_text").c_str());
    }
    else
    {
        goOn = builder->CreateButton("closebutton", window, goOnId);
        if (goOn != nullptr)
            goOn->SetText(guiText("gui_close").c_str());
        // Made only when no player follows; otherwise restart stays null and the loop below skips
        // it.
        restart = builder->CreateButton("restartbutton", window, restartId);
    }
    for (WexelButton *button : {goOn, restart})
        if (button != nullptr)
        {
            button->SetListener(this);
            button->SetDisabled(false);
        }
}

void ScoreWindow::CursorEvent(WexelButtonEvent *event)
{
    if (event == nullptr || event->type != 1 || event->button == nullptr)
        return;
    const int id = event->button->GetId();
    // Restart goes on as well; nothing restarts.
    if ((id == goOnId || id == restartId) && event->button != clickCatcher)
        save();
}

void ScoreWindow::save()
{
    // 1.
    done = true;
    // 2.
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    // Nothing is written for a player without a first-person unit, but done is already set by
    // then. The range is tested before player is used for the lookup.
    if (ui == nullptr || player < 0 || player >= GameUI::playerCount || ui->getFirstPersonUnit(player) == nullptr)
        return;
    // 3.
    if (!game::getOptionBool(game::OPTION_SCOREWINDOW_NAME_INPUT))
        name = profileName();
    // 4.
    int runIndex = -1;
    // Built anew from the file and always with the run, even if the list on the screen left it
    // out.
    std::vector<game::ScoreRecord> entries = entriesWithRun(runIndex);
    // Cut after the insertion, so the run competes with the older scores: placed beyond the limit
    // it is dropped, placed higher it pushes the last one out.
    if (entries.size() > size_t(maxSavedEntries))
        entries.resize(size_t(maxSavedEntries));
    const std::string file = scoreFile();
    game::GameStats::saveScores(file.c_str(), entries);
}

void ScoreWindow::readKey(char character, int keycode, const char *)
{
    // Without a registered reader no input is open, so late keys must not change the name.
    if (keyreaderId == -1)
        return;
    // 1.
    if (keycode == keyEscape || keycode == keyEnter)
    {
        // Escape and Enter both finish the input, but only with a name; until then the reader
        // stays and the list does not appear.
        if (name.empty())
            return;
        GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
        if (GameController *controller = ui != nullptr ? ui->getController(0) : nullptr)
            controller->removeKeyreader(keyreaderId);
        // Tells the destructor that there is nothing left to remove and lets startScores register
        // a reader again.
        keyreaderId = -1;
        for (WexelButton *button : {nameInput, namePrompt})
            if (button != nullptr)
                button->SetText("");
        // Now that the name is known, the list comes with the run in it, together with the buttons
        // to go on.
        showList(true);
        return;
    }
    // 2-3.
    if (keycode == keyBackspace)
    {
        // Removing from an empty string is undefined, hence the check. The key is tested before
        // the character, so that a character delivered with Backspace is not added to the name.
        if (!name.empty())
            name.pop_back();
    }
    else if (character != 0 && name.size() < size_t(maxNameLength))
        name += character;
    else if (character == 0)
        return;
    // 4.
    if (nameInput != nullptr)
        nameInput->SetText((">" + name + "_").c_str());
}

} // namespace ui
