// The scope's picture into a PNG file that a person names (--png, a
// script's png): errors are one line of our own.
#pragma once

#include <string>

namespace sim {

class Canvas;

// Writes the canvas' current picture. False with "cannot write PATH
// (reason)" in error.
bool WritePngFile(Canvas& canvas, const std::string& path, std::string& error);

}  // namespace sim
