// The window's surface on a real X server of each kind the window meets:
// with direct GLX, without GLX, with GLX only indirect, and with a driver
// that offers OpenGL ES 2.0 alone. On every one a window opens, the engine
// gets OpenGL ES with its shading language, a presented frame is what the
// display shows, and the frame queue keeps at most two frames in flight
// with the fences of the API that made the context.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GL/glx.h>
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/linux/FrameQueue.h"
#include "engine/platform/linux/WindowGLSurface.h"
#include "support/GLTestContext.h"
#include "support/ScopedEnvironment.h"
#include "support/VirtualXServer.h"

namespace gx::test {
namespace {

constexpr int kSize = 32;

enum class Api { Glx, Egl };

struct SetUpCase {
  const char* name;
  std::vector<std::string> serverOptions;
  const char* variable;  // set while the window is made and used; null for none
  const char* value;
  // Read once a process, at its first GL context: then the variable must
  // be set when the program starts (a ctest entry of its own does that).
  bool readOncePerProcess;
  Api api;
  FrameQueue::Fences fences;
};

// Mesa's software rasteriser: through GLX a direct ES 3.2 context with GL
// sync objects; EGL displays offer EGL fences whatever the context's version.
const SetUpCase kSetUps[] = {
    {"DirectGlx", {}, nullptr, nullptr, false, Api::Glx, FrameQueue::Fences::GlSync},
    {"NoGlxExtension", {"-extension", "GLX"}, nullptr, nullptr, false, Api::Egl, FrameQueue::Fences::EglFence},
    {"IndirectGlx", {}, "LIBGL_ALWAYS_INDIRECT", "1", false, Api::Egl, FrameQueue::Fences::EglFence},
    {"Es2OnlyDriver", {}, "MESA_GLES_VERSION_OVERRIDE", "2.0", true, Api::Egl, FrameQueue::Fences::EglFence},
};

class WindowGLSurfaceTest : public ::testing::TestWithParam<SetUpCase> {
 protected:
  void SetUp() override {
    const SetUpCase& setUp = GetParam();
    if (setUp.readOncePerProcess) {
      const char* value = std::getenv(setUp.variable);
      if (!value || std::string(value) != setUp.value) {
        GTEST_SKIP() << "runs with " << setUp.variable << "=" << setUp.value << " set when the program starts";
      }
    } else if (std::getenv("MESA_GLES_VERSION_OVERRIDE")) {
      GTEST_SKIP() << "the driver's ES version is overridden for the whole program";
    }
    m_server = std::make_unique<VirtualXServer>(320, 240, setUp.serverOptions);
    if (m_server->display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
    for (const auto& [name, value] : m_server->environment()) {
      m_displayVariables.push_back(std::make_unique<ScopedEnvironment>(name.c_str(), value.c_str()));
    }
    if (setUp.variable) m_variable = std::make_unique<ScopedEnvironment>(setUp.variable, setUp.value);
    // An offscreen context current on this thread, as the other tests leave
    // it: the window's context must still be made.
    sharedGLContext();
    m_surface = WindowGLSurface::create("window surface", kSize, kSize);
    ASSERT_NE(m_surface, nullptr) << "no window surface on " << m_server->display();
    m_display = XOpenDisplay(nullptr);
    ASSERT_NE(m_display, nullptr) << "cannot open " << m_server->display();
  }

  void TearDown() override {
    if (m_display) XCloseDisplay(m_display);
    m_surface.reset();
    m_variable.reset();
    m_displayVariables.clear();
    m_server.reset();
  }

  // The pixel the display shows at the window's centre, read from the root
  // window (the window's own contents are the server's to keep or not).
  std::array<int, 3> shownCentre() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_surface->window(), &info) || info.subsystem != SDL_SYSWM_X11) return {-1, -1, -1};
    const Window root = DefaultRootWindow(m_display);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, info.info.x11.window, root, kSize / 2, kSize / 2, &x, &y, &child);
    XImage* image = XGetImage(m_display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {-1, -1, -1};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const std::array<int, 3> rgb = {static_cast<int>((pixel & image->red_mask) >> 16),
                                    static_cast<int>((pixel & image->green_mask) >> 8),
                                    static_cast<int>(pixel & image->blue_mask)};
    XDestroyImage(image);
    return rgb;
  }

  // Clears the window to the colour and presents it.
  void presentColour(const std::array<int, 3>& rgb) {
    glClearColor(rgb[0] / 255.f, rgb[1] / 255.f, rgb[2] / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_surface->present();
  }

  std::unique_ptr<VirtualXServer> m_server;
  std::vector<std::unique_ptr<ScopedEnvironment>> m_displayVariables;
  std::unique_ptr<ScopedEnvironment> m_variable;
  std::unique_ptr<WindowGLSurface> m_surface;
  Display* m_display = nullptr;
};

TEST_P(WindowGLSurfaceTest, TheContextIsOpenGLESWithItsShadingLanguage) {
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const std::string language = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  EXPECT_EQ(version.rfind("OpenGL ES ", 0), 0u) << version;
  EXPECT_EQ(language.rfind("OpenGL ES GLSL ES ", 0), 0u) << language;
}

TEST_P(WindowGLSurfaceTest, TheContextIsMadeByTheAPIThatServesTheDisplay) {
  // Each API says whether a context of its own is current.
  const bool glx = glXGetCurrentContext() != nullptr;
  const bool egl = eglGetCurrentContext() != EGL_NO_CONTEXT;
  EXPECT_EQ(glx, GetParam().api == Api::Glx);
  EXPECT_EQ(egl, GetParam().api == Api::Egl);
}

// The window depth-tests as the offscreen GL view does: 24 bits, whichever
// API made its context (GLX would hand a 32-bit buffer to a bare request).
TEST_P(WindowGLSurfaceTest, ItsDepthBufferHasTheOffscreenViewsBits) {
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_EQ(depthBits, 24);
}

TEST_P(WindowGLSurfaceTest, APresentedFrameIsWhatTheDisplayShows) {
  // Each channel a multiple of 1/255: the colour survives the conversions
  // exactly.
  for (const std::array<int, 3>& colour : {std::array<int, 3>{51, 102, 204}, std::array<int, 3>{255, 0, 17}}) {
    // The server may take the picture a little after the swap returns: the
    // frame is presented again until it shows, for at most 5 seconds.
    std::array<int, 3> shown{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      presentColour(colour);
      shown = shownCentre();
    } while (shown != colour && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(shown, colour) << "the display never showed the presented frame";
  }
}

TEST_P(WindowGLSurfaceTest, NeverMoreThanTwoFramesInFlightWithTheContextsFences) {
  FrameQueue queue;
  for (int frame = 0; frame < 5; ++frame) {
    presentColour({0, 0, frame * 50});
    queue.framePresented();
    EXPECT_EQ(queue.fences(), GetParam().fences);
    EXPECT_EQ(queue.framesInFlight(), std::min(frame + 1, 2)) << "frame " << frame;
  }
  queue.release();
  EXPECT_EQ(queue.framesInFlight(), 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowGLSurfaceTest, ::testing::ValuesIn(kSetUps),
                         [](const ::testing::TestParamInfo<SetUpCase>& info) { return info.param.name; });

}  // namespace
}  // namespace gx::test
