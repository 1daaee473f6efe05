// Attribute parsing of formatted text tags and the picture placement of
// the "img" tag.
#include "gui/WexelImageTagHandler.h"

#include "core/Logger.h"
#include "core/TextUtils.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelDriver.h"

#include <algorithm>
#include <string_view>

// [SECTION] Attributes

namespace
{
std::string_view trimLeft(std::string_view text)
{
    const size_t begin = text.find_first_not_of(" \t");
    return begin == std::string_view::npos ? std::string_view() : text.substr(begin);
}

std::string_view trimRight(std::string_view text)
{
    const size_t end = text.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The first space outside double-quoted stretches; none when a stretch is
// left open. One pass over the text.
size_t firstSpaceOutsideQuotes(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == ' ')
            return i;
        if (text[i] == '"')
        {
            i = text.find('"', i + 1);
            if (i == std::string_view::npos)
                return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}
} // namespace

void WexelAttributeTagHandler::ParseAttributes(const std::string &text)
{
    // name = "value" pairs: a value ends at its first space outside double
    // quotes, and loses its first and last character (the quotes, by
    // position). The first occurrence of a name wins. The pairs are taken
    // as views of the text, so a long tag costs one pass, not one copy of
    // its rest for every attribute.
    attributes.clear();
    std::string_view rest = text;
    while (true)
    {
        const size_t equals = rest.find('=');
        if (equals == std::string_view::npos)
            break;
        std::string_view name = trimRight(trimLeft(rest.substr(0, equals)));
        const size_t blank = name.find_last_of(" \t");
        if (blank != std::string_view::npos)
            name = name.substr(blank + 1);
        std::string_view value = trimLeft(rest.substr(equals + 1));
        const size_t space = firstSpaceOutsideQuotes(value);
        if (space != std::string_view::npos)
        {
            rest = value.substr(space);
            value = value.substr(0, space);
        }
        else
            rest = std::string_view();
        value = trimRight(value);
        value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string_view();
        attributes.emplace(std::string(name), std::string(value));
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
