#pragma once

#include <string>

#include "engine/extensions/controls/CCControl.h"

namespace gx {
class CCDictionary;
class CCSpriteFrame;
class CCString;
}  // namespace gx

namespace gx::extension {

class CCScale9Sprite;

/// Button modes: a normal button drops its highlight when the finger
/// lifts; a select button keeps it.
enum {
  CCControlButtonModeNormal = 1,
  CCControlButtonModeSelect = 2,
};

/// A colour kept as an object, so that a dictionary can hold it.
class CCColor3bObject : public CCObject {
 public:
  explicit CCColor3bObject(ccColor3B color) : value(color) {}
  ccColor3B value;
};

/// The push button: a title label over a nine-slice background, with the
/// title, title colour, title label and background kept per control state
/// (a state without an entry shows the Normal one). Touches become control
/// events and are offered to the layer's script touch handler, which may
/// refuse them; while pressed (zoom on) the button shrinks by 0.1 of its
/// resting scale.
class CCControlButton : public CCControl {
 public:
  CCControlButton() = default;
  ~CCControlButton() override;

  /// A button over a new empty "Helvetica" 12 label and an empty
  /// background; null when it cannot be initialised. Autoreleased.
  static CCControlButton* create();
  /// These three return null with a log line when the init fails (a label
  /// that is not a text node with a colour, or a null background).
  static CCControlButton* create(CCNode* label, CCScale9Sprite* backgroundSprite);
  static CCControlButton* create(const std::string& title, const char* fontName, float fontSize);
  static CCControlButton* create(CCScale9Sprite* backgroundSprite);

  bool init() override;
  /// False with a log line when the label lacks a text or a colour, or the
  /// background is null.
  virtual bool initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite);
  virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const char* fontName,
                                                   float fontSize);
  virtual bool initWithBackgroundSprite(CCScale9Sprite* backgroundSprite);

  virtual CCString* getCurrentTitle() { return m_currentTitle; }
  virtual ccColor3B getCurrentTitleColor() { return m_currentTitleColor; }
  virtual CCNode* getTitleLabel() { return m_titleLabel; }
  virtual void setTitleLabel(CCNode* label);
  virtual CCScale9Sprite* getBackgroundSprite() { return m_backgroundSprite; }
  virtual void setBackgroundSprite(CCScale9Sprite* sprite);
  virtual const CCSize& getPreferredSize() { return m_preferredSize; }
  /// (0, 0): the background follows the title and margins; otherwise every
  /// background takes the size. Lays out.
  virtual void setPreferredSize(const CCSize& size);
  virtual bool getZoomOnTouchDown() { return m_zoomOnTouchDown; }
  virtual void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
  virtual const CCPoint& getLabelAnchorPoint() { return m_labelAnchorPoint; }
  /// Also given to the current title label.
  virtual void setLabelAnchorPoint(const CCPoint& point);
  virtual int getButtonMode() { return m_buttonMode; }
  virtual void setButtonMode(int mode) { m_buttonMode = mode; }
  virtual CCDictionary* getTitleDispatchTable() { return m_titleDispatchTable; }
  virtual void setTitleDispatchTable(CCDictionary* table);
  virtual CCDictionary* getTitleColorDispatchTable() { return m_titleColorDispatchTable; }
  virtual void setTitleColorDispatchTable(CCDictionary* table);
  virtual CCDictionary* getTitleLabelDispatchTable() { return m_titleLabelDispatchTable; }
  virtual void setTitleLabelDispatchTable(CCDictionary* table);
  virtual CCDictionary* getBackgroundSpriteDispatchTable() { return m_backgroundSpriteDispatchTable; }
  virtual void setBackgroundSpriteDispatchTable(CCDictionary* table);
  virtual int getVerticalMargin() { return m_marginV; }
  virtual int getHorizontalMargin() { return m_marginH; }
  /// Stores both margins and lays out.
  virtual void setMargins(int marginH, int marginV);

  /// The state's title, else the Normal one, else null.
  virtual CCString* getTitleForState(CCControlState state);
  /// Null removes the state's title. Lays out when it is the current state.
  virtual void setTitleForState(CCString* title, CCControlState state);
  /// The state's colour, else the Normal one, else white.
  virtual ccColor3B getTitleColorForState(CCControlState state);
  virtual void setTitleColorForState(ccColor3B color, CCControlState state);
  virtual CCNode* getTitleLabelForState(CCControlState state);
  /// Replaces the state's label (hidden, anchor (0.5, 0.5), child at z 1;
  /// a system-font label loses its outline stroke). Nothing (with a log
  /// line) for null.
  virtual void setTitleLabelForState(CCNode* label, CCControlState state);
  /// Takes a system-font label as the Normal title and title label; any
  /// other node, or null, is refused with a log line.
  virtual void setTitleText(CCNode* label);
  /// A system-font label of the state's title in that font, size 12.
  virtual void setTitleTTFForState(const char* fontName, CCControlState state);
  /// The font of the state's system-font label, else "".
  virtual const char* getTitleTTFForState(CCControlState state);
  virtual void setTitleTTFSizeForState(float size, CCControlState state);
  virtual float getTitleTTFSizeForState(CCControlState state);
  /// A bitmap-font label of the state's title in that font file.
  virtual void setTitleBMFontForState(const char* fntFile, CCControlState state);
  /// The font file of the state's bitmap-font label, else "".
  virtual const char* getTitleBMFontForState(CCControlState state);
  virtual CCScale9Sprite* getBackgroundSpriteForState(CCControlState state);
  /// Replaces the state's background (hidden, anchor (0.5, 0.5)); nothing
  /// (with a log line) for null.
  virtual void setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state);
  virtual void setBackgroundSpriteFrameForState(CCSpriteFrame* frame, CCControlState state);

  /// Whether a touch began inside the enabled, visible button and has not
  /// ended (also when the script touch handler refused it).
  bool isPushed() const { return m_pushed; }

  unsigned char getOpacity() override { return m_opacity; }
  /// Also reaches the backgrounds of every state, shown or not.
  void setOpacity(unsigned char opacity) override;
  /// A change of the flag also drops the pressed look at once, in any phase
  /// of a touch: not highlighted, back at the resting scale (a zoom under
  /// way stops). A disabled button is no longer pushed.
  void setEnabled(bool enabled) override;
  void setSelected(bool selected) override;
  /// Sets the state (Highlighted, else Normal or Disabled as the button is
  /// enabled), lays out and, with zoom on, scales toward the resting scale
  /// (less 0.1 while highlighted, enabled and not selected) in 0.05 s; off
  /// the running stage it takes that scale at once and starts no action.
  void setHighlighted(bool highlighted) override;
  /// Shows the current state's title and background, sized to the title
  /// and margins or to the preferred size; the button encloses both.
  void needsLayout() override;

  bool touchBegan(CCTouch* touch, CCEvent* event) override;
  void touchMoved(CCTouch* touch, CCEvent* event) override;
  void touchEnded(CCTouch* touch, CCEvent* event) override;
  void touchCancelled(CCTouch* touch, CCEvent* event) override;

 private:
  template <typename Init>
  static CCControlButton* made(Init init);
  // Not highlighted and at the resting scale, when pressed-looking.
  void showUnpressed();
  // The state the button rests in: Normal, or Disabled when disabled.
  CCControlState unpressedState() const;

  CCString* m_currentTitle = nullptr;
  ccColor3B m_currentTitleColor = {255, 255, 255};
  bool m_adjustBackground = false;
  CCNode* m_titleLabel = nullptr;
  CCScale9Sprite* m_backgroundSprite = nullptr;
  CCSize m_preferredSize;
  bool m_zoomOnTouchDown = false;
  CCPoint m_labelAnchorPoint;
  int m_buttonMode = CCControlButtonModeNormal;
  bool m_pushed = false;
  bool m_parentInited = false;
  bool m_scaleRecorded = false;
  float m_restingScale = 1.0f;
  CCDictionary* m_titleDispatchTable = nullptr;
  CCDictionary* m_titleColorDispatchTable = nullptr;
  CCDictionary* m_titleLabelDispatchTable = nullptr;
  CCDictionary* m_backgroundSpriteDispatchTable = nullptr;
  int m_marginV = 0;
  int m_marginH = 0;
};

}  // namespace gx::extension
