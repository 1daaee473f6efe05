// Builds windows, text buttons and formatted texts from the locale GUI
// bank: "gui_" + name + "_x" and so on for a window, "gui_" + name + "_" +
// element + suffix for its elements. Owns the fonts and images it loads, so
// what it builds must go first; can list the keys it missed in a file.
#pragma once
#include <memory>
#include <string>

class Wexel;
class WexelWindow;
class WexelButton;
class WexelFormattedText;
class IWexelFont;
class IWexelImage;

class WexelLocaleGuiBuilder
{
  public:
    explicit WexelLocaleGuiBuilder(Wexel *wexel);
    ~WexelLocaleGuiBuilder();
    WexelLocaleGuiBuilder(const WexelLocaleGuiBuilder &) = delete;
    WexelLocaleGuiBuilder &operator=(const WexelLocaleGuiBuilder &) = delete;

    void SetName(const std::string &name);
    // Switching it on starts the file anew with the line "// Missing locales";
    // every later lookup of an absent key appends "key = ".
    void SetMissingKeyLog(bool enable, const std::string &fileName);
    // Also makes name the builder's name.
    WexelWindow *CreateWindow(const std::string &name);
    WexelButton *CreateButton(const std::string &element, WexelWindow *window, int id);
    WexelFormattedText *CreateFormattedText(const std::string &element, WexelWindow *window, int tag);

    // Empty for an empty or absent key (an absent one is reported).
    std::string GetLocaleString(const std::string &key);
    // The default for an empty value or one that is no decimal integer.
    int GetLocaleInt(const std::string &key, int defaultValue);
    // Cached by the name as written; null when it does not load.
    IWexelFont *GetFont(const std::string &fileName);
    IWexelImage *LoadImage(const std::string &fileName);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
