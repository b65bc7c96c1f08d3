// Premultiplied ARGB pixels composited over others in memory, as GDI+
// composites a premultiplied bitmap drawn at whole pixels and its own size
// (source over): each channel of the result is the source's plus the
// target's times what the source's alpha leaves (255 - alpha) / 255,
// rounded to the nearest level, as libgdiplus' cairo rounds it (Wine's
// GDI+ truncates instead: a level apart at most). Where the target pixels
// are the caller's own, a bitmap's worth of this costs less than one GDI+
// call does, under Wine by far.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmora::gdi {

// width x height premultiplied ARGB pixels from `first`, rows `stride`
// pixels apart.
struct SourcePixels {
  const uint32_t* first;
  int32_t width;
  int32_t height;
  int32_t stride;
};

struct TargetPixels {
  uint32_t* first;
  int32_t width;
  int32_t height;
  int32_t stride;
};

// One pixel over another.
uint32_t BlendPixel(uint32_t target, uint32_t source);

// A run of pixels in a row: where it starts and how many.
struct PixelRun {
  uint32_t first;
  uint32_t count;
};

// Each run's pixels from `packed` (the runs' pixels one after another, in
// the runs' order) over the target's pixels from target + run.first. The
// packed pixels are as GDI+ draws them into a premultiplied bitmap, no
// channel above its alpha.
void BlendRuns(uint32_t* target, const uint32_t* packed, const PixelRun* runs, size_t runCount);

// source over target, its top-left pixel on target's pixel (left, top);
// what falls outside target is left out, and an empty source (or target)
// changes nothing.
void BlendOver(const TargetPixels& target, const SourcePixels& source, int32_t left, int32_t top);

// Where one row of a stored ink has ink: `count` pixels from `column` of
// row `row`; the row's other pixels are blank. 6 bytes: a stored ink keeps
// one for each of its rows.
struct InkRow {
  uint16_t row;
  uint16_t column;
  uint16_t count;
};

// A stored ink by its inked rows: pixels as SourcePixels has them, or
// packed, and `count` rows from `rows`, in the order their pixels are
// packed in, no row twice. Blank rows have none.
struct InkRows {
  const uint32_t* first;
  int32_t stride;
  const InkRow* rows;
  int32_t count;
  bool packed = false;  // the rows' pixels one after another from `first`
};

// What BlendOver gives for the pixels `ink` describes, reading only its
// rows' ink: blank pixels leave the target as it was.
void BlendInkRows(const TargetPixels& target, const InkRows& ink, int32_t left, int32_t top);

}  // namespace pelmora::gdi
