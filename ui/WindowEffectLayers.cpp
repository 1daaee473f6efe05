/*
 * Creates three windows over the same rectangle and shows, hides, raises and fades them together,
 * skipping any that could not be created. The width given at construction decides how the
 * backgrounds repeat. Each advance then scrolls the third layer steadily and throws the first to a
 * random offset, which makes the flicker.
 */
#include "ui/WindowEffectLayers.h"

#include "core/Timer.h"
#include "gui/Wexel.h"
#include "gui/WexelWindow.h"
#include "ui/DefaultGuiResources.h"

namespace ui
{

WindowEffectLayers::WindowEffectLayers(Wexel *gui, const char *image1, const char *image2, const char *image3,
                                       const int position[2], const int size[2])
    : gui(gui)
{
    const char *images[3] = {image1, image2, image3};
    WexelWindow **layers[3] = {&layer1, &layer2, &layer3};
    for (int i = 0; i < 3; ++i)
    {
        *layers[i] = gui != nullptr ? gui->CreateSimpleWindow(position[0], position[1], size[0], size[1],
                                                              presentGuiFile(images[i]), 0)
                                    : nullptr;
        if (*layers[i] != nullptr)
            (*layers[i])->SetReactMask(0);
    }
    // Only a width of exactly 1024 counts as the large form; the choice is remembered because
    // advance repeats the first layer differently for it.
    if (size[0] == 1024)
    {
        if (layer1 != nullptr)
            layer1->SetBackgroundRepeat(0.2f, 0.2f);
        smallWindow = false;
    }
    else
    {
        if (layer3 != nullptr)
            layer3->SetBackgroundRepeat(2.0f, 2.0f);
        if (layer2 != nullptr)
            layer2->SetBackgroundRepeat(2.0f, 2.0f);
        smallWindow = true;
    }
}

WindowEffectLayers::~WindowEffectLayers()
{
    delete layer3;
    delete layer2;
    delete layer1;
}

// Pastes the call into a loop over the layers that exist, first to third, so raise() reaches the
// third layer last.
#define EACH_LAYER(call)                                                                                     \
    for (WexelWindow * layer : {layer1, layer2, layer3})                                                     \
        if (layer != nullptr)                                                                                \
            layer->call;

void WindowEffectLayers::show()
{
    EACH_LAYER(Show())
}

void WindowEffectLayers::hide()
{
    EACH_LAYER(Hide())
}

void WindowEffectLayers::raise()
{
    EACH_LAYER(Raise())
}

void WindowEffectLayers::fadeIn(int ms)
{
    EACH_LAYER(StartEffect(2, ms))
}

void WindowEffectLayers::fadeOut(int ms)
{
    EACH_LAYER(StartEffect(1, ms))
}
#undef EACH_LAYER

void WindowEffectLayers::setTransparencies(int first, int others)
{
    if (layer1 != nullptr)
        layer1->SetTransparency(first);
    if (layer2 != nullptr)
        layer2->SetTransparency(others);
    if (layer3 != nullptr)
        layer3->SetTransparency(others);
}

void WindowEffectLayers::advance(int amount)
{
    // The scroll falls evenly with the accumulated amount: 0.5 at 25000, 0 at 50000, and below 0
    // after that.
    animatedTime += amount;
    if (layer3 != nullptr)
        layer3->SetBackgroundScroll(0, 1.0f - static_cast<float>(animatedTime) / 50000.0f);
    if (layer1 == nullptr)
        return;
    float e = static_cast<float>(Randomizer::getInstance()->nextInt() % 100) / 100.0f;
    float f = static_cast<float>(Randomizer::getInstance()->nextInt() % 100) / 100.0f;
    // Small offsets are pushed up: a draw of 10 gives 0.1 and becomes 0.4, while 57 stays 0.57.
    if (e < 0.2f)
        e += 0.3f;
    if (f < 0.2f)
        f += 0.3f;
    layer1->SetBackgroundScroll(e, f);
    // Replaces the 0.2 repeat set at construction from the first advance on.
    if (!smallWindow)
        layer1->SetBackgroundRepeat(4.0f, 4.0f);
    // Set on every advance, so a value given to the first layer by setTransparencies lasts only
    // until the next one.
    layer1->SetTransparency(50);
}

} // namespace ui
