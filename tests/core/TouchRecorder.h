#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/CCObject.h"
#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDelegateProtocol.h"

namespace gx::test {

/// A touch delegate that writes each call into a shared log ("A began 0",
/// "S touchesMoved 0,1": touch ids in ascending order), claims every
/// began when `claims` is set, and runs `onBegan` inside each began call.
class TouchRecorder : public CCObject, public CCTouchDelegate {
 public:
  TouchRecorder(std::string name, std::vector<std::string>* log, bool claims = false)
      : claims(claims), m_name(std::move(name)), m_log(log) {}

  bool touchBegan(CCTouch* touch, CCEvent*) override {
    record("began", touch);
    if (onBegan) onBegan(touch);
    return claims;
  }
  void touchMoved(CCTouch* touch, CCEvent*) override { record("moved", touch); }
  void touchEnded(CCTouch* touch, CCEvent*) override { record("ended", touch); }
  void touchCancelled(CCTouch* touch, CCEvent*) override { record("cancelled", touch); }

  void touchesBegan(CCSet* touches, CCEvent*) override { record("touchesBegan", touches); }
  void touchesMoved(CCSet* touches, CCEvent*) override { record("touchesMoved", touches); }
  void touchesEnded(CCSet* touches, CCEvent*) override { record("touchesEnded", touches); }
  void touchesCancelled(CCSet* touches, CCEvent*) override { record("touchesCancelled", touches); }

  bool claims;
  std::function<void(CCTouch*)> onBegan;
  /// The last set a standard call received.
  CCSet* lastSet = nullptr;

 private:
  void record(const char* what, CCTouch* touch) {
    m_log->push_back(m_name + " " + what + " " + std::to_string(touch->getID()));
  }
  void record(const char* what, CCSet* touches) {
    lastSet = touches;
    std::vector<int> ids;
    for (CCObject* member : *touches) ids.push_back(static_cast<CCTouch*>(member)->getID());
    std::sort(ids.begin(), ids.end());
    std::string text = m_name + " " + what + " ";
    for (size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + std::to_string(ids[i]);
    m_log->push_back(text);
  }

  std::string m_name;
  std::vector<std::string>* m_log;
};

}  // namespace gx::test
