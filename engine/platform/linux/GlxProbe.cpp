/*
 * Decides by trial whether GLX is usable: opens a separate X connection, makes and destroys one
 * context there, and returns a verdict with its reason. Each step of the trial that fails ends it
 * with its own reason. X errors don't come back from the calls that cause them, so a handler
 * counts them in shared state, which the trial reads after a sync. That state is set up before the
 * trial and cleared only after the connection has closed.
 */
#include "engine/platform/linux/GlxProbe.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstring>

#include "engine/platform/linux/LoadedLibraries.h"

namespace gx {

namespace {

// Errors on the probe's connection are counted; any other connection's go to
// the handler that was there before.
Display* s_probed = nullptr;
int s_errors = 0;
XErrorHandler s_previous = nullptr;

// Xlib has one error handler for the whole process, so errors of other connections arrive here too
// and are passed on.
int recordError(Display* display, XErrorEvent* event) {
  if (display == s_probed) {
    ++s_errors;
    return 0;
  }
  return s_previous ? s_previous(display, event) : 0;
}

bool hasExtension(const char* extensions, const char* name) {
  const size_t length = std::strlen(name);
  // Only whole words count: GLX_ARB_create_context is also the start of
  // GLX_ARB_create_context_profile, where the character after the match is '_', so the search goes
  // on behind it.
  for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length) {
    const bool starts = at == extensions || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

GlxProbe verdict(bool usable, const char* reason) {
  GlxProbe probe;
  probe.usable = usable;
  probe.reason = reason;
  return probe;
}

// Makes and lets go of an ES 3.0 context on the connection.
GlxProbe tryContext(Display* display) {
  int errorBase = 0;
  int eventBase = 0;
  if (!glXQueryExtension(display, &errorBase, &eventBase)) return verdict(false, "the display offers no GLX");
  const int screen = DefaultScreen(display);
  const char* extensions = glXQueryExtensionsString(display, screen);
  if (!extensions || !hasExtension(extensions, "GLX_ARB_create_context") ||
      !hasExtension(extensions, "GLX_EXT_create_context_es2_profile")) {
    return verdict(false, "GLX offers no OpenGL ES profiles");
  }
  auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  const int configAttribs[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                               GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                               GLX_DEPTH_SIZE, 16, GLX_DOUBLEBUFFER, True, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, screen, configAttribs, &count);
  if (!create || !configs || count < 1) {
    if (configs) XFree(configs);
    return verdict(false, "GLX has no RGBA8 window configuration");
  }
  const int contextAttribs[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 0,
                                GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_ES2_PROFILE_BIT_EXT, None};
  GLXContext context = create(display, configs[0], nullptr, True, contextAttribs);
  XFree(configs);
  // The server reports a refused request later; the round trip brings such errors to `recordError`
  // before the count is read.
  XSync(display, False);
  if (!context || s_errors > 0) {
    if (context) glXDestroyContext(display, context);
    return verdict(false, "GLX makes no OpenGL ES 3.0 context");
  }
  // Asking for direct rendering with True is only a request: an indirect context may still come
  // back, so the result is asked. It must be asked before the context is destroyed.
  const bool direct = glXIsDirect(display, context);
  glXDestroyContext(display, context);
  XSync(display, False);
  if (!direct) return verdict(false, "GLX is indirect on this display");
  if (s_errors > 0) return verdict(false, "GLX raised an X error");
  return verdict(true, "GLX gives a direct OpenGL ES 3.0 context");
}

}  // namespace

GlxProbe GlxProbe::run() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return verdict(false, "the display cannot be opened");
  s_probed = display;
  // The count outlives a run, so an earlier probe's errors would fail this one.
  s_errors = 0;
  s_previous = XSetErrorHandler(recordError);
  GlxProbe probe = tryContext(display);
  // Closing the connection closes the GL driver that the probe's context
  // loaded, unless it is kept.
  LoadedLibraries::keepLoaded();
  // Closing flushes the connection: its last errors come in here too.
  XCloseDisplay(display);
  // `recordError` reads both statics, so the old handler goes back before they are cleared.
  XSetErrorHandler(s_previous);
  s_probed = nullptr;
  s_previous = nullptr;
  return probe;
}

}  // namespace gx
