// An Xvfb of the test's own, another client that acts on it as other programs
// do, and the program's windows on it: for what only a real X server shows.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/host.h"

extern char** environ;

// What a child that did not end says, as its exit code.
constexpr int SET_UP_FAILED = 2;
constexpr int NEVER_SAW_IT = 7;  // the event did not come, or the program hung on it

inline pid_t g_server = 0;
inline std::string g_noServer;  // why there is none
// The parent's own connection: the server ends when its last client goes,
// so that it does not outlive a test that is killed.
inline xcb_connection_t* g_keeper = nullptr;

// How the child ends when the program did not end it, and why.
[[noreturn]] inline void Stop(int code, const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::fflush(stderr);
  _exit(code);
}

// Another client of the server, as xdotool is; each act returns once the
// server has done it.
class OtherProgram {
 public:
  OtherProgram() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_) != 0) Stop(SET_UP_FAILED, "no second client");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~OtherProgram() { xcb_disconnect(c_); }
  void Destroy(xcb_window_t w) {
    xcb_destroy_window(c_, w);
    Sync();
  }
  void Unmap(xcb_window_t w) {
    xcb_unmap_window(c_, w);
    Sync();
  }
  // What gives the program that notice.
  void Do(uint8_t notice, xcb_window_t w) { notice == XCB_DESTROY_NOTIFY ? Destroy(w) : Unmap(w); }
  bool Viewable(xcb_window_t w) {
    auto* r = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
    const bool viewable = r != nullptr && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return viewable;
  }
  // A key as the keyboard gives it (an X keycode): to the window with the
  // focus, or under the pointer where the focus is the root.
  void Key(uint8_t keycode, bool down) {
    xcb_test_fake_input(c_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
  }
  // As a click into the window does, or a window manager.
  void Focus(xcb_window_t w) {
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
    Sync();
  }
  xcb_window_t Focused() {
    auto* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    const xcb_window_t w = r != nullptr ? r->focus : XCB_NONE;
    std::free(r);
    return w;
  }
  void MovePointer(int16_t x, int16_t y) {
    xcb_warp_pointer(c_, XCB_NONE, root_, 0, 0, 0, 0, x, y);
    Sync();
  }

 private:
  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
  xcb_connection_t* c_;
  xcb_window_t root_ = XCB_NONE;
};

// Set once the program's own connection has handed it an X event that
// matches: the pump that handled it has then passed it on.
class EventSeen : public QAbstractNativeEventFilter {
 public:
  using Match = std::function<bool(const xcb_generic_event_t&)>;
  EventSeen(uint8_t type, Match match) : type_(type), match_(std::move(match)) {
    qApp->installNativeEventFilter(this);
  }
  ~EventSeen() override { qApp->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    seen = seen || ((e->response_type & 0x7F) == type_ && match_(*e));
    return false;
  }
  bool seen = false;

 private:
  uint8_t type_;
  Match match_;
};

// A child that waits for what never comes ends by itself, and says so.
inline void GiveUpLater() {
  QTimer::singleShot(60000, qApp, [] { Stop(NEVER_SAW_IT, "still waiting after a minute"); });
}

inline void MakeHost() {
  SetPlatformHost(MakeDesktopHost());
  ResetPlatformState();
}

inline QWindow* GameWindow() {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->title() == "Tolvane" && w->isVisible()) return w;
  return nullptr;
}

// A game's screen, shown and drawn.
inline xcb_window_t OpenGameScreen() {
  if (StartSpriteSystem() == 0 || EnterFullscreen(800, 600, 16, "Tolvane") == 0 || GameWindow() == nullptr)
    Stop(SET_UP_FAILED, "no game screen");
  GiveUpLater();
  while (!GameWindow()->isExposed()) PresentFrame();
  FillTarget(0, 0, 255);
  PresentFrame();
  return xcb_window_t(GameWindow()->winId());
}

inline QWidget* Menu() { return reinterpret_cast<QWidget*>(WindowHandle(0)); }

// The menu's window, shown, in its event wait.
inline xcb_window_t OpenMenu() {
  if (CreateAppWindow(0, 0, 0, 350, 200, 0xCA0001, "menu") == 0) Stop(SET_UP_FAILED, "no menu window");
  GiveUpLater();
  while (Menu()->windowHandle() == nullptr || !Menu()->windowHandle()->isExposed()) WaitEvent();
  return xcb_window_t(Menu()->winId());
}

// Starts the server before the suite and ends it after; a test skips where
// there is no Xvfb.
class OwnDisplay : public ::testing::Test {
 protected:
  // Xvfb tells its display number through the descriptor it is given.
  static void SetUpTestSuite() {
    int fds[2];
    if (pipe(fds) != 0) {
      g_noServer = "no pipe";
      return;
    }
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                          "-nolisten", "tcp", "-terminate", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int error =
        posix_spawnp(&g_server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c;
    while (error == 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (error != 0) {
      g_server = 0;
      g_noServer = std::string("no Xvfb: ") + std::strerror(error);
    } else if (number.empty()) {
      StopServer();
      g_noServer = "Xvfb did not start";
    } else {
      setenv("DISPLAY", (":" + number).c_str(), 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      g_keeper = xcb_connect(nullptr, nullptr);
    }
  }
  static void TearDownTestSuite() { StopServer(); }
  static void StopServer() {
    if (g_keeper != nullptr) xcb_disconnect(g_keeper);
    g_keeper = nullptr;
    if (g_server == 0) return;
    kill(g_server, SIGCONT);
    kill(g_server, SIGTERM);
    waitpid(g_server, nullptr, 0);
    g_server = 0;
  }

  void SetUp() override {
    if (g_server == 0 && g_noServer.rfind("no Xvfb", 0) == 0) GTEST_SKIP() << g_noServer;
    ASSERT_NE(g_server, 0) << g_noServer;
  }
  // A case may stop the server.
  void TearDown() override {
    if (g_server != 0) kill(g_server, SIGCONT);
  }
};
