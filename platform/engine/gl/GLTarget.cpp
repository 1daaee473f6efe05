/*
 * Holds one framebuffer with its two renderbuffers at a requested size; ensure() clears the old
 * set through release() before building, and release() zeroes the fields that ensure() tests.
 */
#include "platform/engine/gl/GLTarget.h"
#include "platform/engine/gl/GLFunctions.h"

namespace vrell
{

bool GLTarget::ensure(const GLFunctions &gl, int newWidth, int newHeight)
{
    // A match binds nothing, so the caller cannot count on this framebuffer being current.
    if (framebuffer != 0 && newWidth == width && newHeight == height)
        return true;
    release(gl);
    gl.glGenRenderbuffers(1, &colour);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, newWidth, newHeight);
    gl.glGenRenderbuffers(1, &depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, newWidth, newHeight);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        // The size is still 0 by 0 here and the framebuffer name returns to 0, so the next call
        // tries again even for the same size.
        release(gl);
        return false;
    }
    width = newWidth;
    height = newHeight;
    return true;
}

void GLTarget::release(const GLFunctions &gl)
{
    if (framebuffer != 0)
        gl.glDeleteFramebuffers(1, &framebuffer);
    if (colour != 0)
        gl.glDeleteRenderbuffers(1, &colour);
    if (depth != 0)
        gl.glDeleteRenderbuffers(1, &depth);
    framebuffer = colour = depth = 0;
    width = height = 0;
}

} // namespace vrell
