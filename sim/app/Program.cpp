#include "Program.h"

#include <cmath>
#include <cstdio>
#include <memory>

#if defined(_WIN32)
#include <io.h>
#define PELMORA_ISATTY _isatty
#else
#include <unistd.h>
#define PELMORA_ISATTY isatty
#endif

#include "GaugeFile.h"
#include "GaugeInput.h"
#include "GifAnimation.h"
#include "InputFile.h"
#include "Options.h"
#include "PngFile.h"
#include "ScopeWindow.h"
#include "Script.h"
#include "Simulation.h"

namespace sim {

namespace {

// Returns the exit status, so a caller can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "pelmora-sim: %s\n", OneLine(message).c_str());
  return 2;
}

// "frame 37 of 400" on stderr, rewritten in place; only for long runs and
// only on a terminal, so logs and pipes get no carriage returns.
class Progress {
 public:
  static constexpr int kLongRun = 50;
  // Descriptor 2 is stderr, where the line goes. A run of 49 frames shows nothing, one of 50 does.
  explicit Progress(int total) : total_(total), shown_(total >= kLongRun && PELMORA_ISATTY(2)) {}
  void FrameDone() {
    ++done_;
    if (!shown_) return;
    std::fprintf(stderr, "\rpelmora-sim: frame %d of %d", done_, total_);
    if (done_ >= total_) std::fprintf(stderr, "\n");
    std::fflush(stderr);
  }

 private:
  int total_;
  bool shown_;
  int done_ = 0;
};

// Adds in double because one command may ask for 100,000,000 frames: thirty of those would
// overflow an int. The cap touches only the progress total, not what is drawn.
int ScriptFrames(const std::vector<ScriptCommand>& commands) {
  double frames = 0;
  for (const ScriptCommand& command : commands) {
    if (command.kind == ScriptCommand::Frames) frames += command.first;
  }
  return frames > 1e9 ? 1000000000 : static_cast<int>(frames);
}

// The GIF shows each frame for the host clock's frame time.
int GifDelayCentiseconds(double secondsPerFrame) {
  // The default 1/18 s is 5.56 hundredths and rounds to 6; a still clock gives 0, which is raised
  // to 2.
  const int delay = static_cast<int>(std::lround(secondsPerFrame * 100.0));
  return delay < 2 ? 2 : delay;  // viewers slow shorter delays down to 10
}

// The --gif file, when one is asked for: every frame of the element's
// first size goes in. The first error of a frame is kept for Finish.
class GifRecorder {
 public:
  explicit GifRecorder(const Options& options) : options_(options) {}

  bool Open(std::string& error) {
    if (options_.gifPath.empty()) return true;
    gif_ = GifAnimation::Create(options_.gifPath, options_.width, options_.height,
                                GifDelayCentiseconds(options_.secondsPerFrame), error);
    return gif_ != nullptr;
  }
  bool Active() const { return gif_ != nullptr; }

  void Record(Canvas& surface) {
    if (!gif_ || !error_.empty()) return;
    // Frames of a resized window do not fit the GIF; it keeps the first size.
    if (surface.Width() != options_.width || surface.Height() != options_.height) return;
    gif_->AddFrame(surface.ReadPixels(), error_);
  }

  bool Finish(std::string& error) {
    if (!error_.empty()) {
      error = error_;
      return false;
    }
    if (!gif_) return true;
    if (!gif_->Finish(error)) return false;
    std::printf("pelmora-sim: wrote %s (%dx%d, %d frame%s)\n", options_.gifPath.c_str(), options_.width,
                options_.height, gif_->Frames(), gif_->Frames() == 1 ? "" : "s");
    return true;
  }

 private:
  const Options& options_;
  std::unique_ptr<GifAnimation> gif_;
  std::string error_;
};

// What this build cannot do of what the options ask.
bool Supported(const Options& options, std::string& error) {
  if (options.window && !WindowSupported()) {
    error = "this build has no window support (it was built without SDL2)";
  } else if (!options.gifPath.empty() && !GifSupported()) {
    error = "this build has no GIF support (it was built without giflib)";
  }
  return error.empty();
}

// The gauge file's draw parameters, with a note for each it leaves to the
// module, then those of --param.
bool LoadParameters(const Options& options, DrawParameters& parameters, std::string& error) {
  if (!options.gaugePath.empty()) {
    std::vector<std::string> notes;
    if (!LoadGaugeParameters(options.gaugePath, parameters, notes, error)) return false;
    for (const std::string& note : notes) std::fprintf(stderr, "pelmora-sim: note: %s\n", OneLine(note).c_str());
  }
  for (const auto& parameter : options.parameters) SetDrawParameter(parameters, parameter.first, parameter.second);
  return true;
}

// The window, when it is asked for or there is a display and nothing else
// to do. shown says whether it ran; false only when --window insists and
// none could be opened.
bool ShowWindow(const Options& options, Simulation& simulation, GaugeInput& gauge, GifRecorder& gif, bool& shown,
                std::string& error) {
  shown = false;
  const bool wanted = options.window ||
                      (!options.headless && !options.WantsHeadlessOutput() && WindowSupported() && DisplayAvailable());
  if (!wanted) return true;
  WindowRun run;
  run.frames = options.framesGiven ? options.frames : 0;
  run.reduced = options.reduced;
  run.afterFrame = [&]() { gif.Record(simulation.Surface()); };
  shown = RunWindow(simulation, gauge, run, error);
  if (shown || options.window) return shown;
  std::fprintf(stderr, "pelmora-sim: no window (%s); drawing headless\n", error.c_str());
  return true;
}

// The frames without a window: the script's, or --frames of them.
bool DrawHeadless(const Options& options, const std::vector<ScriptCommand>& script, Simulation& simulation,
                  GaugeInput& gauge, GifRecorder& gif, std::string& error) {
  Progress progress(script.empty() ? options.frames : ScriptFrames(script));
  auto drawFrames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      simulation.Frame();
      gif.Record(simulation.Surface());
      progress.FrameDone();
    }
  };
  if (options.scriptPath.empty()) {
    drawFrames(options.frames);
    return true;
  }
  return RunScript(script, options.scriptPath, simulation, gauge, drawFrames, error);
}

// The last frame as --png asks, or as scope.png when a headless run has
// no other output.
bool WriteLastFrame(const Options& options, bool headless, bool gif, Simulation& simulation, std::string& error) {
  if (!options.pngGiven && !(headless && !gif && options.scriptPath.empty())) return true;
  Canvas& surface = simulation.Surface();
  if (!WritePngFile(surface, options.pngPath, error)) return false;
  std::printf("pelmora-sim: wrote %s (%dx%d)\n", options.pngPath.c_str(), surface.Width(), surface.Height());
  return true;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) return Fail(error);
  if (options.help) {
    std::printf("%s\n", Usage().c_str());
    return 0;
  }
  DrawParameters parameters;
  std::vector<ScriptCommand> script;
  if (!Supported(options, error) || !LoadParameters(options, parameters, error)) return Fail(error);
  if (!options.scriptPath.empty() && !LoadScript(options.scriptPath, script, error)) return Fail(error);

  auto simulation = Simulation::Start(options, error);
  if (!simulation) return Fail(error);
  simulation->Parameters() = parameters;
  GaugeInput gauge(simulation->Host());
  GifRecorder gif(options);
  bool shown = false;
  if (!gif.Open(error) || !ShowWindow(options, *simulation, gauge, gif, shown, error)) return Fail(error);
  if (!shown && !DrawHeadless(options, script, *simulation, gauge, gif, error)) return Fail(error);
  if (!gif.Finish(error) || !WriteLastFrame(options, !shown, gif.Active(), *simulation, error)) return Fail(error);
  return 0;
}

}  // namespace sim
