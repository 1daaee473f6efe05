// The item progress bar's layers: placed by the GUI bank's
// "gui_progressbar_" keys every tick, their pictures made once and resized.
#include "ui/ItemProgressBar.h"

#include "core/LocaleManager.h"
#include "items/ItemProgress.h"
#include "ui/UIEffects.h"

#include <string>

namespace ui
{
namespace
{
// Turns the progress record into calls on the screen effects, whose setters act on whichever layer
// was made active last. A run clears the three layers when the record has just hidden, updates
// them while it is visible, and otherwise draws nothing. Border and bar rectangles are read anew
// in each visible run, while a picture is set when its layer has none. Clearing on hide therefore
// also makes room for the next use's own pictures.
int key(const std::string &name)
{
    return getLocaleGuiInt(("gui_progressbar_" + name).c_str(), 0);
}

std::string text(const std::string &name)
{
    // A null from the bank must not reach std::string's constructor, so it becomes an empty text.
    const char *value = getLocaleGuiString(("gui_progressbar_" + name).c_str());
    return value != nullptr ? value : "";
}

// The record's own text, else the bank's default.
std::string either(const char *own, const std::string &defaultKey)
{
    // Null alone falls back: an own text that is empty is kept and suppresses the bank's default.
    return own != nullptr ? own : text(defaultKey);
}
} // namespace

void ItemProgressBar::run(bool wasVisible, bool refreshLabel, bool interruptedNow)
{
    // The selected layer is state of the effects object, so it is put back at the end; otherwise
    // the caller's next setters would land on the label layer.
    const int active = effects.getActiveMaskPictureLayer();
    if (wasVisible && !progress.isVisible())
        for (int layer : {borderLayer, barLayer, labelLayer})
        {
            effects.setActiveMaskPictureLayer(layer);
            effects.clearMaskPictureText();
            effects.clearMaskPicture();
        }
    if (progress.isVisible())
    {
        effects.setActiveMaskPictureLayer(borderLayer);
        effects.setMaskPicturePosition(10);
        effects.setMaskPicturePositionX(key("border_position_x"));
        effects.setMaskPicturePositionY(key("border_position_y"));
        effects.setMaskPictureSizeX(key("border_size_x"));
        effects.setMaskPictureSizeY(key("border_size_y"));
        if (!effects.hasMaskPicture())
            effects.setMaskPicture(either(progress.getBorderImage(), "border_default_image").c_str());

        effects.setActiveMaskPictureLayer(barLayer);
        effects.setMaskPicturePosition(10);
        effects.setMaskPicturePositionX(key("bar_position_x"));
        effects.setMaskPicturePositionY(key("bar_position_y"));
        // A full width of 200 at 35 percent gives 70. The width is set in every visible run, so
        // the bar moves without its picture being loaded again.
        effects.setMaskPictureSizeX(barWidth(key("bar_size_x"), progress.getPercentage()));
        effects.setMaskPictureSizeY(key("bar_size_y"));
        if (!effects.hasMaskPicture())
            effects.setMaskPicture(either(progress.getBarImage(), "bar_default_image").c_str());

        effects.setActiveMaskPictureLayer(labelLayer);
        effects.setMaskPicturePosition(10);
        if (!effects.hasMaskPicture())
        {
            // The label layer carries text and no picture file. Finding it empty forces the layout
            // below, even if the caller reported no change.
            effects.setMaskPicture(nullptr);
            refreshLabel = true;
        }
        std::string label, keys;
        // Completion wins over an interruption in the same tick. The chosen prefix also picks the
        // rectangle, so "donelabel" reads "gui_progressbar_donelabel_position_x" and its siblings.
        if (progress.isComplete())
            label = either(progress.getDoneLabel(), "donelabel_default_text"), keys = "donelabel";
        else if (interruptedNow)
            label = either(progress.getInterruptedLabel(), "interruptedlabel_default_text"),
            keys = "interruptedlabel";
        else
            label = either(progress.getLabel(), "label_default_text"), keys = "label";
        if (refreshLabel)
        {
            const int x = key(keys + "_position_x"), y = key(keys + "_position_y");
            const int w = key(keys + "_size_x"), h = key(keys + "_size_y");
            effects.setMaskPicturePositionX(x);
            effects.setMaskPicturePositionY(y);
            effects.setMaskPictureSizeX(w);
            effects.setMaskPictureSizeY(h);
            effects.setMaskPictureTextPositionX(x);
            effects.setMaskPictureTextPositionY(y);
            effects.setMaskPictureTextAreaSizeX(w);
            effects.setMaskPictureTextAreaSizeY(h);
            if (!label.empty())
            {
                effects.setMaskPictureFont(text("font").c_str());
                effects.setMaskPictureText(label.c_str(), 2);
            }
        }
    }
    effects.setActiveMaskPictureLayer(active);
}

} // namespace ui
