#pragma once

#include <string>

#include "engine/core/CCGeometry.h"

namespace gx {
class CCNode;
class CCLabelTTF;
class CCSprite;
}  // namespace gx

namespace gx::extension::RichTextDetail {

/// One laid-out piece of a rich text: a character, an emoticon or a line
/// break. The atom keeps a reference to its display node, so a node the
/// scripts remove from the rich text stays valid until the atom goes.
class CCBaseAtom {
 public:
  virtual ~CCBaseAtom();
  CCBaseAtom(const CCBaseAtom&) = delete;
  CCBaseAtom& operator=(const CCBaseAtom&) = delete;

  /// The display node; null for a line break.
  CCNode* getNode() const { return m_node; }
  /// The size recorded when the atom was made.
  const CCSize& getSize() const { return m_size; }
  /// Tints the atom with a packed 0xRRGGBB colour; nothing by default.
  virtual void setColor(int color);

 protected:
  CCBaseAtom() = default;
  /// Retains the node (null allowed) and records its content size.
  void setNode(CCNode* node);

  CCSize m_size;
  CCNode* m_node = nullptr;
};

/// One character shown by a system-font label of its own.
class CCTextAtom : public CCBaseAtom {
 public:
  /// A label showing `utf8` (one character) in the font; the label's anchor
  /// point is (0, 0).
  CCTextAtom(const std::string& utf8, const std::string& fontName, int fontSize);
  void setColor(int color) override;

  int getFontSize() const { return m_fontSize; }
  const std::string& getFontName() const { return m_fontName; }

 private:
  int m_fontSize = 0;
  std::string m_fontName;
};

/// One animated emoticon: a sprite running its frames forever.
class CCSpriteAtom : public CCBaseAtom {
 public:
  /// Null when the sprite frame cache holds no first frame for `name`
  /// (frames are named NAME0000.png, NAME0001.png, ... up to 100).
  static CCSpriteAtom* create(const std::string& name);
  void setColor(int color) override;

 private:
  CCSpriteAtom() = default;
};

/// A forced line break; no node.
class CCEolAtom : public CCBaseAtom {
 public:
  CCEolAtom() = default;
};

}  // namespace gx::extension::RichTextDetail
