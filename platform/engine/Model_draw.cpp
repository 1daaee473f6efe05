// A model's meshes into the frame's draws, and the camera's view and
// projection they are drawn with.
#include "platform/engine/ModelInternal.h"

namespace vrell
{

// [SECTION] Drawing

Vrell3D_ModelDraw collectModelDraw(IVrell3D_Model *handle, std::vector<MeshDraw> &meshes, bool secondLayer)
{
    // The handle must be a ModelImpl and not null. Draws are appended to meshes without clearing
    // it, so several models and both layers can gather into one list.
    auto *model = static_cast<ModelImpl *>(handle);
    Vrell3D_ModelDraw record;
    record.model = model;
    // Posing comes before the loop, which copies each object's world matrix into its draw.
    model->pose();
    model->getBoundingBox(record.boundsMin, record.boundsMax);
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        auto *object = static_cast<ObjectImpl *>(model->getObject(i));
        if (!object->mesh || object->hidden)
            continue;
        // Each mesh that gets here must have a material, as the pointer is followed unchecked.
        const MaterialState &m = object->mesh->material->state;
        // The second pass draws only materials that have a second texture; the others were
        // complete after the first.
        if (secondLayer && !m.second)
            continue;
        MeshDraw draw;
        draw.world = object->world;
        draw.geometry = object->mesh->geometry;
        draw.texture = secondLayer ? m.second : m.base;
        draw.color[0] = m.color.r, draw.color[1] = m.color.g, draw.color[2] = m.color.b;
        // The two opacities multiply: material transparency 0.5 and object transparency 0.2 give
        // 0.5 * 0.8 = 0.4. Clamping each keeps the result between 0 and 1.
        draw.color[3] = (1.0f - std::clamp(m.transparency, 0.0f, 1.0f)) *
                        (1.0f - std::clamp(object->transparency, 0.0f, 1.0f));
        float r = 0, g = 0, b = 0;
        model->getSelfIllumination(r, g, b);
        draw.selfIllumination[0] = m.selfIllumination.r + r;
        draw.selfIllumination[1] = m.selfIllumination.g + g;
        draw.selfIllumination[2] = m.selfIllumination.b + b;
        draw.alphaType = m.alphaType;
        // Only the first layer casts, so a two-layer mesh does not cast its shadow twice.
        if (!secondLayer && !model->noShadow && !model->sky)
            draw.shadowCaster = MeshDraw::CastsAsModel;
        if (model->sunSet)
        {
            draw.ownSunlight = true;
            draw.sunDirection[0] = model->sunDirection.x;
            draw.sunDirection[1] = model->sunDirection.y;
            draw.sunDirection[2] = model->sunDirection.z;
            draw.sunStrength = model->sunStrength * model->sunFactor;
        }
        // Lights are all or nothing: one filled slot on the object switches off the model's five.
        // An object with only slot 2 set to 7 gets -1, -1, 7, -1, -1.
        bool ownLights = false;
        for (int slot = 0; slot < 5; ++slot)
            ownLights |= object->lights[slot] >= 0;
        for (int slot = 0; slot < 5; ++slot)
            draw.lightSlots[slot] = ownLights ? object->lights[slot] : model->getLight(slot);
        if (m.scrolling)
        {
            // The clock is in milliseconds and the scroll speed per second: 0.25 at 6000 ms is
            // 1.5, wrapped to 0.5. A negative speed gives a negative offset, as fmod keeps the
            // sign.
            draw.uvOffset[0] = std::fmod(m.scrollU * model->clock / 1000.0f, 1.0f);
            draw.uvOffset[1] = std::fmod(m.scrollV * model->clock / 1000.0f, 1.0f);
        }
        meshes.push_back(draw);
        ++record.objectsDrawn;
        record.triangles += object->mesh->getTriangleCount();
    }
    return record;
}

// Maps world space to clip space for row vectors: view first, then projection, then the crop to
// the camera's window.
Matrix cameraViewProjection(const CameraData &camera, float aspect)
{
    const bool ownAspect = camera.aspect > 0;
    aspect = ownAspect ? camera.aspect : aspect;
    Vector3 eye(camera.position[0], camera.position[1], camera.position[2]);
    Vector3 target(camera.target[0], camera.target[1], camera.target[2]);
    Vector3 up(camera.up[0], camera.up[1], camera.up[2]);
    Matrix view = matrixLookAtLH(eye, target, up);
    const float farZ = camera.range > 0.2f ? camera.range : 1000.0f;
    // A plane at or behind the eye, or beyond the far one, has no depth range.
    const float nearZ = camera.nearClip > 0 && camera.nearClip < farZ ? camera.nearClip : defaultNearClip;
    // A tile's target has the tile's aspect; the projection is the whole
    // picture's.
    const float *w = camera.window;
    const float windowWidth = w[2] - w[0], windowHeight = w[3] - w[1];
    const bool windowed = windowWidth > 0 && windowHeight > 0 &&
                          (w[0] != 0.0f || w[1] != 0.0f || w[2] != 1.0f || w[3] != 1.0f);
    // For the left half of a 16:9 picture the target's aspect is 0.889; window height 1 over width
    // 0.5 doubles it to 1.778. A camera's own aspect already describes the whole picture and is
    // left alone.
    if (windowed && !ownAspect)
        aspect *= windowHeight / windowWidth;
    Matrix projection =
        matrixPerspectiveFovLH(cameraViewAngle(camera), aspect > 0 ? aspect : 1.0f, nearZ, farZ);
    float left = 0, right = 0, bottom = 0, top = 0;
    // If no view rectangle can be had, the perspective matrix built above stays in use.
    if (camera.orthographic && orthographicViewRect(camera, left, right, bottom, top))
    {
        // The view rectangle fills the picture; depth 0 on the near plane,
        // 1 on the far one.
        for (float &element : projection.m)
            element = 0.0f;
        // Takes left to -1 and right to 1. For 0 to 8 the scale is 0.25 and the offset -1, so x =
        // 8 gives 2 - 1 = 1.
        projection.m[0] = 2.0f / (right - left);
        projection.m[5] = 2.0f / (top - bottom);
        projection.m[10] = 1.0f / (farZ - nearZ);
        projection.m[12] = (left + right) / (left - right);
        projection.m[13] = (top + bottom) / (bottom - top);
        projection.m[14] = nearZ / (nearZ - farZ);
        // With element 11 at zero this keeps w at 1, so distance does not shrink anything.
        projection.m[15] = 1.0f;
    }
    if (windowed)
    {
        // The window's part of the clip square stretched over the whole
        // of it (picture y runs down, clip y up).
        Matrix crop;
        for (float &element : crop.m)
            element = 0.0f;
        // For the right half, window 0.5, 0, 1, 1, sx is 2 and the x offset (1 - 0.5 - 1) * 2 =
        // -1: clip x 0 moves to -1 and 1 stays at 1.
        const float sx = 1.0f / windowWidth, sy = 1.0f / windowHeight;
        crop.m[0] = sx;
        crop.m[5] = sy;
        crop.m[10] = 1.0f;
        crop.m[12] = (1.0f - w[0] - w[2]) * sx;
        crop.m[13] = (w[1] + w[3] - 1.0f) * sy;
        crop.m[15] = 1.0f;
        // The crop comes after the projection, where its offsets are multiplied by w and so still
        // hold after the perspective divide.
        projection = multiply(projection, crop);
    }
    return multiply(view, projection);
}

} // namespace vrell
