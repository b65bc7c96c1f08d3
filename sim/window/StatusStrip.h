// The two lines of text under the scope in the window, drawn with GDI+ on a
// canvas of its own, like the scope itself.
#pragma once

#include <memory>
#include <string>

#include "Canvas.h"
#include "GdiplusFlat.h"

namespace sim {

class StatusStrip {
 public:
  static constexpr int kHeight = 38;  // two lines

  StatusStrip();
  ~StatusStrip();
  StatusStrip(const StatusStrip&) = delete;
  StatusStrip& operator=(const StatusStrip&) = delete;

  // A strip as wide as the window; false with error if it cannot be had.
  bool Resize(int width, std::string& error);
  // Replaces the text (ASCII; a line break starts the second line).
  void Show(const std::string& text);
  Canvas& Surface() { return *canvas_; }

 private:
  std::unique_ptr<Canvas> canvas_;
  gdip::GpFontFamily* family_ = nullptr;
  gdip::GpFont* font_ = nullptr;
  gdip::GpBrush* brush_ = nullptr;
};

}  // namespace sim
