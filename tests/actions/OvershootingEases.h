#pragma once

#include <functional>

#include "engine/actions/CCActionInterval.h"
#include "engine/actions/CCEaseBack.h"
#include "engine/actions/CCEaseElastic.h"

namespace gx::test {

/// An ease that overshoots, and how far.
struct Outer {
  const char* name;
  std::function<CCActionInterval*(CCActionInterval*)> wrap;
  // Path lengths its progress goes beyond 0..1: an elastic's exponential
  // factor and its sine are at most 1 in size (0.5 in and out), a back's
  // cubic dips and peaks by 0.100004 (0.10016 in and out).
  float reach;
};

inline const Outer kOuters[] = {
    {"ElasticIn", [](CCActionInterval* a) { return CCEaseElasticIn::create(a, 0.3f); }, 1},
    {"ElasticOut", [](CCActionInterval* a) { return CCEaseElasticOut::create(a, 0.3f); }, 1},
    {"ElasticInOut", [](CCActionInterval* a) { return CCEaseElasticInOut::create(a, 0.45f); },
     0.5f},
    {"BackIn", [](CCActionInterval* a) { return CCEaseBackIn::create(a); }, 0.1001f},
    {"BackOut", [](CCActionInterval* a) { return CCEaseBackOut::create(a); }, 0.1001f},
    {"BackInOut", [](CCActionInterval* a) { return CCEaseBackInOut::create(a); }, 0.1002f},
};

}  // namespace gx::test
