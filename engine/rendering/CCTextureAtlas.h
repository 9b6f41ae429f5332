#pragma once

#include <GLES2/gl2.h>

#include "engine/core/CCObject.h"
#include "engine/core/ccTypes.h"

namespace gx {

class CCTexture2D;

/// An array of textured, coloured quads that share one texture, kept in
/// memory with a fixed index array, mirrored into a GL vertex buffer and
/// drawn with one indexed draw call through a vertex array object.
///
/// Quad indices are checked: an operation whose index or amount falls
/// outside the capacity (for writes) or the quads in use (for moves,
/// removals and draws) logs one line and changes nothing. The capacity is
/// at most `kMaxCapacity` quads, the most 16-bit indices can address.
///
/// The atlas observes "event_come_to_foreground" and then builds its GL
/// objects anew (after deleting the old ones), so that the next draw
/// uploads the quads again. Main thread only, with the GL context current.
class CCTextureAtlas : public CCObject {
 public:
  /// The largest capacity: 4 x 16384 vertices fill the 16-bit index range.
  static constexpr unsigned int kMaxCapacity = 16384;

  CCTextureAtlas();
  /// Frees the quads and indices, deletes the GL objects, releases the
  /// texture and stops observing the foreground event.
  ~CCTextureAtlas() override;

  /// An autoreleased atlas with the texture cache's texture of `file`;
  /// null when the texture cannot be had or init fails.
  static CCTextureAtlas* create(const char* file, unsigned int capacity);
  /// An autoreleased atlas with `texture` (may be null); null when init
  /// fails.
  static CCTextureAtlas* createWithTexture(CCTexture2D* texture, unsigned int capacity);

  /// `initWithTexture` with the texture cache's texture of `file`; false
  /// with a log line when it cannot be loaded.
  bool initWithFile(const char* file, unsigned int capacity);
  /// Room for `capacity` zeroed quads, none in use; retains the texture
  /// (null is allowed: draws then bind no texture). False with a log line
  /// when the capacity is above `kMaxCapacity` or memory runs out.
  bool initWithTexture(CCTexture2D* texture, unsigned int capacity);

  /// Copies the quad to `index` (below the capacity); the quads in use
  /// grow to index + 1 when fewer.
  void updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index);
  /// Inserts the quad at `index` (at most the quads in use), moving the
  /// quads after it up by one; needs a free quad.
  void insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index);
  /// Inserts `amount` quads at `index` likewise; needs `amount` free quads.
  void insertQuads(const ccV3F_C4B_T2F_Quad* quads, unsigned int index, unsigned int amount);
  /// Moves the quad at `oldIndex` to `newIndex` (both in use), shifting the
  /// quads between them by one.
  void insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex);
  /// Removes the quad in use at `index`; the quads after it move down.
  void removeQuadAtIndex(unsigned int index);
  /// Removes `amount` quads in use from `index`; the quads after them move
  /// down.
  void removeQuadsAtIndex(unsigned int index, unsigned int amount);
  /// No quad in use; the dirty flag is kept.
  void removeAllQuads();
  /// Grows or shrinks the arrays to `newCapacity` quads, keeping the quads
  /// that fit (the quads in use are cut to the new capacity). False with a
  /// log line, and the atlas unchanged, when the capacity is above
  /// `kMaxCapacity` or memory runs out.
  bool resizeCapacity(unsigned int newCapacity);
  /// `amount` more quads in use (up to the capacity); dirty flag kept.
  void increaseTotalQuadsWith(unsigned int amount);
  /// Moves the run of `amount` quads in use at `oldIndex` so that it starts
  /// at `newIndex` (the run stays inside the quads in use); the quads in
  /// between shift to make room.
  void moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex);
  /// Moves the quads from `index` to the end of those in use so that they
  /// start at `newIndex` (inside the capacity); overlapping moves are fine.
  /// The quads in use and the dirty flag are kept.
  void moveQuadsFromIndex(unsigned int index, unsigned int newIndex);
  /// Zeroes `amount` quads from `index` (inside the capacity); dirty flag
  /// kept.
  void fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount);

  /// `drawNumberOfQuads(n, 0)`.
  void drawNumberOfQuads(unsigned int n);
  /// Draws the quads start .. start + n - 1 (all in use) with the texture
  /// on unit 0, uploading the quads in use first when they changed or the
  /// buffer holds fewer; one draw call, counted in `ccDrawCallCount`.
  /// The caller has made its program current and set the blend function.
  void drawNumberOfQuads(unsigned int n, unsigned int start);
  /// Draws every quad in use.
  void drawQuads();

  /// The foreground handler: builds the GL objects anew and marks dirty.
  void listenBackToForeground(CCObject* object);

  /// True when the quads in memory differ from the vertex buffer.
  bool isDirty() const { return m_dirty; }
  void setDirty(bool dirty) { m_dirty = dirty; }

  virtual unsigned int getTotalQuads() { return m_totalQuads; }
  virtual unsigned int getCapacity() { return m_capacity; }
  virtual CCTexture2D* getTexture() { return m_texture; }
  /// Retains the new texture, releases the old one.
  virtual void setTexture(CCTexture2D* texture);
  /// The quad array (capacity quads), through which the caller may change
  /// quads; marks the atlas dirty.
  virtual ccV3F_C4B_T2F_Quad* getQuads();
  /// Copies `capacity` quads from `quads` into the atlas's own array
  /// (nothing for null) and marks it dirty; the caller keeps its memory.
  virtual void setQuads(ccV3F_C4B_T2F_Quad* quads);

 private:
  void fillIndices();
  void setupGLObjects();
  /// Moves the quads in use back to the start of the array.
  void takeBackFront();
  void deleteGLObjects();
  void uploadQuads();

  /// Vertex buffers the quads go up into in turn, each with its vertex
  /// array over the one index buffer: with at most two frames in flight, the
  /// GPU is done with the next one, so an upload neither waits for it nor
  /// makes the driver allocate a fresh store.
  static constexpr int kVertexBufferRing = 3;

  GLushort* m_indices = nullptr;
  GLuint m_vaos[kVertexBufferRing] = {};
  GLuint m_vertexBuffers[kVertexBufferRing] = {};
  /// Whether each ring buffer has its store yet (the first gets it at once,
  /// the others at their first upload: an atlas that never changes keeps one).
  bool m_vertexStores[kVertexBufferRing] = {};
  GLuint m_indexBuffer = 0;
  int m_currentBuffer = 0;
  bool m_dirty = false;
  unsigned int m_totalQuads = 0;
  unsigned int m_capacity = 0;
  CCTexture2D* m_texture = nullptr;
  /// Quads in use start at m_quads; removals near the front move the quads
  /// before them up rather than all after them down, leaving m_front free
  /// quads before m_quads, which an operation needing the room takes back.
  ccV3F_C4B_T2F_Quad* m_quads = nullptr;
  unsigned int m_front = 0;
  /// How many quads the current vertex buffer holds since the last upload.
  unsigned int m_uploadedQuads = 0;
  bool m_observing = false;
};

}  // namespace gx
