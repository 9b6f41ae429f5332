/*
 * Holds the GLSL sources of the engine's programs as constant strings, and generates one family of
 * fragment sources at run time. A vertex and a fragment source can be linked when the vertex one
 * writes every varying the fragment one reads, under the same name. The vertex sources use
 * `CC_MVPMatrix` without declaring it, so a declaration has to be put in front before they are
 * compiled.
 */
#include "engine/rendering/ccShaders.h"

namespace gx {

// Vertex sources.

const char* const ccPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
}
)";

const char* const ccPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_fragmentColor = a_color;
}
)";

// Writes no `v_fragmentColor`, so it suits only fragment sources that take no vertex colour, such
// as `ccPositionTexture_frag` and `ccPositionTexture_uColor_frag`.
const char* const ccPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_texCoord = a_texCoord;
}
)";

// One uniform colour serves the whole draw, handed on as `v_fragmentColor` like a vertex colour.
// The point size matters only when points are drawn.
const char* const ccPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  gl_PointSize = u_pointSize;
  v_fragmentColor = u_color;
}
)";

// Multiplies the colour by its alpha here, so (1, 0.5, 0, 0.5) goes on as (0.5, 0.25, 0, 0.5).
// Names are case-sensitive: `a_texcoord` and `v_texcoord` are not the `a_texCoord` and
// `v_texCoord` of the other sources.
const char* const ccPositionLengthTextureColor_vert = R"(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main() {
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  v_texcoord = a_texcoord;
  gl_Position = CC_MVPMatrix * a_position;
}
)";

// The texture holds colour in the half with t from 0 to 0.5 and alpha in the other half. A
// coordinate of (0.4, 0.6) reads colour at (0.4, 0.3) and alpha at (0.4, 0.8).
const char* const ccPositionTextureColorEtc_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_alphaCoord;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord * vec2(1.0, 0.5);
  v_alphaCoord = v_texCoord + vec2(0.0, 0.5);
}
)";

// Fragment sources.

const char* const ccPositionTextureColor_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
  gl_FragColor = texture2D(CC_Texture0, v_texCoord) * v_fragmentColor;
}
)";

// The test takes the texture's own alpha, before the vertex colour is applied, so fading a node
// does not change which fragments survive. An alpha equal to `CC_alpha_value` is discarded.
const char* const ccPositionTextureColorAlphaTest_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
void main() {
  vec4 texColor = texture2D(CC_Texture0, v_texCoord);
  if (texColor.a <= CC_alpha_value) discard;
  gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const ccPositionColor_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
void main() {
  gl_FragColor = v_fragmentColor;
}
)";

const char* const ccPositionTexture_frag = R"(
precision lowp float;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
  gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

const char* const ccPositionTexture_uColor_frag = R"(
precision lowp float;
uniform vec4 u_color;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
  gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

// Draws outlines only: it compares the alpha above with below and left with right, and paints the
// plain vertex colour where the differences add up to more than 0.5. Even areas, opaque or clear,
// give 0 and come out transparent. The offset `d` is mediump because lowp need not resolve steps
// finer than 1/256.
const char* const ccPositionTextureA8Color_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
  mediump float d = 1.0 / 512.0;
  float a1 = texture2D(CC_Texture0, v_texCoord + vec2(0.0, -d)).a;
  float a2 = texture2D(CC_Texture0, v_texCoord + vec2(0.0, d)).a;
  float a3 = texture2D(CC_Texture0, v_texCoord + vec2(-d, 0.0)).a;
  float a4 = texture2D(CC_Texture0, v_texCoord + vec2(d, 0.0)).a;
  float edge = abs(a1 - a2) + abs(a3 - a4);
  gl_FragColor = edge > 0.5 ? v_fragmentColor : vec4(0.0);
}
)";

const char* const ccPosition_uColor_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
void main() {
  gl_FragColor = v_fragmentColor;
}
)";

// Cuts a disc of radius 1 around texture coordinate (0, 0): (0.6, 0.8) has length 1 and is kept,
// (1, 1) has length 1.41 and becomes zero. Fragments outside are still written, as transparent
// black, not discarded.
const char* const ccPositionLengthTextureColor_frag = R"(
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main() {
  gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// Finds edges as `ccPositionTextureA8Color_frag` does, but with the sampling distance set by
// `CC_GlowStep`, a threshold of 0.2 and a white result that takes only its alpha from the vertex
// colour. Clamping keeps samples inside the rectangle from `CC_GlowLimits.xy` to
// `CC_GlowLimits.zw`.
const char* const ccPositionTextureColorSelect_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform mediump vec2 CC_GlowStep;
uniform mediump vec4 CC_GlowLimits;
float alphaAt(mediump vec2 offset) {
  return texture2D(CC_Texture0, clamp(v_texCoord + offset, CC_GlowLimits.xy, CC_GlowLimits.zw)).a;
}
void main() {
  float a1 = alphaAt(vec2(0.0, -CC_GlowStep.y));
  float a2 = alphaAt(vec2(0.0, CC_GlowStep.y));
  float a3 = alphaAt(vec2(-CC_GlowStep.x, 0.0));
  float a4 = alphaAt(vec2(CC_GlowStep.x, 0.0));
  float edge = abs(a1 - a2) + abs(a3 - a4);
  gl_FragColor = edge > 0.2 ? vec4(1.0, 1.0, 1.0, v_fragmentColor.a) : vec4(0.0);
}
)";

// The red channel of the second lookup replaces the alpha of the first. Needs
// `ccPositionTextureColorEtc_vert`, which writes `v_alphaCoord`.
const char* const ccPositionTextureColorEtc_frag = R"(
precision lowp float;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_alphaCoord;
uniform sampler2D CC_Texture0;
void main() {
  vec4 color = texture2D(CC_Texture0, v_texCoord);
  color.a = texture2D(CC_Texture0, v_alphaCoord).r;
  gl_FragColor = color;
}
)";

namespace {

// The default precision is mediump here, since the conversions scale hue by 6 and lowp only
// guarantees values up to 2.
const char* const kHSVHead = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
)";

// Hue runs from 0 to 1 with red at 0, green at 1/3 and blue at 2/3; pure green becomes (1/3, 1,
// 1). `hsv2rgb` takes the fraction of the hue, so a shift past 1 wraps round.
const char* const kHSVConversions = R"(
vec3 rgb2hsv(vec3 c) {
  vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = c.g < c.b ? vec4(c.b, c.g, K.w, K.z) : vec4(c.g, c.b, K.x, K.y);
  vec4 q = c.r < p.x ? vec4(p.x, p.y, p.w, c.r) : vec4(c.r, p.y, p.z, p.x);
  float d = q.x - min(q.w, q.y);
  float e = 1.0e-10;
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}
vec3 hsv2rgb(vec3 c) {
  vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
  vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
  return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}
)";

const char* const kBandSuffixes[] = {"", "_x2", "_x3"};

}  // namespace

std::string ccHSVBandFragmentSource(int bands, bool mapping) {
  // Keeps the band count within `kBandSuffixes`: 0 becomes 1 and 5 becomes 3.
  if (bands < 1) bands = 1;
  if (bands > 3) bands = 3;
  std::string source = kHSVHead;
  for (int band = 0; band < bands; ++band) {
    for (const char* name : {"u_thresA", "u_thresB", "u_thresOffset", "u_perH", "u_perS", "u_perV"}) {
      source += std::string("uniform float ") + name + kBandSuffixes[band] + ";\n";
    }
  }
  source += kHSVConversions;
  // The offset turns the hue circle before the comparison, so a band can span red: with 0.5, hues
  // 0.95 and 0.05 become 0.45 and 0.55. Only `hue` is turned; `hsv` keeps the real value for the
  // way back.
  source +=
      "void main() {\n"
      "  vec4 c = texture2D(CC_Texture0, v_texCoord);\n"
      "  vec3 hsv = rgb2hsv(c.rgb);\n"
      "  float hue = fract(u_thresOffset + hsv.x + 1.0);\n";
  for (int band = 0; band < bands; ++band) {
    const std::string s = kBandSuffixes[band];
    // The bands form one if-else chain, so the first match wins where they overlap. Both limits
    // are exclusive.
    source += band == 0 ? "  if" : "  else if";
    source += " (hue > u_thresA" + s + " && hue < u_thresB" + s + ") {\n";
    if (mapping) {
      source += "    hsv.x += u_perH" + s + ";\n";
      source += "    hsv.y *= u_perS" + s + ";\n";
      source += "    hsv.z *= u_perV" + s + ";\n";
    }
    source += "  }\n";
  }
  // This else closes the whole chain, so without mapping the bands act as a filter that drops
  // fragments matching none. With mapping, such fragments stay and keep their hue, saturation and
  // value.
  if (!mapping) source += "  else {\n    discard;\n  }\n";
  source +=
      "  c.rgb = hsv2rgb(hsv);\n"
      "  gl_FragColor = c * v_fragmentColor;\n"
      "}\n";
  return source;
}

}  // namespace gx
