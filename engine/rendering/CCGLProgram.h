#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/CCObject.h"

namespace gx {

/// Fixed attribute indices, the same for every program and every draw.
enum {
  kCCVertexAttrib_Position = 0,
  kCCVertexAttrib_Color = 1,
  kCCVertexAttrib_TexCoords = 2,
  kCCVertexAttrib_MAX = 3,
};

/// Slots of the built-in uniforms, in the order of their GLSL names
/// "CC_PMatrix", "CC_MVMatrix", "CC_MVPMatrix", "CC_Time", "CC_SinTime",
/// "CC_CosTime", "CC_Random01" and, for the sampler, "CC_Texture0".
enum {
  kCCUniformPMatrix = 0,
  kCCUniformMVMatrix = 1,
  kCCUniformMVPMatrix = 2,
  kCCUniformTime = 3,
  kCCUniformSinTime = 4,
  kCCUniformCosTime = 5,
  kCCUniformRandom01 = 6,
  kCCUniformSampler = 7,
  kCCUniform_MAX = 8,
};

/// What the time uniforms are computed from: the director's total frame
/// count and animation interval (t = frames x interval, in seconds).
struct CCFrameClock {
  unsigned int totalFrames = 0;
  double animationInterval = 0.0;
};

/// A linked GL ES 2.0 program and the uniforms it was last sent.
///
/// Life of a program: construct, `initWithVertexShaderByteArray` (compiles
/// both sources behind the engine prelude and attaches them), `addAttribute`
/// for each attribute, `link`, `updateUniforms`; then in every draw `use`,
/// `setUniformsForBuiltins` and its own uniforms. After the GL context is
/// lost, `reset` and the same steps rebuild the program in place, so holders
/// keep their pointer.
///
/// Every uniform setter remembers the bytes last sent to each location and
/// makes no GL call when the same bytes are sent again; a location of -1 is
/// ignored. The setters do not make the program current: call `use` first.
///
/// Main thread only, with the GL context current.
class CCGLProgram : public CCObject {
 public:
  /// Reads the frame clock for the time uniforms. The director installs one;
  /// until then the clock reads 0 frames.
  using FrameClockReader = CCFrameClock (*)();

  CCGLProgram();
  /// Deletes the GL program object (through the GL state cache) and any
  /// shader object not yet deleted by `link`, while the context they were
  /// made in is current; a program kept past its context forgets them.
  ~CCGLProgram() override;

  /// A new program with nothing compiled, autoreleased.
  static CCGLProgram* create();
  /// A new program compiled from the two sources, autoreleased; null (after
  /// a log line) when a source fails to compile.
  static CCGLProgram* createWithVertexShaderByteArray(const GLchar* vertexSource,
                                                      const GLchar* fragmentSource);
  /// A new program compiled from the two files, autoreleased; null (after a
  /// log line) when a file cannot be read or fails to compile.
  static CCGLProgram* createWithVertexShaderFilename(const char* vertexFile,
                                                     const char* fragmentFile);

  /// Creates the GL program object, compiles each source that is not null
  /// (after the prelude: the precision line and the built-in uniform
  /// declarations; a UTF-8 byte-order mark it starts with is skipped) and
  /// attaches it. On a compile failure logs the shader
  /// type, the compiler's log and the source, and returns false.
  bool initWithVertexShaderByteArray(const GLchar* vertexSource, const GLchar* fragmentSource);
  /// Reads both files (found through the file utilities) and goes on as
  /// `initWithVertexShaderByteArray`; false, with a log line naming the file,
  /// when either cannot be read.
  bool initWithVertexShaderFilename(const char* vertexFile, const char* fragmentFile);

  /// Binds an attribute name to an index; takes effect at the next `link`.
  void addAttribute(const char* attributeName, GLuint index);
  /// Links the program and deletes its shader objects. On a link failure logs
  /// the linker's log and returns false.
  bool link();
  /// Looks up the built-in uniforms, makes the program current and points the
  /// sampler "CC_Texture0" at texture unit 0.
  void updateUniforms();
  /// Makes the program current through the GL state cache.
  void use();
  /// Sends the projection, model-view and their product from the matrix
  /// stacks; when the program uses them, the time uniforms from the frame
  /// clock ("CC_Time" = (t/10, t, 2t, 4t), "CC_SinTime" and "CC_CosTime" =
  /// (t/8, t/4, t/2, sin or cos t)); and fresh random values in 0..1 for
  /// "CC_Random01" when the program uses it. Call after `use` in every draw.
  void setUniformsForBuiltins();

  void setUniformLocationWith1i(GLint location, GLint i1);
  void setUniformLocationWith1f(GLint location, GLfloat f1);
  void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
  void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
  void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
  /// `count` vec2, vec3 or vec4 values (2, 3 or 4 x count floats).
  void setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int count);
  void setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int count);
  void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int count);
  /// `count` column-major 4 x 4 matrices, not transposed.
  void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices,
                                       unsigned int count);

  /// The location of a uniform of the linked program; -1 when it has none.
  GLint CCGetUniformLocation(const char* name);
  /// The GL program object name; 0 before init and after `reset`.
  GLuint getProgram() const { return m_program; }
  /// Changes with every `link` (of any program), so that a holder of
  /// uniform locations knows when to look them up again.
  unsigned int getLinkGeneration() const { return m_linkGeneration; }

  /// The info log of the vertex shader, the fragment shader or the program;
  /// null when there is none (the shader logs are gone after `link`). The
  /// text belongs to an autoreleased string.
  const char* vertexShaderLog();
  const char* fragmentShaderLog();
  const char* programLog();

  /// Lets go of the GL objects and forgets the built-in locations (all 0)
  /// and the remembered uniform values, before the program is rebuilt in
  /// place. The GL objects are deleted while the context they were made in
  /// is current, and only forgotten once that context is lost.
  void reset();

  /// Installs the frame clock the time uniforms read; null for none.
  static void setFrameClockReader(FrameClockReader reader);

 private:
  bool compileShader(GLuint* shader, GLenum type, const GLchar* source);
  /// Remembers the bytes for the location; true when they differ from what
  /// was sent last and so must reach GL.
  bool updateUniformLocation(GLint location, const void* data, size_t size);
  /// Deletes or forgets the GL objects as `reset` says; all names 0 after.
  void releaseGLObjects();

  GLuint m_program = 0;
  GLuint m_vertShader = 0;
  GLuint m_fragShader = 0;
  /// The GL context the objects above were made in (`glCurrentContextSerial`).
  uint64_t m_contextSerial = 0;
  GLint m_uniforms[kCCUniform_MAX] = {};
  std::unordered_map<GLint, std::vector<unsigned char>> m_uniformValues;
  bool m_usesTime = false;
  unsigned int m_linkGeneration = 0;
};

}  // namespace gx
