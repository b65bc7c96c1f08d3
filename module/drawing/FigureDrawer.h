// How a frame draws the targets' outlines, lines and dots: each figure as
// one GraphicsRecord call, either directly or through the figure cache. The
// frame picks one drawer and every symbol, leader and history dot goes
// through it.
#pragma once

#include <cstdint>

#include "GdiObjects.h"
#include "GdiplusFlat.h"

namespace pelmora::gdi {

// One drawing call: its kind, its pen (with the count of its changes) or
// the brush it fills with, and its points. A line has two, a polygon up to
// three; an ellipse's box is its top-left corner then its width and height.
struct Figure {
  enum Kind : int32_t { kLine, kPolygon, kEllipse, kFilledEllipse };
  static constexpr int32_t kMaxPoints = 3;

  Kind kind = kLine;
  const PenRecord* pen = nullptr;
  uint32_t penChanges = 0;
  const BrushRecord* brush = nullptr;
  int32_t count = 0;
  gdip::PointF points[kMaxPoints] = {};

  bool operator==(const Figure& o) const;
  // The call on graphics, as the frame has always made it.
  gdip::Status DrawOn(GraphicsRecord& graphics) const;
};

Figure LineFigure(const PenRecord* pen, gdip::PointF a, gdip::PointF b);
Figure PolygonFigure(const PenRecord* pen, const gdip::PointF* points, int32_t count);
Figure EllipseFigure(const PenRecord* pen, float x, float y, float width, float height);
Figure FilledEllipseFigure(const BrushRecord* brush, float x, float y, float width, float height);

// A box in world units that holds all of a figure's ink.
struct FigureBounds {
  float left;
  float top;
  float right;
  float bottom;
};

class FigureDrawer {
 public:
  // Draws figure on graphics as figure.DrawOn(graphics) does; site names
  // the place it is drawn for (a target's symbol, its leader), which keeps
  // what it draws from frame to frame.
  virtual void Draw(GraphicsRecord& graphics, int32_t site, const Figure& figure, const FigureBounds& bounds) = 0;

 protected:
  ~FigureDrawer() = default;
};

// Every figure with its GDI+ call, at once.
class DirectFigures final : public FigureDrawer {
 public:
  void Draw(GraphicsRecord& graphics, int32_t, const Figure& figure, const FigureBounds&) override {
    figure.DrawOn(graphics);
  }
};

}  // namespace pelmora::gdi
