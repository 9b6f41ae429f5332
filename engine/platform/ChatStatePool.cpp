#include "engine/platform/ChatStatePool.h"

#include <algorithm>

namespace gx {

ChatStatePool::Holder::~Holder() {
  if (m_pool != nullptr) m_pool->leave(*this);
}

ChatStatePool::~ChatStatePool() {
  while (!m_used.empty()) {
    Holder& holder = *m_used.back();
    holder.letGo();
    leave(holder);
  }
}

void ChatStatePool::setBound(size_t bound, size_t mostForOne) {
  m_bound = bound;
  m_mostForOne = std::min(mostForOne, kMostForOne);
  for (Holder* holder : m_used) {
    if (holder->m_charged <= m_mostForOne) continue;
    holder->letGo();
    refund(*holder);
  }
  if (m_charged > m_bound) makeRoom(0, nullptr);
}

bool ChatStatePool::charge(Holder& holder, size_t bytes) {
  if (holder.m_pool != this) {
    if (holder.m_pool != nullptr) {
      holder.letGo();
      holder.m_pool->leave(holder);
    }
    holder.m_pool = this;
    holder.m_used = m_used.insert(m_used.begin(), &holder);
  } else if (holder.m_used != m_used.begin()) {
    m_used.splice(m_used.begin(), m_used, holder.m_used);
  }
  if (holder.m_charged + bytes > std::min(m_bound, m_mostForOne)) return false;
  makeRoom(bytes, &holder);
  holder.m_charged += bytes;
  m_charged += bytes;
  return true;
}

void ChatStatePool::refund(Holder& holder) {
  if (holder.m_pool != this) return;
  m_charged -= holder.m_charged;
  holder.m_charged = 0;
}

void ChatStatePool::makeRoom(size_t bytes, const Holder* keep) {
  for (auto it = m_used.end(); m_charged + bytes > m_bound && it != m_used.begin();) {
    Holder& holder = **--it;
    if (&holder == keep || holder.m_charged == 0) continue;
    holder.letGo();
    refund(holder);
  }
}

void ChatStatePool::leave(Holder& holder) {
  refund(holder);
  m_used.erase(holder.m_used);
  holder.m_pool = nullptr;
}

}  // namespace gx
