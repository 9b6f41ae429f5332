#pragma once

#include <string>

namespace gx {

/// GLSL ES 1.00 sources of the shader cache's default programs. Each is
/// compiled by `CCGLProgram`, which puts its prelude (precision and the
/// built-in "CC_..." uniforms) in front, so these sources use "CC_MVPMatrix"
/// without declaring it. Fragment shaders sample "CC_Texture0".

// Vertex sources.
/// "a_position", "a_texCoord", "a_color" -> "v_fragmentColor", "v_texCoord".
extern const char* const ccPositionTextureColor_vert;
/// "a_position", "a_color" -> "v_fragmentColor".
extern const char* const ccPositionColor_vert;
/// "a_position", "a_texCoord" -> "v_texCoord".
extern const char* const ccPositionTexture_vert;
/// "a_position"; uniforms "u_color", "u_pointSize" -> "v_fragmentColor".
extern const char* const ccPosition_uColor_vert;
/// "a_position", "a_texcoord", "a_color" -> premultiplied "v_color",
/// "v_texcoord".
extern const char* const ccPositionLengthTextureColor_vert;
/// As ccPositionTextureColor_vert for a texture whose bottom half (t from 0
/// to 0.5) holds the colour image and whose top half holds the alpha image in
/// its red channel: "v_texCoord" addresses the colour half, "v_alphaCoord" the
/// same place in the alpha half.
extern const char* const ccPositionTextureColorEtc_vert;

// Fragment sources.
/// Texture sample x vertex colour.
extern const char* const ccPositionTextureColor_frag;
/// Discards fragments whose texture alpha is not above "CC_alpha_value";
/// otherwise texture sample x vertex colour.
extern const char* const ccPositionTextureColorAlphaTest_frag;
/// The vertex colour.
extern const char* const ccPositionColor_frag;
/// The texture sample.
extern const char* const ccPositionTexture_frag;
/// Texture sample x "u_color".
extern const char* const ccPositionTexture_uColor_frag;
/// Alpha-edge outline: the vertex colour where the texture's alpha changes by
/// more than 0.5 across 1/512 of the texture, transparent black elsewhere.
extern const char* const ccPositionTextureA8Color_frag;
/// The uniform colour passed on by ccPosition_uColor_vert.
extern const char* const ccPosition_uColor_frag;
/// The premultiplied vertex colour inside the unit circle of the texture
/// coordinates, transparent black outside.
extern const char* const ccPositionLengthTextureColor_frag;
/// Select outline: white with the vertex alpha where the texture's alpha
/// changes by more than 0.2 across `CC_GlowStep` (texture coordinates, on
/// each axis), transparent black elsewhere; samples are taken within
/// `CC_GlowLimits` (lowest s and t, then highest), as at a texture's edge.
extern const char* const ccPositionTextureColorSelect_frag;
/// Colour from the colour half, alpha from the red channel of the alpha half;
/// no vertex colour.
extern const char* const ccPositionTextureColorEtc_frag;

/// The fragment source of an HSV band program with `bands` (1 to 3) bands of
/// uniforms "u_thresA", "u_thresB", "u_thresOffset", "u_perH", "u_perS",
/// "u_perV" (suffix "_x2" for band 2, "_x3" for band 3). The texture colour's
/// hue, rotated by "u_thresOffset", is tested against each band in order
/// (strict bounds, first match wins). A mapping program adds perH to the hue
/// and scales saturation and value by the matching band; a selection program
/// discards fragments that match no band. The result is x vertex colour.
std::string ccHSVBandFragmentSource(int bands, bool mapping);

}  // namespace gx
