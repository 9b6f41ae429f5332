#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "support/GLTestContext.h"
#include "support/EngineTest.h"

namespace gx::test {
namespace {

// Records every touch set the GL-view protocol hands over: phase, size and
// the points of its touches.
class SetRecorder : public EGLTouchDelegate {
 public:
  struct Call {
    char phase;
    std::vector<CCPoint> points;
  };
  void touchesBegan(CCSet* touches, CCEvent*) override { record('b', touches); }
  void touchesMoved(CCSet* touches, CCEvent*) override { record('m', touches); }
  void touchesEnded(CCSet* touches, CCEvent*) override { record('e', touches); }
  void touchesCancelled(CCSet* touches, CCEvent*) override { record('c', touches); }

  // "b5 e5 e0": the phase and size of each call.
  std::string summary() const {
    std::string text;
    for (const Call& call : calls) text += (text.empty() ? "" : " ") + std::string(1, call.phase) + std::to_string(call.points.size());
    return text;
  }

  std::vector<Call> calls;

 private:
  void record(char phase, CCSet* touches) {
    Call call{phase, {}};
    for (CCObject* object : *touches) call.points.push_back(static_cast<CCTouch*>(object)->getLocationInView());
    calls.push_back(call);
  }
};

class EAGLViewTouchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_view = EAGLView::create(OffscreenGLSurface::createWithContext(320, 240, sharedGLContext()), kGLColorFormatRGBA8, kGLDepthFormat16);
    ASSERT_NE(m_view, nullptr);
    CCEGLView* glView = CCEGLView::sharedEGLView();
    glView->setFrameSize(320, 240);
    glView->setTouchDelegate(&m_recorder);
  }
  void TearDown() override {
    // Lift whatever is still down, so no touch outlives the test.
    CCEGLView::sharedEGLView()->setTouchDelegate(nullptr);
    CCEGLView::purgeSharedEGLView();
    EAGLView::destroy();
    EngineTest::TearDown();
  }

  static std::vector<PlatformTouch> touches(int count, intptr_t firstId = 1) {
    std::vector<PlatformTouch> result;
    for (int i = 0; i < count; ++i) result.push_back({firstId + i, float(10 * i), float(5 * i)});
    return result;
  }

  EAGLView* m_view = nullptr;
  SetRecorder m_recorder;
};

TEST_F(EAGLViewTouchTest, EventsOfMoreThanTenTouchesArePassedOnInCallsOfTen) {
  m_view->touchesBegan(touches(11));
  m_view->touchesEnded(touches(11));
  // Five slots take the first five fingers; the ends come in a call of ten
  // (the five tracked ones) and a call of one (untracked: an empty set).
  EXPECT_EQ(m_recorder.summary(), "b5 e5 e0");
}

TEST_F(EAGLViewTouchTest, PositionsArePixelsOfTheViewsPoints) {
  m_view->setContentScaleFactor(2);
  m_view->touchesBegan({{7, 100, 50}});
  m_view->touchesEnded({{7, 100, 50}});
  ASSERT_EQ(m_recorder.summary(), "b1 e1");
  EXPECT_FLOAT_EQ(m_recorder.calls[0].points[0].x, 200);
  EXPECT_FLOAT_EQ(m_recorder.calls[0].points[0].y, 100);
}

TEST_F(EAGLViewTouchTest, IdsThatDifferOnlyInTheirHighBitsAreTwoTouches) {
  const intptr_t low = 0x1234;
  const intptr_t high = low + (intptr_t{1} << 40);
  m_view->touchesBegan({{low, 1, 1}, {high, 2, 2}});
  m_view->touchesEnded({{high, 2, 2}});
  m_view->touchesEnded({{low, 1, 1}});
  EXPECT_EQ(m_recorder.summary(), "b2 e1 e1");
}

}  // namespace
}  // namespace gx::test
