#include "engine/script/CollectionBudget.h"

namespace gx {

CollectionBudget::CollectionBudget(float seconds, int steps)
    : m_steps(steps),
      m_end(std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(seconds))) {}

bool CollectionBudget::allowsAnother() {
  if (m_steps > 0) return m_stepsTaken++ < m_steps;
  return std::chrono::steady_clock::now() < m_end;
}

}  // namespace gx
