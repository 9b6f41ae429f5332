/*
 * Draws one texture region as a stretchable 3 x 3 grid of sprites inside a batch node. The
 * factories and init forms narrow down to initWithBatchNode, which hands an image to
 * updateWithBatchNode; that cuts the pieces and adds them to the batch. A new image, frame or set
 * of insets goes through the same cut, so the pieces are replaced and not adjusted. Size changes
 * only mark the layout dirty, and the next visit places and scales the pieces. Without an image
 * the batch node and piece pointers stay null, which the setters and the layout allow for.
 */
#include "engine/extensions/controls/CCScale9Sprite.h"

#include "engine/core/CCArray.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx::extension {

namespace {

// One slot for each cell of the 3 x 3 grid.
constexpr unsigned int kPieceCapacity = 9;

// Tags and z orders of the pieces inside the batch node.
enum {
  kCentreTag = 0,
  kTopTag,
  kLeftTag,
  kRightTag,
  kBottomTag,
  kTopRightTag,
  kTopLeftTag,
  kBottomRightTag,
  kBottomLeftTag,
};
// Corners lie above edges and edges above the centre, should neighbours overlap.
constexpr int kCentreZ = 0;
constexpr int kEdgeZ = 1;
constexpr int kCornerZ = 2;

// An all-zero rectangle means "not given": the whole texture for a region, the grid of thirds for
// cap insets.
bool isZero(const CCRect& rect) { return rect.equals(CCRectZero); }

// Runs the given init on a new sprite. The sprite joins the autorelease pool only after success,
// so a failed one can be deleted here directly.
template <typename Init>
CCScale9Sprite* made(Init init) {
  auto* sprite = new CCScale9Sprite();
  if (init(sprite)) {
    sprite->autorelease();
    return sprite;
  }
  delete sprite;
  return nullptr;
}

}  // namespace

CCScale9Sprite::~CCScale9Sprite() {
  // The pieces and the batch node carry references of this object's own, besides those their
  // parents hold, so both must be given back here.
  releasePieces();
  if (m_batchNode) {
    m_batchNode->release();
  }
}

CCScale9Sprite* CCScale9Sprite::create() {
  auto* sprite = new CCScale9Sprite();
  sprite->autorelease();
  return sprite;
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, const CCRect& rect, const CCRect& capInsets) {
  return made([&](CCScale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, const CCRect& rect) {
  return made([&](CCScale9Sprite* s) { return s->initWithFile(file, rect); });
}

CCScale9Sprite* CCScale9Sprite::create(const CCRect& capInsets, const char* file) {
  return made([&](CCScale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file) {
  return made([&](CCScale9Sprite* s) { return s->initWithFile(file); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* frame, const CCRect& capInsets) {
  return made([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* frame) {
  return made([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(frame); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* name, const CCRect& capInsets) {
  return made([&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* name) {
  CCScale9Sprite* sprite = made([&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(name); });
  if (!sprite) {
    CCLogFormat("Could not allocate CCScale9Sprite()");
  }
  return sprite;
}

CCScale9Sprite* CCScale9Sprite::resizableSpriteWithCapInsets(const CCRect& capInsets) {
  if (!m_batchNode) {
    CCLogFormat("CCScale9Sprite: no image to make a resizable copy of");
    return nullptr;
  }
  // The copy needs its own batch node because a node has one parent and this one is already a
  // child here. Colour, opacity and content size are not carried over: the copy starts at the
  // region's size.
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_batchNode->getTexture(), kPieceCapacity);
  return made([&](CCScale9Sprite* s) {
    return s->initWithBatchNode(batch, m_spriteRect, m_spriteFrameRotated, capInsets);
  });
}

bool CCScale9Sprite::init() { return initWithBatchNode(nullptr, CCRectZero, CCRectZero); }

// Accepts a null batch and still succeeds, which is how a sprite without image comes about; the
// anchor is then left as it was.
bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, bool rotated,
                                       const CCRect& capInsets) {
  if (batch) {
    updateWithBatchNode(batch, rect, rotated, capInsets);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
  }
  m_positionsDirty = true;
  return true;
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect,
                                       const CCRect& capInsets) {
  return initWithBatchNode(batch, rect, false, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, const CCRect& rect, const CCRect& capInsets) {
  CCSpriteBatchNode* batch = file ? CCSpriteBatchNode::create(file, kPieceCapacity) : nullptr;
  // A failed load is only logged. The null batch goes on to initWithBatchNode, which returns true,
  // so the file factories hand back an imageless sprite and not null.
  if (!batch) {
    CCLogFormat("CCScale9Sprite: cannot load the image '%s'", file ? file : "(null)");
  }
  return initWithBatchNode(batch, rect, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, const CCRect& rect) {
  return initWithFile(file, rect, CCRectZero);
}

bool CCScale9Sprite::initWithFile(const CCRect& capInsets, const char* file) {
  return initWithFile(file, CCRectZero, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file) { return initWithFile(file, CCRectZero, CCRectZero); }

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* frame, const CCRect& capInsets) {
  if (!frame) {
    CCLogFormat("CCScale9Sprite: no sprite frame");
    return false;
  }
  // The frame's rectangle and turn travel together, since cutPiece needs both to find the pixels
  // in the texture.
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(frame->getTexture(), kPieceCapacity);
  return initWithBatchNode(batch, frame->getRect(), frame->isRotated(), capInsets);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* frame) {
  return initWithSpriteFrame(frame, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* name, const CCRect& capInsets) {
  CCSpriteFrame* frame = name ? CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name) : nullptr;
  if (!frame) {
    CCLogFormat("CCScale9Sprite: no sprite frame named '%s'", name ? name : "(null)");
    return false;
  }
  return initWithSpriteFrame(frame, capInsets);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* name) {
  return initWithSpriteFrameName(name, CCRectZero);
}

// Drops this object's references and nulls the pointers, so a second call does nothing. The batch
// node's references to its children are separate.
void CCScale9Sprite::releasePieces() {
  for (CCSprite** piece : {&m_topLeft, &m_top, &m_topRight, &m_left, &m_centre, &m_right,
                           &m_bottomLeft, &m_bottom, &m_bottomRight}) {
    if (*piece) {
      (*piece)->release();
      *piece = nullptr;
    }
  }
}

// Maps a cell of the shown picture to its place in the texture and returns a sprite whose first
// reference belongs to the caller.
CCSprite* CCScale9Sprite::cutPiece(const CCRect& cell) {
  const float l = m_spriteRect.origin.x;
  const float t = m_spriteRect.origin.y;
  CCRect stored(l + cell.origin.x, t + cell.origin.y, cell.size.width, cell.size.height);
  if (m_spriteFrameRotated) {
    // Stored turned a quarter clockwise: the picture's x runs down the
    // texture, its y from right to left.
    stored.origin.x = l + m_spriteRect.size.height - cell.origin.y - cell.size.height;
    stored.origin.y = t + cell.origin.x;
  }
  auto* piece = new CCSprite();
  piece->initWithTextureRectRotated(m_batchNode->getTexture(), stored, m_spriteFrameRotated);
  return piece;
}

bool CCScale9Sprite::updateWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, bool rotated,
                                         const CCRect& capInsets) {
  if (!batch || !batch->getTexture()) {
    CCLogFormat("CCScale9Sprite: no batch node or texture to cut");
    return false;
  }
  // Copied before the rebuild, to be given to the new pieces at the end.
  const unsigned char opacity = m_opacity;
  const ccColor3B color = m_color;
  // Keeps the batch alive while the children are removed and the old batch node is released; the
  // caller's batch may have no other lasting owner.
  batch->retain();
  removeAllChildrenWithCleanup(true);
  releasePieces();
  if (batch != m_batchNode) {
    if (m_batchNode) {
      m_batchNode->release();
    }
    m_batchNode = batch;
    m_batchNode->retain();
  }
  batch->release();
  // Clears the previous pieces when the same batch is cut again, and whatever children a batch
  // from outside brought along.
  m_batchNode->removeAllChildrenWithCleanup(true);

  // Keeps the insets as requested, even when zero; the grid really used goes to
  // m_capInsetsInternal.
  m_capInsets = capInsets;
  // A copy, because setCapInsets passes m_spriteRect itself as the rectangle.
  CCRect region = rect;
  if (isZero(region)) {
    const CCSize size = m_batchNode->getTexture()->getContentSize();
    region = CCRect(0, 0, size.width, size.height);
  }
  m_spriteRect = region;
  m_spriteFrameRotated = rotated;
  m_originalSize = region.size;
  m_preferredSize = m_originalSize;
  m_capInsetsInternal = capInsets;
  const float w = region.size.width;
  const float h = region.size.height;
  if (isZero(m_capInsetsInternal)) {
    // A 90 x 60 region gets the centre cell (30, 20, 30, 20), so every piece measures 30 x 20.
    m_capInsetsInternal = CCRect(w / 3, h / 3, w / 3, h / 3);
  }
  const float cx = m_capInsetsInternal.origin.x;
  const float cy = m_capInsetsInternal.origin.y;
  const float cw = m_capInsetsInternal.size.width;
  const float ch = m_capInsetsInternal.size.height;
  // The right column and bottom row take what the centre leaves. For a 100 x 50 region with insets
  // (20, 10, 50, 30), the right width is 100 - 20 - 50 = 30 and the bottom height 50 - 10 - 30 =
  // 10, so the bottom right piece is cut at (70, 40).
  const float rightWidth = w - cx - cw;
  const float bottomHeight = h - cy - ch;

  m_centre = cutPiece(CCRect(cx, cy, cw, ch));
  m_top = cutPiece(CCRect(cx, 0, cw, cy));
  m_bottom = cutPiece(CCRect(cx, cy + ch, cw, bottomHeight));
  m_left = cutPiece(CCRect(0, cy, cx, ch));
  m_right = cutPiece(CCRect(cx + cw, cy, rightWidth, ch));
  m_topLeft = cutPiece(CCRect(0, 0, cx, cy));
  m_topRight = cutPiece(CCRect(cx + cw, 0, rightWidth, cy));
  m_bottomLeft = cutPiece(CCRect(0, cy + ch, cx, bottomHeight));
  m_bottomRight = cutPiece(CCRect(cx + cw, cy + ch, rightWidth, bottomHeight));
  // The batch node takes a reference of its own to each piece, next to the one the member keeps.
  m_batchNode->addChild(m_centre, kCentreZ, kCentreTag);
  m_batchNode->addChild(m_top, kEdgeZ, kTopTag);
  m_batchNode->addChild(m_bottom, kEdgeZ, kBottomTag);
  m_batchNode->addChild(m_left, kEdgeZ, kLeftTag);
  m_batchNode->addChild(m_right, kEdgeZ, kRightTag);
  m_batchNode->addChild(m_topLeft, kCornerZ, kTopLeftTag);
  m_batchNode->addChild(m_topRight, kCornerZ, kTopRightTag);
  m_batchNode->addChild(m_bottomLeft, kCornerZ, kBottomLeftTag);
  m_batchNode->addChild(m_bottomRight, kCornerZ, kBottomRightTag);

  // Also marks the layout dirty, so the new pieces are placed at the next visit.
  setContentSize(region.size);
  // Needed on every cut, since the removal above detached the batch node even when it is being
  // reused.
  addChild(m_batchNode);
  if (m_spritesGenerated) {
    setOpacity(opacity);
    setColor(color);
  }
  m_spritesGenerated = true;
  return true;
}

void CCScale9Sprite::setSpriteFrame(CCSpriteFrame* frame) {
  if (!frame) {
    CCLogFormat("CCScale9Sprite: no sprite frame");
    return;
  }
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(frame->getTexture(), kPieceCapacity);
  updateWithBatchNode(batch, frame->getRect(), frame->isRotated(), CCRectZero);
  // Cleared directly and not through the setters, each of which would cut the pieces again. The
  // frame has just been cut with the default grid, which matches four zero insets.
  m_insetLeft = m_insetTop = m_insetRight = m_insetBottom = 0;
}

void CCScale9Sprite::setPreferredSize(const CCSize& size) {
  setContentSize(size);
  m_preferredSize = size;
}

void CCScale9Sprite::setCapInsets(const CCRect& capInsets) {
  if (!m_batchNode) {
    m_capInsets = capInsets;
    CCLogFormat("CCScale9Sprite: cap insets kept for an image not yet set");
    return;
  }
  // Saved because the cut resets the content size to the region's size; it is put back afterwards
  // so that new insets do not resize the sprite.
  const CCSize size = m_contentSize;
  updateWithBatchNode(m_batchNode, m_spriteRect, m_spriteFrameRotated, capInsets);
  setContentSize(size);
}

void CCScale9Sprite::setInsetLeft(float inset) {
  m_insetLeft = inset;
  updateCapInset();
}

void CCScale9Sprite::setInsetTop(float inset) {
  m_insetTop = inset;
  updateCapInset();
}

void CCScale9Sprite::setInsetRight(float inset) {
  m_insetRight = inset;
  updateCapInset();
}

void CCScale9Sprite::setInsetBottom(float inset) {
  m_insetBottom = inset;
  updateCapInset();
}

// Turns four edge distances into one centre rectangle. In a 40 x 30 region, left 5, top 6, right 7
// and bottom 8 give (5, 6, 28, 16). With all four at 0 the rectangle stays zero, which selects the
// grid of thirds and not a centre filling the region.
void CCScale9Sprite::updateCapInset() {
  CCRect insets;
  if (m_insetLeft != 0 || m_insetTop != 0 || m_insetRight != 0 || m_insetBottom != 0) {
    // Region-relative in the picture as shown, whatever the stored turn.
    insets = CCRect(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                    m_spriteRect.size.height - m_insetTop - m_insetBottom);
  }
  setCapInsets(insets);
}

namespace {

// Visits the batch node's children that have colour and opacity. Without a batch or a child list
// it does nothing, so the setters below can store a value before an image exists.
template <typename Fn>
void forEachPiece(CCSpriteBatchNode* batch, Fn fn) {
  CCArray* children = batch ? batch->getChildren() : nullptr;
  if (!children) {
    return;
  }
  for (unsigned int i = 0; i < children->count(); ++i) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i))) {
      fn(rgba);
    }
  }
}

}  // namespace

void CCScale9Sprite::setColor(const ccColor3B& color) {
  m_color = color;
  forEachPiece(m_batchNode, [&](CCRGBAProtocol* piece) { piece->setColor(color); });
}

void CCScale9Sprite::setOpacity(unsigned char opacity) {
  m_opacity = opacity;
  forEachPiece(m_batchNode, [&](CCRGBAProtocol* piece) { piece->setOpacity(opacity); });
}

void CCScale9Sprite::setOpacityModifyRGB(bool value) {
  m_opacityModifyRGB = value;
  forEachPiece(m_batchNode, [&](CCRGBAProtocol* piece) { piece->setOpacityModifyRGB(value); });
}

void CCScale9Sprite::setContentSize(const CCSize& size) {
  CCNode::setContentSize(size);
  // Placing is put off to the next visit, so several size changes in a row cost one layout.
  m_positionsDirty = true;
}

void CCScale9Sprite::setShaderProgram(CCGLProgram* program) {
  CCNode::setShaderProgram(program);
  // The base class may keep its old program; comparing afterwards stops the batch node from
  // getting one that this node did not take.
  if (getShaderProgram() != program) {
    return;  // refused, with its line
  }
  if (m_batchNode) {
    m_batchNode->setShaderProgram(program);
  } else {
    CCLogFormat("CCScale9Sprite: shader kept for an image not yet set");
  }
}

bool CCScale9Sprite::beginVisit() {
  // Must run before the base visit, so that the pieces are in place for the drawing that follows.
  if (m_positionsDirty) {
    updatePositions();
    m_positionsDirty = false;
  }
  return CCNode::beginVisit();
}

void CCScale9Sprite::updatePositions() {
  // The nine pieces are created and released together, so these five stand for all.
  if (!m_topLeft || !m_topRight || !m_bottomRight || !m_bottomLeft || !m_centre) {
    return;
  }
  const CCSize size = m_contentSize;
  // The corners keep their size and the centre takes the rest. A 30 x 30 region in thirds at
  // content size 100 x 60 leaves 100 - 10 - 10 = 80 by 60 - 10 - 10 = 40, so the 10 x 10 centre is
  // scaled by 8 and 4.
  const float sizableWidth = size.width - m_topLeft->getContentSize().width - m_topRight->getContentSize().width;
  const float sizableHeight =
      size.height - m_topLeft->getContentSize().height - m_bottomRight->getContentSize().height;
  const float horizontalScale = sizableWidth / m_centre->getContentSize().width;
  const float verticalScale = sizableHeight / m_centre->getContentSize().height;
  m_centre->setScaleX(horizontalScale);
  m_centre->setScaleY(verticalScale);
  const float rescaledWidth = m_centre->getContentSize().width * horizontalScale;
  const float rescaledHeight = m_centre->getContentSize().height * verticalScale;
  const float leftWidth = m_bottomLeft->getContentSize().width;
  const float bottomHeight = m_bottomLeft->getContentSize().height;
  for (CCSprite* piece : {m_topLeft, m_top, m_topRight, m_left, m_centre, m_right, m_bottomLeft,
                          m_bottom, m_bottomRight}) {
    // With the anchor at the bottom left, each position below is simply the piece's lower left
    // corner, whatever its scale.
    piece->setAnchorPoint(CCPointZero);
  }
  // Positions count upward from the bottom, while the cells were cut downward from the top. In the
  // 100 x 60 example the top right corner goes to (10 + 80, 10 + 40) = (90, 50) and ends exactly
  // at the content size.
  m_bottomLeft->setPosition(CCPoint(0, 0));
  m_bottomRight->setPosition(CCPoint(leftWidth + rescaledWidth, 0));
  m_topLeft->setPosition(CCPoint(0, bottomHeight + rescaledHeight));
  m_topRight->setPosition(CCPoint(leftWidth + rescaledWidth, bottomHeight + rescaledHeight));
  m_left->setPosition(CCPoint(0, bottomHeight));
  // Side edges stretch only in height, and the top and bottom edges only in width, so borders keep
  // their thickness. Sharing the centre's scales makes them meet the corners without a gap.
  m_left->setScaleY(verticalScale);
  m_right->setPosition(CCPoint(leftWidth + rescaledWidth, bottomHeight));
  m_right->setScaleY(verticalScale);
  m_bottom->setPosition(CCPoint(leftWidth, 0));
  m_bottom->setScaleX(horizontalScale);
  m_top->setPosition(CCPoint(leftWidth, bottomHeight + rescaledHeight));
  m_top->setScaleX(horizontalScale);
  m_centre->setPosition(CCPoint(leftWidth, bottomHeight));
}

}  // namespace gx::extension
