#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"

namespace gx {
class CCArray;
class CCNode;
}  // namespace gx

namespace gx::extension {

class CCBone;
class CCBoneData;
class CCDecorativeDisplay;

/// The displays of one bone: one entry per display record, of which at most
/// one is shown. The display nodes are never node children: the armature
/// draws them.
class CCDisplayManager : public CCObject {
 public:
  ~CCDisplayManager() override;

  /// Remembers the bone (not retained) and builds the list from its data; true.
  bool init(CCBone* bone);
  /// Rebuilds the list from the record's displays (empty without a record).
  void initDisplayList(CCBoneData* boneData);
  /// Shows the entry at `index` (below 0: nothing). `force` keeps key frames
  /// from changing the display. An index past the list shows nothing (a log
  /// line names it, unless the bone has no displays at all).
  void changeDisplayByIndex(int index, bool force);
  void setCurrentDecorativeDisplay(CCDecorativeDisplay* display);
  /// The current node's box in the armature's space; zero without one.
  CCRect getBoundingBox();

  virtual void setVisible(bool visible);
  virtual bool isVisible() const { return m_visible; }
  /// Whether the point (in world space) lies on the shown skin.
  virtual bool containsPoint(const CCPoint& point);
  virtual bool containsPoint(float x, float y);
  virtual const bool& isDisplayForced() const { return m_displayForced; }
  virtual void setDisplayForced(const bool& forced) { m_displayForced = forced; }

  CCArray* getDecoDisplayList() { return m_decoDisplayList; }
  CCNode* getDisplayRenderNode() { return m_displayRenderNode; }
  CCDecorativeDisplay* getCurrentDecorativeDisplay() { return m_currentDecoDisplay; }
  /// The type of the shown display, or -1 when none is shown.
  int getCurrentDisplayType();

 private:
  CCArray* m_decoDisplayList = nullptr;
  CCNode* m_displayRenderNode = nullptr;
  CCDecorativeDisplay* m_currentDecoDisplay = nullptr;
  int m_displayIndex = -1;
  bool m_displayForced = false;
  bool m_visible = true;
  CCBone* m_bone = nullptr;
};

}  // namespace gx::extension
