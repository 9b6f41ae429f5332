#pragma once

#include <string>
#include <vector>

#include "support/GLTestContext.h"
#include "support/TemporaryFolder.h"

namespace gx {
class CCScene;
class EAGLView;
class ScriptedTextFieldInput;
}  // namespace gx

namespace gx::extension {
class CCEditBox;
class CCScale9Sprite;
}

namespace gx::test {

class KeyboardRecorder;

/// Fixture for edit-box tests: the platform view over a 256 x 256 offscreen
/// surface (content scale 1) as the director's view, design size 256 x 256
/// shown 1:1, a running scene, the keyboard covering the lowest 100 points,
/// and the scripted text input installed. View point (x, y) is design point
/// (x, 256 - y).
class EditBoxTest : public GLTest {
 public:
  /// A box of the size over a blue nine-slice background, autoreleased.
  static extension::CCEditBox* box(float width, float height);
  /// A blue nine-slice sprite, autoreleased.
  static extension::CCScale9Sprite* background();

 protected:
  void SetUp() override;
  void TearDown() override;

  CCScene* scene();
  /// A tap (down and up) at design point (x, y) through the platform view.
  void tap(float x, float y);
  /// Draws a frame through the director and reads it back (top row first).
  std::vector<Rgba> drawFrame();
  /// The keyboard notifications since the last call.
  std::string takeKeyboard();

  TemporaryFolder m_folder;
  EAGLView* m_platformView = nullptr;
  ScriptedTextFieldInput* m_input = nullptr;
  KeyboardRecorder* m_keyboard = nullptr;
};

}  // namespace gx::test
