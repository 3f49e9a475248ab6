// The ends that only a real X server shows, on an Xvfb of this test's own:
// another program destroys or unmaps our windows, and the connection breaks
// under a game, so that the next write goes to a server that has gone. Each
// case runs in a child of its own; the server lives in the parent.
#include <QMessageBox>

#include <sys/socket.h>

#include "tests/desktop/own_display.h"

namespace {

// What a child that did not end says, as its exit code.
constexpr int RAN_ON = 4;
constexpr int BOX_RETURNED = 5;
constexpr int SHOWN = 6;

// The destroy or unmap notice of a window.
class NoticeSeen : public EventSeen {
 public:
  NoticeSeen(uint8_t type, xcb_window_t window)
      : EventSeen(type, [type, window](const xcb_generic_event_t& e) {
          return type == XCB_DESTROY_NOTIFY ? reinterpret_cast<const xcb_destroy_notify_event_t&>(e).window == window
                                            : reinterpret_cast<const xcb_unmap_notify_event_t&>(e).window == window;
        }) {}
};

// Where the program is when the other program acts: at a present (in play, at
// the pause), in a polling wait (game over, the name entry), in the menu's
// event wait, or in the key capture's wait.
enum class Pump { Present, PollingWait, EventWait, CaptureWait };

struct Case {
  const char* what;
  uint8_t notice;
  Pump pump;
  int code;  // the child's exit code
};

// Pumps as the program there does, until the notice has been handled.
void PumpUntil(const NoticeSeen& notice, Pump pump) {
  while (!notice.seen) {
    switch (pump) {
      case Pump::Present: PresentFrame(); break;
      case Pump::PollingWait: YieldProcessor(1); break;
      case Pump::EventWait: WaitEvent(); break;
      case Pump::CaptureWait: YieldProcessor(0); break;
    }
  }
}

QMessageBox* OpenBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) return box;
  return nullptr;
}

class WindowSystemEnd : public OwnDisplay {
 protected:
  void SetUp() override {
    OwnDisplay::SetUp();
    // The parent has no thread and no toolkit: each child makes its own.
    GTEST_FLAG_SET(death_test_style, "fast");
  }
};

// The end at the pump that hears of it, as on a close request: the present's
// in play and at the pause, the polling wait's on the game-over screen and in
// the name entry. An unmapped window is only not shown for a while.
TEST_F(WindowSystemEnd, TheGameWindowDestroyedInAGameEndsWithCodeZeroUnmappedItPlaysOn) {
  const Case cases[] = {
      {"destroyed, in play", XCB_DESTROY_NOTIFY, Pump::Present, 0},
      {"destroyed, in a polling wait", XCB_DESTROY_NOTIFY, Pump::PollingWait, 0},
      {"unmapped, in play", XCB_UNMAP_NOTIFY, Pump::Present, RAN_ON},
      {"unmapped, in a polling wait", XCB_UNMAP_NOTIFY, Pump::PollingWait, RAN_ON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          MakeHost();
          const xcb_window_t screen = OpenGameScreen();
          NoticeSeen notice(c.notice, screen);
          OtherProgram other;
          other.Do(c.notice, screen);
          PumpUntil(notice, c.pump);
          PresentFrame();
          YieldProcessor(1);
          Stop(RAN_ON, "the game ran on");
        },
        ::testing::ExitedWithCode(c.code), "");
  }
}

// The hidden window of an ended game belongs to no game: the next game gets
// a window that shows.
TEST_F(WindowSystemEnd, TheHiddenGameWindowDestroyedBetweenGamesIsMadeAnewForTheNext) {
  EXPECT_EXIT(
      {
        MakeHost();
        const xcb_window_t first = OpenGameScreen();
        LeaveFullscreen();
        NoticeSeen notice(XCB_DESTROY_NOTIFY, first);
        OtherProgram other;
        other.Destroy(first);
        while (!notice.seen) PresentFrame();
        EnterFullscreen(800, 600, 16, "Tolvane");
        while (GameWindow() == nullptr || !other.Viewable(xcb_window_t(GameWindow()->winId()))) PresentFrame();
        Stop(SHOWN, "the next game's window shows");
      },
      ::testing::ExitedWithCode(SHOWN), "");
}

// As the menu's close box: in the event wait, and while a key capture waits,
// whose window has gone. The menu left under a game is served by no one, and
// an unmapped menu is still there.
TEST_F(WindowSystemEnd, TheMenuWindowDestroyedEndsWithCodeZeroUnlessAGameIsShown) {
  const Case cases[] = {
      {"destroyed, in the event wait", XCB_DESTROY_NOTIFY, Pump::EventWait, 0},
      {"destroyed, while a key capture waits", XCB_DESTROY_NOTIFY, Pump::CaptureWait, 0},
      {"destroyed, under a game", XCB_DESTROY_NOTIFY, Pump::Present, RAN_ON},
      {"unmapped, in the event wait", XCB_UNMAP_NOTIFY, Pump::EventWait, RAN_ON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          MakeHost();
          const xcb_window_t menu = OpenMenu();
          if (c.pump == Pump::Present) OpenGameScreen();
          if (c.pump == Pump::CaptureWait) SwallowWindowInput(1);
          NoticeSeen notice(c.notice, menu);
          OtherProgram other;
          other.Do(c.notice, menu);
          PumpUntil(notice, c.pump);
          if (c.pump == Pump::Present) {
            // The game goes on, and ends into a new menu.
            PresentFrame();
            LeaveFullscreen();
            OpenMenu();
          }
          Stop(RAN_ON, "the menu ran on");
        },
        ::testing::ExitedWithCode(c.code), "");
  }
}

// A destroyed message box is answered as with its OK button, and the menu goes
// on; under a destroyed menu its box has nothing left to stand for.
TEST_F(WindowSystemEnd, AMessageBoxDestroyedCountsAsItsOkButtonAndTheMenuDestroyedUnderItEnds) {
  struct Row {
    const char* what;
    bool theMenu;
    int code;
  };
  const Row rows[] = {
      {"the box destroyed", false, BOX_RETURNED},
      {"the menu destroyed under its box", true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EXIT(
        {
          MakeHost();
          const xcb_window_t menu = OpenMenu();
          OtherProgram other;
          // Run by the box's own loop once it shows.
          QTimer::singleShot(0, qApp, [&] {
            QMessageBox* box = OpenBox();
            if (box == nullptr) Stop(SET_UP_FAILED, "no message box");
            other.Destroy(row.theMenu ? menu : xcb_window_t(box->winId()));
          });
          ShowMessageBox("Error !!!", "There are some actions without a defined key...", 0);
          Stop(BOX_RETURNED, "the box returned");
        },
        ::testing::ExitedWithCode(row.code), "");
  }
}

// The connection's socket is shut for writing under a game while the server
// stands still, so that nothing but the program's next write can tell it has
// gone: that write must not end the program by SIGPIPE.
TEST_F(WindowSystemEnd, AWriteToAServerThatHasGoneEndsWithCodeOneAndTheLineNeverBySignal) {
  EXPECT_EXIT(
      {
        MakeHost();
        OpenGameScreen();
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr) Stop(SET_UP_FAILED, "no X connection");
        const int fd = xcb_get_file_descriptor(x11->connection());
        // Stopped, the server cannot close its end first.
        if (kill(g_server, SIGSTOP) != 0 || shutdown(fd, SHUT_WR) != 0) Stop(SET_UP_FAILED, "the connection stays");
        for (int frame = 0;; ++frame) {
          FillTarget(frame & 0xFF, 0, 0);
          PresentFrame();
        }
      },
      ::testing::ExitedWithCode(1), "tolvane: the display was lost: the X11 connection broke \\(error 1\\)");
}

}  // namespace
