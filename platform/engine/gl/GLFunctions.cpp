/*
 * Looks up each entry point by its name and stops at the first one not found, whose name goes to
 * the caller.
 */
#include "platform/engine/gl/GLFunctions.h"

#include <SDL.h>

namespace vrell
{

bool GLFunctions::load(std::string &missing)
{
    // Cleared first so that a failed reload cannot leave the flag true from an earlier success,
    // although fields found before the failure stay filled.
    loaded = false;
#define VARN_GL_LOAD(type, name)                                                                             \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                             \
    if (name == nullptr)                                                                                     \
    {                                                                                                        \
        missing = #name;                                                                                     \
        return false;                                                                                        \
    }
    VARN_GL_FUNCTIONS(VARN_GL_LOAD)
#undef VARN_GL_LOAD
    loaded = true;
    return true;
}

} // namespace vrell
