// A marked-up text laid out in a rectangle of one window: runs of text cut
// at tags, line breaks and word wrap become disabled text buttons. Tags
// switch fonts ("<b>" ... "</b>") or call a handler such as "img".
#pragma once
#include "gui/WexelButton.h"

#include <map>
#include <string>
#include <vector>

class Wexel;
class WexelWindow;
class WexelButton;
class IWexelImage;
class IWexelFont;
class WexelFormattedText;
class WexelImageTagHandler;

// What the layout hands to tag handlers; they may move the pen and margins.
struct WexelTextLayoutState
{
    int tagPos = 0;     // index of the next "<"
    int breakPos = 0;   // end of the run that fits
    int newlinePos = 0; // next line break
    int pos = 0;        // current index in the text
    IWexelFont *font = nullptr;
    int x = 0, y = 0; // where the next part starts
    int runWidth = 0;
    int lineUsed = 0; // width already used on this line
    int left = 0, top = 0, width = 0;
    int height = 0;
    int wrapLimit = 0;
    int savedLeft = 0, savedWidth = 0; // savedWidth 0: no image wrap active
};

class IWexelTagHandler
{
  public:
    virtual ~IWexelTagHandler() = default;
    // attributes: the tag text after its name, starting with the space.
    virtual void Handle(WexelFormattedText *text, const std::string &attributes,
                        WexelTextLayoutState *state) = 0;
};

class WexelFormattedText : public IWexelButtonWatcher
{
  public:
    // A text area at (x, y) width x height in the window's coordinates.
    WexelFormattedText(WexelWindow *window, Wexel *wexel, int x, int y, int width, int height, int tag);
    ~WexelFormattedText();
    WexelFormattedText(const WexelFormattedText &) = delete;
    WexelFormattedText &operator=(const WexelFormattedText &) = delete;

    // Fonts are not owned (see DeleteRegisteredFonts); set them before the text.
    void SetDefaultFont(IWexelFont *font) { defaultFont = font; }
    // The first registration of a name stays; a null font is ignored.
    void RegisterFont(const std::string &name, IWexelFont *font);
    // For callers that hand their fonts to the text.
    void DeleteRegisteredFonts();
    // Not owned; the first registration of a name stays.
    void RegisterTagHandler(const std::string &name, IWexelTagHandler *handler);
    // "<br>" is a line break. A new text replaces every part.
    void SetText(const std::string &text);
    // The text as laid out ("<br>" turned into line feeds).
    const std::string &GetText() const { return text; }
    // 1 left, 2 center, 3 right.
    void SetTextHAlign(int align);
    // Kept; lines are always placed from the top.
    void SetTextVAlign(int align);
    // Applies at the next layout.
    void SetLineSpacing(float factor) { lineSpacing = factor; }
    void MoveTo(int x, int y);
    // Scrolls the parts; those that leave the clip rectangle above or below
    // are deleted when asked.
    void Move(int dx, int dy, bool dropAbove, bool dropBelow);
    void SetTransparency(int percent);
    int GetX() const { return rect.x; }
    int GetY() const { return rect.y; }
    int GetHeight() const { return rect.height; }
    int GetTag() const { return tag; }
    Wexel *GetWexel() const { return wexel; }
    WexelWindow *GetWindow() const { return window; }
    const std::vector<WexelButton *> &GetParts() const { return parts; }

    // For tag handlers: a part and an image deleted with the parts.
    void AddPart(WexelButton *part);
    void AddOwnedImage(IWexelImage *image);

    // A part that its window deleted leaves the list.
    void ButtonDeleted(WexelButton *button) override;

  private:
    struct Rect
    {
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Break
    {
        int end = 0;
        int width = 0;
    };

    void clearParts();
    void layout();
    // stop: index of the next tag, or -1.
    Break findBreak(int start, int available, IWexelFont *font, int stop) const;
    struct Scan;
    int measureLine(int start, Scan &scan) const;
    void processTag(const std::string &tag, WexelTextLayoutState &state);
    void addTextPart(int x, int y, int width, int height, IWexelFont *font, const std::string &run);
    IWexelFont *innermostFont(const std::vector<std::string> &stack) const;
    int lineX(const WexelTextLayoutState &state, int start, Scan &scan) const;

    std::vector<WexelButton *> parts;
    std::map<std::string, IWexelTagHandler *> tagHandlers;
    std::map<std::string, IWexelFont *> fonts;
    std::vector<IWexelImage *> ownedImages;
    std::vector<std::string> fontStack;
    int hAlign = 1;
    int vAlign = 1;
    WexelWindow *window;
    Wexel *wexel;
    IWexelFont *defaultFont = nullptr;
    std::string text;
    float lineSpacing = 1.0f;
    Rect rect;
    Rect clip;
    WexelImageTagHandler *imageTagHandler;
    int tag;
};
