// The yardstick's frame: one full-window textured picture drawn into an
// offscreen framebuffer and copied to the window, as the game presents its
// frames. Made with the window's OpenGL 3.3 context current.
#pragma once
#include <GL/glcorearb.h>
#include <SDL.h>

#include <vector>

namespace bare
{
// Draws a generated test picture through an offscreen framebuffer and copies it to the window. The
// list below names each OpenGL function the class uses and is expanded twice, once into member
// function pointers and once into the code in create() that looks them up, so a new call needs
// just one new entry here. create() loads the pointers, then makes the program, the textures, the
// framebuffer and the vertex state. draw() reuses those objects each frame and counts on bindings
// that create() leaves in place. The window's context must be current for all of it.
#define BARE_GL(X)                                                                                           \
    X(PFNGLVIEWPORTPROC, glViewport)                                                                         \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                                     \
    X(PFNGLCLEARPROC, glClear)                                                                               \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                   \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                   \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                     \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                               \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                           \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                 \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                           \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                 \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                               \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                 \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                   \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                     \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                           \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                           \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                     \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                     \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                           \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                     \
    X(PFNGLFINISHPROC, glFinish)

// Call create() once and go on only if it returned true: until then the function pointers may be
// null, and draw() and finish() call straight through them.
class Picture
{
  public:
    // False when the context lacks an entry point.
    bool create(int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
// The pointer has the same name as the function, so #name gives the string to look up. The return
// leaves create() itself at the first entry point not found, before any GL object is made.
#define BARE_LOAD(type, name)                                                                                \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                             \
    if (name == nullptr)                                                                                     \
        return false;
        BARE_GL(BARE_LOAD)
#undef BARE_LOAD
        program = glCreateProgram();
        glAttachShader(program, shader(GL_VERTEX_SHADER, vertexSource));
        glAttachShader(program, shader(GL_FRAGMENT_SHADER, fragmentSource));
        // Linking comes after both shaders are attached, as it joins the vertex stage's texCoord
        // output to the fragment stage's input of the same name.
        glLinkProgram(program);
        // A picture of the window's size, uploaded once.
        std::vector<unsigned char> pixels(size_t(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Four bytes a pixel, rows packed without gaps: at width 1024, x = 10 and y = 2
                // start at byte (2 * 1024 + 10) * 4 = 8232. The size_t keeps the product out of
                // int range limits.
                unsigned char *p = &pixels[(size_t(y) * width + x) * 4];
                // The divisors fit 1024 x 768: 1023 / 4 and 767 / 3 both give 255, the top of a
                // byte. A larger picture still works, but its gradients wrap round to 0.
                p[0] = static_cast<unsigned char>(x / 4);
                p[1] = static_cast<unsigned char>(y / 3);
                p[2] = static_cast<unsigned char>((x + y) / 8);
                p[3] = 255;
            }
        glGenTextures(1, &picture);
        glBindTexture(GL_TEXTURE_2D, picture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The default minifying filter wants mipmaps. With only level 0 uploaded the texture would
        // count as incomplete and not show its pixels, so a filter without mipmaps has to be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        // The null data reserves storage without an upload. This texture is drawn into and blitted
        // from but not sampled, so it needs no filters.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        GLuint array = 0, buffer = 0;
        glGenVertexArrays(1, &array);
        // A core profile context draws only with a vertex array bound. This one stays bound after
        // create(), and draw() relies on that.
        glBindVertexArray(array);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // Two triangles covering the unit square, sharing the diagonal from (0,0) to (1,1).
        const float quad[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        // Records the buffer bound at this moment in the vertex array, so the buffer must be bound
        // first and its name need not be kept. The null pointer means offset 0 in that buffer.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glEnableVertexAttribArray(0);
        return true;
    }

    // One frame, shown in the window.
    void draw(SDL_Window *window)
    {
        // Binds for both drawing and reading, undoing the split binding that the end of the
        // previous frame left behind.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        // create() leaves the target texture bound; sampling it while drawing into it would be a
        // feedback loop. The sampler uniform keeps its default of 0, the texture unit in use here.
        glBindTexture(GL_TEXTURE_2D, picture);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        // Framebuffer 0 is the window's own. Only the drawing side changes, so the blit reads from
        // the offscreen picture.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(window);
    }

    // Waits for the frames drawn so far.
    void finish() { glFinish(); }

  private:
// Expands each list entry into a null member pointer, which lets the methods call OpenGL by its
// usual names.
#define BARE_FIELD(type, name) type name = nullptr;
    BARE_GL(BARE_FIELD)
#undef BARE_FIELD

    GLuint shader(GLenum type, const char *source)
    {
        GLuint made = glCreateShader(type);
        glShaderSource(made, 1, &source, nullptr);
        glCompileShader(made);
        return made;
    }

    // Maps the unit square to clip space, 0 to -1 and 1 to 1. The texture's y is flipped because
    // the first uploaded row has coordinate 0 and should appear at the top, where position.y is 1.
    static constexpr const char *vertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
out vec2 texCoord;
void main()
{
    gl_Position = vec4(position * 2.0 - 1.0, 0.0, 1.0);
    texCoord = vec2(position.x, 1.0 - position.y);
}
)";
    static constexpr const char *fragmentSource = R"(#version 330 core
in vec2 texCoord;
uniform sampler2D picture;
out vec4 color;
void main()
{
    color = texture(picture, texCoord);
}
)";

    int width = 0, height = 0;
    GLuint program = 0, picture = 0, target = 0, framebuffer = 0;
};
#undef BARE_GL
} // namespace bare
