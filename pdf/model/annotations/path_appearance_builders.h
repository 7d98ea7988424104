// Appearances of lines, polylines and polygons: the figure's path with straight or cloudy
// edges, and the painters of the line endings at an open figure's two ends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "pdf/model/annotations/appearance_builders.h"
#include "pdf/model/content/graphics_path.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFCommandConstructor;
class PDFPathAnnotation;
class PDFPolygonAnnotation;
class PDFUnclosedPathAnnotation;

// --- Line endings ----------------------------------------------------------------------------

// Draws one line ending at an end vertex, turned towards its neighbour. In the ending's own
// coordinates x runs along the line from the end vertex towards the neighbour, y across it.
// Uses the stroke colour, fill colour and line width already set for the figure.
class PDFAnnotationCustomCapPainter {
 public:
  virtual ~PDFAnnotationCustomCapPainter() = default;
  // The ending at `start`, turned towards `end`, when CanDraw allows.
  void Draw(PDFCommandConstructor& constructor, core::PointF start, core::PointF end);
  // [dx/L dy/L -dy/L dx/L start.x start.y] for the direction (dx, dy) of length L; the
  // translation to `start` when the points coincide.
  virtual PDFTransformationMatrix GetTransform(core::PointF start, core::PointF end) const;
  virtual bool CanDraw(core::PointF start, core::PointF end) const {
    (void)start;
    (void)end;
    return true;
  }
  // What the ending covers, in the figure's coordinates.
  virtual PDFRectangle CalculateBBox(core::PointF start, core::PointF end) const = 0;

 protected:
  virtual void DoDraw(PDFCommandConstructor& constructor,
                      const PDFTransformationMatrix& matrix) = 0;
};

// An ending drawn as a polygon or polyline of points in its own coordinates.
class PDFAnnotationPolyLineCapPainter : public PDFAnnotationCustomCapPainter {
 public:
  // How the ending stands at its vertex: turned with the line, moved one pen width along the
  // line towards the neighbour, or both.
  enum class Placement : uint8_t { Rotated, Moved, MovedAndRotated };

  PDFAnnotationPolyLineCapPainter(float penWidth, bool fill, std::vector<core::PointF> data,
                                  bool closed, Placement placement);
  bool IsClosed() const { return closed_; }
  const std::vector<core::PointF>& LineCapData() const { return data_; }
  PDFTransformationMatrix GetTransform(core::PointF start, core::PointF end) const override;
  PDFRectangle CalculateBBox(core::PointF start, core::PointF end) const override;

 protected:
  // A closed shape as a polygon, filled and stroked ("B") when filling, else stroked; an
  // open one stroked as a polyline.
  void DoDraw(PDFCommandConstructor& constructor, const PDFTransformationMatrix& matrix) override;

 private:
  std::vector<core::PointF> data_;
  float penWidth_;
  bool fill_;
  bool closed_;
  Placement placement_;
};

// A circle of radius three pen widths about the point one pen width inside the end.
class PDFAnnotationCircleLineCapPainter : public PDFAnnotationCustomCapPainter {
 public:
  PDFAnnotationCircleLineCapPainter(float penWidth, bool fill);
  const PDFRectangle& Rectangle() const { return rectangle_; }
  PDFTransformationMatrix GetTransform(core::PointF start, core::PointF end) const override;
  // Only when the two points differ.
  bool CanDraw(core::PointF start, core::PointF end) const override;
  PDFRectangle CalculateBBox(core::PointF start, core::PointF end) const override;

 protected:
  void DoDraw(PDFCommandConstructor& constructor, const PDFTransformationMatrix& matrix) override;

 private:
  float borderWidth_;
  bool fill_;
  PDFRectangle rectangle_;
};

// The painter of a line-ending style for the figure's pen width and fill; null for none.
std::unique_ptr<PDFAnnotationCustomCapPainter> CreateCapPainter(PDFAnnotationLineEndingStyle style,
                                                                float penWidth, bool fill);

// --- Figure paths ----------------------------------------------------------------------------

// Builds a figure's path through a copy of its vertices, from the first vertex on.
class PDFPathAnnotationAppearanceCustomBuilder {
 public:
  // At least one vertex.
  PDFPathAnnotationAppearanceCustomBuilder(std::vector<core::PointF> vertices, bool closePath);
  virtual ~PDFPathAnnotationAppearanceCustomBuilder() = default;
  PDFPathAnnotationAppearanceCustomBuilder(const PDFPathAnnotationAppearanceCustomBuilder&) =
      delete;
  PDFPathAnnotationAppearanceCustomBuilder& operator=(
      const PDFPathAnnotationAppearanceCustomBuilder&) = delete;

  // An edge from each vertex to the next, closed when asked; built once.
  virtual const PDFGraphicsPath& Build();
  // What the path covers.
  virtual PDFRectangle GetBBox() = 0;
  const std::vector<core::PointF>& Vertices() const { return vertices_; }

 protected:
  virtual void DrawLine(core::PointF p1, core::PointF p2) = 0;
  PDFGraphicsPath& Path() { return path_; }

 private:
  std::vector<core::PointF> vertices_;
  PDFGraphicsPath path_;
  bool closePath_;
  bool built_ = false;
};

// Straight edges.
class PDFPathAnnotationAppearanceLineBuilder : public PDFPathAnnotationAppearanceCustomBuilder {
 public:
  using PDFPathAnnotationAppearanceCustomBuilder::PDFPathAnnotationAppearanceCustomBuilder;
  // The vertices' bounding box.
  PDFRectangle GetBBox() override;

 protected:
  void DrawLine(core::PointF p1, core::PointF p2) override;
};

// Cloud edges of a closed figure: each edge a row of bumps of one length, bulging outwards
// whichever way the vertices run; the closing edge is clouded too.
class PDFPathAnnotationAppearanceCloudyLineBuilder
    : public PDFPathAnnotationAppearanceCustomBuilder {
 public:
  // The most bumps a figure is drawn with; beyond, its edges are drawn straight.
  static constexpr double kMaxBumps = 100000;

  // `bumpLength` must be positive.
  PDFPathAnnotationAppearanceCloudyLineBuilder(std::vector<core::PointF> vertices,
                                               double bumpLength);
  // The bumps of every edge, the closing one included.
  static double BumpCount(const std::vector<core::PointF>& vertices, double bumpLength);
  // The vertices run clockwise (with y up): the left-hand normal points outwards.
  bool IsCCW() const { return ccw_; }
  // Three points per bump (two control points and the end) of the edge from a to b.
  std::vector<core::PointF> GetPoints(core::PointF a, core::PointF b) const;
  const PDFGraphicsPath& Build() override;
  // The vertices with every bump's points, closing edge included.
  PDFRectangle GetBBox() override;

 protected:
  void DrawLine(core::PointF p1, core::PointF p2) override;

 private:
  double bumpLength_;
  bool ccw_;
};

// --- Builders --------------------------------------------------------------------------------

// The figure in page coordinates: its box is the path's extent grown by the pen width and 3
// more, and becomes the annotation's rectangle, so the identity matrix keeps the figure in
// place. A figure of fewer than two vertices gets an empty appearance.
class PDFPathAnnotationAppearanceBuilder : public PDFCustomMarkupAnnotationAppearanceBuilder {
 public:
  explicit PDFPathAnnotationAppearanceBuilder(PDFPathAnnotation* annotation);
  ~PDFPathAnnotationAppearanceBuilder() override;
  PDFPathAnnotation* PathAnnotation() const { return path_; }

 protected:
  PDFRectangle GetBBox() override;
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;
  virtual std::unique_ptr<PDFPathAnnotationAppearanceCustomBuilder> CreatePathBuilder() = 0;
  // What will be drawn.
  virtual PDFRectangle CalculatePathBBox() = 0;
  // Paints the appended path: stroked, or filled and stroked.
  virtual void PaintPath(PDFXFormCommandConstructor& constructor) = 0;
  // Made on first use.
  PDFPathAnnotationAppearanceCustomBuilder& PathBuilder();
  // The border style's width, 1 without one.
  float PenWidth();
  bool HasFigure();

 private:
  PDFPathAnnotation* path_;
  std::unique_ptr<PDFPathAnnotationAppearanceCustomBuilder> pathBuilder_;
};

// A polygon: closed, cloudy when its border effect says so (straight for intensity 0 or a
// cloud of more than kMaxBumps bumps), filled in "IC" when it has one.
class PDFPolygonAnnotationAppearanceBuilder : public PDFPathAnnotationAppearanceBuilder {
 public:
  explicit PDFPolygonAnnotationAppearanceBuilder(PDFPolygonAnnotation* annotation);

 protected:
  std::unique_ptr<PDFPathAnnotationAppearanceCustomBuilder> CreatePathBuilder() override;
  PDFRectangle CalculatePathBBox() override;
  void PaintPath(PDFXFormCommandConstructor& constructor) override;

 private:
  PDFPolygonAnnotation* polygon_;
};

// A polyline or a line: open and stroked, with its start ending at the first vertex and
// its finish ending at the last.
class PDFPolyLineAnnotationAppearanceBuilder : public PDFPathAnnotationAppearanceBuilder {
 public:
  explicit PDFPolyLineAnnotationAppearanceBuilder(PDFUnclosedPathAnnotation* annotation);

 protected:
  std::unique_ptr<PDFPathAnnotationAppearanceCustomBuilder> CreatePathBuilder() override;
  PDFRectangle CalculatePathBBox() override;
  void PaintPath(PDFXFormCommandConstructor& constructor) override;

 private:
  std::unique_ptr<PDFAnnotationCustomCapPainter> StartPainter();
  std::unique_ptr<PDFAnnotationCustomCapPainter> FinishPainter();

  PDFUnclosedPathAnnotation* polyline_;
};

}  // namespace qv::pdf
