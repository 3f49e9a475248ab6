// Keys on a real X server, on an Xvfb of this test's own, where they go
// wherever the keyboard focus is: a shown game window takes the focus, and a
// key whose release reaches no window of ours (the game window hidden under
// it, the focus left on the root) is not down in the next game, where Escape
// would then be lost.
#include <QGuiApplication>
#include <QWindow>

#include "platform/desktop_host.h"
#include "tests/desktop/own_display.h"

namespace {

constexpr uint8_t ESCAPE_KEYCODE = 9;  // X keycode: evdev 1 + 8
constexpr int32_t ESCAPE = 1;

// The key layer's clock, moved by hand: a quick tap's hold lasts until the
// test lets it pass, however slow the machine.
uint64_t g_keyTime = 1'000'000;
uint64_t KeyTime() { return g_keyTime; }

bool EscapeDown() {
  PollKeyboard();
  return KeyIsDown(ESCAPE) != 0;
}

// A key's release, handed over to the program.
EventSeen ReleaseOf(uint8_t keycode) {
  return EventSeen(XCB_KEY_RELEASE, [keycode](const xcb_generic_event_t& e) {
    return reinterpret_cast<const xcb_key_release_event_t&>(e).detail == keycode;
  });
}

// Pumps as a game's frames do until the game window has the focus, both on
// the server and in the program.
void UntilTheGameHasTheFocus(OtherProgram& other) {
  const xcb_window_t game = xcb_window_t(GameWindow()->winId());
  while (other.Focused() != game || QGuiApplication::focusWindow() != GameWindow()) PresentFrame();
}

class KeysAndFocus : public OwnDisplay {
 protected:
  void SetUp() override {
    OwnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MakeHost();
    DesktopSetKeyClock(KeyTime);
    menu_ = OpenMenu();
    // The pointer on the bare root once the game window is gone: no window of
    // ours gets a key from there when the focus falls back to the root.
    other_.MovePointer(5, 5);
  }
  void TearDown() override {
    DesktopSetKeyClock(nullptr);
    SetPlatformHost(nullptr);  // its windows go while the toolkit is there
    OwnDisplay::TearDown();
  }

  // As the player clicks "1 Player Game": the menu takes the focus, then the
  // game window shows.
  void StartGame() {
    other_.Focus(menu_);
    while (QGuiApplication::focusWindow() != Menu()->windowHandle()) WaitEvent();
    OpenGameScreen();
    UntilTheGameHasTheFocus(other_);
  }

  OtherProgram other_;
  xcb_window_t menu_ = XCB_NONE;
};

// The first game's window is made; the next one's is shown again, and takes
// the focus from the menu the same way.
TEST_F(KeysAndFocus, AShownGameWindowTakesTheFocusFromTheMenuInEveryGame) {
  for (int game = 1; game <= 2; ++game) {
    SCOPED_TRACE(game);
    StartGame();
    EXPECT_EQ(other_.Focused(), xcb_window_t(GameWindow()->winId()));
    LeaveFullscreen();
  }
}

// Escape leaves the first game while it is still down, and its release finds
// the focus on the root; the menu is clicked before the toolkit tells that the
// program lost the focus. In the second game Escape must be up, and its next
// press must reach the game.
TEST_F(KeysAndFocus, EscapeWhoseReleaseReachedNoWindowOfOursIsUpInTheNextGame) {
  StartGame();
  other_.Key(ESCAPE_KEYCODE, true);
  while (!EscapeDown()) PresentFrame();
  const xcb_window_t first = xcb_window_t(GameWindow()->winId());
  LeaveFullscreen();
  // Gone from the screen, so the focus has fallen back to the root.
  while (other_.Viewable(first)) {
  }
  other_.Key(ESCAPE_KEYCODE, false);
  StartGame();
  EXPECT_FALSE(EscapeDown()) << "Escape is still down in the next game";
  // A tap, pressed and released before the frame looks: the frame sees it.
  const EventSeen tapped = ReleaseOf(ESCAPE_KEYCODE);
  other_.Key(ESCAPE_KEYCODE, true);
  other_.Key(ESCAPE_KEYCODE, false);
  while (!tapped.seen) PresentFrame();
  EXPECT_TRUE(EscapeDown()) << "the tap in the next game did not reach it";
}

// The focus moves away while a tap is still in its hold, before the frame
// looks: the tap still reaches the frame, and a key still held goes up.
TEST_F(KeysAndFocus, ATapOutlastsAFocusMoveAndAHeldKeyDoesNot) {
  constexpr uint8_t LEFT_KEYCODE = 113;  // evdev 105: the left arrow
  constexpr int32_t LEFT = 0xCB;
  StartGame();
  other_.Key(LEFT_KEYCODE, true);
  other_.Key(ESCAPE_KEYCODE, true);
  other_.Key(ESCAPE_KEYCODE, false);
  other_.Focus(menu_);
  while (QGuiApplication::focusWindow() != Menu()->windowHandle()) PresentFrame();
  PollKeyboard();
  EXPECT_TRUE(KeyIsDown(ESCAPE) != 0) << "the tap was cut short";
  EXPECT_FALSE(KeyIsDown(LEFT) != 0) << "the held key stayed down";
  g_keyTime += 1'000'000;
  while (EscapeDown()) PresentFrame();
  other_.Key(LEFT_KEYCODE, false);
}

}  // namespace
