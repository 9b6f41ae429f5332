#include "engine/platform/ChatIcuText.h"

#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/ChatIcuBudget.h"

namespace gx {

namespace {

// The text's units are `context`, their count `a`, and the budget that
// counts what is read is what `p` points to.
const UChar* unitsOf(const UText* text) { return static_cast<const UChar*>(text->context); }
ChatIcuBudget& budgetOf(const UText* text) { return *static_cast<ChatIcuBudget*>(const_cast<void*>(text->p)); }

bool servedWhole(const UText* text) { return text->a <= ChatIcuText::kWholeUnits; }

// Where chunk `n` starts: at n chunks' units, or one unit on where a
// character would be cut there; a text served whole is chunk 0.
int64_t chunkStart(const UText* text, int64_t n) {
  if (servedWhole(text)) return n == 0 ? 0 : text->a;
  const int64_t start = std::min(n * ChatIcuText::kChunkUnits, text->a);
  const UChar* units = unitsOf(text);
  if (start > 0 && start < text->a && U16_IS_LEAD(units[start - 1]) && U16_IS_TRAIL(units[start])) return start + 1;
  return start;
}

// Charges what ICU read in the chunk it holds: from where it entered it
// (kept in `b`) to where it stands as it leaves it. A text served whole was
// counted when it was opened.
void chargeReading(UText* text) {
  if (!servedWhole(text)) budgetOf(text).countRead(std::abs(text->chunkOffset - text->b));
}

// Holds the chunk that holds unit `unit` (within the text) and stands at
// `at` in it, after charging what ICU read in the chunk it held.
void holdChunkOf(UText* text, int64_t unit, int64_t at) {
  chargeReading(text);
  int64_t n = servedWhole(text) ? 0 : unit / ChatIcuText::kChunkUnits;
  if (unit < chunkStart(text, n)) --n;
  const int64_t start = chunkStart(text, n);
  const int64_t limit = chunkStart(text, n + 1);
  if (start != text->chunkNativeStart || limit != text->chunkNativeLimit) {
    text->chunkContents = unitsOf(text) + start;
    text->chunkNativeStart = start;
    text->chunkNativeLimit = limit;
    text->chunkLength = static_cast<int32_t>(limit - start);
    text->nativeIndexingLimit = text->chunkLength;
  }
  // ICU stands at a character's start: one unit back from inside a pair.
  at = std::clamp<int64_t>(at, start, limit);
  const UChar* units = unitsOf(text);
  if (at > start && at < text->a && U16_IS_TRAIL(units[at]) && U16_IS_LEAD(units[at - 1])) --at;
  text->chunkOffset = static_cast<int32_t>(at - start);
  text->b = text->chunkOffset;
}

UBool accessChunk(UText* text, int64_t index, UBool forward) {
  const int64_t length = text->a;
  if (length == 0) return false;
  if (forward) {
    if (index >= length) {
      holdChunkOf(text, length - 1, length);
      return false;
    }
    const int64_t at = std::max<int64_t>(index, 0);
    holdChunkOf(text, at, at);
    return true;
  }
  if (index <= 0) {
    holdChunkOf(text, 0, 0);
    return false;
  }
  const int64_t at = std::min(index, length);
  holdChunkOf(text, at - 1, at);
  return true;
}

UText* cloneText(UText* dest, const UText* source, UBool deep, UErrorCode* status) {
  if (deep) {
    *status = U_UNSUPPORTED_ERROR;
    return dest;
  }
  UText* made = utext_setup(dest, 0, status);
  if (U_FAILURE(*status)) return made;
  made->providerProperties = source->providerProperties;
  made->pFuncs = source->pFuncs;
  made->context = source->context;
  made->p = source->p;
  made->a = source->a;
  made->chunkContents = source->chunkContents;
  made->chunkNativeStart = source->chunkNativeStart;
  made->chunkNativeLimit = source->chunkNativeLimit;
  made->chunkLength = source->chunkLength;
  made->nativeIndexingLimit = source->nativeIndexingLimit;
  made->chunkOffset = source->chunkOffset;
  made->b = source->b;
  return made;
}

int64_t textLength(UText* text) { return text->a; }

// Copies the units from `start` to `limit` (pinned to the text, and moved
// back to a character's start) and stands at the copy's end.
int32_t extractUnits(UText* text, int64_t start, int64_t limit, UChar* dest, int32_t capacity, UErrorCode* status) {
  if (U_FAILURE(*status)) return 0;
  if (capacity < 0 || (dest == nullptr && capacity > 0) || start > limit) {
    *status = U_ILLEGAL_ARGUMENT_ERROR;
    return 0;
  }
  const UChar* units = unitsOf(text);
  auto pinned = [&](int64_t index) {
    index = std::clamp<int64_t>(index, 0, text->a);
    if (index > 0 && index < text->a && U16_IS_TRAIL(units[index]) && U16_IS_LEAD(units[index - 1])) --index;
    return index;
  };
  start = pinned(start);
  limit = pinned(limit);
  const int32_t length = static_cast<int32_t>(limit - start);
  if (capacity > 0) std::memcpy(dest, units + start, sizeof(UChar) * static_cast<size_t>(std::min(length, capacity)));
  accessChunk(text, limit, true);
  if (length < capacity) {
    dest[length] = 0;
  } else if (length == capacity) {
    *status = U_STRING_NOT_TERMINATED_WARNING;
  } else {
    *status = U_BUFFER_OVERFLOW_ERROR;
  }
  return length;
}

const UTextFuncs kFuncs = {
    sizeof(UTextFuncs), 0, 0, 0, cloneText, textLength, accessChunk, extractUnits, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr};

}  // namespace

void ChatIcuText::open(UText& text, const icu::UnicodeString& units, ChatIcuBudget& budget, UErrorCode& status) {
  if (utext_setup(&text, 0, &status) == nullptr || U_FAILURE(status)) return;
  text.providerProperties = 1 << UTEXT_PROVIDER_STABLE_CHUNKS;
  text.pFuncs = &kFuncs;
  text.context = units.getBuffer();
  text.p = &budget;
  text.a = units.length();
  text.chunkContents = unitsOf(&text);
  text.chunkNativeStart = text.chunkNativeLimit = 0;
  text.chunkLength = text.nativeIndexingLimit = text.chunkOffset = 0;
  text.b = 0;
  accessChunk(&text, 0, true);
  // A text served whole is read on ICU's fast path, which tells nothing:
  // its reading is counted once here.
  if (servedWhole(&text)) budget.countRead(text.a);
}

}  // namespace gx
