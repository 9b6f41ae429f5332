#pragma once

#include <vector>

namespace gx {

class CCObject;

/// Puts off the releases a container makes while it walks or edits its own
/// lists. Releasing may free an object, and whatever its death runs (a
/// node's death unschedules it and drops its actions) may change those
/// lists; so a container holds its releases until its lists are whole
/// again and gives them back at the end of its outermost operation.
class DeferredReleases {
 public:
  /// Holds releases for the life of the scope; nested scopes give them back
  /// when the outermost one ends.
  class Scope {
   public:
    explicit Scope(DeferredReleases& releases) : m_releases(releases) { ++m_releases.m_depth; }
    ~Scope() { m_releases.endScope(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    DeferredReleases& m_releases;
  };

  /// Gives everything still held back.
  ~DeferredReleases();

  /// Releases `object` now outside any scope, else when the outermost scope
  /// ends.
  void release(CCObject* object);
  /// Gives back a hold taken on `object` for a step: at once while another
  /// reference is left, else as `release` does.
  void releaseHold(CCObject* object);
  /// Gives back the container's hold on a target it drives, as `release`
  /// does, except that a node whose last reference this is lives on to the
  /// end of the frame (the autorelease pool takes the reference), as one
  /// taken off its parent does: the call that let it go, and the code that
  /// made that call, may still use it.
  void releaseTarget(CCObject* target);

 private:
  struct Pending {
    CCObject* object;
    bool target;  // a node among them is kept to the frame's end if this is its last reference
  };

  void endScope();
  void releaseAll();
  static void giveBack(const Pending& pending);

  std::vector<Pending> m_pending;
  unsigned int m_depth = 0;
};

}  // namespace gx
