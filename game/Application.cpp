// The game program: start-up, the main loop in 15 ms game ticks, and
// shut-down, each in its fixed order.
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/ModManager.h"
#include "core/Parser.h"
#include "core/StandardPackage.h"
#include "core/Timer.h"
#include "core/ZipPackage.h"
#include "game/CommandLine.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/LoggerSink.h"
#include "game/OptionApplier.h"
#include "game/Shell.h"
#include "game/ShellGui.h"
#include "game/ShellOptions.h"
#include "game/ShellSound.h"
#include "game/Version.h"
#include "game/WindowHook.h"
#include "gui/Wexel.h"
#include "items/PartType.h"
#include "items/PlayerWeaponry.h"
#include "platform/engine/IVrell3D.h"
#include "platform/input/InputDevices.h"
#include "platform/win/Clock.h"
#include "platform/win/Process.h"
#include "platform/win/Window.h"
#include "script/ScriptManager.h"
#include "gui/WexelVrellDriver.h"
#include "sound/MusicPlaylist.h"
#include "control/GameCamera.h"
#include "ui/CombatSelectionRectangle.h"
#include "ui/DebugDataView.h"
#include "ui/CombatWindow.h"
#include "ui/CursorImages.h"
#include "ui/DefaultGuiResources.h"
#include "ui/GameConsoleWindow.h"
#include "ui/GameUI.h"
#include "ui/GameVideoPlayer.h"
#include "ui/LoadingMessageFrame.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"
#include "ui/SmallWindows.h"
#include "ui/UIEffects.h"
#include "units/UnitActor.h"
#include "units/UnitType.h"
#include "visual/models/Animator.h"
#include "visual/models/ProceduralTextureManager.h"
#include "visual/models/VisualObjectModel.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace shell
{
namespace
{
// Lines the console takes a frame; the rest wait for the next frames.
constexpr size_t consoleLinesPerFrame = 64;

// [SECTION] Messages

// Pumps the engine window's messages; false when the window is closing.
bool pumpMessages(win::HWND window)
{
    win::MSG message;
    while (win::PeekMessage(&message, window))
    {
        if (win::GetMessage(&message, window) > 0)
        {
            win::TranslateMessage(&message);
            win::DispatchMessage(&message);
        }
        else
        {
            // The window is closing: the interface is asked to quit, and the
            // shell ends its loop (also while inactive) itself.
            if (ui::getActiveGameUI() != nullptr)
                ui::getActiveGameUI()->requestQuit();
            return false;
        }
    }
    return true;
}

// [SECTION] Start-up

struct Session
{
    std::unique_ptr<norquell::ModManager> mods;
    ShellOptions options;
    std::unique_ptr<norquell::editor::Parser> mainConfig;
    bool windowed = false;
    bool compileOnly = false;
    std::unique_ptr<LoggerSink> loggerSink;
    IVrell3D *engine = nullptr;
    ShellGui gui;
    std::unique_ptr<ProceduralTextureManager> procedurals;
    std::unique_ptr<game::Game> game;
    ShellSound sound;
    std::unique_ptr<ui::GameConsoleWindow> consoleWindow;
    std::unique_ptr<ui::GameUI> gameUI;
};

// The frame and polygon rates over everything else, in the in-game font.
void drawRateOverlays(const FrameRateCounter &rates)
{
    const bool showFps = game::getOptionBool(game::OPTION_SHOW_FPS);
    const bool showPolys = game::getOptionBool(game::OPTION_SHOW_POLYS);
    auto *font = dynamic_cast<WexelVrellFont *>(ui::defaultGuiResources().ingameFont);
    if ((!showFps && !showPolys) || font == nullptr || font->GetEngineFont() == nullptr || engineScene == nullptr)
        return;
    const Vrell3D_Color white{1, 1, 1};
    int y = 0;
    if (showFps)
    {
        const std::string text = "FPS:" + std::to_string(rates.framesPerSecond);
        engineScene->drawText(font->GetEngineFont(), 0, 0, 16, 16, text.c_str(), 1, white);
        y = 16;
    }
    if (showPolys)
    {
        const int perFrame = rates.framesPerSecond < 1 ? 0 : rates.polygonsPerSecond / rates.framesPerSecond;
        const std::string perSecond = "POLYS PER S:" + std::to_string(rates.polygonsPerSecond);
        const std::string frame = "POLYS PER F:" + std::to_string(perFrame);
        engineScene->drawText(font->GetEngineFont(), 0, static_cast<float>(y), 16, 16, perSecond.c_str(), 1, white);
        engineScene->drawText(font->GetEngineFont(), 0, static_cast<float>(y + 16), 16, 16, frame.c_str(), 1,
                              white);
    }
}

// The input devices report into the game's log.
void logInputMessage(int level, const char *message)
{
    Logger::getInstance()->logAtLevel(level, message);
}

// The input devices, with every mouse clipped to the screen as seen at the
// mouse sensitivity and placed in its middle.
void startInput(IVrell3D *engine, const ShellOptions &options)
{
    int flags = inputDeviceFlags(options.mouseEnabled, options.keyboardEnabled, options.joystickEnabled);
    input_set_log_function(&logInputMessage);
    input_init(engine->getWindowHandle(), flags);
    input_set_acquired(true);
    int width = screenWidth, height = screenHeight;
    if (!options.mouseForceGivenBoundary)
        engine->getRenderSize(width, height);
    float sensitivity = clampMouseSensitivity(options.mouseSensitivity);
    int right = static_cast<int>(static_cast<float>(width) / sensitivity);
    int bottom = static_cast<int>(static_cast<float>(height) / sensitivity);
    input_set_mouse_limits(right, bottom, -2);
    input_set_mouse_position(right / 2, bottom / 2, -2);
    input_update();
}

// The picture of "load_screen" over the whole window while the game starts.
void showLoadScreen(IVrell3D *engine, const std::string &fileName)
{
    if (fileName.size() <= 3)
        return;
    IVrell3D_Texture *texture = engine->loadTexture(fileName.c_str());
    if (texture == nullptr)
        return;
    IVrell3D_Material *material = engine->createMaterial("Load screen");
    material->setBaseTexture(texture);
    int width = 0, height = 0;
    win::GetClientSize(engine->getWindowHandle(), width, height);
    engine->getScene()->drawPicture(material, 0, 0, width - 1, height - 1);
    engine->getScene()->render(true);
    material->release();
    texture->release();
}

enum class StartUp
{
    Started,
    OtherCopyRuns,
    NoRenderer,
    Stopped, // SIGTERM or SIGINT during the content steps: shut down in order
};

// Between the content steps of start-up, which can take long on a large
// data set: a termination asked for meanwhile ends the start there.
bool stopAsked(const char *step)
{
    if (!win::terminationRequested())
        return false;
    Logger::getInstance()->info(std::string("Start-up stopped before ") + step + ": termination requested.");
    return true;
}

// Runs start-up; the program ends at once unless it started.
StartUp startUp(Session &session, const std::vector<std::string> &commandLine)
{
    // 1. Single instance. The lock is taken by the check itself and held for
    // the whole run, so of two copies started together one is left.
    if (!win::ClaimInstance(getProgramName(), getProgramName()))
    {
        win::Sleep(3000);
        if (!win::ClaimInstance(getProgramName(), getProgramName()))
            return StartUp::OtherCopyRuns;
    }
    // 2. File packages: loose files before the archives.
    using namespace norquell::filesystem;
    FilePackageManager &packages = FilePackageManager::getInstance();
    packages.addPackage(std::make_shared<StandardPackage>(), 999);
    const char *archives[] = {"data1.nqz", "data2.nqz", "data3.nqz", "data4.nqz"};
    for (int i = 0; i < 4; ++i)
        packages.addPackage(std::make_shared<ZipPackage>(archives[i]), i + 1);
    // 3. Mods: the active mod's folder becomes the working directory, so
    //    that its loose files come first and its options, saves and log stay
    //    in it; the game folder's own loose files serve what it lacks.
    session.mods = std::make_unique<norquell::ModManager>(true);
    session.mods->enterActiveModDirectory();
    if (!session.mods->getActiveModName().empty())
    {
        packages.addPackage(std::make_shared<StandardPackage>(session.mods->getStartDirectory()), 998);
        ScriptManager::setGameFolder(session.mods->getStartDirectory());
    }
    // 4. Timer.
    Timer::init();
    // 5. "Config/main.txt".
    session.mainConfig = std::make_unique<norquell::editor::Parser>(false, false);
    InputStream mainFile = packages.getFile("Config/main.txt");
    session.mainConfig->readStream(mainFile, "Config/main.txt");
    // 6. Options.
    game::GameOptionManager::getInstance()->load();
    // 7. Command line.
    parseCommandLine(commandLine, session.windowed, session.compileOnly);
    // From here on nothing may choose the programs the game runs.
    game::GameOptionManager::getInstance()->lockProgramOptions();
    session.options = loadShellOptions();
    const ShellOptions &options = session.options;
    if (options.windowed)
        session.windowed = true;

    // 8. Engine instance with the logger sink, and the settings that must
    // precede the renderer.
    session.loggerSink = std::make_unique<LoggerSink>(Logger::getInstance());
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &packages, session.loggerSink.get());
    session.engine = engine;
    engine->setWindowMessageHook(&windowMessageHook);
    engine->setWindowClassName(getProgramName());
    engine->setWindowTitle(getProgramName());
    engine->setFakeShadowTextureQuality(options.shadowsLevel < 50 ? -1 : options.fakeShadowsTextureQuality);
    engine->setShadowTextureQuality(options.shadowsTextureQuality);
    engine->setLightingTextureQuality(options.lightingTextureQuality);
    engine->setGlow(options.renderGlow);
    engine->setReflectionQuality(options.renderReflection ? 50 : 0);
    if (!options.highQualityVideo)
        engine->setLowQualityVideo(true);

    // 9. Procedural textures.
    session.procedurals = std::make_unique<ProceduralTextureManager>();
    applyProceduralTextureSize(engine, *session.procedurals);
    // 10. Input and camera options, screen size, vertical sync, antialiasing.
    screenWidth = options.screenWidth;
    screenHeight = options.screenHeight;
    if (clampScreenSize(screenWidth, screenHeight))
    {
        // Saved as held, so that the next start opens a window again.
        Logger::getInstance()->warning("Screen size " + std::to_string(options.screenWidth) + " x " +
                                       std::to_string(options.screenHeight) + " is out of range; using " +
                                       std::to_string(screenWidth) + " x " + std::to_string(screenHeight) +
                                       ".");
        game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_SCREEN_WIDTH, screenWidth);
        game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_SCREEN_HEIGHT, screenHeight);
    }
    engine->setVSync(options.renderUseVsync);
    engine->setAntialiasSamples(options.antialiasSamples);

    // 11. Renderer and window.
    bool created;
    if (session.compileOnly)
    {
        engine->createWindowedRenderer(32, 32, false);
        created = true;
    }
    else if (session.windowed)
    {
        created = engine->createWindowedRenderer(screenWidth, screenHeight, options.windowTitlebar);
        if (options.maximizeWindow)
            win::ShowWindowMaximized(engine->getWindowHandle());
    }
    else
    {
        created = engine->createFullscreenRenderer(screenWidth, screenHeight, options.screenBpp);
        if (created)
        {
            engine->getScreenSize(screenWidth, screenHeight);
            clampScreenSize(screenWidth, screenHeight);
        }
    }
    if (!created)
    {
        std::string error = engine->getErrorString();
        if (error.empty())
            error = "The renderer could not be created.";
        engine->release();
        session.engine = nullptr;
        win::MessageBox(nullptr, error.c_str(), "Renderer initialization failure.");
        // The log's thresholds come first, so that the failure (and what led
        // to it) reaches "log.txt".
        OptionApplier::applyLoggerOptions();
        Logger::getInstance()->error("Failed to initialize renderer");
        Logger::getInstance()->error(error.c_str());
        Logger::cleanInstance();
        return StartUp::NoRenderer;
    }

    // 12. Display options; input devices and the mouse area.
    OptionApplier::applyDisplayOptions(engine);
    registerProceduralTextures(engine, *session.procedurals);
    startInput(engine, options);
    // 13. Texture detail, lightmaps, the scene and the load screen.
    engine->setTextureDetail(engineTextureDetail(options.textureDetailLevel));
    engine->setHighQualityLightmap(options.highQualityLightmap);
    engineScene = engine->getScene();
    engineScene->setAmbientColor({0, 0, 0});
    showLoadScreen(engine, session.mainConfig->getRootGroup().getValueWithDefault("load_screen", ""));
    // 14. Camera.
    IVrell3D_Camera *camera = engineScene->getCamera();
    camera->setRange(static_cast<float>(options.cameraRange));
    if (options.gameSideways)
        camera->setUpVector(0, 0, 1);
    else
        camera->setUpVector(0, 1, 0);
    // 15. GUI toolkit with its driver and default font; interface fonts and
    //     images, model and video services.
    session.gui =
        startGui(engine, screenWidth, screenHeight, clampMouseSensitivity(options.mouseSensitivity));
    ui::loadDefaultGuiResources(session.gui.gui);
    ui::setLoadingFrameContext(engineScene, session.gui.gui);
    ui::GUIImageHolder::setGUI(session.gui.gui);
    VisualObjectModel::setEngine(engine, engineScene);
    Animator::init(engine);
    // 16. Console window as the logger's listener, logger levels, banner.
    session.consoleWindow = std::make_unique<ui::GameConsoleWindow>(session.gui.gui);
    Logger::getInstance()->setListener(session.consoleWindow.get());
    OptionApplier::applyLoggerOptions();
    logVersionBanner();
    // 17. Cursors.
    for (int cursor = 0; cursor < 4; ++cursor)
        ui::setCursorImages(session.gui.gui, cursor);
    startCursors(session.gui.gui, options);
    // 18. Sound, when enabled: the library on the window, then the mixer.
    session.sound = startSound(engine->getWindowHandle());
    // 19. Part types, the Game, the GameUI, unit types, the first camera,
    //     Game::newGame.
    //     a. createPartTypes, then PlayerWeaponry::initWeaponry.
    if (stopAsked("the part types"))
        return StartUp::Stopped;
    game::createPartTypes();
    game::PlayerWeaponry::initWeaponry();
    //     b. The Game.
    session.game = std::make_unique<game::Game>();
    if (session.sound.soundLib != nullptr)
        session.sound.soundLib->setDeveloperProfileCheck([game = session.game.get()]
                                                         { return game->isDeveloperProfile(); });
    //     c. The GameUI, given the driver and the console, handed to the game
    //        and to activeGameUI (the mixer null when sound is off);
    //        "music_shuffle" shuffles the music playlist.
    session.gameUI =
        std::make_unique<ui::GameUI>(session.gui.gui, session.game.get(), engine, engineScene, session.sound.mixer);
    session.gameUI->setGuiDriver(session.gui.driver);
    session.gameUI->createConsole(session.consoleWindow.get());
    session.game->setGameUI(session.gameUI.get());
    ui::setActiveGameUI(session.gameUI.get());
    if (game::getOptionBool(game::OPTION_MUSIC_SHUFFLE))
        session.gameUI->getMusicPlaylist()->setShuffle(true);
    //     d. The unit actors, then the unit types.
    game::createUnitActors(session.game->getUnitWorld());
    if (stopAsked("the unit types"))
        return StartUp::Stopped;
    game::createUnitTypes();
    if (stopAsked("the new game"))
        return StartUp::Stopped;
    //     e. Camera 0 in mode 3; the camera time factor.
    session.gameUI->selectCamera(0);
    session.gameUI->getGameCamera()->setCameraMode(3);
    session.gameUI->setCameraTimeFactor(options.cameraTimeFactor > 0 ? options.cameraTimeFactor : 1.0f);
    //     f. Game::newGame, which opens the main menu.
    session.game->newGame(false);
    // 20. Logo videos, unless compile-only.
    if (!session.compileOnly)
    {
        IPCMStreamBuilder *builder =
            session.sound.mixer != nullptr ? session.sound.mixer->getPCMStreamBuilder() : nullptr;
        ui::GameVideoPlayer::playVideo(engine, "Data\\Videos\\logo.wmv", builder);
        ui::GameVideoPlayer::playVideo(engine, "Data\\Videos\\logo_pub.wmv", builder);
    }
    // 21. Menu background (the logo with it); then the loop's clocks start.
    session.gameUI->startMenuBackground(0);
    Timer::update();
    input_update();
    return StartUp::Started;
}

// [SECTION] Main loop

void fitGuiToWindow(Session &session)
{
    int width = 0, height = 0;
    session.engine->getRenderSize(width, height);
    clampScreenSize(width, height);
    if (session.gui.gui->FitScreen(width, height))
        Logger::getInstance()->debug("Window resized: the interface laid over " + std::to_string(width) + " x " +
                                     std::to_string(height) + ".");
}

void runMainLoop(Session &session)
{
    const ShellOptions &options = session.options;
    IVrell3D *engine = session.engine;
    win::HWND window = engine->getWindowHandle();

    const int loopStartTime = Timer::getTime();
    unsigned int gameTimeBase = static_cast<unsigned int>(loopStartTime);
    int frameTime = loopStartTime;
    int lastCameraTime = loopStartTime;
    int lastGuiTime = loopStartTime;
    FrameRateCounter rates;
    rates.lastFpsTime = loopStartTime;
    bool quitRequested = false;
    const int minimumFrame = minimumFrameTime(options.renderMaxFps);

    while (true)
    {
        // 1. Yield; the GUI reads cursors and buttons. A window resized
        //    since the last pass has the GUI laid over its new size first,
        //    so that the HUD and the menus stay where they belong on it.
        win::Sleep(0);
        fitGuiToWindow(session);
        session.gui.gui->UpdateMice();
        // 2-3. Catch-up and game ticks.
        gameTimeBase = catchUpGameTimeBase(gameTimeBase, static_cast<unsigned int>(frameTime));
        int ticks = takePendingTicks(gameTimeBase, static_cast<unsigned int>(frameTime));
        // A signal to stop is looked at between ticks: a slow tick (a
        // script flooding the log) does not hold the quit back for all of
        // the pending ones.
        for (int i = 0; i < ticks && !win::terminationRequested(); ++i)
        {
            session.game->run();
            ++mainLoopTickCount;
        }
        // 4. Input devices; timer.
        input_update();
        Timer::update();
        // 5. Frame cap.
        waitForMinimumFrame(frameTime, minimumFrame);
        // 6. GameUI::runUI with the game time since the loop started.
        session.gameUI->runUI(Timer::getTime() - loopStartTime);
        // 7. Frame time.
        Timer::update();
        frameTime = Timer::getTime();
        ++mainLoopFrameCount;
        // 8. Quit requests of the interface end a running combat first.
        if (session.gameUI->isQuitRequested() && !quitRequested)
        {
            if (session.game->isInCombat())
                session.game->endCombat();
            quitRequested = true;
        }
        // 9. Camera timing.
        if (frameTime != lastCameraTime)
        {
            float factor = cameraTimingFactor(options.cameraDisableTiming, options.cameraNoDeltaTimeLimit,
                                              rates.framesPerSecond) *
                           session.gameUI->getCameraTimeFactor();
            if (session.game->isInCombat() && session.gameUI->getGameCamera() != nullptr)
                session.gameUI->getGameCamera()->doMovement(factor);
            lastCameraTime = frameTime;
        }
        // 10. Frame rate.
        rates.countFrame(frameTime);
        // 11. In combat the local client's HUD subwindows; the console on top.
        if (session.game->isInCombat())
            if (ui::CombatWindow *combat = session.gameUI->getCombatWindow(session.game->getLocalPlayer()))
                combat->updateSubWindows();
        if (session.consoleWindow->isOpen())
            session.consoleWindow->raise();
        // 12. Wexel::Run with at most 200 ms.
        int guiStep = std::min(frameTime - lastGuiTime, 200);
        session.gui.gui->Run(guiStep);
        lastGuiTime = frameTime;
        // 13. Frame-rate overlays.
        drawRateOverlays(rates);
        // 14. The console gets the lines logged since the last pass, a
        //     share a frame, so that a flood of them cannot stall the loop.
        Logger::getInstance()->syncListener(consoleLinesPerFrame);
        // 15. Render.
        rates.polygonCounter += engineScene->render(true);
        // 16. Selection rectangle (drawn over the next frame) and debug
        //     overlay.
        if (ui::CombatSelectionRectangle *rectangle = session.gameUI->getSelectionRectangle())
            rectangle->draw();
        ui::DebugDataView::getInstance(session.game.get())->run();
        // 17. Interface generation.
        if (interfaceGenerationRequested)
            ui::DebugDataView::getInstance(session.game.get())->releaseTexture();
        if (interfaceGenerationRequested && !quitRequested)
        {
            interfaceGenerationRequested = false;
            ++interfaceGenerationSkipCount;
            if (interfaceGenerationSkipCount < options.cleanupSkipRate)
            {
                Logger::getInstance()->debug("Skipping next interface generation due to cleanup skip rate.");
            }
            else
            {
                interfaceGenerationSkipCount = 0;
                Logger::getInstance()->debug("About to create next interface generation.");
                session.gameUI->nextInterfaceGeneration();
                engineScene = session.gameUI->getScene();
            }
            if (session.gameUI->getEffects() != nullptr)
                session.gameUI->getEffects()->startFadeIn(500);
        }
        // 18. Automatic mission start.
        if (!interfaceGenerationRequested)
            session.game->checkMissionStartRequest();
        // 19. Option application.
        if (gameOptionsApplyRequested)
        {
            Logger::getInstance()->debug("About to apply game options...");
            gameOptionsApplyRequested = false;
            OptionApplier::applyOptions(session.game.get(), game::GameOptionManager::getInstance(),
                                        session.gui.gui, engine);
            Logger::getInstance()->debug("Game options applied.");
        }
        // 20. Leave after one pass when compiling only.
        if (session.compileOnly || quitRequested)
            break;
        // 21. Messages; while inactive only messages, every 500 ms.
        if (!pumpMessages(window) || (frameHook && !frameHook(*session.game, *session.gameUI)))
            quitRequested = true;
        while (applicationInactive && !quitRequested)
        {
            win::Sleep(500);
            if (!pumpMessages(window))
                quitRequested = true;
        }
        if (quitRequested)
            break;
    }
}

// [SECTION] Shut-down

// The developers' log viewer, when this installation has one; not waited for.
void startErrorLogViewer()
{
    const char *viewer = "devhtml/htmllogview.bat";
    if (access(viewer, X_OK) != 0)
        return;
    win::Process process;
    if (process.start({viewer}))
        process.detach();
}

void shutDown(Session &session)
{
    // 1.
    const bool createErrorLog = game::getOptionBool(game::OPTION_CREATE_ERROR_LOG);
    ui::setActiveGameUI(nullptr);
    Logger::getInstance()->debug("Starting exit cleanup...");
    // 2. Logger listener, debug overlay, animator, cursor images.
    Logger::getInstance()->setListener(nullptr);
    ui::DebugDataView::cleanInstance();
    Animator::uninit();
    ui::clearCursorImages(session.gui.gui, 0);
    // 3. GameUI, then Game.
    session.gameUI.reset();
    if (session.game)
        session.game->setGameUI(nullptr);
    if (session.game)
        session.game->cleanup();
    if (session.sound.soundLib != nullptr)
        session.sound.soundLib->setDeveloperProfileCheck(nullptr);
    session.game.reset();
    // 4. Script manager, random table, interface fonts and images.
    ScriptManager::cleanInstance();
    game::GameRandom::cleanTable();
    ui::freeDefaultGuiResources();
    // 5. Unit types and actors, part types.
    game::deleteUnitTypes();
    game::deleteUnitActors();
    game::deletePartTypes();
    // 6. Sound mixer and library, console window, Wexel and its driver.
    stopSound(session.sound);
    session.consoleWindow.reset();
    ui::setLoadingFrameContext(nullptr, nullptr);
    ui::GUIImageHolder::setGUI(nullptr);
    stopGui(session.gui);
    // 7. Input devices; the engine instance.
    input_shutdown();
    engineScene = nullptr;
    if (session.engine != nullptr)
        session.engine->release();
    session.engine = nullptr;
    // 8. Options saved and destroyed, configuration values, randomiser, list
    //    node pool, timer.
    game::GameOptionManager::cleanInstance();
    game::GameConfigs::cleanInstance();
    Randomizer::cleanInstance();
    LinkedList::freeNodePool();
    Timer::uninit();
    // 9. Close the log.
    Logger::getInstance()->debug("Cleanup done, exiting.");
    Logger::cleanInstance();
    // 10. Error log.
    if (createErrorLog && extractErrorLog("log.txt", "log_errors.txt"))
        startErrorLogViewer();
    // 11. The remaining locals go with the session.
}

} // namespace

int runGame(const std::vector<std::string> &commandLine)
{
    Session session;
    switch (startUp(session, commandLine))
    {
    case StartUp::OtherCopyRuns:
        return 0;
    case StartUp::NoRenderer:
        return 1;
    case StartUp::Stopped:
        shutDown(session);
        return 0;
    case StartUp::Started:
        break;
    }
    runMainLoop(session);
    // A mission without ground ends the program as a failure.
    const bool failed = session.gameUI && session.gameUI->isFatalStop();
    shutDown(session);
    return failed ? 1 : 0;
}

} // namespace shell
