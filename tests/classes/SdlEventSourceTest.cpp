/*
 * Feeds hand-built SDL events to an SdlEventSource and checks what arrives at the other end:
 * touches at the view's delegate, text at the attached input delegate, and window events as
 * life-cycle callbacks. The events go straight into handle(), so neither a window nor SDL's event
 * queue is needed. InputLog writes touches and text into one string and the fixture's callbacks
 * write into another, so each comparison checks order and repeats as well as contents. The frame
 * size and the delegate must be set before the first event, since finger positions are scaled by
 * the size.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "engine/core/CCIMEDelegate.h"
#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "support/GLTestContext.h"
#include "engine/platform/linux/SdlEventSource.h"
#include "support/EngineTest.h"

namespace gx::test {
namespace {

// Writes down every touch set ("b:3@10,20" = began, slot 3, at 10,20) and
// every text event.
class InputLog : public EGLTouchDelegate, public CCIMEDelegate {
 public:
  std::string text;
  void touchesBegan(CCSet* touches, CCEvent*) override { note('b', touches); }
  void touchesMoved(CCSet* touches, CCEvent*) override { note('m', touches); }
  void touchesEnded(CCSet* touches, CCEvent*) override { note('e', touches); }
  void touchesCancelled(CCSet* touches, CCEvent*) override { note('c', touches); }

 protected:
  bool canAttachWithIME() override { return true; }
  bool canDetachWithIME() override { return true; }
  // Takes exactly length bytes and does not rely on a closing null.
  void insertText(const char* bytes, int length) override { add("insert:" + std::string(bytes, length)); }
  void deleteBackward() override { add("delete"); }

 private:
  void add(const std::string& entry) { text += (text.empty() ? "" : " ") + entry; }
  // The cast relies on touch sets holding nothing but CCTouch objects. Positions are cut to whole
  // numbers so that the log can be compared as text.
  void note(char phase, CCSet* touches) {
    for (CCObject* object : *touches) {
      auto* touch = static_cast<CCTouch*>(object);
      const CCPoint p = touch->getLocationInView();
      add(std::string(1, phase) + ":" + std::to_string(touch->getID()) + "@" + std::to_string(int(p.x)) + "," +
          std::to_string(int(p.y)));
    }
  }
};

class SdlEventSourceTest : public EngineTest {
 protected:
  // One view (one GL context) serves the whole suite.
  static void SetUpTestSuite() {
    EAGLView::create(OffscreenGLSurface::createWithContext(320, 240, sharedGLContext()), kGLColorFormatRGBA8, kGLDepthFormat16);
  }
  static void TearDownTestSuite() { EAGLView::destroy(); }

  void SetUp() override {
    EngineTest::SetUp();
    m_view = EAGLView::sharedEGLView();
    ASSERT_NE(m_view, nullptr);
    CCEGLView::sharedEGLView()->setFrameSize(320, 240);
    CCEGLView::sharedEGLView()->setTouchDelegate(&m_log);
    SdlEventSource::Handlers handlers;
    handlers.resignActive = [this] { m_lifeCycle += "resign "; };
    handlers.becomeActive = [this] { m_lifeCycle += "active "; };
    handlers.enterBackground = [this] { m_lifeCycle += "background "; };
    handlers.enterForeground = [this] { m_lifeCycle += "foreground "; };
    handlers.quit = [this] { m_lifeCycle += "quit "; };
    m_source = std::make_unique<SdlEventSource>(m_view, std::move(handlers));
  }
  void TearDown() override {
    // The source goes first, because its callbacks point at this fixture. The delegate is cleared
    // next, since m_log ends with the fixture too.
    m_source.reset();
    CCEGLView::sharedEGLView()->setTouchDelegate(nullptr);
    CCEGLView::purgeSharedEGLView();
    EngineTest::TearDown();
  }

  void push(const SDL_Event& event) { m_source->handle(event); }
  static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the position has to go into the member that belongs to the type;
    // motion and button events are laid out differently.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // Finger positions are fractions of the window, not pixels: x 0.5 on a width of 320 is 160.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event window(Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    return e;
  }

  EAGLView* m_view = nullptr;
  InputLog m_log;
  std::string m_lifeCycle;
  std::unique_ptr<SdlEventSource> m_source;
};

TEST_F(SdlEventSourceTest, TheLeftButtonAndFingersAreTouches) {
  push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  push(mouse(SDL_MOUSEMOTION, 15, 25));
  push(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));  // not a touch
  push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  push(mouse(SDL_MOUSEBUTTONUP, 16, 26));
  push(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  push(mouse(SDL_MOUSEMOTION, 30, 30));  // the button is up: no touch
  // The button holds slot 0, so the finger gets slot 1 whatever its SDL id (7 here). Its y goes
  // from 0.25 * 240 = 60 to 0.5 * 240 = 120.
  EXPECT_EQ(m_log.text, "b:0@10,20 m:0@15,25 b:1@160,60 e:0@16,26 e:1@160,120");
}

TEST_F(SdlEventSourceTest, WindowEventsAreTheLifeCycle) {
  // Minimized and restored are each sent twice but reported once, so a repeat of the current state
  // is ignored.
  for (Uint8 kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED,
                     SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_RESTORED}) {
    push(window(kind));
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_EQ(m_lifeCycle, "resign active background foreground quit ");
}

TEST_F(SdlEventSourceTest, TypedTextReachesTheAttachedField) {
  ASSERT_TRUE(m_log.attachWithIME());
  m_view->becomeFirstResponder();
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::snprintf(typed.text.text, sizeof(typed.text.text), "%s", "ab");
  push(typed);
  SDL_Event composing{};
  composing.type = SDL_TEXTEDITING;
  std::snprintf(composing.edit.text, sizeof(composing.edit.text), "%s", "ni");
  // Text still being composed makes no entry of its own; only finished text is inserted.
  push(composing);
  SDL_Event backspace{};
  backspace.type = SDL_KEYDOWN;
  backspace.key.keysym.sym = SDLK_BACKSPACE;
  push(backspace);
  // The copy keeps the key-down type and changes just the key. Return arrives as an inserted
  // newline and not as a separate event.
  SDL_Event enter = backspace;
  enter.key.keysym.sym = SDLK_RETURN;
  push(enter);
  EXPECT_EQ(m_log.text, "insert:ab delete insert:\n") << "the composition is dropped by the deletion";
  m_view->resignFirstResponder();
  push(backspace);  // text input is off: no deletion
  EXPECT_EQ(m_log.text, "insert:ab delete insert:\n");
  // m_log ends with the test, so it must not stay attached as the input target.
  m_log.detachWithIME();
}

}  // namespace
}  // namespace gx::test
