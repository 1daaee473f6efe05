// Tag handlers of formatted texts that read name="value" attributes, and
// the "img" handler, which places a picture or a video in the text, on
// lines of its own or with the text flowing beside it.
#pragma once
#include "gui/WexelFormattedText.h"

#include <map>
#include <string>

class WexelAttributeTagHandler : public IWexelTagHandler
{
  public:
    // Refills the attributes from the tag text after the tag's name.
    virtual void ParseAttributes(const std::string &attributes);
    std::string GetAttribute(const std::string &name, const std::string &defaultValue) const;
    // The default unless the whole value is a decimal integer.
    int GetIntAttribute(const std::string &name, int defaultValue) const;
    // The default unless the value is exactly one character.
    char GetCharAttribute(const std::string &name, char defaultValue) const;

  protected:
    std::map<std::string, std::string> attributes;
};

// src, width, height (both 1 to 4096 or the tag is dropped), align "left",
// "right" or "center" (default), nowarp (any one character: no text beside
// the picture), type "video" or "image" (default).
class WexelImageTagHandler final : public WexelAttributeTagHandler
{
  public:
    void Handle(WexelFormattedText *text, const std::string &attributes,
                WexelTextLayoutState *state) override;
};
