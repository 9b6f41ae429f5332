/*
 * Keeps an array of quads in memory, mirrors it into vertex buffers and draws runs of it with one
 * texture in a single call. Edits touch only the array and mark it dirty; the next draw uploads
 * every quad in use into the next buffer of a ring. Removing quads near the beginning may advance
 * m_quads and leave m_front free slots before it, so the allocation starts at m_quads - m_front.
 * Code that needs slots past the quads in use must first reclaim that space with takeBackFront.
 * Resizing and a return to the foreground rebuild all GL objects from the array.
 */
#include "engine/rendering/CCTextureAtlas.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/CCNotificationCenter.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"
#include "engine/rendering/ccQuadBuffers.h"

namespace gx {

namespace {
const char* const kForegroundEvent = "event_come_to_foreground";
constexpr size_t kQuadSize = sizeof(ccV3F_C4B_T2F_Quad);
constexpr size_t kIndicesPerQuad = 6;

// True when [index, index + amount) lies within [0, limit); otherwise logs
// the operation and the range at fault.
bool inRange(const char* operation, unsigned int index, unsigned int amount, unsigned int limit,
             const char* what) {
  // Written as a subtraction because index + amount could wrap: 4294967295 + 2 is 1 in 32 bits.
  // The first test keeps limit - index from going below zero.
  if (index <= limit && amount <= limit - index) return true;
  // An empty range has no last quad to name, so it gets its own message.
  if (amount == 0) {
    CCLog("CCTextureAtlas::%s: index %u is past the %u %s", operation, index, limit, what);
  } else {
    CCLog("CCTextureAtlas::%s: quads %u to %llu lie outside the %u %s", operation, index,
          static_cast<unsigned long long>(index) + amount - 1, limit, what);
  }
  return false;
}
}  // namespace

CCTextureAtlas::CCTextureAtlas() = default;

CCTextureAtlas::~CCTextureAtlas() {
  // The block begins m_front quads before m_quads, and free needs its original address.
  std::free(m_quads - m_front);
  std::free(m_indices);
  // An atlas whose init failed has no GL objects and skips this.
  if (m_indexBuffer) deleteGLObjects();
  if (m_texture) m_texture->release();
  if (m_observing) {
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kForegroundEvent);
  }
}

CCTextureAtlas* CCTextureAtlas::create(const char* file, unsigned int capacity) {
  auto* atlas = new CCTextureAtlas();
  if (atlas->initWithFile(file, capacity)) {
    // The caller gets an autoreleased atlas and must retain it to keep it.
    atlas->autorelease();
    return atlas;
  }
  atlas->release();
  return nullptr;
}

CCTextureAtlas* CCTextureAtlas::createWithTexture(CCTexture2D* texture, unsigned int capacity) {
  auto* atlas = new CCTextureAtlas();
  if (atlas->initWithTexture(texture, capacity)) {
    atlas->autorelease();
    return atlas;
  }
  atlas->release();
  return nullptr;
}

bool CCTextureAtlas::initWithFile(const char* file, unsigned int capacity) {
  // The texture cache logs a file it cannot load.
  CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
  return texture && initWithTexture(texture, capacity);
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
  // Indices are 16-bit, so one buffer can address 65536 vertices, which is 65536 / 4 = 16384
  // quads.
  if (capacity > kMaxCapacity) {
    CCLog("CCTextureAtlas: a capacity of %u quads is above the limit of %u", capacity,
          kMaxCapacity);
    return false;
  }
  auto* quads = static_cast<ccV3F_C4B_T2F_Quad*>(capacity ? std::calloc(capacity, kQuadSize) : nullptr);
  auto* indices = static_cast<GLushort*>(
      capacity ? std::calloc(capacity * kIndicesPerQuad, sizeof(GLushort)) : nullptr);
  // Nothing in the atlas has changed yet. Freeing null is harmless, so it doesn't matter which of
  // the two allocations failed. A capacity of 0 is valid and has no arrays.
  if (capacity && (!quads || !indices)) {
    std::free(quads);
    std::free(indices);
    CCLog("CCTextureAtlas: out of memory for %u quads", capacity);
    return false;
  }
  setTexture(texture);
  m_quads = quads;
  m_indices = indices;
  m_capacity = capacity;
  m_totalQuads = 0;
  // Keeps a repeated init from registering twice, since the destructor removes the observer once.
  if (!m_observing) {
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, static_cast<SEL_CallFuncO>(&CCTextureAtlas::listenBackToForeground),
        kForegroundEvent, nullptr);
    m_observing = true;
  }
  fillIndices();
  setupGLObjects();
  m_dirty = true;
  return true;
}

void CCTextureAtlas::fillIndices() { ccFillQuadIndices(m_indices, m_capacity); }

void CCTextureAtlas::setupGLObjects() {
  // The index buffer binding belongs to the bound vertex array object, so binding it below would
  // alter whichever one was current.
  ccGLStateBindVAO(0);
  gl::genBuffers(1, &m_indexBuffer);
  gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
  gl::bufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(GLushort) * kIndicesPerQuad * m_capacity), m_indices,
                 GL_STATIC_DRAW);
  gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  gl::genVertexArraysOES(kVertexBufferRing, m_vaos);
  gl::genBuffers(kVertexBufferRing, m_vertexBuffers);
  for (int i = 0; i < kVertexBufferRing; ++i) {
    // Only the first buffer gets the quads now; the others get their storage in uploadQuads when
    // the ring reaches them. Because m_capacity quads are read from m_quads, m_front must be 0
    // here, or the read would run past the block.
    ccSetUpQuadVertexArray(m_vaos[i], m_vertexBuffers[i], m_indexBuffer, i == 0 ? m_quads : nullptr,
                           m_capacity, 3);
    m_vertexStores[i] = i == 0;
  }
  m_currentBuffer = 0;
  // Buffer 0 took the whole array, including slots not in use yet.
  m_uploadedQuads = m_capacity;
}

void CCTextureAtlas::deleteGLObjects() {
  // Unbind first: the state cache must not keep a deleted name as bound.
  ccGLStateBindVAO(0);
  // GL ignores the name 0, so this also works when nothing had been created.
  gl::deleteBuffers(kVertexBufferRing, m_vertexBuffers);
  gl::deleteBuffers(1, &m_indexBuffer);
  gl::deleteVertexArraysOES(kVertexBufferRing, m_vaos);
  for (int i = 0; i < kVertexBufferRing; ++i) {
    m_vaos[i] = m_vertexBuffers[i] = 0;
    m_vertexStores[i] = false;
  }
  m_indexBuffer = 0;
  m_uploadedQuads = 0;
}

void CCTextureAtlas::listenBackToForeground(CCObject* /*object*/) {
  // The rebuild reads the array from its true start, and the array in memory is what restores the
  // buffers' content.
  takeBackFront();
  deleteGLObjects();
  setupGLObjects();
  m_dirty = true;
}

void CCTextureAtlas::setTexture(CCTexture2D* texture) {
  // Retain before release, so setting the current texture again cannot destroy it.
  if (texture) texture->retain();
  if (m_texture) m_texture->release();
  m_texture = texture;
}

void CCTextureAtlas::takeBackFront() {
  if (m_front == 0) return;
  // With m_front 3 and 5 quads in use, slots 3 to 7 move to 0 to 4. The ranges overlap, hence
  // memmove. Quads keep their indexes, only their addresses change.
  std::memmove(static_cast<void*>(m_quads - m_front), m_quads, kQuadSize * m_totalQuads);
  m_quads -= m_front;
  m_front = 0;
}

ccV3F_C4B_T2F_Quad* CCTextureAtlas::getQuads() {
  takeBackFront();
  // The caller may write through the pointer, so the atlas counts as changed. Later writes through
  // a kept pointer trigger no upload by themselves, and removals or a resize can make it stale.
  m_dirty = true;
  return m_quads;
}

void CCTextureAtlas::setQuads(ccV3F_C4B_T2F_Quad* quads) {
  if (!quads) return;
  takeBackFront();
  // Copies a full capacity of quads, so the source must hold that many. The number in use stays
  // the same.
  if (quads != m_quads) std::memmove(m_quads, quads, kQuadSize * m_capacity);
  m_dirty = true;
}

// Quad operations.

void CCTextureAtlas::updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index) {
  if (!quad || !inRange("updateQuad", index, 1, m_capacity, "quads of its capacity")) return;
  // Past the quads in use, the free front could push the slot beyond the block: with capacity 10
  // and m_front 4, index 7 would be slot 11.
  if (index >= m_totalQuads) takeBackFront();
  // Writing further on extends the count over the gap: with 2 in use, index 5 makes it 6, and
  // quads 2 to 4 show whatever the array held.
  m_totalQuads = std::max(m_totalQuads, index + 1);
  m_quads[index] = *quad;
  m_dirty = true;
}

void CCTextureAtlas::insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index) {
  insertQuads(quad, index, 1);
}

void CCTextureAtlas::insertQuads(const ccV3F_C4B_T2F_Quad* quads, unsigned int index,
                                 unsigned int amount) {
  if (!quads || amount == 0) return;
  // An index equal to the count is allowed and appends.
  if (!inRange("insertQuads", index, 0, m_totalQuads, "quads in use")) return;
  if (amount > m_capacity - m_totalQuads) {
    CCLog("CCTextureAtlas::insertQuads: %u quads do not fit, %u of %u are free", amount,
          m_capacity - m_totalQuads, m_capacity);
    return;
  }
  // The source may lie in this atlas's own array, which the move shifts.
  std::vector<ccV3F_C4B_T2F_Quad> source(quads, quads + amount);
  // With capacity 10, m_front 4 and 5 quads in use, adding 2 would end at slot 11 although there
  // is room, so the front is reclaimed first.
  if (m_front + m_totalQuads + amount > m_capacity) takeBackFront();
  std::memmove(m_quads + index + amount, m_quads + index, kQuadSize * (m_totalQuads - index));
  std::memcpy(m_quads + index, source.data(), kQuadSize * amount);
  m_totalQuads += amount;
  m_dirty = true;
}

void CCTextureAtlas::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex) {
  if (!inRange("insertQuadFromIndex", oldIndex, 1, m_totalQuads, "quads in use") ||
      !inRange("insertQuadFromIndex", newIndex, 1, m_totalQuads, "quads in use")) {
    return;
  }
  if (oldIndex == newIndex) return;
  // Saved because the shift overwrites its slot. The new index is the position in the result:
  // moving 3 to 1 turns A B C D into A D B C.
  const ccV3F_C4B_T2F_Quad saved = m_quads[oldIndex];
  if (newIndex < oldIndex) {
    std::memmove(m_quads + newIndex + 1, m_quads + newIndex, kQuadSize * (oldIndex - newIndex));
  } else {
    std::memmove(m_quads + oldIndex, m_quads + oldIndex + 1, kQuadSize * (newIndex - oldIndex));
  }
  m_quads[newIndex] = saved;
  m_dirty = true;
}

void CCTextureAtlas::removeQuadAtIndex(unsigned int index) { removeQuadsAtIndex(index, 1); }

void CCTextureAtlas::removeQuadsAtIndex(unsigned int index, unsigned int amount) {
  if (!inRange("removeQuadsAtIndex", index, amount, m_totalQuads, "quads in use")) return;
  // The shorter side moves: the quads after the run down, or those before
  // it up, leaving free quads in front.
  const unsigned int after = m_totalQuads - index - amount;
  // Of 10 quads, removing 2 at index 1 leaves 7 after and 1 before, so that one moves up and
  // m_front grows by 2. Removing 2 at index 6 leaves 2 after, and those move down.
  if (index < after) {
    std::memmove(static_cast<void*>(m_quads + amount), m_quads, kQuadSize * index);
    m_quads += amount;
    m_front += amount;
  } else {
    std::memmove(static_cast<void*>(m_quads + index), m_quads + index + amount, kQuadSize * after);
  }
  m_totalQuads -= amount;
  m_dirty = true;
}

void CCTextureAtlas::removeAllQuads() {
  // Zeroed first, so that taking back the front has nothing to copy.
  m_totalQuads = 0;
  takeBackFront();
}

bool CCTextureAtlas::resizeCapacity(unsigned int newCapacity) {
  if (newCapacity == m_capacity) return true;
  if (newCapacity > kMaxCapacity) {
    CCLog("CCTextureAtlas: a capacity of %u quads is above the limit of %u", newCapacity,
          kMaxCapacity);
    return false;
  }
  takeBackFront();
  // New arrays, so that a failure leaves the old ones (and every quad) intact.
  auto* quads =
      static_cast<ccV3F_C4B_T2F_Quad*>(newCapacity ? std::calloc(newCapacity, kQuadSize) : nullptr);
  auto* indices = static_cast<GLushort*>(
      newCapacity ? std::calloc(newCapacity * kIndicesPerQuad, sizeof(GLushort)) : nullptr);
  if (newCapacity && (!quads || !indices)) {
    std::free(quads);
    std::free(indices);
    CCLog("CCTextureAtlas: out of memory for %u quads; the atlas keeps its %u", newCapacity,
          m_capacity);
    return false;
  }
  const unsigned int kept = std::min(m_capacity, newCapacity);
  // Copies slots beyond the quads in use as well, so quads written ahead of being counted survive.
  // Shrinking cuts off those past the new capacity.
  if (kept) std::memcpy(quads, m_quads, kQuadSize * kept);
  std::free(m_quads);
  std::free(m_indices);
  m_quads = quads;
  m_indices = indices;
  m_capacity = newCapacity;
  m_totalQuads = std::min(m_totalQuads, newCapacity);
  fillIndices();

  // New buffers of the new size, the quads kept going up with them.
  deleteGLObjects();
  setupGLObjects();
  m_dirty = true;
  return true;
}

void CCTextureAtlas::increaseTotalQuadsWith(unsigned int amount) {
  if (!inRange("increaseTotalQuadsWith", m_totalQuads, amount, m_capacity, "quads of its capacity")) {
    return;
  }
  // The added quads may reach the end of the capacity, which the block holds only when counted
  // from its start.
  takeBackFront();
  m_totalQuads += amount;
}

void CCTextureAtlas::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount,
                                        unsigned int newIndex) {
  if (!inRange("moveQuadsFromIndex", oldIndex, amount, m_totalQuads, "quads in use") ||
      !inRange("moveQuadsFromIndex", newIndex, amount, m_totalQuads, "quads in use")) {
    return;
  }
  if (oldIndex == newIndex || amount == 0) return;
  // The run is set aside while the quads between the two places close up. With A B C D E F, moving
  // 2 from 1 to 3 gives A D E B C F: the new index is where the run starts in the result.
  std::vector<ccV3F_C4B_T2F_Quad> run(m_quads + oldIndex, m_quads + oldIndex + amount);
  if (newIndex > oldIndex) {
    std::memmove(m_quads + oldIndex, m_quads + oldIndex + amount, kQuadSize * (newIndex - oldIndex));
  } else {
    std::memmove(m_quads + newIndex + amount, m_quads + newIndex, kQuadSize * (oldIndex - newIndex));
  }
  std::memcpy(m_quads + newIndex, run.data(), kQuadSize * amount);
  m_dirty = true;
}

void CCTextureAtlas::moveQuadsFromIndex(unsigned int index, unsigned int newIndex) {
  if (!inRange("moveQuadsFromIndex", index, 0, m_totalQuads, "quads in use")) return;
  // Moves the whole tail, to open or close a gap, and leaves m_totalQuads alone. With 5 in use,
  // moving from 2 to 4 puts the tail in slots 4 to 6, so the caller must raise the count by 2 to
  // draw it all.
  const unsigned int amount = m_totalQuads - index;
  if (!inRange("moveQuadsFromIndex", newIndex, amount, m_capacity, "quads of its capacity")) return;
  takeBackFront();
  std::memmove(m_quads + newIndex, m_quads + index, kQuadSize * amount);
  // The buffer no longer mirrors the array.
  m_dirty = true;
}

void CCTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount) {
  if (!inRange("fillWithEmptyQuadsFromIndex", index, amount, m_capacity, "quads of its capacity")) {
    return;
  }
  takeBackFront();
  // All corners of a zeroed quad coincide, so it covers no pixels. The count in use is not
  // changed.
  std::memset(static_cast<void*>(m_quads + index), 0, kQuadSize * amount);
  m_dirty = true;
}

// Drawing.

void CCTextureAtlas::drawQuads() { drawNumberOfQuads(m_totalQuads, 0); }

void CCTextureAtlas::drawNumberOfQuads(unsigned int n) { drawNumberOfQuads(n, 0); }

void CCTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start) {
  if (n == 0) return;
  if (!inRange("drawNumberOfQuads", start, n, m_totalQuads, "quads in use")) return;
  ccGLStateBindTexture2D(m_texture ? m_texture->getName() : 0);
  // The second test catches quads that were counted by increaseTotalQuadsWith after the last
  // upload, which sets no dirty mark.
  if (m_dirty || m_uploadedQuads < start + n) uploadQuads();
  ccGLStateBindVAO(m_vaos[m_currentBuffer]);
  // With an index buffer bound, the last argument is a byte offset into it: start 2 gives 2 * 6 *
  // 2 = 24.
  gl::drawElements(GL_TRIANGLES, static_cast<GLsizei>(n * kIndicesPerQuad), GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(uintptr_t{start} * kIndicesPerQuad * sizeof(GLushort)));
  ++ccDrawCallCount;
}

// Moving on to another buffer each time avoids overwriting one the GPU may still be reading for an
// earlier draw, which could make the driver wait.
void CCTextureAtlas::uploadQuads() {
  // Every quad in use goes up, into the next buffer of the ring, so any
  // later draw of quads in use finds its data.
  m_currentBuffer = (m_currentBuffer + 1) % kVertexBufferRing;
  gl::bindBuffer(GL_ARRAY_BUFFER, m_vertexBuffers[m_currentBuffer]);
  // Storage is allocated at full capacity once per buffer, so later uploads only refill it.
  if (!m_vertexStores[m_currentBuffer]) {
    gl::bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadSize * m_capacity), nullptr,
                   GL_DYNAMIC_DRAW);
    m_vertexStores[m_currentBuffer] = true;
  }
  const auto size = static_cast<GLsizeiptr>(kQuadSize * m_totalQuads);
  if (void* mapped = gl::mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES)) {
    std::memcpy(mapped, m_quads, static_cast<size_t>(size));
    gl::unmapBufferOES(GL_ARRAY_BUFFER);
  } else {
    // Mapping can fail, and then the same bytes go up by an ordinary copy.
    gl::bufferSubData(GL_ARRAY_BUFFER, 0, size, m_quads);
  }
  // Left bound, it would turn the client-memory pointers of other draws, such as
  // CCTexture2D::draw, into buffer offsets.
  gl::bindBuffer(GL_ARRAY_BUFFER, 0);
  m_uploadedQuads = m_totalQuads;
  m_dirty = false;
}

}  // namespace gx
