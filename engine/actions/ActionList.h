#pragma once

#include <cstdarg>
#include <vector>

#include "engine/actions/CCFiniteTimeAction.h"

namespace gx {

class CCArray;

/// `first` followed by the actions of `rest` up to its terminating null.
std::vector<CCFiniteTimeAction*> ccActionListFromArgs(CCFiniteTimeAction* first, va_list rest);

/// The actions of `array` in order, or false with one log line naming
/// `owner` (the class whose create was called) when the array is null or
/// empty or holds something other than a finite-time action.
bool ccActionListFromArray(CCArray* array, const char* owner,
                           std::vector<CCFiniteTimeAction*>* actions);

}  // namespace gx
