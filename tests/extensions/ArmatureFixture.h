#pragma once

#include <string>

#include "support/EngineTest.h"
#include "support/TemporaryFolder.h"

namespace gx::test {

/// One small skeleton, written as an XML export: three bones with parent
/// links, sprite and nested-armature displays, two movements with bone
/// timelines, delays, scales, "NaN" easings, events and colour, and a
/// sub-texture with a contour. The arm's frames are given in armature space
/// over translation-only frames of its parent.
extern const char* const kHeroXml;
/// The same skeleton as a JSON export, written with the values the XML rules
/// produce (y negated, skews in radians, "dl" less 1, pivots as fractions,
/// the arm's frames relative to the body's, contour points reversed), plus
/// the fields only JSON carries (a bone transform and colour, texture size).
extern const char* const kHeroJson;

/// Headless engine with a temporary folder as the only search path; the
/// armature data and the file utilities are purged afterwards.
class ArmatureFixture : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string write(const std::string& name, const std::string& bytes) { return m_folder.write(name, bytes); }
  /// Loads an export file through the data manager; returns the log output.
  std::string load(const std::string& name);

  TemporaryFolder m_folder;
};

}  // namespace gx::test
