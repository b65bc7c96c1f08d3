// An animated GIF of scope frames, looping forever, in the fixed scope
// palette. Frames after the first store only what changed since the one
// before (the rest is transparent), which keeps a turning sweep small.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// False in builds without giflib; GifAnimation::Create then always fails.
bool GifSupported();

class GifAnimation {
 public:
  // Starts the file. delayCentiseconds is the time each frame shows.
  static std::unique_ptr<GifAnimation> Create(const std::string& path, int width, int height,
                                              int delayCentiseconds, std::string& error);
  ~GifAnimation();  // finishes the file if Finish was not called
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // ARGB pixels, rows from the top, width x height of them.
  bool AddFrame(const std::vector<uint32_t>& pixels, std::string& error);
  bool Finish(std::string& error);
  int Frames() const { return frames_; }

 private:
  GifAnimation() = default;
  struct File;
  std::unique_ptr<File> file_;
  int frames_ = 0;
};

}  // namespace sim
