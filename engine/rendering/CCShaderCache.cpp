/*
 * Keeps shader programs by key and builds the engine's default ones from a fixed table. A lookup
 * through programForKey first tries the stored programs and then, when defaults are made on
 * demand, builds the matching table entry and stores it. Loading, reloading and lookup all build
 * through loadDefaultShader, so the table alone decides a default program's sources and
 * attributes. The dictionary holds the cache's reference to each program.
 */
#include "engine/rendering/CCShaderCache.h"

#include <cstring>
#include <string>

#include "engine/core/CCDictionary.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/ccShaders.h"

namespace gx {

namespace {

// Bit flags, combined per program: kTextureColor is 1 + 2 + 4 = 7. Attribute names in GLSL are
// case-sensitive, so the two spellings need separate bits although both are bound to the same
// slot.
enum Attributes {
  kPosition = 1,
  kColor = 2,
  kTexCoord = 4,            // bound as "a_texCoord"
  kLowerCaseTexCoord = 8,   // bound as "a_texcoord"
  kTextureColor = kPosition | kColor | kTexCoord,
};

// A null fragment source makes loadDefaultShader take the HSV source for hsvBands and hsvMapping.
// Such an entry must have 1 to 3 bands, because the number is used as an array index.
struct DefaultProgram {
  const char* key;
  const char* vertexSource;
  const char* fragmentSource;  // null for the HSV programs
  int hsvBands;                // 1 to 3 for the HSV programs
  bool hsvMapping;
  int attributes;
};

// Indexed by the program's type number.
const DefaultProgram kDefaultPrograms[] = {
    {kCCShader_PositionTextureColor, ccPositionTextureColor_vert, ccPositionTextureColor_frag, 0,
     false, kTextureColor},
    {kCCShader_PositionTextureColorAlphaTest, ccPositionTextureColor_vert,
     ccPositionTextureColorAlphaTest_frag, 0, false, kTextureColor},
    {kCCShader_PositionColor, ccPositionColor_vert, ccPositionColor_frag, 0, false,
     kPosition | kColor},
    {kCCShader_PositionTexture, ccPositionTexture_vert, ccPositionTexture_frag, 0, false,
     kPosition | kTexCoord},
    {kCCShader_PositionTexture_uColor, ccPositionTexture_vert, ccPositionTexture_uColor_frag, 0,
     false, kPosition | kTexCoord},
    {kCCShader_PositionTextureA8Color, ccPositionTextureColor_vert, ccPositionTextureA8Color_frag,
     0, false, kTextureColor},
    {kCCShader_Position_uColor, ccPosition_uColor_vert, ccPosition_uColor_frag, 0, false,
     kPosition},
    {kCCShader_PositionLengthTextureColor, ccPositionLengthTextureColor_vert,
     ccPositionLengthTextureColor_frag, 0, false, kPosition | kColor | kLowerCaseTexCoord},
    {kCCShader_PositionTextureColorSelect, ccPositionTextureColor_vert,
     ccPositionTextureColorSelect_frag, 0, false, kTextureColor},
    {kCCShader_PositionTextureColorEtc, ccPositionTextureColorEtc_vert,
     ccPositionTextureColorEtc_frag, 0, false, kTextureColor},
    {kCCShader_PositionTextureColorSelection, ccPositionTextureColor_vert, nullptr, 1, false,
     kTextureColor},
    {kCCShader_PositionTextureColorMapping, ccPositionTextureColor_vert, nullptr, 1, true,
     kTextureColor},
    {kCCShader_PositionTextureColorSelectionX2, ccPositionTextureColor_vert, nullptr, 2, false,
     kTextureColor},
    {kCCShader_PositionTextureColorMappingX2, ccPositionTextureColor_vert, nullptr, 2, true,
     kTextureColor},
    {kCCShader_PositionTextureColorSelectionX3, ccPositionTextureColor_vert, nullptr, 3, false,
     kTextureColor},
    {kCCShader_PositionTextureColorMappingX3, ccPositionTextureColor_vert, nullptr, 3, true,
     kTextureColor},
};
// Also sets the length of kLoadOrder. If it grows, the new type must be added there as well:
// missing elements would be filled with 0, and the new program would be left out of loading and
// reloading.
constexpr int kDefaultProgramCount = 16;
static_assert(sizeof(kDefaultPrograms) / sizeof(kDefaultPrograms[0]) == kDefaultProgramCount,
              "one entry per default program type");

// The order in which the default programs are built, by type.
const int kLoadOrder[kDefaultProgramCount] = {0, 1, 2, 3, 4, 5, 8, 6, 7, 9, 10, 11, 12, 13, 14, 15};

// All six sources are generated on the first call and kept until the program exits, so the c_str()
// pointer taken by loadDefaultShader stays valid. Two bands with mapping select sources[1][1].
const std::string& hsvFragmentSource(int bands, bool mapping) {
  static const std::string sources[3][2] = {
      {ccHSVBandFragmentSource(1, false), ccHSVBandFragmentSource(1, true)},
      {ccHSVBandFragmentSource(2, false), ccHSVBandFragmentSource(2, true)},
      {ccHSVBandFragmentSource(3, false), ccHSVBandFragmentSource(3, true)},
  };
  return sources[bands - 1][mapping ? 1 : 0];
}

CCShaderCache* s_sharedShaderCache = nullptr;

}  // namespace

CCShaderCache::CCShaderCache() : m_programs(new CCDictionary()) {}

CCShaderCache::~CCShaderCache() { m_programs->release(); }

CCShaderCache* CCShaderCache::sharedShaderCache() {
  if (!s_sharedShaderCache) {
    s_sharedShaderCache = new CCShaderCache();
    s_sharedShaderCache->init();
  }
  return s_sharedShaderCache;
}

void CCShaderCache::purgeSharedShaderCache() {
  if (!s_sharedShaderCache) return;
  CCShaderCache* cache = s_sharedShaderCache;
  // Cleared before the release, so the pointer never refers to a cache being destroyed. The next
  // sharedShaderCache call starts a new, empty one.
  s_sharedShaderCache = nullptr;
  cache->release();
}

bool CCShaderCache::init() {
  // Nothing is compiled here; each default program is built when programForKey first asks for it.
  m_defaultsOnDemand = true;
  return true;
}

void CCShaderCache::loadDefaultShaders() {
  for (int type : kLoadOrder) {
    auto* program = new CCGLProgram();
    loadDefaultShader(program, type);
    m_programs->setObject(program, kDefaultPrograms[type].key);
    // The dictionary took its own reference in setObject, so this gives up the one from new and
    // leaves the dictionary as owner.
    program->release();
  }
}

// Rebuilds stored programs inside their existing objects, so pointers that nodes already hold stay
// usable. Programs stored under other keys are not touched.
void CCShaderCache::reloadDefaultShaders() {
  for (int type : kLoadOrder) {
    CCGLProgram* program = storedProgram(kDefaultPrograms[type].key);
    if (!program) {
      if (m_defaultsOnDemand) continue;  // built when first asked for
      program = new CCGLProgram();
      m_programs->setObject(program, kDefaultPrograms[type].key);
      program->release();
    }
    program->reset();
    loadDefaultShader(program, type);
  }
}

bool CCShaderCache::loadDefaultShader(CCGLProgram* program, int type) {
  if (type < 0 || type >= kDefaultProgramCount) return false;
  const DefaultProgram& entry = kDefaultPrograms[type];
  const char* fragmentSource = entry.fragmentSource
                                   ? entry.fragmentSource
                                   : hsvFragmentSource(entry.hsvBands, entry.hsvMapping).c_str();
  bool built = program->initWithVertexShaderByteArray(entry.vertexSource, fragmentSource);
  // A binding between name and slot takes effect at the next link, so all of them must be made
  // before link() below.
  if (entry.attributes & kPosition) program->addAttribute("a_position", kCCVertexAttrib_Position);
  if (entry.attributes & kColor) program->addAttribute("a_color", kCCVertexAttrib_Color);
  if (entry.attributes & kTexCoord) program->addAttribute("a_texCoord", kCCVertexAttrib_TexCoords);
  if (entry.attributes & kLowerCaseTexCoord) {
    program->addAttribute("a_texcoord", kCCVertexAttrib_TexCoords);
  }
  // link() stands first so that it runs even when the sources failed; a failure in either step
  // makes the result false. Uniforms are looked up only in a program that linked.
  built = program->link() && built;
  if (built) {
    program->updateUniforms();
  } else {
    CCLog("default program \"%s\" failed to build", entry.key);
  }
  return built;
}

// Returns null for a null key or one that is neither stored nor a default. The build result is not
// checked: a default that failed is stored too, so later calls return the same object without
// building or logging again.
CCGLProgram* CCShaderCache::programForKey(const char* key) {
  if (!key) return nullptr;
  CCGLProgram* program = storedProgram(key);
  if (program || !m_defaultsOnDemand) return program;
  for (int type = 0; type < kDefaultProgramCount; ++type) {
    if (std::strcmp(key, kDefaultPrograms[type].key) != 0) continue;
    program = new CCGLProgram();
    loadDefaultShader(program, type);
    m_programs->setObject(program, key);
    program->release();
    return program;
  }
  return nullptr;
}

CCGLProgram* CCShaderCache::storedProgram(const char* key) {
  // The cast is unchecked and relies on the dictionary holding nothing but CCGLProgram objects,
  // which is all this class puts in.
  return static_cast<CCGLProgram*>(m_programs->objectForKey(key));
}

// A program stored under a default key is the one programForKey then returns, since stored
// programs are looked up before the table.
void CCShaderCache::addProgram(CCGLProgram* program, const char* key) {
  if (!key) return;
  m_programs->setObject(program, key);
}

}  // namespace gx
