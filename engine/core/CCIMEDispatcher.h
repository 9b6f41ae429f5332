#pragma once

#include <vector>

namespace gx {

class CCIMEDelegate;
struct CCIMEKeyboardInfo;

/// Connects the keyboard to the text-input delegates: keeps every delegate,
/// decides which one is attached, sends it typed text and deletions, and
/// tells every delegate about the keyboard's moves. The platform view feeds
/// it. Main thread only.
class CCIMEDispatcher {
 public:
  /// The single dispatcher, made on first use and destroyed at exit; null
  /// once destroyed, so delegates outliving it leave it alone.
  static CCIMEDispatcher* sharedDispatcher();

  /// Appends the delegate unless it is there already; nothing for null.
  void addDelegate(CCIMEDelegate* delegate);
  /// Takes the delegate out of the list; when it is attached, nothing is
  /// attached afterwards (no did-detach call). Nothing for a stranger.
  void removeDelegate(CCIMEDelegate* delegate);

  /// Attaches a listed delegate when the attached one (this one included)
  /// agrees to detach and the new one agrees to attach: the old one is
  /// detached (did-detach), the new one attached (did-attach), true. A
  /// refusal changes nothing and answers false.
  bool attachDelegateWithIME(CCIMEDelegate* delegate);
  /// Detaches the attached delegate when it agrees (did-detach), true;
  /// otherwise false.
  bool detachDelegateWithIME(CCIMEDelegate* delegate);

  /// `length` bytes of typed UTF-8 text for the attached delegate; nothing
  /// for null text, a length of 0 or no attached delegate.
  void dispatchInsertText(const char* text, int length);
  /// A deletion for the attached delegate, when there is one.
  void dispatchDeleteBackward();

  /// The keyboard's notifications, for every delegate in the order they
  /// joined. A delegate that a callback destroys is skipped, one that a
  /// callback makes hears from the next notification on.
  void dispatchKeyboardWillShow(CCIMEKeyboardInfo& info);
  void dispatchKeyboardDidShow(CCIMEKeyboardInfo& info);
  void dispatchKeyboardWillHide(CCIMEKeyboardInfo& info);
  void dispatchKeyboardDidHide(CCIMEKeyboardInfo& info);

  /// Whether the delegate is listed; the attached one, or null.
  bool hasDelegate(const CCIMEDelegate* delegate) const;
  CCIMEDelegate* getAttachedDelegate() const { return m_attached; }

 private:
  CCIMEDispatcher() = default;
  ~CCIMEDispatcher();

  template <class Notify>
  void dispatchKeyboardNotification(Notify notify);

  // A listed delegate with the number of its joining: a new delegate at
  // the address of a destroyed one is told apart from it.
  struct Entry {
    CCIMEDelegate* delegate;
    unsigned long serial;
    bool operator==(const Entry& other) const {
      return delegate == other.delegate && serial == other.serial;
    }
  };

  std::vector<Entry> m_delegates;
  unsigned long m_nextSerial = 0;
  CCIMEDelegate* m_attached = nullptr;
};

}  // namespace gx
