/*
 * Switches between layers by keeping them all in a retained list and making one of them a child.
 * Both switching methods first ask layerToShow for the target, so a refused index leaves the shown
 * layer in place. Only then is the old layer removed and the new one added.
 */
#include "engine/nodes/CCLayerMultiplex.h"

#include "engine/platform/CCCommon.h"

namespace gx {

CCLayerMultiplex* CCLayerMultiplex::create(CCLayer* layer, ...) {
  va_list layers;
  va_start(layers, layer);
  auto* multiplex = new CCLayerMultiplex();
  const bool ok = multiplex->initWithLayers(layer, layers);
  va_end(layers);
  if (!ok) {
    multiplex->release();
    return nullptr;
  }
  multiplex->autorelease();
  return multiplex;
}

CCLayerMultiplex* CCLayerMultiplex::createWithLayer(CCLayer* layer) {
  return create(layer, nullptr);
}

CCLayerMultiplex::~CCLayerMultiplex() {
  // Slots emptied by switchToAndReleaseMe hold null.
  for (CCLayer* layer : m_layers) {
    if (layer) {
      layer->release();
    }
  }
}

bool CCLayerMultiplex::initWithLayers(CCLayer* layer, va_list layers) {
  if (!layer) {
    CCLog("CCLayerMultiplex::create: no first layer");
    return false;
  }
  if (!CCLayer::init()) {
    return false;
  }
  m_layers.reserve(5);
  for (CCLayer* next = layer; next; next = va_arg(layers, CCLayer*)) {
    addLayer(next);
  }
  m_enabledLayer = 0;
  // The list is not empty here, because the loop has added at least the non-null first layer.
  addChild(m_layers[0]);
  return true;
}

void CCLayerMultiplex::addLayer(CCLayer* layer) {
  if (!layer) {
    return;
  }
  layer->retain();
  m_layers.push_back(layer);
}

CCLayer* CCLayerMultiplex::layerToShow(unsigned int index, const char* operation) const {
  if (index >= m_layers.size()) {
    CCLog("CCLayerMultiplex::%s: no layer %u (%zu layers)", operation, index, m_layers.size());
    return nullptr;
  }
  if (!m_layers[index]) {
    CCLog("CCLayerMultiplex::%s: layer %u was released", operation, index);
  }
  return m_layers[index];
}

void CCLayerMultiplex::switchTo(unsigned int index) {
  CCLayer* next = layerToShow(index, "switchTo");
  if (!next) {
    return;
  }
  if (CCLayer* shown = m_layers[m_enabledLayer]) {
    // The list's own retain keeps the removed layer alive, so it can be shown again later.
    removeChild(shown, true);
  }
  m_enabledLayer = index;
  addChild(next);
}

void CCLayerMultiplex::switchToAndReleaseMe(unsigned int index) {
  CCLayer* next = layerToShow(index, "switchToAndReleaseMe");
  if (!next) {
    return;
  }
  if (index == m_enabledLayer) {
    // Letting go of the layer it goes on showing would leave the list
    // without the shown layer.
    CCLog("CCLayerMultiplex::switchToAndReleaseMe: layer %u is the one shown", index);
    return;
  }
  if (CCLayer* shown = m_layers[m_enabledLayer]) {
    removeChild(shown, true);
    // The slot is cleared rather than erased, so the other indices stay valid: going from 0 to 2
    // leaves null, 1, 2. It is cleared before the release so the list does not hold a pointer to a
    // freed layer.
    m_layers[m_enabledLayer] = nullptr;
    shown->release();
  }
  m_enabledLayer = index;
  addChild(next);
}

}  // namespace gx
