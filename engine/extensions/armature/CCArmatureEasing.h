#pragma once

namespace gx::extension {

/// The easing curves that shape a segment between two key frames.
class CCArmatureEasing {
 public:
  /// The eased value of `t` (0 to 1) under the curve numbered `type`: 0
  /// linear, 1 to 3 sine, 4 to 6 quad, 7 to 9 cubic, 10 to 12 quart, 13 to 15
  /// quint, 16 to 18 expo, 19 to 21 circ, 22 to 24 elastic, 25 to 27 back,
  /// 28 to 30 bounce (in, out, in-out; bounce in, out, in-out). Any other
  /// number eases as sine in-out (2).
  static float ease(int type, float t);
};

}  // namespace gx::extension
