#pragma once

namespace gx {

class CCArray;
class CCAutoreleasePool;
class CCObject;

/// The process-wide stack of autorelease pools. The director pushes the first
/// pool when it starts, pops once after every frame (which drains the pool)
/// and purges the manager when it ends.
class CCPoolManager {
 public:
  /// The single instance, made on first use (no pool yet).
  static CCPoolManager* sharedPoolManager();
  /// The single instance when it exists, null otherwise; never makes one.
  static CCPoolManager* existingPoolManager();
  /// Destroys the instance, draining every pool; the next
  /// `sharedPoolManager` makes a fresh one.
  static void purgePoolManager();

  CCPoolManager();
  /// Drains every pool bottom to top, then destroys them.
  ~CCPoolManager();

  CCPoolManager(const CCPoolManager&) = delete;
  CCPoolManager& operator=(const CCPoolManager&) = delete;

  /// Makes a new pool the current one, on top of the stack.
  void push();
  /// Drains the current pool; when it is not the only pool, destroys it and
  /// makes the pool below current. Nothing without a pool.
  void pop();
  /// Hands one reference of the object to the current pool, pushing a first
  /// pool when there is none.
  void addObject(CCObject* object);
  /// Takes every pending entry of the object out of the pools that hold it,
  /// top pool first, without releasing it. Called when an object that is
  /// still pending is destroyed.
  void removeObject(CCObject* object);

  /// The current (top) pool, or null before the first push.
  CCAutoreleasePool* getCurrentPool() const { return m_currentPool; }
  /// The number of pools on the stack.
  unsigned int poolCount() const;

 private:
  CCArray* m_poolStack;
  CCAutoreleasePool* m_currentPool = nullptr;
};

}  // namespace gx
