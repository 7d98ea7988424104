// Where up to four borders meet: the corner joins the arms that look like the winning
// border's line (same drawn width and line count, in one direction the same style) and
// paints a pattern of cells over its width and height, one per line and gap of the arms.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class BorderInfo;
class DocumentModelUnitToLayoutUnitConverter;
class IDocumentLayoutExporter;

enum class CornerViewInfoType : uint8_t {
  Normal,
  OuterHorizontalStart,
  OuterVerticalStart,
  OuterHorizontalEnd,
  OuterVerticalEnd,
  InnerTopLeft,
  InnerTopMiddle,
  InnerTopRight,
  InnerLeftMiddle,
  InnerRightMiddle,
  InnerBottomLeft,
  InnerBottomMiddle,
  InnerBottomRight,
  InnerNormal
};

// Rows by columns; true paints the cell between Heights[i]..Heights[i+1] and
// Widths[j]..Widths[j+1] (fractions of the corner's height and width).
using CornerPattern = std::vector<std::vector<bool>>;

class CornerViewInfoBase {
 public:
  virtual ~CornerViewInfoBase() = default;

  // The corner for the arms meeting at one point (any may be absent); the cell spacing in
  // model units, 0 without. The caller owns it.
  static std::unique_ptr<CornerViewInfoBase> CreateCorner(
      const DocumentModelUnitToLayoutUnitConverter& converter, const BorderInfo* borderAtLeft,
      const BorderInfo* borderAtTop, const BorderInfo* borderAtRight,
      const BorderInfo* borderAtBottom, int32_t cellSpacing);
  static std::unique_ptr<CornerViewInfoBase> CreateCorner(
      CornerViewInfoType cornerType, const DocumentModelUnitToLayoutUnitConverter& converter,
      const BorderInfo* borderAtLeft, const BorderInfo* borderAtTop,
      const BorderInfo* borderAtRight, const BorderInfo* borderAtBottom, int32_t cellSpacing);

  int32_t Width() const { return static_cast<int32_t>(widthF_); }
  int32_t Height() const { return static_cast<int32_t>(heightF_); }
  float WidthF() const { return widthF_; }
  float HeightF() const { return heightF_; }
  CornerViewInfoType CornerType() const { return cornerType_; }
  const CornerPattern& Pattern() const;
  const std::vector<float>& Widths() const { return widths_; }
  const std::vector<float>& Heights() const { return heights_; }
  virtual AlphaColor Color() const { return 0; }
  // Hands the corner at (x, y) to the exporter; a corner without lines draws nothing.
  virtual void Export(IDocumentLayoutExporter& exporter, int32_t x, int32_t y);
  // Whether the corner draws anything.
  virtual bool HasLines() const { return true; }

 protected:
  CornerViewInfoBase(float width, float height, CornerViewInfoType cornerType)
      : widthF_(width), heightF_(height), cornerType_(cornerType) {}

  float widthF_;
  float heightF_;
  CornerViewInfoType cornerType_;
  const CornerPattern* sharedPattern_ = nullptr;  // one of the shared tables
  CornerPattern ownPattern_;                      // a combination of masks
  std::vector<float> widths_;
  std::vector<float> heights_;
};

class NoneLineCornerViewInfo final : public CornerViewInfoBase {
 public:
  NoneLineCornerViewInfo(float width, float height, CornerViewInfoType cornerType)
      : CornerViewInfoBase(width, height, cornerType) {}
  void Export(IDocumentLayoutExporter&, int32_t, int32_t) override {}
  bool HasLines() const override { return false; }
};

class SingleLineCornerViewInfo final : public CornerViewInfoBase {
 public:
  SingleLineCornerViewInfo(const BorderInfo* left, const BorderInfo* top, const BorderInfo* right,
                           const BorderInfo* bottom, float width, float height,
                           CornerViewInfoType cornerType);
  AlphaColor Color() const override { return color_; }

 private:
  AlphaColor color_ = 0;
};

class MultiLineCornerViewInfoBase : public CornerViewInfoBase {
 public:
  AlphaColor Color() const override { return color_; }

 protected:
  MultiLineCornerViewInfoBase(const BorderInfo* left, const BorderInfo* top,
                              const BorderInfo* right, const BorderInfo* bottom, float width,
                              float height, CornerViewInfoType cornerType);
  // Run by the derived constructors, which know their tables.
  virtual void CalculatePattern(const BorderInfo* left, const BorderInfo* top,
                                const BorderInfo* right, const BorderInfo* bottom);
  virtual const CornerPattern& GetVerticalLinesPattern() const = 0;
  virtual const CornerPattern& GetHorizontalLinesPattern() const = 0;
  virtual const CornerPattern& GetCrossPattern() const = 0;
  virtual const CornerPattern& GetLeftArmMask() const = 0;
  virtual const CornerPattern& GetRightArmMask() const = 0;
  virtual const CornerPattern& GetTopArmMask() const = 0;
  virtual const CornerPattern& GetBottomArmMask() const = 0;
  // Whether the pattern combines masks (lines in both directions).
  bool Crossed() const { return sharedPattern_ == nullptr; }

 private:
  AlphaColor color_ = 0;
};

class DoubleLineCornerViewInfo final : public MultiLineCornerViewInfoBase {
 public:
  DoubleLineCornerViewInfo(const BorderInfo* left, const BorderInfo* top, const BorderInfo* right,
                           const BorderInfo* bottom, float width, float height,
                           CornerViewInfoType cornerType);

 protected:
  const CornerPattern& GetVerticalLinesPattern() const override;
  const CornerPattern& GetHorizontalLinesPattern() const override;
  const CornerPattern& GetCrossPattern() const override;
  const CornerPattern& GetLeftArmMask() const override;
  const CornerPattern& GetRightArmMask() const override;
  const CornerPattern& GetTopArmMask() const override;
  const CornerPattern& GetBottomArmMask() const override;
};

class TripleLineCornerViewInfo final : public MultiLineCornerViewInfoBase {
 public:
  TripleLineCornerViewInfo(const BorderInfo* left, const BorderInfo* top, const BorderInfo* right,
                           const BorderInfo* bottom, float width, float height,
                           CornerViewInfoType cornerType);

 protected:
  void CalculatePattern(const BorderInfo* left, const BorderInfo* top, const BorderInfo* right,
                        const BorderInfo* bottom) override;
  const CornerPattern& GetVerticalLinesPattern() const override;
  const CornerPattern& GetHorizontalLinesPattern() const override;
  const CornerPattern& GetCrossPattern() const override;
  const CornerPattern& GetLeftArmMask() const override;
  const CornerPattern& GetRightArmMask() const override;
  const CornerPattern& GetTopArmMask() const override;
  const CornerPattern& GetBottomArmMask() const override;
};

}  // namespace qv::wp
