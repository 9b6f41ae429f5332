#pragma once

#include "engine/core/ccTypes.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

/// A menu item showing a text node (any node with both the label and the
/// colour protocols), which zooms to 1.2 times the item's scale while
/// pressed and shows the disabled colour while the item is disabled.
/// Colour, opacity and text calls skip a missing label.
class CCMenuItemLabel : public CCMenuItem, public CCRGBAProtocol {
 public:
  /// An autoreleased item over `label`; null when the label is null or
  /// lacks the label or colour protocol.
  static CCMenuItemLabel* create(CCNode* label, CCObject* listener = nullptr,
                                 SEL_MenuHandler selector = nullptr);
  /// Common item setup, disabled colour (126, 126, 126), then the label;
  /// false when the label is refused.
  bool initWithLabelNode(CCNode* label, CCObject* listener, SEL_MenuHandler selector);

  /// The label's text, then the item takes the label's content size.
  void setString(const char* text);

  virtual const ccColor3B& getDisabledColor() { return m_disabledColor; }
  /// Used at the next disabling.
  virtual void setDisabledColor(const ccColor3B& color) { m_disabledColor = color; }
  virtual CCNode* getLabel() { return m_label; }
  /// Makes `label` the item's child (anchor at its lower left) and the
  /// item's size, then removes the old label with cleanup. The current
  /// label changes nothing; null only removes the old one. Refused with a
  /// log line, keeping the old label: a node that already has a parent or
  /// lacks the label or colour protocol.
  virtual bool setLabel(CCNode* label);

  // Colour and opacity: the label's.
  void setColor(const ccColor3B& color) override;
  ccColor3B getColor() override;
  unsigned char getOpacity() override;
  void setOpacity(unsigned char opacity) override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

  /// When enabled: stops every action of the item (script-started ones
  /// included) and, when a press zoom was under way, puts back the scale it
  /// started from; then the base activation.
  void activate() override;
  /// When enabled: zooms to 1.2 times the scale found when no zoom was
  /// running, in 0.1 s.
  void selected() override;
  /// When enabled: zooms back to that scale in 0.1 s.
  void unselected() override;
  /// Disabling saves the label's colour and shows the disabled colour;
  /// enabling restores the saved colour.
  void setEnabled(bool enabled) override;

 protected:
  CCRGBAProtocol* labelColor() const;

  ccColor3B m_disabledColor = {126, 126, 126};
  CCNode* m_label = nullptr;
  ccColor3B m_colorBackup = {255, 255, 255};
  /// The scale a press zoom returns to; -1 until a press or release takes it.
  float m_originalScale = -1;
};

}  // namespace gx
