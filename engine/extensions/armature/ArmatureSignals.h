#pragma once

#include <algorithm>
#include <functional>
#include <list>
#include <mutex>
#include <set>

namespace gx::extension {

class ArmatureSignalBase;

/// A receiver of armature signals: remembers the signals connected to it and
/// disconnects itself from all of them when it ends. Each receiver and each
/// signal guards its own lists with a mutex of its own.
class ArmatureSlots {
 public:
  ArmatureSlots() = default;
  ArmatureSlots(const ArmatureSlots&) = delete;
  ArmatureSlots& operator=(const ArmatureSlots&) = delete;
  virtual ~ArmatureSlots() { disconnectAll(); }

  /// Called by a signal that connects this receiver.
  void signalConnect(ArmatureSignalBase* signal) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signals.insert(signal);
  }
  /// Called by a signal that drops this receiver or ends.
  void signalDisconnect(ArmatureSignalBase* signal) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signals.erase(signal);
  }
  /// Drops every connection to this receiver.
  void disconnectAll();

 private:
  std::mutex m_mutex;
  std::set<ArmatureSignalBase*> m_signals;
};

/// The part of a signal that receivers reach.
class ArmatureSignalBase {
 public:
  ArmatureSignalBase() = default;
  ArmatureSignalBase(const ArmatureSignalBase&) = delete;
  ArmatureSignalBase& operator=(const ArmatureSignalBase&) = delete;
  virtual ~ArmatureSignalBase() = default;

  /// Deletes every connection to `receiver`.
  virtual void slotDisconnect(ArmatureSlots* receiver) = 0;
};

inline void ArmatureSlots::disconnectAll() {
  std::set<ArmatureSignalBase*> signals;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    signals.swap(m_signals);
  }
  for (ArmatureSignalBase* signal : signals) signal->slotDisconnect(this);
}

/// A signal with arguments `Args`: calls a member of every connected receiver
/// in the order connected.
template <class... Args>
class ArmatureSignal : public ArmatureSignalBase {
 public:
  ~ArmatureSignal() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Connection& connection : m_connections) connection.receiver->signalDisconnect(this);
    m_connections.clear();
  }

  template <class Receiver>
  void connect(Receiver* receiver, void (Receiver::*member)(Args...)) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_connections.push_back({receiver, [receiver, member](Args... args) { (receiver->*member)(args...); }});
    }
    receiver->signalConnect(this);
  }
  void disconnect(ArmatureSlots* receiver) {
    slotDisconnect(receiver);
    receiver->signalDisconnect(this);
  }
  void slotDisconnect(ArmatureSlots* receiver) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connections.remove_if([receiver](const Connection& c) { return c.receiver == receiver; });
  }
  void emit(Args... args) {
    std::list<Connection> connections;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      connections = m_connections;
    }
    for (Connection& connection : connections) connection.call(args...);
  }
  std::size_t connectionCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections.size();
  }

 private:
  struct Connection {
    ArmatureSlots* receiver;
    std::function<void(Args...)> call;
  };
  std::mutex m_mutex;
  std::list<Connection> m_connections;
};

class CCArmature;
class CCBone;

/// Movement events: armature, kind, movement name.
using ArmatureSignal3 = ArmatureSignal<CCArmature*, int, const char*>;
/// Frame events: bone, event name.
using ArmatureSignal2 = ArmatureSignal<CCBone*, const char*>;

}  // namespace gx::extension
