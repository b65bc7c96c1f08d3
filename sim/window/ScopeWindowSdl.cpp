// The window: SDL2 shows the element's pixels and the status strip in one
// streaming texture, and hands the mouse and keys to the gauge logic.
//
// The host clock never reads the wall clock: every frame advances it by the
// fixed frame time, as in headless runs. The wall clock only paces the loop
// at the panel rate and measures the frame time shown in the status strip.
#include "ScopeWindow.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <SDL.h>

#include "GaugeInput.h"
#include "Simulation.h"
#include "StatusStrip.h"

namespace sim {

bool WindowSupported() { return true; }

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

namespace {

constexpr double kPanelRateHz = 18.0;
constexpr int kSmallestElement = 64;
// The left and right arrow keys turn the own aircraft this far.
constexpr double kTurnDegrees = 10.0;

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// SDL's video subsystem for as long as the window runs.
class SdlVideo {
 public:
  SdlVideo() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  ~SdlVideo() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Ok() const { return ok_; }

 private:
  bool ok_;
};

class ScopeWindow {
 public:
  ScopeWindow(Simulation& simulation, GaugeInput& gauge, bool reduced)
      : simulation_(simulation), gauge_(gauge), reduced_(reduced) {}

  bool Open(std::string& error) {
    const int width = simulation_.Surface().Width();
    const int height = simulation_.Surface().Height() + StatusStrip::kHeight;
    // The strip's line of options is full: the title tells of the key list.
    window_.reset(SDL_CreateWindow("Pelmora scope (H: keys)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                   height, SDL_WINDOW_RESIZABLE));
    if (window_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!window_ || !renderer_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), kSmallestElement, kSmallestElement + StatusStrip::kHeight);
    return FitTo(width, height, error);
  }

  // Returns false when the window is to close.
  bool HandleEvents(std::string& error) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
              !FitTo(event.window.data1, event.window.data2, error)) {
            return false;
          }
          break;
        case SDL_MOUSEMOTION: Mouse(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
          if (event.button.button == SDL_BUTTON_LEFT && Mouse(event.button.x, event.button.y)) gauge_.Click();
          break;
        case SDL_MOUSEWHEEL:
          if (event.wheel.y != 0) gauge_.ZoomBy(event.wheel.y > 0 ? -1 : 1);  // up zooms in
          break;
        case SDL_KEYDOWN:
          if (!Key(event.key.keysym.sym)) return false;
          break;
        default: break;
      }
    }
    return true;
  }

  void Frame() {
    const uint64_t start = SDL_GetPerformanceCounter();
    simulation_.Frame();
    const double drawMs = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
                          static_cast<double>(SDL_GetPerformanceFrequency());
    averageMs_ = averageMs_ == 0.0 ? drawMs : averageMs_ * 0.9 + drawMs * 0.1;
    strip_.Show(StatusText());
    Canvas& scope = simulation_.Surface();
    const SDL_Rect top = {0, 0, scope.Width(), scope.Height()};
    SDL_UpdateTexture(texture_.get(), &top, scope.ReadPixels().data(), scope.Width() * 4);
    const SDL_Rect bottom = {0, scope.Height(), strip_.Surface().Width(), StatusStrip::kHeight};
    SDL_UpdateTexture(texture_.get(), &bottom, strip_.Surface().ReadPixels().data(), strip_.Surface().Width() * 4);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
  }

 private:
  // The element takes the window less the strip.
  bool FitTo(int windowWidth, int windowHeight, std::string& error) {
    const int width = windowWidth < kSmallestElement ? kSmallestElement : windowWidth;
    int height = windowHeight - StatusStrip::kHeight;
    if (height < kSmallestElement) height = kSmallestElement;
    if (!simulation_.Resize(width, height, error) || !strip_.Resize(width, error)) return false;
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                     height + StatusStrip::kHeight));
    if (!texture_) {
      error = std::string("cannot make the window's picture: ") + SDL_GetError();
      return false;
    }
    return true;
  }

  // True when the mouse is over the scope.
  bool Mouse(int x, int y) {
    const Canvas& scope = simulation_.Surface();
    return gauge_.MouseAtPixel(x + 0.5, y + 0.5, scope.Width(), scope.Height());
  }

  // Returns false for the key that quits.
  bool Key(SDL_Keycode key) {
    switch (key) {
      case SDLK_q: return false;
      case SDLK_1:
      case SDLK_2:
      case SDLK_3:
      case SDLK_4: gauge_.ChooseTool(static_cast<int>(key - SDLK_0)); break;
      case SDLK_0:
      case SDLK_ESCAPE: gauge_.ChooseTool(kIdle); break;
      case SDLK_PLUS:
      case SDLK_EQUALS:
      case SDLK_KP_PLUS: gauge_.ZoomBy(-1); break;
      case SDLK_MINUS:
      case SDLK_KP_MINUS: gauge_.ZoomBy(1); break;
      case SDLK_a: gauge_.ToggleSource(Source::FsAi); break;
      case SDLK_m: gauge_.ToggleSource(Source::Wexnet); break;
      case SDLK_r:
        reduced_ = !reduced_;
        simulation_.Traffic().Interface().SetReducedMode(reduced_);
        break;
      case SDLK_s: {
        auto& sweep = simulation_.Parameters().sweep;
        sweep = !sweep.value_or(false);
        break;
      }
      case SDLK_LEFT: simulation_.Traffic().Model().TurnOwn(-kTurnDegrees); break;
      case SDLK_RIGHT: simulation_.Traffic().Model().TurnOwn(kTurnDegrees); break;
      case SDLK_h: help_ = !help_; break;
      default: OptionKey(key); break;
    }
    return true;
  }

  // The keys of the scope's options, one per button of the sample gauge's
  // second row, plus fast text.
  void OptionKey(SDL_Keycode key) {
    switch (key) {
      case SDLK_f: gauge_.CycleAltitudeFilter(); break;
      case SDLK_t: gauge_.ToggleTrail(); break;
      case SDLK_v: gauge_.Toggle(kVerticalTrend); break;
      case SDLK_d: gauge_.Toggle(kDeclutter); break;
      case SDLK_c: gauge_.Toggle(kConflictAlert); break;
      case SDLK_l: gauge_.CycleLeaderMinutes(); break;
      case SDLK_u: gauge_.Toggle(kHeadingUp); break;
      case SDLK_x: gauge_.Toggle(kFastText); break;
      case SDLK_g: gauge_.CycleMap(); break;
      default: break;
    }
  }

  std::string StatusText() const {
    if (help_) {
      return "1-4 tools  0 Esc idle  + - wheel zoom  A AI  M MP  R reduced  S sweep  arrows turn  Q quit\n"
             "F alt filter  T trail  V trend  D declutter  C conflict  L leader  U hdg up  G map  X fast text  H back";
    }
    char text[200];
    const int step = gauge_.ZoomStep();
    const int tool = gauge_.Tool();
    char toolText[64];
    if (tool == kIdle) {
      std::snprintf(toolText, sizeof(toolText), "no tool");
    } else {
      std::snprintf(toolText, sizeof(toolText), "%s, step %d", ToolName(tool), gauge_.Step());
    }
    const ScenarioAircraft& own = simulation_.Traffic().Model().Own();
    std::snprintf(text, sizeof(text),
                  "%g NM (zoom %d)  |  %s  |  AI %s  MP %s%s  |  own hdg %03.0f %.0f kt  |  %.1f ms\n",
                  ZoomRangeNm(step), step, toolText, gauge_.SourceShown(Source::FsAi) ? "on" : "off",
                  gauge_.SourceShown(Source::Wexnet) ? "on" : "off", reduced_ ? "  reduced" : "", own.headingTrue,
                  own.groundSpeedKnots, averageMs_);
    return text + OptionsText();
  }

  // The options as the gauge's buttons show them, e.g. "ALT 100-245".
  std::string OptionsText() const {
    const int filter = gauge_.AltitudeFilterIndex();
    char altitude[64];
    if (filter >= 0) {
      std::snprintf(altitude, sizeof(altitude), "%s", kAltitudeFilterSteps[filter].label);
    } else {
      std::snprintf(altitude, sizeof(altitude), "ALT %g-%g", gauge_.Value(kAltitudeFloor),
                    gauge_.Value(kAltitudeCeiling));
    }
    auto onOff = [this](const char* variable) { return gauge_.IsOn(variable) ? "on" : "off"; };
    char text[240];
    std::snprintf(text, sizeof(text), "%s  TRAIL %g  TREND %s  DECLT %s  CONFL %s  VECT %g  %s  %s  FAST %s", altitude,
                  gauge_.Value(kHistoryDots), onOff(kVerticalTrend), onOff(kDeclutter), onOff(kConflictAlert),
                  gauge_.Value(kLeaderMinutes), gauge_.IsOn(kHeadingUp) ? "HDG UP" : "NORTH UP", MapText().c_str(),
                  onOff(kFastText));
    return text;
  }

  // "MAP NAV" as the gauge's button shows it, or the layers set otherwise.
  std::string MapText() const {
    const int step = gauge_.MapStepIndex();
    if (step >= 0) return kMapSteps[step].label;
    char text[64];
    std::snprintf(text, sizeof(text), "MAP %g", gauge_.Value(kMap));
    return text;
  }

  Simulation& simulation_;
  GaugeInput& gauge_;
  StatusStrip strip_;
  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> texture_;
  double averageMs_ = 0.0;
  bool reduced_;
  bool help_ = false;  // the strip shows the keys instead of the state
};

}  // namespace

bool RunWindow(Simulation& simulation, GaugeInput& gauge, const WindowRun& run, std::string& error) {
  // Without a display SDL falls back to drawing off screen, which is no
  // window; that driver is used only when SDL_VIDEODRIVER asks for it.
  if (!DisplayAvailable()) {
    error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland == nullptr || *wayland == '\0') SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen,dummy");
  SdlVideo video;
  if (!video.Ok()) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  ScopeWindow window(simulation, gauge, run.reduced);
  if (!window.Open(error)) return false;
  const uint64_t ticksPerFrame = static_cast<uint64_t>(SDL_GetPerformanceFrequency() / kPanelRateHz);
  uint64_t nextFrame = SDL_GetPerformanceCounter();
  for (int frame = 0; run.frames == 0 || frame < run.frames; ++frame) {
    if (!window.HandleEvents(error)) return error.empty();
    window.Frame();
    if (run.afterFrame) run.afterFrame();
    nextFrame += ticksPerFrame;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now < nextFrame) {
      SDL_Delay(static_cast<uint32_t>((nextFrame - now) * 1000 / SDL_GetPerformanceFrequency()));
    } else {
      nextFrame = now;  // late: do not try to catch up
    }
  }
  return true;
}

}  // namespace sim
