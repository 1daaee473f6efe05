/*
 * Keeps the one set of shared fonts, images and close button style, and finds out which interface
 * files exist. loadDefaultGuiResources frees the old set, then loads each file through loadFont or
 * loadImage, which ask presentGuiFile first, so a missing file leaves a null pointer and never
 * reaches the GUI. Pointers read from the set before a reload or a free are dangling afterwards.
 */
#include "ui/DefaultGuiResources.h"

#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelDriver.h"

#include <set>
#include <string>

namespace ui
{

namespace
{
DefaultGuiResources resources;
}

const DefaultGuiResources &defaultGuiResources()
{
    return resources;
}

bool isGuiFilePresent(const char *fileName)
{
    NqFile *file = nq_fopen(fileName, "rb");
    if (file == nullptr)
        return false;
    // The size is taken while the file is open and judged after closing, so no path leaves it
    // open.
    const size_t size = nq_fsize(file);
    nq_fclose(file);
    return size != 0;
}

const char *presentGuiFile(const char *fileName)
{
    // Kept for the whole run, so a reload does not log the same name again; insert reports true
    // only for a new name.
    static std::set<std::string> reported;
    if (fileName == nullptr || fileName[0] == 0)
        return nullptr;
    if (isGuiFilePresent(fileName))
        return fileName;
    if (reported.insert(fileName).second)
        Logger::getInstance()->info(std::string("Interface file missing, shown without it: ") + fileName);
    return nullptr;
}

namespace
{
IWexelFont *loadFont(Wexel *gui, const char *fileName)
{
    const char *present = presentGuiFile(fileName);
    return present != nullptr ? gui->LoadFont(present) : nullptr;
}

IWexelImage *loadImage(Wexel *gui, const char *fileName)
{
    const char *present = presentGuiFile(fileName);
    return present != nullptr ? gui->LoadWexelImage(present) : nullptr;
}
} // namespace

void loadDefaultGuiResources(Wexel *gui)
{
    if (gui == nullptr)
        return;
    freeDefaultGuiResources();
    DefaultGuiResources &r = resources;
    r.defaultFont = loadFont(gui, "Data/Fonts/default.wxf");
    r.thinFont = loadFont(gui, "Data/Fonts/default_thin.wxf");
    const char *unicodeIngame = "Data/Fonts/Unicode/small_blueish.nqf";
    // The Unicode font is optional: isGuiFilePresent tests for it without logging, and the default
    // name is used when it is absent.
    r.ingameFont =
        loadFont(gui, isGuiFilePresent(unicodeIngame) ? unicodeIngame : "Data/Fonts/default_ingame.wxf");
    r.ingameBigFont = loadFont(gui, "Data/Fonts/default_ingame_big.wxf");
    r.ingameSmallFont = loadFont(gui, "Data/Fonts/default_ingame_small.wxf");
    r.numbersBoldFont = loadFont(gui, "Data/Fonts/default_ingame_numbers_bold.wxf");
    r.numbersBoldSmallFont = loadFont(gui, "Data/Fonts/default_ingame_numbers_bold_small.wxf");
    const char *unicodeConsole = "Data/Fonts/Unicode/console_font.nqf";
    if (isGuiFilePresent(unicodeConsole))
    {
        // The set owns the thin font loaded above, so it is deleted before its pointer is
        // overwritten.
        delete r.thinFont;
        r.thinFont = loadFont(gui, unicodeConsole);
    }
    r.closeImage = loadImage(gui, "Data/GUI/Buttons/close.tga");
    r.closeDownImage = loadImage(gui, "Data/GUI/Buttons/close_down.tga");
    r.closeDisabledImage = loadImage(gui, "Data/GUI/Buttons/close_disabled.tga");
    r.closeButtonStyle = new WexelButtonStyle(r.closeImage, r.closeDownImage, r.closeDisabledImage,
                                              r.closeImage, nullptr, 16, 16);
}

void freeDefaultGuiResources()
{
    DefaultGuiResources &r = resources;
    // The style was built from the images, so it goes first. closeImage serves it twice but is one
    // object, deleted once.
    delete r.closeButtonStyle;
    delete r.closeImage;
    delete r.closeDownImage;
    delete r.closeDisabledImage;
    for (IWexelFont *font : {r.defaultFont, r.thinFont, r.ingameFont, r.ingameBigFont, r.ingameSmallFont,
                             r.numbersBoldFont, r.numbersBoldSmallFont})
        delete font;
    // Back to all null, so a second call deletes nothing.
    r = DefaultGuiResources();
}

} // namespace ui
