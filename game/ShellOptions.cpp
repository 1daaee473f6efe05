/*
 * Copies the shell's options out of the option table into a plain struct, all in one pass. The
 * result is a snapshot: an option changed later is seen only after another call. Values are passed
 * on as the table gives them, with no range checks here.
 */
#include "game/ShellOptions.h"

#include "core/GameOptionManager.h"

using namespace game;

ShellOptions loadShellOptions()
{
    // Every field is assigned below; a field added to the struct without a line here would
    // silently keep its zero or false default.
    ShellOptions o;
    o.windowed = getOptionBool(OPTION_WINDOWED);
    o.screenWidth = getOptionInt(OPTION_SCREEN_WIDTH);
    o.screenHeight = getOptionInt(OPTION_SCREEN_HEIGHT);
    o.screenBpp = getOptionInt(OPTION_SCREEN_BPP);
    o.windowTitlebar = getOptionBool(OPTION_WINDOW_TITLEBAR);
    o.maximizeWindow = getOptionBool(OPTION_MAXIMIZE_WINDOW);
    o.fakeShadowsTextureQuality = getOptionInt(OPTION_FAKESHADOWS_TEXTURE_QUALITY);
    o.shadowsLevel = getOptionInt(OPTION_SHADOWS_LEVEL);
    o.shadowsTextureQuality = getOptionInt(OPTION_SHADOWS_TEXTURE_QUALITY);
    o.lightingTextureQuality = getOptionInt(OPTION_LIGHTING_TEXTURE_QUALITY);
    o.renderGlow = getOptionBool(OPTION_RENDER_GLOW);
    o.renderReflection = getOptionBool(OPTION_RENDER_REFLECTION);
    o.highQualityVideo = getOptionBool(OPTION_HIGH_QUALITY_VIDEO);
    o.renderUseVsync = getOptionBool(OPTION_RENDER_USE_VSYNC);
    o.antialiasSamples = getOptionInt(OPTION_ANTIALIAS_SAMPLES);
    // Still on the 0..100 scale; engineTextureDetail turns it into the engine's reversed 2..0.
    o.textureDetailLevel = getOptionInt(OPTION_TEXTURE_DETAIL_LEVEL);
    o.highQualityLightmap = getOptionBool(OPTION_HIGH_QUALITY_LIGHTMAP);
    o.cameraRange = getOptionInt(OPTION_CAMERA_RANGE);
    o.gameSideways = getOptionBool(OPTION__RESERVED_GAME_SIDEWAYS);
    o.cameraDisableTiming = getOptionBool(OPTION_CAMERA_DISABLE_TIMING);
    o.cameraNoDeltaTimeLimit = getOptionBool(OPTION_CAMERA_NO_DELTA_TIME_LIMIT);
    o.cameraTimeFactor = getOptionFloat(OPTION_CAMERA_TIME_FACTOR);
    o.mouseSensitivity = getOptionFloat(OPTION_MOUSE_SENSITIVITY);
    o.mouseForceGivenBoundary = getOptionBool(OPTION_MOUSE_FORCE_GIVEN_BOUNDARY);
    // All three devices may come out disabled; inputDeviceFlags and cursorZeroController each have
    // a fallback for that.
    o.mouseEnabled = getOptionBool(OPTION_MOUSE_ENABLED);
    o.keyboardEnabled = getOptionBool(OPTION_KEYBOARD_ENABLED);
    o.joystickEnabled = getOptionBool(OPTION_JOYSTICK_ENABLED);
    // Zero or less means no cap once it goes through minimumFrameTime.
    o.renderMaxFps = getOptionInt(OPTION_RENDER_MAX_FPS);
    o.cleanupSkipRate = getOptionInt(OPTION_CLEANUP_SKIP_RATE);
    o.createErrorLog = getOptionBool(OPTION_CREATE_ERROR_LOG);
    return o;
}
