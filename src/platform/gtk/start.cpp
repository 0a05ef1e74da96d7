// Start and end of the GTK toolkit, and the fonts of the gadgets.
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/gtk/state.h"
#include "platform/hand_over.h"
#include "text/translation.h"

namespace quillbox::toolkit::gtk {

ToolkitState& State() {
  static ToolkitState state;
  return state;
}

const char* FontClass(toolkit::FontRole role) {
  switch (role) {
    case toolkit::FontRole::kBold: return "qb-font-bold";
    case toolkit::FontRole::kSymbol: return "qb-font-symbol";
    case toolkit::FontRole::kNormal: break;
  }
  return "qb-font-normal";
}

namespace {

// Faces of about the width of the Windows dialog font come first, so the
// texts of the fixed layout fit their gadgets; any sans-serif face will do.
constexpr const char* kSansFaces[] = {"Liberation Sans", "Arimo", "Nimbus Sans", "Arial", "Helvetica", "DejaVu Sans"};
// The arrows' glyphs, which the sans faces above lack.
constexpr const char* kSymbolFaces[] = {"DejaVu Sans", "Nimbus Sans"};

// The first of `faces` that is installed, as a CSS family; "sans-serif"
// when none is. Pango would work through a list of families, with the
// system's substitutions for each, at every font it loads; the family that
// wins is the first one installed, so that one alone is named. Fontconfig
// is asked for each face's fonts alone, once the font map has read the
// configuration: listing every family through Pango would build a family
// object for each installed one to look at two.
template <std::size_t count>
std::string InstalledFamily(const char* const (&faces)[count]) {
  PangoFontMap* fonts = pango_cairo_font_map_get_default();
  if (!PANGO_IS_FC_FONT_MAP(fonts)) return "sans-serif";
  // Waits for the font map's own reading of the configuration.
  FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(fonts));
  FcObjectSet* family = FcObjectSetBuild(FC_FAMILY, nullptr);
  std::string chosen = "sans-serif";
  for (const char* face : faces) {
    FcPattern* wanted = FcPatternCreate();
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcFontSet* found = FcFontList(config, wanted, family);
    const bool installed = found != nullptr && found->nfont > 0;
    if (found != nullptr) FcFontSetDestroy(found);
    FcPatternDestroy(wanted);
    if (installed) {
      chosen = std::string("\"") + face + "\"";
      break;
    }
  }
  FcObjectSetDestroy(family);
  return chosen;
}

// The theme's minimum heights and paddings would make the gadgets taller
// than the layout's pixels; these rules let the given sizes hold. Check
// marks are drawn by GTK itself and the list's arrow by two gradients,
// rather than from the icon theme's images, whose loading (and an SVG
// renderer's) would delay every start. A length $n is n pixels at 96 dpi,
// scaled with the layout.
constexpr const char* kLayoutRules = R"css(
window.quillbox button { min-height: 0; min-width: 0; padding: 0 $2; }
window.quillbox entry { min-height: 0; padding-top: 0; padding-bottom: 0; padding-right: $2; }
window.quillbox combobox button { min-height: 0; padding: 0 $4; }
window.quillbox checkbutton, window.quillbox radiobutton { min-height: 0; padding: 0; }
window.quillbox check, window.quillbox radio { min-width: $13; min-height: $13; margin: 0 $4 0 0; }
window.quillbox check, window.quillbox radio { -gtk-icon-source: builtin; }
window.quillbox combobox arrow {
  -gtk-icon-source: none; min-width: $10; min-height: $5;
  background-image: linear-gradient(to bottom left, currentColor 50%, transparent 50%),
                    linear-gradient(to bottom right, currentColor 50%, transparent 50%);
  background-size: $5 $5; background-position: 0 center, $5 center; background-repeat: no-repeat;
}
window.quillbox button.qb-toggle { padding: 0; border-width: 0; outline-offset: -1px; }
window.quillbox frame.qb-panel > border {
  border-style: solid; border-width: 1px; border-radius: 0; border-color: @borders;
}
)css";

// The rules with each $n replaced by n pixels at the display's scale.
std::string ScaledRules(const char* rules, double scale) {
  std::string css;
  for (const char* c = rules; *c != '\0'; ++c) {
    if (*c != '$') {
      css += *c;
      continue;
    }
    char* end = nullptr;
    const long pixels = std::strtol(c + 1, &end, 10);
    css += std::to_string(std::lround(static_cast<double>(pixels) * scale)) + "px";
    c = end - 1;
  }
  return css;
}

std::string FontRule(toolkit::FontRole role, const FontChoice& font, const std::string& family) {
  std::string rule = ".";
  rule += FontClass(role);
  rule += " { font-family: ";
  rule += family;
  rule += "; font-size: " + std::to_string(font.pixels) + "px; font-weight: ";
  rule += font.bold ? "bold" : "normal";
  rule += "; }\n";
  return rule;
}

}  // namespace

void RebuildStyle() {
  ToolkitState& state = State();
  // Parsed once the window is opened (or a text is measured before): the
  // fonts are all created by then, and each parse before would be thrown away.
  if (state.style == nullptr || (state.window == nullptr && state.measuring.window == nullptr)) return;
  // The faces installed do not change while the program runs: looked for once.
  if (state.sansFamily.empty()) {
    state.sansFamily = InstalledFamily(kSansFaces);
    state.symbolFamily = InstalledFamily(kSymbolFaces);
  }
  const std::string& sans = state.sansFamily;
  const std::string& symbol = state.symbolFamily;
  std::string css = ScaledRules(kLayoutRules, toolkit::DisplayScale());
  for (int role = 0; role < 3; ++role) {
    const auto fontRole = static_cast<toolkit::FontRole>(role);
    css += FontRule(fontRole, state.fonts[role], fontRole == toolkit::FontRole::kSymbol ? symbol : sans);
  }
  if (css == state.styleLoaded) return;
  gtk_css_provider_load_from_data(state.style, css.c_str(), -1, nullptr);
  state.styleLoaded = std::move(css);
}

}  // namespace quillbox::toolkit::gtk

namespace quillbox::toolkit {

using gtk::State;

namespace {

toolkit::DisplayLostHandler gDisplayLost = nullptr;
void* gDisplayLostData = nullptr;

// Xlib ends the process when this returns, and GDK's own handler would end it
// with 1: the program's state is saved first, and the end is an orderly one.
int OnConnectionLost(Display*) {
  if (gDisplayLost != nullptr) gDisplayLost(gDisplayLostData);
  _exit(0);
}

// Later starts are served by the main loop, and by the loops of message
// boxes and requesters too, where the window answers them "busy".
gboolean OnHandOverReady(gint, GIOCondition, gpointer) {
  sys::ServeHandOvers();
  return G_SOURCE_CONTINUE;
}

}  // namespace

void OnDisplayLost(toolkit::DisplayLostHandler handler, void* data) {
  gDisplayLost = handler;
  gDisplayLostData = data;
}

namespace {

toolkit::EndRequestHandler gEndRequested = nullptr;
void* gEndRequestedData = nullptr;
guint gEndSignalSources[3] = {0, 0, 0};

// GLib hands the signal to the main loop, also to a requester's or message
// box's own loop, where the handler may touch the window.
gboolean OnEndSignal(gpointer) {
  if (gEndRequested != nullptr) gEndRequested(gEndRequestedData);
  _exit(0);
}

void StopEndSignals() {
  for (guint& source : gEndSignalSources) {
    if (source != 0) g_source_remove(source);
    source = 0;
  }
}

}  // namespace

void OnEndRequested(toolkit::EndRequestHandler handler, void* data) {
  StopEndSignals();
  gEndRequested = handler;
  gEndRequestedData = data;
  if (handler == nullptr) return;
  const int signals[3] = {SIGTERM, SIGHUP, SIGINT};
  for (int i = 0; i < 3; ++i) gEndSignalSources[i] = g_unix_signal_add(signals[i], OnEndSignal, nullptr);
}

bool InitialiseToolkit() {
  gtk::ToolkitState& state = State();
  if (state.initialised) return true;
  // The title lookup, the window's position and always-on-top need X11;
  // on a Wayland desktop this runs through XWayland. Only a Wayland session
  // without it runs on Wayland, without those three.
  gdk_set_allowed_backends("x11,wayland");
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs(Utf8FromText(Tr("quillbox: cannot open display") + u"\n").c_str(), stderr);
    return false;
  }
  // After GDK opened the display, which set its own handler.
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(OnConnectionLost);
  // The font map reads the font configuration on a thread of its own; made
  // now, that reading overlaps the parse of the theme below instead of
  // holding up the window's first use of a font.
  pango_cairo_font_map_get_default();
  // The theme animates a change of a gadget's font or state over a fifth of
  // a second. While the window is made, each gadget is given its font,
  // colours and state once, with nothing to animate from: an animation then
  // would only load and measure every font weight and size passed through.
  // The desktop's own choice holds again from the first painted frame on.
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
  state.fonts[static_cast<int>(FontRole::kBold)].bold = true;
  state.fonts[static_cast<int>(FontRole::kSymbol)].pixels = 12;
  state.style = gtk_css_provider_new();
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(state.style),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  const std::intptr_t handOvers = sys::HandOverWaitable();
  if (handOvers >= 0)
    state.handOverWatch = g_unix_fd_add(static_cast<gint>(handOvers), G_IO_IN, OnHandOverReady, nullptr);
  state.initialised = true;
  return true;
}

void CreateFont(FontRole role, int points, bool bold) {
  gtk::ToolkitState& state = State();
  double dpi = state.initialised ? gdk_screen_get_resolution(gdk_screen_get_default()) : -1.0;
  if (dpi <= 0) dpi = 96.0;
  gtk::FontChoice& font = state.fonts[static_cast<int>(role)];
  font.created = true;
  font.pixels = static_cast<int>(std::lround(points * dpi / 72.0));
  font.bold = bold;
  gtk::RebuildStyle();
}

void SetDefaultFont(FontRole role) { State().defaultFont = role; }

double DisplayScale() {
  // The resolution GTK gives the fonts: the X settings' (the desktop's text
  // scaling included), times GDK_DPI_SCALE.
  const double dpi = State().initialised ? gdk_screen_get_resolution(gdk_screen_get_default()) : -1.0;
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

void ReleaseToolkit() {
  gtk::ToolkitState& state = State();
  // The program's state is gone with what follows: nothing is saved any more.
  gDisplayLost = nullptr;
  gEndRequested = nullptr;
  StopEndSignals();
  if (state.handOverWatch != 0) g_source_remove(state.handOverWatch);
  state.handOverWatch = 0;
  gtk::ReleaseLauncherEntry();
  for (auto& [id, menu] : state.menus) {
    if (menu.menu != nullptr) gtk_widget_destroy(menu.menu);
  }
  state.menus.clear();
  if (state.lastInput != nullptr) gdk_event_free(state.lastInput);
  state.lastInput = nullptr;
  for (auto& [number, gadget] : state.gadgets) {
    if (gadget.ownStyle != nullptr) g_object_unref(gadget.ownStyle);
  }
  state.gadgets.clear();
  state.tabOrder.clear();
  state.laterGadgets.clear();
  state.laterNumbers.clear();
  state.laterCalls.clear();
  state.laterHidden.clear();
  state.readerCalls.clear();
  state.readersTold = false;
  if (state.window != nullptr) gtk_widget_destroy(state.window);
  state.window = nullptr;
  gtk::ReleaseMeasuring();
  state.layout = nullptr;
  state.queue.Clear();
  if (state.style != nullptr) {
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(state.style));
    g_object_unref(state.style);
    state.style = nullptr;
    state.styleLoaded.clear();
  }
  while (state.initialised && gtk_events_pending()) gtk_main_iteration_do(FALSE);
  state.initialised = false;
}

}  // namespace quillbox::toolkit
