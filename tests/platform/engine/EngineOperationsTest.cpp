// Every operation the terrain, models, effects, lights and particles ask of
// the engine, walked on both renderers. Each row does its operation on a
// small scene and tells what the engine then holds; a row marked as drawing
// must also change the OpenGL picture (the null renderer draws nothing but
// the ambient colour).
#include "../../core/MemoryFileSource.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Drives the engine through a table of rows, with a new Stage for each row, so that nothing one
// row does to the scene reaches the next. Stage sets up the engine, window, ground, figure and
// texture from files held in memory, and its destructor gives them back. The test renders one
// frame, keeps its picture, runs the row's function and compares the returned text with the row's
// answer. For rows that draw, on OpenGL, it then reads the picture again and counts the bytes that
// differ.
struct ErrorCountingLogger : IVrell3D_Logger
{
    int errors = 0;
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override { ++errors; }
};

// Builds an opaque square picture of one colour and encodes it as PNG in memory, so that textures
// go through the engine's ordinary file loading without a file on disk.
std::vector<unsigned char> pngOf(int size, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < size * size; ++i)
        pixels.insert(pixels.end(), {r, g, b, 255});
    std::vector<unsigned char> png;
    // stb hands the encoded bytes to the callback, and context is the &png passed after it. The
    // callback appends, so the result is right however many pieces the data comes in. The last
    // argument, size * 4, is the length of one pixel row in bytes.
    stbi_write_png_to_func(
        [](void *context, void *data, int length)
        {
            auto *out = static_cast<std::vector<unsigned char> *>(context);
            out->insert(out->end(), static_cast<unsigned char *>(data), static_cast<unsigned char *>(data) + length);
        },
        &png, size, size, 4, pixels.data(), size * 4);
    return png;
}

// Copies any container of bytes into the element type that the in-memory files are filled with
// here.
template <typename Bytes> std::vector<unsigned char> asBytes(const Bytes &bytes)
{
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The words of a row's answer: numbers with two decimals at most.
template <typename... Values> std::string says(const Values &...values)
{
    std::ostringstream out;
    // Three significant digits, not decimals: 0.6f prints as 0.6, so float noise does not break a
    // comparison. Integers such as 2048 are printed whole, and bools as 1 or 0.
    out.precision(3);
    ((out << values << ' '), ...);
    std::string text = out.str();
    // The fold leaves a space after each value; the last one goes. A call without values gives an
    // empty string, on which pop_back would be undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

// A camera looking over a flat 40 x 40 ground towards the sky, a rigged figure (not yet in
// the scene) and a red texture.
struct Stage
{
    // The engine is given pointers to files and log, so both must outlive it. They do: the
    // destructor body releases the engine before any member is destroyed.
    MemoryFiles files;
    ErrorCountingLogger log;
    IVrell3D *engine = nullptr;
    IVrell3D_Scene *scene = nullptr;
    IVrell3D_Terrain *terrain = nullptr;
    IVrell3D_Model *figure = nullptr;
    IVrell3D_Texture *red = nullptr;
    IVrell3D_Material *redMaterial = nullptr;
    std::string shotPath;
    // Empty means that the stage is complete; ready() goes by this text.
    std::string error;
    // True for the OpenGL renderer alone; picture comparisons are left out where it is false.
    bool drawing = false;

    // Builds the whole scene, or stops at the window and leaves the reason in error. In that case
    // the pointers below the engine stay null, and the test must ask ready() before it uses the
    // stage.
    explicit Stage(const char *renderer) : drawing(std::string(renderer) == "gl")
    {
        setenv("VARN_RENDERER", renderer, 1);
        files.files["Data/red.png"] = pngOf(4, 255, 0, 0);
        // Used for both files, so the model's bytes are copied out by asBytes before the animation
        // is written into the same vector.
        std::vector<uint8_t> bytes;
        vrell::writeModelFile(vrell::makeRiggedFigure(), bytes);
        files.files["Data/figure.v3d"] = asBytes(bytes);
        vrell::writeAnimationFile(vrell::makeArmSwingAnimation(500, 30), bytes);
        files.files["Data/swing.ba"] = asBytes(bytes);
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &log);
        // The variable is needed while the engine is being created; removing it at once keeps it
        // from other tests, also when the window fails below.
        unsetenv("VARN_RENDERER");
        engine->setWindowClassName("VarnVovodTest");
        if (!engine->createWindowedRenderer(64, 64, false))
        {
            error = engine->getErrorString();
            return;
        }
        scene = engine->getScene();
        IVrell3D_Camera *camera = scene->getCamera();
        camera->setPosition(0, 4, -10);
        camera->setTarget(0, 1, 0);
        camera->setUpVector(0, 1, 0);
        // Doubles as the background colour of the picture: half blue, about 128 of 255. The row
        // that turns the world's drawing off checks for it.
        scene->setAmbientColor({0, 0, 0.5f});
        terrain = engine->createTerrain(4);
        // Static, so the heights outlive the constructor whether or not the terrain holds on to
        // the pointer.
        static const uint16_t flat[16] = {};
        terrain->initialize(flat, 4, 4, Vector3(40, 100, 40), 4, nullptr, 4, 8);
        terrain->build();
        scene->addTerrain(terrain);
        figure = engine->createModel();
        figure->loadFile("Data/figure.v3d");
        red = engine->loadTexture("Data/red.png");
        redMaterial = engine->createMaterial("red");
        redMaterial->setBaseTexture(red);
        // The renderer's name and the process id keep test processes that run side by side from
        // overwriting each other's screenshots.
        shotPath = (std::filesystem::temp_directory_path() /
                    ("varn_contract_" + std::string(renderer) + std::to_string(getpid()) + ".png"))
                       .string();
    }
    // Checks for null because the constructor may have stopped at the window. The engine goes
    // last, after the things that came from it.
    ~Stage()
    {
        if (figure != nullptr)
            figure->release();
        if (terrain != nullptr)
            terrain->release();
        if (redMaterial != nullptr)
            redMaterial->release();
        if (red != nullptr)
            red->release();
        engine->release();
        // Also reached when no screenshot was taken; a path that does not exist is not an error
        // for remove.
        std::filesystem::remove(shotPath);
    }
    bool ready() const { return error.empty(); }
    // Whether the last frame differs from an earlier one; always so for a
    // renderer that draws no pictures.
    bool showsChange(const std::vector<unsigned char> &earlier) { return !drawing || frame() != earlier; }
    void render() { scene->render(true); }
    // The last rendered frame, 3 bytes a pixel.
    std::vector<unsigned char> frame()
    {
        // An empty vector stands for no picture. Callers compare frames only for the renderer that
        // draws, so an empty result does no harm with the other.
        if (!engine->saveScreenshot(shotPath.c_str()))
            return {};
        int width = 0, height = 0, channels = 0;
        // The final 3 makes stb deliver RGB whatever the file holds; channels receives the file's
        // own count and is not used.
        unsigned char *pixels = stbi_load(shotPath.c_str(), &width, &height, &channels, 3);
        if (pixels == nullptr)
            return {};
        std::vector<unsigned char> rgb(pixels, pixels + size_t(width) * size_t(height) * 3);
        stbi_image_free(pixels);
        return rgb;
    }
    // The figure in the scene, drawn once.
    void showFigure()
    {
        // Adds the figure on each call, so a row that has already added it takes it out first.
        scene->addModel(figure);
        render();
    }
};

struct Operation
{
    const char *name;
    // True asks for a changed picture on OpenGL. Such a row must itself render after its
    // operation, since the test does not render again before it takes the second picture.
    bool draws;
    std::function<std::string(Stage &)> run;
    // The exact text that run must return, in the format of says().
    const char *answer;
};

// One quad particle: position, colour, alpha, size, frame, angle.
const float quad[10] = {0, 1, 0, 1, 1, 1, 1, 4, 0, 0};
// One line particle: start, end, both colours, alphas and sizes, unused.
const float segment[17] = {-5, 1, 0, 5, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
const int grid[3] = {1, 1, 1};

// The functions capture nothing and receive their stage as an argument, so rows can be added or
// moved without regard to their order.
const Operation operations[] = {
    // [engine instance]
    {"load a texture, none when missing", false,
     [](Stage &s)
     { return says(s.red->getWidth(), s.red->getHeight(), s.engine->loadTexture("Data/none.png") == nullptr); },
     "4 4 1"},
    {"create a named material", false,
     [](Stage &s)
     {
         IVrell3D_Material *material = s.engine->createMaterial("glass");
         // Copied into a string before the release, after which the material's own text may be
         // gone.
         std::string name = material->getName();
         material->release();
         return name;
     },
     "glass"},
    {"create a particle batch with its texture and blend type", false,
     [](Stage &s)
     {
         IVrell3D_ParticleBatch *batch = s.engine->createParticleBatch("particlered.png");
         batch->setTexture(s.red);
         batch->setBlendType(1);
         // The batch keeps the name it was created with; a texture loaded from another file does
         // not change it.
         std::string answer = says(batch->getName(), batch->getTexture() != nullptr, batch->getBlendType());
         batch->release();
         return answer;
     },
     "particlered.png 1 1"},
    {"load a bone animation once per file, none when missing", false,
     [](Stage &s)
     {
         IVrell3D_Animation *swing = s.engine->loadBoneAnimation("Data/swing.ba");
         // The length is the 500 the stage's animation was made with. Loading the file again must
         // give the same pointer, not an equal copy.
         return says(swing->getLength(), s.engine->loadBoneAnimation("Data/swing.ba") == swing,
                     s.engine->loadBoneAnimation("Data/none.ba") == nullptr);
     },
     "500 1 1"},
    {"screen resolution", false,
     [](Stage &s)
     {
         int width = 0, height = 0;
         s.engine->getRenderSize(width, height);
         return says(width, height);
     },
     "64 64"},
    {"take the procedural texture definitions", false,
     [](Stage &s)
     {
         ProceduralTextureDescription water;
         // No file of this name is in the stage: the manager keeps the definition without needing
         // the picture.
         water.layers[0].texture = "ripple.png";
         s.engine->getProceduralManager()->addProceduralTexture("water", water);
         const ProceduralTextureDescription *kept = s.engine->getProceduralManager()->findProceduralTexture("water");
         return says(s.engine->getProceduralManager()->getProceduralTextureCount(), kept->layers[0].texture);
     },
     "1 ripple.png"},
    {"create an empty model, load it from a file, clone and delete it", false,
     [](Stage &s)
     {
         IVrell3D_Model *model = s.engine->createModel();
         const int empty = model->getObjectCount();
         const bool loaded = model->loadFile("Data/figure.v3d");
         // A failed load returns false and leaves the model as it was, so the count read
         // afterwards is still the 3 objects of the first load.
         const bool missing = model->loadFile("Data/none.v3d");
         IVrell3D_Model *copy = model->clone();
         std::string answer = says(empty, loaded, missing, model->getObjectCount(), copy->getObjectCount(),
                                   copy->getHelperCount(), copy->getBoneCount());
         copy->release();
         model->release();
         return answer;
     },
     "0 1 0 3 3 2 3"},

    // [scene]
    {"add and remove models", true,
     [](Stage &s)
     {
         s.scene->addModel(s.figure);
         s.render();
         const size_t drawn = s.scene->getLastFrameModelDraws().size();
         s.scene->removeModel(s.figure);
         const int left = s.scene->getModelCount();
         // Adding the figure again leaves it in the last frame, so the picture differs from the
         // one taken before the row ran.
         s.showFigure();
         return says(drawn, left, s.scene->getModelCount());
     },
     "1 0 1"},
    {"background model", false,
     [](Stage &s)
     {
         // A sky model still counts as one draw of the frame.
         s.figure->setSkyModel(true);
         s.showFigure();
         return says(s.figure->isSkyModel(), s.scene->getLastFrameModelDraws().size());
     },
     "1 1"},
    {"ambient colour", true,
     [](Stage &s)
     {
         // The colour also fills the background, so the picture changes without a model in the
         // scene.
         s.scene->setAmbientColor({0.2f, 0.4f, 0.6f});
         s.render();
         const Vrell3D_Color colour = s.scene->getAmbientColor();
         return says(colour.r, colour.g, colour.b);
     },
     "0.2 0.4 0.6"},
    {"fog: on, colour, start, end", true,
     [](Stage &s)
     {
         s.scene->setFog(true, {1, 0, 0}, 1, 30);
         s.render();
         bool on = false;
         Vrell3D_Color colour;
         float start = 0, end = 0;
         // Tells the fog that the last frame was drawn with, hence the render before it.
         s.scene->getLastFrameFog(on, colour, start, end);
         return says(on, colour.r, colour.g, start, end);
     },
     "1 1 0 1 30"},
    {"camera: position, target, up, field of view, range, sphere visibility", true,
     [](Stage &s)
     {
         IVrell3D_Camera *camera = s.scene->getCamera();
         camera->setPosition(0, 5, -15);
         camera->setTarget(0, 0, 0);
         camera->setUpVector(0, 1, 0);
         // Here the factor is 1 and the angle 0.6; getFieldOfView returns the angle alone. The eye
         // stands at z = -15 and looks at the origin, so the sphere there is visible and the one
         // at z = -30 is behind it.
         camera->setFieldOfView(1, 0.6f);
         camera->setRange(50);
         s.render();
         float x = 0, y = 0, z = 0;
         camera->getPosition(x, y, z);
         return says(z, camera->getFieldOfView(), camera->getRange(), s.scene->isSphereVisible(Vector3(), 1),
                     s.scene->isSphereVisible(Vector3(0, 5, -30), 1));
     },
     "-15 0.6 50 1 0"},
    {"ray test against models", false,
     [](Stage &s)
     {
         s.scene->addModel(s.figure);
         Vrell3D_RayHit hit;
         // The figure is 2 high, so a ray falling from height 10 meets it after 8.
         const bool met = s.scene->rayTest(Vector3(0, 10, 0), Vector3(0, -1, 0), 20, hit);
         return says(met, hit.model == s.figure, hit.distance);
     },
     "1 1 8"},
    {"particle renderer: camera-facing quads", true,
     [](Stage &s)
     {
         // Called before the render: the quads become part of the next frame, whose list of
         // particle calls then holds this one.
         const int drawn = s.scene->renderParticleQuads(nullptr, quad, 1, grid, {0, 0, 0}, false, false);
         s.render();
         return says(drawn, s.scene->getLastFrameParticleCalls().size());
     },
     "1 1"},
    {"particle renderer: line segments", true,
     [](Stage &s)
     {
         const int drawn = s.scene->renderParticleLines(nullptr, segment, 1, grid, {0, 0, 0}, false);
         s.render();
         // The lines flag of the recorded call tells it apart from a call for quads.
         return says(drawn, s.scene->getLastFrameParticleCalls().size(),
                     s.scene->getLastFrameParticleCalls()[0].lines);
     },
     "1 1 1"},
    {"draw a picture over the frame", true,
     [](Stage &s)
     {
         // Joins the next frame and is listed there under the name of its material. At 32 x 32 it
         // covers a quarter of the 64 x 64 window.
         s.scene->drawImage(s.redMaterial, 0, 0, 32, 32, 1, 0, 0, 0, 1, 1, false);
         s.render();
         return says(s.scene->getLastFrameDrawCalls().size(), s.scene->getLastFrameDrawCalls()[0].name);
     },
     "1 red"},

    {"a scene of its own rendered into a render target, a picture drawn into it", false,
     [](Stage &s)
     {
         IVrell3D_Texture *target = s.engine->createRenderTarget(1, 32, 16);
         IVrell3D_Scene *face = s.engine->createScene();
         // Matches the 32 x 16 target; the scene is not drawn to the window, so the shape is given
         // by hand.
         face->getCamera()->setAspectRatio(2);
         face->setAmbientColor({0, 1, 0});
         face->drawImage(s.redMaterial, 0, 0, 32, 16, 1, 0, 0, 0, 1, 1, false);
         face->renderToTarget(target, 0);
         int width = 0, height = 0;
         std::vector<unsigned char> rgba;
         const bool read = s.engine->readTexturePixels(target, width, height, rgba);
         // The picture was drawn into the second scene, so that one lists 1 draw call and the
         // stage's own scene 0.
         std::string answer = says(read, width, height, face->getCamera()->getAspectRatio(),
                                   face->getLastFrameDrawCalls().size(), s.scene->getLastFrameDrawCalls().size());
         // Released after the answer is put together, since the answer still reads the scene and
         // its camera.
         s.engine->releaseScene(face);
         return answer;
     },
     "1 32 16 2 1 0"},

    {"render a tile of a larger picture off the screen", false,
     [](Stage &s)
     {
         s.scene->addModel(s.figure);
         std::vector<unsigned char> tile, none;
         // A tile 32 wide and 16 high at 64, 0 of a 128 x 128 picture: 32 * 16 pixels of 4 bytes
         // make 2048.
         const bool made = s.scene->renderTile(128, 128, 64, 0, 32, 16, tile);
         // A tile of width 0 is refused, and its output stays empty.
         const bool empty = s.scene->renderTile(128, 128, 0, 0, 0, 16, none);
         return says(made, tile.size(), empty, none.size());
     },
     "1 2048 0 0"},

    // [models]
    {"find, create and delete objects, helpers and bones", false,
     [](Stage &s)
     {
         IVrell3D_Model *model = s.engine->createModel();
         model->createObject("lid");
         model->createHelper("HELPER_MODEL_Top");
         // The null parent makes this a root bone.
         IVrell3D_Bone *bone = model->createBone("Bone_Lid", nullptr, Vector3(), Quaternion());
         std::string found = says(model->findObject("lid") != nullptr, model->findHelper("HELPER_MODEL_Top") != nullptr,
                                  model->findBone("Bone_Lid") == bone);
         model->deleteObject(model->findObject("lid"));
         model->deleteHelper(model->findHelper("HELPER_MODEL_Top"));
         model->deleteBone(bone);
         // Counts again after the deletions: the three zeros show that nothing is left, while
         // found holds what was there before.
         std::string answer =
             says(found, model->getObjectCount(), model->getHelperCount(), model->getBoneCount());
         model->release();
         return answer;
     },
     "1 1 1 0 0 0"},
    {"model position, rotation, scale and bounding box", true,
     [](Stage &s)
     {
         s.figure->setPosition(Vector3(5, 0, 0));
         s.figure->setRotation(Quaternion(0, 3.14159265f, 0));
         s.figure->setScale(Vector3(2, 2, 2));
         s.showFigure();
         Vector3 low, high;
         // The box takes in the scale: the figure is 2 high, so at scale 2 it reaches from 0 to 4.
         // The half turn about y leaves these heights as they are.
         s.figure->getBoundingBox(low, high);
         return says(s.figure->getPosition().x, s.figure->getScale().y, low.y, high.y);
     },
     "5 2 0 4"},
    {"model self-illumination and its five light slots", false,
     [](Stage &s)
     {
         s.figure->setSelfIllumination(0.25f, 0.5f, 1);
         // The last of the slots, which count from 0. The write to slot 5 below is ignored, and
         // reading it gives -1.
         s.figure->setLight(4, 2);
         s.figure->setLight(5, 3); // no such slot
         float r = 0, g = 0, b = 0;
         s.figure->getSelfIllumination(r, g, b);
         return says(r, g, b, s.figure->getLight(4), s.figure->getLight(5));
     },
     "0.25 0.5 1 2 -1"},
    {"shadow and collision switches", false,
     [](Stage &s)
     {
         s.scene->addModel(s.figure);
         s.figure->setNoShadow(true);
         s.figure->setNoCollision(true);
         Vrell3D_RayHit hit;
         // The same ray meets the figure in the row for the ray test against models; with
         // collision off it must pass through.
         return says(s.figure->isNoShadow(), s.figure->isNoCollision(),
                     s.scene->rayTest(Vector3(0, 10, 0), Vector3(0, -1, 0), 20, hit));
     },
     "1 1 0"},
    {"model ray and sphere tests", false,
     [](Stage &s)
     {
         Vrell3D_RayHit ray, sphere;
         // Asks the figure directly, without adding it to the scene. The ray starts at z = -5 and
         // runs 4.8, so the front of the body is at z = -0.2.
         const bool rayMet = s.figure->rayTest(Vector3(0, 1, -5), Vector3(0, 0, 1), 10, ray);
         // The sphere reaches from z = -1 to z = 0 and so overlaps that front.
         const bool sphereMet = s.figure->sphereTest(Vector3(0, 1, -0.5f), 0.5f, sphere);
         return says(rayMet, ray.distance, ray.object->getName(), sphereMet);
     },
     "1 4.8 Body 1"},
    {"manual bone rotation", true,
     [](Stage &s)
     {
         IVrell3D_Helper *hand = s.figure->findHelper("HELPER_BONE_WeaponBarrel");
         const float hanging = hand->getWorldPosition().y;
         // A quarter turn about x swings the arm from hanging to level. The helper sits 1 below
         // the bone, so it rises by that 1, from 0.4 to 1.4.
         s.figure->rotateBone(s.figure->findBone("Bone_ArmRight"), Quaternion(-1.5707964f, 0, 0), 0);
         // Brings the pose up to date, so that the helper's position read below includes the turn.
         s.figure->advanceAnimation(1);
         s.showFigure();
         return says(hanging, hand->getWorldPosition().y);
     },
     "0.4 1.4"},
    {"animations: play, blend in, blend out, speed factor", false,
     [](Stage &s)
     {
         IVrell3D_Animation *swing = s.engine->loadBoneAnimation("Data/swing.ba");
         s.figure->playAnimation(nullptr, swing, true);
         s.figure->advanceAnimation(100);
         const int played = s.figure->getAnimationTime(swing);
         s.figure->setAnimationSpeedFactor(swing, 2);
         // With factor 2 these 100 count as 200, which takes the time from 100 to 300. The last
         // step of 50 adds another 100 and gives 400.
         s.figure->advanceAnimation(100);
         const int faster = s.figure->getAnimationTime(swing);
         // The file is loaded once, so layer is the same animation as swing. Blending it in and
         // out again must not set its running time back.
         IVrell3D_Animation *layer = s.engine->loadBoneAnimation("Data/swing.ba");
         s.figure->blendInAnimation(nullptr, layer, 50, false, 1);
         s.figure->blendOutAnimation(layer, 50);
         s.figure->advanceAnimation(50);
         return says(played, faster, s.figure->getAnimationTime(swing));
     },
     "100 300 400"},

    // [objects, meshes, materials, helpers]
    {"object: hide, transparency, collision exclusion", true,
     [](Stage &s)
     {
         IVrell3D_Object *body = s.figure->findObject("Body");
         body->setNoRender(true);
         body->setTransparency(0.5f);
         body->setNoCollision(true);
         s.showFigure();
         // Of the figure's 3 objects the hidden body is left out, which leaves 2 drawn.
         return says(body->getName(), body->isNoRender(), body->getTransparency(), body->isNoCollision(),
                     s.scene->getLastFrameModelDraws()[0].objectsDrawn);
     },
     "Body 1 0.5 1 2"},
    {"mesh vertex arrays: position, then normal", false,
     [](Stage &s)
     {
         IVrell3D_Mesh *mesh = s.figure->findObject("Body")->getMesh();
         // Would remain in the answer if the mesh had no vertices above it; the body's highest
         // vertex is at 1.
         float top = -1;
         for (int i = 0; i < mesh->getVertexCount(); ++i)
             top = std::max(top, mesh->getPositions()[i].y);
         return says(mesh->getVertexCount() > 0, mesh->getTriangleCount(), top,
                     mesh->getNormals()[0].getLength());
     },
     "1 12 1 1"},
    {"material colour, self-illumination, blend, transparency, glow, scrolling, texture", true,
     [](Stage &s)
     {
         IVrell3D_Material *material = s.figure->findObject("Body")->getMesh()->getMaterial();
         material->setColor({1, 1, 0});
         material->setSelfIllumination({0, 0.5f, 0});
         material->setAlphaType(2);
         material->setTransparency(0.25f);
         material->setGlow(0.5f);
         material->setScrollSpeed(0.1f, 0);
         material->setScrolling(true);
         material->setBaseTexture(s.red);
         // Drawn once after all the settings, and the figure was not in the picture before. The
         // picture check therefore covers them together; the values read back below cover them one
         // by one.
         s.showFigure();
         float u = 0, v = 0;
         material->getScrollSpeed(u, v);
         return says(material->getColor().g, material->getSelfIllumination().g, material->getAlphaType(),
                     material->getTransparency(), material->getGlow(), u, material->isScrolling(),
                     material->getBaseTexture() == s.red);
     },
     "1 0.5 2 0.25 0.5 0.1 1 1"},
    {"helper name, parent bone and transform", false,
     [](Stage &s)
     {
         IVrell3D_Helper *hand = s.figure->findHelper("HELPER_BONE_WeaponBarrel");
         // m[13] is the shift along y, so -1 places the helper 1 below its parent bone.
         return says(hand->getName(), hand->getParentBone()->getName(), hand->getTransform().m[13]);
     },
     "HELPER_BONE_WeaponBarrel Bone_ArmRight -1"},

    // [engine terrain]
    {"terrain set-up from the heightmap and the obstacle height map", false,
     [](Stage &s)
     {
         IVrell3D_Terrain *hill = s.engine->createTerrain(4);
         // Rows run along z from -20 in steps of 10, and 65535 stands for the full height of 100.
         // At z = -10 the second row applies: 32768 gives 50.
         static const uint16_t slope[16] = {0, 0, 0, 0, 32768, 32768, 32768, 32768,
                                            65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
         static uint16_t floors[64 * 64] = {};
         // Raises one corner, at -20, -20, where the indoor height must then exceed the ground.
         // The terrain hands back this very pointer, so the array has to outlive it and is static.
         floors[0] = 60000;
         hill->initialize(slope, 4, 4, Vector3(40, 100, 40), 4, floors, 4, 8);
         std::string answer = says(hill->getWidth(), hill->getHeight(0, -10), hill->getObstacleHeightMap() == floors,
                                   hill->getIndoorHeight(-20, -20) > hill->getHeight(-20, -20));
         hill->release();
         return answer;
     },
     "4 50 1 1"},
    {"terrain whose cells round to nothing: every height is off the map", false,
     [](Stage &s)
     {
         IVrell3D_Terrain *tiny = s.engine->createTerrain(4);
         static const uint16_t slope[16] = {0, 0, 0, 0, 32768, 32768, 32768, 32768,
                                            65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
         // 1e-45f is the smallest float above zero, and divided among 4 samples it rounds to 0. A
         // position cannot be turned into a sample with cells of that size, so the answer is 0
         // everywhere.
         tiny->initialize(slope, 4, 4, Vector3(1e-45f, 100, 1e-45f), 4, nullptr, 4, 8);
         std::string answer = says(tiny->getHeight(0, 0), tiny->getHeight(1, -1), tiny->getHeight(-3, 2));
         tiny->release();
         return answer;
     },
     "0 0 0"},
    {"terrain textures, blend textures and lightmaps", false,
     [](Stage &s)
     {
         IVrell3D_Texture *weights = s.engine->createTexture(8, 8, 0);
         IVrell3D_Texture *light = s.engine->createTexture(8, 8, 0);
         // Returns the index under which addBlendTexture refers to the texture, 0 for the first
         // one.
         const int texture = s.terrain->addTexture(s.red);
         s.terrain->addBlendTexture(0, weights, texture, -1);
         s.terrain->setBlockLightmap(0, light);
         s.render();
         // The terrain uses them, not owns them: the stage goes with the case.
         weights->release();
         light->release();
         return says(texture, s.terrain->getBlockCount(), s.terrain->getBlocksAcross());
     },
     "0 1 1"},
    {"terrain objects: add, move, turn, hide, light, fade, remove, within a radius", true,
     [](Stage &s)
     {
         const int model = s.terrain->addModel(s.figure, nullptr, "", "");
         const int first = s.terrain->addInstance(model, Vector3(-2, 0, 0), Quaternion(), {1, 1, 1});
         const int second = s.terrain->addInstance(model, Vector3(5, 0, 0), Quaternion(), {1, 1, 1});
         // Points at the terrain's own record, so the changes below take effect without a further
         // call.
         Vrell3D_TerrainInstance *moved = s.terrain->getInstance(model, second);
         moved->position = Vector3(2, 0, 0);
         moved->rotation = Quaternion(0, 1, 0);
         moved->lights[0] = 0;
         moved->extraColor[0] = 1;
         moved->extraColorFactor = 0.5f;
         moved->damageFade = 0.5f;
         s.terrain->getInstance(model, first)->hidden = true;
         // Searches by the present position: the second object now stands at x = 2, which is 3
         // away from x = 5 and outside the radius of 2, so the count is 0.
         const size_t near = s.terrain->findInstances(Vector3(5, 0, 0), 2).size();
         int foundModel = -1, foundInstance = -1;
         // The first object is hidden but still found: it stands at x = -2, 1 away from the point
         // searched.
         s.terrain->findNearestInstance(Vector3(-1, 0, 0), 2, foundModel, foundInstance);
         // Removal does not renumber the others: the count stays at 2 and second remains a valid
         // index, while a search at the old place finds nothing.
         s.terrain->removeInstance(model, first);
         Vector3 low, high;
         s.terrain->getInstanceBox(model, second, low, high);
         s.render();
         return says(model, s.terrain->getInstanceCount(model), near, foundInstance,
                     s.terrain->findInstances(Vector3(-2, 0, 0), 1).size(), low.x < 2 && high.x > 2);
     },
     "0 2 0 0 0 1"},
    {"terrain objects: a damaged copy's second texture layer blended in by the damage fade", false,
     [](Stage &s)
     {
         IVrell3D_Model *damaged = s.figure->clone();
         IVrell3D_Object *body = damaged->findObject("Body");
         // A clone shares its meshes with the original. Without this step the second texture would
         // show up on the whole figure too, which own checks.
         body->separateMesh();
         body->getMesh()->getMaterial()->setSecondTexture(s.red);
         const bool own = s.figure->findObject("Body")->getMesh()->getMaterial()->getSecondTexture() == nullptr;
         const int model = s.terrain->addModel(s.figure, damaged, "", "");
         s.terrain->addInstance(model, Vector3(), Quaternion(), {1, 1, 1});
         s.render();
         // The row compares pictures itself, because the change that matters is between two fades
         // and not between an empty and a filled scene. That is why it is not marked as drawing.
         const std::vector<unsigned char> whole = s.frame();
         s.terrain->getInstance(model, 0)->damageFade = 0;
         s.render();
         const std::string answer =
             says(own, body->getMesh()->getMaterial()->getSecondTexture()->getWidth(), s.showsChange(whole));
         // The terrain keeps its models, not owns them.
         s.terrain->removeInstance(model, 0);
         // Draws a frame without the object before its model is released.
         s.render();
         damaged->release();
         return answer;
     },
     "1 4 1"},
    {"terrain ray test and the trace through its objects", false,
     [](Stage &s)
     {
         const int model = s.terrain->addModel(s.figure, nullptr, "", "");
         s.terrain->addInstance(model, Vector3(0, 0, 0), Quaternion(), {1, 1, 1});
         Vrell3D_RayHit hit;
         // Falls from height 5 to the flat ground, beside the figure, hence distance 5.
         const bool ground = s.terrain->rayTest(Vector3(10, 5, 10), Vector3(0, -1, 0), 10, hit);
         Vrell3D_TerrainTrace trace;
         // The trace does not stop at the first thing it meets: it reports the figure's top at 8
         // and the ground below it at 10.
         s.terrain->traceRay(Vector3(0, 10, 0), Vector3(0, -1, 0), 20, trace);
         return says(ground, hit.distance, trace.groundHit, trace.groundDistance, trace.objectHits,
                     trace.objects[0].distance);
     },
     "1 5 1 10 1 8"},
    {"terrain heights changed in place: a crater's rectangle, drawn anew", true,
     [](Stage &s)
     {
         // A hill 10 high rises in front of the camera; samples outside the
         // rectangle are not taken.
         static uint16_t heights[16] = {};
         // Columns 1 and 2 of rows 2 and 3 in a map 4 wide, for instance 2 * 4 + 1 = 9. 6554 of
         // 65535 is a tenth of the height of 100, so the hill is 10 high.
         for (int k : {9, 10, 13, 14})
             heights[k] = 6554;
         heights[0] = 6554;
         // The rectangle starts at column 1, row 2 and is 2 x 2. heights[0] lies outside it, so
         // the corner at -20, -20 stays at 0.
         s.terrain->updateHeights(heights, 1, 2, 2, 2);
         s.render();
         return says(s.terrain->getHeight(0, 0), s.terrain->getHeight(-20, -20));
     },
     "10 0"},
    {"terrain point lights", true,
     [](Stage &s)
     {
         const int light = s.terrain->addLight(Vector3(0, 2, 0), 10, {1, 0, 0});
         s.terrain->setLightColor(light, {0, 1, 0});
         s.terrain->setLightRange(light, 12);
         s.terrain->setLightPosition(light, Vector3(1, 2, 0));
         // A copy, so the answer does not depend on the pointer staying valid while models and
         // objects are added.
         const Vrell3D_TerrainLight kept = *s.terrain->getLight(light);
         const int model = s.terrain->addModel(s.figure, nullptr, "", "");
         s.terrain->addInstance(model, Vector3(), Quaternion(), {1, 1, 1});
         // Objects name their lights by index; this one lists the new light in its first slot.
         s.terrain->getInstance(model, 0)->lights[0] = int16_t(light);
         s.render();
         const std::string answer = says(light, kept.colour[1], kept.range, kept.position.x);
         // An index without a light gives null.
         return says(answer, s.terrain->getLight(5) == nullptr);
     },
     "0 1 12 1 1"},
    {"terrain renderer: spot and shadow lights", false,
     [](Stage &s)
     {
         IVrell3D_TerrainRenderer *renderer = s.terrain->getRenderer();
         std::shared_ptr<IVrell3D_Spot> spot = renderer->createSpot();
         spot->setTexture(s.red);
         spot->setPosition(Vector3(0, 5, 0));
         spot->setDirection(Vector3(0, -1, 0));
         spot->setRange(20);
         spot->setEnabled(true);
         std::shared_ptr<IVrell3D_Spot> shadow = renderer->createShadowLight();
         shadow->setShadowRectangle(-1, -1, 1, 1, 2);
         s.render();
         // Spots and shadow lights are counted apart, so each count is 1 although both exist.
         const std::string answer = says(renderer->getSpotCount(), renderer->getShadowLightCount(),
                                         renderer->getSpot(0)->getState().range);
         // The renderer does not keep a spot alive: when the last holder lets go, the count drops
         // to 0.
         spot.reset();
         return says(answer, renderer->getSpotCount());
     },
     "1 1 20 0"},
    {"terrain renderer: fake light quads", true,
     [](Stage &s)
     {
         s.terrain->getRenderer()->drawFakeLight(s.red, -5, -5, 5, 5, 1, 1, 1);
         const size_t asked = s.terrain->getRenderer()->getFakeLightDraws().size();
         s.render();
         // Requests last for one frame. One was waiting before the render, and none is left after
         // it.
         return says(asked, s.terrain->getRenderer()->getFakeLightDraws().size());
     },
     "1 0"},
    {"terrain renderer: lightmap colours, lighting values and sunlight", true,
     [](Stage &s)
     {
         s.terrain->setLightmapColor({0.2f, 0.2f, 0.2f});
         s.terrain->setOutdoorLightmapColor({0.3f, 0.3f, 0.3f});
         s.terrain->setLightingParameter(2, 0.75f);
         s.terrain->setLightingSlotColor(0, {0.5f, 0.5f, 0.5f});
         s.terrain->getRenderer()->setSunlight(true, Vector3(0, -1, 0), 1, 1, 1);
         s.render();
         return says(s.terrain->getLightingParameter(2), s.terrain->getLightingSlotColor(0).r,
                     s.terrain->getLightingParameter(9));
     },
     "0.75 0.5 0"},
    {"terrain decal system: materials; add, turn, size, alpha, colour, remove", true,
     [](Stage &s)
     {
         IVrell3D_DecalSystem *decals = s.terrain->getDecalSystem();
         IVrell3D_Material *scorch = s.engine->createMaterial("scorch");
         scorch->setBaseTexture(s.red);
         const int id = decals->registerMaterial(scorch);
         const Vrell3D_DecalHandle gone = decals->addDecal(id, true, Vector3(5, 0, 5), false);
         // A second decal is added after this removal, and the old handle must still give null and
         // not lead to the newcomer.
         decals->remove(gone);
         const Vrell3D_DecalHandle decal = decals->addDecal(id, true, Vector3(), false);
         decals->setRotation(decal, Quaternion(-1.5707964f, 0, 0));
         decals->setSize(decal, 8, 8);
         decals->setAlpha(decal, 0.75f);
         decals->setColor(decal, {1, 1, 1});
         s.render();
         return says(id, decals->getDecalCount(), decals->getDecal(gone) == nullptr, decals->getDecal(decal)->alpha,
                     decals->getDecal(decal)->width);
     },
     "0 1 1 0.75 8"},
    {"terrain circles, obstacle and area maps, shadow decal material, obstacle notice", false,
     [](Stage &s)
     {
         // Static because the terrain keeps these pointers, as the comparisons below prove, and
         // reads them after the row has returned.
         static const uint16_t obstacles[32 * 32] = {}, areas[32 * 32] = {};
         s.terrain->setObstacleAndAreaMap(obstacles, areas);
         s.terrain->applyCircle(0, 0, 3, true, false);
         IVrell3D_Material *shadow = s.engine->createMaterial("shadow_decal");
         s.terrain->setShadowDecalMaterial(shadow);
         return says(s.terrain->getObstacleMap() == obstacles, s.terrain->getAreaMap() == areas,
                     s.terrain->getCircleCount(), s.terrain->getShadowDecalMaterial() == shadow,
                     s.terrain->notifyObstaclesChanged());
     },
     "1 1 1 1 1"},
    {"terrain heights taken anew over a rectangle", false,
     [](Stage &s)
     {
         static const uint16_t raised[16] = {0, 0, 0, 0, 0, 65535, 65535, 0, 0, 65535, 65535, 0, 0, 0, 0, 0};
         // Takes the samples 5, 6, 9 and 10. World 0, 0 is column 2, row 2, thus sample 10, with
         // the full height of 100.
         s.terrain->updateHeights(raised, 1, 1, 2, 2);
         // The rectangle would run to column and row 7, but the map ends at 3; the part outside is
         // cut off and only the last sample, a 0, is taken.
         s.terrain->updateHeights(raised, 3, 3, 5, 5); // mostly off the heightmap
         return says(s.terrain->getHeight(0, 0), s.terrain->getHeight(-20, -20));
     },
     "100 0"},
    {"terrain render options: the alpha test pass and the last option", false,
     [](Stage &s)
     {
         s.terrain->setRenderOption(35, false);
         s.render();
         // Option 63 was not touched and is on, the state options start in.
         return says(s.terrain->getRenderOption(35), s.terrain->getRenderOption(63));
     },
     "0 1"},
    // Option 0 off (a full-screen picture covers the world): neither the
    // ground nor the models on it are drawn, only the clear colour shows.
    {"terrain render options: the world's drawing off", true,
     [](Stage &s)
     {
         s.showFigure();
         // Read before the option is switched, to show that the figure was drawn until then.
         const size_t shown = s.scene->getLastFrameModelDraws().size();
         s.terrain->setRenderOption(0, false);
         s.render();
         // Stays true for the renderer without pictures, whose answer must be the same.
         bool cleared = true;
         if (s.drawing)
         {
             const std::vector<unsigned char> rgb = s.frame();
             // A screenshot that failed would pass the loop unseen, so it counts as not cleared.
             cleared = !rgb.empty();
             // The ambient blue of 0.5 is about 128 of 255; 8 steps either way allow for rounding.
             for (size_t i = 0; i + 2 < rgb.size(); i += 3)
                 cleared = cleared && rgb[i] < 8 && rgb[i + 1] < 8 && std::abs(int(rgb[i + 2]) - 128) < 8;
         }
         return says(s.terrain->getRenderOption(0), s.terrain->getRenderOption(1), shown,
                     s.scene->getLastFrameModelDraws().size(), cleared);
     },
     "0 1 1 0 1"},

    // [textures]
    {"texture size, pixel upload, in-use marking, release, content swap", true,
     [](Stage &s)
     {
         IVrell3D_Texture *green = s.engine->createTexture(2, 2, 0);
         const unsigned char pixels[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
         const bool uploaded = green->uploadRGBA(pixels, 2, 2);
         green->addUse();
         // The use count stands apart from ownership: a new texture starts at 0, and one addUse
         // makes it 1.
         const int uses = green->getUseCount();
         green->removeUse();
         // Swaps the contents and leaves the pointers alone. red then is 2 wide, and the material
         // that refers to it draws green. With a null partner, as below, nothing is swapped and
         // the result is 0.
         const int swapped = s.engine->swapTextures(s.red, green);
         s.scene->drawImage(s.redMaterial, 0, 0, 64, 64, 1, 0, 0, 0, 1, 1, false);
         s.render();
         const std::string answer = says(uploaded, uses, swapped, s.red->getWidth(), s.engine->swapTextures(s.red, nullptr));
         green->release();
         return answer;
     },
     "1 1 1 2 0"},
    {"texture written to a picture file, whole or not at all", false,
     [](Stage &s)
     {
         const std::string path = s.shotPath + ".tex.png";
         const bool saved = s.red->saveToFile(path.c_str());
         const bool loaded = std::filesystem::exists(path) && std::filesystem::file_size(path) > 0;
         std::filesystem::remove(path);
         // The folder does not exist, so the write has to fail and say so.
         return says(saved, loaded, s.red->saveToFile("/nonexistent-dir/red.png"));
     },
     "1 1 0"},
};

// Holds no state of its own; the parameter is the renderer's name, which the test hands to each
// Stage.
class EngineOperations : public ::testing::TestWithParam<const char *>
{
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Renderers, EngineOperations, ::testing::Values("null", "gl"));

TEST_P(EngineOperations, EveryOperationHoldsAndTheDrawingOnesShow)
{
    const bool drawing = std::string(GetParam()) == "gl";
    for (const Operation &operation : operations)
    {
        Stage stage(GetParam());
        // Leaves the whole test, not just this row: without a window the other rows could not run
        // either.
        if (!stage.ready())
            GTEST_SKIP() << "no " << GetParam() << " renderer here: " << stage.error;
        // Gives the picture to compare with: the ground without the figure.
        stage.render();
        const std::vector<unsigned char> before = stage.frame();
        // An EXPECT, so a wrong answer is reported by name and the remaining rows still run.
        EXPECT_EQ(operation.run(stage), operation.answer) << operation.name;
        if (!drawing || !operation.draws)
            continue;
        const std::vector<unsigned char> after = stage.frame();
        // The loop below reads both pictures with one index, so it must stop here if the sizes
        // differ. If both screenshots failed, the sizes agree at 0 and the count of changes stays
        // 0, which fails the row.
        ASSERT_EQ(after.size(), before.size());
        size_t changed = 0;
        for (size_t i = 0; i < after.size(); ++i)
            changed += after[i] != before[i];
        EXPECT_GT(changed, 0u) << operation.name << ": the picture did not change";
    }
}
