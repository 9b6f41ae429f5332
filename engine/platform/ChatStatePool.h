#pragma once

#include <algorithm>
#include <cstddef>
#include <list>

namespace gx {

/// The memory the split chat lines' automata (ChatPartStarts) draw their
/// states from: one bound for all of them, each charged what its states
/// hold on the heap. A holder that needs more than is left takes it from
/// the others, the least recently used first, which let go of all their
/// states; what it cannot take so it must find by letting go of its own.
/// One holder is never charged more than its share (mostForOne, at most
/// kMostForOne), as RE2 gives each of its automata a budget of its own: a
/// message that makes states faster than they serve fills that much at
/// most, and holders that keep within their shares of a bound that holds
/// them all never make each other let go. The chat filter runs on one
/// thread.
class ChatStatePool {
 public:
  /// Something that holds states charged to a pool.
  class Holder {
   public:
    Holder() = default;
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    /// Leaves its pool, which takes back what it was charged.
    virtual ~Holder();

    /// What it is charged now.
    size_t charged() const { return m_charged; }

   protected:
    /// Lets go of every state it holds (the pool takes back their charge).
    virtual void letGo() = 0;
    /// The pool it was last charged to; null before that and once it left.
    ChatStatePool* pool() const { return m_pool; }

   private:
    friend class ChatStatePool;
    ChatStatePool* m_pool = nullptr;
    size_t m_charged = 0;
    std::list<Holder*>::iterator m_used;  // its place in the pool's order of use
  };

  /// The most one holder is charged.
  static constexpr size_t kMostForOne = size_t{16} << 20;

  explicit ChatStatePool(size_t bound, size_t mostForOne = kMostForOne)
      : m_bound(bound), m_mostForOne(std::min(mostForOne, kMostForOne)) {}
  ChatStatePool(const ChatStatePool&) = delete;
  ChatStatePool& operator=(const ChatStatePool&) = delete;
  /// Every holder lets go of its states and leaves.
  ~ChatStatePool();

  size_t bound() const { return m_bound; }
  /// The most one holder is charged.
  size_t mostForOne() const { return m_mostForOne; }
  /// A new bound and share of one holder; holders past the bound let go,
  /// the least recently used first, and those past their share let go.
  void setBound(size_t bound, size_t mostForOne);
  /// What all holders are charged together.
  size_t charged() const { return m_charged; }

  /// Charges `bytes` to `holder`, the most recently used from now on:
  /// true when they fit in the bound, other holders letting go as need be;
  /// false, charging nothing, when they do not fit beside what `holder`
  /// is charged itself, in the bound or in its share.
  bool charge(Holder& holder, size_t bytes);
  /// Takes back all that `holder` is charged: it let go of its states.
  void refund(Holder& holder);

 private:
  // Holders let go, the least recently used first and never `keep`, until
  // `bytes` more fit.
  void makeRoom(size_t bytes, const Holder* keep);
  void leave(Holder& holder);

  size_t m_bound;
  size_t m_mostForOne;
  size_t m_charged = 0;
  std::list<Holder*> m_used;  // the most recently used first
};

}  // namespace gx
