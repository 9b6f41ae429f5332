// SDL's text events reach the editing field only; the view's own text path
// gets them while no field edits.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include "EditBoxFixture.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/SdlEventSource.h"
#include "engine/platform/linux/SdlTextFieldInput.h"
#include "engine/platform/linux/TextField.h"

namespace gx::test {
namespace {

class SdlTextFieldInputTest : public EditBoxTest {
 protected:
  // The base SetUp runs first: it makes the platform view that the event source is built on, and
  // it installs the scripted input, which install() then replaces with SDL's.
  void SetUp() override {
    EditBoxTest::SetUp();
    // With a display (Xvfb in CI) the video subsystem runs too, so SDL's
    // text input really starts and stops; events alone serve otherwise.
    const char* display = std::getenv("DISPLAY");
    // An unset or empty DISPLAY ends the condition before SDL is asked for video. A failed start
    // also leaves m_video false, and the test goes on with events alone.
    m_video = display && *display && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!m_video) std::printf("no display: SDL text events only, without SDL's video text input\n");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    TextFieldInput::install(std::make_unique<SdlTextFieldInput>());
    m_source = std::make_unique<SdlEventSource>(m_platformView, SdlEventSource::Handlers());
  }
  // Undoes SetUp in reverse. SDL counts the starts of each subsystem, so video is quit only if
  // this fixture started it.
  void TearDown() override {
    m_source.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EditBoxTest::TearDown();
  }

  // The event starts zeroed and the copy stops one byte short of the array, so the text stays
  // terminated and longer text is cut. SDL copies the event into its queue, so a local one will
  // do.
  static void pushText(const char* text) {
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
  }
  static void pushEditing(const char* text) {
    SDL_Event event = {};
    event.type = SDL_TEXTEDITING;
    std::strncpy(event.edit.text, text, sizeof event.edit.text - 1);
    SDL_PushEvent(&event);
  }
  // Only the key code is set; the modifiers stay zero, so this is a plain key press.
  static void pushKey(SDL_Keycode key) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  }

  bool m_video = false;
  std::unique_ptr<SdlEventSource> m_source;
};

// The committed "cd" takes the place of the marked "c", giving "abcd", and backspace leaves "abc".
// Return then ends the editing and hides the keyboard.
TEST_F(SdlTextFieldInputTest, TextEventsReachTheFocusedFieldOnly) {
  TextField focused(CCRect(10, 10, 100, 30));
  TextField other(CCRect(10, 60, 100, 30));
  ASSERT_TRUE(focused.becomeFirstResponder());
  if (m_video) {
    EXPECT_TRUE(SDL_IsTextInputActive());
  }
  pushText("ab");
  pushEditing("c");
  m_source->poll();
  EXPECT_EQ(focused.text(), "ab");
  EXPECT_EQ(focused.markedText(), "c");
  pushText("cd");
  pushKey(SDLK_BACKSPACE);
  m_source->poll();
  EXPECT_EQ(focused.text(), "abc");
  EXPECT_EQ(other.text(), "");
  pushKey(SDLK_RETURN);
  m_source->poll();
  EXPECT_FALSE(focused.isEditing());
  EXPECT_FALSE(m_platformView->isKeyboardShown());
  if (m_video) {
    EXPECT_FALSE(SDL_IsTextInputActive());
  }
  // No field edits: the text goes nowhere near the fields.
  pushText("zz");
  m_source->poll();
  EXPECT_EQ(focused.text(), "abc");
  EXPECT_EQ(other.text(), "");
}

// The first paste fits the limit of 4. The second would make 6 characters and is refused whole:
// inserting it character by character would leave "abca".
TEST_F(SdlTextFieldInputTest, PasteIsOneInsertionThroughTheCheck) {
  if (!m_video) GTEST_SKIP() << "the clipboard needs a display";
  TextField field(CCRect(10, 10, 100, 30));
  field.setMaxLength(4);
  ASSERT_TRUE(field.becomeFirstResponder());
  SDL_SetClipboardText("abc");
  SDL_Event paste = {};
  paste.type = SDL_KEYDOWN;
  paste.key.keysym.sym = SDLK_v;
  paste.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&paste);
  SDL_PushEvent(&paste);
  m_source->poll();
  EXPECT_EQ(field.text(), "abc");
}

}  // namespace
}  // namespace gx::test
