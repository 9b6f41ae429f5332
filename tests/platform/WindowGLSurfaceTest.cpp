// The window's surface on a real X server: whatever makes its context (GLX
// where the display offers ES profiles, else EGL), the engine gets OpenGL ES
// with its shading language, a presented frame is what the display shows,
// and the frame queue keeps at most two frames in flight on it.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "engine/platform/linux/FrameQueue.h"
#include "engine/platform/linux/WindowGLSurface.h"
#include "engine/rendering/GLCalls.h"
#include "support/GLTestContext.h"
#include "support/TestDisplay.h"

namespace gx::test {
namespace {

constexpr int kSize = 32;

class WindowGLSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_testDisplay = std::make_unique<TestDisplay>(320, 240);
    if (!m_testDisplay->ready()) GTEST_SKIP() << "no display and no virtual X server (Xvfb) to start";
    // An offscreen context current on this thread, as the other tests leave
    // it: the window's context must still be made.
    sharedGLContext();
    m_surface = WindowGLSurface::create("window surface", kSize, kSize);
    ASSERT_NE(m_surface, nullptr) << "no window surface on " << std::getenv("DISPLAY");
    m_display = XOpenDisplay(nullptr);
    ASSERT_NE(m_display, nullptr) << "cannot open " << std::getenv("DISPLAY");
  }

  void TearDown() override {
    if (m_display) XCloseDisplay(m_display);
    m_surface.reset();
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

  std::unique_ptr<TestDisplay> m_testDisplay;
  std::unique_ptr<WindowGLSurface> m_surface;
  Display* m_display = nullptr;
};

TEST_F(WindowGLSurfaceTest, TheContextIsOpenGLESWithItsShadingLanguage) {
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const std::string language = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  EXPECT_EQ(version.rfind("OpenGL ES ", 0), 0u) << version;
  EXPECT_EQ(language.rfind("OpenGL ES GLSL ES ", 0), 0u) << language;
}

TEST_F(WindowGLSurfaceTest, APresentedFrameIsWhatTheDisplayShows) {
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

TEST_F(WindowGLSurfaceTest, NeverMoreThanTwoFramesInFlightWhateverMadeTheContext) {
  // A context EGL did not make leaves EGL without a current one; then the
  // fences are the context's own sync objects where it is ES 3.0 or later,
  // else each frame is finished before the next.
  FrameQueue::Fences expected = FrameQueue::Fences::Finish;
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
    expected = FrameQueue::Fences::EglFence;
  } else if (gl::hasSyncEntryPoints()) {
    expected = FrameQueue::Fences::GlSync;
  }
  FrameQueue queue;
  for (int frame = 0; frame < 5; ++frame) {
    presentColour({0, 0, frame * 50});
    queue.framePresented();
    EXPECT_EQ(queue.fences(), expected);
    EXPECT_EQ(queue.framesInFlight(), expected == FrameQueue::Fences::Finish ? 0 : std::min(frame + 1, 2))
        << "frame " << frame;
  }
  queue.release();
  EXPECT_EQ(queue.framesInFlight(), 0);
}

}  // namespace
}  // namespace gx::test
