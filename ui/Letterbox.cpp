// The letterbox bars.
#include "ui/Letterbox.h"

namespace ui
{

Letterbox::Letterbox(Wexel *gui)
    : top(std::make_unique<BlackEdgeWindow>(gui)), bottom(std::make_unique<BlackEdgeWindow>(gui))
{
    // 640 + 128: the bottom bar ends at the bottom of the screen.
    bottom->moveTo(0, 640);
}

Letterbox::~Letterbox()
{
    top.reset();
    bottom.reset();
}

void Letterbox::raise()
{
    top->raise();
    bottom->raise();
}

} // namespace ui
