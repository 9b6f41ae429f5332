/*
 * Looks up a compiled RE2 by its syntax, or compiles one after dropping others until its memory
 * fits. A map points into two lists, and moving an entry by splice keeps its map iterator valid.
 * The memory sums are adjusted by hand alongside.
 */
#include "engine/platform/ChatMatcherCache.h"

#include <re2/re2.h>

#include <iterator>

namespace gx {

ChatMatcherCache::ChatMatcherCache(int64_t bound) : m_bound(bound) {}
ChatMatcherCache::~ChatMatcherCache() = default;

int64_t ChatMatcherCache::memoryFor(int instructions) {
  // For 100 instructions: 3 * (1024 + 1800 + 8192) = 33048 bytes.
  return 3 * (1024 + 18 * int64_t{instructions} + kStateMemory);
}

void ChatMatcherCache::drop(List& list, List::iterator kept) {
  m_memory -= kept->memory;
  if (kept->inUse) m_inUseMemory -= kept->memory;
  // The map's key views the entry's own string, so it goes before the list frees that string.
  m_bySyntax.erase(kept->syntax);
  list.erase(kept);
}

const re2::RE2& ChatMatcherCache::matcher(const std::string& linearSyntax, int instructions) {
  const auto found = m_bySyntax.find(linearSyntax);
  if (found != m_bySyntax.end()) {
    const List::iterator kept = found->second;
    if (!kept->inUse && kept->message != m_message) {
      kept->inUse = true;
      m_inUseMemory += kept->memory;
      m_inUse.splice(m_inUse.begin(), m_onTrial, kept);
      // Past their share, those in use least recently go back on trial.
      while (m_inUseMemory > m_bound / 4 * kInUseQuarters && m_inUse.size() > 1) {
        // The matcher just promoted is at the front, so the size check keeps it from being demoted
        // itself.
        const List::iterator last = std::prev(m_inUse.end());
        last->inUse = false;
        m_inUseMemory -= last->memory;
        m_onTrial.splice(m_onTrial.begin(), m_inUse, last);
      }
    } else {
      List& list = kept->inUse ? m_inUse : m_onTrial;
      list.splice(list.begin(), list, kept);
    }
    return *kept->matcher;
  }
  const int64_t memory = memoryFor(instructions);
  // Once both lists are empty the loop ends, so a matcher larger than the bound is still made.
  while (m_memory + memory > m_bound && !(m_onTrial.empty() && m_inUse.empty())) {
    // Past its share, a message's new matchers take each other's room.
    if (!m_onTrial.empty() && m_onTrial.front().message == m_message && m_madeInMessage >= m_bound / kMessageShare) {
      dropFirst(m_onTrial);
    } else {
      dropLast(m_onTrial.empty() ? m_inUse : m_onTrial);
    }
  }
  m_madeInMessage += memory;
  RE2::Options options;
  options.set_log_errors(false);
  options.set_never_capture(true);
  options.set_max_mem(memory);
  m_onTrial.push_front({linearSyntax, std::make_unique<RE2>(linearSyntax, options), memory, false, m_message});
  m_memory += memory;
  // The key views the list's copy, as the caller's string may not outlive the call.
  m_bySyntax.emplace(m_onTrial.front().syntax, m_onTrial.begin());
  return *m_onTrial.front().matcher;
}

}  // namespace gx
