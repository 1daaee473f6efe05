// The advanced page's handler.
#include "launcher/AdvancedDialogHandler.h"

#include "core/ModManager.h"
#include "launcher/LauncherApplication.h"

namespace norquell::launcher
{

using namespace dialog;

namespace
{
// Each row ties a control id of the page to the name of a setting. The name is the lookup key in
// LauncherSettings, so it has to match the spelling there exactly, including rows such as
// "CorpseDisapear".
constexpr ControlSetting combos[] = {{1013, "Fake Shadows Texture Quality"},
                                     {1018, "Lighting Level"},
                                     {1015, "Lighting Texture Quality"},
                                     {1016, "Particle Effects Level"},
                                     {1019, "Shadows Level"},
                                     {1020, "Shadows Texture Quality"},
                                     {1021, "Texture Detail Level"},
                                     {1014, "Anisotropic Filtering"},
                                     {1022, "Antialiasing"},
                                     {1023, "Misc"}};
// Must hold the same rows as readChecks; a check box present in only one of them would be shown
// but not applied, or the reverse.
constexpr ControlSetting fillChecks[] = {{1024, "Fullscreen"},     {1030, "Extra Gamma Effects"},
                                         {1031, "High Quality Lightmap"}, {1032, "Render Glow"},
                                         {1033, "Weather Effects"}, {1035, "DistortionEffects"},
                                         {1036, "CorpseDisapear"}, {1027, "High Quality Video"},
                                         {1028, "ResetAfterLoad"}};
// Corpses before distortion: the opposite of the fill, so the later wins
// where both set one option.
constexpr ControlSetting readChecks[] = {{1024, "Fullscreen"},     {1030, "Extra Gamma Effects"},
                                         {1031, "High Quality Lightmap"}, {1032, "Render Glow"},
                                         {1033, "Weather Effects"}, {1036, "CorpseDisapear"},
                                         {1035, "DistortionEffects"}, {1027, "High Quality Video"},
                                         {1028, "ResetAfterLoad"}};
// The drop-down lists are absent because fillCombo translates their entries itself.
constexpr int localizedTexts[] = {1,    1029, 1041, 1042, 1043, 1038, 1044, 1045, 1046, 1047, 1048,
                                  1049, 1024, 1033, 1031, 1030, 1032, 1035, 1036, 1027, 1028};
} // namespace

AdvancedDialogHandler::AdvancedDialogHandler() : settings(&getModManager()) {}

void AdvancedDialogHandler::fillControls(IDialogWindow *dialog)
{
    // Runs on every show and hide, which works because fillCombo skips entries already in the
    // list.
    fillSettingControls(dialog, settings, combos, fillChecks);
    localizeControlTexts(dialog, localizedTexts);
}

void AdvancedDialogHandler::readControls(IDialogWindow *dialog)
{
    applySettingControls(dialog, settings, combos, readChecks);
}

int AdvancedDialogHandler::handleMessage(IDialogWindow *dialog, int message, long wParam, long)
{
    if (message == WM_SHOWWINDOW)
    {
        // Loads afresh each time, so the controls show the current options rather than choices
        // left over from a cancelled visit.
        settings.load();
        fillControls(dialog);
    }
    else if (message == WM_COMMAND)
    {
        // The low 16 bits of a WM_COMMAND wParam are the control id; the high ones carry the
        // notification code, which is ignored here.
        int id = int(wParam & 0xffff);
        if (id == 1)
        {
            // The controls must be read before the page changes, since hiding this page sends
            // WM_SHOWWINDOW and refills them from the options. The window has to be set through
            // setWindow before either button is used.
            readControls(dialog);
            window->showLaunchPage();
        }
        else if (id == 1029)
        {
            window->showLaunchPage();
        }
    }
    return 0;
}

} // namespace norquell::launcher
