#pragma once

#include <cstdint>

#include "engine/core/CCGeometry.h"

namespace gx {

// Plain records shared by every subsystem. Members are laid out one directly
// after the other: the vertex records are the interleaved layouts handed to GL.

/// An RGB colour of bytes.
struct ccColor3B {
  uint8_t r;
  uint8_t g;
  uint8_t b;
};

/// An RGBA colour of bytes.
struct ccColor4B {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t a;
};

/// An RGBA colour of floats in [0, 1].
struct ccColor4F {
  float r;
  float g;
  float b;
  float a;
};

struct ccVertex2F {
  float x;
  float y;
};

struct ccVertex3F {
  float x;
  float y;
  float z;
};

/// A texture coordinate.
struct ccTex2F {
  float u;
  float v;
};

/// A 2D vertex with byte colour and texture coordinates.
struct ccV2F_C4B_T2F {
  ccVertex2F vertices;
  ccColor4B colors;
  ccTex2F texCoords;
};

/// A 3D vertex with byte colour and texture coordinates.
struct ccV3F_C4B_T2F {
  ccVertex3F vertices;
  ccColor4B colors;
  ccTex2F texCoords;
};

/// The quad of every sprite and atlas draw; corners top-left, bottom-left,
/// top-right, bottom-right.
struct ccV3F_C4B_T2F_Quad {
  ccV3F_C4B_T2F tl;
  ccV3F_C4B_T2F bl;
  ccV3F_C4B_T2F tr;
  ccV3F_C4B_T2F br;
};

/// One tile of a tiled grid; corners bottom-left, bottom-right, top-left, top-right.
struct ccQuad3 {
  ccVertex3F bl;
  ccVertex3F br;
  ccVertex3F tl;
  ccVertex3F tr;
};

/// GL blend factors (source, destination).
struct ccBlendFunc {
  uint32_t src;
  uint32_t dst;
};

/// GL texture parameters, applied in field order.
struct ccTexParams {
  uint32_t minFilter;
  uint32_t magFilter;
  uint32_t wrapS;
  uint32_t wrapT;
};

/// A point sprite: position, colour and size.
struct ccPointSprite {
  ccVertex2F pos;
  ccColor4B color;
  float size;
};

/// A 2D quad; corners top-left, top-right, bottom-left, bottom-right.
struct ccQuad2 {
  ccVertex2F tl;
  ccVertex2F tr;
  ccVertex2F bl;
  ccVertex2F br;
};

/// A 2D vertex with float colour and texture coordinates.
struct ccV2F_C4F_T2F {
  ccVertex2F vertices;
  ccColor4F colors;
  ccTex2F texCoords;
};

/// A 2D quad of byte-coloured vertices; corners bottom-left, bottom-right,
/// top-left, top-right.
struct ccV2F_C4B_T2F_Quad {
  ccV2F_C4B_T2F bl;
  ccV2F_C4B_T2F br;
  ccV2F_C4B_T2F tl;
  ccV2F_C4B_T2F tr;
};

/// A 2D quad of float-coloured vertices; corners bottom-left, bottom-right,
/// top-left, top-right.
struct ccV2F_C4F_T2F_Quad {
  ccV2F_C4F_T2F bl;
  ccV2F_C4F_T2F br;
  ccV2F_C4F_T2F tl;
  ccV2F_C4F_T2F tr;
};

/// The texture coordinates of a quad; corners bottom-left, bottom-right,
/// top-left, top-right.
struct ccT2F_Quad {
  ccTex2F bl;
  ccTex2F br;
  ccTex2F tl;
  ccTex2F tr;
};

/// One frame of an animation as data: texture coordinates, delay and size.
struct ccAnimationFrameData {
  ccT2F_Quad texCoords;
  float delay;
  CCSize size;
};

static_assert(sizeof(ccColor3B) == 3 && sizeof(ccColor4B) == 4);
static_assert(sizeof(ccV2F_C4B_T2F) == 20 && sizeof(ccV3F_C4B_T2F) == 24);
static_assert(sizeof(ccV3F_C4B_T2F_Quad) == 4 * sizeof(ccV3F_C4B_T2F));
static_assert(sizeof(ccQuad3) == 4 * sizeof(ccVertex3F));

inline ccColor3B ccc3(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b}; }
inline ccColor4B ccc4(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r, g, b, a}; }
inline ccColor4F ccc4f(float r, float g, float b, float a) { return {r, g, b, a}; }

/// Each byte divided by 255 (single precision); alpha 1.
inline ccColor4F ccc4FFromccc3B(ccColor3B c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

/// Each byte divided by 255 (single precision).
inline ccColor4F ccc4FFromccc4B(ccColor4B c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

/// True when all four members are equal as floats (a NaN member never is).
inline bool ccc4FEqual(ccColor4F a, ccColor4F b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline ccVertex2F vertex2(float x, float y) { return {x, y}; }
inline ccVertex3F vertex3(float x, float y, float z) { return {x, y, z}; }
inline ccTex2F tex2(float u, float v) { return {u, v}; }

/// Horizontal alignment of text in its box.
enum CCTextAlignment {
  kCCTextAlignmentLeft = 0,
  kCCTextAlignmentCenter = 1,
  kCCTextAlignmentRight = 2,
};

/// Vertical alignment of text in its box.
enum CCVerticalTextAlignment {
  kCCVerticalTextAlignmentTop = 0,
  kCCVerticalTextAlignmentCenter = 1,
  kCCVerticalTextAlignmentBottom = 2,
};

}  // namespace gx
