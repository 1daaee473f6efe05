// Whole-screen effects of the game interface: the screen fade, twelve mask
// picture layers (cinematics, item progress bars) and the colour filters and
// hit flashes folded into the display colour each frame.
#pragma once
#include "gui/WexelWindow.h"

#include <memory>
#include <string>

class Wexel;
class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Terrain;
class IWexelFont;
class WexelTextLabel;

namespace ui
{
class Letterbox;

// Brightness, contrast, red, green, blue; 1 is neutral.
struct ColorFactors
{
    float brightness = 1, contrast = 1, red = 1, green = 1, blue = 1;
};

// The hit effect's curve at t ms into it: false once the kind's time is over
// (or for a kind that has no curve). random is 0..1, flickerFrame tells
// whether this frame's flicker roll came up (lightning). strength is the
// curve value s (0 for lightning).
bool hitEffectFactors(int kind, int t, float random, bool flickerFrame, ColorFactors &factors,
                      float &strength);

// Whether a hit effect of kind may start while current runs (active) since
// runningMs, and the kind it starts as (a poison hit on a poison hit is
// raised a step); 0 when the request is ignored.
int hitEffectStartKind(bool active, int current, int runningMs, int kind);

// Starts of the filter pulses: the strength s of each at u ms, with the flag
// it clears when the pulse is over.
float napalmStrength(int u, bool &over);
float healStrength(int u, bool &over);
// Slow motion (fade 1000 ms, rise 500 ms) and the custom filter (1000, 1000).
float fadingFilterStrength(unsigned u, bool fadingOut, int riseMs, bool &fadeOver);

class UIEffects : public IWexelWindowListener
{
  public:
    static constexpr int layerCount = 12;
    static constexpr const char *defaultFadeImage = "Data/GUI/Windows/faded.dds";
    static constexpr const char *hitFadeImage = "Data/GUI/Windows/playerhit_windowed.tga";

    UIEffects(Wexel *gui, IVrell3D *engine);
    ~UIEffects() override;
    UIEffects(const UIEffects &) = delete;
    UIEffects &operator=(const UIEffects &) = delete;

    // Fades.
    void startFadeIn(int duration);
    void startFadeOut(int duration);
    void setFaded();
    void clearFade();
    void setFadeImage(const char *image);
    void setFadeImageToDefault();
    void resetHitFadeImage();
    void startFadeOutUnlessFading(int duration);

    // Mask picture layers; every operation acts on the active layer.
    void setActiveMaskPictureLayer(int layer);
    int getActiveMaskPictureLayer() const { return activeLayer; }
    bool hasMaskPicture() const;
    void setMaskPicture(const char *image);
    void clearMaskPicture();
    void setMaskPicturePosition(int code);
    void setMaskPicturePositionX(int value);
    void setMaskPicturePositionY(int value);
    void setMaskPictureSizeX(int value);
    void setMaskPictureSizeY(int value);
    void setMaskPictureFont(const char *font);
    void setMaskPictureText(const char *text, int horizontalAlign);
    void addMaskPictureTextLine(const char *line);
    void clearMaskPictureText();
    void setMaskPictureTextPositionX(int value);
    void setMaskPictureTextPositionY(int value);
    void setMaskPictureTextAreaSizeX(int value);
    void setMaskPictureTextAreaSizeY(int value);
    void startMaskPictureFadeIn(int duration);
    void startMaskPictureFadeOut(int duration);
    void startMaskPictureMoveIn(int duration);
    void startMaskPictureMoveOut(int duration);
    void clearAllMaskPictures();

    // The letterbox bars of a cinematic: on creates them (under the mask
    // layers), off deletes them.
    void setLetterbox(bool on);
    bool hasLetterbox() const { return letterbox != nullptr; }

    // Filters and hit effects.
    void setNVGoggleEnabled(bool enabled) { nightVision = enabled; }
    void setSlomoEffectEnabled(bool enabled);
    void setNapalmEffectEnabled(bool enabled);
    void setHealEffectEnabled(bool enabled);
    void setCustomFilterEffect(bool enabled, int brightness, int contrast, int red, int green, int blue);
    void clearFilterEffects();
    void startHitEffect(int kind);
    // With shader effects the colours go to the level's colour effect (the
    // engine terrain, null for none), else to the display's correction.
    void endHitEffect(IVrell3D_Terrain *colourEffect = nullptr);

    // One frame: layers, fade, then filters and the hit effect, the poison
    // hits also through the scene's effect strength.
    void run(int elapsedMs, IVrell3D_Terrain *colourEffect = nullptr, IVrell3D_Scene *sceneRenderer = nullptr);

    void EffectEvent(WexelWindowEvent *event) override;

    // What tests and other windows read.
    WexelWindow *getFadeWindow() const { return fadeWindow; }
    const std::string &getFadeImage() const { return fadeImage; }
    int getFadeTimeLeft() const { return fadeTimeLeft; }
    int getFadeTransparency() const { return fadeTransparency; }
    WexelWindow *getMaskPictureWindow(int layer) const { return layers[layer].window; }
    WexelTextLabel *getMaskPictureTextArea(int layer) const { return layers[layer].textArea; }
    IWexelFont *getMaskPictureFont(int layer) const { return layers[layer].font; }
    const std::string *getMaskPictureText(int layer) const
    {
        return layers[layer].hasText ? &layers[layer].text : nullptr;
    }
    bool isHitEffectActive() const { return hitActive; }
    int getHitEffectKind() const { return hitKind; }
    int getHitEffectStart() const { return hitStart; }
    bool isNapalmEffectOn() const { return napalm; }
    bool anyFilter() const;
    // The colour of the last application, as offsets (factor minus 1).
    ColorFactors getLastOffsets() const { return lastOffsets; }

  private:
    struct Layer
    {
        WexelWindow *window = nullptr;
        int positionCode = 0;
        int positionX = 0, positionY = 0;
        int sizeX = 1024, sizeY = 768;
        IWexelFont *font = nullptr;
        bool hasText = false;
        std::string text;
        WexelTextLabel *textArea = nullptr;
        int textX = 0, textY = 0;
        int textWidth = 1024, textHeight = 768;
    };
    void placeMaskPicture();
    void setFadeTransparency(int percent);
    void startPictureEffect(int kind, int duration, const char *warning);
    void applyColor(ColorFactors factors);
    void runFilters();
    // The level's colour effect, only with "lighting_level" above 0.
    void setColourEffect(float contrast, float brightness, float red, float green, float blue) const;

    Wexel *gui;
    IVrell3D *engine;
    // What the frame's run was given.
    IVrell3D_Terrain *frameColourEffect = nullptr;
    IVrell3D_Scene *frameScene = nullptr;
    Layer layers[layerCount];
    int activeLayer = 0;
    WexelWindow *fadeWindow = nullptr;
    std::string fadeImage;
    bool hasFadeImage = true;
    int fadeTimeLeft = 0;
    int fadeDuration = 0;
    bool fadeIn = false;
    bool fadeOut = false;
    int fadeTransparency = 0;

    bool hitActive = false;
    int hitStart = 0;
    int hitKind = 1;
    bool nightVision = false;
    bool slomoOn = false;
    bool slomoFadingOut = false;
    bool napalm = false;
    bool heal = false;
    bool customOn = false;
    bool customFadingOut = false;
    unsigned slomoChangeTime = 0;
    int napalmStart = 0;
    int healStart = 0;
    unsigned customChangeTime = 0;
    int custom[5] = {};
    ColorFactors lastOffsets{0, 0, 0, 0, 0};
    std::unique_ptr<Letterbox> letterbox;
};

} // namespace ui
