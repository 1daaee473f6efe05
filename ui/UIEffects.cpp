/*
 * Drives the effects that cover or tint the whole screen. Callers set state here (a fade, pictures
 * on the mask layers, filters, a hit), and run advances it once per frame: it raises the windows
 * in stacking order, counts the fade down and ends in runFilters. That method turns the hit curve
 * and the active filters into one set of colour factors, which applyColor sends either to the
 * terrain's colour effect or to the display gamma. The curve functions at the top hold no state
 * and work only on elapsed milliseconds. A damage hit may also borrow the fade window to show its
 * image instead of changing colours.
 */
#include "ui/UIEffects.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "gui/Wexel.h"
#include "gui/WexelTextLabel.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "ui/DefaultGuiResources.h"
#include "ui/Letterbox.h"

namespace ui
{

using game::getOptionBool;
using game::getOptionFloat;
using game::getOptionInt;

namespace
{
constexpr int hitKindLightning = 5;
constexpr int hitKindFlow = 6;

// Kinds 9, 10 and 11 are one hit at three rising strengths; hitEffectFactors subtracts 9 to get
// the row of its table.
bool isHit(int kind)
{
    return kind >= 9 && kind <= 11;
}

bool isPoisonHit(int kind)
{
    return kind >= 12 && kind <= 14;
}

// Rises to 1 over peak ms, then falls to 0 over the rest.
float peakCurve(int t, int peak, int fall)
{
    if (t < peak)
        return static_cast<float>(t) / static_cast<float>(peak);
    // With peak 333 and fall 666, t = 666 gives 1 - 333/666 = 0.5. Callers stop before t passes
    // peak + fall, which keeps the result from going below 0.
    return 1.0f - static_cast<float>(t - peak) / static_cast<float>(fall);
}
} // namespace

bool hitEffectFactors(int kind, int t, float r, bool flickerFrame, ColorFactors &f, float &s)
{
    // Both outputs are reset before the switch, so a false return leaves neutral factors and zero
    // strength.
    f = ColorFactors();
    s = 0;
    switch (kind)
    {
    case 3:
        if (t >= 1000)
            return false;
        s = peakCurve(t, 333, 666);
        f = {1 + s, 1 + 2 * s, 1 + 0.5f * s, 1 + 0.2f * s, 1};
        return true;
    case hitKindLightning:
        if (t >= 500)
            return false;
        // Bright for the first 200 ms, neutral until 400 ms, then bright again only in frames
        // whose flicker roll came up. The random part moves blue between 1.2 and 1.5.
        if (t < 200 || (t >= 400 && flickerFrame))
            f = {1.4f, 1.6f, 1, 1, 1.2f + 0.3f * r};
        return true;
    case hitKindFlow:
        if (t >= 100)
            return false;
        s = 1.0f - static_cast<float>(t) / 100.0f;
        f = {1 + 0.1f * s, 1 + 0.3f * s, 1, 1, 1 + s * (0.2f + 0.3f * r)};
        return true;
    case 9:
    case 10:
    case 11:
    {
        if (t >= 1500)
            return false;
        s = peakCurve(t, 375, 1125);
        // Each row holds the full-strength change of contrast, red, green and blue. Kind 10 at t =
        // 375 has s = 1, giving contrast 0.6, red 1.2, green 0.5 and blue 0.5; brightness stays at
        // 1.
        const float c[3][4] = {{0.2f, 0.1f, 0.3f, 0.3f}, {0.4f, 0.2f, 0.5f, 0.5f}, {0.6f, 0.3f, 0.7f, 0.7f}};
        const float *k = c[kind - 9];
        f = {1, 1 - k[0] * s, 1 + k[1] * s, 1 - k[2] * s, 1 - k[3] * s};
        return true;
    }
    case 12:
    case 13:
    case 14:
    {
        if (t >= 6000)
            return false;
        s = peakCurve(t, 1500, 4500);
        // Each row holds the change of red, green and blue. At the peak, 1500 ms in, kind 14 takes
        // red and blue down to 0 and leaves green at 1.3.
        const float c[3][3] = {{0.4f, 0.1f, 0.4f}, {0.7f, 0.2f, 0.7f}, {1.0f, 0.3f, 1.0f}};
        const float *k = c[kind - 12];
        f = {1, 1, 1 - k[0] * s, 1 + k[1] * s, 1 - k[2] * s};
        return true;
    }
    case 15:
        if (t >= 300)
            return false;
        s = peakCurve(t, 50, 250);
        f = {1 + 0.4f * s, 1 + 0.7f * s, 1 + 0.025f * s, 1 + 0.025f * s, 1};
        return true;
    default:
        return false;
    }
}

// Decides in two steps: first whether the request may interrupt what is running, then which kind
// it becomes. A damage hit interrupts any kind, while kinds outside the hit and poison ranges have
// to wait unless lightning is running or a flow hit follows a flow hit.
int hitEffectStartKind(bool active, int current, int runningMs, int kind)
{
    const bool currentPoison = active && isPoisonHit(current);
    bool start = !active || current == hitKindLightning || (current == hitKindFlow && kind == hitKindFlow);
    if (!start)
    {
        if (isHit(kind))
            start = true;
        else if (isPoisonHit(kind))
            start = !currentPoison || runningMs > 4500;
    }
    if (!start)
        return 0;
    // The step comes from the running kind, not the requested one: with 12 running for 5000 ms, a
    // request for 12 or for 14 both give 13. Kind 14 is the ceiling and restarts as itself.
    if (isPoisonHit(kind) && currentPoison)
        return current < 14 ? current + 1 : 14;
    return kind;
}

// Rises over 300 ms and falls over the next 400, so u = 500 gives 1 - 200/400 = 0.5. From 700 ms
// on it reports the end, and applyColor then clears the flag.
float napalmStrength(int u, bool &over)
{
    over = false;
    if (u < 300)
        return static_cast<float>(u) / 300.0f;
    if (u < 700)
        return 1.0f - static_cast<float>(u - 300) / 400.0f;
    over = true;
    return 0;
}

// The same shape as napalmStrength with a 50 ms rise and a 550 ms fall: u = 325 gives 1 - 275/550
// = 0.5.
float healStrength(int u, bool &over)
{
    over = false;
    if (u < 50)
        return static_cast<float>(u) / 50.0f;
    if (u < 600)
        return 1.0f - static_cast<float>(u - 50) / 550.0f;
    over = true;
    return 0;
}

// Unlike the pulses, this holds at 1 after the rise until the filter is switched off. The fall
// then runs from 1 to 0 over 1000 ms, whatever riseMs is: u = 250 gives 0.5 while rising over 500
// ms, but 0.75 while fading out.
float fadingFilterStrength(unsigned u, bool fadingOut, int riseMs, bool &fadeOver)
{
    fadeOver = false;
    if (fadingOut)
    {
        if (u >= 1000)
        {
            fadeOver = true;
            return 0;
        }
        return 1.0f - static_cast<float>(u) / 1000.0f;
    }
    if (u >= static_cast<unsigned>(riseMs))
        return 1;
    return static_cast<float>(u) / static_cast<float>(riseMs);
}

// [SECTION] Construction

UIEffects::UIEffects(Wexel *gui, IVrell3D *engine) : gui(gui), engine(engine), fadeImage(defaultFadeImage) {}

// The class owns the letterbox, the fade window and each layer's window, font and text area. The
// text area is deleted before the font it uses and the window it was created in.
UIEffects::~UIEffects()
{
    letterbox.reset();
    delete fadeWindow;
    for (Layer &layer : layers)
    {
        delete layer.textArea;
        delete layer.font;
        delete layer.window;
    }
}

void UIEffects::setLetterbox(bool on)
{
    if (!on)
    {
        letterbox.reset();
        return;
    }
    if (letterbox)
        return;
    letterbox = std::make_unique<Letterbox>(gui);
    // The new bars would otherwise cover pictures that are already showing, so the layers are
    // raised above them again.
    for (Layer &layer : layers)
        if (layer.window != nullptr)
            layer.window->Raise();
}

// [SECTION] Fades

void UIEffects::setFadeTransparency(int percent)
{
    // The value is kept even without a window, so getFadeTransparency still reports it. 0 covers
    // the screen fully and 100 lets everything through.
    fadeTransparency = percent;
    if (fadeWindow != nullptr)
        fadeWindow->SetTransparency(percent);
}

// Covers the screen and stops any running fade. An existing window is reused with the image it was
// created with, so a changed fade image shows only after clearFade has removed the old window.
void UIEffects::setFaded()
{
    if (fadeWindow == nullptr && gui != nullptr)
        fadeWindow = gui->CreateSimpleWindow(0, 0, 1024, 768,
                                             hasFadeImage ? presentGuiFile(fadeImage.c_str()) : nullptr, 0);
    if (fadeWindow != nullptr)
        fadeWindow->Raise();
    setFadeTransparency(0);
    fadeTimeLeft = 0;
    fadeDuration = 0;
    fadeIn = false;
    fadeOut = false;
}

void UIEffects::startFadeIn(int duration)
{
    if (duration <= 15)
    {
        Logger::getInstance()->warning("UIEffects::startFadeIn - Given fade-in duration too small.");
        duration = 15;
    }
    // setFaded has to come first, because it zeroes the times and flags that are set below.
    setFaded();
    setFadeTransparency(0);
    fadeTimeLeft = duration;
    fadeDuration = duration;
    fadeIn = true;
    fadeOut = false;
}

void UIEffects::startFadeOut(int duration)
{
    if (duration <= 15)
    {
        Logger::getInstance()->warning("UIEffects::startFadeOut - Given fade-out duration too small.");
        duration = 15;
    }
    // This creates the window and clears the fade state. The transparency then goes to 100, so the
    // screen starts out visible and is covered as run counts down.
    setFaded();
    setFadeTransparency(100);
    fadeTimeLeft = duration;
    fadeDuration = duration;
    fadeIn = false;
    fadeOut = true;
}

void UIEffects::clearFade()
{
    delete fadeWindow;
    fadeWindow = nullptr;
    fadeTimeLeft = 0;
    fadeDuration = 0;
    fadeIn = false;
    fadeOut = false;
}

// Only records the image for the next window that setFaded creates. Null means a window without an
// image, which hasFadeImage keeps apart from an empty name.
void UIEffects::setFadeImage(const char *image)
{
    if (image != nullptr && hasFadeImage && fadeImage == image)
        return;
    if (image == nullptr && !hasFadeImage)
        return;
    hasFadeImage = image != nullptr;
    fadeImage = image != nullptr ? image : "";
}

void UIEffects::setFadeImageToDefault()
{
    setFadeImage(defaultFadeImage);
}

// Puts the default back only if the hit image is still the one selected, so an image chosen by
// another caller survives.
void UIEffects::resetHitFadeImage()
{
    if (hasFadeImage && fadeImage == hitFadeImage)
        setFadeImage(defaultFadeImage);
}

void UIEffects::startFadeOutUnlessFading(int duration)
{
    // The window also exists while the screen is held fully faded, so a finished fade-out blocks a
    // new one too, until clearFade.
    if (fadeWindow == nullptr)
        startFadeOut(duration);
}

// [SECTION] Mask picture layers

void UIEffects::setActiveMaskPictureLayer(int layer)
{
    // The cast turns negative numbers into very large ones, so one comparison rejects both ends.
    // The other layer methods index with activeLayer unchecked and depend on this.
    if (static_cast<unsigned>(layer) > 11u)
    {
        Logger::getInstance()->error("UIEffects::setActiveMaskPictureLayer - Layer number out of bounds.");
        return;
    }
    activeLayer = layer;
}

bool UIEffects::hasMaskPicture() const
{
    return layers[activeLayer].window != nullptr;
}

// Works in a 1024 by 768 space. Codes 1 to 9 run row by row from the top left, with 5 and 0
// falling through to the centre, and 10 uses the explicit position. A 512 by 256 picture goes to
// (256, 256) when centred and to (512, 512) with code 9.
void UIEffects::placeMaskPicture()
{
    Layer &layer = layers[activeLayer];
    if (layer.window == nullptr)
        return;
    const int dx = 1024 - layer.sizeX;
    const int dy = 768 - layer.sizeY;
    int x = dx / 2, y = dy / 2;
    switch (layer.positionCode)
    {
    case 1:
        x = 0, y = 0;
        break;
    case 2:
        x = dx / 2, y = 0;
        break;
    case 3:
        x = dx, y = 0;
        break;
    case 4:
        x = 0, y = dy / 2;
        break;
    case 6:
        x = dx, y = dy / 2;
        break;
    case 7:
        x = 0, y = dy;
        break;
    case 8:
        x = dx / 2, y = dy;
        break;
    case 9:
        x = dx, y = dy;
        break;
    case 10:
        x = layer.positionX, y = layer.positionY;
        break;
    default:
        break;
    }
    layer.window->MoveTo(x, y);
}

// Replaces the picture but keeps the layer's size and position settings, so these can be set
// beforehand. Text, font and text area settings are dropped with the old picture and must be set
// after this call.
void UIEffects::setMaskPicture(const char *image)
{
    clearMaskPictureText();
    Layer &layer = layers[activeLayer];
    delete layer.window;
    layer.window = nullptr;
    if (gui == nullptr)
        return;
    layer.window = gui->CreateSimpleWindow(0, 0, layer.sizeX, layer.sizeY, presentGuiFile(image), 0);
    if (layer.window == nullptr)
        return;
    layer.window->SetOffScreenMode(2);
    layer.window->SetReactMask(0);
    layer.window->SetUnmovable();
    layer.window->Raise();
    // Registers for window effects, so that EffectEvent can clear the layer when the picture has
    // gone out.
    layer.window->SetEffectListener(this);
    placeMaskPicture();
}

// Also returns the layer to a centred full-screen size, so the next picture doesn't inherit this
// one's layout. The explicit positionX and positionY are kept.
void UIEffects::clearMaskPicture()
{
    clearMaskPictureText();
    Layer &layer = layers[activeLayer];
    delete layer.window;
    layer.window = nullptr;
    layer.positionCode = 0;
    layer.sizeX = 1024;
    layer.sizeY = 768;
}

void UIEffects::setMaskPicturePosition(int code)
{
    if (static_cast<unsigned>(code) > 10u)
    {
        Logger::getInstance()->error("UIEffects::setMaskPicturePosition - Position number out of bounds.");
        return;
    }
    layers[activeLayer].positionCode = code;
    placeMaskPicture();
}

// Moves the picture at once whatever the position code is, but leaves the code alone. Only code 10
// makes a later placeMaskPicture use these coordinates again.
void UIEffects::setMaskPicturePositionX(int value)
{
    Layer &layer = layers[activeLayer];
    layer.positionX = value;
    if (layer.window != nullptr)
        layer.window->MoveTo(layer.positionX, layer.positionY);
}

void UIEffects::setMaskPicturePositionY(int value)
{
    Layer &layer = layers[activeLayer];
    layer.positionY = value;
    if (layer.window != nullptr)
        layer.window->MoveTo(layer.positionX, layer.positionY);
}

void UIEffects::setMaskPictureSizeX(int value)
{
    Layer &layer = layers[activeLayer];
    layer.sizeX = value;
    if (layer.window != nullptr)
        layer.window->Resize(layer.sizeX, layer.sizeY);
    // The text area follows the picture size, so a different text width has to be set after this
    // call. It takes effect when setMaskPictureText creates the area; an existing one is not
    // resized.
    layer.textWidth = value;
}

void UIEffects::setMaskPictureSizeY(int value)
{
    Layer &layer = layers[activeLayer];
    layer.sizeY = value;
    if (layer.window != nullptr)
        layer.window->Resize(layer.sizeX, layer.sizeY);
    layer.textHeight = value;
}

void UIEffects::setMaskPictureFont(const char *font)
{
    Layer &layer = layers[activeLayer];
    delete layer.font;
    const char *present = presentGuiFile(font);
    layer.font = gui != nullptr && present != nullptr ? gui->LoadFont(present) : nullptr;
    // The old font is already deleted, so the text area must get the replacement, or null, within
    // the same call.
    if (layer.textArea != nullptr)
        layer.textArea->SetFont(layer.font);
}

// Needs a picture, because the text area is created inside its window. Later calls only swap the
// text: the alignment is applied when the area is created and ignored afterwards.
void UIEffects::setMaskPictureText(const char *text, int horizontalAlign)
{
    if (text == nullptr)
        return;
    Layer &layer = layers[activeLayer];
    if (layer.window == nullptr)
    {
        Logger::getInstance()->warning(
            "UIEffects::setMaskPictureText - Cannot set mask picture text when no picture set.");
        return;
    }
    if (layer.textArea != nullptr)
    {
        layer.textArea->SetText(text);
    }
    else
    {
        layer.textArea = gui->CreateTextArea(layer.window, layer.textX, layer.textY, layer.textWidth,
                                             layer.textHeight, text);
        if (layer.textArea != nullptr)
        {
            layer.textArea->SetLineBreaks(true);
            layer.textArea->SetFont(layer.font);
            layer.textArea->SetTextHAlign(horizontalAlign);
            // The font and line breaks change the wrapping of what is set.
            layer.textArea->SetText(text);
        }
    }
    layer.text = text;
    layer.hasText = true;
}

void UIEffects::addMaskPictureTextLine(const char *line)
{
    if (line == nullptr)
        return;
    Layer &layer = layers[activeLayer];
    if (!layer.hasText || layer.textArea == nullptr)
    {
        Logger::getInstance()->warning("Cannot add mask picture text line when no mask text set.");
        return;
    }
    // The full text is kept in the layer and set again as a whole, so adding "B" to "A" shows
    // "A\nB".
    layer.text += "\n";
    layer.text += line;
    layer.textArea->SetText(layer.text.c_str());
}

void UIEffects::clearMaskPictureText()
{
    Layer &layer = layers[activeLayer];
    delete layer.textArea;
    layer.textArea = nullptr;
    layer.hasText = false;
    layer.text.clear();
    delete layer.font;
    layer.font = nullptr;
    layer.textX = 0;
    layer.textY = 0;
    layer.textWidth = 1024;
    layer.textHeight = 768;
}

void UIEffects::setMaskPictureTextPositionX(int value)
{
    Layer &layer = layers[activeLayer];
    layer.textX = value;
    if (layer.textArea != nullptr)
        layer.textArea->Move(layer.textX, layer.textY);
}

void UIEffects::setMaskPictureTextPositionY(int value)
{
    Layer &layer = layers[activeLayer];
    layer.textY = value;
    if (layer.textArea != nullptr)
        layer.textArea->Move(layer.textX, layer.textY);
}

void UIEffects::setMaskPictureTextAreaSizeX(int value)
{
    layers[activeLayer].textWidth = value;
}

void UIEffects::setMaskPictureTextAreaSizeY(int value)
{
    layers[activeLayer].textHeight = value;
}

// Shared by the four start methods below, which differ in the effect number and in the warning
// given when the active layer is empty.
void UIEffects::startPictureEffect(int kind, int duration, const char *warning)
{
    Layer &layer = layers[activeLayer];
    if (layer.window == nullptr)
    {
        Logger::getInstance()->warning(warning);
        return;
    }
    layer.window->StartEffect(kind, duration);
}

void UIEffects::startMaskPictureFadeIn(int duration)
{
    startPictureEffect(2, duration,
                       "UIEffects::startMaskPictureFadeIn - Active mask layer has no mask picture.");
}

void UIEffects::startMaskPictureFadeOut(int duration)
{
    startPictureEffect(1, duration,
                       "UIEffects::startMaskPictureFadeOut - Active mask layer has no mask picture.");
}

void UIEffects::startMaskPictureMoveIn(int duration)
{
    startPictureEffect(8, duration,
                       "UIEffects::startMaskPictureMoveIn - Active mask layer has no mask picture.");
}

void UIEffects::startMaskPictureMoveOut(int duration)
{
    startPictureEffect(4, duration,
                       "UIEffects::startMaskPictureMoveOut - Active mask layer has no mask picture.");
}

void UIEffects::clearAllMaskPictures()
{
    // The clear methods work on the active layer, so the selection is moved through the layers and
    // then put back for the caller.
    const int kept = activeLayer;
    for (int i = 0; i < layerCount; ++i)
    {
        activeLayer = i;
        clearMaskPicture();
        clearMaskPictureText();
    }
    activeLayer = kept;
}

void UIEffects::EffectEvent(WexelWindowEvent *event)
{
    // 1 and 4 are the numbers that the fade-out and move-out methods pass to StartEffect. Events
    // with other types, such as the 2 and 8 of the fade-in and move-in, leave the picture in
    // place.
    if (event == nullptr || (event->type != 1 && event->type != 4))
        return;
    const int kept = activeLayer;
    for (int i = 0; i < layerCount; ++i)
    {
        if (layers[i].window != nullptr && layers[i].window == event->window)
        {
            activeLayer = i;
            clearMaskPicture();
            clearMaskPictureText();
        }
    }
    activeLayer = kept;
}

// [SECTION] Filters and hit effects

void UIEffects::setSlomoEffectEnabled(bool enabled)
{
    // applyColor measures this filter with getRealTime as well, while napalm, heal and hits use
    // getTime. The start and the reading must come from the same clock.
    slomoChangeTime = Timer::getRealTime();
    slomoOn = enabled;
    slomoFadingOut = !enabled;
}

void UIEffects::setNapalmEffectEnabled(bool enabled)
{
    napalmStart = Timer::getTime();
    napalm = enabled;
}

void UIEffects::setHealEffectEnabled(bool enabled)
{
    healStart = Timer::getTime();
    heal = enabled;
}

void UIEffects::setCustomFilterEffect(bool enabled, int brightness, int contrast, int red, int green,
                                      int blue)
{
    customChangeTime = Timer::getRealTime();
    // The values are stored only when enabling. Switching off ignores the arguments, so the
    // fade-out runs from the colours that were showing.
    if (enabled)
    {
        custom[0] = brightness;
        custom[1] = contrast;
        custom[2] = red;
        custom[3] = green;
        custom[4] = blue;
    }
    customOn = enabled;
    customFadingOut = !enabled;
}

void UIEffects::clearFilterEffects()
{
    // Clearing the two fading flags as well ends slow motion and the custom filter at once,
    // without their 1000 ms fall.
    nightVision = slomoOn = slomoFadingOut = napalm = heal = customOn = customFadingOut = false;
}

bool UIEffects::anyFilter() const
{
    return nightVision || slomoOn || slomoFadingOut || napalm || heal || customOn || customFadingOut;
}

// Starts a hit in one of two ways: as a colour curve that runFilters plays, or, for damage hits
// with the image option on, as a fade-in of the hit image. The image path leaves hitActive,
// hitKind and hitStart untouched.
void UIEffects::startHitEffect(int kind)
{
    if (!getOptionBool(game::OPTION_WEATHER_EFFECTS) && kind == hitKindLightning)
        return;
    if (!getOptionBool(game::OPTION_EXTRA_GAMMA_EFFECTS))
        return;
    const bool currentHit = hitActive && isHit(hitKind);
    const bool hit = isHit(kind);
    const int startKind = hitEffectStartKind(hitActive, hitKind, Timer::getTime() - hitStart, kind);
    if (startKind == 0)
        return;

    const bool image = hit && getOptionBool(game::OPTION_HIT_EFFECT_IMAGE);
    if (!image)
    {
        Timer::update();
        hitStart = Timer::getTime();
        hitActive = true;
        hitKind = startKind;
        if (hit && currentHit)
            hitStart -= 375;
        return;
    }

    // A fade window with any other image belongs to a different fade, and the hit is dropped
    // rather than replacing it. A hit image already showing may be restarted.
    if (fadeWindow != nullptr && (!hasFadeImage || fadeImage != hitFadeImage))
        return;
    // The image is chosen before the old window is removed, so that setFaded creates the new one
    // with it.
    setFadeImage(hitFadeImage);
    clearFade();
    setFaded();
    setFadeTransparency(0);
    fadeDuration = 1500;
    fadeIn = true;
    // Starting with less time than the 1500 ms duration enters the fade-in partway, so weaker hits
    // begin fainter and end sooner: about 66 percent transparent for kind 9, 50 for 10 and 33 for
    // 11.
    fadeTimeLeft = kind == 9 ? 500 : kind == 10 ? 750 : 1000;
}

void UIEffects::setColourEffect(float contrast, float brightness, float red, float green, float blue) const
{
    if (frameColourEffect != nullptr && game::getOptionInt(game::OPTION_LIGHTING_LEVEL) > 0)
        frameColourEffect->setColorEffect(contrast, brightness, Vrell3D_Color{red, green, blue});
}

void UIEffects::endHitEffect(IVrell3D_Terrain *colourEffect)
{
    // Null keeps the target that run received, which is how runFilters calls this.
    if (colourEffect != nullptr)
        frameColourEffect = colourEffect;
    if (!hitActive)
        return;
    hitActive = false;
    if ((isHit(hitKind) || isPoisonHit(hitKind)) && getOptionBool(game::OPTION_WINDOWED) && hasFadeImage &&
        fadeImage == hitFadeImage)
    {
        clearFade();
        setFadeImage(defaultFadeImage);
    }
    lastOffsets = {0, 0, 0, 0, 0};
    if (getOptionBool(game::OPTION_SHADER_GAMMA_EFFECTS))
    {
        setColourEffect(0, 0, 0, 0, 0);
        return;
    }
    // Restores the plain option values, including the calibration option, which applyColor
    // replaces with false while an effect is showing.
    if (engine != nullptr)
        engine->setDisplayGamma(
            getOptionFloat(game::OPTION_GAMMA), getOptionFloat(game::OPTION_BRIGHTNESS),
            getOptionFloat(game::OPTION_CONTRAST), getOptionFloat(game::OPTION_RED_CORRECTION),
            getOptionFloat(game::OPTION_GREEN_CORRECTION), getOptionFloat(game::OPTION_BLUE_CORRECTION),
            getOptionBool(game::OPTION_CALIBRATE_GAMMA));
}

// Takes the hit factors, or neutral ones, and folds the active filters in. Night vision multiplies
// first; the others add afterwards, so their amounts are not doubled or halved by it. A filter
// that ends in this frame contributes 0 and clears its own flag.
void UIEffects::applyColor(ColorFactors f)
{
    if (nightVision)
    {
        f.brightness *= 2;
        f.contrast *= 2;
        f.red *= 0.5f;
        f.blue *= 0.5f;
    }
    if (slomoOn || slomoFadingOut)
    {
        bool over = false;
        const float s =
            fadingFilterStrength(Timer::getRealTime() - slomoChangeTime, slomoFadingOut, 500, over);
        if (over)
            slomoFadingOut = false;
        f.brightness += 0.5f * s;
        f.contrast += s;
        f.red += 0.1f * s;
        f.green += 0.1f * s;
    }
    if (napalm)
    {
        bool over = false;
        const float s = napalmStrength(Timer::getTime() - napalmStart, over);
        if (over)
            napalm = false;
        f.brightness += s;
        f.contrast += 2 * s;
        f.red += 0.5f * s;
        f.green += 0.2f * s;
    }
    if (heal)
    {
        bool over = false;
        const float s = healStrength(Timer::getTime() - healStart, over);
        if (over)
            heal = false;
        // During slow motion, which already raises brightness and contrast, the heal pulse lowers
        // them instead and adds more blue.
        if (!slomoOn && !slomoFadingOut)
        {
            f.brightness += 0.2f * s;
            f.contrast += 0.3f * s;
            f.blue += 0.1f * s;
        }
        else
        {
            f.brightness -= 0.2f * s;
            f.contrast -= 0.3f * s;
            f.blue += 0.25f * s;
        }
    }
    if (customOn || customFadingOut)
    {
        bool over = false;
        const float s =
            fadingFilterStrength(Timer::getRealTime() - customChangeTime, customFadingOut, 1000, over);
        if (over)
            customFadingOut = false;
        // The custom values are percentages of change: 50 adds 0.5 to the factor at full strength,
        // and -50 takes 0.5 away.
        f.brightness += custom[0] * 0.01f * s;
        f.contrast += custom[1] * 0.01f * s;
        f.red += custom[2] * 0.01f * s;
        f.green += custom[3] * 0.01f * s;
        f.blue += custom[4] * 0.01f * s;
    }
    // Both outputs expect changes relative to normal, so neutral becomes 0. Night vision alone
    // gives brightness +1 and red -0.5.
    const ColorFactors o{f.brightness - 1, f.contrast - 1, f.red - 1, f.green - 1, f.blue - 1};
    lastOffsets = o;
    if (getOptionBool(game::OPTION_SHADER_GAMMA_EFFECTS))
    {
        setColourEffect(o.contrast, o.brightness, o.red, o.green, o.blue);
        return;
    }
    if (engine != nullptr)
        engine->setDisplayGamma(getOptionFloat(game::OPTION_GAMMA),
                                getOptionFloat(game::OPTION_BRIGHTNESS) + o.brightness,
                                getOptionFloat(game::OPTION_CONTRAST) + o.contrast,
                                getOptionFloat(game::OPTION_RED_CORRECTION) + o.red,
                                getOptionFloat(game::OPTION_GREEN_CORRECTION) + o.green,
                                getOptionFloat(game::OPTION_BLUE_CORRECTION) + o.blue, false);
}

void UIEffects::runFilters()
{
    if (!hitActive && !anyFilter())
        return;
    const int t = Timer::getTime() - hitStart;
    // Filters are applied even when a hit is active. The hit's own applyColor call below then
    // overwrites this result with hit and filters combined.
    if (anyFilter())
        applyColor(ColorFactors());
    if (!hitActive)
        return;
    const float r = static_cast<float>(Randomizer::getInstance()->nextInt() % 32768) / 32767.0f;
    const bool flicker = Randomizer::getInstance()->nextInt() % 5 == 0;
    ColorFactors factors;
    float s = 0;
    if (hitEffectFactors(hitKind, t, r, flicker, factors, s))
    {
        // Poison also drives the scene's effect strength, reaching 0.5 at the peak of the curve.
        if (isPoisonHit(hitKind) && frameScene != nullptr)
            frameScene->setEffectStrength(0.5f * s);
        applyColor(factors);
        return;
    }
    endHitEffect();
    // Reset for every kind, since a damage hit may have replaced a poison hit whose last strength
    // is still set.
    if (frameScene != nullptr)
        frameScene->setEffectStrength(0);
    // endHitEffect has just written the plain colours, so filters that are still running must be
    // applied again in the same frame.
    if (anyFilter())
        applyColor(ColorFactors());
}

void UIEffects::run(int elapsedMs, IVrell3D_Terrain *colourEffect, IVrell3D_Scene *sceneRenderer)
{
    frameColourEffect = colourEffect;
    frameScene = sceneRenderer;
    // The raising order sets the stacking: the letterbox lowest, then the layers in index order,
    // and the fade window on top.
    if (letterbox)
        letterbox->raise();
    for (Layer &layer : layers)
        if (layer.window != nullptr)
            layer.window->Raise();
    if (fadeWindow != nullptr)
    {
        fadeWindow->Raise();
        if (fadeTimeLeft > 0)
        {
            fadeTimeLeft -= elapsedMs;
            if (fadeTimeLeft <= 0)
            {
                fadeTimeLeft = 0;
                if (fadeOut)
                {
                    // A finished fade-out keeps the covering window until clearFade or a fade-in
                    // removes it, whereas a finished fade-in deletes the window.
                    setFaded();
                    setFadeTransparency(0);
                }
                else if (fadeIn)
                {
                    clearFade();
                }
            }
            else if (fadeDuration > 0)
            {
                if (fadeOut)
                    setFadeTransparency(int(int64_t(fadeTimeLeft) * 100 / fadeDuration));
                else if (fadeIn)
                    setFadeTransparency(int((int64_t(fadeDuration) - fadeTimeLeft) * 100 / fadeDuration));
            }
        }
    }
    runFilters();
}

} // namespace ui
