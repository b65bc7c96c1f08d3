#include "PixelBlend.h"

#include <algorithm>
#include <cstddef>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define PELMORA_WIDE_BLEND 1
#else
#define PELMORA_WIDE_BLEND 0
#endif

namespace pelmora::gdi {

namespace {

// Two channels at a time, each in 16 bits of a 32-bit word: red and blue,
// then alpha and green.
constexpr uint32_t kPairMask = 0x00FF00FFu;
constexpr uint32_t kPairHalf = 0x00800080u;
constexpr uint32_t kPairCarry = 0x01000100u;

// Both channels times scale / 255, rounded to the nearest level.
uint32_t ScalePair(uint32_t pair, uint32_t scale) {
  uint32_t t = pair * scale + kPairHalf;
  t = (t + ((t >> 8) & kPairMask)) >> 8;
  return t & kPairMask;
}

// Both channels added, each held at 255 (a source that is not properly
// premultiplied would carry into its neighbour).
uint32_t AddPair(uint32_t a, uint32_t b) {
  uint32_t t = a + b;
  t |= kPairCarry - ((t >> 8) & kPairMask);
  return t & kPairMask;
}

void BlendRow(uint32_t* target, const uint32_t* source, int32_t count) {
  for (int32_t x = 0; x < count; ++x) {
    const uint32_t s = source[x];
    if (s == 0) continue;  // most of a text's box
    target[x] = s >= 0xFF000000u ? s : BlendPixel(target[x], s);
  }
}

#if PELMORA_WIDE_BLEND
// The same four pixels at a time, each channel in 16 bits (two pixels to a
// register), then the rest one by one. x * scale / 255 rounded is
// (t * 257) >> 16 for t = x * scale + 128, exactly as the pairs compute
// it; a sum beyond 255 is held there by the packing. Written out without
// helpers: those would not take this function's instruction set.
__attribute__((target("sse2"))) inline void BlendRowWide(uint32_t* target, const uint32_t* source, int32_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(0xFF);
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i divide = _mm_set1_epi16(0x0101);
  int32_t x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
    __m128i* to = reinterpret_cast<__m128i*>(target + x);
    const __m128i d = _mm_loadu_si128(to);
    const __m128i sLow = _mm_unpacklo_epi8(s, zero);
    const __m128i sHigh = _mm_unpackhi_epi8(s, zero);
    // Each pixel's alpha in all four of its channels, then what it leaves.
    const __m128i leftLow = _mm_xor_si128(
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLow, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3)), full);
    const __m128i leftHigh = _mm_xor_si128(
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHigh, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3)), full);
    const __m128i low =
        _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), leftLow), half), divide);
    const __m128i high =
        _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), leftHigh), half), divide);
    _mm_storeu_si128(to, _mm_packus_epi16(_mm_add_epi16(low, sLow), _mm_add_epi16(high, sHigh)));
  }
  BlendRow(target + x, source + x, count - x);
}

// Always on x86-64; on 32-bit x86 where the processor has it.
bool WideBlend() {
#if defined(__SSE2__)
  return true;
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
#endif
}
#endif

// BlendPixel for a source GDI+ drew into a premultiplied bitmap, whose
// channels never exceed its alpha: no sum can pass 255, and none is held.
inline uint32_t BlendPremultiplied(uint32_t target, uint32_t source) {
  const uint32_t left = 255u - (source >> 24);
  const uint32_t redBlue = ScalePair(target & kPairMask, left);
  const uint32_t alphaGreen = ScalePair((target >> 8) & kPairMask, left);
  return source + (redBlue | (alphaGreen << 8));
}

using RowBlend = void (*)(uint32_t*, const uint32_t*, int32_t);

// The processor is asked once.
RowBlend RowBlendHere() {
#if PELMORA_WIDE_BLEND
  static const RowBlend blend = WideBlend() ? BlendRowWide : BlendRow;
  return blend;
#else
  return BlendRow;
#endif
}

}  // namespace

// Short runs (a ring's or a line's pixels across a row) one pixel at a
// time: the wide blend pays only from a few quads on.
void BlendRuns(uint32_t* target, const uint32_t* packed, const PixelRun* runs, size_t runCount) {
  constexpr uint32_t kWideFrom = 12;
  const RowBlend blendRow = RowBlendHere();
  for (size_t r = 0; r < runCount; ++r) {
    const PixelRun run = runs[r];
    uint32_t* to = target + run.first;
    if (run.count >= kWideFrom) {
      blendRow(to, packed, static_cast<int32_t>(run.count));
    } else {
      uint32_t* __restrict out = to;
      const uint32_t* __restrict in = packed;
      for (uint32_t i = 0; i < run.count; ++i) out[i] = BlendPremultiplied(out[i], in[i]);
    }
    packed += run.count;
  }
}

uint32_t BlendPixel(uint32_t target, uint32_t source) {
  const uint32_t left = 255u - (source >> 24);
  const uint32_t redBlue = AddPair(ScalePair(target & kPairMask, left), source & kPairMask);
  const uint32_t alphaGreen = AddPair(ScalePair((target >> 8) & kPairMask, left), (source >> 8) & kPairMask);
  return redBlue | (alphaGreen << 8);
}

void BlendOver(const TargetPixels& target, const SourcePixels& source, int32_t left, int32_t top) {
  // In 64 bits: a place far off the target must not wrap around onto it.
  const int64_t x0 = std::max<int64_t>(left, 0);
  const int64_t y0 = std::max<int64_t>(top, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{left} + source.width, target.width);
  const int64_t y1 = std::min<int64_t>(int64_t{top} + source.height, target.height);
  if (x1 <= x0 || y1 <= y0) return;
  const int32_t columns = static_cast<int32_t>(x1 - x0);
  const RowBlend blendRow = RowBlendHere();
  for (int64_t y = y0; y < y1; ++y) {
    const uint32_t* from = source.first + static_cast<ptrdiff_t>(y - top) * source.stride + (x0 - left);
    uint32_t* to = target.first + static_cast<ptrdiff_t>(y) * target.stride + x0;
    blendRow(to, from, columns);
  }
}

namespace {

// Each row of `ink` cut to the target, to `blendRow`. Inline: the wide
// blend of a row is short, and a call for each would cost a good part of it.
template <typename Blend>
inline void EachInkRow(const TargetPixels& target, const InkRows& ink, int32_t left, int32_t top, Blend blendRow) {
  const uint32_t* packed = ink.first;
  for (int32_t r = 0; r < ink.count; ++r) {
    const InkRow& row = ink.rows[r];
    const uint32_t* pixels =
        ink.packed ? packed : ink.first + static_cast<ptrdiff_t>(row.row) * ink.stride + row.column;
    packed += row.count;
    // In 64 bits, as in BlendOver.
    const int64_t y = int64_t{top} + row.row;
    const int64_t start = int64_t{left} + row.column;
    const int64_t x0 = std::max<int64_t>(start, 0);
    const int64_t x1 = std::min<int64_t>(start + row.count, target.width);
    if (y < 0 || y >= target.height || x1 <= x0) continue;
    blendRow(target.first + static_cast<ptrdiff_t>(y) * target.stride + x0, pixels + (x0 - start),
             static_cast<int32_t>(x1 - x0));
  }
}

#if PELMORA_WIDE_BLEND
__attribute__((target("sse2"))) void BlendInkRowsWide(const TargetPixels& target, const InkRows& ink, int32_t left,
                                                      int32_t top) {
  EachInkRow(target, ink, left, top, BlendRowWide);
}
#endif

void BlendInkRowsNarrow(const TargetPixels& target, const InkRows& ink, int32_t left, int32_t top) {
  EachInkRow(target, ink, left, top, BlendRow);
}

}  // namespace

void BlendInkRows(const TargetPixels& target, const InkRows& ink, int32_t left, int32_t top) {
#if PELMORA_WIDE_BLEND
  static const auto blend = WideBlend() ? BlendInkRowsWide : BlendInkRowsNarrow;
  blend(target, ink, left, top);
#else
  BlendInkRowsNarrow(target, ink, left, top);
#endif
}

}  // namespace pelmora::gdi
