#pragma once

#include "engine/core/CCGeometry.h"

namespace gx {

/// What travels with the keyboard's show and hide notifications: the
/// keyboard's rectangles before and after its move, in design units, and
/// the move's duration in seconds.
struct CCIMEKeyboardInfo {
  CCRect begin;
  CCRect end;
  float duration = 0;
};

/// A receiver of keyboard text (text fields, edit boxes). Every delegate
/// stands in the text-input dispatcher's list from its construction to its
/// destruction; at most one is attached to the keyboard and receives typed
/// text and deletions, and all hear of the keyboard's moves. By default a
/// delegate refuses to attach and detach and ignores everything.
class CCIMEDelegate {
 public:
  /// Leaves the dispatcher's list (and the keyboard, when attached).
  virtual ~CCIMEDelegate();

  CCIMEDelegate(const CCIMEDelegate&) = delete;
  CCIMEDelegate& operator=(const CCIMEDelegate&) = delete;

  /// Asks the dispatcher to attach this delegate; true when it did.
  virtual bool attachWithIME();
  /// Asks the dispatcher to detach this delegate; true when it did.
  virtual bool detachWithIME();

 protected:
  friend class CCIMEDispatcher;

  /// Joins the dispatcher's list.
  CCIMEDelegate();

  virtual bool canAttachWithIME() { return false; }
  virtual void didAttachWithIME() {}
  virtual bool canDetachWithIME() { return false; }
  virtual void didDetachWithIME() {}
  /// `length` bytes of UTF-8 text typed.
  virtual void insertText(const char* /*text*/, int /*length*/) {}
  virtual void deleteBackward() {}
  /// The text being edited; null when none.
  virtual const char* getContentText() { return nullptr; }

  virtual void keyboardWillShow(CCIMEKeyboardInfo& /*info*/) {}
  virtual void keyboardDidShow(CCIMEKeyboardInfo& /*info*/) {}
  virtual void keyboardWillHide(CCIMEKeyboardInfo& /*info*/) {}
  virtual void keyboardDidHide(CCIMEKeyboardInfo& /*info*/) {}
};

}  // namespace gx
