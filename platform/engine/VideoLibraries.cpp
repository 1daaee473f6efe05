/*
 * Opens FFmpeg's shared libraries by versioned name and fills a table of function pointers from
 * them. The work runs once, inside a static initialiser, and its outcome, good or bad, is kept for
 * the rest of the run. Later calls repeat the same pointer or the same reason without trying
 * again.
 */
#include "platform/engine/VideoLibraries.h"

#include <dlfcn.h>

#include <memory>

namespace vrell
{

namespace
{

struct Loaded
{
    FFmpegCalls calls;
    std::string error; // empty once every call is found
};

std::unique_ptr<Loaded> loadAll()
{
    auto loaded = std::make_unique<Loaded>();
    // The versions the player was built against.
    const std::string names[] = {
        "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
        "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
        "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
        "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
    };
    void *handles[std::size(names)] = {};
    for (size_t i = 0; i < std::size(names); ++i)
    {
        // Kept loaded for the rest of the run, as a linked library is.
        handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr)
        {
            const char *why = dlerror();
            loaded->error = "cannot load " + names[i] + (why != nullptr ? std::string(": ") + why : "");
            return loaded;
        }
    }
    auto find = [&](const char *name) -> void *
    {
        for (void *handle : handles)
            if (void *symbol = dlsym(handle, name))
                return symbol;
        loaded->error = std::string("FFmpeg has no ") + name;
        return nullptr;
    };
// The :: is needed because the field has the same name as the FFmpeg function whose type it takes.
#define VARN_FFMPEG_FIND(name) loaded->calls.name = reinterpret_cast<decltype(&::name)>(find(#name));
    VARN_FFMPEG_CALLS(VARN_FFMPEG_FIND)
#undef VARN_FFMPEG_FIND
    return loaded;
}

} // namespace

const FFmpegCalls *loadFFmpeg(std::string &error)
{
    // C++ runs this initialiser once even when threads arrive together.
    static const std::unique_ptr<Loaded> loaded = loadAll();
    if (!loaded->error.empty())
    {
        error = loaded->error;
        return nullptr;
    }
    return &loaded->calls;
}

} // namespace vrell
