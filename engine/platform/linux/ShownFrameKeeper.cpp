#include "engine/platform/linux/ShownFrameKeeper.h"

#include <utility>

#include "engine/core/CCDirector.h"
#include "engine/platform/CCDirectorCaller.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/RunLoop.h"

namespace gx {

ShownFrameKeeper::ShownFrameKeeper(EAGLView& view, long lastRefresh, std::vector<long> eventRefreshes)
    : m_view(view), m_lastRefresh(lastRefresh), m_eventRefreshes(std::move(eventRefreshes)) {
  m_view.keepShownFrames();
  // Every frame copied: the one shown last is always kept.
  if (m_lastRefresh < 0) return;
  m_view.setCopyingShownFrames([this] { return copiesFrameShownNow(); });
  CCDirectorCaller::sharedDirectorCaller()->setPassObserver([this] { passBegins(); });
}

ShownFrameKeeper::~ShownFrameKeeper() {
  if (m_lastRefresh < 0) return;
  m_view.setCopyingShownFrames(nullptr);
  CCDirectorCaller::sharedDirectorCaller()->setPassObserver(nullptr);
}

void ShownFrameKeeper::eventAfter(long refresh) { m_eventRefreshes.push_back(refresh); }

void ShownFrameKeeper::keepFrameShownLast() {
  if (m_view.keepsLastShownFrame()) return;
  CCDirector* director = CCDirector::sharedDirector();
  if (!director->getOpenGLView()) return;
  m_drawingAgain = true;
  director->drawSceneAgain();
  m_drawingAgain = false;
}

void ShownFrameKeeper::passBegins() {
  // The pass purges instead of drawing: whatever asked for the end since the
  // last pass has run.
  if (CCDirector::sharedDirector()->isEnding()) keepFrameShownLast();
}

bool ShownFrameKeeper::copiesFrameShownNow() const {
  if (m_drawingAgain || CCDirector::sharedDirector()->isEnding()) return true;
  // This frame is the one shown last from the refresh under way up to the
  // refresh of the next pass.
  const long refresh = RunLoop::main().refreshes() + 1;
  const long nextPass = refresh + CCDirectorCaller::sharedDirectorCaller()->refreshesPerPass();
  const auto shownLastAt = [&](long read) { return read >= refresh && read < nextPass; };
  if (shownLastAt(m_lastRefresh)) return true;
  for (const long event : m_eventRefreshes) {
    if (shownLastAt(event)) return true;
  }
  return false;
}

}  // namespace gx
