/*
 * Forwards the engine's GL calls to the driver through run, which counts each one under its GLCall
 * entry and, in debug builds, logs the errors it raised. Since that check takes errors away from
 * GL, the first is kept in g_seenError for gl::getError to report. Entry points beyond core ES 2.0
 * are looked up by name, and where one is missing its wrapper does nothing or returns a failure
 * value. A separate part numbers the GL contexts. The state is plain globals without locks, so the
 * calls belong on one thread.
 */
#include "engine/rendering/GLCalls.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <type_traits>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

// Count closes the enum, so its value is the number of real entries.
constexpr int kCallCount = static_cast<int>(GLCall::Count);

// Indexed by the GLCall value, so the order must follow the enum exactly.
constexpr const char* kCallNames[] = {
    "glGenTextures",
    "glDeleteTextures",
    "glActiveTexture",
    "glBindTexture",
    "glTexImage2D",
    "glTexSubImage2D",
    "glCopyTexSubImage2D",
    "glCompressedTexImage2D",
    "glTexParameteri",
    "glGenerateMipmap",
    "glPixelStorei",
    "glCreateShader",
    "glDeleteShader",
    "glShaderSource",
    "glCompileShader",
    "glGetShaderiv",
    "glGetShaderInfoLog",
    "glGetShaderSource",
    "glCreateProgram",
    "glDeleteProgram",
    "glAttachShader",
    "glBindAttribLocation",
    "glLinkProgram",
    "glGetProgramiv",
    "glGetProgramInfoLog",
    "glGetUniformLocation",
    "glUseProgram",
    "glUniform1i",
    "glUniform1f",
    "glUniform2f",
    "glUniform3f",
    "glUniform4f",
    "glUniform2fv",
    "glUniform3fv",
    "glUniform4fv",
    "glUniformMatrix4fv",
    "glEnableVertexAttribArray",
    "glDisableVertexAttribArray",
    "glVertexAttribPointer",
    "glGenBuffers",
    "glDeleteBuffers",
    "glBindBuffer",
    "glBufferData",
    "glBufferSubData",
    "glMapBufferOES",
    "glUnmapBufferOES",
    "glGenVertexArraysOES",
    "glBindVertexArrayOES",
    "glDeleteVertexArraysOES",
    "glDrawArrays",
    "glDrawElements",
    "glGenFramebuffers",
    "glDeleteFramebuffers",
    "glBindFramebuffer",
    "glFramebufferTexture2D",
    "glCheckFramebufferStatus",
    "glGenRenderbuffers",
    "glDeleteRenderbuffers",
    "glBindRenderbuffer",
    "glRenderbufferStorage",
    "glFramebufferRenderbuffer",
    "glRenderbufferStorageMultisample",
    "glBlitFramebuffer",
    "glFenceSync",
    "glClientWaitSync",
    "glDeleteSync",
    "glEnable",
    "glDisable",
    "glBlendFunc",
    "glClearColor",
    "glClearDepthf",
    "glClearStencil",
    "glClear",
    "glDepthFunc",
    "glDepthMask",
    "glViewport",
    "glScissor",
    "glGetIntegerv",
    "glGetFloatv",
    "glGetString",
    "glReadPixels",
    "glFlush",
    "glFinish",
    "glGetError",
};
// This catches a missing or surplus name, but not two in swapped places, which would mislabel the
// log.
static_assert(std::size(kCallNames) == kCallCount, "one name per GLCall entry");

uint64_t g_counts[kCallCount] = {};
/// The oldest error the debug checks took from GL that getError has not
/// reported yet.
GLenum g_seenError = GL_NO_ERROR;

// Takes every pending error after a call, so each is logged against the call that raised it. In
// release builds the body is empty and g_seenError stays GL_NO_ERROR.
void checkErrors([[maybe_unused]] GLCall call) {
#ifndef NDEBUG
  // Bounded: a broken driver may keep reporting the same error.
  for (int i = 0; i < 8; ++i) {
    // Asks GL directly: gl::getError would hand back and clear g_seenError, and would add to the
    // counts.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    CCLog("GL error 0x%04x after %s", error, glCallName(call));
    // Later errors are logged but not kept, so gl::getError reports the earliest.
    if (g_seenError == GL_NO_ERROR) g_seenError = error;
  }
#endif
}

// Counts the call, makes it, checks for errors and passes on its result. The callable runs before
// run returns, which is why the wrappers can capture their arguments by reference.
template <typename F>
auto run(GLCall call, F&& f) -> decltype(f()) {
  ++g_counts[static_cast<int>(call)];
  // A void result cannot be held in a variable, so the two cases are separated at compile time.
  if constexpr (std::is_void_v<decltype(f())>) {
    f();
    checkErrors(call);
  } else {
    // Held in a local because the error check has to come between the call and the return.
    auto result = f();
    checkErrors(call);
    return result;
  }
}

// Extension entry points, looked up on first use.
template <typename Proc>
Proc extension(const char* name) {
  // EGL may return a pointer even for a function the current context does not support, so non-null
  // alone proves little.
  Proc proc = reinterpret_cast<Proc>(eglGetProcAddress(name));
  if (!proc) CCLog("GL entry point %s is not available", name);
  return proc;
}

PFNGLMAPBUFFEROESPROC mapBufferProc() {
  // A function-local static runs the lookup once. A null is remembered too, so a missing entry
  // point is logged a single time.
  static const auto proc = extension<PFNGLMAPBUFFEROESPROC>("glMapBufferOES");
  return proc;
}
PFNGLUNMAPBUFFEROESPROC unmapBufferProc() {
  static const auto proc = extension<PFNGLUNMAPBUFFEROESPROC>("glUnmapBufferOES");
  return proc;
}
PFNGLGENVERTEXARRAYSOESPROC genVertexArraysProc() {
  static const auto proc = extension<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES");
  return proc;
}
PFNGLBINDVERTEXARRAYOESPROC bindVertexArrayProc() {
  static const auto proc = extension<PFNGLBINDVERTEXARRAYOESPROC>("glBindVertexArrayOES");
  return proc;
}
PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArraysProc() {
  static const auto proc = extension<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES");
  return proc;
}

// The ES 3.0 entry points of multisampling, declared here since the engine
// builds against the ES 2.0 headers.
using RenderbufferStorageMultisampleProc = void(GL_APIENTRYP)(GLenum, GLsizei, GLenum, GLsizei,
                                                               GLsizei);
using BlitFramebufferProc = void(GL_APIENTRYP)(GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                                GLint, GLbitfield, GLenum);
RenderbufferStorageMultisampleProc renderbufferStorageMultisampleProc() {
  // An ES 3.0 core name without the OES suffix; its callers check the context version first.
  static const auto proc =
      extension<RenderbufferStorageMultisampleProc>("glRenderbufferStorageMultisample");
  return proc;
}
BlitFramebufferProc blitFramebufferProc() {
  static const auto proc = extension<BlitFramebufferProc>("glBlitFramebuffer");
  return proc;
}

// The ES 3.0 entry points and values of sync objects.
using FenceSyncProc = void*(GL_APIENTRYP)(GLenum, GLbitfield);
using ClientWaitSyncProc = GLenum(GL_APIENTRYP)(void*, GLbitfield, uint64_t);
using DeleteSyncProc = void(GL_APIENTRYP)(void*);
constexpr GLenum kSyncGpuCommandsComplete = 0x9117;
// Makes the wait flush the command queue. Without it, a fence still sitting in an unflushed queue
// might never pass and the wait would not end.
constexpr GLbitfield kSyncFlushCommandsBit = 0x1;
constexpr GLenum kWaitFailed = 0x911D;
// All 64 bits set: as nanoseconds, about 584 years.
constexpr uint64_t kNoTimeLimit = ~uint64_t{0};
FenceSyncProc fenceSyncProc() {
  static const auto proc = extension<FenceSyncProc>("glFenceSync");
  return proc;
}
ClientWaitSyncProc clientWaitSyncProc() {
  static const auto proc = extension<ClientWaitSyncProc>("glClientWaitSync");
  return proc;
}
DeleteSyncProc deleteSyncProc() {
  static const auto proc = extension<DeleteSyncProc>("glDeleteSync");
  return proc;
}

// True when the current context's version string ("OpenGL ES 3.2 Mesa ...")
// names ES 3.0 or later.
bool contextIsES3() {
  // Calls GL directly, so this query is not counted. The result is null when no context is
  // current.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0;
  int minor = 0;
  // Both numbers must be read: "OpenGL ES 3.2 Mesa" gives 3 and 2 and passes, while "OpenGL ES-CM
  // 1.1" stops at the dash and counts as older.
  return version && std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) == 2 && major >= 3;
}

}  // namespace

const char* glCallName(GLCall call) {
  const int index = static_cast<int>(call);
  // Count and values outside the enum give "?" instead of reading past the table.
  return index >= 0 && index < kCallCount ? kCallNames[index] : "?";
}

uint64_t glCallCount(GLCall call) {
  const int index = static_cast<int>(call);
  return index >= 0 && index < kCallCount ? g_counts[index] : 0;
}

// Includes the calls to gl::getError, but not the glGetError calls made by the debug checks.
uint64_t glTotalCallCount() {
  uint64_t total = 0;
  for (uint64_t count : g_counts) total += count;
  return total;
}

// Clears the counts only; a kept error and the context serials survive.
void resetGLCallCounts() {
  for (uint64_t& count : g_counts) count = 0;
}

namespace {

// Serials start at 1, so 0 can mean "not numbered yet" in the map and "no known context" in
// g_currentContextSerial.
std::map<const void*, uint64_t> g_contextSerials;
uint64_t g_lastContextSerial = 0;
uint64_t g_currentContextSerial = 0;

}  // namespace

// Gives a context its serial the first time it is seen and the same one afterwards: making A, B
// and A current yields 1, 2, 1.
void glContextMadeCurrent(const void* context) {
  // operator[] inserts 0 for an unseen context, which the next line takes as the sign to number
  // it.
  uint64_t& serial = g_contextSerials[context];
  if (serial == 0) serial = ++g_lastContextSerial;
  g_currentContextSerial = serial;
}

// Forgets the context, so a later one allocated at the same address gets a new serial rather than
// passing for the old one.
void glContextDestroyed(const void* context) {
  const auto it = g_contextSerials.find(context);
  if (it == g_contextSerials.end()) return;
  // Must come before the erase, which invalidates the iterator.
  if (it->second == g_currentContextSerial) g_currentContextSerial = 0;
  g_contextSerials.erase(it);
}

// Stays the same while one context is current, so a serial stored beside a GL object tells whether
// its context is still the current one.
uint64_t glCurrentContextSerial() { return g_currentContextSerial; }

namespace gl {

// Textures.
void genTextures(GLsizei n, GLuint* textures) {
  run(GLCall::GenTextures, [&] { glGenTextures(n, textures); });
}
void deleteTextures(GLsizei n, const GLuint* textures) {
  // GL skips name 0 and unknown names silently, and unbinds a deleted texture from the active
  // unit, so any record of bindings has to follow.
  run(GLCall::DeleteTextures, [&] { glDeleteTextures(n, textures); });
}
void activeTexture(GLenum unit) {
  // The unit is GL_TEXTURE0 + n, not n itself.
  run(GLCall::ActiveTexture, [&] { glActiveTexture(unit); });
}
void bindTexture(GLenum target, GLuint texture) {
  run(GLCall::BindTexture, [&] { glBindTexture(target, texture); });
}
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
  run(GLCall::TexImage2D, [&] {
    // Null pixels reserve the level's storage without filling it. ES 2.0 wants internalFormat to
    // equal format.
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
  });
}
void texSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const void* pixels) {
  // The level must already have storage from texImage2D, and the rectangle must lie within it.
  run(GLCall::TexSubImage2D,
      [&] { glTexSubImage2D(target, level, x, y, width, height, format, type, pixels); });
}
void copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width,
                       GLsizei height) {
  // The source is the framebuffer bound at the time; x and y are in its coordinates.
  run(GLCall::CopyTexSubImage2D,
      [&] { glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height); });
}
void compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                          GLsizei height, GLint border, GLsizei size, const void* data) {
  run(GLCall::CompressedTexImage2D, [&] {
    // size must be exactly what the format needs for this width and height, or GL raises an error.
    glCompressedTexImage2D(target, level, internalFormat, width, height, border, size, data);
  });
}
void texParameteri(GLenum target, GLenum name, GLint value) {
  run(GLCall::TexParameteri, [&] { glTexParameteri(target, name, value); });
}
void generateMipmap(GLenum target) {
  // Level 0 must be uploaded first, and ES 2.0 refuses textures whose sides are not powers of two.
  run(GLCall::GenerateMipmap, [&] { glGenerateMipmap(target); });
}
void pixelStorei(GLenum name, GLint value) {
  // The setting stays in the context and applies to later uploads or reads until changed.
  run(GLCall::PixelStorei, [&] { glPixelStorei(name, value); });
}

// Shaders and programs.
GLuint createShader(GLenum type) {
  return run(GLCall::CreateShader, [&] { return glCreateShader(type); });
}
void deleteShader(GLuint shader) {
  // A shader still attached to a program is only marked, and goes away once detached.
  run(GLCall::DeleteShader, [&] { glDeleteShader(shader); });
}
void shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
  // With null lengths each string must end in a zero. GL copies the text, so the caller may free
  // it afterwards.
  run(GLCall::ShaderSource, [&] { glShaderSource(shader, count, strings, lengths); });
}
void compileShader(GLuint shader) {
  // Bad source raises no GL error, so the debug check stays silent; the outcome has to be read
  // through getShaderiv.
  run(GLCall::CompileShader, [&] { glCompileShader(shader); });
}
void getShaderiv(GLuint shader, GLenum name, GLint* value) {
  run(GLCall::GetShaderiv, [&] { glGetShaderiv(shader, name, value); });
}
void getShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log) {
  run(GLCall::GetShaderInfoLog, [&] { glGetShaderInfoLog(shader, size, length, log); });
}
void getShaderSource(GLuint shader, GLsizei size, GLsizei* length, GLchar* source) {
  run(GLCall::GetShaderSource, [&] { glGetShaderSource(shader, size, length, source); });
}
GLuint createProgram() {
  return run(GLCall::CreateProgram, [&] { return glCreateProgram(); });
}
void deleteProgram(GLuint program) {
  run(GLCall::DeleteProgram, [&] { glDeleteProgram(program); });
}
void attachShader(GLuint program, GLuint shader) {
  run(GLCall::AttachShader, [&] { glAttachShader(program, shader); });
}
void bindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
  // Takes effect at the next linkProgram; a program already linked keeps its locations.
  run(GLCall::BindAttribLocation, [&] { glBindAttribLocation(program, index, name); });
}
void linkProgram(GLuint program) {
  // As with compiling, a failed link is seen through getProgramiv and not as a GL error.
  run(GLCall::LinkProgram, [&] { glLinkProgram(program); });
}
void getProgramiv(GLuint program, GLenum name, GLint* value) {
  run(GLCall::GetProgramiv, [&] { glGetProgramiv(program, name, value); });
}
void getProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log) {
  run(GLCall::GetProgramInfoLog, [&] { glGetProgramInfoLog(program, size, length, log); });
}
GLint getUniformLocation(GLuint program, const GLchar* name) {
  // Gives -1 for a name the linked program does not use; the uniform calls ignore that location
  // without an error.
  return run(GLCall::GetUniformLocation, [&] { return glGetUniformLocation(program, name); });
}
void useProgram(GLuint program) {
  // The uniform wrappers below write to the program made current here.
  run(GLCall::UseProgram, [&] { glUseProgram(program); });
}

// Uniforms.
void uniform1i(GLint location, GLint x) {
  // Also the way to set a sampler, whose value is the unit number n, not GL_TEXTURE0 + n.
  run(GLCall::Uniform1i, [&] { glUniform1i(location, x); });
}
void uniform1f(GLint location, GLfloat x) {
  run(GLCall::Uniform1f, [&] { glUniform1f(location, x); });
}
void uniform2f(GLint location, GLfloat x, GLfloat y) {
  run(GLCall::Uniform2f, [&] { glUniform2f(location, x, y); });
}
void uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z) {
  run(GLCall::Uniform3f, [&] { glUniform3f(location, x, y, z); });
}
void uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  run(GLCall::Uniform4f, [&] { glUniform4f(location, x, y, z, w); });
}
void uniform2fv(GLint location, GLsizei count, const GLfloat* values) {
  // count is in vectors, not floats: 3 here reads 6 values.
  run(GLCall::Uniform2fv, [&] { glUniform2fv(location, count, values); });
}
void uniform3fv(GLint location, GLsizei count, const GLfloat* values) {
  run(GLCall::Uniform3fv, [&] { glUniform3fv(location, count, values); });
}
void uniform4fv(GLint location, GLsizei count, const GLfloat* values) {
  run(GLCall::Uniform4fv, [&] { glUniform4fv(location, count, values); });
}
void uniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values) {
  // ES 2.0 accepts only GL_FALSE for transpose, so the values must already be in column order, 16
  // to a matrix.
  run(GLCall::UniformMatrix4fv, [&] { glUniformMatrix4fv(location, count, transpose, values); });
}

// Vertex data.
void enableVertexAttribArray(GLuint index) {
  run(GLCall::EnableVertexAttribArray, [&] { glEnableVertexAttribArray(index); });
}
void disableVertexAttribArray(GLuint index) {
  run(GLCall::DisableVertexAttribArray, [&] { glDisableVertexAttribArray(index); });
}
void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                         GLsizei stride, const void* pointer) {
  // With a buffer bound to GL_ARRAY_BUFFER, pointer is a byte offset into it; otherwise it is a
  // client address that must stay valid until the draw.
  run(GLCall::VertexAttribPointer,
      [&] { glVertexAttribPointer(index, size, type, normalized, stride, pointer); });
}
void genBuffers(GLsizei n, GLuint* buffers) {
  run(GLCall::GenBuffers, [&] { glGenBuffers(n, buffers); });
}
void deleteBuffers(GLsizei n, const GLuint* buffers) {
  run(GLCall::DeleteBuffers, [&] { glDeleteBuffers(n, buffers); });
}
void bindBuffer(GLenum target, GLuint buffer) {
  run(GLCall::BindBuffer, [&] { glBindBuffer(target, buffer); });
}
void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  // Replaces the buffer's whole store; null data leaves the new one unfilled.
  run(GLCall::BufferData, [&] { glBufferData(target, size, data, usage); });
}
void bufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  run(GLCall::BufferSubData, [&] { glBufferSubData(target, offset, size, data); });
}
void* mapBufferOES(GLenum target, GLenum access) {
  // Fetched before run, so a first lookup and its log line come ahead of the counted call.
  const auto proc = mapBufferProc();
  // A missing entry point gives null just as a failed mapping does, so one test by the caller
  // covers both.
  return run(GLCall::MapBufferOES, [&]() -> void* { return proc ? proc(target, access) : nullptr; });
}
GLboolean unmapBufferOES(GLenum target) {
  const auto proc = unmapBufferProc();
  // GL also returns GL_FALSE when the mapped contents were lost, so a false result means the data
  // has to be written again.
  return run(GLCall::UnmapBufferOES,
             [&]() -> GLboolean { return proc ? proc(target) : GLboolean(GL_FALSE); });
}
void genVertexArraysOES(GLsizei n, GLuint* arrays) {
  const auto proc = genVertexArraysProc();
  // The call is counted even without the entry point, and the caller's names are then left
  // unwritten.
  run(GLCall::GenVertexArraysOES, [&] {
    if (proc) proc(n, arrays);
  });
}
void bindVertexArrayOES(GLuint array) {
  const auto proc = bindVertexArrayProc();
  run(GLCall::BindVertexArrayOES, [&] {
    if (proc) proc(array);
  });
}
void deleteVertexArraysOES(GLsizei n, const GLuint* arrays) {
  const auto proc = deleteVertexArraysProc();
  run(GLCall::DeleteVertexArraysOES, [&] {
    if (proc) proc(n, arrays);
  });
}

// Drawing.
void drawArrays(GLenum mode, GLint first, GLsizei count) {
  run(GLCall::DrawArrays, [&] { glDrawArrays(mode, first, count); });
}
void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  // count is in indices, not triangles. With an element buffer bound, indices is a byte offset
  // into it.
  run(GLCall::DrawElements, [&] { glDrawElements(mode, count, type, indices); });
}

// Framebuffers.
void genFramebuffers(GLsizei n, GLuint* framebuffers) {
  run(GLCall::GenFramebuffers, [&] { glGenFramebuffers(n, framebuffers); });
}
void deleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
  run(GLCall::DeleteFramebuffers, [&] { glDeleteFramebuffers(n, framebuffers); });
}
void bindFramebuffer(GLenum target, GLuint framebuffer) {
  // Name 0 selects the default framebuffer, the one supplied by the window system.
  run(GLCall::BindFramebuffer, [&] { glBindFramebuffer(target, framebuffer); });
}
void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                          GLint level) {
  // ES 2.0 allows only level 0 here.
  run(GLCall::FramebufferTexture2D,
      [&] { glFramebufferTexture2D(target, attachment, textureTarget, texture, level); });
}
GLenum checkFramebufferStatus(GLenum target) {
  // Gives 0 when the query itself fails, which also differs from GL_FRAMEBUFFER_COMPLETE.
  return run(GLCall::CheckFramebufferStatus, [&] { return glCheckFramebufferStatus(target); });
}
void genRenderbuffers(GLsizei n, GLuint* renderbuffers) {
  run(GLCall::GenRenderbuffers, [&] { glGenRenderbuffers(n, renderbuffers); });
}
void deleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
  run(GLCall::DeleteRenderbuffers, [&] { glDeleteRenderbuffers(n, renderbuffers); });
}
void bindRenderbuffer(GLenum target, GLuint renderbuffer) {
  run(GLCall::BindRenderbuffer, [&] { glBindRenderbuffer(target, renderbuffer); });
}
void renderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height) {
  run(GLCall::RenderbufferStorage, [&] { glRenderbufferStorage(target, format, width, height); });
}
void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                             GLuint renderbuffer) {
  run(GLCall::FramebufferRenderbuffer, [&] {
    glFramebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer);
  });
}
bool hasMultisampleEntryPoints() {
  // The version comes first: on an ES 2.0 context the lookups, with their log lines, are skipped,
  // and a pointer EGL returns there anyway is not used.
  return contextIsES3() && renderbufferStorageMultisampleProc() && blitFramebufferProc();
}
void renderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                    GLsizei height) {
  // Tested on each call, since another context may have become current; without support the call
  // is counted but does nothing.
  const auto proc = hasMultisampleEntryPoints() ? renderbufferStorageMultisampleProc() : nullptr;
  run(GLCall::RenderbufferStorageMultisample, [&] {
    if (proc) proc(target, samples, format, width, height);
  });
}
void blitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
                     GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) {
  const auto proc = hasMultisampleEntryPoints() ? blitFramebufferProc() : nullptr;
  run(GLCall::BlitFramebuffer, [&] {
    if (proc) proc(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
  });
}

// Fences.
bool hasSyncEntryPoints() { return contextIsES3() && fenceSyncProc() && clientWaitSyncProc() && deleteSyncProc(); }
void* fenceSync() {
  // Null tells the caller there is no fence; clientWaitSync and deleteSync both accept it.
  const auto proc = hasSyncEntryPoints() ? fenceSyncProc() : nullptr;
  return run(GLCall::FenceSync, [&]() -> void* { return proc ? proc(kSyncGpuCommandsComplete, 0) : nullptr; });
}
// Blocks until the GPU reaches the fence. False means a null sync, a missing entry point or a
// failed wait, so the commands cannot be taken as finished.
bool clientWaitSync(void* sync) {
  // No version test is needed: a non-null sync comes from fenceSync, which has made it.
  const auto proc = sync ? clientWaitSyncProc() : nullptr;
  return run(GLCall::ClientWaitSync, [&] {
    // The longest time limit there is: the wait ends when the fence passes.
    return proc && proc(sync, kSyncFlushCommandsBit, kNoTimeLimit) != kWaitFailed;
  });
}
void deleteSync(void* sync) {
  const auto proc = sync ? deleteSyncProc() : nullptr;
  run(GLCall::DeleteSync, [&] {
    if (proc) proc(sync);
  });
}

// Fixed state and queries.
void enable(GLenum capability) {
  run(GLCall::Enable, [&] { glEnable(capability); });
}
void disable(GLenum capability) {
  run(GLCall::Disable, [&] { glDisable(capability); });
}
void blendFunc(GLenum source, GLenum destination) {
  // The same two factors apply to colour and alpha.
  run(GLCall::BlendFunc, [&] { glBlendFunc(source, destination); });
}
void clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  run(GLCall::ClearColor, [&] { glClearColor(r, g, b, a); });
}
void clearDepthf(GLfloat depth) {
  run(GLCall::ClearDepthf, [&] { glClearDepthf(depth); });
}
void clearStencil(GLint stencil) {
  run(GLCall::ClearStencil, [&] { glClearStencil(stencil); });
}
void clear(GLbitfield mask) {
  // Respects the scissor box and the write masks: with depthMask off, the depth buffer keeps its
  // contents.
  run(GLCall::Clear, [&] { glClear(mask); });
}
void depthFunc(GLenum function) {
  run(GLCall::DepthFunc, [&] { glDepthFunc(function); });
}
void depthMask(GLboolean flag) {
  run(GLCall::DepthMask, [&] { glDepthMask(flag); });
}
void viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  run(GLCall::Viewport, [&] { glViewport(x, y, width, height); });
}
void scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  // Has an effect only while GL_SCISSOR_TEST is enabled.
  run(GLCall::Scissor, [&] { glScissor(x, y, width, height); });
}
void getIntegerv(GLenum name, GLint* values) {
  // The caller's array must hold as many values as the name yields, for example 4 for GL_VIEWPORT.
  run(GLCall::GetIntegerv, [&] { glGetIntegerv(name, values); });
}
void getFloatv(GLenum name, GLfloat* values) {
  run(GLCall::GetFloatv, [&] { glGetFloatv(name, values); });
}
const GLubyte* getString(GLenum name) {
  // The string belongs to GL and must not be freed; it is null on an error.
  return run(GLCall::GetString, [&] { return glGetString(name); });
}
void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                void* pixels) {
  // Waits for the drawing issued so far. Rows are padded to GL_PACK_ALIGNMENT, which the buffer
  // size must allow for.
  run(GLCall::ReadPixels, [&] { glReadPixels(x, y, width, height, format, type, pixels); });
}
void flush() {
  // Hands the queued commands to the GPU without waiting; finish below waits until they are done.
  run(GLCall::Flush, [&] { glFlush(); });
}
void finish() {
  run(GLCall::Finish, [&] { glFinish(); });
}
// Bypasses run, whose debug check would take the very error being asked for. A kept error is older
// than anything still in GL, so it is returned first and cleared; calling until GL_NO_ERROR
// therefore empties both places.
GLenum getError() {
  ++g_counts[static_cast<int>(GLCall::GetError)];
  const GLenum seen = g_seenError;
  g_seenError = GL_NO_ERROR;
  return seen != GL_NO_ERROR ? seen : glGetError();
}

}  // namespace gl
}  // namespace gx
