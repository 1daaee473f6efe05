// The options the application shell reads at start-up and in its loop.
#pragma once

struct ShellOptions
{
    bool windowed = false;
    int screenWidth = 800;
    int screenHeight = 600;
    int screenBpp = 32;
    bool windowTitlebar = false;
    bool maximizeWindow = true;
    int fakeShadowsTextureQuality = 50;
    int shadowsLevel = 100;
    int shadowsTextureQuality = 50;
    int lightingTextureQuality = 0;
    bool renderGlow = false;
    bool renderReflection = false;
    bool highQualityVideo = true;
    bool renderUseVsync = false;
    int antialiasSamples = 0;
    int textureDetailLevel = 50;
    bool highQualityLightmap = true;
    int cameraRange = 400;
    bool gameSideways = false;
    bool cameraDisableTiming = false;
    bool cameraNoDeltaTimeLimit = false;
    float cameraTimeFactor = 1.0f;
    float mouseSensitivity = 1.0f;
    bool mouseForceGivenBoundary = false;
    int renderMaxFps = 0;
    int cleanupSkipRate = 0;
    bool createErrorLog = false;
};

// Reads the shell's options from the option table.
ShellOptions loadShellOptions();
