/*
 * Implements a push button that holds a title, title colour, label and background for each control
 * state and shows the set that fits the current one. The per-state setters fill four tables, and
 * needsLayout reads them, falling back to the Normal entry, to pick, size and centre the visible
 * label and background. The touch callbacks drive setHighlighted, which sets the state, lays the
 * button out and runs the press zoom, and then send the control events. Every init path ends in
 * initWithLabelAndBackgroundSprite; layout does nothing until that has set m_parentInited.
 */
#include "engine/extensions/controls/CCControlButton.h"

#include <algorithm>

#include "engine/actions/CCScaleTo.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCString.h"
#include "engine/extensions/controls/CCScale9Sprite.h"
#include "engine/nodes/CCLabelBMFont.h"
#include "engine/nodes/CCLabelTTF.h"
#include "engine/platform/CCCommon.h"

namespace gx::extension {

namespace {

// Tag of the press zoom action.
constexpr int kZoomActionTag = static_cast<int>(0xCCCB0001u);
constexpr float kZoomDuration = 0.05f;
// Subtracted from the resting scale, not multiplied: 1.0 goes to 0.9 and 2.0 goes to 1.9.
constexpr float kZoomDepth = 0.1f;

// Retaining setter: keeps `value`, drops the old one.
template <typename T>
void keep(T*& field, T* value) {
  if (field == value) {
    return;
  }
  // The new object is retained before the old one is released, since the old one may hold the last
  // other reference to it.
  if (value) {
    value->retain();
  }
  if (field) {
    field->release();
  }
  field = value;
}

// Smallest rectangle around both. For (0, 0, 80, 20) and (-8, -4, 96, 28) the corners are (-8, -4)
// and (88, 24), which gives a size of 96 x 28.
CCRect unionOf(const CCRect& a, const CCRect& b) {
  const float minX = std::min(a.getMinX(), b.getMinX());
  const float minY = std::min(a.getMinY(), b.getMinY());
  const float maxX = std::max(a.getMaxX(), b.getMaxX());
  const float maxY = std::max(a.getMaxY(), b.getMaxY());
  return CCRect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

// Storing null through keep releases each held object. The casts are needed because the template
// can't deduce its type from a bare nullptr.
CCControlButton::~CCControlButton() {
  keep(m_currentTitle, static_cast<CCString*>(nullptr));
  keep(m_titleLabel, static_cast<CCNode*>(nullptr));
  keep(m_titleDispatchTable, static_cast<CCDictionary*>(nullptr));
  keep(m_titleColorDispatchTable, static_cast<CCDictionary*>(nullptr));
  keep(m_titleLabelDispatchTable, static_cast<CCDictionary*>(nullptr));
  keep(m_backgroundSpriteDispatchTable, static_cast<CCDictionary*>(nullptr));
  keep(m_backgroundSprite, static_cast<CCScale9Sprite*>(nullptr));
}

// Shared ending of the create functions: runs the given init on a new button and returns it
// autoreleased, or deletes it and returns null when the init fails.
template <typename Init>
CCControlButton* CCControlButton::made(Init init) {
  auto* button = new CCControlButton();
  if (init(button)) {
    button->autorelease();
    return button;
  }
  delete button;
  return nullptr;
}

CCControlButton* CCControlButton::create() {
  return made([](CCControlButton* b) { return b->init(); });
}

CCControlButton* CCControlButton::create(CCNode* label, CCScale9Sprite* backgroundSprite) {
  return made([&](CCControlButton* b) { return b->initWithLabelAndBackgroundSprite(label, backgroundSprite); });
}

CCControlButton* CCControlButton::create(const std::string& title, const char* fontName, float fontSize) {
  return made([&](CCControlButton* b) { return b->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize); });
}

CCControlButton* CCControlButton::create(CCScale9Sprite* backgroundSprite) {
  return made([&](CCControlButton* b) { return b->initWithBackgroundSprite(backgroundSprite); });
}

bool CCControlButton::init() {
  return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Helvetica", 12), CCScale9Sprite::create());
}

bool CCControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const char* fontName,
                                                         float fontSize) {
  return initWithLabelAndBackgroundSprite(CCLabelTTF::create(title.c_str(), fontName, fontSize),
                                          CCScale9Sprite::create());
}

bool CCControlButton::initWithBackgroundSprite(CCScale9Sprite* backgroundSprite) {
  return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Arial", 30), backgroundSprite);
}

bool CCControlButton::initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite) {
  // The label must offer both a text and a colour, as both are read below to seed the Normal
  // state. A null label fails the same test, because dynamic_cast of null gives null.
  auto* text = dynamic_cast<CCLabelProtocol*>(label);
  auto* colored = dynamic_cast<CCRGBAProtocol*>(label);
  if (!text || !colored || !backgroundSprite) {
    CCLogFormat("CCControlButton: needs a label with a text and a colour, and a background");
    return false;
  }
  // The base version is named explicitly: the button's own init leads back into this function and
  // would recurse.
  if (!CCControl::init()) {
    return false;
  }
  // From here on needsLayout does real work. The calls to it made by the base init were ignored,
  // as the tables did not exist yet.
  m_parentInited = true;
  setTitleDispatchTable(CCDictionary::create());
  setTitleColorDispatchTable(CCDictionary::create());
  setTitleLabelDispatchTable(CCDictionary::create());
  setBackgroundSpriteDispatchTable(CCDictionary::create());

  setTouchEnabled(true);
  m_pushed = false;
  m_zoomOnTouchDown = true;
  m_restingScale = 1.0f;
  keep(m_currentTitle, static_cast<CCString*>(nullptr));
  m_adjustBackground = true;
  needsLayout();

  // A zero size selects the mode in which the background follows the title.
  setPreferredSize(CCSize(0, 0));
  m_zoomOnTouchDown = true;
  ignoreAnchorPointForPosition(false);
  setAnchorPoint(CCPoint(0.5f, 0.5f));

  setTitleLabel(label);
  setBackgroundSprite(backgroundSprite);
  // The label is not a child yet, so this white does not reach it and its own colour can still be
  // read below for the Normal state.
  setColor(ccc3(255, 255, 255));
  setOpacity(255);
  setOpacityModifyRGB(true);

  setTitleForState(CCString::create(text->getString() ? text->getString() : ""), CCControlStateNormal);
  setTitleColorForState(colored->getColor(), CCControlStateNormal);
  setTitleLabelForState(label, CCControlStateNormal);
  setBackgroundSpriteForState(backgroundSprite, CCControlStateNormal);

  setLabelAnchorPoint(CCPoint(0.5f, 0.5f));
  needsLayout();
  return true;
}

// Only holds a reference. Labels become children in setTitleLabelForState, and needsLayout points
// this field at the one for the current state.
void CCControlButton::setTitleLabel(CCNode* label) { keep(m_titleLabel, label); }

void CCControlButton::setBackgroundSprite(CCScale9Sprite* sprite) { keep(m_backgroundSprite, sprite); }

void CCControlButton::setTitleDispatchTable(CCDictionary* table) { keep(m_titleDispatchTable, table); }

void CCControlButton::setTitleColorDispatchTable(CCDictionary* table) { keep(m_titleColorDispatchTable, table); }

void CCControlButton::setTitleLabelDispatchTable(CCDictionary* table) { keep(m_titleLabelDispatchTable, table); }

void CCControlButton::setBackgroundSpriteDispatchTable(CCDictionary* table) {
  keep(m_backgroundSpriteDispatchTable, table);
}

void CCControlButton::setPreferredSize(const CCSize& size) {
  // Only a size that is zero both ways lets the background follow the title. With (100, 0) the
  // size counts as fixed, and needsLayout fills in the missing height from the title.
  if (size.width == 0 && size.height == 0) {
    m_adjustBackground = true;
  } else {
    m_adjustBackground = false;
    if (m_backgroundSpriteDispatchTable) {
      // Each state's background gets the size, not just the one on show, so a change of state does
      // not bring back an old size.
      for (CCDictElement* element : *m_backgroundSpriteDispatchTable) {
        static_cast<CCScale9Sprite*>(element->getObject())->setPreferredSize(size);
      }
    }
  }
  m_preferredSize = size;
  needsLayout();
}

void CCControlButton::setLabelAnchorPoint(const CCPoint& point) {
  m_labelAnchorPoint = point;
  if (m_titleLabel) {
    m_titleLabel->setAnchorPoint(point);
  }
}

void CCControlButton::setMargins(int marginH, int marginV) {
  m_marginV = marginV;
  m_marginH = marginH;
  needsLayout();
}

CCString* CCControlButton::getTitleForState(CCControlState state) {
  if (!m_titleDispatchTable) {
    return CCString::create("");
  }
  auto* title = static_cast<CCString*>(m_titleDispatchTable->objectForKey(state));
  // A state without its own title uses the Normal one, so the result can still be null when Normal
  // has none.
  return title ? title : static_cast<CCString*>(m_titleDispatchTable->objectForKey(CCControlStateNormal));
}

void CCControlButton::setTitleForState(CCString* title, CCControlState state) {
  if (!m_titleDispatchTable) {
    return;
  }
  // A null title ends here with the entry removed, which puts the state back on the Normal title.
  m_titleDispatchTable->removeObjectForKey(state);
  if (title) {
    m_titleDispatchTable->setObject(title, state);
  }
  // Only a change to the state on show needs a layout now; other states are read when the button
  // enters them. The other per-state setters follow the same rule.
  if (getControlState() == state) {
    needsLayout();
  }
}

ccColor3B CCControlButton::getTitleColorForState(CCControlState state) {
  if (!m_titleColorDispatchTable) {
    return ccc3(255, 255, 255);
  }
  auto* color = static_cast<CCColor3bObject*>(m_titleColorDispatchTable->objectForKey(state));
  if (!color) {
    color = static_cast<CCColor3bObject*>(m_titleColorDispatchTable->objectForKey(CCControlStateNormal));
  }
  return color ? color->value : ccc3(255, 255, 255);
}

void CCControlButton::setTitleColorForState(ccColor3B color, CCControlState state) {
  if (!m_titleColorDispatchTable) {
    return;
  }
  // The dictionary holds objects, so the colour is wrapped in one. The autorelease gives up the
  // reference from new, leaving the table's own.
  auto* object = new CCColor3bObject(color);
  object->autorelease();
  m_titleColorDispatchTable->removeObjectForKey(state);
  m_titleColorDispatchTable->setObject(object, state);
  if (getControlState() == state) {
    needsLayout();
  }
}

CCNode* CCControlButton::getTitleLabelForState(CCControlState state) {
  if (!m_titleLabelDispatchTable) {
    return nullptr;
  }
  auto* label = static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey(state));
  return label ? label : static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey(CCControlStateNormal));
}

// Replaces the state's label both in the table and among the children. The new label is added
// hidden, because only needsLayout decides which label shows, and at z-order 1 so that it draws
// above the backgrounds.
void CCControlButton::setTitleLabelForState(CCNode* label, CCControlState state) {
  if (!label || !m_titleLabelDispatchTable) {
    CCLogFormat("CCControlButton: no title label for state %d", state);
    return;
  }
  // Held across the removal: the label may be the one it replaces.
  label->retain();
  if (auto* previous = static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey(state))) {
    removeChild(previous, true);
    m_titleLabelDispatchTable->removeObjectForKey(state);
  }
  m_titleLabelDispatchTable->setObject(label, state);
  label->setVisible(false);
  label->setAnchorPoint(CCPoint(0.5f, 0.5f));
  addChild(label, 1);
  if (auto* ttf = dynamic_cast<CCLabelTTF*>(label)) {
    ttf->enableStroke(ccc3(0, 0, 0), 0, true);
  }
  label->release();
  if (getControlState() == state) {
    needsLayout();
  }
}

void CCControlButton::setTitleText(CCNode* label) {
  auto* ttf = dynamic_cast<CCLabelTTF*>(label);
  if (!ttf) {
    CCLogFormat("CCControlButton: setTitleText needs a system-font label");
    return;
  }
  // The title must be stored before the label. In the Normal state, storing the label triggers a
  // layout that writes the stored title into it, so the other order would overwrite the new text
  // with the old one before it was read.
  setTitleForState(CCString::create(ttf->getString()), CCControlStateNormal);
  setTitleLabelForState(ttf, CCControlStateNormal);
}

void CCControlButton::setTitleTTFForState(const char* fontName, CCControlState state) {
  // May be the Normal title when the state has none. The new label starts at size 12 whatever the
  // size of the label it replaces, so a size has to be set after the font.
  CCString* title = getTitleForState(state);
  setTitleLabelForState(CCLabelTTF::create(title ? title->getCString() : "", fontName, 12), state);
}

const char* CCControlButton::getTitleTTFForState(CCControlState state) {
  auto* ttf = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
  return ttf ? ttf->getFontName() : "";
}

void CCControlButton::setTitleTTFSizeForState(float size, CCControlState state) {
  // For a state without its own label this finds the Normal label, so the new size then shows in
  // every state that shares it. Labels that are not system-font labels are left alone.
  if (auto* ttf = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state))) {
    ttf->setFontSize(size);
  }
}

float CCControlButton::getTitleTTFSizeForState(CCControlState state) {
  auto* ttf = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
  return ttf ? ttf->getFontSize() : 0;
}

void CCControlButton::setTitleBMFontForState(const char* fntFile, CCControlState state) {
  CCString* title = getTitleForState(state);
  setTitleLabelForState(CCLabelBMFont::create(title ? title->getCString() : "", fntFile), state);
}

const char* CCControlButton::getTitleBMFontForState(CCControlState state) {
  auto* bmfont = dynamic_cast<CCLabelBMFont*>(getTitleLabelForState(state));
  return bmfont ? bmfont->getFntFile() : "";
}

CCScale9Sprite* CCControlButton::getBackgroundSpriteForState(CCControlState state) {
  if (!m_backgroundSpriteDispatchTable) {
    return nullptr;
  }
  auto* sprite = static_cast<CCScale9Sprite*>(m_backgroundSpriteDispatchTable->objectForKey(state));
  return sprite ? sprite
                : static_cast<CCScale9Sprite*>(m_backgroundSpriteDispatchTable->objectForKey(CCControlStateNormal));
}

// Follows the same steps as setTitleLabelForState: hold the sprite, drop the one it replaces, add
// it hidden and let needsLayout show it.
void CCControlButton::setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state) {
  if (!sprite || !m_backgroundSpriteDispatchTable) {
    CCLogFormat("CCControlButton: no background for state %d", state);
    return;
  }
  const CCSize preferred = m_preferredSize;
  // Keeps the sprite alive if it is the very one removed below.
  sprite->retain();
  if (auto* previous = static_cast<CCNode*>(m_backgroundSpriteDispatchTable->objectForKey(state))) {
    removeChild(previous, true);
    m_backgroundSpriteDispatchTable->removeObjectForKey(state);
  }
  m_backgroundSpriteDispatchTable->setObject(sprite, state);
  sprite->setVisible(false);
  sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
  addChild(sprite);
  // Applied only when a preferred size is set. The sprite first gets a size one larger each way,
  // so the second call is a change even if it already had that size: for 100 x 40 it receives 101
  // x 41, then 100 x 40.
  if (preferred.width != 0 || preferred.height != 0) {
    sprite->setPreferredSize(CCSize(preferred.width + 1, preferred.height + 1));
    sprite->setPreferredSize(preferred);
  }
  sprite->release();
  if (getControlState() == state) {
    needsLayout();
  }
}

void CCControlButton::setBackgroundSpriteFrameForState(CCSpriteFrame* frame, CCControlState state) {
  setBackgroundSpriteForState(CCScale9Sprite::createWithSpriteFrame(frame), state);
}

void CCControlButton::setOpacity(unsigned char opacity) {
  CCControl::setOpacity(opacity);
  if (m_backgroundSpriteDispatchTable) {
    for (CCDictElement* element : *m_backgroundSpriteDispatchTable) {
      static_cast<CCScale9Sprite*>(element->getObject())->setOpacity(opacity);
    }
  }
}

void CCControlButton::setEnabled(bool enabled) {
  // Compared before the base call, which overwrites m_enabled.
  const bool changed = enabled != m_enabled;
  CCControl::setEnabled(enabled);
  // Whatever phase of a touch the change comes in, the button drops its
  // pressed look at once; a disabled one is no longer pushed either. The
  // same flag set again leaves a press alone.
  if (changed) {
    if (!enabled) {
      m_pushed = false;
    }
    showUnpressed();
  }
  needsLayout();
}

// Clears the pressed look without going through setHighlighted, which would set the state again
// and start a new zoom. The scale jumps back at once, and only if a resting scale has been
// recorded; a button that is neither highlighted nor zooming is left untouched.
void CCControlButton::showUnpressed() {
  const bool zooming = getActionByTag(kZoomActionTag) != nullptr;
  if (!m_highlighted && !zooming) {
    return;
  }
  m_highlighted = false;
  if (zooming) {
    stopActionByTag(kZoomActionTag);
  }
  if (m_scaleRecorded) {
    setScale(m_restingScale);
  }
}

// The state to return to after a press; a disabled button must not come back as Normal.
CCControlState CCControlButton::unpressedState() const {
  return m_enabled ? CCControlStateNormal : CCControlStateDisabled;
}

void CCControlButton::setSelected(bool selected) {
  CCControl::setSelected(selected);
  needsLayout();
}

void CCControlButton::setHighlighted(bool highlighted) {
  // Set before the base call, because that call runs needsLayout, which picks title and background
  // by this state.
  m_state = highlighted ? CCControlStateHighlighted : unpressedState();
  CCControl::setHighlighted(highlighted);
  // A zoom still running would go on changing the scale against the one started below.
  if (getActionByTag(kZoomActionTag)) {
    stopActionByTag(kZoomActionTag);
  }
  needsLayout();
  if (!m_zoomOnTouchDown) {
    return;
  }
  // Recorded once and not on each press, since a press can arrive in the middle of a zoom. With a
  // resting scale of 1.0 and a release zoom that has reached 0.95, the next press still aims at
  // 0.9 and not at 0.85.
  if (!m_scaleRecorded) {
    m_restingScale = getScale();
    m_scaleRecorded = true;
  }
  // A selected or disabled button goes to its resting scale even when highlighted.
  const bool pressed = isHighlighted() && isEnabled() && !isSelected();
  const float scale = pressed ? m_restingScale - kZoomDepth : m_restingScale;
  // Off the running stage (a handler took the button away, or it was never
  // shown) the scale is taken at once: a zoom there would wait, paused, and
  // keep a button set aside for good.
  if (!isRunning()) {
    setScale(scale);
    return;
  }
  CCAction* zoom = CCScaleTo::create(kZoomDuration, scale);
  zoom->setTag(kZoomActionTag);
  runAction(zoom);
}

// Runs in two passes: choose and fill the label and background for the state, then measure both,
// take the union as the button's size and centre them in it. Safe to repeat, as it works from the
// tables and the state each time.
void CCControlButton::needsLayout() {
  if (!m_parentInited) {
    return;
  }
  // These fields still point at the previous state's nodes. They are hidden before the fields move
  // on, or the old label and background would stay on screen.
  if (m_titleLabel) {
    m_titleLabel->setVisible(false);
  }
  if (m_backgroundSprite) {
    m_backgroundSprite->setVisible(false);
  }
  setLabelAnchorPoint(m_labelAnchorPoint);
  const CCControlState state = getControlState();
  keep(m_currentTitle, getTitleForState(state));
  m_currentTitleColor = getTitleColorForState(state);

  // Still based on the old content size. That is enough for measuring, since the union's size
  // depends on how the two boxes lie to each other and not on where their shared centre is.
  const CCPoint centre(m_contentSize.width / 2, m_contentSize.height / 2);
  setTitleLabel(getTitleLabelForState(state));
  if (m_titleLabel) {
    if (auto* text = dynamic_cast<CCLabelProtocol*>(m_titleLabel); text && m_currentTitle) {
      text->setString(m_currentTitle->getCString());
    }
    if (auto* colored = dynamic_cast<CCRGBAProtocol*>(m_titleLabel)) {
      colored->setColor(m_currentTitleColor);
    }
    m_titleLabel->setPosition(centre);
  }
  setBackgroundSprite(getBackgroundSpriteForState(state));
  if (m_backgroundSprite) {
    m_backgroundSprite->setPosition(centre);
  }

  const CCSize titleSize = m_titleLabel ? m_titleLabel->boundingBox().size : CCSize(0, 0);
  if (m_backgroundSprite) {
    if (m_adjustBackground) {
      // The margins count on both sides: an 80 x 20 title with margins 8 and 4 gives a 96 x 28
      // background.
      m_backgroundSprite->setContentSize(
          CCSize(titleSize.width + 2.0f * m_marginH, titleSize.height + 2.0f * m_marginV));
    } else {
      // Each axis without a preferred value takes the title's: a preferred size of 100 x 0 with an
      // 80 x 20 title gives 100 x 20.
      CCSize size = m_backgroundSprite->getPreferredSize();
      if (size.width <= 0) {
        size.width = titleSize.width;
      }
      if (size.height <= 0) {
        size.height = titleSize.height;
      }
      m_backgroundSprite->setContentSize(size);
    }
  }

  const CCRect titleBox = m_titleLabel ? m_titleLabel->boundingBox() : CCRectZero;
  const CCRect backgroundBox = m_backgroundSprite ? m_backgroundSprite->boundingBox() : CCRectZero;
  // The button covers whichever is larger on each axis. A title of 120 x 20 centred on a 100 x 40
  // background gives 120 x 40.
  setContentSize(unionOf(titleBox, backgroundBox).size);

  // The content size has just changed, so both nodes are centred again before they are shown.
  const CCPoint middle(m_contentSize.width / 2, m_contentSize.height / 2);
  if (m_titleLabel) {
    m_titleLabel->setPosition(middle);
    m_titleLabel->setVisible(true);
  }
  if (m_backgroundSprite) {
    m_backgroundSprite->setPosition(middle);
    m_backgroundSprite->setVisible(true);
  }
}

bool CCControlButton::touchBegan(CCTouch* touch, CCEvent* event) {
  if (!isTouchInside(touch) || !isEnabled() || !isVisible()) {
    return false;
  }
  m_state = CCControlStateHighlighted;
  m_pushed = true;
  // A script touch handler may refuse the touch; without one the button
  // takes it, under a script engine too (nothing else could press it then).
  if (getScriptTouchHandlerEntry() && !CCLayer::touchBegan(touch, event)) {
    return false;
  }
  // Disabled by the handler: the touch is claimed, the button stays as it is.
  if (!isEnabled()) {
    return true;
  }
  // Highlighting comes before the event, so handlers find the button already in its pressed state.
  setHighlighted(true);
  sendActionsForControlEvents(CCControlEventTouchDown);
  return true;
}

void CCControlButton::touchMoved(CCTouch* touch, CCEvent* event) {
  // A touch that began on the button goes on reporting moves after the button was disabled or
  // selected; these only take off a leftover highlight and send no drag event.
  if (!isEnabled() || !isPushed() || isSelected()) {
    if (isHighlighted()) {
      setHighlighted(false);
    }
    return;
  }
  const bool inside = isTouchInside(touch);
  // The highlight flag remembers whether the last move was inside. A finger that slides within the
  // button, leaves, wanders outside and returns sends DragInside, DragExit, DragOutside and
  // DragEnter in turn.
  if (inside && isHighlighted()) {
    sendActionsForControlEvents(CCControlEventTouchDragInside);
  } else if (inside) {
    m_state = CCControlStateHighlighted;
    setHighlighted(true);
    sendActionsForControlEvents(CCControlEventTouchDragEnter);
  } else if (isHighlighted()) {
    m_state = CCControlStateNormal;
    setHighlighted(false);
    sendActionsForControlEvents(CCControlEventTouchDragExit);
  } else {
    sendActionsForControlEvents(CCControlEventTouchDragOutside);
  }
  CCLayer::touchMoved(touch, event);
}

void CCControlButton::touchEnded(CCTouch* touch, CCEvent* event) {
  m_state = unpressedState();
  m_pushed = false;
  // The layer's handling runs only while highlighted, so it has to come before the highlight is
  // cleared below.
  if (isHighlighted()) {
    CCLayer::touchEnded(touch, event);
  }
  // In any other button mode the highlight stays on after the release.
  if (m_buttonMode == CCControlButtonModeNormal && isEnabled()) {
    setHighlighted(false);
  }
  // Sent last, when the button is no longer pushed, so a handler does not act on a button still in
  // mid-press.
  sendActionsForControlEvents(isTouchInside(touch) ? CCControlEventTouchUpInside : CCControlEventTouchUpOutside);
}

// Unlike touchEnded, this drops the highlight in every button mode and sends a single event
// wherever the touch was.
void CCControlButton::touchCancelled(CCTouch* touch, CCEvent* event) {
  m_state = unpressedState();
  m_pushed = false;
  setHighlighted(false);
  sendActionsForControlEvents(CCControlEventTouchCancel);
  CCLayer::touchCancelled(touch, event);
}

}  // namespace gx::extension
