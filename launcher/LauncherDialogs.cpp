// Control tables of the launcher's pages, in dialog units. The launch page
// also places the controls the handlers use beyond the original resource:
// physics quality and menu video beside the graphics choices, the mod list
// with its switch button, and the updater, editor and manual buttons.
#include "launcher/LauncherDialogs.h"

namespace norquell::launcher
{

using dialog::ControlKind;
using dialog::ControlTemplate;
using dialog::DialogTemplate;

// Describes the two pages as constant tables from which DialogPage creates its windows. A row
// gives a control's id, kind, position, size and caption; the ids tie it to the handlers' tables,
// and the caption is a locale key that the handler later replaces with its text. Ids count within
// one page and not across both: 1020 is a check box here and a drop-down list on the advanced
// page, so a handler's table fits just its own page. Each table is built at the first call and
// lives until the program ends, so references to it stay valid.
const DialogTemplate &getLaunchDialogTemplate()
{
    // Positions are set by hand and nothing moves by itself when a row changes. The group box 1040
    // starts at 75 and is 55 high, so it ends at 130, just above the next one at 132; its last
    // check boxes end at 124. A list's height includes its opened part: 1019 starts at 97 with
    // height 70 and so reaches over the check box at 114. A new caption also needs its id among
    // the texts that LaunchDialogHandler localises, and a new list or check box needs a row in its
    // setting tables.
    static const DialogTemplate page{
        launchDialogId,
        239,
        276,
        {
            {0, ControlKind::Picture, 5, 6, 127, 34, ""},
            {1, ControlKind::DefaultButton, 156, 7, 76, 15, "launcher_launch"},
            {2, ControlKind::Button, 156, 22, 76, 15, "launcher_cancel"},
            {1026, ControlKind::Button, 156, 39, 76, 15, "launcher_advanced", false, false},
            {1034, ControlKind::Text, 7, 48, 79, 8, "launcher_language"},
            {1013, ControlKind::DropDownList, 7, 58, 108, 55, ""},
            {1051, ControlKind::Text, 125, 48, 101, 8, "launcher_physics_quality"},
            {1028, ControlKind::DropDownList, 125, 58, 101, 55, ""},
            {1040, ControlKind::GroupBox, 7, 75, 225, 55, "launcher_graphics_level"},
            {1035, ControlKind::Text, 10, 87, 110, 8, "launcher_gfx_detail_level"},
            {1019, ControlKind::DropDownList, 10, 97, 105, 70, ""},
            {1036, ControlKind::Text, 125, 88, 101, 8, "launcher_resolution"},
            {1018, ControlKind::DropDownList, 125, 98, 101, 93, ""},
            {1025, ControlKind::CheckBox, 10, 114, 101, 10, "launcher_vertical_sync"},
            {1024, ControlKind::CheckBox, 125, 114, 101, 10, "launcher_menu_video"},
            {1039, ControlKind::GroupBox, 7, 132, 225, 60, "launcher_sounds"},
            {1020, ControlKind::CheckBox, 10, 143, 105, 10, "launcher_sounds_enabled"},
            {1021, ControlKind::CheckBox, 125, 143, 100, 10, "launcher_hardware3d"},
            {1027, ControlKind::CheckBox, 125, 154, 99, 10, "launcher_eax"},
            {1037, ControlKind::Text, 10, 166, 110, 8, "launcher_speaker_type"},
            {1022, ControlKind::DropDownList, 10, 175, 105, 55, ""},
            {1038, ControlKind::Text, 125, 166, 100, 8, "launcher_mixing_rate"},
            {1023, ControlKind::DropDownList, 125, 175, 100, 45, ""},
            {1053, ControlKind::GroupBox, 7, 196, 225, 30, "launcher_mods"},
            {1052, ControlKind::Text, 10, 208, 40, 8, "launcher_mod"},
            {1049, ControlKind::DropDownList, 50, 206, 100, 60, ""},
            {1050, ControlKind::Button, 156, 205, 70, 15, "launcher_switch_mod"},
            {1054, ControlKind::GroupBox, 7, 228, 225, 30, "launcher_tools"},
            {3, ControlKind::Button, 10, 238, 70, 15, "launcher_updater"},
            {1056, ControlKind::Button, 83, 238, 70, 15, "launcher_editor"},
            {1055, ControlKind::Button, 156, 238, 70, 15, "launcher_editor_manual"},
            {1057, ControlKind::Text, 7, 262, 140, 8, "launcher_mod_hint"},
            {1058, ControlKind::Text, 150, 262, 82, 8, "launcher_version"},
        },
    };
    return page;
}

// The page is 239 units wide like the launch page but 223 high against 276. The frame is fitted to
// the launch page, and anchor mode 3 stretches this one to fill it.
const DialogTemplate &getAdvancedDialogTemplate()
{
    // Labels and lists are tied by position alone: the label 1041 at 40 belongs to the list 1013
    // at 49, and 1042 beside it to 1021, so a pair has to be moved together. The check boxes
    // follow at steps of 10, from 115 down to 195. The cancel button has the id 1029 and not 2,
    // the usual IDCANCEL, on which ChildDialog would hide the page and forget its window. Captions
    // have to match the keys in the locale bank letter for letter.
    static const DialogTemplate page{
        advancedDialogId,
        239,
        223,
        {
            {1, ControlKind::DefaultButton, 172, 7, 60, 14, "launcher_ok"},
            {1029, ControlKind::Button, 172, 22, 60, 14, "launcher_cancel"},
            {1013, ControlKind::DropDownList, 5, 49, 106, 65, ""},
            {1018, ControlKind::DropDownList, 5, 73, 106, 65, ""},
            {1015, ControlKind::DropDownList, 5, 98, 106, 65, ""},
            {1016, ControlKind::DropDownList, 5, 123, 106, 65, ""},
            {1019, ControlKind::DropDownList, 5, 148, 106, 65, ""},
            {1020, ControlKind::DropDownList, 5, 173, 106, 65, ""},
            {1023, ControlKind::DropDownList, 5, 197, 106, 65, ""},
            {1021, ControlKind::DropDownList, 121, 49, 111, 65, ""},
            {1014, ControlKind::DropDownList, 121, 73, 111, 65, ""},
            {1022, ControlKind::DropDownList, 121, 98, 111, 65, ""},
            {1024, ControlKind::CheckBox, 121, 115, 111, 10, "launcher_fullscreen"},
            {1033, ControlKind::CheckBox, 121, 125, 111, 10, "launcher_weather_effects"},
            {1031, ControlKind::CheckBox, 121, 135, 111, 10, "launcher_high_quality_lightmap"},
            {1030, ControlKind::CheckBox, 121, 145, 111, 10, "launcher_extra_gamme_effects"},
            {1032, ControlKind::CheckBox, 121, 155, 111, 10, "launcher_render_glow"},
            {1035, ControlKind::CheckBox, 121, 165, 111, 10, "launcher_distortion_effects"},
            {1036, ControlKind::CheckBox, 121, 175, 111, 10, "launcher_disapearing_corpses"},
            {1027, ControlKind::CheckBox, 121, 185, 111, 10, "launcher_high_quality_video"},
            {1028, ControlKind::CheckBox, 121, 195, 111, 10, "launcher_reset_renderer_after_load"},
            {1041, ControlKind::Text, 5, 40, 106, 8, "launcher_fake_shadows_texture_quality"},
            {1043, ControlKind::Text, 5, 65, 106, 8, "launcher_lighting_level"},
            {1044, ControlKind::Text, 5, 90, 106, 8, "launcher_lighting_texture_quality"},
            {1046, ControlKind::Text, 5, 115, 106, 8, "launcher_particle_effects_level"},
            {1047, ControlKind::Text, 5, 140, 106, 8, "launcher_shadows_level"},
            {1048, ControlKind::Text, 5, 165, 106, 8, "launcher_shadows_texture_quality"},
            {1049, ControlKind::Text, 5, 189, 106, 8, "launcher_misc"},
            {1042, ControlKind::Text, 121, 40, 111, 8, "launcher_texture_detail_level"},
            {1038, ControlKind::Text, 121, 65, 111, 8, "launcher_anisotrophic_filtering"},
            {1045, ControlKind::Text, 121, 90, 111, 8, "launcher_antialiasing"},
        },
    };
    return page;
}

} // namespace norquell::launcher
