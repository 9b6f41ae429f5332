#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCDictionary;
class CCSpriteFrame;

/// One entry of an animation: the sprite frame shown, how many time units it
/// lasts, and a dictionary carried along for scripts (may be null).
class CCAnimationFrame : public CCObject {
 public:
  CCAnimationFrame() = default;
  /// Releases the sprite frame and the user info.
  ~CCAnimationFrame() override;

  /// Stores the three through their setters; true.
  bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);
  /// A copy of the sprite frame and of the user info, the same delay units.
  CCObject* copyWithZone(CCZone* zone) override;

  virtual CCSpriteFrame* getSpriteFrame() const { return m_spriteFrame; }
  /// Retains the new frame and releases the old one.
  virtual void setSpriteFrame(CCSpriteFrame* spriteFrame);
  virtual float getDelayUnits() const { return m_delayUnits; }
  virtual void setDelayUnits(float delayUnits) { m_delayUnits = delayUnits; }
  virtual CCDictionary* getUserInfo() const { return m_userInfo; }
  /// Retains the new dictionary and releases the old one.
  virtual void setUserInfo(CCDictionary* userInfo);

 private:
  CCSpriteFrame* m_spriteFrame = nullptr;
  float m_delayUnits = 0;
  CCDictionary* m_userInfo = nullptr;
};

}  // namespace gx
