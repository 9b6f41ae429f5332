#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCDictionary;
class CCGLProgram;

/// Keys of the default programs.
constexpr const char* kCCShader_PositionTextureColor = "ShaderPositionTextureColor";
constexpr const char* kCCShader_PositionTextureColorAlphaTest =
    "ShaderPositionTextureColorAlphaTest";
constexpr const char* kCCShader_PositionColor = "ShaderPositionColor";
constexpr const char* kCCShader_PositionTexture = "ShaderPositionTexture";
constexpr const char* kCCShader_PositionTexture_uColor = "ShaderPositionTexture_uColor";
/// Holds the alpha-edge outline program, not a plain alpha-texture program.
constexpr const char* kCCShader_PositionTextureA8Color = "ShaderPositionTextureA8Color";
constexpr const char* kCCShader_Position_uColor = "ShaderPosition_uColor";
constexpr const char* kCCShader_PositionLengthTextureColor = "ShaderPositionLengthTextureColor";
/// The select outline of the sprite's glow.
constexpr const char* kCCShader_PositionTextureColorSelect = "ShaderPositionTextureColorSelect";
/// Colour and alpha from the two halves of one texture.
constexpr const char* kCCShader_PositionTextureColorEtc = "ShaderPositionTextureColorEtc";
/// HSV band programs: "Selection" masks, "Mapping" recolours; one, two
/// ("X2") or three ("X3") bands.
constexpr const char* kCCShader_PositionTextureColorSelection =
    "ShaderPositionTextureColorSelection";
constexpr const char* kCCShader_PositionTextureColorMapping = "ShaderPositionTextureColorMapping";
constexpr const char* kCCShader_PositionTextureColorSelectionX2 =
    "ShaderPositionTextureColorSelectionX2";
constexpr const char* kCCShader_PositionTextureColorMappingX2 =
    "ShaderPositionTextureColorMappingX2";
constexpr const char* kCCShader_PositionTextureColorSelectionX3 =
    "ShaderPositionTextureColorSelectionX3";
constexpr const char* kCCShader_PositionTextureColorMappingX3 =
    "ShaderPositionTextureColorMappingX3";

/// The table of named GL programs every drawing class takes its program from.
///
/// The shared cache builds each of the sixteen default programs the first
/// time its key is asked for (most frames need only a few of them). A
/// program found here is not retained for the caller: whoever keeps it beyond
/// the current draw retains it, so that it stays alive (and drawable) when the
/// cache is purged. Main thread only, with the GL context current.
class CCShaderCache : public CCObject {
 public:
  /// An empty cache, usable at once (no default programs until
  /// `loadDefaultShaders`).
  CCShaderCache();
  ~CCShaderCache() override;

  /// The shared cache, created on the first call; it builds each default
  /// program when its key is first asked for.
  static CCShaderCache* sharedShaderCache();
  /// Releases the shared cache; programs held elsewhere stay alive.
  static void purgeSharedShaderCache();

  /// From now on a default key with no program builds its default program
  /// when asked for; true.
  bool init();
  /// Builds the sixteen default programs and stores each under its key. A
  /// program that fails to build is logged and stored all the same; the
  /// others are built regardless.
  void loadDefaultShaders();
  /// Rebuilds the program stored under each default key in place (after the
  /// GL context was recreated); holders keep valid pointers. A default key
  /// with no program gets a new one, unless the cache builds defaults on
  /// demand (after `init`): then it stays unbuilt until asked for.
  void reloadDefaultShaders();

  /// The program stored under the key, or null. After `init`, a default key
  /// with no program first gets its default program built and stored.
  CCGLProgram* programForKey(const char* key);
  /// Stores the program under the key, retaining it; a program stored under
  /// the key before is released.
  void addProgram(CCGLProgram* program, const char* key);

 private:
  /// Compiles, binds and links the default program of `type` into `program`.
  bool loadDefaultShader(CCGLProgram* program, int type);
  CCGLProgram* storedProgram(const char* key);

  CCDictionary* m_programs;
  bool m_defaultsOnDemand = false;
};

}  // namespace gx
