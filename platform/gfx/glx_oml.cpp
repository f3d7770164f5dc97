// GLX_OML_sync_control on the current OpenGL context: the driver's own UST
// and MSC of each swap. Apart from the OpenGL device's file because GLX
// brings Xlib, whose macros clash with Qt's names.
#include <GL/glx.h>

#include <cstring>

#include "platform/gfx/glx_oml.h"

namespace platform {
namespace {

using WaitForSbc = Bool (*)(Display*, GLXDrawable, int64_t, int64_t*, int64_t*, int64_t*);

WaitForSbc WaitForSbcFunction() {
  static const auto function =
      reinterpret_cast<WaitForSbc>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXWaitForSbcOML")));
  return function;
}

// Whole words of a space-separated list.
bool ListHas(const char* list, const char* word) {
  const std::size_t length = std::strlen(word);
  for (const char* at = list; (at = std::strstr(at, word)) != nullptr; at += length) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

bool CurrentDriverOffersOml() {
  Display* display = glXGetCurrentDisplay();
  if (display == nullptr || glXGetCurrentDrawable() == 0) return false;
  const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
  return extensions != nullptr && ListHas(extensions, "GLX_OML_sync_control") && WaitForSbcFunction() != nullptr;
}

// Target 0 waits for the last swap the drawable was given. The driver's UST
// is microseconds of CLOCK_MONOTONIC (Mesa's DRI2 and DRI3 alike).
std::optional<SwapStamp> WaitForLastSwap() {
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  const WaitForSbc wait = WaitForSbcFunction();
  if (display == nullptr || drawable == 0 || wait == nullptr) return std::nullopt;
  int64_t ust = 0, msc = 0, sbc = 0;
  if (!wait(display, drawable, 0, &ust, &msc, &sbc) || ust <= 0) return std::nullopt;
  return SwapStamp{static_cast<std::int64_t>(ust) * 1000, static_cast<std::int64_t>(msc)};
}

}  // namespace platform
