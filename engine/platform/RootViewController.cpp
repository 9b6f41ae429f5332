/*
 * Turns a picked photo into a saved PNG and lets the scripts know the attempt is over. Both finish
 * callbacks choose an image and a width and hand them to savePickedPhoto; savePhoto then derives
 * the height, has scalingImage resample the pixels and writes the result. The file-local helpers
 * first work out how much of each source pixel an output pixel covers, then average by those
 * weights. The held picker and popover are reference counted, while the key window's root is a
 * plain pointer that owns nothing.
 */
#include "engine/platform/RootViewController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/DeviceFolders.h"

namespace gx {

namespace {

RootViewController* g_keyWindowRoot = nullptr;

const char* const kImageMediaType = "public.image";
const char* const kPhotoFileName = "image.png";
const char* const kPhotoPickedStatement = "LeavePhotoSelect()";

// Source pixels [first, first + weights.size()) and how much of each one an
// output pixel covers.
struct Span {
  // Equals the source length, with no weights, for an output pixel past the source's edge.
  int first = 0;
  std::vector<float> weights;
};

// The source pixels under each of `outputs` pixels when `sourceLength`
// pixels are drawn `scale` times larger from the output's start.
std::vector<Span> spans(int sourceLength, int outputs, double scale) {
  std::vector<Span> result(static_cast<size_t>(outputs));
  for (int i = 0; i < outputs; ++i) {
    // With 5 source pixels, 2 outputs and scale 0.4, output 0 spans 0 to 2.5 (weights 1, 1, 0.5)
    // and output 1 spans 2.5 to 5 (first 2, weights 0.5, 1, 1).
    const double from = std::min<double>(i / scale, sourceLength);
    const double to = std::min<double>((i + 1) / scale, sourceLength);
    Span& span = result[static_cast<size_t>(i)];
    span.first = static_cast<int>(std::floor(from));
    for (int j = span.first; j < to; ++j) {
      const double overlap = std::min<double>(j + 1, to) - std::max<double>(j, from);
      span.weights.push_back(static_cast<float>(std::max(overlap, 0.0)));
    }
  }
  return result;
}

// Area-average resampling of RGBA rows through the column and row spans;
// output pixels that no source pixel covers stay transparent.
std::vector<unsigned char> resample(const unsigned char* pixels, int width, const std::vector<Span>& columns,
                                    const std::vector<Span>& rows) {
  const size_t outWidth = columns.size();
  std::vector<float> across(outWidth * 4);
  std::vector<unsigned char> out(outWidth * rows.size() * 4, 0);
  for (size_t y = 0; y < rows.size(); ++y) {
    std::vector<float> sum(outWidth * 4, 0.0f);
    float rowWeight = 0;
    for (size_t k = 0; k < rows[y].weights.size(); ++k) {
      const float wy = rows[y].weights[k];
      const unsigned char* row = pixels + static_cast<size_t>(rows[y].first + static_cast<int>(k)) * width * 4;
      rowWeight += wy;
      for (size_t x = 0; x < outWidth; ++x) {
        for (size_t m = 0; m < columns[x].weights.size(); ++m) {
          const float w = wy * columns[x].weights[m];
          const unsigned char* p = row + static_cast<size_t>(columns[x].first + static_cast<int>(m)) * 4;
          for (int c = 0; c < 4; ++c) sum[x * 4 + c] += w * p[c];
        }
      }
    }
    for (size_t x = 0; x < outWidth; ++x) {
      float columnWeight = 0;
      for (float w : columns[x].weights) columnWeight += w;
      // Dividing by the weight really covered keeps a partly covered edge pixel from darkening;
      // one with no coverage keeps its zero bytes.
      const float total = rowWeight * columnWeight;
      if (total <= 0) continue;
      for (int c = 0; c < 4; ++c) {
        // An average of bytes stays within 0 to 255, so it fits the cast: 0 and 255 in equal parts
        // give 127.5, stored as 128.
        out[(y * outWidth + x) * 4 + c] = static_cast<unsigned char>(std::lround(sum[x * 4 + c] / total));
      }
    }
  }
  return out;
}

// Failure is only logged, so a missing engine or a failing statement leaves the saved photo in
// place.
void tellScripts() {
  CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
  if (engine == nullptr) {
    CCLog("photo picker: no script engine to run %s", kPhotoPickedStatement);
    return;
  }
  if (engine->runScriptString(kPhotoPickedStatement) != 0) CCLog("script statement %s failed", kPhotoPickedStatement);
}

}  // namespace

RootViewController::~RootViewController() {
  // A controller installed later must stay registered when an earlier one is destroyed.
  if (g_keyWindowRoot == this) g_keyWindowRoot = nullptr;
  SetPicker(nullptr);
  SetPopover(nullptr);
}

RootViewController* RootViewController::keyWindowRootViewController() { return g_keyWindowRoot; }

void RootViewController::setKeyWindowRootViewController(RootViewController* controller) {
  g_keyWindowRoot = controller;
}

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
  return orientation == kOrientationLandscapeRight || orientation == kOrientationLandscapeLeft;
}

void RootViewController::SetPicker(PhotoPicker* picker) {
  // Retaining first keeps the picker alive when the one passed in is already held.
  if (picker != nullptr) picker->retain();
  if (m_photoPicker != nullptr) m_photoPicker->release();
  m_photoPicker = picker;
}

void RootViewController::SetPopover(PhotoPopover* popover) {
  if (m_photoPop != nullptr) {
    m_photoPop->dismiss();
    m_photoPop->release();
  }
  if (popover != nullptr) popover->retain();
  m_photoPop = popover;
}

void RootViewController::imagePickerControllerDidFinishPickingMedia(PhotoPicker* picker, const PickedMedia& info) {
  if (info.mediaType != kImageMediaType) return;
  savePickedPhoto(picker, info.editedImage != nullptr ? info.editedImage : info.originalImage, 100);
}

void RootViewController::imagePickerControllerDidFinishPickingImage(PhotoPicker* picker, CCImage* image,
                                                                    const PickedMedia& info) {
  CCImage* picked = info.editedImage != nullptr ? info.editedImage : image;
  savePickedPhoto(picker, picked != nullptr ? picked : info.originalImage, 300);
}

void RootViewController::imagePickerControllerDidCancel(PhotoPicker* picker) {
  // The reporting picker need not be the held one, so it is dismissed on its own first.
  if (picker != nullptr) picker->dismiss();
  dismissPickerAndPopover();
}

void RootViewController::savePickedPhoto(PhotoPicker* picker, CCImage* image, float width) {
  // Stored first, because the listener and the scripts may call GetFilePath and must see this
  // attempt's outcome.
  m_hasFilePath = savePhoto(image, width);
  if (m_hasFilePath && m_photoPathListener) m_photoPathListener(m_filePath.c_str());
  if (picker != nullptr) picker->dismiss();
  dismissPickerAndPopover();
  // Runs last, so that a picker opened by the script is not closed by the cleanup above.
  tellScripts();
}

bool RootViewController::savePhoto(CCImage* image, float width) {
  if (image == nullptr || image->getWidth() == 0 || image->getHeight() == 0) {
    CCLog("photo picker: the picked item holds no image");
    return false;
  }
  // A 1000 by 500 image at width 100 gives height 50; 1000 by 4 gives 0.4, which rounds to 0 and
  // is refused by scalingImage. The zero-width test above guards this division.
  const float height = width * image->getHeight() / image->getWidth();
  CCImage* scaled = scalingImage(image, CCSize(width, height));
  if (scaled == nullptr) return false;
  // Assigned before the write; should that fail, the caller clears m_hasFilePath and GetFilePath
  // hides this folder.
  m_filePath = DeviceFolders::documentsDirectory();
  const std::string file = m_filePath + "/" + kPhotoFileName;
  if (!scaled->writeToFile(file.c_str())) {
    CCLog("photo picker: cannot save the photo as %s", file.c_str());
    return false;
  }
  return true;
}

void RootViewController::dismissPickerAndPopover() {
  // SetPopover dismisses what it lets go, but SetPicker only releases, so the picker is dismissed
  // here while still held.
  if (m_photoPicker != nullptr) m_photoPicker->dismiss();
  SetPicker(nullptr);
  SetPopover(nullptr);
}

CCImage* RootViewController::scalingImage(CCImage* image, const CCSize& size) {
  const long width = std::lround(size.width);
  const long height = std::lround(size.height);
  if (image == nullptr || image->getData() == nullptr || width <= 0 || height <= 0 || width > 65535 ||
      height > 65535) {
    CCLog("could not scale image");
    return nullptr;
  }
  const int sourceWidth = image->getWidth();
  const int sourceHeight = image->getHeight();
  double scale = 1.0;
  if (size.width != sourceWidth || size.height != sourceHeight) {
    // Drawing 400 by 200 into 100 by 100 has ratios 0.25 and 0.5; taking 0.5 draws 200 by 100, and
    // the right half is cut off.
    scale = std::max(static_cast<double>(size.width) / sourceWidth, static_cast<double>(size.height) / sourceHeight);
  }
  const std::vector<unsigned char> pixels =
      resample(image->getData(), sourceWidth, spans(sourceWidth, static_cast<int>(width), scale),
               spans(sourceHeight, static_cast<int>(height), scale));
  CCImage* scaled = new CCImage();
  if (!scaled->initWithRawPixels(pixels.data(), static_cast<long>(pixels.size()), static_cast<int>(width),
                                 static_cast<int>(height), 8)) {
    scaled->release();
    CCLog("could not scale image");
    return nullptr;
  }
  // Callers get no reference of their own and must retain the image to keep it beyond the
  // autorelease pool.
  scaled->autorelease();
  return scaled;
}

}  // namespace gx
