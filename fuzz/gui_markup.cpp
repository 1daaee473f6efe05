// Fuzz target of formatted text markup (tags, font tags, picture attributes)
// and of label wrapping: any text lays out into parts inside the bounds the
// clip rectangle allows, never a hang or a read past the text.
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelCore.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Every character 8 units wide, lines 10 high.
struct FixedFont final : IWexelFont
{
    int GetWideTextWidth(const char16_t *text) override
    {
        int length = 0;
        while (text[length] != 0)
            ++length;
        return length * 8;
    }
    int GetTextWidth(const char *text) override { return static_cast<int>(strlen(text)) * 8; }
    int GetTextHeight(const char *) override { return 10; }
    int GetCharWidth() override { return 8; }
    int GetLineHeight() override { return 10; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = false;
    if (!started)
    {
        wx_init();
        started = true;
    }
    // Text ends at a zero byte, as every caller's text does.
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.substr(0, text.find('\0'));
    FixedFont font, bold;
    Wexel wexel;
    WexelWindow *window = wexel.CreateSimpleWindow(0, 0, 400, 300, nullptr, 0);
    {
        WexelFormattedText formatted(window, &wexel, 10, 10, 120, 80, 0);
        formatted.SetDefaultFont(&font);
        formatted.RegisterFont("b", &bold);
        formatted.SetText(text);
        // Text runs are only made where they meet the clip rectangle.
        for (WexelButton *part : formatted.GetParts())
            if (part->GetText()[0] != 0 && (part->GetY() + part->GetSizeY() <= 10 || part->GetY() >= 90))
                abort();
        formatted.SetTextHAlign(2);
        formatted.Move(0, -5, true, true);
    }
    std::string wrapped = wexelWrapText(text, &font, 50, true, false);
    if (wrapped.size() != text.size())
        abort();
    delete window;
    return 0;
}
