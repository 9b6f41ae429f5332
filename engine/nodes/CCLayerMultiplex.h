#pragma once

#include <cstdarg>
#include <vector>

#include "engine/nodes/CCLayer.h"

namespace gx {

/// Holds a list of layers and shows exactly one of them, the enabled one,
/// as its only child. The others stay in the list (retained), not running.
class CCLayerMultiplex : public CCLayer {
 public:
  /// The layers up to the terminating null, showing the first; autoreleased.
  /// Null when the first layer is null or the multiplex cannot be
  /// initialised.
  static CCLayerMultiplex* create(CCLayer* layer, ...) __attribute__((sentinel));
  /// The same with one layer.
  static CCLayerMultiplex* createWithLayer(CCLayer* layer);

  CCLayerMultiplex() = default;
  /// Releases the layers of the list.
  ~CCLayerMultiplex() override;

  /// Appends the layer to the list (retained) without showing it; nothing
  /// for null.
  void addLayer(CCLayer* layer);
  /// Removes the shown layer with cleanup and shows the layer at `index`.
  /// An index beyond the list, or naming a slot emptied by
  /// `switchToAndReleaseMe`, changes nothing but a log line.
  void switchTo(unsigned int index);
  /// As `switchTo`, and the list lets go of the layer that was shown (its
  /// slot stays, empty). Refused with a log line for the shown index.
  void switchToAndReleaseMe(unsigned int index);

  unsigned int getEnabledLayer() const { return m_enabledLayer; }
  /// The list; an emptied slot holds null.
  const std::vector<CCLayer*>& getLayers() const { return m_layers; }

 private:
  bool initWithLayers(CCLayer* layer, va_list layers);
  // The layer at `index`, or null (logged) when there is none to show.
  CCLayer* layerToShow(unsigned int index, const char* operation) const;

  unsigned int m_enabledLayer = 0;
  std::vector<CCLayer*> m_layers;  // retained; null once emptied
};

}  // namespace gx
