#include "engine/platform/linux/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// libjpeg's headers need the standard I/O declarations first.
#include <jpeglib.h>
#include <jerror.h>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

/// libjpeg reports fatal errors through error_exit, which must not return:
/// it jumps back to the decoding or encoding function with the message kept.
struct JpegErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
};

void trapError(j_common_ptr info) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  info->err->format_message(info, trap->message);
  std::longjmp(trap->jump, 1);
}

void trapMessage(j_common_ptr info, int level) {
  // A warning about the data ending early (the file, or the picture's data
  // before the next marker) means the picture would be completed with
  // filler: a truncated file, which the decoder must refuse.
  auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  const int code = info->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) trap->truncated = true;
}

void installTrap(JpegErrorTrap& trap) {
  jpeg_std_error(&trap.manager);
  trap.manager.error_exit = trapError;
  trap.manager.emit_message = trapMessage;
  trap.message[0] = '\0';
  trap.truncated = false;
}

// The setjmp frames below hold no C++ objects with destructors, so the
// jumps skip nothing that needs unwinding.
bool decodeInto(const unsigned char* data, size_t length, RgbaPicture& out, JpegErrorTrap& trap) {
  jpeg_decompress_struct info;
  info.err = &trap.manager;
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBA;
  // The picture is taken before the decoder's own buffers (a progressive
  // file has one coefficient buffer for the whole picture), so a size the
  // picture refuses costs nothing. Every row is written when the pixels
  // decode.
  jpeg_calc_output_dimensions(&info);
  if (!out.allocate(info.output_width, info.output_height, "JPEG", false)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  const size_t stride = static_cast<size_t>(out.width) * 4;
  // Rows past the end of the data would only be filler: stop there rather
  // than fill a picture the file merely claims.
  while (info.output_scanline < info.output_height && !trap.truncated) {
    JSAMPROW row = out.pixels.get() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  if (!trap.truncated) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool encodeInto(const unsigned char* rgb, uint32_t width, uint32_t height, int quality,
                unsigned char** buffer, unsigned long* size, JpegErrorTrap& trap) {
  jpeg_compress_struct info;
  info.err = &trap.manager;
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality < 1 ? 1 : (quality > 100 ? 100 : quality), TRUE);
  // Colour stays at full resolution.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(rgb) + stride * info.next_scanline;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool isJpegData(const unsigned char* data, size_t length) {
  return data && length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool decodeJpeg(const unsigned char* data, size_t length, RgbaPicture& out) {
  JpegErrorTrap trap;
  installTrap(trap);
  if (!decodeInto(data, length, out, trap)) {
    if (trap.message[0] != '\0') CCLog("JPEG: cannot decode: %s", trap.message);
    out = RgbaPicture();
    return false;
  }
  if (trap.truncated) {
    CCLog("JPEG: cannot decode: the data ends before the image does");
    out = RgbaPicture();
    return false;
  }
  out.hasAlphaChannel = false;
  return true;
}

bool encodeJpeg(const unsigned char* rgb, uint32_t width, uint32_t height,
                std::vector<unsigned char>& out, int quality) {
  JpegErrorTrap trap;
  installTrap(trap);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool encoded = encodeInto(rgb, width, height, quality, &buffer, &size, trap);
  if (encoded) out.assign(buffer, buffer + size);
  std::free(buffer);
  if (!encoded) CCLog("JPEG: cannot encode a %ux%u picture: %s", width, height, trap.message);
  return encoded;
}

}  // namespace gx
