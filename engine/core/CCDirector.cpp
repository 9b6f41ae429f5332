#include "engine/core/CCDirector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/actions/CCActionManager.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCConfiguration.h"
#include "engine/core/CCDirectorFocusPause.h"
#include "engine/core/CCDisplayLinkDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCKeypadDispatcher.h"
#include "engine/core/CCNotificationCenter.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/core/CCUserDefault.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/core/ccUtils.h"
#include "engine/core/ccWindowProjection.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/core/kmVec3.h"
#include "engine/nodes/CCLabelBMFont.h"
#include "engine/nodes/CCLabelTTF.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTransitionScene.h"
#include "engine/platform/CCAccelerometerBridge.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/platform/linux/FileNotificationScheduler.h"
#include "engine/platform/linux/FreedMemory.h"
#include "engine/rendering/CCAnimationCache.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccDrawTarget.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

namespace {
CCDirector* s_sharedDirector = nullptr;
// The director's pause is the focus loss's own (see CCDirectorFocusPause.h).
bool s_pausedByFocusLoss = false;

// A frame's share of collecting released scenes' script garbage, at the
// frame's start. On the wall clock: over a third of a 60 Hz frame, so that a
// game whose Lua data is about a scene's 50,000 strings of 1-2 KB
// (bench/scenedata: three cycles of some 15 ms each) has it back within
// about 15 frames, and a frame of up to 27 ms of the game's own work stays
// under 1/30 s. The budget is checked between collector steps, and one step
// traverses a whole table: a game keeping a table of 4,000,000 entries has
// frames of 10 to 20 ms of collection (against 1 ms for a frame without a
// scene change), whatever the budget.
// On a stepped frame clock (a run of --frames N, tests) the frame after a
// release collects all of it at once instead, so that its finalizers run in
// the same frame in every run: how much of a cycle a count of collector
// steps gets through depends on the order in which the collector meets the
// objects, which varies from run to run (string hashes are seeded anew for
// each Lua state, and tables keyed by objects are ordered by their
// addresses). That frame takes what collecting all the game's Lua data
// takes: some 60 ms with bench/scenedata's strings, 120 to 250 ms with
// 2,000,000 small tables kept.
constexpr float kScriptCollectionSecondsPerFrame = 0.006f;

// The time uniforms of GL programs run on the director's frames.
CCFrameClock directorFrameClock() {
  if (!s_sharedDirector) return CCFrameClock{};
  return CCFrameClock{s_sharedDirector->getTotalFrames(), s_sharedDirector->getAnimationInterval()};
}
}  // namespace

CCDirector* CCDirector::sharedDirector() {
  if (!s_sharedDirector) {
    s_sharedDirector = new CCDisplayLinkDirector();
    s_sharedDirector->init();
  }
  return s_sharedDirector;
}

bool CCDirector::hasSharedDirector() { return s_sharedDirector != nullptr; }

bool CCDirector::init() {
  m_scenesStack = new CCArray();
  ccGetTimeOfDay(&m_lastUpdate, nullptr);
  m_scheduler = new CCScheduler();
  m_actionManager = new CCActionManager();
  m_scheduler->scheduleUpdateForTarget(m_actionManager, INT_MIN, false);
  m_touchDispatcher = new CCTouchDispatcher();
  m_touchDispatcher->init();
  m_keypadDispatcher = new CCKeypadDispatcher();
  m_accelerometer = new CCAccelerometerBridge();
  CCPoolManager::sharedPoolManager()->push();
  CCGLProgram::setFrameClockReader(directorFrameClock);
  return true;
}

CCDirector::~CCDirector() {
  releaseStatsLabels();
  if (m_runningScene) {
    m_runningScene->release();
  }
  if (m_notificationNode) {
    m_notificationNode->release();
  }
  if (m_glowRenderTexture) {
    m_glowRenderTexture->release();
  }
  if (m_screenRenderTexture) {
    m_screenRenderTexture->release();
  }
  m_scenesStack->release();
  // Nodes hold the scheduler and the action manager while these hold the
  // nodes they drive: empty both before letting go, or neither is freed.
  if (m_scheduler) {
    m_scheduler->unscheduleAll();
    m_scheduler->release();
  }
  if (m_actionManager) {
    m_actionManager->removeAllActions();
    m_actionManager->release();
  }
  if (m_openGLView) {
    m_openGLView->setTouchDelegate(nullptr);
  }
  if (m_touchDispatcher) {
    m_touchDispatcher->release();
  }
  if (m_keypadDispatcher) {
    m_keypadDispatcher->release();
  }
  delete m_accelerometer;
  // The giving-back thread ends with the director that asked for it.
  FreedMemory::stop();
  CCPoolManager::sharedPoolManager()->pop();
  CCPoolManager::purgePoolManager();
  if (s_sharedDirector == this) {
    s_sharedDirector = nullptr;
    s_pausedByFocusLoss = false;
    CCGLProgram::setFrameClockReader(nullptr);
  }
}

unsigned int CCDirector::getClassTypeHash() {
  static const unsigned int hash = typeNameHash("N2gx10CCDirectorE");
  return hash;
}

void CCDirector::end() { m_purgeDirectorInNextLoop = true; }

// Scenes.

void CCDirector::runWithScene(CCScene* scene) {
  pushScene(scene);
  startAnimation();
}

void CCDirector::pushScene(CCScene* scene) {
  m_sendCleanupToScene = false;
  m_scenesStack->addObject(scene);
  m_nextScene = scene;
}

void CCDirector::replaceScene(CCScene* scene) {
  const unsigned int count = m_scenesStack->count();
  if (count == 0) {
    CCLog("CCDirector::replaceScene: no scene on the stack to replace");
    return;
  }
  m_sendCleanupToScene = true;
  m_scenesStack->replaceObjectAtIndex(count - 1, scene);
  m_nextScene = scene;
}

void CCDirector::popScene() {
  if (m_scenesStack->count() == 0) {
    CCLog("CCDirector::popScene: no scene on the stack to pop");
    return;
  }
  m_scenesStack->removeLastObject();
  if (m_scenesStack->count() == 0) {
    CCLog("CCDirector::popScene: the last scene is popped; the game ends");
    m_purgeDirectorInNextLoop = true;
  } else {
    m_sendCleanupToScene = true;
    m_nextScene = static_cast<CCScene*>(m_scenesStack->lastObject());
  }
}

CCScene* CCDirector::getTopScene() const {
  return static_cast<CCScene*>(m_scenesStack->lastObject());
}

void CCDirector::setNextScene() {
  // A transition still running ends first, as at its end, and leaves the
  // scene it brought in: the change starts from that scene. So a change
  // that comes during a transition never keeps it, and at most one
  // transition's scenes are alive however fast changes come.
  bool sceneWent = false;
  while (auto* transition = dynamic_cast<CCTransitionScene*>(m_runningScene)) {
    if (transition == m_nextScene) {
      break;
    }
    endRunningTransition(transition);
    sceneWent = true;
  }
  // A transition coming in starts from the scene running now, however
  // early it was made; one whose scene runs already is not run at all.
  auto* incoming = dynamic_cast<CCTransitionScene*>(m_nextScene);
  if (incoming && incoming != m_runningScene) {
    CCScene* broughtIn = incoming->getInScene();
    while (auto* inner = dynamic_cast<CCTransitionScene*>(broughtIn)) {
      broughtIn = inner->getInScene();
    }
    if (broughtIn == m_runningScene) {
      CCLog("CCDirector: the transition's incoming scene is the running scene; it goes on "
            "running without the transition");
      putInPlaceOf(incoming, broughtIn);
    } else {
      incoming->startFrom(m_runningScene);
    }
  }
  if (m_nextScene == m_runningScene) {
    // The transition's own hand-over: its incoming scene runs already.
    m_nextScene = nullptr;
  } else {
    // A transition takes the running scene over as its outgoing scene,
    // which goes on running under it.
    const bool takenOver = incoming != nullptr;
    if (m_runningScene) {
      if (!takenOver) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
        if (m_sendCleanupToScene) {
          m_runningScene->cleanup();
        }
        sceneWent = true;
      }
      m_runningScene->release();
    }
    m_runningScene = m_nextScene;
    m_nextScene->retain();
    m_nextScene = nullptr;
    m_runningScene->onEnter();
    m_runningScene->onEnterTransitionDidFinish();
  }
  // What the scene that went freed is given back, and its script data
  // collected (for the first scene, what the game's start let go); a
  // transition's outgoing scene goes when the transition ends. The scene
  // that came keeps what it frees while it plays.
  if (sceneWent || !dynamic_cast<CCTransitionScene*>(m_runningScene)) {
    sceneReleased();
  }
}

void CCDirector::endRunningTransition(CCTransitionScene* transition) {
  transition->handOver();
  transition->onExitTransitionDidStart();
  transition->onExit();
  transition->cleanup();
  CCScene* in = transition->getInScene();
  in->retain();
  putInPlaceOf(transition, in);
  m_runningScene = in;
  transition->release();
}

void CCDirector::putInPlaceOf(CCTransitionScene* transition, CCScene* scene) {
  // Pushed over, the transition stands in the stack for its scene.
  const unsigned int index = m_scenesStack->indexOfObject(transition);
  if (index != kCCArrayNotFound) {
    m_scenesStack->replaceObjectAtIndex(index, scene);
  }
  if (m_nextScene == transition) {
    m_nextScene = scene;
  }
}

void CCDirector::sceneReleased() {
  if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
    engine->sceneReleased();
  } else {
    FreedMemory::sceneChanged();
  }
}

void CCDirector::collectScriptGarbage() {
  CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
  if (engine && engine->collectGarbage(kScriptCollectionSecondsPerFrame, ccTimeSourceIsSet())) {
    FreedMemory::sceneChanged();
  }
}

// Frame.

void CCDirector::calculateDeltaTime() {
  cc_timeval now;
  ccGetTimeOfDay(&now, nullptr);
  const int64_t microseconds =
      (now.tv_sec - m_lastUpdate.tv_sec) * 1000000 + (now.tv_usec - m_lastUpdate.tv_usec);
  m_deltaTime = microseconds > 0 ? static_cast<float>(microseconds / 1e6) : 0.0f;
  m_lastUpdate = now;
}

void CCDirector::drawScene() {
  // The model-view stack goes back to this depth at the end, whatever the
  // frame's scripts pushed and left.
  const int matrixDepth = kmGLModelViewDepth();
  calculateDeltaTime();
  const CCRect window = visibleRect();
  m_cullRect = window;
  // Before a scene switch: a released scene's collection starts in the
  // frame after its release, once the autorelease pool has let go of what
  // the change's frame made and released.
  collectScriptGarbage();
  if (!m_paused) {
    m_scheduler->update(m_deltaTime);
  }
  // One the updates (or a touch before them) left open would take the
  // whole frame's drawing.
  closePassesLeftOpen(matrixDepth);
  gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (m_nextScene) {
    setNextScene();
  }
  kmGLPushMatrix();
  visitScenes(window);
  if (m_displayStats) {
    updateStatsLabels();
  }
  // One the drawing left open would take every later frame off the window.
  closePassesLeftOpen(matrixDepth + 1);
  kmGLPopModelViewTo(matrixDepth);
  ++m_totalFrames;
  if (m_openGLView) {
    m_openGLView->swapBuffers();
  }
  if (m_displayStats) {
    // Taken after the swap, so it measures this frame's work.
    cc_timeval now;
    ccGetTimeOfDay(&now, nullptr);
    const int64_t microseconds =
        (now.tv_sec - m_lastUpdate.tv_sec) * 1000000 + (now.tv_usec - m_lastUpdate.tv_usec);
    m_secondsPerFrame = static_cast<float>(microseconds / 1e6);
  }
  // Zeroed in every frame, shown or not, so no counter ever sums up more
  // than one frame.
  resetFrameCounters();
  // The reminders changed in this frame reach their file now, also in a
  // paused game (a pause menu), whose scheduler runs no updates.
  FileNotificationScheduler::frameEnded();
}

void CCDirector::drawSceneAgain() {
  const int matrixDepth = kmGLModelViewDepth();
  // A pass a handler left open since the last frame would take the drawing.
  closePassesLeftOpen(matrixDepth);
  gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  kmGLPushMatrix();
  // The frame it repeats was counted after its visits: the time uniforms
  // read that frame's count while it is drawn again.
  const unsigned int counted = m_totalFrames;
  m_totalFrames = counted > 0 ? counted - 1 : 0;
  visitScenes(visibleRect());
  if (m_displayStats) {
    visitStatsLabels();
  }
  m_totalFrames = counted;
  closePassesLeftOpen(matrixDepth + 1);
  kmGLPopModelViewTo(matrixDepth);
  if (m_openGLView) {
    m_openGLView->swapBuffers();
  }
  resetFrameCounters();
}

void CCDirector::visitScenes(const CCRect& window) {
  m_cullRect = window;
  if (m_runningScene) {
    m_runningScene->refreshWorldTransform();
    m_runningScene->visit();
  }
  if (m_notificationNode) {
    m_notificationNode->visit();
  }
}

void CCDirector::resetFrameCounters() {
  ccDrawCallCount = 0;
  ccVisibilityTestCount = 0;
  ccSequenceUpdateCount = 0;
  ccSpawnUpdateCount = 0;
  ccPeakSampleCount = 0;
}

void CCDirector::closePassesLeftOpen(int matrixDepth) {
  if (!CCRenderTexture::endOpenPasses()) {
    return;
  }
  kmGLPopModelViewTo(matrixDepth);
  setProjection(m_projection);
}

void CCDirector::pause() {
  s_pausedByFocusLoss = false;
  if (m_paused) {
    return;
  }
  m_oldAnimationInterval = m_animationInterval;
  setAnimationInterval(0.25);
  m_paused = true;
}

void CCDirector::resume() {
  if (!m_paused) {
    return;
  }
  setAnimationInterval(m_oldAnimationInterval);
  ccGetTimeOfDay(&m_lastUpdate, nullptr);
  m_paused = false;
  s_pausedByFocusLoss = false;
  m_deltaTime = 0;
}

void ccPauseDirectorForFocusLoss() {
  CCDirector* director = CCDirector::sharedDirector();
  if (director->isPaused()) {
    return;
  }
  director->pause();
  s_pausedByFocusLoss = true;
}

void ccResumeDirectorAfterFocusLoss() {
  if (s_pausedByFocusLoss) {
    CCDirector::sharedDirector()->resume();
  }
}

// View, projection and coordinates.

void CCDirector::setOpenGLView(CCEGLViewProtocol* view) {
  if (view == m_openGLView) {
    return;
  }
  delete m_openGLView;
  m_openGLView = view;
  m_winSizeInPoints = view ? view->getDesignResolutionSize() : CCSize();
  m_cullRect = visibleRect();
  if (m_displayStats) {
    buildStatsLabels();
  }
  setGLDefaultValues();
  if (view) {
    view->setTouchDelegate(m_touchDispatcher);
    if (m_touchDispatcher) {
      m_touchDispatcher->setDispatchEvents(true);
    }
  }
}

void CCDirector::updateWinSizeFromView() {
  if (!m_openGLView) {
    return;
  }
  m_winSizeInPoints = m_openGLView->getDesignResolutionSize();
  m_cullRect = visibleRect();
  if (m_displayStats) {
    buildStatsLabels();
  }
  setGLDefaultValues();
}

void CCDirector::setGLDefaultValues() {
  ccGLStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  setDepthTest(true);
  setProjection(m_projection);
  gl::clearColor(0, 0, 0, 1);
}

void CCDirector::setDepthTest(bool on) {
  if (on) {
    gl::clearDepthf(1.0f);
    gl::enable(GL_DEPTH_TEST);
    gl::depthFunc(GL_LEQUAL);
  } else {
    gl::disable(GL_DEPTH_TEST);
  }
}

void CCDirector::setProjection(int projection) {
  const float w = m_winSizeInPoints.width;
  const float h = m_winSizeInPoints.height;
  if (m_openGLView) {
    m_openGLView->setViewPortInPoints(0, 0, w, h);
  }
  switch (projection) {
    case kCCDirectorProjection2D: {
      kmMat4 ortho;
      kmMat4Ortho(&ortho, 0, w, 0, h, -1024, 1024);
      kmGLMatrixMode(KM_GL_PROJECTION);
      kmGLLoadIdentity();
      kmGLMultMatrix(&ortho);
      kmGLMatrixMode(KM_GL_MODELVIEW);
      kmGLLoadIdentity();
      break;
    }
    case kCCDirectorProjection3D: {
      const float zEye = getZEye();
      kmMat4 perspective;
      kmMat4Perspective(&perspective, 60, w / h, 0.1f, zEye * 2);
      kmGLMatrixMode(KM_GL_PROJECTION);
      kmGLLoadIdentity();
      kmGLMultMatrix(&perspective);
      kmVec3 eye;
      kmVec3 centre;
      kmVec3 up;
      kmVec3Set(&eye, w / 2, h / 2, zEye);
      kmVec3Set(&centre, w / 2, h / 2, 0);
      kmVec3Set(&up, 0, 1, 0);
      kmMat4 lookAt;
      kmMat4LookAtTarget(&lookAt, &eye, &centre, &up);
      kmGLMatrixMode(KM_GL_MODELVIEW);
      kmGLLoadIdentity();
      kmGLMultMatrix(&lookAt);
      break;
    }
    default:
      // Custom projections are set up by their owner; nothing here sets one.
      break;
  }
  m_projection = projection;
  ccGLStateProjectionChanged();
}

CCSize CCDirector::getWinSizeInPixels() const {
  return CCSize(m_winSizeInPoints.width * m_contentScaleFactor,
                m_winSizeInPoints.height * m_contentScaleFactor);
}

CCSize CCDirector::getVisibleSize() const {
  return m_openGLView ? m_openGLView->getVisibleSize() : CCSize();
}

CCPoint CCDirector::getVisibleOrigin() const {
  return m_openGLView ? m_openGLView->getVisibleOrigin() : CCPoint();
}

CCRect CCDirector::visibleRect() const {
  const CCPoint origin = getVisibleOrigin();
  const CCSize size = getVisibleSize();
  return CCRect(origin.x, origin.y, size.width, size.height);
}

CCRect CCDirector::getCullRect() const { return ccInPass() ? ccTargetShows() : m_cullRect; }

float CCDirector::getZEye() const { return m_winSizeInPoints.height / 1.1566f; }

namespace {
// The largest content scale taken: 8 pixels a point is beyond any screen,
// and a 1024 x 768 design at 8 is already an 8192 x 6144 target.
constexpr float kMaxContentScaleFactor = 8.0f;
}  // namespace

void CCDirector::setContentScaleFactor(float scaleFactor) {
  if (!(scaleFactor > 0 && scaleFactor <= kMaxContentScaleFactor)) {
    CCLog("CCDirector::setContentScaleFactor: %g is no content scale (above 0, at most %g); %g stays",
          static_cast<double>(scaleFactor), static_cast<double>(kMaxContentScaleFactor),
          static_cast<double>(m_contentScaleFactor));
    return;
  }
  if (scaleFactor == m_contentScaleFactor) {
    return;
  }
  m_contentScaleFactor = scaleFactor;
  if (m_displayStats) {
    buildStatsLabels();
  }
}

CCPoint CCDirector::convertToGL(const CCPoint& point) {
  kmMat4 projection;
  kmMat4 modelView;
  kmGLGetMatrix(KM_GL_PROJECTION, &projection);
  kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
  CCPoint glPoint;
  if (!ccWindowToGL(projection, modelView, m_winSizeInPoints, point, &glPoint)) {
    CCLog("CCDirector::convertToGL: the projection cannot be inverted");
    return CCPoint();
  }
  return glPoint;
}

CCPoint CCDirector::convertToUI(const CCPoint& point) {
  kmMat4 projection;
  kmMat4 modelView;
  kmGLGetMatrix(KM_GL_PROJECTION, &projection);
  kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
  return ccGLToWindow(projection, modelView, m_winSizeInPoints, point);
}

// Statistics.

void CCDirector::setDisplayStats(bool displayStats) {
  m_displayStats = displayStats;
  if (displayStats && !m_statsLabels[kCCStatsFrameRate]) {
    buildStatsLabels();
  }
}

void CCDirector::releaseStatsLabels() {
  for (CCLabelTTF*& label : m_statsLabels) {
    if (label) {
      label->release();
      label = nullptr;
    }
  }
}

void CCDirector::buildStatsLabels() {
  if (m_statsLabels[kCCStatsFrameRate] && m_statsLabels[kCCStatsSecondsPerFrame]) {
    releaseStatsLabels();
    CCFileUtils::sharedFileUtils()->purgeFullPathCache();
  }
  const float fontSize = static_cast<float>(
      ccSaturatedInt(std::min(m_winSizeInPoints.width, m_winSizeInPoints.height) / 320 * 24));
  // Initial text and the row each label stands in, in half label heights.
  static const struct {
    const char* text;
    int halfRows;
  } kLabels[kCCStatsLabelCount] = {{"00.0", 1},  {"0.000", 3}, {"000", 5},  {"0000", 7},
                                   {"0000", 11}, {"0000", 13}, {"0000", 15}};
  const CCPoint origin = getVisibleOrigin();
  for (int i = 0; i < kCCStatsLabelCount; ++i) {
    CCLabelTTF* label = CCLabelTTF::create(kLabels[i].text, "Arial", fontSize);
    if (!label) {
      continue;
    }
    label->retain();
    const CCSize& size = label->getContentSize();
    label->setPosition(CCPoint(origin.x + size.width / 2,
                               origin.y + size.height * kLabels[i].halfRows / 2));
    m_statsLabels[i] = label;
  }
}

void CCDirector::updateStatsLabels() {
  ++m_statsFrames;
  m_statsAccumulator += m_deltaTime;
  CCLabelTTF* const* labels = m_statsLabels;
  if (!m_displayStats || !labels[kCCStatsFrameRate] || !labels[kCCStatsSecondsPerFrame] ||
      !labels[kCCStatsDrawCalls] || !labels[kCCStatsVisibilityTests]) {
    return;
  }
  if (m_statsAccumulator > 0.5f) {
    // Room for any value of the formats below.
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", m_secondsPerFrame);
    labels[kCCStatsSecondsPerFrame]->setString(text);
    const float frameRate = m_statsFrames / m_statsAccumulator;
    m_statsFrames = 0;
    m_statsAccumulator = 0;
    std::snprintf(text, sizeof text, "%.1f", frameRate);
    labels[kCCStatsFrameRate]->setString(text);
    const struct {
      CCDirectorStatsLabel label;
      const char* format;
      unsigned long value;
    } counters[] = {{kCCStatsDrawCalls, "%4lu", ccDrawCallCount},
                    {kCCStatsVisibilityTests, "%4lu", ccVisibilityTestCount},
                    {kCCStatsSequenceSteps, "%4lu", ccSequenceUpdateCount},
                    {kCCStatsSpawnSteps, "%4lu", ccSpawnUpdateCount}};
    for (const auto& counter : counters) {
      if (labels[counter.label]) {
        std::snprintf(text, sizeof text, counter.format, counter.value);
        labels[counter.label]->setString(text);
      }
    }
    m_peakSampleMaximum = std::max(m_peakSampleMaximum, ccPeakSampleCount);
    if (labels[kCCStatsPeak]) {
      std::snprintf(text, sizeof text, "%6lu", static_cast<unsigned long>(m_peakSampleMaximum));
      labels[kCCStatsPeak]->setString(text);
    }
  }
  visitStatsLabels();
}

void CCDirector::visitStatsLabels() {
  CCLabelTTF* const* labels = m_statsLabels;
  for (CCDirectorStatsLabel which :
       {kCCStatsDrawCalls, kCCStatsFrameRate, kCCStatsSecondsPerFrame, kCCStatsVisibilityTests,
        kCCStatsSequenceSteps, kCCStatsSpawnSteps, kCCStatsPeak}) {
    if (labels[which]) {
      labels[which]->visit();
    }
  }
}

// Other.

void CCDirector::setNotificationNode(CCNode* node) {
  if (node) {
    node->retain();
  }
  if (m_notificationNode) {
    m_notificationNode->release();
  }
  m_notificationNode = node;
}

CCRenderTexture* CCDirector::screenRenderTexture() {
  const CCSize window = getWinSizeInPixels();
  if (m_screenRenderTexture && !m_screenRenderTextureSize.equals(window)) {
    m_screenRenderTexture->release();
    m_screenRenderTexture = nullptr;
  }
  if (!m_screenRenderTexture) {
    m_screenRenderTexture =
        CCRenderTexture::create(ccSaturatedInt(m_winSizeInPoints.width), ccSaturatedInt(m_winSizeInPoints.height),
                                kCCTexture2DPixelFormat_RGBA8888);
    if (!m_screenRenderTexture) {
      return nullptr;
    }
    m_screenRenderTexture->retain();
    m_screenRenderTextureSize = window;
  }
  return m_screenRenderTexture;
}

CCRenderTexture* CCDirector::glowRenderTexture(const CCSize& pixels) {
  if (m_glowRenderTexture) {
    const CCSize held = m_glowRenderTexture->getSprite()->getTexture()->getContentSizeInPixels();
    if (pixels.width <= held.width && pixels.height <= held.height) {
      return m_glowRenderTexture;
    }
    m_glowRenderTexture->release();
    m_glowRenderTexture = nullptr;
  }
  // Whole steps of 64 points, so that glows of many sizes share one.
  const auto side = [this](float needed) {
    const float points = std::ceil(needed / m_contentScaleFactor / 64) * 64;
    return ccSaturatedInt(std::min(points, 16384.0f));
  };
  m_glowRenderTexture = CCRenderTexture::create(side(pixels.width), side(pixels.height),
                                                kCCTexture2DPixelFormat_RGBA8888);
  if (!m_glowRenderTexture) {
    return nullptr;
  }
  m_glowRenderTexture->retain();
  m_glowRenderTexture->getSprite()->getTexture()->setAntiAliasTexParameters();
  return m_glowRenderTexture;
}

CCRenderTexture* CCDirector::prepareCopyPass() {
  CCRenderTexture* target = screenRenderTexture();
  if (!target) {
    return nullptr;
  }
  target->setScale(1.0f);
  CCSprite* sprite = target->getSprite();
  sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
  sprite->setShaderProgram(
      CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
  sprite->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
  sprite->setPosition(CCPoint(0, 0));
  sprite->setOpacity(255);
  sprite->setScale(1.0f);
  return target;
}

void CCDirector::purgeCachedData() {
  CCLabelBMFont::purgeCachedData();
  if (m_openGLView) {
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
  }
  CCFileUtils::sharedFileUtils()->purgeFullPathCache();
}

void CCDirector::setScheduler(CCScheduler* scheduler) {
  if (scheduler == m_scheduler) {
    return;
  }
  if (scheduler) {
    scheduler->retain();
  }
  if (m_scheduler) {
    m_scheduler->release();
  }
  m_scheduler = scheduler;
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* touchDispatcher) {
  if (touchDispatcher == m_touchDispatcher) {
    return;
  }
  if (touchDispatcher) {
    touchDispatcher->retain();
  }
  if (m_touchDispatcher) {
    m_touchDispatcher->release();
  }
  m_touchDispatcher = touchDispatcher;
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* keypadDispatcher) {
  if (keypadDispatcher) {
    keypadDispatcher->retain();
  }
  if (m_keypadDispatcher) {
    m_keypadDispatcher->release();
  }
  m_keypadDispatcher = keypadDispatcher;
}

void CCDirector::setAccelerometer(CCAccelerometerBridge* accelerometer) {
  if (accelerometer == m_accelerometer) {
    return;
  }
  delete m_accelerometer;
  m_accelerometer = accelerometer;
}

void CCDirector::setActionManager(CCActionManager* actionManager) {
  if (actionManager == m_actionManager) {
    return;
  }
  if (actionManager) {
    actionManager->retain();
  }
  if (m_actionManager) {
    m_actionManager->release();
  }
  m_actionManager = actionManager;
}

// Shutdown.

void CCDirector::purgeDirector() {
  m_scheduler->unscheduleAll();
  m_touchDispatcher->removeAllHandlers();
  if (m_runningScene) {
    m_runningScene->onExitTransitionDidStart();
    m_runningScene->onExit();
    m_runningScene->cleanup();
    m_runningScene->release();
  }
  m_runningScene = nullptr;
  m_nextScene = nullptr;
  m_scenesStack->removeAllObjects();
  stopAnimation();
  releaseStatsLabels();

  CCLabelBMFont::purgeCachedData();
  CCAnimationCache::purgeSharedAnimationCache();
  CCSpriteFrameCache::purgeSharedSpriteFrameCache();
  CCTextureCache::purgeSharedTextureCache();
  CCShaderCache::purgeSharedShaderCache();
  CCFileUtils::purgeSharedFileUtils();
  CCConfiguration::purgeSharedConfiguration();
  CCUserDefault::purgeSharedUserDefault();
  CCNotificationCenter::purgeNotificationCenter();
  ccGLStateInvalidate();

  if (m_openGLView) {
    m_openGLView->end();
    m_openGLView->setTouchDelegate(nullptr);
    m_openGLView = nullptr;
  }
  release();
}

}  // namespace gx
