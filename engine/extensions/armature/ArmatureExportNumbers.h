#pragma once

#include <string>

namespace gx::extension {

/// The longest a movement or one of its bone timelines may last, in frames:
/// the frame counters are single precision, whole numbers only up to 2^24.
constexpr int kMaxMovementFrames = 1 << 24;

/// Whether a number read from an armature export lies within [low, high]
/// (so is finite). One that does not is refused with a log line naming the
/// attribute and its owner; the reader then takes the attribute as absent.
bool acceptExportNumber(double value, double low, double high, const char* attribute, const std::string& owner);

}  // namespace gx::extension
