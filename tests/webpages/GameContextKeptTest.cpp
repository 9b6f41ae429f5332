// The game's GL context stays current around the toolkit's event round,
// whichever API (EGL or GLX) made it and whichever the toolkit's own context
// comes from: a context made current inside the round (an idle callback,
// as the browser engine's drawing does) is let go afterwards, and the
// game's next frame reaches its window on the X server.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GL/glx.h>
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "XDisplay.h"
#include "engine/platform/linux/Toolkit.h"
#include "engine/platform/linux/WebKitLibrary.h"
#include "engine/platform/linux/WindowGLSurface.h"
#include "support/GLTestContext.h"
#include "support/ScopedEnvironment.h"

namespace gx {
namespace {

constexpr int kSize = 32;
constexpr int64_t kFirstColour = 0xcc3366;
constexpr int64_t kNextColour = 0x3366cc;

enum class Api { Egl, Glx };

// A 4 x 4 pbuffer context of one API, made current by the toolkit's round.
class OtherContext {
 public:
  explicit OtherContext(Api api) : m_api(api) {
    if (api == Api::Egl) {
      m_eglDisplay = eglGetDisplay(EGL_DEFAULT_DISPLAY);
      eglInitialize(m_eglDisplay, nullptr, nullptr);
      const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                      EGL_NONE};
      EGLConfig config = nullptr;
      EGLint count = 0;
      if (!eglChooseConfig(m_eglDisplay, configAttribs, &config, 1, &count) || count < 1) return;
      const EGLint surfaceAttribs[] = {EGL_WIDTH, 4, EGL_HEIGHT, 4, EGL_NONE};
      m_eglSurface = eglCreatePbufferSurface(m_eglDisplay, config, surfaceAttribs);
      const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
      m_eglContext = eglCreateContext(m_eglDisplay, config, EGL_NO_CONTEXT, contextAttribs);
    } else {
      m_x = XOpenDisplay(nullptr);
      if (!m_x) return;
      const int configAttribs[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
      int count = 0;
      GLXFBConfig* configs = glXChooseFBConfig(m_x, DefaultScreen(m_x), configAttribs, &count);
      if (!configs || count < 1) return;
      const int pbufferAttribs[] = {GLX_PBUFFER_WIDTH, 4, GLX_PBUFFER_HEIGHT, 4, None};
      m_glxPbuffer = glXCreatePbuffer(m_x, configs[0], pbufferAttribs);
      m_glxContext = glXCreateNewContext(m_x, configs[0], GLX_RGBA_TYPE, nullptr, True);
      XFree(configs);
    }
  }

  ~OtherContext() {
    if (m_api == Api::Egl) {
      if (m_eglContext != EGL_NO_CONTEXT) eglDestroyContext(m_eglDisplay, m_eglContext);
      if (m_eglSurface != EGL_NO_SURFACE) eglDestroySurface(m_eglDisplay, m_eglSurface);
    } else if (m_x) {
      if (m_glxContext) glXDestroyContext(m_x, m_glxContext);
      if (m_glxPbuffer) glXDestroyPbuffer(m_x, m_glxPbuffer);
      XCloseDisplay(m_x);
    }
  }

  bool made() const { return m_api == Api::Egl ? m_eglContext != EGL_NO_CONTEXT : m_glxContext != nullptr; }

  // What a library that draws with GL of its own does: lets go of whatever
  // is current on the thread (the API it uses refuses while the other API's
  // context is current), then makes its own context current.
  bool makeCurrent() {
    if (glXGetCurrentContext()) glXMakeCurrent(glXGetCurrentDisplay(), None, nullptr);
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
      eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (m_api == Api::Egl) return eglMakeCurrent(m_eglDisplay, m_eglSurface, m_eglSurface, m_eglContext) == EGL_TRUE;
    return glXMakeContextCurrent(m_x, m_glxPbuffer, m_glxPbuffer, m_glxContext) == True;
  }

  // Whether it is the current context.
  bool isCurrent() const {
    return m_api == Api::Egl ? eglGetCurrentContext() == m_eglContext : glXGetCurrentContext() == m_glxContext;
  }

 private:
  Api m_api;
  EGLDisplay m_eglDisplay = EGL_NO_DISPLAY;
  EGLSurface m_eglSurface = EGL_NO_SURFACE;
  EGLContext m_eglContext = EGL_NO_CONTEXT;
  Display* m_x = nullptr;
  GLXPbuffer m_glxPbuffer = 0;
  GLXContext m_glxContext = nullptr;
};

struct ContextCase {
  const char* name;
  Api game;
  Api toolkit;
};

class GameContextKeptTest : public ::testing::TestWithParam<ContextCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::XDisplay::running());
    ASSERT_TRUE(Toolkit::open());
    {
      // GLX only indirect: the window's context is made through EGL.
      test::ScopedEnvironment indirect("LIBGL_ALWAYS_INDIRECT", GetParam().game == Api::Egl ? "1" : nullptr);
      m_surface = WindowGLSurface::create("game", kSize, kSize);
    }
    ASSERT_NE(m_surface, nullptr);
    // Each API says whether the game's context is its own.
    ASSERT_EQ(glXGetCurrentContext() != nullptr, GetParam().game == Api::Glx);
    ASSERT_EQ(eglGetCurrentContext() != EGL_NO_CONTEXT, GetParam().game == Api::Egl);
    m_other = std::make_unique<OtherContext>(GetParam().toolkit);
    ASSERT_TRUE(m_other->made());
  }

  void TearDown() override {
    m_surface.reset();
    if (m_other && m_other->isCurrent()) {
      if (glXGetCurrentContext()) glXMakeCurrent(glXGetCurrentDisplay(), None, nullptr);
      if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
    }
    m_other.reset();
    test::resetGLState();
  }

  // The display's pixel at the window's centre, as 0xRRGGBB.
  int64_t shownCentre() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_surface->window(), &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(info.info.x11.display, info.info.x11.window, DefaultRootWindow(info.info.x11.display),
                          kSize / 2, kSize / 2, &x, &y, &child);
    return test::XDisplay::pixel(x, y);
  }

  // Draws frames of one colour until the display shows it, for at most
  // 5 seconds (the server may take the picture a little after the swap).
  bool presentUntilShown(int64_t colour) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      glClearColor(((colour >> 16) & 0xff) / 255.f, ((colour >> 8) & 0xff) / 255.f, (colour & 0xff) / 255.f, 1.f);
      glClear(GL_COLOR_BUFFER_BIT);
      m_surface->present();
      if (shownCentre() == colour) return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  std::unique_ptr<WindowGLSurface> m_surface;
  std::unique_ptr<OtherContext> m_other;
};

TEST_P(GameContextKeptTest, TheGamesNextFrameReachesItsWindowAfterTheToolkitsRound) {
  ASSERT_TRUE(presentUntilShown(kFirstColour)) << "the window never showed the game's first frame";
  struct Round {
    OtherContext* other;
    bool ran = false;
    bool madeCurrent = false;
  } round{m_other.get()};
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* r = static_cast<Round*>(data);
        r->ran = true;
        r->madeCurrent = r->other->makeCurrent();
        return G_SOURCE_REMOVE;
      },
      &round);
  Toolkit::pumpEvents();
  ASSERT_TRUE(round.ran) << "the toolkit's round never ran the idle callback";
  ASSERT_TRUE(round.madeCurrent) << "the toolkit's context could not be made current";
  EXPECT_FALSE(m_other->isCurrent());
  EXPECT_TRUE(presentUntilShown(kNextColour)) << "the game's frame after the round never reached its window";
}

INSTANTIATE_TEST_SUITE_P(Apis, GameContextKeptTest,
                         ::testing::Values(ContextCase{"EglGameEglToolkit", Api::Egl, Api::Egl},
                                           ContextCase{"GlxGameGlxToolkit", Api::Glx, Api::Glx},
                                           ContextCase{"GlxGameEglToolkit", Api::Glx, Api::Egl},
                                           ContextCase{"EglGameGlxToolkit", Api::Egl, Api::Glx}),
                         [](const ::testing::TestParamInfo<ContextCase>& info) { return info.param.name; });

}  // namespace
}  // namespace gx
