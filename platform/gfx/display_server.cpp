// The X server's facts, asked on Qt's own connection with xcb: the setup's
// vendor, the XWAYLAND extension, RandR's output names and the owner of the
// compositing manager's selection. Here beside the Present device because
// both speak xcb on that connection.
#include "platform/display_server.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/gfx/gfx_seams.h"
#include "platform/window/native_window.h"

namespace platform {
namespace {

std::optional<DisplayServerFacts> g_standInFacts;
bool g_useStandIn = false;

// Null before the application object exists and when Qt runs on a platform other than X11. The
// connection stays Qt's own, so nothing here closes it.
xcb_connection_t* Connection() {
  if (qGuiApp == nullptr) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// xcb's replies are malloc'd.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply>
Owned<Reply> Own(Reply* reply) {
  // A failed request gives a null reply, which becomes an empty owner; callers test it before
  // reading.
  return Owned<Reply>(reply, &std::free);
}

// The 0 for only_if_exists makes the server create a name it does not know yet, so XCB_ATOM_NONE
// comes back only when the request itself fails.
xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  auto reply = Own(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The screen named by DISPLAY (":0.1" is screen 1); 0 when it names none.
int ScreenNumber() {
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  // xcb_parse_display returns 0 on failure, not on success.
  if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
  std::free(host);
  return screen;
}

// A number past the last screen falls back to the first screen's root.
xcb_window_t RootOf(xcb_connection_t* c, int screen) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i)
    if (i == screen) return it.data->root;
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Reads at most 256 four-byte units, so text beyond 1024 bytes is cut off. A property the window
// lacks comes back with format 0 and gives an empty string, as does one not made of bytes.
std::string TextProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  if (property == XCB_ATOM_NONE) return {};
  auto reply = Own(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
  if (!reply || reply->format != 8) return {};
  const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The selection's name carries the screen number, such as _NET_WM_CM_S0 for screen 0. Without an
// owner the facts keep their defaults.
void FindCompositor(xcb_connection_t* c, DisplayServerFacts& facts) {
  const xcb_atom_t selection = Atom(c, "_NET_WM_CM_S" + std::to_string(ScreenNumber()));
  if (selection == XCB_ATOM_NONE) return;
  auto owner = Own(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  if (!owner || owner->owner == XCB_WINDOW_NONE) return;
  facts.compositorRunning = true;
  facts.compositorName = TextProperty(c, owner->owner, Atom(c, "_NET_WM_NAME"));
  if (facts.compositorName.empty()) facts.compositorName = TextProperty(c, owner->owner, XCB_ATOM_WM_NAME);
}

void FindOutputs(xcb_connection_t* c, DisplayServerFacts& facts) {
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
  if (randr == nullptr || !randr->present) return;
  auto version = Own(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
  // The request for the current resources came with RandR 1.3, so an older server must not be sent
  // it.
  if (!version || (version->major_version == 1 && version->minor_version < 3)) return;
  const xcb_window_t root = RootOf(c, ScreenNumber());
  auto resources =
      Own(xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr));
  if (!resources) return;
  const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
  const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
  for (int i = 0; i < count; ++i) {
    auto info = Own(xcb_randr_get_output_info_reply(
        c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
    if (!info) continue;
    const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
    // The name in the reply has no terminating NUL; its length has to come from the reply. Names
    // are kept for outputs with nothing connected too.
    facts.outputNames.emplace_back(name, static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
    const bool showing = info->connection == XCB_RANDR_CONNECTION_CONNECTED && info->crtc != XCB_NONE;
    // The first showing output with a real size wins: after one of 0 x 0 mm and one of 527 x 296,
    // the facts hold 527 x 296, and later outputs leave them alone.
    if (showing && facts.screenWidthMm == 0 && info->mm_width > 0 && info->mm_height > 0) {
      facts.screenWidthMm = info->mm_width;
      facts.screenHeightMm = info->mm_height;
    }
  }
}

// Asks by name, which needs no xcb library for the extension.
bool HasExtension(xcb_connection_t* c, const char* name) {
  auto reply = Own(xcb_query_extension_reply(
      c, xcb_query_extension(c, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply && reply->present;
}

}  // namespace

// Each question waits for the server's reply, so the caller blocks for several round trips.
std::optional<DisplayServerFacts> ProbeDisplayServer() {
  if (g_useStandIn) return g_standInFacts;
  xcb_connection_t* c = Connection();
  if (c == nullptr) return std::nullopt;
  const xcb_setup_t* setup = xcb_get_setup(c);
  DisplayServerFacts facts;
  facts.vendor.assign(xcb_setup_vendor(setup), static_cast<std::size_t>(xcb_setup_vendor_length(setup)));
  facts.vendorRelease = setup->release_number;
  facts.xwaylandExtension = HasExtension(c, "XWAYLAND");
  FindOutputs(c, facts);
  FindCompositor(c, facts);
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no Wayland session.
  facts.waylandSession = wayland != nullptr && *wayland != '\0';
  return facts;
}

void AskCompositorToBypass(const CWnd& wnd) {
  xcb_connection_t* c = Connection();
  QWindow* window = SurfaceOf(wnd);
  if (c == nullptr || window == nullptr) return;
  const xcb_atom_t bypass = Atom(c, "_NET_WM_BYPASS_COMPOSITOR");
  if (bypass == XCB_ATOM_NONE) return;
  const std::uint32_t on = 1;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), bypass, XCB_ATOM_CARDINAL,
                      32, 1, &on);
  // No reply is awaited here, so without the flush the request could linger in xcb's output
  // buffer.
  xcb_flush(c);
}

namespace testing {
void UseDisplayServerFacts(std::optional<std::optional<DisplayServerFacts>> facts) {
  g_useStandIn = facts.has_value();
  g_standInFacts = facts.value_or(std::nullopt);
}
}  // namespace testing

}  // namespace platform
