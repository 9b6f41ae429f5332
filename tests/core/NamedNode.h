#pragma once

#include <string>
#include <vector>

#include "engine/core/CCNode.h"

namespace gx::test {

/// A node with a name that writes "<name>.draw" into a shared log when drawn
/// and counts its per-frame updates.
class NamedNode : public CCNode {
 public:
  static NamedNode* create(std::string name, std::vector<std::string>* log = nullptr) {
    auto* node = new NamedNode(std::move(name), log);
    node->autorelease();
    return node;
  }

  void draw() override {
    if (m_log) {
      m_log->push_back(m_name + ".draw");
    }
  }

  void update(float dt) override {
    ++updates;
    CCNode::update(dt);
  }

  const std::string& name() const { return m_name; }
  /// The number of per-frame updates received.
  int updates = 0;

 private:
  NamedNode(std::string name, std::vector<std::string>* log)
      : m_name(std::move(name)), m_log(log) {}

  std::string m_name;
  std::vector<std::string>* m_log;
};

}  // namespace gx::test
