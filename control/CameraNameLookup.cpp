/*
 * Turns a camera movement or mode name into its index in the matching GameCamera table; both
 * lookups share one linear search.
 */
#include "control/CameraNameLookup.h"

#include "control/GameCamera.h"

#include <cstring>

namespace ui
{

namespace
{
template <int N> int lookUp(const char *const (&names)[N], const char *name)
{
    // strcmp must not be given a null pointer.
    if (name == nullptr)
        return 0;
    for (int i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0)
            return i;
    return 0;
}
} // namespace

int getCameraMovementByName(const char *name)
{
    return lookUp(GameCamera::cameraMovementNames, name);
}

int getCameraModeByName(const char *name)
{
    return lookUp(GameCamera::cameraModeNames, name);
}

} // namespace ui
