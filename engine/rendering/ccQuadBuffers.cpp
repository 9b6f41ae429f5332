/*
 * Builds the GL objects that draw quads as indexed triangles. `ccCreateQuadBuffers` generates them
 * and uploads the indices, which the caller has filled beforehand, then hands over to
 * `ccSetUpQuadVertexArray`, which records the layout and also works alone on existing objects.
 */
#include "engine/rendering/ccQuadBuffers.h"

#include <GLES2/gl2ext.h>

#include <cstddef>

#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

namespace {
constexpr size_t kIndicesPerQuad = 6;
}  // namespace

void ccFillQuadIndices(GLushort* indices, unsigned int quadCount) {
  for (unsigned int i = 0; i < quadCount; ++i) {
    // Quad 2 starts at vertex 8 and gets 8, 9, 10, 11, 10, 9. Indices are 16 bits wide, so 16384
    // quads (last vertex 65535) are the most one buffer can address.
    const auto first = static_cast<GLushort>(i * 4);
    GLushort* quad = indices + i * kIndicesPerQuad;
    quad[0] = first;
    quad[1] = first + 1;
    quad[2] = first + 2;
    quad[3] = first + 3;
    quad[4] = first + 2;
    quad[5] = first + 1;
  }
}

void ccCreateQuadBuffers(GLuint* vao, GLuint buffers[2], const ccV3F_C4B_T2F_Quad* quads,
                         const GLushort* indices, unsigned int quadCount, GLint positionSize) {
  // The index buffer binding is part of the bound vertex array object, so without this the binds
  // below would replace the index buffer of whichever array was bound.
  ccGLStateBindVAO(0);
  gl::genBuffers(1, &buffers[1]);
  gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  gl::bufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(GLushort) * kIndicesPerQuad * quadCount), indices,
                 GL_STATIC_DRAW);
  gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  gl::genVertexArraysOES(1, vao);
  gl::genBuffers(1, &buffers[0]);
  ccSetUpQuadVertexArray(*vao, buffers[0], buffers[1], quads, quadCount, positionSize);
}

void ccSetUpQuadVertexArray(GLuint vao, GLuint vertexBuffer, GLuint indexBuffer,
                            const ccV3F_C4B_T2F_Quad* quads, unsigned int quadCount,
                            GLint positionSize) {
  ccGLStateBindVAO(vao);
  gl::bindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  if (quads) {
    gl::bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(ccV3F_C4B_T2F_Quad) * quadCount),
                   quads, GL_DYNAMIC_DRAW);
  }
  // The stride is one vertex, not one quad: a quad is four of these in a row.
  const GLsizei stride = sizeof(ccV3F_C4B_T2F);
  gl::enableVertexAttribArray(kCCVertexAttrib_Position);
  gl::vertexAttribPointer(kCCVertexAttrib_Position, positionSize, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ccV3F_C4B_T2F, vertices)));
  gl::enableVertexAttribArray(kCCVertexAttrib_Color);
  gl::vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ccV3F_C4B_T2F, colors)));
  gl::enableVertexAttribArray(kCCVertexAttrib_TexCoords);
  gl::vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ccV3F_C4B_T2F, texCoords)));
  gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  // The vertex array must be unbound before the index buffer is, or it would record 0 as its index
  // buffer.
  ccGLStateBindVAO(0);
  gl::bindBuffer(GL_ARRAY_BUFFER, 0);
  gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace gx
