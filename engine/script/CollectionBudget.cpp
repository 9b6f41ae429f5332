/*
 * Fixes a steady-clock deadline once, so system time changes cannot move it.
 */
#include "engine/script/CollectionBudget.h"

namespace gx {

CollectionBudget::CollectionBudget(float seconds)
    : m_end(std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(seconds))) {}

// Strict comparison: zero seconds allows no further step.
bool CollectionBudget::allowsAnother() const { return std::chrono::steady_clock::now() < m_end; }

}  // namespace gx
