/*
 * Scans renderings for pixels that are not 0 and works from where those lie. InkRowsOf reduces a
 * bitmap to row spans, and PackRows relies on their top-down order to close the gaps in place.
 * FindShift compares two renderings by their InkOf boxes first, and by pixels only when the boxes
 * agree in size and nearly in place.
 */
#include "TextInk.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pelmora::gdi {

InkBox InkOf(const uint32_t* pixels, int32_t width, int32_t height) {
  // Starts inside out, so the first inked pixel sets all four sides; with no ink, right stays 0
  // and the box counts as empty.
  InkBox box = {width, height, 0, 0};
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      if (row[x] == 0) continue;
      if (x < box.left) box.left = x;
      if (x + 1 > box.right) box.right = x + 1;
      if (y < box.top) box.top = y;
      box.bottom = y + 1;
    }
  }
  return box;
}

int32_t InkRowsOf(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride, InkRow* rows) {
  int32_t count = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
    int32_t first = 0;
    while (first < width && row[first] == 0) ++first;
    if (first == width) continue;
    int32_t end = width;
    while (row[end - 1] == 0) --end;
    // Rounds the span up to a multiple of four and slides it left if it would pass the row's end.
    // In a row of 68, ink in columns 62 to 66 is 5 pixels, so 8 are taken: end becomes 68 and
    // first 60.
    const int32_t quads = (end - first + 3) & ~3;
    if (quads <= width) {
      end = std::min(first + quads, width);
      first = end - quads;
    }
    rows[count++] = {static_cast<uint16_t>(y), static_cast<uint16_t>(first), static_cast<uint16_t>(end - first)};
  }
  return count;
}

// Each row lands at or before where it was, after the rows before it: a
// forward move never overwrites a row still to be moved.
void PackRows(uint32_t* pixels, int32_t stride, const InkRow* rows, int32_t count) {
  size_t packed = 0;
  for (int32_t r = 0; r < count; ++r) {
    const size_t from = static_cast<size_t>(rows[r].row) * stride + rows[r].column;
    // A row may overlap its own new place, hence memmove. Afterwards only the counts still locate
    // the pixels, not row and column.
    std::memmove(pixels + packed, pixels + from, rows[r].count * sizeof(uint32_t));
    packed += rows[r].count;
  }
}

bool FindShift(const uint32_t* stored, const uint32_t* fresh, int32_t width, int32_t height, int& dx, int& dy) {
  const InkBox a = InkOf(stored, width, height);
  const InkBox b = InkOf(fresh, width, height);
  if (a.Empty() || b.Empty()) {
    dx = 0;
    dy = 0;
    // Two blank renderings match unmoved; a blank one never matches an inked one.
    return a.Empty() && b.Empty();
  }
  if (b.right - b.left != a.right - a.left || b.bottom - b.top != a.bottom - a.top) return false;
  dx = b.left - a.left;
  dy = b.top - a.top;
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return false;
  // Outside b the fresh pixels are blank, and so are the stored ones moved
  // by (dx, dy), which lie outside a: only the ink boxes are compared.
  const size_t row = static_cast<size_t>(b.right - b.left) * sizeof(uint32_t);
  for (int32_t y = b.top; y < b.bottom; ++y) {
    const uint32_t* now = fresh + static_cast<size_t>(y) * width + b.left;
    // Row y of the fresh box was row y - dy of the stored one; dx needs no term here because each
    // side starts at its own box's left.
    const uint32_t* was = stored + static_cast<size_t>(y - dy) * width + a.left;
    if (std::memcmp(now, was, row) != 0) return false;
  }
  return true;
}

bool InkAtBorder(const uint32_t* pixels, int32_t width, int32_t height, int32_t border) {
  for (int32_t y = 0; y < height; ++y) {
    // In an edge row any ink counts, in the others only ink in the outer columns. A border of 0
    // finds nothing.
    const bool edgeRow = y < border || y >= height - border;
    const uint32_t* row = pixels + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      if (row[x] != 0 && (edgeRow || x < border || x >= width - border)) return true;
    }
  }
  return false;
}

}  // namespace pelmora::gdi
