#pragma once

#include <cstdint>
#include <string>

#include "LabelFixture.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/platform/CCEGLViewProtocol.h"

namespace gx {
class CCMenu;
class CCScene;
class CCSprite;
}  // namespace gx

namespace gx::test {

/// Every menu test writes what happened here, entries separated by spaces.
extern std::string g_menuLog;

/// An item of a given size that logs "<name>+" when selected and "<name>-"
/// when unselected.
class ProbeItem : public CCMenuItem {
 public:
  static ProbeItem* create(const char* name, float width, float height, CCObject* listener,
                           SEL_MenuHandler selector);
  void selected() override;
  void unselected() override;

 private:
  std::string m_name;
};

/// The native callback target: logs "<name>!" for the activated item, and
/// its scale when asked.
class TapRecorder : public CCObject {
 public:
  void tapped(CCObject* item);
  bool logScale = false;
};

/// Label fixture with a 256 x 256 window shown 1:1 in a running scene under
/// the 2D projection: GL point (x, y) is view pixel (x, 256 - y).
class MenuTest : public LabelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:  // for the lambdas of case tables

  CCScene* scene();
  /// A touch phase through the GL view's entry points, at GL point (x, y).
  void touch(void (CCEGLViewProtocol::*phase)(int, const intptr_t[], const float[], const float[]),
             intptr_t id, float x, float y);
  void began(float x, float y, intptr_t id = 1) { touch(&CCEGLViewProtocol::onTouchesBegan, id, x, y); }
  void moved(float x, float y, intptr_t id = 1) { touch(&CCEGLViewProtocol::onTouchesMoved, id, x, y); }
  void ended(float x, float y, intptr_t id = 1) { touch(&CCEGLViewProtocol::onTouchesEnded, id, x, y); }
  /// One frame of `seconds` through the director's scheduler, after a frame
  /// of 0 s in which newly started actions take their first step.
  void frame(float seconds);
  /// Adds a layer under everything that takes single touches at priority 0,
  /// logs "layer" for each touch offered to it and claims it.
  void addBackLayer();
  /// A 16 x 16 sprite of one colour, from a PNG written into the folder.
  CCSprite* solidSprite(const std::string& name, Rgba color);
  /// Drains the autorelease pool: what only the pool held goes.
  static void drainPool();
  /// The log since the last call, trimmed.
  static std::string takeLog();

  TapRecorder* m_recorder = nullptr;
};

}  // namespace gx::test
