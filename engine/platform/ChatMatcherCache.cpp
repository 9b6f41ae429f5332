#include "engine/platform/ChatMatcherCache.h"

#include <re2/re2.h>

namespace gx {

ChatMatcherCache::ChatMatcherCache(int64_t bound) : m_bound(bound) {}
ChatMatcherCache::~ChatMatcherCache() = default;

int64_t ChatMatcherCache::memoryFor(int instructions) {
  return 3 * (1024 + 18 * int64_t{instructions} + kStateMemory);
}

void ChatMatcherCache::dropLast(List& list) {
  Kept& last = list.back();
  m_memory -= last.memory;
  if (last.inUse) m_inUseMemory -= last.memory;
  m_bySyntax.erase(last.syntax);
  list.pop_back();
}

const re2::RE2& ChatMatcherCache::matcher(const std::string& linearSyntax, int instructions) {
  const auto found = m_bySyntax.find(linearSyntax);
  if (found != m_bySyntax.end()) {
    const List::iterator kept = found->second;
    if (!kept->inUse) {
      kept->inUse = true;
      m_inUseMemory += kept->memory;
      m_inUse.splice(m_inUse.begin(), m_onTrial, kept);
      // Past their share, those in use least recently go back on trial.
      while (m_inUseMemory > m_bound / 4 * kInUseQuarters && m_inUse.size() > 1) {
        const List::iterator last = std::prev(m_inUse.end());
        last->inUse = false;
        m_inUseMemory -= last->memory;
        m_onTrial.splice(m_onTrial.begin(), m_inUse, last);
      }
    } else {
      m_inUse.splice(m_inUse.begin(), m_inUse, kept);
    }
    return *kept->matcher;
  }
  const int64_t memory = memoryFor(instructions);
  while (m_memory + memory > m_bound && !(m_onTrial.empty() && m_inUse.empty())) {
    dropLast(m_onTrial.empty() ? m_inUse : m_onTrial);
  }
  RE2::Options options;
  options.set_log_errors(false);
  options.set_never_capture(true);
  options.set_max_mem(memory);
  m_onTrial.push_front({linearSyntax, std::make_unique<RE2>(linearSyntax, options), memory, false});
  m_memory += memory;
  m_bySyntax.emplace(m_onTrial.front().syntax, m_onTrial.begin());
  return *m_onTrial.front().matcher;
}

}  // namespace gx
