#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/CCObject.h"

namespace gx {

struct RgbaPicture;

/// The engine's in-memory picture: 8-bit RGBA pixels (R, G, B, A per pixel,
/// rows from top to bottom) with a size and two alpha flags. Filled once, by
/// decoding an image file, by copying raw pixels or by rendering text; it
/// can write its pixels back as PNG or JPEG. Sides are limited to 65535
/// pixels.
class CCImage : public CCObject {
 public:
  /// Format codes for initWithFileData. Only kFormatRawData changes what it
  /// does: every other code goes to the decoder, which recognises PNG and
  /// JPEG and TIFF by their content.
  enum Format {
    kFormatJpeg = 0,
    kFormatPng = 1,
    kFormatTiff = 2,
    kFormatRawData = 3,
    kFormatOther = 4,
  };

  /// Text alignment codes: high nibble vertical (1 top, 2 bottom, 3 centre),
  /// low nibble horizontal (1 left, 2 right, 3 centre).
  enum TextAlign {
    kAlignTopLeft = 0x11,
    kAlignTopRight = 0x12,
    kAlignTop = 0x13,
    kAlignBottomLeft = 0x21,
    kAlignBottomRight = 0x22,
    kAlignBottom = 0x23,
    kAlignLeft = 0x31,
    kAlignRight = 0x32,
    kAlignCenter = 0x33,
  };

  CCImage() = default;

  /// Raw pixels (format kFormatRawData): as initWithRawPixels. Any other
  /// format: decodes a PNG, JPEG or TIFF file held in memory; the size arguments
  /// are not used. Decoded pixels of a source with alpha are premultiplied
  /// (and the image says so); pixels of a source without alpha have alpha
  /// 255. False with a log line for null data, a length <= 0, undecodable
  /// or truncated bytes, or a picture with a side above 65535; the image then
  /// stays empty.
  bool initWithFileData(const void* data, long length, int format = kFormatOther, int width = 0,
                        int height = 0, int bitsPerComponent = 8);

  /// Copies width x height x 4 bytes of RGBA pixels, straight or (when
  /// `premultiplied`) already multiplied by alpha, as the image then says.
  /// False with a log line when a side is not 1 to 65535, data is null or
  /// length is shorter than width x height x 4.
  bool initWithRawPixels(const void* data, long length, int width, int height,
                         int bitsPerComponent, bool premultiplied = false);

  /// Renders UTF-8 text white on transparent (premultiplied) with the named
  /// font (a family, a font's name or a font file path; see the platform's
  /// font lookup) at fontSize pixels. The bitmap is at least width x height
  /// (0: as large as the text needs); `alignment` is a TextAlign code.
  /// False with a log line when the text cannot be rendered.
  bool initWithText(const char* text, int width, int height, int alignment, const char* fontName,
                    float fontSize);

  /// Writes the pixels to `path`: PNG when the path contains ".png"
  /// (case-sensitive), JPEG (highest quality) otherwise. A PNG keeps alpha
  /// unless toRGB is true; a JPEG never has it. Pixels are taken as
  /// premultiplied (decoded and rendered images are, and so is what GL draws)
  /// and a PNG with alpha gets straight alpha, so that decoding gives them
  /// back. The file appears complete or not at all, readable and writable
  /// by its owner alone (mode 0600). False with a log line when the image
  /// is empty or the file cannot be encoded or written.
  bool writeToFile(const char* path, bool toRGB = false);

  virtual unsigned short getWidth() const { return m_width; }
  virtual unsigned short getHeight() const { return m_height; }
  virtual int getBitsPerComponent() const { return m_bitsPerComponent; }

  /// The pixels (width x height x 4 bytes), or null while empty.
  unsigned char* getData() const { return m_data.get(); }
  /// Byte count of the pixels.
  size_t getDataLen() const { return static_cast<size_t>(m_width) * m_height * 4; }
  bool hasAlpha() const { return m_hasAlpha; }
  bool isPremultipliedAlpha() const { return m_premultiplied; }

 private:
  /// Takes over a decoded or rendered picture.
  void adopt(RgbaPicture& picture);

  uint16_t m_width = 0;
  uint16_t m_height = 0;
  int m_bitsPerComponent = 0;
  std::unique_ptr<unsigned char[]> m_data;
  bool m_hasAlpha = false;
  bool m_premultiplied = false;
};

}  // namespace gx
