#include "input/ms_timer.h"

#include "platform/message_box.h"

namespace {
constexpr UINT kPeriodMs = 1;
}  // namespace

constinit MsTimer g_msTimer;

MsTimer::~MsTimer() { Stop(); }

bool MsTimer::Check() {
  TIMECAPS caps;
  if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) {
    AfxMessageBox("System does not permit MsTimer.", MB_ICONERROR);
    return false;
  }
  if (caps.wPeriodMin != kPeriodMs) {
    AfxMessageBox("System does not have enough resolution for MsTimer.", MB_ICONERROR);
    return false;
  }
  // A running clock is left alone: forgetting its event would leave the event
  // and the resolution held for the rest of the run.
  if (m_uTimerId == 0) {
    m_uPeriod = 0;
    m_nTicks.store(0);
    m_pfnHook.store(nullptr);
  }
  return true;
}

bool MsTimer::Start(Hook hook) {
  m_pfnHook.store(hook);
  if (m_uTimerId != 0) return true;

  if (timeBeginPeriod(kPeriodMs) == TIMERR_NOERROR) {
    m_uPeriod = kPeriodMs;
    m_uTimerId = timeSetEvent(kPeriodMs, 0, OnTick, reinterpret_cast<DWORD_PTR>(this),
                              TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  }
  if (m_uTimerId != 0) return true;

  // A coarser timer would make every duration wrong, and no timer would make
  // every wait endless: report it and keep nothing.
  ReleasePeriod();
  m_pfnHook.store(nullptr);
  return false;
}

void MsTimer::Stop() {
  if (m_uTimerId != 0) {
    timeKillEvent(m_uTimerId);
    m_uTimerId = 0;
    ReleasePeriod();
  }
  m_pfnHook.store(nullptr);
}

void MsTimer::Reset() { m_nTicks.store(0); }

std::int32_t MsTimer::Ticks() const { return m_nTicks.load(); }

void MsTimer::OnTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  MsTimer& clock = *reinterpret_cast<MsTimer*>(user);
  // The atomic increment wraps like the unsigned sum, without overflow.
  const auto ticks = static_cast<std::int32_t>(static_cast<std::uint32_t>(clock.m_nTicks.fetch_add(1)) + 1u);
  if (const Hook hook = clock.m_pfnHook.load()) hook(ticks);
}

void MsTimer::ReleasePeriod() {
  if (m_uPeriod == 0) return;
  timeEndPeriod(m_uPeriod);
  m_uPeriod = 0;
}
