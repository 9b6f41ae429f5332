#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/extensions/controls/CCInvocation.h"
#include "engine/nodes/CCLayer.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {
class CCArray;
class CCDictionary;
class CCTouch;
}  // namespace gx

namespace gx::extension {

/// Control events: single bits; a set of events is their OR. Bits above
/// bit 8 are ignored everywhere.
enum {
  CCControlEventTouchDown = 1 << 0,
  CCControlEventTouchDragInside = 1 << 1,
  CCControlEventTouchDragOutside = 1 << 2,
  CCControlEventTouchDragEnter = 1 << 3,
  CCControlEventTouchDragExit = 1 << 4,
  CCControlEventTouchUpInside = 1 << 5,
  CCControlEventTouchUpOutside = 1 << 6,
  CCControlEventTouchCancel = 1 << 7,
  CCControlEventValueChanged = 1 << 8,
};
constexpr int kControlEventTotalNumber = 9;

/// The one state a control is in (a value, not a mask).
using CCControlState = int;
enum {
  CCControlStateNormal = 1,
  CCControlStateHighlighted = 2,
  CCControlStateDisabled = 4,
  CCControlStateSelected = 8,
};

/// The base of the interactive widgets: a layer with a control state, the
/// enabled, selected and highlighted flags, a colour and opacity handed to
/// its children, and a target-action table that maps each control event to
/// the invocations registered for it. Subclasses turn touches into events
/// and call `sendActionsForControlEvents`.
class CCControl : public CCLayer, public CCRGBAProtocol {
 public:
  CCControl() = default;
  ~CCControl() override;

  /// State Normal, enabled, neither selected nor highlighted, default touch
  /// priority 1, an empty dispatch table. Touch stays off.
  bool init() override;

  unsigned char getOpacity() override { return m_opacity; }
  ccColor3B getColor() override { return m_color; }
  /// These store the value and pass it to every direct child that has a
  /// colour (children without one are skipped).
  void setColor(const ccColor3B& color) override;
  void setOpacity(unsigned char opacity) override;
  bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }
  void setOpacityModifyRGB(bool value) override;

  /// Read at the next registration with the touch dispatcher.
  virtual int getDefaultTouchPriority() { return m_defaultTouchPriority; }
  virtual void setDefaultTouchPriority(int priority) { m_defaultTouchPriority = priority; }
  virtual CCControlState getControlState() { return m_state; }
  /// State Normal when enabled, Disabled when not; then `needsLayout`.
  virtual void setEnabled(bool enabled);
  virtual bool isEnabled() { return m_enabled; }
  /// These two store the flag and call `needsLayout`; the state stays.
  virtual void setSelected(bool selected);
  virtual bool isSelected() { return m_selected; }
  virtual void setHighlighted(bool highlighted);
  virtual bool isHighlighted() { return m_highlighted; }
  /// Subclasses lay themselves out again; nothing here.
  virtual void needsLayout() {}

  /// For every event bit of the mask (ascending), every invocation of that
  /// event in registration order, with this control as sender.
  virtual void sendActionsForControlEvents(int controlEvents);
  /// One invocation per event bit of the mask; the same pair twice makes
  /// two entries.
  virtual void addTargetWithActionForControlEvents(CCObject* target, CCControlHandler action,
                                                   int controlEvents);
  /// Per event bit of the mask: with target and action both null, empties
  /// the event's list; otherwise removes every invocation matching the
  /// non-null ones.
  virtual void removeTargetWithActionForControlEvents(CCObject* target, CCControlHandler action,
                                                      int controlEvents);
  /// The touch's GL location in this control's node space.
  virtual CCPoint getTouchLocation(CCTouch* touch);
  /// Whether the touch lies on the control's bounding box (edges inside)
  /// where its ancestors show it (not clipped away by a scroll view); false
  /// without a parent.
  virtual bool isTouchInside(CCTouch* touch);

  void addTargetWithActionForControlEvent(CCObject* target, CCControlHandler action, int controlEvent);
  void removeTargetWithActionForControlEvent(CCObject* target, CCControlHandler action,
                                             int controlEvent);
  /// The event's invocation list, created empty when missing.
  CCArray* dispatchListForControlEvent(int controlEvent);
  /// False as soon as an ancestor is hidden; true at the root.
  bool hasVisibleParents();

  /// A targeted delegate: with the script touch handler's priority and
  /// swallowing when the layer holds one, else at the default touch
  /// priority, swallowing.
  void registerWithTouchDispatcher() override;

 protected:
  unsigned char m_opacity = 0;
  ccColor3B m_color = {0, 0, 0};
  bool m_opacityModifyRGB = false;
  int m_defaultTouchPriority = 0;
  CCControlState m_state = CCControlStateNormal;
  bool m_enabled = false;
  bool m_selected = false;
  bool m_highlighted = false;

 private:
  CCDictionary* m_dispatchTable = nullptr;
};

}  // namespace gx::extension
