// Attribute parsing of formatted text tags and the picture placement of
// the "img" tag.
#include "gui/WexelImageTagHandler.h"

#include "core/Logger.h"
#include "core/TextUtils.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelDriver.h"

#include <algorithm>

// [SECTION] Attributes

void WexelAttributeTagHandler::ParseAttributes(const std::string &text)
{
    // name = "value" pairs: a value ends at its first space outside double
    // quotes, and loses its first and last character (the quotes, by
    // position). The first occurrence of a name wins.
    attributes.clear();
    std::string rest = text;
    while (true)
    {
        size_t equals = rest.find('=');
        if (equals == std::string::npos)
            break;
        std::string name = trimString(rest.substr(0, equals));
        size_t blank = name.find_last_of(" \t");
        if (blank != std::string::npos)
            name = name.substr(blank + 1);
        std::string value = trimString(rest.substr(equals + 1));
        int space = findOutsideMarkers(" ", value, 0, "\"", "\"");
        if (space >= 0)
        {
            rest = value.substr(static_cast<size_t>(space));
            value = value.substr(0, static_cast<size_t>(space));
        }
        else
            rest.clear();
        value = trimString(value);
        value = value.size() >= 2 ? value.substr(1, value.size() - 2) : "";
        attributes.emplace(name, value);
    }
}

std::string WexelAttributeTagHandler::GetAttribute(const std::string &name,
                                                   const std::string &defaultValue) const
{
    auto found = attributes.find(name);
    return found != attributes.end() ? found->second : defaultValue;
}

int WexelAttributeTagHandler::GetIntAttribute(const std::string &name, int defaultValue) const
{
    auto found = attributes.find(name);
    return found != attributes.end() ? stringToIntOrDefault(found->second, defaultValue) : defaultValue;
}

char WexelAttributeTagHandler::GetCharAttribute(const std::string &name, char defaultValue) const
{
    auto found = attributes.find(name);
    return found != attributes.end() && found->second.size() == 1 ? found->second[0] : defaultValue;
}

// [SECTION] Pictures

namespace
{
// Four screens wide or high: any larger picture is a mistake in the text,
// and its sizes would overflow the positions of the layout.
constexpr int maxPictureSize = 4096;
} // namespace

void WexelImageTagHandler::Handle(WexelFormattedText *text, const std::string &attributeText,
                                  WexelTextLayoutState *state)
{
    ParseAttributes(attributeText);
    std::string source = GetAttribute("src", "");
    int width = GetIntAttribute("width", 0);
    int height = GetIntAttribute("height", 0);
    std::string align = GetAttribute("align", "center");
    bool noWrap = attributes.count("nowarp") != 0 && attributes.at("nowarp").size() == 1;
    bool video = GetAttribute("type", "image") == "video";
    if (width <= 0 || height <= 0 || source.empty())
        return;
    if (width > maxPictureSize || height > maxPictureSize)
    {
        Logger::getInstance()->warning("WexelImageTagHandler::Handle - Picture too large, dropped: " +
                                       source);
        return;
    }

    if (state->x != state->left)
    {
        state->x = state->left;
        state->y += state->font != nullptr ? state->font->GetLineHeight() : 0;
    }
    const int top = state->y;
    int pictureX = state->left;
    // The text beside a picture keeps to the narrowed column until the lines
    // pass the picture's bottom, wherever in the text it stands.
    // A picture as wide as the column leaves no room beside it: the text
    // goes on below, as with "nowarp".
    auto startWrap = [&](bool shiftLeft)
    {
        if (width >= state->width)
        {
            state->x = state->left;
            state->y += height;
            return;
        }
        state->savedWidth = state->width;
        state->savedLeft = state->left;
        state->wrapLimit = top - state->top + height;
        state->width -= width;
        if (shiftLeft)
            state->x = state->left = state->left + width;
    };
    if (align == "center")
    {
        pictureX = state->left + (state->width - width) / 2;
        state->x = pictureX + width;
        state->y += height;
    }
    else if (align == "left")
    {
        if (noWrap)
        {
            state->x = state->left;
            state->y += height;
        }
        else
            startWrap(true);
    }
    else if (align == "right")
    {
        pictureX = state->left + state->width - width;
        state->x = state->left;
        if (noWrap)
            state->y += height;
        else
            startWrap(false);
    }
    // Any other alignment: at the left margin, the layout goes on unchanged.

    Wexel *wexel = text->GetWexel();
    WexelButton *part;
    if (video)
    {
        IWexelImage *image = wexel->ConvertVideoToImage(source.c_str(), nullptr);
        part = wexel->CreateSimpleImageButton(text->GetWindow(), pictureX, top, width, height, nullptr,
                                              nullptr, nullptr, nullptr, 0, nullptr, false);
        if (part != nullptr)
            part->SetDisabledImage(image);
        text->AddOwnedImage(image);
    }
    else
    {
        const char *name = source.c_str();
        part = wexel->CreateSimpleImageButton(text->GetWindow(), pictureX, top, width, height, name, name,
                                              name, name, 0, nullptr, false);
    }
    if (part == nullptr)
        return;
    part->SetDisabled(true);
    part->SetClampToWindow(false);
    text->AddPart(part);
}
