#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CCObject.h"
#include "engine/core/CCTimer.h"

namespace gx::test {

/// A scheduler target that writes "<name>.update", "<name>.tick" and
/// "<name>.tock" into a shared log and can act from inside each call.
class SchedulerProbe : public CCObject {
 public:
  SchedulerProbe(std::string name, std::vector<std::string>* log)
      : m_name(std::move(name)), m_log(log) {}

  void update(float dt) override { call("update", dt, onUpdate); }
  void tick(float dt) { call("tick", dt, onTick); }
  void tock(float dt) { call("tock", dt, onTock); }

  static SEL_SCHEDULE tickSelector() { return static_cast<SEL_SCHEDULE>(&SchedulerProbe::tick); }
  static SEL_SCHEDULE tockSelector() { return static_cast<SEL_SCHEDULE>(&SchedulerProbe::tock); }

  std::function<void(float)> onUpdate;
  std::function<void(float)> onTick;
  std::function<void(float)> onTock;
  /// The times every call received, in order.
  std::vector<float> times;

 private:
  void call(const char* what, float dt, const std::function<void(float)>& hook) {
    m_log->push_back(m_name + "." + what);
    times.push_back(dt);
    if (hook) {
      hook(dt);
    }
  }

  std::string m_name;
  std::vector<std::string>* m_log;
};

}  // namespace gx::test
