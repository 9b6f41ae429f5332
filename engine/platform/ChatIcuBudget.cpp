#include "engine/platform/ChatIcuBudget.h"

#include <unicode/regex.h>

#include <algorithm>

#include "engine/platform/ChatExpression.h"

namespace gx {

ChatIcuBudget::ChatIcuBudget() : m_limit(int64_t{ChatExpression::kMatchTimeLimit} * kSavesPerStep) {}

void ChatIcuBudget::watch(icu::RegexMatcher& matcher, UErrorCode& status) {
  matcher.setMatchCallback(&ChatIcuBudget::onStep, this, status);
}

UBool ChatIcuBudget::onStep(const void* budget, int32_t) {
  auto* self = const_cast<ChatIcuBudget*>(static_cast<const ChatIcuBudget*>(budget));
  self->m_used += kSavesPerStep;
  return !self->spent();
}

void ChatIcuBudget::chargeRead(int64_t units, int64_t usedBefore) {
  m_used += std::max<int64_t>(0, units - (m_used - usedBefore));
}

}  // namespace gx
