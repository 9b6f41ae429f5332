/*
 * Keeps the open alerts in one list shared by the whole process. An alert joins it in show and
 * leaves it when its box closes, when a button is pressed or when clear runs. A box finds its
 * alert by id, while pressButton takes a position, which shifts when an older alert goes.
 */
#include "engine/platform/linux/AlertView.h"

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {
std::vector<AlertView::Record>& alerts() {
  static std::vector<AlertView::Record> open;
  return open;
}
}  // namespace

void AlertView::show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                     AlertViewDelegate* delegate) {
  static unsigned long lastId = 0;
  const unsigned long id = ++lastId;
  alerts().push_back(Record{title, message, buttons, delegate, id});
  // The record is stored first, so a box that closes during this call already finds it.
  CCMessageBox(message.c_str(), title.c_str(), [id] { boxClosed(id); });
}

void AlertView::boxClosed(unsigned long id) {
  for (size_t i = 0; i < alerts().size(); ++i) {
    if (alerts()[i].id != id) continue;
    // The box has one button, which stands for the alert's first.
    if (!pressButton(i, 0)) alerts().erase(alerts().begin() + static_cast<long>(i));
    // Nothing is read from the list after the press, because the delegate may have changed it.
    return;
  }
}

const std::vector<AlertView::Record>& AlertView::openAlerts() { return alerts(); }

bool AlertView::pressButton(size_t alert, int index) {
  if (alert >= alerts().size() || index < 0 || static_cast<size_t>(index) >= alerts()[alert].buttons.size()) {
    return false;
  }
  AlertViewDelegate* delegate = alerts()[alert].delegate;
  // The record goes before the delegate is told, so a delegate that shows another alert finds this
  // one already closed.
  alerts().erase(alerts().begin() + static_cast<long>(alert));
  if (delegate != nullptr) delegate->alertViewClickedButtonAtIndex(index);
  return true;
}

void AlertView::forgetDelegate(AlertViewDelegate* delegate) {
  for (Record& record : alerts()) {
    if (record.delegate == delegate) record.delegate = nullptr;
  }
}

void AlertView::clear() { alerts().clear(); }

}  // namespace gx
