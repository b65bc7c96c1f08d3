// One recorded frame of GDI+ calls, played back against whichever GDI+ the
// program is linked with and with no module in between: what the drawing
// itself costs.
//
// A recording has two parts. The setup holds the calls that made the
// scope's lasting objects (graphics, pens, brushes, fonts, string format)
// and set its world transform; the frame holds every call of one steady
// frame in order. Handles are the recorder's numbers; playback maps each to
// the object it makes itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GdiplusFlat.h"

namespace bench {

struct RecordedCall {
  std::string name;                // "GdipDrawLine"
  std::vector<double> args;        // numbers in parameter order, as the recorder gives them
  std::vector<uintptr_t> handles;  // handle arguments in parameter order; 0 is none
  std::u16string text;             // drawn text, family names
  std::vector<gdip::PointF> points;
  uintptr_t result = 0;  // the handle a creation call made
};

struct Recording {
  std::vector<RecordedCall> setup;
  std::vector<RecordedCall> frame;
};

// Whether a call belongs in the setup: it makes, changes or deletes one of
// the scope's lasting objects, or sets the world transform.
bool IsSetupCall(const std::string& name);

// A text file, one call per line; numbers round-trip exactly.
bool WriteRecording(const Recording& recording, const std::string& path, std::string& error);
bool ReadRecording(const std::string& path, Recording& recording, std::string& error);

class FrameReplay {
 public:
  FrameReplay() = default;
  ~FrameReplay();  // deletes what the setup made and is still alive
  FrameReplay(const FrameReplay&) = delete;
  FrameReplay& operator=(const FrameReplay&) = delete;

  // Plays the setup into a graphics object of its own on dc, then turns the
  // frame into a program. Fails on a call it does not know, so a module
  // that starts using a new function cannot go unmeasured.
  bool Prepare(const Recording& recording, gdip::DeviceContext dc, std::string& error);
  // One frame. Returns how many calls did not return Ok.
  int Run();
  // Plays the frame once a call at a time, reading the element's pixels
  // after each drawing call, and tells which drawing calls changed none of
  // them (true). A call that changes nothing leaves every later call the
  // pixels it had, so the frame without all of them still draws the same
  // picture: what is left is the least that any culling of whole calls
  // must still draw.
  std::vector<bool> FindInvisible(const std::function<std::vector<uint32_t>()>& readPixels);
  // Leaves the calls marked true out of the frame from then on.
  void LeaveOut(const std::vector<bool>& calls);
  size_t FrameCalls() const { return program_.size(); }

  enum class Code : uint8_t;

 private:
  // One call ready to play: its function, the slots of its handles and of
  // what it makes, and its numbers already in the types GDI+ takes.
  struct Op {
    Code code;
    uint32_t slot[4] = {};
    uint32_t made = 0;
    float real[6] = {};
    int32_t integer[6] = {};
    std::u16string text;
    std::vector<gdip::PointF> points;
    std::vector<gdip::PointF> scratch;  // points a transform overwrites
  };

  bool Compile(const RecordedCall& call, Op& op, std::string& error);
  uint32_t SlotOf(uintptr_t handle);
  gdip::Status Execute(Op& op);

  gdip::DeviceContext dc_ = nullptr;
  std::vector<void*> objects_ = {nullptr};  // by slot; slot 0 is the null handle
  std::vector<uintptr_t> handles_ = {0};    // the recorder's handle of each slot
  std::vector<Op> program_;
  std::vector<std::pair<Code, uint32_t>> lasting_;    // what the setup made, in order
  std::vector<std::unique_ptr<uint32_t[]>> buffers_;  // the pixels of the bitmaps made
};

}  // namespace bench
