// Reading a file that a person names on pelmora-sim's command line (a
// scenario, a gauge, a script): whole, and only when it is a regular file of
// a sensible size, so /dev/zero, a FIFO or a folder gives an error, not a
// run that never ends or eats the machine's memory.
#pragma once

#include <cstddef>
#include <string>

namespace sim {

// Far above any scenario, gauge or script (the sample gauge is 10 kB).
constexpr size_t kMaxInputFileBytes = 16u << 20;

// Reads the whole file into text. On failure returns false with what is
// wrong as the rest of a sentence that begins with the file's name:
// "cannot be opened (No such file or directory)", "is a folder, not a file",
// "is not a regular file", "is larger than 16 MiB, the most pelmora-sim reads".
// maxBytes is a whole number of MiB.
bool ReadInputFile(const std::string& path, std::string& text, std::string& problem,
                   size_t maxBytes = kMaxInputFileBytes);

// What a message quotes of such a file or of an argument: the input itself
// when it has at most kMaxExcerptBytes, else its start and "...", so that a
// 15 MiB token makes an error line of a terminal's width, not of 15 MB.
constexpr size_t kMaxExcerptBytes = 80;
std::string Excerpt(const std::string& input);

// A file name in a message: whole up to the longest path a system takes
// (4096 bytes), so that a real one is never cut, else as Excerpt quotes it
// (a script's "png" may name anything).
constexpr size_t kMaxPathBytes = 4096;
std::string PathExcerpt(const std::string& path);

// A message that quotes such files or names as one line of a terminal:
// line breaks and other control characters become \n, \r, \t or \xNN.
std::string OneLine(const std::string& message);

}  // namespace sim
