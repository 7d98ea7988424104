// A clip region: a set of pixel rectangles combined with the five GDI modes, offset, and
// listed again as disjoint rectangles. Rectangles exclude their right and bottom edges.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/metafile_records.h"

struct _cairo_region;

namespace qv::platform::graphics {

class CanvasPath;
struct AffineMatrix;
enum class FillRule : uint8_t;

// The GDI combine modes, with their GDI values.
enum class RegionCombineMode : int32_t { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

class Region {
 public:
  Region();  // empty
  explicit Region(const RectL& rect);
  static Region FromRects(std::span<const RectL> rects);
  Region(const Region& other);
  Region& operator=(const Region& other);
  Region(Region&& other) noexcept;
  Region& operator=(Region&& other) noexcept;
  ~Region();

  // This region becomes (this mode other); Copy takes other.
  void Combine(const Region& other, RegionCombineMode mode);
  void Offset(int32_t dx, int32_t dy);

  bool Empty() const;
  RectL Bounds() const;
  bool Contains(int32_t x, int32_t y) const;
  // Disjoint rectangles, sorted by top then left.
  std::vector<RectL> Rectangles() const;

 private:
  _cairo_region* r_;
};

// The pixels a path covers under the matrix, by the fill rule: the figures flattened and
// sampled at the middle of each row of pixels (of at most 4,096 bands of rows).
Region RegionFromPath(const CanvasPath& path, const AffineMatrix& matrix, FillRule rule);

}  // namespace qv::platform::graphics
