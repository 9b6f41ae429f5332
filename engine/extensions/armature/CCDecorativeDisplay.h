#pragma once

#include "engine/core/CCObject.h"
#include "engine/extensions/armature/ArmatureSignals.h"

namespace gx {
class CCNode;
}  // namespace gx

namespace gx::extension {

class CCDisplayData;

/// One display a bone can show: its record and the node made from it (none
/// for a shader display).
class CCDecorativeDisplay : public CCObject, public ArmatureSlots {
 public:
  static CCDecorativeDisplay* create();
  ~CCDecorativeDisplay() override;

  virtual bool init() { return true; }
  virtual CCNode* getDisplay() { return m_display; }
  /// Retains the node; the same node again does nothing.
  virtual void setDisplay(CCNode* display);
  CCDisplayData* getDisplayData() { return m_displayData; }
  /// Retains the record.
  void setDisplayData(CCDisplayData* data);

 private:
  CCNode* m_display = nullptr;
  CCDisplayData* m_displayData = nullptr;
};

}  // namespace gx::extension
