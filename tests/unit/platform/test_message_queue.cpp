// The GUI thread's message queue: posted messages wait in arrival order until
// a pump takes them, sent messages run at once, PeekMessage selects by window
// and by message range (removing or not), and dispatch finds the handler
// through the message maps of a window's class and its bases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events/queue_seams.h"
#include "platform/keys.h"
#include "platform/message_queue.h"
#include "platform/window.h"

namespace {

// Messages of the tests' own, above the system's numbers.
constexpr UINT kPing = 0x8001;
constexpr UINT kPong = 0x8002;
constexpr UINT kRelay = 0x8003;
constexpr UINT kCommandOfBase = 100;
constexpr UINT kCommandOfDerived = 200;

// What the handlers saw, in the order they ran: "A:ping:7".
std::vector<std::string> g_log;

void Log(const std::string& window, const std::string& what, WPARAM wParam) {
  g_log.push_back(window + ":" + what + ":" + std::to_string(wParam));
}

// A window whose handlers log each message they receive.
class LoggingWnd : public CWnd {
 public:
  explicit LoggingWnd(std::string name) : m_name(std::move(name)) {
    CreateEx(0, "", m_name, WS_POPUP, RECT{0, 0, 64, 48}, nullptr, 0);
  }
  const std::string& Name() const { return m_name; }
  CWnd* m_relayTarget = nullptr;

 protected:
  static const MessageMap* ClassMessageMap() {
    // clang-format off
    static const MessageMapEntry kEntries[] = {
        OnMessage(kPing, &LoggingWnd::OnPing),
        OnMessage(kPong, &LoggingWnd::OnPong),
        OnMessage(kRelay, &LoggingWnd::OnRelay),
        OnMessage(WM_KEYDOWN, &LoggingWnd::OnKeyDown),
        OnMessage(WM_LBUTTONDOWN, &LoggingWnd::OnLButtonDown),
        OnMessage(WM_DESTROY, &LoggingWnd::OnDestroy),
        OnCommandEntry(kCommandOfBase, &LoggingWnd::OnCommandOfBase),
    };
    // clang-format on
    static const MessageMap map{CWnd::ClassMessageMap(), kEntries, std::size(kEntries)};
    return &map;
  }
  const MessageMap* GetMessageMap() const override { return ClassMessageMap(); }

 private:
  LRESULT OnPing(WPARAM wParam, LPARAM) {
    Log(m_name, "ping", wParam);
    return static_cast<LRESULT>(wParam) * 2;
  }
  LRESULT OnPong(WPARAM wParam, LPARAM) {
    Log(m_name, "pong", wParam);
    return 0;
  }
  // Sends a ping on to another window: the nested handler has run when the
  // send returns, before this handler goes on.
  LRESULT OnRelay(WPARAM wParam, LPARAM) {
    Log(m_name, "relay", wParam);
    const LRESULT answer = m_relayTarget->SendMessage(kPing, wParam);
    Log(m_name, "relay answered", static_cast<WPARAM>(answer));
    return 0;
  }
  LRESULT OnKeyDown(WPARAM wParam, LPARAM) {
    Log(m_name, "keydown", wParam);
    return 0;
  }
  LRESULT OnLButtonDown(WPARAM wParam, LPARAM) {
    Log(m_name, "lbuttondown", wParam);
    return 0;
  }
  LRESULT OnDestroy(WPARAM wParam, LPARAM) {
    Log(m_name, "destroy", wParam);
    return 0;
  }
  LRESULT OnCommandOfBase(WPARAM wParam, LPARAM) {
    Log(m_name, "base command", LOWORD(wParam));
    return 0;
  }

  std::string m_name;
};

// Handles ping and one command itself; everything else falls back to the
// base class's map.
class DerivedWnd : public LoggingWnd {
 public:
  DerivedWnd() : LoggingWnd("D") {}

 protected:
  static const MessageMap* ClassMessageMap() {
    // clang-format off
    static const MessageMapEntry kEntries[] = {
        OnMessage(kPing, &DerivedWnd::OnPing),
        OnCommandEntry(kCommandOfDerived, &DerivedWnd::OnCommandOfDerived),
    };
    // clang-format on
    static const MessageMap map{LoggingWnd::ClassMessageMap(), kEntries, std::size(kEntries)};
    return &map;
  }
  const MessageMap* GetMessageMap() const override { return ClassMessageMap(); }

 private:
  LRESULT OnPing(WPARAM wParam, LPARAM) {
    Log(Name(), "derived ping", wParam);
    return 1000;
  }
  LRESULT OnCommandOfDerived(WPARAM wParam, LPARAM) {
    Log(Name(), "derived command", LOWORD(wParam));
    return 0;
  }
};

void DrainQueue() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Dispatches every queued message, as the application's loop does.
void PumpAll() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The queue's content, oldest first, as "window message wParam" with "-" for
// the thread itself; the queue is left empty.
std::vector<std::string> TakeAll(const LoggingWnd& a, const LoggingWnd& b) {
  std::vector<std::string> taken;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    const std::string window = msg.hwnd == &a ? a.Name() : msg.hwnd == &b ? b.Name() : "-";
    taken.push_back(window + " " + std::to_string(msg.message) + " " + std::to_string(msg.wParam));
  }
  return taken;
}

class MessageQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrainQueue();
    g_log.clear();
    ASSERT_TRUE(m_a.HasWindow());
    ASSERT_TRUE(m_b.HasWindow());
  }
  void TearDown() override { DrainQueue(); }

  LoggingWnd m_a{"A"};
  LoggingWnd m_b{"B"};
};

TEST_F(MessageQueueTest, PostedMessagesWaitAndAreDispatchedInArrivalOrder) {
  ASSERT_TRUE(m_a.PostMessage(WM_KEYDOWN, 'S'));
  ASSERT_TRUE(m_b.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON));
  ASSERT_TRUE(m_a.PostMessage(kPing, 3));
  ASSERT_TRUE(m_b.PostMessage(WM_KEYDOWN, 'E'));
  EXPECT_TRUE(g_log.empty()) << "a posted message ran before any pump took it";

  PumpAll();

  EXPECT_EQ(g_log, (std::vector<std::string>{"A:keydown:83", "B:lbuttondown:1", "A:ping:3", "B:keydown:69"}));
}

TEST_F(MessageQueueTest, SentMessageIsHandledBeforeTheCallReturnsAndPassesWaitingPostedOnes) {
  m_a.PostMessage(kPong, 1);
  m_a.m_relayTarget = &m_b;

  EXPECT_EQ(m_b.SendMessage(kPing, 21), 42);
  EXPECT_EQ(g_log, std::vector<std::string>{"B:ping:21"});
  m_a.SendMessage(kRelay, 5);
  EXPECT_EQ(g_log, (std::vector<std::string>{"B:ping:21", "A:relay:5", "B:ping:5", "A:relay answered:10"}));

  g_log.clear();
  PumpAll();
  EXPECT_EQ(g_log, std::vector<std::string>{"A:pong:1"}) << "the posted message was lost or run twice";
}

TEST_F(MessageQueueTest, PeekWithoutRemoveLeavesTheMessageFirstInLine) {
  m_a.PostMessage(kPing, 1);
  m_a.PostMessage(kPing, 2);
  MSG msg;

  for (int peek = 0; peek < 2; ++peek) {
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, &m_a);
    EXPECT_EQ(msg.message, kPing);
    EXPECT_EQ(msg.wParam, 1u);
  }
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(g_log.empty()) << "PeekMessage must not dispatch";
}

// One PeekMessage with PM_REMOVE over a queue of mixed messages: which
// message it takes, and that all others stay in their order.
struct SelectionCase {
  const char* name;
  char window;  // 'A', 'B', or '*' for any window
  UINT filterMin;
  UINT filterMax;
  const char* taken;  // "" when nothing matches
};

class PeekSelection : public MessageQueueTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(PeekSelection, TakesTheFirstMatchAndLeavesTheRestInOrder) {
  const SelectionCase& c = GetParam();
  const std::vector<std::string> queued = {"A 256 65", "B 512 0", "A 513 1", "- 32769 9", "B 257 65", "A 513 2"};
  m_a.PostMessage(WM_KEYDOWN, 'A');
  m_b.PostMessage(WM_MOUSEMOVE, 0);
  m_a.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON);
  PostThreadMessage(kPing, 9, 0);
  m_b.PostMessage(WM_KEYUP, 'A');
  m_a.PostMessage(WM_LBUTTONDOWN, 2);
  CWnd* window = c.window == 'A' ? static_cast<CWnd*>(&m_a) : c.window == 'B' ? &m_b : nullptr;

  MSG msg;
  const bool found = PeekMessage(&msg, window, c.filterMin, c.filterMax, PM_REMOVE);

  std::vector<std::string> expectedRest = queued;
  if (*c.taken == '\0') {
    EXPECT_FALSE(found);
  } else {
    ASSERT_TRUE(found);
    const std::string name = msg.hwnd == &m_a ? "A" : msg.hwnd == &m_b ? "B" : "-";
    EXPECT_EQ(name + " " + std::to_string(msg.message) + " " + std::to_string(msg.wParam), c.taken);
    std::erase(expectedRest, std::string(c.taken));
    ASSERT_EQ(expectedRest.size(), queued.size() - 1) << "the expected message is not in the queue";
  }
  EXPECT_EQ(TakeAll(m_a, m_b), expectedRest);
  EXPECT_TRUE(g_log.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeekSelection,
    ::testing::Values(SelectionCase{"AnyWindowAnyMessage", '*', 0, 0, "A 256 65"},
                      SelectionCase{"WindowAAnyMessage", 'A', 0, 0, "A 256 65"},
                      SelectionCase{"WindowBAnyMessage", 'B', 0, 0, "B 512 0"},
                      SelectionCase{"AnyWindowKeys", '*', WM_KEYFIRST, WM_KEYLAST, "A 256 65"},
                      SelectionCase{"WindowBKeys", 'B', WM_KEYFIRST, WM_KEYLAST, "B 257 65"},
                      SelectionCase{"AnyWindowMouse", '*', WM_MOUSEFIRST, WM_MOUSELAST, "B 512 0"},
                      SelectionCase{"WindowAMouse", 'A', WM_MOUSEFIRST, WM_MOUSELAST, "A 513 1"},
                      SelectionCase{"OneMessageNumber", '*', WM_LBUTTONDOWN, WM_LBUTTONDOWN, "A 513 1"},
                      SelectionCase{"ThreadMessageByNumber", '*', kPing, kPing, "- 32769 9"},
                      SelectionCase{"ThreadMessageIsNoWindowsMessage", 'A', kPing, kPing, ""},
                      SelectionCase{"RangeWithNothingQueued", '*', WM_TOUCH, WM_TOUCH, ""},
                      SelectionCase{"RangeBelowTheQueued", '*', WM_CREATE, WM_CLOSE, ""}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(MessageQueueTest, FlushingARangeRemovesExactlyThoseMessages) {
  // The trial's input flush: every key and mouse message goes, undispatched;
  // what else waits stays, in order.
  m_a.PostMessage(kPong, 1);
  m_a.PostMessage(WM_KEYDOWN, platform::key::Space);
  m_b.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON);
  m_a.PostMessage(kPong, 2);
  m_a.PostMessage(WM_KEYUP, platform::key::Space);
  m_b.PostMessage(WM_MOUSEMOVE, 0);
  PostThreadMessage(kPing, 3, 0);

  MSG msg;
  int removed = 0;
  while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) ++removed;
  while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) ++removed;

  EXPECT_EQ(removed, 4);
  EXPECT_TRUE(g_log.empty()) << "a flushed message was dispatched";
  EXPECT_EQ(TakeAll(m_a, m_b), (std::vector<std::string>{"A 32770 1", "A 32770 2", "- 32769 3"}));
}

TEST_F(MessageQueueTest, DispatchFindsTheHandlerInTheClassMapThenInItsBases) {
  DerivedWnd derived;
  ASSERT_TRUE(derived.HasWindow());
  g_log.clear();
  derived.PostMessage(kPing, 1);                          // its own entry hides the base's
  derived.PostMessage(kPong, 2);                          // only the base handles it
  derived.PostMessage(WM_COMMAND, kCommandOfDerived, 0);  // commands are told apart by identifier
  derived.PostMessage(WM_COMMAND, kCommandOfBase, 0);
  derived.PostMessage(WM_COMMAND, 300, 0);  // no entry anywhere: default processing
  derived.PostMessage(WM_KEYUP, 'Q');       // likewise

  MSG msg;
  std::vector<LRESULT> results;
  while (PeekMessage(&msg, &derived, 0, 0, PM_REMOVE)) results.push_back(DispatchMessage(&msg));

  EXPECT_EQ(g_log,
            (std::vector<std::string>{"D:derived ping:1", "D:pong:2", "D:derived command:200", "D:base command:100"}));
  EXPECT_EQ(results, (std::vector<LRESULT>{1000, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(derived.HasWindow());
}

TEST_F(MessageQueueTest, UnhandledCloseDestroysTheWindowAndItsWaitingMessagesGo) {
  m_a.PostMessage(kPing, 1);
  m_b.PostMessage(kPing, 2);
  m_a.PostMessage(kPing, 3);

  m_a.SendMessage(WM_CLOSE);

  EXPECT_FALSE(m_a.HasWindow());
  EXPECT_EQ(g_log, std::vector<std::string>{"A:destroy:0"});
  EXPECT_FALSE(m_a.PostMessage(kPing, 4)) << "a window that is gone took a posted message";
  g_log.clear();
  PumpAll();
  EXPECT_EQ(g_log, std::vector<std::string>{"B:ping:2"});
}

}  // namespace
