/*
 * Compiles and links a GL ES 2.0 program from two shader sources and sends it uniforms, skipping
 * values it has already sent. compileShader() puts a shared prelude before each source, link()
 * drops the shader objects, and updateUniforms() fills the table of built-in locations that
 * setUniformsForBuiltins() uses in each draw. The uniform setters go through
 * updateUniformLocation(), whose remembered bytes must match what the GL program object holds, so
 * init and reset() clear them. GL names belong to the context recorded at init, and
 * releaseGLObjects() deletes them only while that context is current.
 */
#include "engine/rendering/CCGLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/CCFileUtils.h"
#include "engine/core/CCString.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

namespace {

const GLchar* const kVertexPrecision = "precision highp float;\n";
const GLchar* const kFragmentPrecision = "precision mediump float;\n";
// CC_Texture0 is not declared here, so a shader that samples through it must declare the sampler
// itself.
const GLchar* const kBuiltinDeclarations =
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "//CC INCLUDES END\n\n";

// Indexed by the kCCUniform slots, so the order must match that enum: updateUniforms() stores the
// location of name i in m_uniforms[i].
const char* const kBuiltinUniformNames[kCCUniform_MAX] = {
    "CC_PMatrix", "CC_MVMatrix", "CC_MVPMatrix", "CC_Time",
    "CC_SinTime", "CC_CosTime",  "CC_Random01",  "CC_Texture0",
};

CCGLProgram::FrameClockReader s_frameClockReader = nullptr;

const char* shaderTypeName(GLenum type) {
  return type == GL_VERTEX_SHADER ? "vertex" : "fragment";
}

// The info log of a shader or program as an autoreleased string; null when
// the object has none.
template <typename GetIv, typename GetLog>
const char* infoLog(GLuint object, GetIv getIv, GetLog getLog) {
  if (object == 0) return nullptr;
  GLint length = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &length);
  if (length < 1) return nullptr;
  std::string log(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  getLog(object, length, &written, log.data());
  // GL counts the terminating null in the length but not in the written count, so a reported
  // length of 6 is cut back to 5 characters.
  log.resize(static_cast<size_t>(written));
  return CCString::create(log)->getCString();
}

std::string shaderSourceOf(GLuint shader) {
  GLint length = 0;
  gl::getShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
  if (length < 1) return std::string();
  std::string source(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  gl::getShaderSource(shader, length, &written, source.data());
  source.resize(static_cast<size_t>(written));
  return source;
}

}  // namespace

CCGLProgram::CCGLProgram() = default;

CCGLProgram::~CCGLProgram() { releaseGLObjects(); }

CCGLProgram* CCGLProgram::create() {
  auto* program = new CCGLProgram();
  program->autorelease();
  return program;
}

CCGLProgram* CCGLProgram::createWithVertexShaderByteArray(const GLchar* vertexSource,
                                                          const GLchar* fragmentSource) {
  auto* program = new CCGLProgram();
  // A failed init may already have created GL objects; release() drops the new program, whose
  // destructor deletes them. Only a successful one is handed to the autorelease pool.
  if (!program->initWithVertexShaderByteArray(vertexSource, fragmentSource)) {
    program->release();
    return nullptr;
  }
  program->autorelease();
  return program;
}

CCGLProgram* CCGLProgram::createWithVertexShaderFilename(const char* vertexFile,
                                                         const char* fragmentFile) {
  auto* program = new CCGLProgram();
  if (!program->initWithVertexShaderFilename(vertexFile, fragmentFile)) {
    program->release();
    return nullptr;
  }
  program->autorelease();
  return program;
}

bool CCGLProgram::initWithVertexShaderByteArray(const GLchar* vertexSource,
                                                const GLchar* fragmentSource) {
  // Releasing comes before the new serial is stored, because releaseGLObjects() compares the old
  // serial with the current context to decide whether the old names may be deleted.
  releaseGLObjects();
  m_contextSerial = glCurrentContextSerial();
  m_program = gl::createProgram();
  // The new program object starts with its own uniform values; bytes remembered for the previous
  // one would make the setters skip sends that are needed.
  m_uniformValues.clear();

  // Both sources are compiled even when the first fails, so that every
  // compiler message reaches the log.
  const bool vertexCompiled = compileShader(&m_vertShader, GL_VERTEX_SHADER, vertexSource);
  const bool fragmentCompiled = compileShader(&m_fragShader, GL_FRAGMENT_SHADER, fragmentSource);
  if (m_vertShader) gl::attachShader(m_program, m_vertShader);
  if (m_fragShader) gl::attachShader(m_program, m_fragShader);
  return vertexCompiled && fragmentCompiled;
}

bool CCGLProgram::initWithVertexShaderFilename(const char* vertexFile, const char* fragmentFile) {
  CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
  const char* const files[] = {vertexFile, fragmentFile};
  const CCString* sources[2] = {};
  // Both files are read before any GL work, so an unreadable one leaves a program built earlier
  // untouched. A null file name takes the same failure path.
  for (int i = 0; i < 2; ++i) {
    if (files[i]) {
      sources[i] = CCString::createWithContentsOfFile(fileUtils->fullPathForFilename(files[i]));
    }
    if (!sources[i]) {
      CCLog("cannot read the %s shader file \"%s\"", i == 0 ? "vertex" : "fragment",
            files[i] ? files[i] : "(null)");
      return false;
    }
  }
  return initWithVertexShaderByteArray(sources[0]->getCString(), sources[1]->getCString());
}

bool CCGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source) {
  if (!source) return true;
  // Editors that save UTF-8 may put a byte-order mark first; GLSL has no
  // place for it.
  static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  if (std::strncmp(source, kByteOrderMark, 3) == 0) source += 3;

  *shader = gl::createShader(type);
  // GL joins the strings in this order. Fragment shaders have no default float precision, so that
  // line must precede the uniform declarations. A #version directive in the source would come too
  // late, since GLSL wants it first.
  const GLchar* const strings[] = {
      type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
      kBuiltinDeclarations,
      source,
  };
  gl::shaderSource(*shader, 3, strings, nullptr);
  gl::compileShader(*shader);

  GLint status = GL_FALSE;
  gl::getShaderiv(*shader, GL_COMPILE_STATUS, &status);
  if (status == GL_TRUE) return true;

  // These read m_vertShader or m_fragShader, which works because `shader` points at that very
  // member and was filled above. The source printed below includes the prelude, as GL stored it.
  const char* log =
      type == GL_VERTEX_SHADER ? vertexShaderLog() : fragmentShaderLog();
  CCLog("%s shader failed to compile: %s\n%s", shaderTypeName(type), log ? log : "(no log)",
        shaderSourceOf(*shader).c_str());
  return false;
}

void CCGLProgram::addAttribute(const char* attributeName, GLuint index) {
  gl::bindAttribLocation(m_program, index, attributeName);
}

bool CCGLProgram::link() {
  gl::linkProgram(m_program);
  // Uniform locations looked up before may no longer hold.
  static unsigned int s_links = 0;
  // One counter serves all programs, so a number seen earlier does not come back until the counter
  // wraps; 0 is left for a program not yet linked.
  m_linkGeneration = ++s_links;

  // Deleting an attached shader only marks it; GL frees it when the program goes. Zeroing the
  // names keeps releaseGLObjects() from deleting them again, and doing this before the status
  // check covers a failed link too.
  if (m_vertShader) gl::deleteShader(m_vertShader);
  if (m_fragShader) gl::deleteShader(m_fragShader);
  m_vertShader = 0;
  m_fragShader = 0;

  GLint status = GL_FALSE;
  gl::getProgramiv(m_program, GL_LINK_STATUS, &status);
  if (status == GL_TRUE) return true;

  const char* log = programLog();
  CCLog("program %u failed to link: %s", m_program, log ? log : "(no log)");
  return false;
}

void CCGLProgram::updateUniforms() {
  for (int slot = 0; slot < kCCUniform_MAX; ++slot) {
    m_uniforms[slot] = gl::getUniformLocation(m_program, kBuiltinUniformNames[slot]);
  }
  // A built-in the program does not use has location -1. One time uniform in use is enough to need
  // the clock; the setters ignore the absent ones.
  m_usesTime = m_uniforms[kCCUniformTime] != -1 || m_uniforms[kCCUniformSinTime] != -1 ||
               m_uniforms[kCCUniformCosTime] != -1;
  // GL sets uniforms on the current program, so use() has to come before the sampler is sent.
  use();
  setUniformLocationWith1i(m_uniforms[kCCUniformSampler], 0);
}

void CCGLProgram::use() { ccGLStateUseProgram(m_program); }

void CCGLProgram::setUniformsForBuiltins() {
  kmMat4 projection;
  kmMat4 modelView;
  kmMat4 mvp;
  kmGLGetMatrix(KM_GL_PROJECTION, &projection);
  kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
  kmMat4Multiply(&mvp, &projection, &modelView);

  setUniformLocationWithMatrix4fv(m_uniforms[kCCUniformPMatrix], projection.mat, 1);
  setUniformLocationWithMatrix4fv(m_uniforms[kCCUniformMVMatrix], modelView.mat, 1);
  setUniformLocationWithMatrix4fv(m_uniforms[kCCUniformMVPMatrix], mvp.mat, 1);

  if (m_usesTime) {
    const CCFrameClock clock = s_frameClockReader ? s_frameClockReader() : CCFrameClock{};
    // With 120 frames at 1/60 s, t is 2: CC_Time gets (0.2, 2, 4, 8) and CC_SinTime (0.25, 0.5, 1,
    // sin 2). Without a clock reader t is 0.
    const float t = static_cast<float>(clock.totalFrames * clock.animationInterval);
    setUniformLocationWith4f(m_uniforms[kCCUniformTime], t / 10.0f, t, t * 2, t * 4);
    setUniformLocationWith4f(m_uniforms[kCCUniformSinTime], t / 8.0f, t / 4.0f, t / 2.0f,
                             std::sin(t));
    setUniformLocationWith4f(m_uniforms[kCCUniformCosTime], t / 8.0f, t / 4.0f, t / 2.0f,
                             std::cos(t));
  }

  if (m_uniforms[kCCUniformRandom01] != -1) {
    const float max = static_cast<float>(RAND_MAX);
    // Separate statements fix the order in which rand() results go to x, y, z and w; calls inside
    // one argument list would leave it open.
    const float x = static_cast<float>(std::rand()) / max;
    const float y = static_cast<float>(std::rand()) / max;
    const float z = static_cast<float>(std::rand()) / max;
    const float w = static_cast<float>(std::rand()) / max;
    setUniformLocationWith4f(m_uniforms[kCCUniformRandom01], x, y, z, w);
  }
}

bool CCGLProgram::updateUniformLocation(GLint location, const void* data, size_t size) {
  if (location < 0) return false;
  auto it = m_uniformValues.find(location);
  if (it == m_uniformValues.end()) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_uniformValues.emplace(location, std::vector<unsigned char>(bytes, bytes + size));
    return true;
  }
  std::vector<unsigned char>& stored = it->second;
  // A value of another size (a longer or shorter array) always differs.
  if (stored.size() == size && std::memcmp(stored.data(), data, size) == 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  stored.assign(bytes, bytes + size);
  return true;
}

void CCGLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
  if (updateUniformLocation(location, &i1, sizeof(i1))) gl::uniform1i(location, i1);
}

void CCGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
  if (updateUniformLocation(location, &f1, sizeof(f1))) gl::uniform1f(location, f1);
}

void CCGLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
  const GLfloat floats[] = {f1, f2};
  if (updateUniformLocation(location, floats, sizeof(floats))) gl::uniform2f(location, f1, f2);
}

void CCGLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
  const GLfloat floats[] = {f1, f2, f3};
  if (updateUniformLocation(location, floats, sizeof(floats))) {
    gl::uniform3f(location, f1, f2, f3);
  }
}

void CCGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3,
                                           GLfloat f4) {
  const GLfloat floats[] = {f1, f2, f3, f4};
  if (updateUniformLocation(location, floats, sizeof(floats))) {
    gl::uniform4f(location, f1, f2, f3, f4);
  }
}

void CCGLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats,
                                            unsigned int count) {
  if (updateUniformLocation(location, floats, sizeof(GLfloat) * 2 * count)) {
    gl::uniform2fv(location, static_cast<GLsizei>(count), floats);
  }
}

void CCGLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats,
                                            unsigned int count) {
  if (updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * count)) {
    gl::uniform3fv(location, static_cast<GLsizei>(count), floats);
  }
}

void CCGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats,
                                            unsigned int count) {
  if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * count)) {
    gl::uniform4fv(location, static_cast<GLsizei>(count), floats);
  }
}

void CCGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices,
                                                  unsigned int count) {
  if (updateUniformLocation(location, matrices, sizeof(GLfloat) * 16 * count)) {
    // GL ES 2.0 accepts only GL_FALSE for the transpose argument, so the matrices must already be
    // column-major. One matrix is compared as 16 floats, 64 bytes.
    gl::uniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
  }
}

GLint CCGLProgram::CCGetUniformLocation(const char* name) {
  return gl::getUniformLocation(m_program, name);
}

const char* CCGLProgram::vertexShaderLog() {
  return infoLog(m_vertShader, gl::getShaderiv, gl::getShaderInfoLog);
}

const char* CCGLProgram::fragmentShaderLog() {
  return infoLog(m_fragShader, gl::getShaderiv, gl::getShaderInfoLog);
}

const char* CCGLProgram::programLog() {
  return infoLog(m_program, gl::getProgramiv, gl::getProgramInfoLog);
}

void CCGLProgram::releaseGLObjects() {
  // Serial 0 means init has not run. In another context the same numbers may name other objects,
  // so there they are only forgotten. The program is deleted through the state cache because use()
  // makes it current there.
  if (m_contextSerial != 0 && m_contextSerial == glCurrentContextSerial()) {
    if (m_vertShader) gl::deleteShader(m_vertShader);
    if (m_fragShader) gl::deleteShader(m_fragShader);
    if (m_program) ccGLStateDeleteProgram(m_program);
  }
  m_program = 0;
  m_vertShader = 0;
  m_fragShader = 0;
}

// m_linkGeneration keeps its number until the next link() changes it, which is the sign for
// holders of uniform locations to look them up again.
void CCGLProgram::reset() {
  releaseGLObjects();
  for (GLint& location : m_uniforms) location = 0;
  m_uniformValues.clear();
}

void CCGLProgram::setFrameClockReader(FrameClockReader reader) { s_frameClockReader = reader; }

}  // namespace gx
