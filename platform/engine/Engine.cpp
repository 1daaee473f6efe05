// The engine instance: its creation and renderer choice, the scene's camera
// projections and ground and ray queries, textures handed back to the
// renderer, and system fonts. The engine's classes (settings, window,
// textures, materials and fonts) are in EngineInternal.h; the frame and
// blocking videos in Engine_frame.cpp and Engine_video.cpp.
#include "platform/engine/EngineInternal.h"

namespace vrell
{
namespace engineparts
{

// Answers the scene's and camera's questions about the view and the world, and creates the engine,
// its renderer and its texture data. The view questions ask for the window's size at each call and
// test the height before dividing by it. Ground and ray questions go through the scene's own lists
// of terrains and models. Creating an engine sets theEngine, which the deleter of texture data
// looks up later to give a texture back to the renderer.
bool SceneImpl::isSphereVisible(const Vector3 &centre, float radius)
{
    int width = 0, height = 0;
    engine.getRenderSize(width, height);
    // Seen where the world folds show it.
    const Vector3 shown = data.folds.bend(centre);
    const float point[3] = {shown.x, shown.y, shown.z};
    return sphereInView(data.camera, height > 0 ? static_cast<float>(width) / height : 1.0f, point, radius);
}

bool CameraImpl::projectPoint(float x, float y, float z, float &screenX, float &screenY) const
{
    int width = 0, height = 0;
    engine.getRenderSize(width, height);
    const float point[3] = {x, y, z};
    return projectToScreen(data, height > 0 ? static_cast<float>(width) / height : 1.0f, point, screenX, screenY);
}

// Takes a 4:3 picture while the window has no height. The distances are filled in directly; only
// the normals are repacked.
void CameraImpl::getSidePlanes(Vector3 normals[4], float distances[4]) const
{
    int width = 0, height = 0;
    engine.getRenderSize(width, height);
    float planes[4][3];
    cameraSidePlanes(data, height > 0 ? static_cast<float>(width) / height : 4.0f / 3.0f, planes, distances);
    for (int i = 0; i < 4; ++i)
        normals[i] = Vector3(planes[i][0], planes[i][1], planes[i][2]);
}

// Asks the first terrain only. Below the ground, or without a terrain, it returns false and leaves
// the outputs alone; at 12 over ground of 9.5 the distance is 2.5.
bool SceneImpl::getGroundUnder(const Vector3 &position, float &groundX, float &groundZ, float &distance)
{
    if (terrains.empty())
        return false;
    const float ground = terrains.front()->getHeight(position.x, position.z);
    if (position.y < ground)
        return false;
    groundX = position.x;
    groundZ = position.z;
    distance = position.y - ground;
    return true;
}

// Models go first, then each terrain's first object hit replaces the result only if it is strictly
// nearer. With a model at 8 and objects at 6 and 8, the one at 6 wins; a tie keeps the earlier
// hit.
bool SceneImpl::rayTest(const Vector3 &origin, const Vector3 &direction, float range, Vrell3D_RayHit &hit)
{
    bool found = rayIndex.rayTest(models, engine.poseChanges, origin, direction, range, hit);
    for (IVrell3D_Terrain *terrain : terrains)
    {
        Vrell3D_TerrainTrace trace;
        terrain->traceRay(origin, direction, range, trace);
        if (trace.objectHits == 0 || (found && hit.distance <= trace.objects[0].distance))
            continue;
        const Vrell3D_TerrainObjectHit &nearest = trace.objects[0];
        // Cleared first, so that nothing of a model hit stays in a terrain hit.
        hit = Vrell3D_RayHit();
        hit.distance = nearest.distance;
        hit.position = nearest.position;
        hit.terrainModel = nearest.model;
        hit.terrainInstance = nearest.instance;
        found = true;
    }
    return found;
}

// Both outcomes fill in a size: true with that of render target 0 once it has been made, false
// with the screen's.
bool SceneImpl::getRenderTargetSize(int &width, int &height) const
{
    if (const TextureImpl *target = engine.renderTargets[0].get())
    {
        width = target->getWidth();
        height = target->getHeight();
        return true;
    }
    engine.getScreenSize(width, height);
    return false;
}

std::shared_ptr<TextureData> newTextureData()
{
    return std::shared_ptr<TextureData>(new TextureData(),
                                        [](TextureData *texture)
                                        {
                                            // Texture data may outlive the renderer or the engine;
                                            // then only its memory is freed.
                                            if (theEngine != nullptr && theEngine->renderer)
                                                theEngine->renderer->releaseTexture(*texture);
                                            delete texture;
                                        });
}

bool FontImpl::setSystemFont(const char *face, int pixelWidth, int pixelHeight, bool bold, bool italic)
{
    // Set before the face is opened, so after a failure this is still a system font, which
    // measures as 0 and draws nothing.
    data->system = true;
    data->face = face ? face : "";
    data->pixelWidth = pixelWidth;
    data->pixelHeight = pixelHeight;
    data->bold = bold;
    data->italic = italic;
    data->glyphs =
        openGlyphFace(engine.findFontFile(data->face, bold, italic), pixelWidth, pixelHeight, bold, italic);
    return data->glyphs != nullptr;
}

} // namespace engineparts

namespace
{
RendererMaker rendererMaker = nullptr;
}

void setRendererMaker(RendererMaker maker)
{
    rendererMaker = maker;
}

// A maker that was set goes before the environment variable; a value other than "null" gives the
// GL renderer.
std::unique_ptr<Renderer> createRenderer()
{
    if (rendererMaker != nullptr)
        return rendererMaker();
    const char *choice = getenv("VARN_RENDERER");
    if (choice != nullptr && strcmp(choice, "null") == 0)
        return createNullRenderer();
    return createGLRenderer();
}

} // namespace vrell

IVrell3D *IVrell3D::Create_Vrell3D_Interface(bool, IFileSource *files, IVrell3D_Logger *logger)
{
    auto *engine = new vrell::engineparts::EngineImpl(files, logger);
    vrell::engineparts::theEngine = engine;
    return engine;
}
