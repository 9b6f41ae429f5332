#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/CCGeometry.h"

namespace gx {

class CCES2Renderer;
class GLSurface;
class TextField;

/// One touch of a platform touch event: a pointer-width id that stays the
/// same from touch-down to touch-up, and the location in view points
/// (origin top left).
struct PlatformTouch {
  intptr_t id = 0;
  float x = 0;
  float y = 0;
};

/// The one platform view in which the whole game is drawn. It owns the GL
/// renderer over its surface (a window or an offscreen surface), resizes it
/// when laid out and presents each frame; it turns platform touches into the
/// arrays the GL-view protocol takes, acts as the keyboard's text-input
/// client, and turns the keyboard's show and hide into notifications for the
/// text-input dispatcher.
///
/// The view's bounds are in points: the surface's pixel size divided by the
/// content scale factor. Main thread only.
class EAGLView {
 public:
  /// Touches handed to the GL-view protocol per call; an event with more is
  /// passed on in several calls.
  static constexpr int kMaxTouchesPerCall = 10;

  /// Creates the view over the surface (taken over) with a colour format
  /// (kGLColorFormatRGBA8 or kGLColorFormatRGB565) and a depth format (0 for
  /// none), lays it out, and makes it the shared view, its surface's
  /// context current (the view it replaces is deleted). With `multiSampling`
  /// the renderer draws with up to `numberOfSamples` samples per pixel (see
  /// `CCES2Renderer::create`). Null (and a log line) when the renderer cannot
  /// be made.
  static EAGLView* create(std::unique_ptr<GLSurface> surface, GLenum pixelFormat, GLenum depthFormat,
                          bool multiSampling = false, unsigned numberOfSamples = 0);
  /// The shared view, or null.
  static EAGLView* sharedEGLView();
  /// Deletes the shared view (its renderer and surface).
  static void destroy();

  ~EAGLView();
  EAGLView(const EAGLView&) = delete;
  EAGLView& operator=(const EAGLView&) = delete;

  // Surface.

  /// Resizes the renderer to the surface, takes its backing size, and has the
  /// director draw one frame at once when it has a view, so a resized
  /// surface never shows stale content. A surface whose size changed (a
  /// window resized during play) has the director's view fit the design to
  /// it first, with the policy in force (`fitFrameSize`). (Creation resizes
  /// without drawing.)
  void layoutSubviews();
  /// Shows the frame just drawn, with the windows shown over the view
  /// (`ScreenCover`) laid over it. (Text fields are drawn by their edit
  /// boxes, in their places in the scene.)
  void swapBuffers();
  /// The bounds times the content scale factor, truncated: the frame size in
  /// pixels.
  int getWidth() const;
  int getHeight() const;
  CCSize getBounds() const;
  float getContentScaleFactor() const { return m_contentScaleFactor; }
  void setContentScaleFactor(float scale);
  CCSize surfaceSize() const { return m_size; }
  GLenum pixelFormat() const { return m_pixelFormat; }
  GLenum depthFormat() const { return m_depthFormat; }
  /// The multisampling wish and sample count the view was created with (the
  /// renderer tells what it got).
  bool multiSampling() const { return m_multiSampling; }
  unsigned requestedSamples() const { return m_requestedSamples; }
  CCES2Renderer* renderer() const { return m_renderer.get(); }
  GLSurface* surface() const { return m_surface.get(); }
  /// A point in view points as a surface pixel position.
  CCPoint convertPointFromViewToSurface(const CCPoint& point) const;
  CCRect convertRectFromViewToSurface(const CCRect& rect) const;
  /// Reads the frame shown last as RGBA rows, top row first: offscreen the
  /// renderer's framebuffer, in a window the copy it keeps of the frames it
  /// shows (`keepShownFrames`), the same pixels; where no frame has been
  /// shown (since keeping began or the last resize), the cleared frame in
  /// both. False when the view has no size, or is a window that keeps no
  /// frames or did not copy the frame it showed last
  /// (`keepsLastShownFrame`).
  bool readPixels(std::vector<unsigned char>& rgba, int& width, int& height) const;
  /// From now on a window keeps a copy of the frames it shows, taken just
  /// before the swap, for `readPixels` (see `CCES2Renderer::keepShownFrames`);
  /// offscreen nothing changes. A copy a frame: only a view whose frames are
  /// read asks for it.
  void keepShownFrames();
  /// Which frames shown from now on a window that keeps its frames copies:
  /// those for which `copies`, asked as each frame is shown, is true; every
  /// one when null, as keeping begins. A run that knows which frames it
  /// will read copies those alone.
  void setCopyingShownFrames(std::function<bool()> copies);
  /// Whether `readPixels` can read the frame shown last (see
  /// `CCES2Renderer::keepsLastShownFrame`).
  bool keepsLastShownFrame() const;

  /// Takes the view off screen: the main run loop stops, which ends the
  /// process's frame loop.
  void removeFromSuperview();

  // Touches.

  /// Passes the touches on to the GL-view protocol, at most
  /// kMaxTouchesPerCall per call, positions in pixels. A window shown over
  /// the view (`ScreenCover`) takes its touches first. While the keyboard is
  /// shown a touch-down only closes the keyboard; moves are dropped, but
  /// ends and cancels of touches already passed on still reach the engine,
  /// so no handler keeps a touch forever.
  void touchesBegan(const std::vector<PlatformTouch>& touches);
  void touchesMoved(const std::vector<PlatformTouch>& touches);
  void touchesEnded(const std::vector<PlatformTouch>& touches);
  void touchesCancelled(const std::vector<PlatformTouch>& touches);
  /// Closes the keyboard: the first editing field of the view's list
  /// resigns; without one, while the view's own text input has the keyboard,
  /// the text-input delegate attached to it detaches and the keyboard hides
  /// (a delegate that refuses to detach keeps it); otherwise the resigner
  /// set below runs.
  void handleTouchesAfterKeyboardShow();
  /// The edit box's text field closes its keyboard through this when a tap
  /// lands outside while the keyboard is shown; null for none.
  void setTextFieldResigner(std::function<void()> resigner) { m_textFieldResigner = std::move(resigner); }

  // Text input.

  /// Clears the marked text; true only while the view is not in text-field
  /// mode (`becomeFirstResponder` left it).
  bool canBecomeFirstResponder();
  /// Starts text input: the keyboard shows (its will-show and did-show
  /// notifications follow).
  bool becomeFirstResponder();
  /// Stops text input: the keyboard hides (will-hide and did-hide follow).
  bool resignFirstResponder();
  bool isFirstResponder() const { return m_firstResponder; }
  /// Turns the platform's text input on (true) or off; the event source
  /// sets it. Null for none.
  void setTextInputSwitch(std::function<void(bool)> textInputSwitch) { m_textInputSwitch = std::move(textInputSwitch); }
  bool hasText() const { return false; }
  /// Drops the marked text and dispatches the text's UTF-8 bytes as inserted.
  void insertText(const std::string& text);
  /// Drops the marked text and dispatches a delete backward.
  void deleteBackward();
  /// Holds the uncommitted text; nothing is dispatched while it is marked.
  void setMarkedText(const std::string& text);
  /// Dispatches the marked text, when any, as inserted text and drops it.
  void unmarkText();
  const std::string& markedText() const { return m_markedText; }
  bool hasMarkedText() const { return m_hasMarkedText; }
  CCRect caretRect() const { return m_caretRect; }

  // Keyboard.

  enum class KeyboardNotification { WillShow, DidShow, WillHide, DidHide };
  /// The on-screen keyboard's rectangle in view points (origin top left) and
  /// its animation length; by default the lower 40% of the view, 0.25 s.
  void setKeyboardFrame(const CCRect& frame, float duration);
  CCRect keyboardFrame() const;
  /// One keyboard notification with its begin and end rectangles in view
  /// points (origin top left): converted to design units (origin bottom
  /// left: the pixels from the viewport's origin, over the policy's
  /// scales, whatever the policy and the window's shape) and dispatched; did-show and did-hide update `isKeyboardShown`
  /// and the caret rectangle.
  void onKeyboardNotification(KeyboardNotification kind, const CCRect& begin, const CCRect& end, float duration);
  bool isKeyboardShown() const { return m_keyboardShown; }
  /// Slides the picture away from the keyboard over `duration` seconds of
  /// the frame clock, evenly from where it is now: up by max(distance, 0)
  /// design units, times the design-to-frame scale y, halved at content
  /// scale 2, from where it was created; a distance of 0 or less brings it
  /// back. A duration of 0 or less moves it at once.
  void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
  /// Posts the last will-show notification again (the newly focused field's
  /// box computes its own shift); nothing before the first.
  void doAnimationWhenAnotherEditBeClicked();
  /// How far the picture is slid up now, in pixels. Touches are taken on
  /// the moved picture.
  float pictureShift() const;

  // Text fields floating over the view.

  /// Fields join the list when made and leave it when destroyed.
  void addTextField(TextField* field);
  void removeTextField(TextField* field);
  const std::vector<TextField*>& textFields() const { return m_textFields; }
  /// The field being edited, or null.
  TextField* editingTextField() const;
  /// A field began editing: the view's own text input stops and the
  /// keyboard shows (when shown already, its will-show is posted again).
  void textFieldDidBeginEditing(TextField* field);
  /// A field ended editing: the keyboard hides unless the view's own text
  /// input holds it.
  void textFieldDidEndEditing(TextField* field);

 private:
  EAGLView() = default;

  void resizeSurface();

  enum class TouchPhase { Began, Moved, Ended, Cancelled };
  void passTouches(TouchPhase phase, const std::vector<PlatformTouch>& touches);
  void dispatchTouches(TouchPhase phase, int count, intptr_t ids[], float xs[], float ys[]);
  void postKeyboardNotifications(bool show);
  void dispatchInsertText(const std::string& text);
  /// After each frame while the picture slides: the next frame's viewport
  /// takes the shift of now.
  void followSlide();

  std::unique_ptr<GLSurface> m_surface;
  std::unique_ptr<CCES2Renderer> m_renderer;
  GLenum m_pixelFormat = 0;
  GLenum m_depthFormat = 0;
  bool m_multiSampling = false;
  unsigned m_requestedSamples = 0;
  CCSize m_size;
  float m_contentScaleFactor = 1.0f;

  std::set<intptr_t> m_passedTouches;
  std::function<void()> m_textFieldResigner;
  std::function<void(bool)> m_textInputSwitch;

  bool m_useUITextField = true;
  bool m_firstResponder = false;
  std::string m_markedText;
  bool m_hasMarkedText = false;
  CCRect m_caretRect;
  bool m_keyboardShown = false;
  bool m_keyboardFrameSet = false;
  CCRect m_keyboardFrame;
  float m_keyboardDuration = 0.25f;
  bool m_willShowStored = false;
  CCRect m_willShowBegin;
  CCRect m_willShowEnd;
  float m_willShowDuration = 0;
  // The slide: from one shift to another (pixels) over a span of the frame
  // clock (seconds).
  float m_slideFrom = 0;
  float m_slideTo = 0;
  double m_slideStart = 0;
  double m_slideDuration = 0;
  bool m_sliding = false;  // the viewport follows the slide until it ends
  std::vector<TextField*> m_textFields;
};

}  // namespace gx
