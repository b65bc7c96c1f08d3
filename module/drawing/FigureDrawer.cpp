/*
 * Holds one GDI+ drawing call as a value that can be compared and carried out later. The builders
 * fill a Figure through Made, and DrawOn turns it back into the call its kind names. Pens and
 * brushes are held by pointer, so they must outlive the figure's last drawing.
 */
#include "FigureDrawer.h"

#include <algorithm>

namespace pelmora::gdi {

using namespace gdip;

bool Figure::operator==(const Figure& o) const {
  // A pen altered in place keeps its address, so the change count read when the figure was made is
  // compared too.
  if (kind != o.kind || pen != o.pen || penChanges != o.penChanges || brush != o.brush || count != o.count) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    // A NaN coordinate makes a figure unequal even to itself.
    if (!(points[i].X == o.points[i].X && points[i].Y == o.points[i].Y)) return false;
  }
  return true;
}

Status Figure::DrawOn(GraphicsRecord& graphics) const {
  switch (kind) {
    case kLine: return graphics.DrawLine(pen, points[0], points[1]);
    case kPolygon: return graphics.DrawPolygon(pen, points, count);
    case kEllipse: return graphics.DrawEllipse(pen, points[0].X, points[0].Y, points[1].X, points[1].Y);
    case kFilledEllipse: return graphics.FillEllipse(brush, points[0].X, points[0].Y, points[1].X, points[1].Y);
  }
  return InvalidParameter;
}

namespace {

Figure Made(Figure::Kind kind, const PenRecord* pen, const PointF* points, int32_t count) {
  Figure figure;
  figure.kind = kind;
  figure.pen = pen;
  figure.penChanges = pen != nullptr ? pen->changes : 0;
  figure.count = std::min(count, Figure::kMaxPoints);
  std::copy(points, points + figure.count, figure.points);
  return figure;
}

}  // namespace

Figure LineFigure(const PenRecord* pen, PointF a, PointF b) {
  const PointF points[2] = {a, b};
  return Made(Figure::kLine, pen, points, 2);
}

Figure PolygonFigure(const PenRecord* pen, const PointF* points, int32_t count) {
  return Made(Figure::kPolygon, pen, points, count);
}

Figure EllipseFigure(const PenRecord* pen, float x, float y, float width, float height) {
  // The second point is a size, not a corner: 6 x 4 at (10, 20) becomes {10, 20}, {6, 4}.
  const PointF points[2] = {{x, y}, {width, height}};
  return Made(Figure::kEllipse, pen, points, 2);
}

Figure FilledEllipseFigure(const BrushRecord* brush, float x, float y, float width, float height) {
  const PointF points[2] = {{x, y}, {width, height}};
  Figure figure = Made(Figure::kFilledEllipse, nullptr, points, 2);
  figure.brush = brush;
  return figure;
}

}  // namespace pelmora::gdi
