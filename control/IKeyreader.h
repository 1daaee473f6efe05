// Anything that takes typed text from a game controller: the console, and
// the menus that read names.
#pragma once

namespace ui
{

class IKeyreader
{
  public:
    virtual ~IKeyreader() = default;
    virtual void readKey(char ascii, int keycode, const char *keycodeName) = 0;
};

} // namespace ui
