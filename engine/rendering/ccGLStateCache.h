#pragma once

#include <GLES2/gl2.h>

namespace gx {

/// The GL state cache: process-wide records of the GL state last set through
/// these functions (current program, blend pair, the 2D texture of each of 16
/// units and the active unit, the three engine vertex-attribute arrays, the
/// vertex array object), so that setting the same state again makes no GL
/// call. Drawing code changes these pieces of state only through here.
///
/// Every record starts unset, so the first call of each function reaches GL.
/// Main thread only, with the GL context current.

/// Flag bits of `ccGLStateEnableVertexAttribs`, one per engine attribute.
enum {
  ccVertexAttribFlagPosition = 1 << 0,   ///< attribute 0
  ccVertexAttribFlagColor = 1 << 1,      ///< attribute 1
  ccVertexAttribFlagTexCoords = 1 << 2,  ///< attribute 2
};

/// A node's GL server-state flags; accepted by `ccGLStateEnable`.
using ccGLServerState = unsigned int;

/// glUseProgram only when `program` is not the current program.
void ccGLStateUseProgram(GLuint program);
/// Forgets the current program when it is `program`, then deletes it.
void ccGLStateDeleteProgram(GLuint program);

/// Applies the blend pair with `ccGLStateSetBlending` unless it equals the
/// recorded pair.
void ccGLStateBlendFunc(GLenum source, GLenum destination);
/// (GL_ONE, GL_ZERO) disables GL_BLEND and leaves the GL blend function as it
/// is; any other pair enables GL_BLEND and sets it. Always reaches GL.
void ccGLStateSetBlending(GLenum source, GLenum destination);

/// `ccGLStateBindTexture2DN` on unit 0.
void ccGLStateBindTexture2D(GLuint texture);
/// Makes `unit` (0..15) the active texture unit and binds `texture` to its
/// GL_TEXTURE_2D target; each of the two GL calls is made only when its record
/// differs. On return `unit` is the active unit, so texture parameter calls
/// that follow act on `texture`. Units outside 0..15 are refused with a log.
void ccGLStateBindTexture2DN(GLuint unit, GLuint texture);
/// Forgets `texture` on every unit that has it bound, then deletes it, so that
/// a later texture given the same name by GL is bound again.
void ccGLStateDeleteTexture(GLuint texture);

/// glBindVertexArrayOES only when `vao` differs from the recorded one.
void ccGLStateBindVAO(GLuint vao);
/// Unbinds any recorded vertex array object, then enables exactly the engine
/// attribute arrays whose flag bit is set (and disables the others), each GL
/// call made only on a change.
void ccGLStateEnableVertexAttribs(unsigned int flags);

/// Accepts a node's server-state flags; changes no GL state.
void ccGLStateEnable(ccGLServerState flags);
/// Called by the director after it changes the projection; changes nothing.
void ccGLStateProjectionChanged();

/// Frees the matrix stacks and forgets every record except the vertex array
/// object, so the next call of each function reaches GL. The director calls
/// it when it shuts down.
void ccGLStateInvalidate();

}  // namespace gx
