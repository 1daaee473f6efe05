// The cinematic commands: the interface hidden and shown, screen fades, the
// cinematic script and its UI state, the letterbox aspect, the twelve mask
// picture layers, conversations through the lip-sync manager, cinematic
// screens and the full-screen effects. The area keeps no state.
#include "scripting/CinematicScripting.h"

#include "control/GameCamera.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "game/Character.h"
#include "game/Game.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "sound/SoundMixer.h"
#include "ui/GameVideoPlayer.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "sound/LipsyncManager.h"
#include "terrain/Terrain.h"
#include "ui/GameUI.h"
#include "ui/UIEffects.h"
#include "units/Unit.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace game
{

namespace
{
// The command ids that process() accepts, with HideGUI and IsCharacterSelectionOpen as the bounds
// of its range check. isEffectsCommand() compares ranges of these values and pictureEffect()
// computes an array index from them, so moving or inserting an id means checking both.
enum CinematicCommand
{
    HideGUI = 600,
    ShowGUI = 601,
    FadeIn = 602,
    FadeOut = 603,
    Faded = 604,
    NoFade = 605,
    StartCinematic = 606,
    EndCinematic = 607,
    CinematicScript = 608,
    MovieAspectRatio = 609,
    NormalAspectRatio = 610,
    SetMaskPicture = 611,
    SetMaskPicturePosition = 612,
    ClearMaskPicture = 613,
    SetMaskPictureSizeX = 614,
    SetMaskPictureSizeY = 615,
    IsSkippingCinematic = 616,
    IsCinematicScriptRunning = 617,
    SetActiveMaskPictureLayer = 618,
    SetMaskPictureFont = 619,
    SetMaskPictureText = 620,
    ClearMaskPictureText = 621,
    SetMaskPictureTextPositionX = 622,
    SetMaskPictureTextPositionY = 623,
    SetMaskPictureTextToString = 624,
    EnableScrolly = 625,
    DisableScrolly = 626,
    SetMaskPictureTextAreaSizeX = 627,
    SetMaskPictureTextAreaSizeY = 628,
    AddMaskPictureTextLine = 629,
    SetFadeImage = 630,
    SetFadeImageToDefault = 631,
    StartMaskPictureFadeIn = 632,
    StartMaskPictureFadeOut = 633,
    StartMaskPictureMoveIn = 634,
    StartMaskPictureMoveOut = 635,
    SetMaskPictureSizeXToValue = 636,
    SetMaskPictureSizeYToValue = 637,
    PlayVideo = 638,
    DisablePlayerSelfIllumination = 639,
    EnablePlayerSelfIllumination = 640,
    EndConversation = 641,
    StartConversation = 642,
    SetConversationUnitLeft = 643,
    SetConversationUnitRight = 644,
    SetConversationIdleAnimationForUnit = 645,
    SetConversationExpressionAnimationForUnit = 646,
    SetMaskPicturePositionX = 647,
    SetMaskPicturePositionY = 648,
    SetMaskPicturePositionXToValue = 649,
    SetMaskPicturePositionYToValue = 650,
    SetConversationNoiseLeft = 651,
    SetConversationNoiseRight = 652,
    SetConversationNoiseForUnit = 653,
    OpenCinematicScreen = 654,
    CloseCinematicScreen = 655,
    IsCinematicScreenOpen = 656,
    SetVehicleGUI = 657,
    OpenCharacterSelectionWindow = 658,
    SetNVGoggleEnabled = 659,
    SetSlomoEffectEnabled = 660,
    SetNapalmEffectEnabled = 661,
    SetHealEffectEnabled = 662,
    SetCustomFilterEffect = 663,
    WaitUntilCinematicScreenClosed = 664,
    OpenMissionFailureWindow = 665,
    IsCharacterSelectionOpen = 666,
};

const std::string area = "CinematicScripting::process - ";

// The arguments of one process() call, bundled for the helpers. The pointers are borrowed and the
// object lives on the stack for that call. ui is null when there is no game or no interface;
// process() sorts that case out, and interfaceCommand() and the helpers under it use ui without a
// check.
struct Frame
{
    ScriptProcess *process;
    int command;
    int intData;
    const char *stringData;
    CheckedIntValue *value;
    GameScriptData *gsd;
    Game *game;
    ui::GameUI *ui;

    const char *name() const { return GameScripting::getCommandName(command); }
    void error(const std::string &text) const { process->error(text.c_str()); }
    void warning(const std::string &text) const { process->warning(text.c_str()); }
    // The number that the "ToValue" commands use in place of intData.
    int valueRegister() const { return value->getStoredValue(); }
};

// The mask picture font and texts pass through here for locale expansion; picture and fade image
// names do not.
const char *subtitles(const char *text)
{
    return expandLocaleSubtitleString(text);
}

void fade(const Frame &f, ui::UIEffects &effects)
{
    // Runs ahead of the switch, so it takes effect for all four fade commands, even when the
    // duration is then refused.
    effects.resetHitFadeImage();
    switch (f.command)
    {
    case FadeIn:
    case FadeOut:
        // A duration of 14 is refused with an error and starts no fade, while 15 is accepted.
        if (f.intData < 15)
        {
            const bool in = f.command == FadeIn;
            f.error(area + (in ? "fadeIn parameter invalid, fade-in duration in msec expected."
                               : "fadeOut parameter invalid, fade-out duration in msec expected."));
        }
        else if (f.command == FadeIn)
            effects.startFadeIn(f.intData);
        else
            effects.startFadeOut(f.intData);
        break;
    case Faded:
        effects.setFaded();
        break;
    // Reached by NoFade, the one fade command without a case of its own.
    default:
        effects.clearFade();
        break;
    }
}

void pictureEffect(const Frame &f, ui::UIEffects &effects)
{
    static const char *const expected[] = {"fade-in duration expected.", "fade-out duration expected.",
                                           "move-in duration (msec) expected.",
                                           "move-out duration (msec) expected."};
    // The four ids are consecutive: StartMaskPictureFadeIn (632) gives 0 and
    // StartMaskPictureMoveOut (635) gives 3. The texts in the array must stay in the order of the
    // ids.
    const int index = f.command - StartMaskPictureFadeIn;
    // Zero and negative durations stop here before an effect starts. The lower limit is 1, not the
    // 15 that fade() asks for.
    if (f.intData < 1)
    {
        f.error(std::string("GameScripting::process - ") + f.name() + " parameter out of range, " + expected[index]);
        return;
    }
    switch (f.command)
    {
    case StartMaskPictureFadeIn:
        effects.startMaskPictureFadeIn(f.intData);
        break;
    case StartMaskPictureFadeOut:
        effects.startMaskPictureFadeOut(f.intData);
        break;
    case StartMaskPictureMoveIn:
        effects.startMaskPictureMoveIn(f.intData);
        break;
    default:
        effects.startMaskPictureMoveOut(f.intData);
        break;
    }
}

// "disabled", or brightness, contrast, red, green and blue.
void customFilter(const Frame &f, ui::UIEffects &effects)
{
    // Must come before the strcmp, which may not be given a null pointer.
    if (f.stringData == nullptr)
    {
        f.error(area + "setCustomFilterEffect parameter missing.");
        return;
    }
    if (std::strcmp(f.stringData, "disabled") == 0)
    {
        effects.setCustomFilterEffect(false, 0, 0, 0, 0, 0);
        return;
    }
    int b = 0, c = 0, r = 0, g = 0, bl = 0;
    // All five numbers are needed: "10,20,30" yields 3 and is refused. %i also reads hexadecimal
    // and octal, so "0x10" is 16 and "010" is 8. Blanks may stand before a number but not before a
    // comma, and text after the fifth number is ignored. The values are passed on without a range
    // check.
    if (std::sscanf(f.stringData, "%i,%i,%i,%i,%i", &b, &c, &r, &g, &bl) != 5)
    {
        f.error(area + "setCustomFilterEffect expects format \"brightness,contrast,red,green,blue\" or \"disabled\"");
        return;
    }
    effects.setCustomFilterEffect(true, b, c, r, g, bl);
}

// Carries out one effects command; the caller has already checked that the effects object exists.
// isEffectsCommand() decides which ids come here. An id added there without a case in this switch
// would fall through to fade() and clear the current fade.
void maskPicture(const Frame &f, ui::UIEffects &effects)
{
    switch (f.command)
    {
    case SetMaskPicture:
        if (f.stringData == nullptr)
            f.error("GameScripting::process - setMaskPicture parameter missing.");
        else
            effects.setMaskPicture(f.stringData);
        break;
    case SetMaskPicturePosition:
        effects.setMaskPicturePosition(f.intData);
        break;
    case ClearMaskPicture:
        effects.clearMaskPicture();
        break;
    case SetMaskPictureSizeX:
        effects.setMaskPictureSizeX(f.intData);
        break;
    case SetMaskPictureSizeY:
        effects.setMaskPictureSizeY(f.intData);
        break;
    // The size comes from the value register: with 320 in it the X size becomes 320, whatever
    // intData holds. The position commands ending in "ToValue" work the same way.
    case SetMaskPictureSizeXToValue:
        effects.setMaskPictureSizeX(f.valueRegister());
        break;
    case SetMaskPictureSizeYToValue:
        effects.setMaskPictureSizeY(f.valueRegister());
        break;
    case SetActiveMaskPictureLayer:
        effects.setActiveMaskPictureLayer(f.intData);
        break;
    // A missing font or text gives a warning and leaves the current one in place; a missing
    // picture or fade image name is reported as an error.
    case SetMaskPictureFont:
        if (f.stringData == nullptr)
            f.warning(area + "setMaskPictureFont parameter missing.");
        else
            effects.setMaskPictureFont(subtitles(f.stringData));
        break;
    case SetMaskPictureText:
        if (f.stringData == nullptr)
            f.warning(area + "setMaskPictureText parameter missing.");
        else
            effects.setMaskPictureText(subtitles(f.stringData), 1);
        break;
    // The text is the string value held in the script data. stringData is not looked at, so the
    // null check is on the other source.
    case SetMaskPictureTextToString:
        if (f.gsd->getStringValue() == nullptr)
            f.warning(area + "Attempt to setMaskPictureTextToString for null string value.");
        else
            effects.setMaskPictureText(subtitles(f.gsd->getStringValue()), 1);
        break;
    case AddMaskPictureTextLine:
        if (f.stringData == nullptr)
            f.warning(area + "addMaskPictureText parameter missing.");
        else
            effects.addMaskPictureTextLine(subtitles(f.stringData));
        break;
    case ClearMaskPictureText:
        effects.clearMaskPictureText();
        break;
    case SetMaskPictureTextPositionX:
        effects.setMaskPictureTextPositionX(f.intData);
        break;
    case SetMaskPictureTextPositionY:
        effects.setMaskPictureTextPositionY(f.intData);
        break;
    case SetMaskPictureTextAreaSizeX:
        effects.setMaskPictureTextAreaSizeX(f.intData);
        break;
    case SetMaskPictureTextAreaSizeY:
        effects.setMaskPictureTextAreaSizeY(f.intData);
        break;
    case SetMaskPicturePositionX:
        effects.setMaskPicturePositionX(f.intData);
        break;
    case SetMaskPicturePositionY:
        effects.setMaskPicturePositionY(f.intData);
        break;
    case SetMaskPicturePositionXToValue:
        effects.setMaskPicturePositionX(f.valueRegister());
        break;
    case SetMaskPicturePositionYToValue:
        effects.setMaskPicturePositionY(f.valueRegister());
        break;
    case SetFadeImage:
        if (f.stringData == nullptr)
            f.error(area + "setFadeImage parameter missing, fade image filename expected.");
        else
            effects.setFadeImage(f.stringData);
        break;
    // Uses the same setter as SetFadeImage, with the built-in name and no parameter.
    case SetFadeImageToDefault:
        effects.setFadeImage(ui::UIEffects::defaultFadeImage);
        break;
    // One helper serves the four timed effects, so that the duration check and its messages stay
    // in one place.
    case StartMaskPictureFadeIn:
    case StartMaskPictureFadeOut:
    case StartMaskPictureMoveIn:
    case StartMaskPictureMoveOut:
        pictureEffect(f, effects);
        break;
    // Any nonzero parameter switches the effect on, so 5 and -1 count like 1. The next three
    // commands follow the same rule.
    case SetNVGoggleEnabled:
        effects.setNVGoggleEnabled(f.intData != 0);
        break;
    case SetSlomoEffectEnabled:
        effects.setSlomoEffectEnabled(f.intData != 0);
        break;
    case SetNapalmEffectEnabled:
        effects.setNapalmEffectEnabled(f.intData != 0);
        break;
    case SetHealEffectEnabled:
        effects.setHealEffectEnabled(f.intData != 0);
        break;
    case SetCustomFilterEffect:
        customFilter(f, effects);
        break;
    // Of the ids that isEffectsCommand() lets through, FadeIn, FadeOut, Faded and NoFade are the
    // ones left for this branch.
    default:
        fade(f, effects);
        break;
    }
}

bool isEffectsCommand(int command)
{
    // The ranges depend on the order of the enum. SetMaskPictureSizeX (614) falls in the second
    // range, 611 to 615, and gives true. EnableScrolly (625) lies in the gap between 624 and 627
    // and gives false, so interfaceCommand() handles it in its own switch.
    return (command >= FadeIn && command <= NoFade) || (command >= SetMaskPicture && command <= SetMaskPictureSizeY) ||
           (command >= SetActiveMaskPictureLayer && command <= SetMaskPictureTextToString) ||
           (command >= SetMaskPictureTextAreaSizeX && command <= SetMaskPictureSizeYToValue) ||
           (command >= SetMaskPicturePositionX && command <= SetMaskPicturePositionYToValue) ||
           (command >= SetNVGoggleEnabled && command <= SetCustomFilterEffect);
}

// The checks of the unit conversation commands, in order; the lip-sync id
// of the current unit, or null after a warning.
const std::string *conversationUnit(const Frame &f, sfx::LipsyncManager *lipsync)
{
    const std::string call = std::string("Attempt to call ") + f.name();
    // Tested first because without a manager the command cannot be carried out, whatever the unit
    // is. Each later test relies on the pointer checked before it.
    if (lipsync == nullptr)
    {
        f.warning(area + call + " when no lipsync manager available (not in combat).");
        return nullptr;
    }
    if (f.gsd->unit == nullptr)
    {
        f.warning(area + call + " for null unit.");
        return nullptr;
    }
    const Character *character = f.gsd->unit->getCharacter();
    if (character == nullptr)
    {
        f.warning(area + call + " for unit with no character.");
        return nullptr;
    }
    // The two animation commands are the ones here that use stringData. Checking it now means that
    // conversation() can pass it on without another test; the remaining commands may come without
    // a text.
    if ((f.command == SetConversationIdleAnimationForUnit || f.command == SetConversationExpressionAnimationForUnit) &&
        f.stringData == nullptr)
    {
        f.warning(area + f.name() + " parameter missing.");
        return nullptr;
    }
    if (character->getLipsyncId().empty())
    {
        // Chooses the wording: the left and right commands are reported as "Attempt to call" and
        // the name, the others as "Attempt to" and the name.
        const bool left = f.command == SetConversationUnitLeft, right = f.command == SetConversationUnitRight;
        f.warning(area + (left || right ? call : std::string("Attempt to ") + f.name()) +
                  " for character with no lipsync id.");
        return nullptr;
    }
    // This is the address of the string that getLipsyncId() refers to, not of a copy, so it is
    // meant for immediate use, as in conversation().
    return &character->getLipsyncId();
}

void conversation(const Frame &f)
{
    // The manager may be null, which the messages explain as not being in combat. Starting and
    // ending a conversation need just the manager; the other commands also need a current unit
    // whose character has a lip-sync id.
    sfx::LipsyncManager *lipsync = f.ui->getLipsyncManager();
    if (f.command == EndConversation || f.command == StartConversation)
    {
        if (lipsync == nullptr)
        {
            f.warning(area + "Attempt to call " + f.name() + " when no lipsync manager available (not in combat).");
            return;
        }
        // Ending empties both sides, 0 for left and 1 for right, before the conversation is
        // switched off. Starting leaves the sides as they are, so units set beforehand stay.
        if (f.command == EndConversation)
        {
            lipsync->setCharacter(0, "");
            lipsync->setCharacter(1, "");
        }
        lipsync->setConversation(f.command == StartConversation, 2);
        return;
    }
    const std::string *id = conversationUnit(f, lipsync);
    // conversationUnit() has already logged the reason, so nothing is added here.
    if (id == nullptr)
        return;
    switch (f.command)
    {
    case SetConversationUnitLeft:
        lipsync->setCharacter(0, *id);
        break;
    case SetConversationUnitRight:
        lipsync->setCharacter(1, *id);
        break;
    case SetConversationIdleAnimationForUnit:
        lipsync->setIdleAnimation(*id, f.stringData, -1);
        break;
    case SetConversationExpressionAnimationForUnit:
        lipsync->setExpressionAnimation(*id, f.stringData, -1);
        break;
    // SetConversationNoiseForUnit names a unit and not a side, so the side is looked up by
    // lip-sync id. With "a" on the left and "b" on the right, a unit with id "b" sets the noise of
    // side 1. If both sides carry the same id, the left one gets it and the search ends.
    default: // the noise of the unit's side
        for (int side = 0; side < 2; ++side)
            if (lipsync->getCharacterId(side) == *id)
            {
                f.ui->setConversationNoise(side, f.intData);
                return;
            }
        f.warning(area + "Attempt to setConversationNoiseForUnit for unit which is not active.");
        break;
    }
}

void aspectRatio(const Frame &f, bool movie)
{
    // Each link from the interface to the renderer may be missing, and then the renderer step is
    // skipped. The letterbox has its own check, and the field-of-view factor is set in every case,
    // so a missing terrain does not stop the other two changes.
    Terrain *terrain = f.ui->getTerrain();
    IVrell3D_Terrain *engineTerrain = terrain != nullptr ? terrain->getEngineTerrain() : nullptr;
    if (engineTerrain != nullptr && engineTerrain->getRenderer() != nullptr)
        engineTerrain->getRenderer()->setMovieAspectRatio(movie);
    // The movie aspect shows as the letterbox bars.
    if (f.ui->getEffects() != nullptr)
        f.ui->getEffects()->setLetterbox(movie);
    // The option is read again at each switch, so a changed setting counts from the next aspect
    // command on.
    ui::GameCamera::setFOVFactor(
        getOptionFloat(movie ? OPTION_CAMERA_MOVIE_FOV_FACTOR : OPTION_CAMERA_NORMAL_FOV_FACTOR));
}

// The commands that need the interface.
void interfaceCommand(const Frame &f)
{
    ui::GameUI &ui = *f.ui;
    // f.game needs no check: process() takes the interface from the game, so a non-null ui means a
    // non-null game.
    const int player = f.game->getLocalPlayer();
    if (isEffectsCommand(f.command))
    {
        // Without an effects object the command is dropped without a message. The return stands
        // outside this test, so that such a command does not go on to the switch and end up in
        // conversation().
        if (ui.getEffects() != nullptr)
            maskPicture(f, *ui.getEffects());
        return;
    }
    switch (f.command)
    {
    case HideGUI:
    case ShowGUI:
        ui.setPlayScreenVisible(player, f.command == ShowGUI);
        break;
    // Starting pushes the interface state and ending pops it, so a script has to pair the two
    // commands. A push or pop that reports failure is logged as an error.
    case StartCinematic:
        if (!ui.pushUIState())
            f.error("GameScripting::process - startCinematic failed");
        break;
    case EndCinematic:
        if (!ui.popUIState())
            f.error("GameScripting::process - endCinematic failed");
        break;
    case CinematicScript:
        // Leaving here skips both calls below, so a missing name neither sets a cinematic script
        // nor requests an update of the combat window.
        if (f.stringData == nullptr)
        {
            f.error("GameScripting::process - cinematicScript parameter missing.");
            break;
        }
        f.game->setCinematicScriptProcess(f.stringData);
        ui.requestCombatWindowUpdate(player);
        break;
    case MovieAspectRatio:
    case NormalAspectRatio:
        aspectRatio(f, f.command == MovieAspectRatio);
        break;
    case EnableScrolly:
    case DisableScrolly:
        ui.setCameraScroll(f.command == EnableScrolly);
        break;
    // The mixer may be absent; the video player is then called with a null stream builder.
    case PlayVideo:
        if (f.stringData == nullptr)
            f.warning(area + "playVideo parameter missing.");
        else
            ui::GameVideoPlayer::playVideo(ui.getEngine(), f.stringData,
                                           ui.getSoundMixer() != nullptr ? ui.getSoundMixer()->getPCMStreamBuilder()
                                                                         : nullptr);
        break;
    case DisablePlayerSelfIllumination:
    case EnablePlayerSelfIllumination:
        ui.setPlayerSelfIllumination(f.command == EnablePlayerSelfIllumination);
        break;
    case SetConversationNoiseLeft:
    case SetConversationNoiseRight:
        // The sides are numbered as in conversation(): 0 is left and 1 is right. No unit or
        // lip-sync manager is needed when the side is given directly.
        ui.setConversationNoise(f.command == SetConversationNoiseLeft ? 0 : 1, f.intData);
        break;
    case OpenCinematicScreen:
        // A missing screen name is passed over without a message, unlike the missing name in
        // PlayVideo.
        if (f.stringData != nullptr)
            ui.openCinematicScreen(f.stringData);
        break;
    case CloseCinematicScreen:
        ui.closeCinematicScreen();
        break;
    // The answer goes into the value register as 1 or 0, where later script commands can use it.
    case IsCinematicScreenOpen:
        *f.value = ui.isCinematicScreenOpen() ? 1 : 0;
        break;
    case IsCharacterSelectionOpen:
        *f.value = ui.isCharacterSelectionOpen() ? 1 : 0;
        break;
    // What remains are the ids 641 to 646 and SetConversationNoiseForUnit (653). An interface
    // command added to the enum without a case above would be treated as a conversation command.
    default:
        conversation(f);
        break;
    }
}
} // namespace

// Sorts a command by what it needs. Ids outside 600 to 666 are refused first, then come the
// commands that work without an interface, and the rest go to interfaceCommand() once an interface
// is known to exist. pause is written for one command and otherwise left as the caller set it.
void CinematicScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                 CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    if (command < HideGUI || command > IsCharacterSelectionOpen)
    {
        process->error("CinematicScripting::process - Unknown command.");
        return;
    }
    // A null game is allowed and leads to a null ui, which the checks below deal with.
    Frame f{process, command, intData, stringData, lastValue, gsd, game,
            game != nullptr ? game->getGameUI() : nullptr};
    switch (command)
    {
    case SetVehicleGUI:
    case OpenCharacterSelectionWindow:
        if (stringData == nullptr)
            f.warning(area + f.name() + " parameter missing.");
        return;
    case OpenMissionFailureWindow:
        return;
    // No waiting happens in this function: it marks the script data and sets pause for the caller.
    // gsd and pause must therefore be valid here, while an interface is not required.
    case WaitUntilCinematicScreenClosed:
        gsd->waitForCinematicScreen = true;
        gsd->waitCounter = 1;
        *pause = true;
        return;
    // The && binds tighter than the ?:, so a null game answers 0 and its method is not called. The
    // next command is built the same way.
    case IsSkippingCinematic:
        *lastValue = game != nullptr && game->isCinematicSkipped() ? 1 : 0;
        return;
    case IsCinematicScriptRunning:
        *lastValue = game != nullptr && game->isCinematicScriptRunning() ? 1 : 0;
        return;
    default:
        break;
    }
    // Must stand before the general check below, which would log a warning. Opening or closing a
    // screen without an interface is quietly ignored.
    if (f.ui == nullptr && (command == OpenCinematicScreen || command == CloseCinematicScreen))
        return;
    if (f.ui == nullptr)
    {
        // No interface (a dedicated process or a test without one): the value
        // commands answer 0.
        if (command == IsCinematicScreenOpen || command == IsCharacterSelectionOpen)
            *lastValue = 0;
        // The two value commands get this warning as well, after their 0 has been stored.
        f.warning(area + f.name() + ": no game interface.");
        return;
    }
    // From here on both f.ui and f.game are non-null, as the helpers expect.
    interfaceCommand(f);
}

} // namespace game
