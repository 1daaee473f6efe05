// The GL entry points of the OpenGL renderer and its passes (shadows, the
// kept ground, the world folds, texture filtering): one table, loaded once
// through SDL when the context is made, that all of them call through.
#pragma once
#include <GL/glcorearb.h>

#include <string>

namespace vrell
{

// Each X pairs a pointer type from glcorearb.h with the exact name of its function. The list is
// expanded twice, once into the fields of the table and once into their lookups, so one new entry
// here gives both. The name is also turned into the string that SDL looks up, and the type is
// applied with a cast, so a wrong type from the same header would still compile. Every entry is
// required: a function that only some drivers have would make load fail on the others. A line
// comment between the entries would swallow those joined after it.
#define VARN_GL_FUNCTIONS(X)                                                                                 \
    X(PFNGLGETSTRINGPROC, glGetString)                                                                       \
    X(PFNGLGETERRORPROC, glGetError)                                                                         \
    X(PFNGLVIEWPORTPROC, glViewport)                                                                         \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                                     \
    X(PFNGLCLEARPROC, glClear)                                                                               \
    X(PFNGLENABLEPROC, glEnable)                                                                             \
    X(PFNGLDISABLEPROC, glDisable)                                                                           \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                                                       \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                                     \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                                     \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                                   \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                   \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                             \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                   \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                     \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                               \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                               \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                           \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                     \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                 \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                             \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                         \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                   \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                         \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                           \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                           \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                 \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                               \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                   \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                         \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                 \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                 \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                   \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                 \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                               \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                     \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                       \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                       \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                       \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                       \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                           \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                     \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                           \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                     \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                               \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                     \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                           \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                     \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                                                 \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                         \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                       \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                       \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                                       \
    X(PFNGLTEXPARAMETERFPROC, glTexParameterf)                                                               \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                                             \
    X(PFNGLGETFLOATVPROC, glGetFloatv)                                                                       \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                                   \
    X(PFNGLDRAWBUFFERPROC, glDrawBuffer)                                                                     \
    X(PFNGLSCISSORPROC, glScissor)                                                                           \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                                       \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                                               \
    X(PFNGLUNIFORM2IPROC, glUniform2i)

// The fields are null until load fills them, and calling through a null one is undefined, so
// loaded is what to test before drawing. A single non-null field proves little, since a load that
// fails halfway leaves the earlier ones set. GLAnisotropy keeps a reference to the table, not a
// copy, so the table must stay at its address while such users live; in return, a later load
// refreshes the pointers they see. On some platforms the pointers belong to the context they were
// fetched under, so a new context calls for a new load. The table owns nothing and needs no
// clean-up.
struct GLFunctions
{
// Turns an entry such as X(PFNGLCLEARPROC, glClear) into the member PFNGLCLEARPROC glClear =
// nullptr; so that a call reads gl.glClear(mask), like the plain C call with the table in front.
// Being members, the names stay inside the struct and do not collide with functions at global
// scope. The calls also work through a const reference, because const protects the pointers from
// being changed but not from being called. The macro is undefined right after its use so that it
// does not spread into the files that include this header.
#define VARN_GL_FIELD(type, name) type name = nullptr;
    // The members are declared in the order of the list, and load fills them in that order too,
    // which decides the name reported when several are missing. Taking an entry out of the list
    // removes its member, so code still calling it stops compiling instead of failing at run time;
    // GLAnisotropy, for example, needs glGetFloatv, glTexParameterf and glGenerateMipmap. Adding,
    // removing or moving entries changes the layout of the struct, so everything that includes
    // this header has to be rebuilt together.
    VARN_GL_FUNCTIONS(VARN_GL_FIELD)
#undef VARN_GL_FIELD
    bool loaded = false; // every entry point found

    // Once a context is current; false names the first one missing.
    bool load(std::string &missing);
};

} // namespace vrell
