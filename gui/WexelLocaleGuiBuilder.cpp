// The locale GUI builder: window, button and formatted text layouts read by
// key from the GUI bank, with a font cache and a list of missing keys.
#include "gui/WexelLocaleGuiBuilder.h"

#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/RegularFile.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelDriver.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelWindow.h"

#include <cstdio>
#include <map>
#include <vector>

using game::KRLocaleManager;

namespace
{
// Writes (mode "wb") or appends ("ab") one line; a file that cannot be
// written is a warning of the entry that wanted it.
void writeLine(const std::string &fileName, const char *mode, const std::string &line, const char *entry)
{
    FILE *file = norquell::filesystem::openRegularFileForWriting(fileName, mode, entry);
    if (file == nullptr)
    {
        Logger::getInstance()->warning(std::string(entry) + " - Could not write " + fileName);
        return;
    }
    // The file is opened and closed around this one line, so a reported key has left the program's
    // buffers before the lookup returns.
    fputs((line + "\n").c_str(), file);
    fclose(file);
}
} // namespace

// The builder's state. fontCache and images own what they point to and are emptied by the
// builder's destructor; wexel is only borrowed and must outlive the calls made through it.
struct WexelLocaleGuiBuilder::Impl
{
    Wexel *wexel = nullptr;
    std::string name;
    bool logMissingKeys = false;
    std::string missingKeyFile;
    std::map<std::string, IWexelFont *> fontCache;
    std::vector<IWexelImage *> images;

    // Repeats are not filtered: a key looked up twice while the log is on is listed twice.
    void reportMissing(const std::string &key) const
    {
        if (logMissingKeys)
            writeLine(missingKeyFile, "ab", key + " = ", "WexelLocaleGuiBuilder::GetLocaleString");
    }
};

namespace
{
struct Rect
{
    int x, y, w, h;
};

// Each part that is absent or empty becomes 0. The braces evaluate from left to right, so absent
// keys are reported in the order x, y, w, h.
Rect readRect(WexelLocaleGuiBuilder &builder, const std::string &prefix)
{
    return {builder.GetLocaleInt(prefix + "_x", 0), builder.GetLocaleInt(prefix + "_y", 0),
            builder.GetLocaleInt(prefix + "_w", 0), builder.GetLocaleInt(prefix + "_h", 0)};
}

// 0 for a value that names no alignment: the widget keeps its own.
int horizontalAlign(const std::string &value)
{
    // The comparison is exact, so "Left" or "left " also ends as 0. The numbers are those that
    // SetTextHAlign of buttons and formatted texts is given below.
    return value == "left" ? 1 : value == "center" ? 2 : value == "right" ? 3 : 0;
}

int verticalAlign(const std::string &value)
{
    return value == "top" ? 1 : value == "middle" ? 2 : value == "bottom" ? 3 : 0;
}

// The result points into the argument, so the string must outlive the use of the pointer; the
// callers below pass locals or map entries that last until the function returns.
const char *orNone(const std::string &text)
{
    return text.empty() ? nullptr : text.c_str();
}
} // namespace

WexelLocaleGuiBuilder::WexelLocaleGuiBuilder(Wexel *wexel) : impl(std::make_unique<Impl>())
{
    impl->wexel = wexel;
}

WexelLocaleGuiBuilder::~WexelLocaleGuiBuilder()
{
    for (auto &entry : impl->fontCache)
        delete entry.second;
    for (IWexelImage *image : impl->images)
        delete image;
}

void WexelLocaleGuiBuilder::SetName(const std::string &name)
{
    impl->name = name;
}

void WexelLocaleGuiBuilder::SetMissingKeyLog(bool enable, const std::string &fileName)
{
    // The name is stored before the early return: a call that leaves the switch as it was still
    // redirects later lines, and the new file is then appended to without being emptied or given
    // the heading.
    impl->missingKeyFile = fileName;
    if (enable == impl->logMissingKeys)
        return;
    impl->logMissingKeys = enable;
    if (!enable)
        return;
    writeLine(fileName, "wb", "// Missing locales", "WexelLocaleGuiBuilder::SetMissingKeyLog");
}

// [SECTION] Lookups

std::string WexelLocaleGuiBuilder::GetLocaleString(const std::string &key)
{
    if (key.empty())
        return "";
    KRLocaleManager *locales = KRLocaleManager::getInstance();
    // Asking first whether the key exists keeps an absent key apart from one with an empty value.
    // Both return an empty string, but only the absent one is reported.
    if (locales->hasString(KRLocaleManager::BANK_GUI, key.c_str()))
        return locales->getString(KRLocaleManager::BANK_GUI, key.c_str());
    impl->reportMissing(key);
    return "";
}

int WexelLocaleGuiBuilder::GetLocaleInt(const std::string &key, int defaultValue)
{
    // This first lookup reports an absent key and catches an empty value; the number itself is
    // then read from the same key by getLocaleGuiInt.
    std::string value = GetLocaleString(key);
    if (value.empty())
        return defaultValue;
    // Read and held to the layout range as every Gui bank number is.
    return getLocaleGuiInt(key.c_str(), defaultValue);
}

IWexelFont *WexelLocaleGuiBuilder::GetFont(const std::string &fileName)
{
    auto found = impl->fontCache.find(fileName);
    if (found != impl->fontCache.end())
        return found->second;
    // A font that fails to load is not remembered, so the next request tries the file again. One
    // that loads is shared by all widgets that name it and is deleted once, with the builder.
    IWexelFont *font = impl->wexel->LoadFont(fileName.c_str());
    if (font != nullptr)
        impl->fontCache[fileName] = font;
    return font;
}

IWexelImage *WexelLocaleGuiBuilder::LoadImage(const std::string &fileName)
{
    // Unlike fonts, images are not cached: two calls with one name load two images, and each that
    // loads is recorded for deletion.
    IWexelImage *image = impl->wexel->LoadWexelImage(fileName.c_str());
    if (image != nullptr)
        impl->images.push_back(image);
    return image;
}

// [SECTION] Builds

WexelWindow *WexelLocaleGuiBuilder::CreateWindow(const std::string &name)
{
    // The name is kept for the elements that follow: after CreateWindow("main"),
    // CreateButton("ok", ...) reads "gui_main_ok_x" and so on.
    impl->name = name;
    std::string prefix = "gui_" + name;
    std::string background = GetLocaleString(prefix + "_background_image");
    Rect rect = readRect(*this, prefix);
    return impl->wexel->CreateSimpleWindow(rect.x, rect.y, rect.w, rect.h, orNone(background), 0);
}

WexelButton *WexelLocaleGuiBuilder::CreateButton(const std::string &element, WexelWindow *window, int id)
{
    // The prefix comes from the builder's current name, not from the window argument. To add
    // elements to an earlier window, call SetName with its name first.
    std::string prefix = "gui_" + impl->name + "_" + element;
    Rect rect = readRect(*this, prefix);
    const char *suffixes[] = {"_img_normal",   "_img_down",          "_img_high",    "_img_disabled",
                              "_img_selected", "_img_selected_high", "_font_normal", "_font_down",
                              "_font_high",    "_font_disabled",     "_align_h",     "_align_v",
                              "_text"};
    // All suffixes are read up front, optional ones included, so the missing key log shows
    // everything the element could define. A button with no keys at all gives 17 lines: 4 for the
    // rectangle and 13 for the suffixes.
    std::map<std::string, std::string> values;
    for (const char *suffix : suffixes)
        values[suffix] = GetLocaleString(prefix + suffix);
    // The button starts with an empty caption; fonts and alignment are set before the real text is
    // given to it.
    WexelButton *button = impl->wexel->CreateSimpleTextButton(
        window, rect.x, rect.y, rect.w, rect.h, orNone(values["_img_normal"]), orNone(values["_img_down"]),
        orNone(values["_img_high"]), "", id);
    if (button == nullptr)
        return nullptr;
    if (!values["_img_disabled"].empty())
        button->SetDisabledImage(LoadImage(values["_img_disabled"]));
    if (!values["_font_normal"].empty())
        button->SetFont(GetFont(values["_font_normal"]));
    if (!values["_font_down"].empty())
        button->SetDownFont(GetFont(values["_font_down"]));
    if (!values["_font_high"].empty())
        button->SetHighlightedFont(GetFont(values["_font_high"]));
    if (!values["_font_disabled"].empty())
        button->SetDisabledFont(GetFont(values["_font_disabled"]));
    if (int align = horizontalAlign(values["_align_h"]))
        button->SetTextHAlign(align);
    if (int align = verticalAlign(values["_align_v"]))
        button->SetTextVAlign(align);
    if (!values["_text"].empty())
        button->SetText(values["_text"].c_str());
    if (!values["_img_selected"].empty())
    {
        // These two images go straight to the button and are not entered in the builder's list, so
        // the builder's destructor does not delete them. The highlighted one is considered only
        // when a selected image is named.
        IWexelImage *selected = impl->wexel->LoadWexelImage(values["_img_selected"].c_str());
        IWexelImage *selectedHigh = impl->wexel->LoadWexelImage(orNone(values["_img_selected_high"]));
        button->SetSelectedImages(selected, selectedHigh);
    }
    return button;
}

WexelFormattedText *WexelLocaleGuiBuilder::CreateFormattedText(const std::string &element,
                                                               WexelWindow *window, int tag)
{
    std::string prefix = "gui_" + impl->name + "_" + element;
    Rect rect = readRect(*this, prefix);
    const char *suffixes[] = {"_font_normal", "_font_bold", "_font_italic", "_font_h1",
                              "_align_h",     "_align_v",   "_text"};
    std::map<std::string, std::string> values;
    for (const char *suffix : suffixes)
        values[suffix] = GetLocaleString(prefix + suffix);
    // The builder keeps no pointer to the text it returns, so its destructor leaves the text
    // alone.
    auto *text = new WexelFormattedText(window, impl->wexel, rect.x, rect.y, rect.w, rect.h, tag);
    if (!values["_font_normal"].empty())
        text->SetDefaultFont(GetFont(values["_font_normal"]));
    // Pairs a key suffix with the tag that switches to its font. A suffix without a value leaves
    // its tag without a registered font.
    const char *tagNames[][2] = {{"_font_bold", "b"}, {"_font_italic", "i"}, {"_font_h1", "h1"}};
    for (auto &pair : tagNames)
        if (!values[pair[0]].empty())
            text->RegisterFont(pair[1], GetFont(values[pair[0]]));
    if (int align = horizontalAlign(values["_align_h"]))
        text->SetTextHAlign(align);
    if (int align = verticalAlign(values["_align_v"]))
        text->SetTextVAlign(align);
    // The text comes last because setting it lays it out: fonts and alignment have to be in place
    // by then.
    if (!values["_text"].empty())
        text->SetText(values["_text"]);
    return text;
}
