#pragma once

#include <GLES2/gl2.h>

#include "engine/core/ccTypes.h"

namespace gx {

// GL objects of an indexed quad array: a vertex array object over a vertex
// buffer of `ccV3F_C4B_T2F_Quad` and an index buffer of six indices a quad.

/// Writes the two triangles (0, 1, 2) and (3, 2, 1) of each of `quadCount`
/// quads into `indices`, which holds six entries a quad.
void ccFillQuadIndices(GLushort* indices, unsigned int quadCount);

/// Generates `vao` and the two `buffers` (vertices, indices), uploads
/// `quadCount` quads (dynamic) and their indices (static), and records the
/// position (`positionSize` floats), colour and texture coordinate
/// attributes in the vertex array. Leaves no vertex array or buffer bound.
void ccCreateQuadBuffers(GLuint* vao, GLuint buffers[2], const ccV3F_C4B_T2F_Quad* quads,
                         const GLushort* indices, unsigned int quadCount, GLint positionSize);

/// Records in the vertex array `vao` the attributes of the quads in
/// `vertexBuffer` (as above) and the index buffer `indexBuffer`; with
/// `quads`, uploads `quadCount` of them (dynamic), without, the vertex buffer
/// stays empty until its first upload. Leaves no vertex array or buffer bound.
void ccSetUpQuadVertexArray(GLuint vao, GLuint vertexBuffer, GLuint indexBuffer,
                            const ccV3F_C4B_T2F_Quad* quads, unsigned int quadCount,
                            GLint positionSize);

}  // namespace gx
