/*
 * Tears down the engine's shared objects after a test. The director is released first, while the
 * pool, script engine, views and matrix stacks still exist.
 */
#include "support/ViewedGame.h"

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"

namespace gx::test {

void endViewedGame() {
  CCDirector::sharedDirector()->release();
  CCPoolManager::purgePoolManager();
  CCScriptEngineManager::purgeSharedManager();
  CCEGLView::purgeSharedEGLView();
  EAGLView::destroy();
  kmGLFreeAll();
}

}  // namespace gx::test
