#include "engine/platform/linux/DisplayLink.h"

#include "engine/platform/linux/RunLoop.h"

namespace gx {

DisplayLink::~DisplayLink() { invalidate(); }

void DisplayLink::addToRunLoop() {
  if (m_added) return;
  m_refreshes = 0;
  m_added = true;
  RunLoop::main().addDisplayLink(this);
}

void DisplayLink::invalidate() {
  if (!m_added) return;
  m_added = false;
  RunLoop::main().removeDisplayLink(this);
}

void DisplayLink::refresh() {
  if (++m_refreshes < m_frameInterval) return;
  m_refreshes = 0;
  // The target may invalidate and delete this link (a new animation
  // interval rebuilds it): call a copy and touch nothing afterwards.
  const std::function<void()> target = m_target;
  target();
}

}  // namespace gx
