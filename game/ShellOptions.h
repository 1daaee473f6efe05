// The options the application shell reads at start-up and in its loop.
#pragma once

struct ShellOptions
{
    bool windowed = false;
    int screenWidth = 0;
    int screenHeight = 0;
    int screenBpp = 0;
    bool windowTitlebar = false;
    bool maximizeWindow = false;
    int fakeShadowsTextureQuality = 0;
    int shadowsLevel = 0;
    int shadowsTextureQuality = 0;
    int lightingTextureQuality = 0;
    bool renderGlow = false;
    bool renderReflection = false;
    bool highQualityVideo = false;
    bool renderUseVsync = false;
    int antialiasSamples = 0;
    int textureDetailLevel = 0;
    bool highQualityLightmap = false;
    int cameraRange = 0;
    bool gameSideways = false;
    bool cameraDisableTiming = false;
    bool cameraNoDeltaTimeLimit = false;
    float cameraTimeFactor = 0;
    float mouseSensitivity = 0;
    bool mouseForceGivenBoundary = false;
    bool mouseEnabled = false;
    bool keyboardEnabled = false;
    bool joystickEnabled = false;
    int renderMaxFps = 0;
    int cleanupSkipRate = 0;
    bool createErrorLog = false;
};

// Reads the shell's options from the loaded option table.
ShellOptions loadShellOptions();
