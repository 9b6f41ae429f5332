#pragma once

#include <utility>
#include <vector>

#include "engine/nodes/CCScene.h"

namespace gx {

class CCAction;
class CCActionInterval;
class CCFiniteTimeAction;

/// The way a transition eases the action it runs; transitions that ease
/// take it as a second base.
class CCTransitionEaseScene {
 public:
  virtual ~CCTransitionEaseScene() {}
  virtual CCActionInterval* easedAction(CCActionInterval* action) = 0;
};

/// A scene that hands over from the outgoing scene (the scene the director
/// runs when the change that brings the transition in starts, however early
/// the transition was made) to the incoming scene. It is the
/// director's running scene while its effect plays: it draws both scenes,
/// whose actions and schedules keep running, and touch dispatch is off. Its
/// effect ends with `finish`, after which it asks the director to replace it
/// with the incoming scene; at that switch the director ends it with
/// `handOver`.
///
/// A plain transition (this class, or the oriented one as it stands) has no
/// effect of its own: it shows both scenes and finishes after its duration.
/// Subclasses run their effect's actions from `onEnter` and end them with
/// `finish`.
///
/// A change that comes before the effect's end (a script changes the scene
/// meanwhile) ends the transition at the director's next switch as if the
/// effect had run to its end: the effect's actions stop (they run through
/// `runEffect`, so those on the scenes and the overlays stop too, and the
/// grids they drew through are switched off), the outgoing scene exits and
/// goes, and the incoming scene finishes entering and is the scene the
/// change starts from. So at most one transition's scenes are alive,
/// however fast changes come. One made and never run leaves everything as
/// it was.
class CCTransitionScene : public CCScene {
 public:
  /// A new initialised transition, autoreleased; null when it cannot be
  /// initialised.
  static CCTransitionScene* create(float duration, CCScene* scene);

  CCTransitionScene() = default;
  /// Releases both scenes.
  ~CCTransitionScene() override;

  /// Takes the duration, the incoming scene and, until `startFrom` names
  /// another, the outgoing scene (the director's running scene, or a new
  /// empty scene when none runs; while a transition runs, the scene it
  /// brings in, which the change starts from), then `orderScenes`. False,
  /// with a log line, for a null incoming scene or the scene that is running.
  virtual bool initWithDuration(float duration, CCScene* scene);
  /// The change that brings the transition in starts from `running` (the
  /// director's running scene, null when none): it is the outgoing scene
  /// from now on (a new empty scene for null), whatever ran when the
  /// transition was made or last used; a transition this one brings in
  /// starts from it too. By the director, as the change starts.
  void startFrom(CCScene* running);
  /// Draws the incoming scene on top; subclasses choose their own order.
  virtual void orderScenes();

  /// The two scenes, in the order the flag gives.
  void draw() override;
  /// Enters, switches touch dispatch off and enters the incoming scene. The
  /// outgoing scene is this transition's to exit when the director handed
  /// it over still running, with this transition as its running scene.
  void onEnter() override;
  /// Exits, exits the outgoing scene (when it took it over), and tells the
  /// incoming scene that the transition is over. Gone without a hand-over
  /// (the director ends meanwhile), it also exits the incoming scene, stops
  /// its own actions and switches touch dispatch on.
  void onExit() override;
  /// Cleans up, then the outgoing scene it exited when the change that
  /// brought the transition in asked for cleanup (a replace or a pop, not a
  /// push); gone without a hand-over, the incoming scene too.
  void cleanup() override;

  /// The effect's end: both scenes back to position (0, 0), scale 1,
  /// rotation 0 and the default camera, the incoming one visible, the
  /// outgoing one hidden; the hand-over follows at the next scheduler step.
  void finish();
  /// The hand-over, by the director at the switch that ends the transition,
  /// before it exits: an effect not yet at its end stops where it stands
  /// (its actions, its grids, the transition's own actions and switch) and
  /// leaves both scenes as `finish` does; the exit that follows takes the
  /// outgoing scene out and tells the incoming scene that the transition is
  /// over. Touch dispatch comes back on and the outgoing scene is shown
  /// again for later use.
  void handOver();
  /// Incoming scene visible, outgoing scene hidden.
  void hideOutShowIn();
  /// Scheduled by `finish`: asks the director to replace the transition by
  /// the incoming scene, at the first scheduler step at which the transition
  /// is the director's running scene and the top of its stack. Until then it
  /// waits: a transition brought in by another runs once that one hands
  /// over, and one that a change replaced ends at the director's switch.
  void switchScene(float elapsed);

  CCScene* getInScene() const { return m_inScene; }
  CCScene* getOutScene() const { return m_outScene; }
  float getDuration() const { return m_duration; }
  bool isInSceneOnTop() const { return m_isInSceneOnTop; }

 protected:
  /// A new transition of type `T`, initialised with `args`, autoreleased;
  /// null when the initialisation fails.
  template <class T, class... Args>
  static T* createInitialised(Args... args) {
    auto* transition = new T();
    if (!transition->initWithDuration(args...)) {
      transition->release();
      return nullptr;
    }
    transition->autorelease();
    return transition;
  }

  /// Runs an action of the effect on `node` and keeps it until the
  /// transition exits.
  void runEffect(CCNode* node, CCAction* action);
  /// An action that calls `finish`.
  CCFiniteTimeAction* finishAction();
  /// An action that calls `hideOutShowIn`.
  CCFiniteTimeAction* hideOutShowInAction();
  /// For an effect that cannot be made: logs why, shows the incoming scene
  /// and ends at once.
  void finishWithoutEffect(const char* why);

  CCScene* m_inScene = nullptr;
  CCScene* m_outScene = nullptr;
  float m_duration = 0;
  bool m_isInSceneOnTop = false;
  bool m_isSendCleanupToScene = false;

 private:
  // Whether this is a plain transition, which runs no effect of its own.
  bool isPlain() const;
  // Takes `running` as the outgoing scene, or a new empty scene for null.
  void takeOutScene(CCScene* running);

  // Stops the effect's actions (when `stop`) and lets them go.
  void dropEffects(bool stop);
  // Stops the effect's actions, the transition's own and its switch.
  void stopEffect();

  std::vector<std::pair<CCNode*, CCAction*>> m_effects;
  bool m_finished = false;
  bool m_handedOver = false;
  bool m_outSceneTakenOver = false;
};

}  // namespace gx
