#include "engine/script/CollectionBudget.h"

namespace gx {

CollectionBudget::CollectionBudget(float seconds, int steps)
    : m_stepsLeft(steps),
      m_end(std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(seconds))) {}

bool CollectionBudget::allowsAnother() {
  if (m_stepsLeft > 0) return --m_stepsLeft > 0;
  return std::chrono::steady_clock::now() < m_end;
}

}  // namespace gx
