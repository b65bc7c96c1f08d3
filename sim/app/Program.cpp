/*
 * Takes the program from its arguments to its exit status. Options, gauge file and script are all
 * checked before the simulation starts, so bad input there costs no drawing. Frames then come from
 * RunWindow or from the headless loop, and both call the same record function, which feeds the
 * GIF. Once drawing ends, the GIF is finished first and the PNG is written from the surface as the
 * last frame left it.
 */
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

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) return Fail(error);
  if (options.help) {
    std::printf("%s\n", Usage().c_str());
    return 0;
  }
  // Help has been answered by now, so it works in any build; an unsupported request fails before
  // any file is read.
  if (options.window && !WindowSupported()) return Fail("this build has no window support (it was built without SDL2)");
  if (!options.gifPath.empty() && !GifSupported()) {
    return Fail("this build has no GIF support (it was built without giflib)");
  }

  DrawParameters parameters;
  if (!options.gaugePath.empty()) {
    std::vector<std::string> notes;
    if (!LoadGaugeParameters(options.gaugePath, parameters, notes, error)) return Fail(error);
    for (const std::string& note : notes) std::fprintf(stderr, "pelmora-sim: note: %s\n", OneLine(note).c_str());
  }
  // Laid over the gauge's values, so the command line wins. The result can be ignored because
  // ParseParameter has already tried each pair.
  for (const auto& parameter : options.parameters) SetDrawParameter(parameters, parameter.first, parameter.second);

  std::vector<ScriptCommand> script;
  if (!options.scriptPath.empty() && !LoadScript(options.scriptPath, script, error)) return Fail(error);

  auto simulation = Simulation::Start(options, error);
  if (!simulation) return Fail(error);
  simulation->Parameters() = parameters;
  GaugeInput gauge(simulation->Host());

  std::unique_ptr<GifAnimation> gif;
  if (!options.gifPath.empty()) {
    gif = GifAnimation::Create(options.gifPath, options.width, options.height,
                               GifDelayCentiseconds(options.secondsPerFrame), error);
    if (!gif) return Fail(error);
  }
  std::string gifError;
  // After a failed AddFrame this does nothing more, so the first error is kept while drawing goes
  // on; it is reported after the last frame.
  auto record = [&]() {
    Canvas& surface = simulation->Surface();
    if (!gif || !gifError.empty()) return;
    // Frames of a resized window do not fit the GIF; it keeps the first size.
    if (surface.Width() != options.width || surface.Height() != options.height) return;
    gif->AddFrame(surface.ReadPixels(), gifError);
  };

  bool headless = true;
  // Without --window, a window needs all of these: no --headless, no picture or script asked for,
  // window support and a display. --frames alone does not prevent one.
  const bool wantWindow = options.window || (!options.headless && !options.WantsHeadlessOutput() && WindowSupported() &&
                                             DisplayAvailable());
  if (wantWindow) {
    WindowRun run;
    run.frames = options.framesGiven ? options.frames : 0;
    run.reduced = options.reduced;
    run.afterFrame = record;
    // A failure is fatal only if --window asked for the window; otherwise headless stays true and
    // the block below draws instead.
    if (RunWindow(*simulation, gauge, run, error)) {
      headless = false;
    } else if (options.window) {
      return Fail(error);
    } else {
      std::fprintf(stderr, "pelmora-sim: no window (%s); drawing headless\n", error.c_str());
    }
  }

  if (headless) {
    Progress progress(script.empty() ? options.frames : ScriptFrames(script));
    auto drawFrames = [&](int count) {
      for (int i = 0; i < count; ++i) {
        simulation->Frame();
        record();
        progress.FrameDone();
      }
    };
    // Tests the path, not the command list: a script of nothing but comments has no commands and
    // draws nothing, rather than options.frames frames.
    if (!options.scriptPath.empty()) {
      if (!RunScript(script, options.scriptPath, *simulation, gauge, drawFrames, error)) return Fail(error);
    } else {
      drawFrames(options.frames);
    }
  }

  if (!gifError.empty()) return Fail(gifError);
  if (gif) {
    if (!gif->Finish(error)) return Fail(error);
    std::printf("pelmora-sim: wrote %s (%dx%d, %d frame%s)\n", options.gifPath.c_str(), options.width, options.height,
                gif->Frames(), gif->Frames() == 1 ? "" : "s");
  }
  // Headless runs without any other output write scope.png.
  const bool writePng = options.pngGiven || (headless && !gif && options.scriptPath.empty());
  // So --gif or --script alone leaves no PNG, and a window run writes one only with --png.
  if (writePng) {
    Canvas& surface = simulation->Surface();
    if (!WritePngFile(surface, options.pngPath, error)) return Fail(error);
    std::printf("pelmora-sim: wrote %s (%dx%d)\n", options.pngPath.c_str(), surface.Width(), surface.Height());
  }
  return 0;
}

}  // namespace sim
