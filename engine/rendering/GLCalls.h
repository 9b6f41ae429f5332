#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

namespace gx {

/// The one door through which the engine talks to OpenGL ES 2.0.
///
/// Every GL call of the engine goes through a function of `gx::gl`, named
/// after the GL entry point without its "gl" prefix (`gl::bindTexture` for
/// glBindTexture). Each wrapper:
///  - adds one to the counter of its entry point (`glCallCount`), so tests can
///    prove that redundant state changes are skipped and that a draw is one
///    call;
///  - in debug builds (NDEBUG not defined) reads glGetError after the call and
///    logs "GX: GL error 0x0500 after glBindTexture" for each error found.
///
/// Only ES 2.0 entry points (and the two extensions the renderer relies on,
/// GL_OES_vertex_array_object and GL_OES_mapbuffer) belong here, so the
/// engine runs on any ES 2.0 device even where the driver offers more. The
/// one exception is the view's optional multisampling, which uses two ES 3.0
/// entry points where the context offers them (`hasMultisampleEntryPoints`)
/// and is left off where it does not; the other is the frame queue's fences,
/// three ES 3.0 entry points used where the context offers them
/// (`hasSyncEntryPoints`). To use
/// a further entry point, add it to `GLCall`, to the name table in
/// GLCalls.cpp and as a wrapper below, in the same way as its neighbours.
///
/// Main thread only, with a current GL context.
enum class GLCall : int {
  // Textures.
  GenTextures,
  DeleteTextures,
  ActiveTexture,
  BindTexture,
  TexImage2D,
  TexSubImage2D,
  CopyTexSubImage2D,
  CompressedTexImage2D,
  TexParameteri,
  GenerateMipmap,
  PixelStorei,
  // Shaders and programs.
  CreateShader,
  DeleteShader,
  ShaderSource,
  CompileShader,
  GetShaderiv,
  GetShaderInfoLog,
  GetShaderSource,
  CreateProgram,
  DeleteProgram,
  AttachShader,
  BindAttribLocation,
  LinkProgram,
  GetProgramiv,
  GetProgramInfoLog,
  GetUniformLocation,
  UseProgram,
  // Uniforms.
  Uniform1i,
  Uniform1f,
  Uniform2f,
  Uniform3f,
  Uniform4f,
  Uniform2fv,
  Uniform3fv,
  Uniform4fv,
  UniformMatrix4fv,
  // Vertex data.
  EnableVertexAttribArray,
  DisableVertexAttribArray,
  VertexAttribPointer,
  GenBuffers,
  DeleteBuffers,
  BindBuffer,
  BufferData,
  BufferSubData,
  MapBufferOES,
  UnmapBufferOES,
  GenVertexArraysOES,
  BindVertexArrayOES,
  DeleteVertexArraysOES,
  // Drawing.
  DrawArrays,
  DrawElements,
  // Framebuffers.
  GenFramebuffers,
  DeleteFramebuffers,
  BindFramebuffer,
  FramebufferTexture2D,
  CheckFramebufferStatus,
  GenRenderbuffers,
  DeleteRenderbuffers,
  BindRenderbuffer,
  RenderbufferStorage,
  FramebufferRenderbuffer,
  RenderbufferStorageMultisample,
  BlitFramebuffer,
  // Fences.
  FenceSync,
  ClientWaitSync,
  DeleteSync,
  // Fixed state and queries.
  Enable,
  Disable,
  BlendFunc,
  ClearColor,
  ClearDepthf,
  ClearStencil,
  Clear,
  DepthFunc,
  DepthMask,
  Viewport,
  Scissor,
  GetIntegerv,
  GetFloatv,
  GetString,
  ReadPixels,
  Flush,
  Finish,
  GetError,
  Count  ///< Not an entry point: the number of entries above.
};

/// The GL name of an entry point ("glBindTexture").
const char* glCallName(GLCall call);
/// How many times the entry point was called since the last reset.
uint64_t glCallCount(GLCall call);
/// The sum of `glCallCount` over every entry point.
uint64_t glTotalCallCount();
/// Sets every counter to 0.
void resetGLCallCounts();

/// Which GL context the engine's GL objects belong to. The surfaces announce
/// their context when they make it current and when they destroy it; each
/// announced context gets a serial number never given to another, and 0
/// stands for none announced. An object made under one serial deletes its GL
/// names only while that serial is current: names of a lost context are
/// forgotten, never deleted from another context that may hand out the same
/// numbers.
void glContextMadeCurrent(const void* context);
void glContextDestroyed(const void* context);
uint64_t glCurrentContextSerial();

namespace gl {

// Textures.
void genTextures(GLsizei n, GLuint* textures);
void deleteTextures(GLsizei n, const GLuint* textures);
void activeTexture(GLenum unit);
void bindTexture(GLenum target, GLuint texture);
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels);
void texSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const void* pixels);
void copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width,
                       GLsizei height);
void compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                          GLsizei height, GLint border, GLsizei size, const void* data);
void texParameteri(GLenum target, GLenum name, GLint value);
void generateMipmap(GLenum target);
void pixelStorei(GLenum name, GLint value);

// Shaders and programs.
GLuint createShader(GLenum type);
void deleteShader(GLuint shader);
void shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths);
void compileShader(GLuint shader);
void getShaderiv(GLuint shader, GLenum name, GLint* value);
void getShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log);
void getShaderSource(GLuint shader, GLsizei size, GLsizei* length, GLchar* source);
GLuint createProgram();
void deleteProgram(GLuint program);
void attachShader(GLuint program, GLuint shader);
void bindAttribLocation(GLuint program, GLuint index, const GLchar* name);
void linkProgram(GLuint program);
void getProgramiv(GLuint program, GLenum name, GLint* value);
void getProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log);
GLint getUniformLocation(GLuint program, const GLchar* name);
void useProgram(GLuint program);

// Uniforms.
void uniform1i(GLint location, GLint x);
void uniform1f(GLint location, GLfloat x);
void uniform2f(GLint location, GLfloat x, GLfloat y);
void uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z);
void uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void uniform2fv(GLint location, GLsizei count, const GLfloat* values);
void uniform3fv(GLint location, GLsizei count, const GLfloat* values);
void uniform4fv(GLint location, GLsizei count, const GLfloat* values);
void uniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values);

// Vertex data. The OES entry points are looked up once, on first use; where
// the driver lacks them the call logs and does nothing (map returns null).
void enableVertexAttribArray(GLuint index);
void disableVertexAttribArray(GLuint index);
void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                         GLsizei stride, const void* pointer);
void genBuffers(GLsizei n, GLuint* buffers);
void deleteBuffers(GLsizei n, const GLuint* buffers);
void bindBuffer(GLenum target, GLuint buffer);
void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void bufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
void* mapBufferOES(GLenum target, GLenum access);
GLboolean unmapBufferOES(GLenum target);
void genVertexArraysOES(GLsizei n, GLuint* arrays);
void bindVertexArrayOES(GLuint array);
void deleteVertexArraysOES(GLsizei n, const GLuint* arrays);

// Drawing.
void drawArrays(GLenum mode, GLint first, GLsizei count);
void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);

// Framebuffers.
void genFramebuffers(GLsizei n, GLuint* framebuffers);
void deleteFramebuffers(GLsizei n, const GLuint* framebuffers);
void bindFramebuffer(GLenum target, GLuint framebuffer);
void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                          GLint level);
GLenum checkFramebufferStatus(GLenum target);
void genRenderbuffers(GLsizei n, GLuint* renderbuffers);
void deleteRenderbuffers(GLsizei n, const GLuint* renderbuffers);
void bindRenderbuffer(GLenum target, GLuint renderbuffer);
void renderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height);
void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                             GLuint renderbuffer);
/// True when the current context is OpenGL ES 3.0 or later and gives the two
/// entry points below. (EGL hands out a pointer for any name, so the
/// context's version decides, not the lookup alone.) The two calls do
/// nothing where this is false.
bool hasMultisampleEntryPoints();
void renderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                    GLsizei height);
void blitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
                     GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter);

// Fences: GL sync objects (ES 3.0), for contexts that no EGL display made.
/// True when the current context is OpenGL ES 3.0 or later and gives the
/// three entry points below. The calls do nothing where this is false
/// (fenceSync returns null).
bool hasSyncEntryPoints();
/// A fence after the commands issued so far (glFenceSync); null on failure.
void* fenceSync();
/// Flushes and waits, without a time limit, until the fence has passed;
/// false when the wait failed (glClientWaitSync).
bool clientWaitSync(void* sync);
void deleteSync(void* sync);

// Fixed state and queries.
void enable(GLenum capability);
void disable(GLenum capability);
void blendFunc(GLenum source, GLenum destination);
void clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void clearDepthf(GLfloat depth);
void clearStencil(GLint stencil);
void clear(GLbitfield mask);
void depthFunc(GLenum function);
void depthMask(GLboolean flag);
void viewport(GLint x, GLint y, GLsizei width, GLsizei height);
void scissor(GLint x, GLint y, GLsizei width, GLsizei height);
void getIntegerv(GLenum name, GLint* values);
void getFloatv(GLenum name, GLfloat* values);
const GLubyte* getString(GLenum name);
void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                void* pixels);
void flush();
void finish();
/// The oldest error the debug checks have seen and logged since the last
/// call (which it forgets), else glGetError. Code that must know whether
/// its own calls failed drains this to GL_NO_ERROR first and asks again
/// after them; in debug builds the checks have already taken the error from
/// GL, so glGetError alone would miss it.
GLenum getError();

}  // namespace gl
}  // namespace gx
