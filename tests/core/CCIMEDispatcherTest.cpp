/*
 * Checks how the shared dispatcher passes text input and keyboard notifications to its delegates.
 * Delegates take part from their construction to their destruction, but at most one is attached at
 * a time. Inserted text and deletions go to the attached one, while keyboard notifications go to
 * all. Each recording delegate writes its calls into a log shared by the test, so the log shows
 * who was called and in which order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CCIMEDelegate.h"
#include "engine/core/CCIMEDispatcher.h"

namespace gx::test {
namespace {

// A text-input delegate that writes every call into a shared log.
class RecordingIME : public CCIMEDelegate {
 public:
  // The one flag answers both questions, attaching and detaching; a test can change either answer
  // later.
  RecordingIME(std::string name, std::vector<std::string>* log, bool agrees = true)
      : canAttach(agrees), canDetach(agrees), m_name(std::move(name)), m_log(log) {}

  bool canAttach;
  bool canDetach;
  /// Runs inside each keyboard notification, after it is logged.
  std::function<void()> onKeyboard;

 protected:
  bool canAttachWithIME() override { return canAttach; }
  bool canDetachWithIME() override { return canDetach; }
  void didAttachWithIME() override { log("didAttach"); }
  void didDetachWithIME() override { log("didDetach"); }
  // Takes exactly the given number of bytes and does not look for a terminator.
  void insertText(const char* text, int length) override { log("insert " + std::string(text, length)); }
  void deleteBackward() override { log("deleteBackward"); }
  void keyboardWillShow(CCIMEKeyboardInfo& info) override { keyboard("willShow", info); }
  void keyboardDidShow(CCIMEKeyboardInfo& info) override { keyboard("didShow", info); }
  void keyboardWillHide(CCIMEKeyboardInfo& info) override { keyboard("willHide", info); }
  void keyboardDidHide(CCIMEKeyboardInfo& info) override { keyboard("didHide", info); }

 private:
  void log(const std::string& what) { m_log->push_back(m_name + " " + what); }
  void keyboard(const char* what, const CCIMEKeyboardInfo& info) {
    // The height is cut to a whole number, so 352.0 is logged as "willShow 352".
    log(std::string(what) + " " + std::to_string(static_cast<int>(info.end.size.height)));
    // Has to stay the last statement: the callback may delete this object, and no member may be
    // touched afterwards.
    if (onKeyboard) onKeyboard();
  }

  std::string m_name;
  std::vector<std::string>* m_log;
};

// All tests use the same dispatcher, so each must leave no delegate attached, by detaching it or
// by letting it be destroyed.
CCIMEDispatcher* dispatcher() { return CCIMEDispatcher::sharedDispatcher(); }

TEST(CCIMEDispatcherTest, TextReachesTheAttachedDelegateOnly) {
  std::vector<std::string> log;
  RecordingIME a("A", &log);
  RecordingIME b("B", &log);
  // Nobody is attached yet, so this text reaches no one and is not kept for the delegate that
  // attaches next.
  dispatcher()->dispatchInsertText("lost", 4);
  EXPECT_TRUE(a.attachWithIME());
  // The length counts bytes: the accented letter takes two in UTF-8, so five letters make 6.
  dispatcher()->dispatchInsertText("héllo", 6);
  // Neither a length of 0 nor a null text reaches the delegate, so the log holds no entry for
  // these two calls.
  dispatcher()->dispatchInsertText("x", 0);
  dispatcher()->dispatchInsertText(nullptr, 3);
  dispatcher()->dispatchDeleteBackward();
  EXPECT_TRUE(a.detachWithIME());
  EXPECT_FALSE(a.detachWithIME()) << "no longer attached";
  dispatcher()->dispatchDeleteBackward();
  EXPECT_EQ(log, (std::vector<std::string>{"A didAttach", "A insert héllo", "A deleteBackward", "A didDetach"}));
}

TEST(CCIMEDispatcherTest, AttachNeedsBothConsentsAndChangesNothingOnRefusal) {
  std::vector<std::string> log;
  RecordingIME byDefault("D", &log, false);
  EXPECT_FALSE(byDefault.attachWithIME()) << "delegates refuse to attach unless they say otherwise";

  RecordingIME a("A", &log);
  RecordingIME b("B", &log);
  ASSERT_TRUE(a.attachWithIME());
  a.canDetach = false;
  // B would agree, but A, which is attached, refuses to detach. A stays attached and neither
  // delegate is notified.
  EXPECT_FALSE(b.attachWithIME());
  EXPECT_EQ(dispatcher()->getAttachedDelegate(), &a);
  a.canDetach = true;
  b.canAttach = false;
  EXPECT_FALSE(b.attachWithIME());
  EXPECT_EQ(dispatcher()->getAttachedDelegate(), &a);
  // Attaching again runs the full exchange: A gets a did-detach and then a did-attach. These are
  // the second and third entries of the log.
  EXPECT_TRUE(a.attachWithIME()) << "the attached delegate attaches again";
  b.canAttach = true;
  EXPECT_TRUE(b.attachWithIME());
  EXPECT_EQ(log, (std::vector<std::string>{"A didAttach", "A didDetach", "A didAttach", "A didDetach",
                                           "B didAttach"}));
}

TEST(CCIMEDispatcherTest, DestroyingTheAttachedDelegateLeavesNoneAttached) {
  std::vector<std::string> log;
  {
    // The inner block destroys A while it is still attached; the log lives outside and can be read
    // afterwards.
    RecordingIME a("A", &log);
    ASSERT_TRUE(a.attachWithIME());
  }
  EXPECT_EQ(dispatcher()->getAttachedDelegate(), nullptr);
  dispatcher()->dispatchInsertText("x", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"A didAttach"})) << "no did-detach, no text";
}

TEST(CCIMEDispatcherTest, KeyboardNotificationsReachEveryDelegateInOrderOfMaking) {
  std::vector<std::string> log;
  RecordingIME a("A", &log);
  RecordingIME b("B", &log);
  // Only B is attached, yet A hears the notifications too, and before B, since A was made first.
  ASSERT_TRUE(b.attachWithIME());
  CCIMEKeyboardInfo info;
  info.end = CCRect(0, 0, 1024, 352);
  dispatcher()->dispatchKeyboardWillShow(info);
  dispatcher()->dispatchKeyboardDidShow(info);
  dispatcher()->dispatchKeyboardWillHide(info);
  dispatcher()->dispatchKeyboardDidHide(info);
  EXPECT_EQ(log, (std::vector<std::string>{"B didAttach", "A willShow 352", "B willShow 352", "A didShow 352",
                                           "B didShow 352", "A willHide 352", "B willHide 352",
                                           "A didHide 352", "B didHide 352"}));
  EXPECT_TRUE(b.detachWithIME());
}

TEST(CCIMEDispatcherTest, DelegatesDestroyedOrMadeInsideANotificationAreSafe) {
  std::vector<std::string> log;
  auto* a = new RecordingIME("A", &log);
  auto* b = new RecordingIME("B", &log);
  auto* c = new RecordingIME("C", &log);
  RecordingIME* made = nullptr;
  // A destroys B (later in the list) and itself, and makes a new delegate.
  a->onKeyboard = [&] {
    delete b;
    b = nullptr;
    made = new RecordingIME("N", &log);
    // The pointer is copied so that the outer one can be cleared before the deletion. Once the
    // delegate is gone, so is this callback with its captures, and neither may be used again.
    RecordingIME* self = a;
    a = nullptr;
    delete self;  // last: this callback belongs to A
  };
  CCIMEKeyboardInfo info;
  dispatcher()->dispatchKeyboardWillShow(info);
  // B was deleted before its turn and is skipped, while C is still reached. N, made during this
  // round, is first notified in the next one, behind C.
  EXPECT_EQ(log, (std::vector<std::string>{"A willShow 0", "C willShow 0"}));
  log.clear();
  dispatcher()->dispatchKeyboardDidHide(info);
  EXPECT_EQ(log, (std::vector<std::string>{"C didHide 0", "N didHide 0"}));
  delete c;
  delete made;
}

}  // namespace
}  // namespace gx::test
