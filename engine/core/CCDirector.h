#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/ccFrameClock.h"

namespace gx {

class CCAccelerometerBridge;
class CCActionManager;
class CCArray;
class CCEGLViewProtocol;
class CCKeypadDispatcher;
class CCLabelTTF;
class CCNode;
class CCRenderTexture;
class CCScene;
class CCScheduler;
class CCTouchDispatcher;
class CCTransitionScene;

/// Projection kinds of `setProjection`.
constexpr int kCCDirectorProjection2D = 0;
constexpr int kCCDirectorProjection3D = 1;
constexpr int kCCDirectorProjectionCustom = 2;
constexpr int kCCDirectorProjectionDefault = kCCDirectorProjection3D;

/// The statistics labels, in the order they are built and stacked from the
/// bottom of the screen.
enum CCDirectorStatsLabel {
  kCCStatsFrameRate = 0,
  kCCStatsSecondsPerFrame,
  kCCStatsDrawCalls,
  kCCStatsVisibilityTests,
  kCCStatsPeak,
  kCCStatsSpawnSteps,
  kCCStatsSequenceSteps,
  kCCStatsLabelCount
};

/// The single object that runs the game. It owns the running scene and the
/// stack of scenes under it, the scheduler (with the action manager's update
/// scheduled before every other) and the GL view, and once per display tick
/// it runs one frame: it measures the frame time, steps the scheduler,
/// switches scenes, draws the scene tree, presents the frame and drains the
/// autorelease pool. It sets up the projection and the GL defaults, converts
/// points between window coordinates (origin top left) and GL coordinates,
/// and tears the engine's singletons down when it ends.
///
/// The only kind ever made is `CCDisplayLinkDirector`. Main thread only.
class CCDirector : public CCObject, public TypeInfo {
 public:
  /// The single director; the first call creates a `CCDisplayLinkDirector`
  /// (animation running) and initialises it.
  static CCDirector* sharedDirector();
  /// Whether the single director exists now (asking makes none): what dies
  /// after the director's end leaves it alone.
  static bool hasSharedDirector();

  /// Releases everything the director holds (after unscheduling everything
  /// and removing every action, since nodes hold the scheduler and the action
  /// manager while these hold the nodes), pops the autorelease pool, purges
  /// the pool manager and forgets the shared director, so the next
  /// `sharedDirector` makes a new one.
  ~CCDirector() override;

  /// Hash of "N2gx10CCDirectorE" (see `TypeInfo::typeNameHash`).
  unsigned int getClassTypeHash() override;

  // Life.

  /// Asks for the orderly shutdown: the next main-loop pass purges the
  /// director instead of drawing a frame.
  void end();
  /// Whether `end` was asked for and the next main-loop pass purges.
  bool isEnding() const { return m_purgeDirectorInNextLoop; }

  // Scenes. A scene handed over takes over at the start of the next frame's
  // drawing, after that frame's scheduler step. A transition still running
  // then ends first, as at its end: its outgoing scene exits and goes, and
  // the change starts from the scene it brought in.

  /// Pushes the scene on the (empty) stack, makes it the next scene and
  /// starts the animation.
  void runWithScene(CCScene* scene);
  /// Pushes the scene on the stack and makes it the next scene; the scene
  /// under it stays, without cleanup.
  void pushScene(CCScene* scene);
  /// Replaces the top of the stack by the scene (the old top gets cleanup
  /// when it leaves) and makes it the next scene. With no scene on the stack
  /// nothing happens but a log line.
  void replaceScene(CCScene* scene);
  /// Removes the top scene (it gets cleanup when it leaves); the scene under
  /// it becomes the next scene. Popping the last scene ends the director at
  /// the next tick, with a log line. With no scene on the stack nothing happens but a log
  /// line.
  void popScene();
  /// The scene drawn in each frame; null until the first switch.
  CCScene* getRunningScene() const { return m_runningScene; }
  /// The scene at the top of the stack: the running scene, or the one that
  /// takes over at the next switch; null when the stack is empty.
  CCScene* getTopScene() const;
  /// Whether the scene that leaves at the next switch gets cleanup: set by
  /// `replaceScene` and `popScene`, cleared by `pushScene` and `runWithScene`.
  bool isSendCleanupToScene() const { return m_sendCleanupToScene; }

  // Frame and animation.

  /// One pass per display tick: the purge when one was asked for; nothing
  /// while the animation is stopped; otherwise `drawScene` and a drain of
  /// the autorelease pool.
  virtual void mainLoop() = 0;
  /// One frame: the frame time, the scheduler step (unless paused), the
  /// buffer clear, a pending scene switch, the running scene's visit under
  /// a fresh world-transform cache, the notification node's visit, the
  /// statistics (when shown) and the presentation through the GL view.
  void drawScene();
  /// The frame shown last drawn and shown again, as the last frame's
  /// updates and whatever ran since left the scene: the buffer clear, the
  /// running scene's and the notification node's visits, the statistics
  /// labels as they stand, and the presentation. Nothing else of a frame:
  /// no frame time, no scheduler step, no collection, no scene switch, and
  /// it is not counted in `getTotalFrames`; the GL programs' time uniforms
  /// read the frame it repeats. (A window keeps its picture so when drawing
  /// stops after a frame it did not keep.)
  void drawSceneAgain();
  /// Seconds between frames; 1/60 at start.
  virtual void setAnimationInterval(double interval) = 0;
  double getAnimationInterval() const { return m_animationInterval; }
  virtual void startAnimation() = 0;
  virtual void stopAnimation() = 0;
  /// Frames drawn since the director was made.
  unsigned int getTotalFrames() const { return m_totalFrames; }

  /// Keeps drawing at 4 frames per second without stepping the scheduler,
  /// so no timer or action moves; nothing when already paused.
  void pause();
  /// Brings back the interval saved by the first `pause`; the next frame
  /// time is measured from now. Nothing when not paused.
  void resume();
  bool isPaused() const { return m_paused; }

  // View, projection and coordinates.

  /// Takes the view (the previous one is deleted), takes the window size
  /// from its design resolution, applies the GL defaults, makes the touch
  /// dispatcher the view's touch delegate and switches dispatching on. The
  /// cull rect covers the new window at once. Nothing for the current view.
  void setOpenGLView(CCEGLViewProtocol* view);
  /// The view's design resolution changed: the window size follows it, the
  /// statistics labels (when shown) are built again for it and the GL
  /// defaults are applied again.
  void updateWinSizeFromView();
  CCEGLViewProtocol* getOpenGLView() const { return m_openGLView; }

  /// Viewport over the window (when there is a view) and matrices:
  /// 2D: orthographic over (0, w) x (0, h), depth -1024 to 1024, model-view
  /// identity. 3D: perspective with a 60 degree vertical field of view,
  /// aspect w / h, near 0.1, far 2 x `getZEye`, looking from
  /// (w/2, h/2, `getZEye`) at (w/2, h/2, 0) with y up. Custom and any other
  /// kind change no matrix. The kind is stored whatever its value.
  void setProjection(int projection);
  int getProjection() const { return m_projection; }
  /// On: clear depth 1, depth test enabled with GL_LEQUAL. Off: disabled.
  void setDepthTest(bool on);
  /// Blend (GL_ONE, GL_ONE_MINUS_SRC_ALPHA), depth test on, the current
  /// projection again and clear colour opaque black.
  void setGLDefaultValues();

  /// The window size in points: the GL view's design resolution size, zero
  /// while the director has no view.
  const CCSize& getWinSize() const { return m_winSizeInPoints; }
  /// The window size times the content scale factor.
  CCSize getWinSizeInPixels() const;
  /// The GL view's visible size; zero without a view.
  CCSize getVisibleSize() const;
  /// The GL view's visible origin; (0, 0) without a view.
  CCPoint getVisibleOrigin() const;
  /// The eye distance of the 3D projection: window height / 1.1566.
  float getZEye() const;

  /// Pixels per point (1 at start); `getWinSizeInPixels` scales by it.
  float getContentScaleFactor() const { return m_contentScaleFactor; }
  /// A new factor rebuilds the statistics labels when they are shown. A
  /// factor that is not above 0 and at most 8 (0, a negative, NaN,
  /// infinite, 1e9) is refused with a line; the factor stays.
  void setContentScaleFactor(float scaleFactor);

  /// A window point (y down) in GL coordinates, through the inverse of the
  /// current projection x model-view matrix (in double precision, exact to
  /// far below a pixel on any window).
  CCPoint convertToGL(const CCPoint& point);
  /// A GL point in window coordinates (y down); the inverse of `convertToGL`.
  CCPoint convertToUI(const CCPoint& point);

  /// The rect in points of the target being drawn, which sprites cull
  /// against: for the window, the part of the design it shows
  /// (`getVisibleOrigin`, `getVisibleSize`, taken twice in every frame);
  /// inside a render texture's pass, the points its texture shows (from
  /// (0, 0), its pixels divided by the content scale); inside a grid's
  /// capture, the whole design.
  CCRect getCullRect() const;

  // Statistics.

  /// The statistics display (off at start): seven "Arial" labels stacked
  /// from the bottom left of the visible area, drawn after the scene in
  /// every frame and refreshed every half second with the frame rate, the
  /// seconds per frame and the frame counters (draw calls, visibility
  /// tests, the peak sample's running maximum, spawn and sequence steps).
  /// Turning it on builds the labels when they do not exist.
  void setDisplayStats(bool displayStats);
  bool isDisplayStats() const { return m_displayStats; }
  /// Releases the statistics labels and builds them anew for the window
  /// size: font size = whole part of (min(width, height) / 320 x 24).
  void buildStatsLabels();
  /// One frame of the statistics: the texts when half a second has gone
  /// by since the last refresh, then the labels' visits.
  void updateStatsLabels();
  /// The statistics labels' visits, their texts as they stand.
  void visitStatsLabels();
  /// A statistics label, or null while they are not built.
  CCLabelTTF* getStatsLabel(CCDirectorStatsLabel which) const { return m_statsLabels[which]; }

  // Other.

  /// A node drawn after the running scene in every frame, or null. The new
  /// node is retained, the old released.
  CCNode* getNotificationNode() const { return m_notificationNode; }
  void setNotificationNode(CCNode* node);

  /// The render texture of the window's size (RGBA8888) used by the select
  /// and copy passes, made on first use and made again when the window size
  /// changed; null with a log line when it cannot be made.
  CCRenderTexture* screenRenderTexture();
  /// The render texture the sprites' glows are drawn through, at least
  /// `pixels` large (made anew, larger, when a glow needs more), with linear
  /// filtering; null with a log line when it cannot be made.
  CCRenderTexture* glowRenderTexture(const CCSize& pixels);
  /// The screen render texture set up for a full-screen copy: scale 1; its
  /// sprite anchored at its centre at (0, 0), opaque, scale 1, with the
  /// program "ShaderPositionTextureColor" and blending
  /// (GL_ONE, GL_ONE_MINUS_SRC_ALPHA). Null when there is none.
  CCRenderTexture* prepareCopyPass();

  /// Drops the parsed bitmap fonts, the textures nothing uses (only while
  /// there is a GL view, as textures need its context) and the file lookup
  /// cache.
  void purgeCachedData();

  CCScheduler* getScheduler() const { return m_scheduler; }
  /// Retains the new scheduler and releases the old; nothing for the current one.
  void setScheduler(CCScheduler* scheduler);
  CCActionManager* getActionManager() const { return m_actionManager; }
  /// Retains the new manager and releases the old; nothing for the current one.
  void setActionManager(CCActionManager* actionManager);
  CCTouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher; }
  /// Retains the new dispatcher and releases the old; nothing for the current one.
  void setTouchDispatcher(CCTouchDispatcher* touchDispatcher);
  CCKeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher; }
  /// Retains the new dispatcher and releases the old.
  void setKeypadDispatcher(CCKeypadDispatcher* keypadDispatcher);
  CCAccelerometerBridge* getAccelerometer() const { return m_accelerometer; }
  /// Takes the accelerometer and deletes the old one; nothing for the current one.
  void setAccelerometer(CCAccelerometerBridge* accelerometer);

 protected:
  CCDirector() = default;
  /// A new scheduler and action manager (its update scheduled first of all,
  /// not paused), touch and keypad dispatchers and accelerometer, an empty
  /// scene stack, the frame clock's start, and the first autorelease pool.
  /// Returns true.
  bool init();

  /// Frame time := now - last update in seconds (0 when not positive); last
  /// update := now. The clock is monotonic and starts at `init`, so a frame
  /// drawn before the animation ever started still gets a true frame time.
  /// There is no upper bound: a long stall is one long frame, and timers
  /// catch up with it as they would with many short ones.
  void calculateDeltaTime();
  /// Closes the render passes still open (a script that began one and
  /// failed before its end), puts the model-view stack back to
  /// `matrixDepth` matrices and sets the window's viewport and projection
  /// again; nothing when no pass is open.
  void closePassesLeftOpen(int matrixDepth);
  /// The running scene's visit under a fresh world-transform cache, then the
  /// notification node's, culled by the window's visible rect.
  void visitScenes(const CCRect& window);
  /// Zeroes the frame's counters (draw calls, visibility tests, sequence
  /// and spawn steps, the peak sample).
  static void resetFrameCounters();
  /// Hands over from the running scene to the next one. A running
  /// transition that is not the next scene ends first (`endRunningTransition`,
  /// again for a transition it brought in); when the next scene is the one
  /// it brought in, that is all. A transition coming in starts from the
  /// running scene (`CCTransitionScene::startFrom`), however early it was
  /// made; one whose incoming scene (through the transitions it brings in)
  /// is the running scene is not run: that scene takes its place, with a
  /// log line. Otherwise the old scene exits (and gets cleanup when asked
  /// for) and the new one enters; a transition coming in takes the running
  /// scene over as its outgoing scene, which then does not exit. `sceneReleased` when a scene went, or when the new
  /// running scene is not a transition.
  void setNextScene();
  /// Ends the running transition as at its end (`CCTransitionScene::handOver`,
  /// its exit and its cleanup) and makes the scene it brought in the running
  /// scene, also in the transition's place in the stack and as the next
  /// scene when the transition was either.
  void endRunningTransition(CCTransitionScene* transition);
  /// `scene` in the transition's place in the stack and as the next scene
  /// when the transition was either.
  void putInPlaceOf(CCTransitionScene* transition, CCScene* scene);
  /// The scene that went is released: the installed script engine is told,
  /// and the heap gives back what the scene freed once the script engine
  /// has collected what the scene held (`collectScriptGarbage`); at once
  /// when there is no script engine.
  void sceneReleased();
  /// A frame's share of the script engine's collection of released scenes'
  /// garbage (a time budget on the wall clock, a fixed number of collector
  /// steps on a stepped frame clock), and the giving back when a scene's is
  /// collected.
  void collectScriptGarbage();
  /// The orderly shutdown, run by the main loop after `end`: everything is
  /// unscheduled, every touch handler removed, the running scene exits and
  /// is cleaned up, the stack is emptied, the animation stops, the engine's
  /// shared caches and records are purged, the GL view ends (and stops
  /// handing touches to the dispatcher) and the director releases itself,
  /// which destroys it.
  void purgeDirector();

  bool m_purgeDirectorInNextLoop = false;
  double m_animationInterval = 1.0 / 60;
  double m_oldAnimationInterval = 1.0 / 60;
  cc_timeval m_lastUpdate;

 private:
  CCScheduler* m_scheduler = nullptr;
  CCActionManager* m_actionManager = nullptr;
  CCTouchDispatcher* m_touchDispatcher = nullptr;
  CCKeypadDispatcher* m_keypadDispatcher = nullptr;
  CCAccelerometerBridge* m_accelerometer = nullptr;
  CCEGLViewProtocol* m_openGLView = nullptr;
  bool m_displayStats = false;
  bool m_paused = false;
  unsigned int m_totalFrames = 0;
  CCScene* m_runningScene = nullptr;
  CCScene* m_nextScene = nullptr;
  bool m_sendCleanupToScene = false;
  CCArray* m_scenesStack = nullptr;
  float m_deltaTime = 0;
  int m_projection = kCCDirectorProjectionDefault;
  CCSize m_winSizeInPoints;
  CCRect m_cullRect;
  float m_contentScaleFactor = 1.0f;
  CCNode* m_notificationNode = nullptr;
  /// Releases the statistics labels.
  void releaseStatsLabels();
  /// The part of the design the window shows, in points.
  CCRect visibleRect() const;

  CCLabelTTF* m_statsLabels[kCCStatsLabelCount] = {};
  unsigned int m_statsFrames = 0;
  float m_statsAccumulator = 0;
  float m_secondsPerFrame = 0;
  unsigned int m_peakSampleMaximum = 0;
  CCRenderTexture* m_screenRenderTexture = nullptr;
  /// The window size in pixels the screen render texture was made for.
  CCSize m_screenRenderTextureSize;
  CCRenderTexture* m_glowRenderTexture = nullptr;
};

}  // namespace gx
