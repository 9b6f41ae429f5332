#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"

namespace gx {

class CCArray;
class CCSpriteFrame;
class CCTexture2D;

/// An ordered list of animation frames (`CCAnimationFrame`), each lasting a
/// number of time units; the length of one unit in seconds, how many times
/// the list plays, and whether the sprite gets its original frame back when
/// playback ends. The total of the frames' delay units is kept with the list.
class CCAnimation : public CCObject {
 public:
  CCAnimation() = default;
  /// Releases the frames.
  ~CCAnimation() override;

  /// No frames, delay per unit 0, one loop. Autoreleased.
  static CCAnimation* create();
  /// One frame of one unit per sprite frame of the array (up to its end or
  /// a null element; a null array gives none), one loop. Autoreleased.
  static CCAnimation* createWithSpriteFrames(CCArray* spriteFrames, float delayPerUnit = 0);
  /// Copies of the given animation frames (a null array gives none).
  /// Autoreleased.
  static CCAnimation* create(CCArray* animationFrames, float delayPerUnit, unsigned int loops);

  bool init();
  bool initWithSpriteFrames(CCArray* spriteFrames, float delayPerUnit);
  bool initWithAnimationFrames(CCArray* animationFrames, float delayPerUnit, unsigned int loops);
  /// An animation of copies of the frames, with the same delay per unit,
  /// loops and restore flag.
  CCObject* copyWithZone(CCZone* zone) override;

  /// Appends a frame of one unit.
  void addSpriteFrame(CCSpriteFrame* spriteFrame);
  /// Appends a frame of the whole image of the file; nothing, with a log
  /// line, when the texture cache cannot load it.
  void addSpriteFrameWithFileName(const char* fileName);
  /// Appends a frame of the texture's rect (points).
  void addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect);

  virtual float getTotalDelayUnits() const { return m_totalDelayUnits; }
  virtual float getDelayPerUnit() const { return m_delayPerUnit; }
  virtual void setDelayPerUnit(float delayPerUnit) { m_delayPerUnit = delayPerUnit; }
  /// Total delay units times delay per unit, in seconds.
  virtual float getDuration() const { return m_totalDelayUnits * m_delayPerUnit; }
  virtual CCArray* getFrames() const { return m_frames; }
  /// Retains the new array of animation frames, releases the old one and
  /// sums the new frames' delay units into the total.
  virtual void setFrames(CCArray* frames);
  virtual bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
  virtual void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
  virtual unsigned int getLoops() const { return m_loops; }
  virtual void setLoops(unsigned int loops) { m_loops = loops; }

 private:
  float m_totalDelayUnits = 0;
  float m_delayPerUnit = 0;
  CCArray* m_frames = nullptr;
  bool m_restoreOriginalFrame = false;
  unsigned int m_loops = 0;
};

}  // namespace gx
