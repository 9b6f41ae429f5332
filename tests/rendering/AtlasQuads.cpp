/*
 * Builds atlas test quads whose lower y takes v = 0 and upper y v = 1; taggedQuad collapses every
 * range to one value, leaving z at 0.
 */
#include "AtlasQuads.h"

namespace gx::test {

ccV3F_C4B_T2F_Quad rectQuad(float x0, float y0, float x1, float y1, float u0, float u1) {
  const ccColor4B white = {255, 255, 255, 255};
  ccV3F_C4B_T2F_Quad quad;
  quad.tl = {{x0, y1, 0}, white, {u0, 1}};
  quad.bl = {{x0, y0, 0}, white, {u0, 0}};
  quad.tr = {{x1, y1, 0}, white, {u1, 1}};
  quad.br = {{x1, y0, 0}, white, {u1, 0}};
  return quad;
}

ccV3F_C4B_T2F_Quad taggedQuad(float tag) { return rectQuad(tag, tag, tag, tag, tag, tag); }

}  // namespace gx::test
