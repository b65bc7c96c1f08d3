// Every colour a scope paints with, in one place: the scope's pens and
// brushes are made from these, and pelmora-sim's GIF palette is built from
// kScopeColours, so that a colour added here reaches the pictures too.
// Plain 0xAARRGGBB values (GDI+'s Argb), with no GDI+ header needed.
#pragma once

#include <cstdint>

namespace pelmora::colours {

// Targets by altitude band, lowest first.
constexpr uint32_t kAltitudeBands[] = {
    0xFFFF6E00,  // 10000 ft and below: orange
    0xFFFF9600, 0xFFFFC800, 0xFFFFFF00,
    0xFFC8FF00,  // above 40000 ft: yellow-green
};
constexpr uint32_t kBackgroundGrey = 0xFFB4B4B4;  // rings, their labels, azimuth lines, sweep
constexpr uint32_t kWedgeGreen = 0x3232FF32;      // alpha 50: the wedge barely tints what lies under it
constexpr uint32_t kMeasureCyan = 0xFF00FFFF;     // measuring lines and their labels
constexpr uint32_t kAlertRed = 0xFFFF0000;        // conflict alert
constexpr uint32_t kClearBlack = 0xFF000000;      // the scope's background

constexpr uint32_t kScopeColours[] = {
    kClearBlack,       kBackgroundGrey,   kAltitudeBands[0], kAltitudeBands[1], kAltitudeBands[2],
    kAltitudeBands[3], kAltitudeBands[4], kMeasureCyan,      kWedgeGreen,       kAlertRed,
};

}  // namespace pelmora::colours
