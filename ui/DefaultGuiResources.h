// Fonts and the close button style that the game's windows share, loaded
// once at start-up (right after the GUI's own default font) and kept until
// shut-down. Readers never delete them; a font that did not load is null.
#pragma once

class Wexel;
class IWexelFont;
class IWexelImage;
class WexelButtonStyle;

namespace ui
{

struct DefaultGuiResources
{
    IWexelFont *defaultFont = nullptr;
    IWexelFont *thinFont = nullptr;
    IWexelFont *ingameFont = nullptr;
    IWexelFont *ingameBigFont = nullptr;
    IWexelFont *ingameSmallFont = nullptr;
    IWexelFont *numbersBoldFont = nullptr;
    IWexelFont *numbersBoldSmallFont = nullptr;
    IWexelImage *closeImage = nullptr;
    IWexelImage *closeDownImage = nullptr;
    IWexelImage *closeDisabledImage = nullptr;
    WexelButtonStyle *closeButtonStyle = nullptr;
};

// The process-wide set (all null before loading and after freeing).
const DefaultGuiResources &defaultGuiResources();
void loadDefaultGuiResources(Wexel *gui);
void freeDefaultGuiResources();
// A file that opens through the packages and is not empty.
bool isGuiFilePresent(const char *fileName);
// The name when the file is present; else null, and the first miss of each
// name is logged (an info line: the interface goes on without the picture
// or font).
const char *presentGuiFile(const char *fileName);

} // namespace ui
