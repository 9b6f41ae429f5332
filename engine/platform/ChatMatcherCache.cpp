#include "engine/platform/ChatMatcherCache.h"

#include <re2/re2.h>

namespace gx {

ChatMatcherCache::ChatMatcherCache(int64_t bound) : m_bound(bound) {}
ChatMatcherCache::~ChatMatcherCache() = default;

int64_t ChatMatcherCache::memoryFor(int instructions) {
  return 3 * (1024 + 18 * int64_t{instructions} + kStateMemory);
}

const re2::RE2& ChatMatcherCache::matcher(const std::string& linearSyntax, int instructions) {
  const auto found = m_bySyntax.find(linearSyntax);
  if (found != m_bySyntax.end()) {
    m_kept.splice(m_kept.begin(), m_kept, found->second);
    return *found->second->matcher;
  }
  const int64_t memory = memoryFor(instructions);
  while (!m_kept.empty() && m_memory + memory > m_bound) {
    m_memory -= m_kept.back().memory;
    m_bySyntax.erase(m_kept.back().syntax);
    m_kept.pop_back();
  }
  RE2::Options options;
  options.set_log_errors(false);
  options.set_never_capture(true);
  options.set_max_mem(memory);
  m_kept.push_front({linearSyntax, std::make_unique<RE2>(linearSyntax, options), memory});
  m_memory += memory;
  m_bySyntax.emplace(m_kept.front().syntax, m_kept.begin());
  return *m_kept.front().matcher;
}

}  // namespace gx
