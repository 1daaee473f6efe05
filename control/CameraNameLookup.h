// The camera script commands' texts to camera movement and mode numbers.
#pragma once

namespace ui
{

// Exact, case-sensitive; 0 ("invalid") when no name matches.
int getCameraMovementByName(const char *name);
int getCameraModeByName(const char *name);

} // namespace ui
