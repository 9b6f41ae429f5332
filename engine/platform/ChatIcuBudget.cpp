#include "engine/platform/ChatIcuBudget.h"

#include <unicode/regex.h>

#include <unicode/utext.h>

#include "engine/platform/ChatExpression.h"
#include "engine/platform/ChatIcuText.h"

namespace gx {

namespace {

// ICU keeps the saves left to its next step in a member of the matcher
// that its interface does not show. An explicit instantiation may name a
// private member, so this one hands out a pointer to it, read to count an
// ask's saves and set to 1 to stop an ask at its next save; the header ICU
// was built with declares it, so a version without it does not compile.
using IcuStepCount = int32_t icu::RegexMatcher::*;
struct IcuStepCountTag {};
IcuStepCount icuStepCount(IcuStepCountTag);

template <IcuStepCount kMember>
struct IcuStepCountOf {
  friend IcuStepCount icuStepCount(IcuStepCountTag) { return kMember; }
};
template struct IcuStepCountOf<&icu::RegexMatcher::fTickCounter>;

}  // namespace

int32_t icuSavesToNextStep(const icu::RegexMatcher& matcher) { return matcher.*icuStepCount(IcuStepCountTag{}); }

namespace {

// Brings `matcher`'s count down to its next step to one save: ICU calls
// the match callback at the next save.
void stepAtNextSave(icu::RegexMatcher& matcher) { matcher.*icuStepCount(IcuStepCountTag{}) = 1; }

}  // namespace

ChatIcuBudget::ChatIcuBudget() : m_limit(ChatExpression::kMatchTimeLimit * int64_t{1000000000}) {}

void ChatIcuBudget::watch(icu::RegexMatcher& matcher, const icu::UnicodeString& text, UErrorCode& status) {
  UText read = UTEXT_INITIALIZER;
  ChatIcuText::open(read, text, *this, status);
  if (U_SUCCESS(status)) matcher.reset(&read);
  utext_close(&read);
  matcher.setMatchCallback(&ChatIcuBudget::onStep, this, status);
}

void ChatIcuBudget::watchWhole(icu::RegexMatcher& matcher, UErrorCode& status) {
  ++m_wholeMatchers;
  matcher.setMatchCallback(&ChatIcuBudget::onStep, this, status);
}

// ICU calls it when its count reaches the step: the ask made the saves it
// had left to it.
UBool ChatIcuBudget::onStep(const void* budget, int32_t) {
  auto* self = const_cast<ChatIcuBudget*>(static_cast<const ChatIcuBudget*>(budget));
  self->m_saves += self->m_toNextStep;
  self->m_toNextStep = kSavesPerStep;
  return !self->spent();
}

void ChatIcuBudget::begin(icu::RegexMatcher& matcher) {
  m_asking = &matcher;
  m_toNextStep = icuSavesToNextStep(matcher);
}

void ChatIcuBudget::end(const icu::RegexMatcher& matcher) {
  m_saves += m_toNextStep - icuSavesToNextStep(matcher);
  m_toNextStep = 0;
  m_asking = nullptr;
}

// Once what ICU read, with the saves the ask under way made so far, spends
// it, those saves are charged and the ask is stopped at its next one.
void ChatIcuBudget::countRead(int64_t units) {
  m_read += units;
  if (m_asking == nullptr) return;
  const int64_t saved = m_toNextStep - icuSavesToNextStep(*m_asking);
  if (used() + saved * kSaveCost < m_limit) return;
  m_saves += saved;
  m_toNextStep = 1;
  stepAtNextSave(*m_asking);
}

}  // namespace gx
