/*
 * Draws with programs from the shared shader cache and compares pixels read back with the expected
 * colours. The first test walks a table whose rows give a program key, a texture, a quad, the
 * uniforms to set and the pixels to probe. Small helpers build those textures, quads and uniform
 * lists, and the loop turns a row into clear, use, set uniforms, draw and read, in that order. A
 * second test issues its own point draws to check the size uniform. The cache is purged once,
 * after the last test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuadDrawing.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx::test {
namespace {

// Each default program draws a full-viewport quad over a blue background;
// the probes read pixels back. Discarded fragments leave the blue showing;
// blending is off, so transparent output reads as (0, 0, 0, 0).
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kNone = {0, 0, 0, 0};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};

struct Texture {
  int width = 0;  // 0: no texture
  int height = 0;
  std::vector<Rgba> texels;
};

// `width` texels in one row: the left half `left`, the right half `right`.
Texture halves(int width, Rgba left, Rgba right) {
  // Texels 0 to width / 2 - 1 are `left`: with 64 texels the colour changes at texel 32, which is
  // pixel 128 of 256. An odd width gives the extra texel to the right half.
  Texture texture{width, 1, {}};
  for (int i = 0; i < width; ++i) texture.texels.push_back(i < width / 2 ? left : right);
  return texture;
}

// The number of values picks the setter in the draw loop, so it has to match the type of the
// uniform in the shader.
struct Uniform {
  std::string name;
  std::vector<float> values;  // 1, 2 or 4 floats
};

// The select outline over a whole texture: samples 1/512 of it away, within
// its texels.
const std::vector<Uniform> kWholeTextureGlow = {{"CC_GlowStep", {1.0f / 512, 1.0f / 512}},
                                                {"CC_GlowLimits", {0, 0, 1, 1}}};

// The six uniforms of one HSV band; suffix "", "_x2" or "_x3".
std::vector<Uniform> band(const std::string& suffix, float lower, float upper, float offset,
                          float perH, float perS, float perV) {
  // A hue runs from 0 to 1 here: red is 0, green 1/3, blue 2/3. The bounds select hues, and the
  // three last values are added to the hue and multiplied into saturation and value by the mapping
  // programs.
  return {{"u_thresA" + suffix, {lower}}, {"u_thresB" + suffix, {upper}},
          {"u_thresOffset" + suffix, {offset}}, {"u_perH" + suffix, {perH}},
          {"u_perS" + suffix, {perS}}, {"u_perV" + suffix, {perV}}};
}

// Joins the bands of the X2 and X3 programs into one list; `a` is a copy, so the caller's list
// stays as it was.
std::vector<Uniform> operator+(std::vector<Uniform> a, const std::vector<Uniform>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Probe {
  int x, y;
  Rgba expected;
};

// One row of the table. A row without a texture draws with texture name 0, and `name` appears in
// the trace of a failed check.
struct Case {
  const char* name;
  const char* key;
  Texture texture;
  Quad quad;
  std::vector<Uniform> uniforms;
  std::vector<Probe> probes;
};

Quad colored(Rgba color) {
  Quad quad;
  quad.color = color;
  return quad;
}

// Texture coordinates shifted by a quarter of the outline programs' 1/512
// sampling offset, so that no sample falls on a texel boundary: with 64
// texels across 256 pixels, only pixel column 127 straddles the middle edge.
Quad outlineQuad(Rgba color) {
  Quad quad;
  // Pixel 127 samples at 127.5 / 256 + 0.0005 = 0.4985, and 1/512 further right is 0.5005, past
  // the middle edge. Pixel 128 samples at 0.5024, and 1/512 to its left is 0.5005, still in the
  // right half. Unshifted, both samples would fall on 0.5 exactly.
  const float shift = 0.25f / 512.f;
  const GLfloat texCoords[8] = {shift, 0, 1 + shift, 0, shift, 1, 1 + shift, 1};
  std::copy(texCoords, texCoords + 8, quad.texCoords);
  quad.color = color;
  return quad;
}

Quad unitCircleQuad(Rgba color) {
  Quad quad;
  // The coordinates run from -1 to 1, so their length is the distance from the centre. Pixel (2,
  // 2) lies at about (-0.98, -0.98), length 1.39, and so outside the circle.
  const GLfloat texCoords[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  std::copy(texCoords, texCoords + 8, quad.texCoords);
  quad.color = color;
  return quad;
}

std::vector<Case> cases() {
  // The expected products are rounded bytes: 100 x 128 / 255 is 50 and 20 x 128 / 255 is 10.
  const Texture twoTexels = halves(2, {200, 100, 50, 255}, {10, 20, 30, 255});
  // Red has hue 0 and green 1/3, so the band 0.25 to 0.5 takes green alone. An offset of 0.5 turns
  // red to 0.5, inside 0.4 to 0.6, and green to 0.83, outside. Mapping green by 1/3 gives 2/3,
  // blue; by 2/3 it gives 1, which wraps to red. Half the saturation turns (0, 255, 0) into (128,
  // 255, 128), and half the value turns 255 into 128.
  const Texture redGreen = halves(2, kRed, kGreen);
  // The outline rows step from alpha 255 to 178 or 230, a drop of 0.30 or 0.10. They pin the A8
  // threshold between 0.3 and 1, and the select threshold between 0.1 and 0.3.
  const Rgba white = {255, 255, 255, 255};
  // Columns 64 and 192 are the middles of the two halves, far from the colour change; 127 is the
  // column that the outline rows expect to be drawn.
  const int left = 64, right = 192, edge = 127;
  // GL keeps uniform values in a program between draws, and several rows share a key, so a row has
  // to list each uniform its result depends on.
  return {
      {"vertex colour", kCCShader_PositionColor, {}, colored(kGreen), {}, {{left, 128, kGreen}}},
      {"texture x vertex colour", kCCShader_PositionTextureColor, twoTexels,
       colored({255, 128, 255, 255}), {},
       {{left, 128, {200, 50, 50, 255}}, {right, 128, {10, 10, 30, 255}}}},
      {"uniform colour, not the vertex colour", kCCShader_Position_uColor, {}, colored(kRed),
       {{"u_color", {0.f, 1.f, 0.f, 0.5f}}}, {{left, 128, {0, 255, 0, 128}}}},
      {"texture only", kCCShader_PositionTexture, twoTexels, colored(kNone), {},
       {{left, 128, {200, 100, 50, 255}}}},
      {"texture x u_color", kCCShader_PositionTexture_uColor, twoTexels, colored(kNone),
       {{"u_color", {1.f, 0.5f, 0.f, 1.f}}}, {{left, 128, {200, 50, 0, 255}}}},
      {"alpha test discards alpha not above CC_alpha_value",
       kCCShader_PositionTextureColorAlphaTest, halves(2, {255, 0, 0, 51}, {0, 255, 0, 204}),
       colored(white), {{"CC_alpha_value", {0.5f}}},
       {{left, 128, kBlue}, {right, 128, {0, 255, 0, 204}}}},
      {"A8 outline: alpha step of 1 is an edge", kCCShader_PositionTextureA8Color,
       halves(64, white, kNone), outlineQuad({255, 0, 0, 200}), {},
       {{edge, 128, {255, 0, 0, 200}}, {left, 128, kNone}, {right, 128, kNone}}},
      {"A8 outline: alpha step of 0.3 is not", kCCShader_PositionTextureA8Color,
       halves(64, white, {255, 255, 255, 178}), outlineQuad(kRed), {}, {{edge, 128, kNone}}},
      {"select outline: alpha step of 0.3 is an edge", kCCShader_PositionTextureColorSelect,
       halves(64, white, {255, 255, 255, 178}), outlineQuad({255, 0, 0, 128}), kWholeTextureGlow,
       {{edge, 128, {255, 255, 255, 128}}, {left, 128, kNone}, {right, 128, kNone}}},
      {"select outline: alpha step of 0.1 is not", kCCShader_PositionTextureColorSelect,
       halves(64, white, {255, 255, 255, 230}), outlineQuad(kRed), kWholeTextureGlow,
       {{edge, 128, kNone}}},
      {"length: premultiplied colour inside the unit circle",
       kCCShader_PositionLengthTextureColor, {}, unitCircleQuad({255, 0, 0, 128}), {},
       {{128, 128, {128, 0, 0, 128}}, {2, 2, kNone}, {253, 253, kNone}}},
      {"split texture: colour from one half, alpha from the other",
       kCCShader_PositionTextureColorEtc,
       {2, 2, {kRed, kGreen, {255, 0, 0, 255}, {64, 0, 0, 255}}}, colored({128, 128, 128, 128}),
       {},
       {{left, 40, kRed}, {left, 220, kRed}, {right, 40, {0, 255, 0, 64}},
        {right, 220, {0, 255, 0, 64}}}},
      {"selection keeps the hue band", kCCShader_PositionTextureColorSelection, redGreen,
       colored(white), band("", 0.25f, 0.5f, 0.f, 0.f, 0.f, 0.f),
       {{left, 128, kBlue}, {right, 128, kGreen}}},
      {"selection: a hue on the lower bound is outside", kCCShader_PositionTextureColorSelection,
       redGreen, colored(white), band("", 0.f, 0.5f, 0.f, 0.f, 0.f, 0.f),
       {{left, 128, kBlue}, {right, 128, kGreen}}},
      {"selection: just below the hue it is inside", kCCShader_PositionTextureColorSelection,
       redGreen, colored(white), band("", -0.01f, 0.2f, 0.f, 0.f, 0.f, 0.f),
       {{left, 128, kRed}, {right, 128, kBlue}}},
      {"selection rotates the hue by the offset", kCCShader_PositionTextureColorSelection,
       redGreen, colored(white), band("", 0.4f, 0.6f, 0.5f, 0.f, 0.f, 0.f),
       {{left, 128, kRed}, {right, 128, kBlue}}},
      {"selection with all bounds 0 discards everything", kCCShader_PositionTextureColorSelection,
       redGreen, colored(white), band("", 0.f, 0.f, 0.f, 0.f, 0.f, 0.f),
       {{left, 128, kBlue}, {right, 128, kBlue}}},
      {"mapping with all bounds 0 keeps the texture x colour",
       kCCShader_PositionTextureColorMapping, redGreen, colored({255, 255, 255, 128}),
       band("", 0.f, 0.f, 0.f, 0.f, 0.f, 0.f),
       {{left, 128, {255, 0, 0, 128}}, {right, 128, {0, 255, 0, 128}}}},
      {"mapping shifts hue and scales value in the band", kCCShader_PositionTextureColorMapping,
       redGreen, colored(white), band("", 0.25f, 0.5f, 0.f, 1.f / 3, 1.f, 0.5f),
       {{left, 128, kRed}, {right, 128, {0, 0, 128, 255}}}},
      {"mapping scales saturation", kCCShader_PositionTextureColorMapping, redGreen,
       colored(white), band("", 0.25f, 0.5f, 0.f, 0.f, 0.5f, 1.f),
       {{right, 128, {128, 255, 128, 255}}}},
      {"two bands: the first match wins", kCCShader_PositionTextureColorMappingX2, redGreen,
       colored(white),
       band("", 0.25f, 0.5f, 0.f, 1.f / 3, 1.f, 0.5f) +
           band("_x2", 0.3f, 0.4f, 0.f, 2.f / 3, 1.f, 1.f),
       {{right, 128, {0, 0, 128, 255}}}},
      {"two bands: the second band applies", kCCShader_PositionTextureColorMappingX2, redGreen,
       colored(white),
       band("", 0.6f, 0.7f, 0.f, 0.f, 1.f, 0.5f) + band("_x2", 0.3f, 0.4f, 0.f, 2.f / 3, 1.f, 1.f),
       {{left, 128, kRed}, {right, 128, kRed}}},
      {"two bands: selection keeps either band", kCCShader_PositionTextureColorSelectionX2,
       redGreen, colored(white),
       band("", -0.1f, 0.1f, 0.f, 0.f, 0.f, 0.f) + band("_x2", 0.3f, 0.4f, 0.f, 0.f, 0.f, 0.f),
       {{left, 128, kRed}, {right, 128, kGreen}}},
      {"three bands: selection by the third", kCCShader_PositionTextureColorSelectionX3,
       redGreen, colored(white),
       band("", 0.9f, 0.95f, 0.f, 0.f, 0.f, 0.f) + band("_x2", 0.9f, 0.95f, 0.f, 0.f, 0.f, 0.f) +
           band("_x3", 0.3f, 0.4f, 0.f, 0.f, 0.f, 0.f),
       {{left, 128, kBlue}, {right, 128, kGreen}}},
      {"three bands: mapping by the third", kCCShader_PositionTextureColorMappingX3, redGreen,
       colored(white),
       band("", 0.9f, 0.95f, 0.f, 0.f, 1.f, 1.f) + band("_x2", 0.9f, 0.95f, 0.f, 0.f, 1.f, 1.f) +
           band("_x3", 0.3f, 0.4f, 0.f, 0.f, 0.f, 0.5f),
       {{left, 128, kRed}, {right, 128, {128, 128, 128, 255}}}},
  };
}

class DefaultProgramDrawTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // The state cache skips calls it believes redundant, so what it remembers from earlier tests
    // is dropped before anything is drawn.
    ccGLStateInvalidate();
  }
  static void TearDownTestSuite() { CCShaderCache::purgeSharedShaderCache(); }
};

TEST_F(DefaultProgramDrawTest, EachProgramDrawsItsColours) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(c.key);
    // A missing program ends the whole test, so the rows after it do not run.
    ASSERT_NE(program, nullptr) << c.key;
    const GLuint texture =
        c.texture.width ? makeTexture(c.texture.width, c.texture.height, c.texture.texels) : 0;

    // Clearing for each row keeps the pixels of the row before from passing as this row's output,
    // above all where fragments are discarded.
    resetFrame(kBlue);
    // The uniform setters write to the program in use, so this comes before them.
    program->use();
    for (const Uniform& u : c.uniforms) {
      // Uniforms a program declares but does not use have no location; the
      // setters ignore -1.
      const GLint location = program->CCGetUniformLocation(u.name.c_str());
      // One and two values have their own branches and the rest are read as four floats; a row
      // with three values would need a branch of its own.
      if (u.values.size() == 1) {
        program->setUniformLocationWith1f(location, u.values[0]);
      } else if (u.values.size() == 2) {
        program->setUniformLocationWith2fv(location, u.values.data(), 1);
      } else {
        program->setUniformLocationWith4fv(location, u.values.data(), 1);
      }
    }
    drawQuad(program, texture, c.quad);
    for (const Probe& p : c.probes) {
      // A failed probe does not stop the loop, so one run reports each wrong pixel of a row.
      EXPECT_TRUE(colorNear(readPixel(p.x, p.y), p.expected)) << "at " << p.x << ", " << p.y;
    }
    if (texture) deleteTexture(texture);
  }
}

TEST_F(DefaultProgramDrawTest, UniformColourProgramDrawsPointsOfTheUniformSize) {
  CCGLProgram* program =
      CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
  ASSERT_NE(program, nullptr);
  // No buffer object supplies the position: GL reads this array through the pointer at the draw
  // call, so it has to be alive then.
  static const GLfloat centre[] = {0, 0};
  // A point at the centre covers pixels 128 - size/2 to 128 + size/2 - 1.
  const struct {
    float size;
    Rgba at134;
  } cases[] = {{4.f, kBlue}, {16.f, kGreen}};
  // Size 4 covers columns 126 to 129 and leaves 134 blue; size 16 covers 120 to 135 and paints it.
  // Row 138 lies outside both.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    resetFrame(kBlue);
    program->use();
    program->setUniformsForBuiltins();
    program->setUniformLocationWith4f(program->CCGetUniformLocation("u_color"), 0, 1, 0, 1);
    program->setUniformLocationWith1f(program->CCGetUniformLocation("u_pointSize"), c.size);
    // The source replaces the destination, so the pixel read back is the shader's output.
    ccGLStateBlendFunc(GL_ONE, GL_ZERO);
    ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition);
    // Two floats per vertex: GL fills in z = 0 and w = 1.
    gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, centre);
    gl::drawArrays(GL_POINTS, 0, 1);
    EXPECT_TRUE(colorNear(readPixel(128, 128), kGreen));
    EXPECT_TRUE(colorNear(readPixel(134, 128), c.at134));
    EXPECT_TRUE(colorNear(readPixel(128, 138), kBlue));
  }
}

}  // namespace
}  // namespace gx::test
