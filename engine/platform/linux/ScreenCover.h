#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/ccTypes.h"

namespace gx {

/// A window of the device's interface laid over the whole game view (the
/// backdrop of a modal dialog whose box is a page window of its own). While
/// shown it is the game view's top window:
/// - every touch that begins on the game view is its touch, up to its end,
///   and none of it reaches the game; a touch that goes down and up on it is
///   a tap, which runs its tap action. Touches that began before it showed
///   stay the game's to the end. A touch it took stays away from the game
///   after it hides;
/// - its colour is laid over each frame the view presents, above the game's
///   picture and its text fields.
/// The cover shown last is on top. Main thread only.
class ScreenCover {
 public:
  enum class TouchPhase { Began, Moved, Ended, Cancelled };

  explicit ScreenCover(const ccColor4F& color) : m_color(color) {}
  ~ScreenCover();
  ScreenCover(const ScreenCover&) = delete;
  ScreenCover& operator=(const ScreenCover&) = delete;

  /// Shows the cover on top (again, when shown already); hides it.
  void show();
  void hide();
  bool shown() const;
  const ccColor4F& color() const { return m_color; }
  /// What a tap on the cover does (it may hide the cover); null for nothing.
  void setTapAction(std::function<void()> action) { m_tapAction = std::move(action); }

  /// The game view's touch `id` in `phase`, before the view passes it on:
  /// true when a cover takes it (the game must not see it). A touch that
  /// begins while no cover shows is the game's, whatever a touch of the
  /// same id did before.
  static bool takeTouch(TouchPhase phase, intptr_t id);
  /// Lays the shown covers' colours, bottom first, over the frame of
  /// `widthPixels` x `heightPixels` being presented.
  static void drawShown(int widthPixels, int heightPixels);

 private:
  void draw(int widthPixels, int heightPixels) const;

  ccColor4F m_color;
  std::function<void()> m_tapAction;
};

}  // namespace gx
