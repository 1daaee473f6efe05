// The game's video player: engine playback with its time taken out of the
// game clock, or an external player waited for until it exits or the game
// window closes.
#include "ui/GameVideoPlayer.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "platform/engine/IVrell3D.h"
#include "platform/win/Clock.h"
#include "platform/win/Process.h"
#include "platform/win/Window.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace ui
{
namespace
{

// A program name as the process starter finds it: a path, or a name on PATH.
bool programExists(const std::string &program)
{
    std::error_code ignored;
    if (program.find('/') != std::string::npos)
        return std::filesystem::is_regular_file(program, ignored);
    const char *path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (!rest.empty())
    {
        const size_t colon = rest.find(':');
        const std::string_view directory = rest.substr(0, colon);
        if (!directory.empty() && std::filesystem::is_regular_file(std::filesystem::path(directory) / program, ignored))
            return true;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

// The game window has a close or quit waiting, or the process was told to end.
bool gameClosing(IVrell3D *engine)
{
    if (win::terminationRequested())
        return true;
    win::HWND window = engine != nullptr ? engine->getWindowHandle() : nullptr;
    win::MSG message;
    return window != nullptr && win::PeekMessage(&message, window) &&
           (message.message == win::WM_CLOSE || message.message == win::WM_QUIT);
}

} // namespace

std::string GameVideoPlayer::findExternalPlayer()
{
    game::GameOption *option =
        game::GameOptionManager::getInstance()->getOptionById(game::OPTION_EXTERNAL_VIDEO_PLAYER_PROGRAM);
    const char *chosen = option != nullptr ? option->getStringValue() : nullptr;
    if (chosen != nullptr && chosen[0] != '\0')
        return chosen;
    for (const char *program : defaultPlayers)
        if (programExists(program))
            return program;
    return "";
}

std::vector<std::string> GameVideoPlayer::playerArguments(const std::string &program, const char *fileName)
{
    std::string file = fileName != nullptr ? fileName : "";
    // A name that begins with "-" would be read as one of the player's options.
    if (!file.empty() && file[0] == '-')
        file = "./" + file;
    return {program, file};
}

void GameVideoPlayer::playVideo(IVrell3D *engine, const char *fileName, IPCMStreamBuilder *streamBuilder)
{
    Logger *log = Logger::getInstance();
    const std::string name = fileName != nullptr ? fileName : "(null)";
    if (!game::getOptionBool(game::OPTION_VIDEO_ENABLED))
    {
        log->debug("GameVideoPlayer::playVideo - Videos disabled, skipping video play.");
        log->debug(name);
        return;
    }
    log->debug("GameVideoPlayer::playVideo - About to play a video.");
    log->debug(name);
    if (!game::getOptionBool(game::OPTION_EXTERNAL_VIDEO_PLAYER))
    {
        Timer::update();
        const int start = Timer::getTime();
        if (engine != nullptr && fileName != nullptr)
            engine->playVideo(fileName, streamBuilder);
        Timer::update();
        Timer::addSkipTime(Timer::getTime() - start);
        Timer::update();
        return;
    }
    if (fileName == nullptr)
        return;
    log->debug("GameVideoPlayer::playVideo - Using external video player.");
    const std::string program = findExternalPlayer();
    const std::vector<std::string> argv = playerArguments(program, fileName);
    log->debug(program + " " + fileName);
    win::Process player;
    if (program.empty() || !programExists(program) || !player.start(argv))
    {
        log->warning("GameVideoPlayer::playVideo - No external video player could be started" +
                     (program.empty() ? std::string(".") : " (" + program + ")."));
        return;
    }
    while (player.isRunning())
    {
        if (gameClosing(engine))
        {
            // The player goes on alone; the game follows its window.
            player.detach();
            return;
        }
        win::Sleep(10);
    }
}

} // namespace ui
