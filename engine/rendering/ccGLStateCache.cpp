/*
 * Keeps process-wide records of GL state and compares requests with them, so that a repeated one
 * can be dropped. A setter writes its record and then calls GL; the records are never read back
 * from GL, so a direct GL call that changes the same state leaves them wrong. The delete functions
 * unset the records that hold the deleted name. Texture binding relies on the recorded active
 * unit, and the attribute switches rely on vertex array object 0 being bound.
 */
#include "engine/rendering/ccGLStateCache.h"

#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

namespace {

constexpr int kMaxTextureUnits = 16;
constexpr int kVertexAttribCount = 3;
constexpr GLint kUnset = -1;

// -1 marks a record as unknown: no GL name or enum takes that value.
GLint s_currentProgram = kUnset;
GLint s_blendSource = kUnset;
GLint s_blendDestination = kUnset;
GLint s_activeTextureUnit = kUnset;
GLint s_boundTextures[kMaxTextureUnits] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset,
                                           kUnset, kUnset, kUnset, kUnset, kUnset, kUnset,
                                           kUnset, kUnset, kUnset, kUnset};
// These describe the arrays of vertex array object 0, which GL starts with disabled.
bool s_vertexAttribEnabled[kVertexAttribCount] = {false, false, false};
GLuint s_boundVAO = 0;

}  // namespace

void ccGLStateUseProgram(GLuint program) {
  if (static_cast<GLint>(program) == s_currentProgram) return;
  s_currentProgram = static_cast<GLint>(program);
  gl::useProgram(program);
}

void ccGLStateDeleteProgram(GLuint program) {
  if (static_cast<GLint>(program) == s_currentProgram) s_currentProgram = kUnset;
  gl::deleteProgram(program);
}

void ccGLStateBlendFunc(GLenum source, GLenum destination) {
  if (static_cast<GLint>(source) == s_blendSource &&
      static_cast<GLint>(destination) == s_blendDestination) {
    return;
  }
  s_blendSource = static_cast<GLint>(source);
  s_blendDestination = static_cast<GLint>(destination);
  ccGLStateSetBlending(source, destination);
}

void ccGLStateSetBlending(GLenum source, GLenum destination) {
  if (source == GL_ONE && destination == GL_ZERO) {
    gl::disable(GL_BLEND);
  } else {
    gl::enable(GL_BLEND);
    gl::blendFunc(source, destination);
  }
}

void ccGLStateBindTexture2D(GLuint texture) { ccGLStateBindTexture2DN(0, texture); }

void ccGLStateBindTexture2DN(GLuint unit, GLuint texture) {
  // The unit is unsigned, so a negative argument arrives as a huge value and is refused here too,
  // before it can index `s_boundTextures`.
  if (unit >= static_cast<GLuint>(kMaxTextureUnits)) {
    CCLog("texture unit %u is out of range (0 to %d)", unit, kMaxTextureUnits - 1);
    return;
  }
  // Selecting the unit even when the bind itself is skipped keeps later
  // texture parameter calls on the texture the caller asked for.
  if (static_cast<GLint>(unit) != s_activeTextureUnit) {
    s_activeTextureUnit = static_cast<GLint>(unit);
    gl::activeTexture(GL_TEXTURE0 + unit);
  }
  // glBindTexture acts on the active unit, so this has to follow the unit's selection.
  if (static_cast<GLint>(texture) != s_boundTextures[unit]) {
    s_boundTextures[unit] = static_cast<GLint>(texture);
    gl::bindTexture(GL_TEXTURE_2D, texture);
  }
}

void ccGLStateDeleteTexture(GLuint texture) {
  for (GLint& bound : s_boundTextures) {
    if (bound == static_cast<GLint>(texture)) bound = kUnset;
  }
  gl::deleteTextures(1, &texture);
}

void ccGLStateBindVAO(GLuint vao) {
  if (vao == s_boundVAO) return;
  s_boundVAO = vao;
  gl::bindVertexArrayOES(vao);
}

void ccGLStateEnableVertexAttribs(unsigned int flags) {
  // Array switches belong to the bound vertex array object, so object 0 must be bound first;
  // otherwise they would alter a recorded quad array. With attributes 0 and 1 on, flags 5 make two
  // calls: 1 goes off, 2 goes on, 0 stays.
  ccGLStateBindVAO(0);
  for (int index = 0; index < kVertexAttribCount; ++index) {
    const bool wanted = (flags & (1u << index)) != 0;
    if (wanted == s_vertexAttribEnabled[index]) continue;
    s_vertexAttribEnabled[index] = wanted;
    if (wanted) {
      gl::enableVertexAttribArray(static_cast<GLuint>(index));
    } else {
      gl::disableVertexAttribArray(static_cast<GLuint>(index));
    }
  }
}

void ccGLStateEnable(ccGLServerState) {}

void ccGLStateProjectionChanged() {}

void ccGLStateInvalidate() {
  kmGLFreeAll();
  for (bool& enabled : s_vertexAttribEnabled) enabled = false;
  s_currentProgram = kUnset;
  for (GLint& bound : s_boundTextures) bound = kUnset;
  s_activeTextureUnit = kUnset;
  s_blendSource = kUnset;
  s_blendDestination = kUnset;
}

}  // namespace gx
