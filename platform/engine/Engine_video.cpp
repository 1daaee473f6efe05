// A video played to its end in the engine's window, the game waiting.
#include "platform/engine/EngineInternal.h"

namespace vrell
{
namespace engineparts
{

// [SECTION] Blocking video playback

namespace
{
// Window messages while a video plays: a close or quit request ends the video
// and stays queued for the game; Escape skips it; keys and characters are the
// video's; everything else goes to the window procedure as usual.
bool videoInterrupted(win::HWND window)
{
    if (win::terminationRequested())
        return true;
    if (window == nullptr)
        return false;
    win::MSG message;
    while (win::PeekMessage(&message, window))
    {
        if (message.message == win::WM_CLOSE || message.message == win::WM_QUIT)
            return true;
        win::GetMessage(&message, window);
        if (message.message == win::WM_KEYDOWN && message.wParam == win::VK_ESCAPE)
            return true;
        if (message.message == win::WM_KEYDOWN || message.message == win::WM_KEYUP ||
            message.message == win::WM_CHAR)
            continue;
        win::TranslateMessage(&message);
        win::DispatchMessage(&message);
    }
    return false;
}
} // namespace

void EngineImpl::playVideo(const char *fileName, IVrell3D_StreamBuilder *builder)
{
    IVrell3D_Video *video = loadVideo(fileName, builder, 0);
    if (video == nullptr)
        return;
    MaterialImpl black("video;black");
    black.setColor({0, 0, 0});
    while (!video->hasEnded() && !videoInterrupted(window))
    {
        video->update();
        int width = 0, height = 0;
        getRenderSize(width, height);
        IVrell3D_Texture *picture = video->getImage()->getBaseTexture();
        if (width > 0 && height > 0 && picture != nullptr && picture->getWidth() > 0 && picture->getHeight() > 0)
        {
            // The whole picture, as large as the window lets it be, centred.
            const float scale = std::min(static_cast<float>(width) / picture->getWidth(),
                                         static_cast<float>(height) / picture->getHeight());
            const int w = static_cast<int>(picture->getWidth() * scale);
            const int h = static_cast<int>(picture->getHeight() * scale);
            scene.drawPicture(&black, 0, 0, width, height);
            scene.drawPicture(video->getImage(), (width - w) / 2, (height - h) / 2, (width + w) / 2,
                              (height + h) / 2);
        }
        scene.render(true);
        win::Sleep(5);
    }
    video->release();
}

} // namespace engineparts
} // namespace vrell
