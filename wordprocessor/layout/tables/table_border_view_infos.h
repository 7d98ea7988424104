// The drawn borders of laid-out tables and paragraphs: each knows its border, the sides it
// draws (1 left, 2 right, 4 top, 8 bottom), its start and end corners and the rectangle it
// occupies, and hands itself with that rectangle to the layout exporter.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

// Forward declarations are enough for types used through pointers and references.
// HorizontalCellBordersInfo is held by value below, so its full definition must come from an
// include.
class BorderInfo;
class CornerViewInfoBase;
class DocumentModelUnitToLayoutUnitConverter;
class IDocumentLayoutExporter;
class TableCellVerticalAnchor;
class TableCellViewInfo;
class TableRowViewInfoBase;
class TableRowViewInfoWithCellSpacing;
class TableViewInfo;

// Each side has its own bit, so sides combine with a bitwise or: left and right give 3, top and
// bottom give 12.
inline constexpr int32_t kBorderLeft = 1;
inline constexpr int32_t kBorderRight = 2;
inline constexpr int32_t kBorderTop = 4;
inline constexpr int32_t kBorderBottom = 8;

// The common view of a drawn border for exporters and painters. Start and end mean left and right
// on a horizontal border and top and bottom on a vertical one, which lets the same code handle
// both directions.
class TableBorderViewInfoBase {
 public:
  virtual ~TableBorderViewInfoBase() = default;
  virtual const BorderInfo* Border() const = 0;
  // A mask of the side bits above. Two bits are set when one line serves the cells on both sides
  // of it, one bit when the line belongs to a single edge.
  virtual BorderTypes BorderType() const = 0;
  // Null when no corner has been set; HasStartCorner and HasEndCorner cover that case, so ask them
  // before using the corner.
  virtual CornerViewInfoBase* StartCorner() const = 0;
  virtual CornerViewInfoBase* EndCorner() const = 0;
  // The derived classes return a reference they hold and do not own, so the converter must outlive
  // the border.
  virtual const DocumentModelUnitToLayoutUnitConverter& Converter() const = 0;
  // The table view to measure against. Where null is passed, the cell, frame and vertical borders
  // fall back to the table their row or cell belongs to, while a row separator's segment returns
  // an empty rectangle.
  virtual core::Rect GetBounds(const TableViewInfo* tableViewInfo) const = 0;
  // Not virtual: a derived class changes what is exported through GetBounds and the other
  // accessors.
  void ExportTo(const TableViewInfo* tableViewInfo, IDocumentLayoutExporter& exporter);
  // A corner that draws lines at the end (a painter shortens or extends the line there).
  bool HasStartCorner() const;
  bool HasEndCorner() const;
};

// A paragraph's horizontal border line.
class ParagraphHorizontalBorderViewInfo final : public TableBorderViewInfoBase {
 public:
  // The border, the converter and the corners are kept as given, without a copy, and must live as
  // long as this object. Either corner may be null.
  ParagraphHorizontalBorderViewInfo(const BorderInfo* borderInfo,
                                    const DocumentModelUnitToLayoutUnitConverter& converter,
                                    CornerViewInfoBase* cornerAtLeft,
                                    CornerViewInfoBase* cornerAtRight)
      : borderInfo_(borderInfo),
        converter_(converter),
        cornerAtLeft_(cornerAtLeft),
        cornerAtRight_(cornerAtRight) {}
  const BorderInfo* Border() const override { return borderInfo_; }
  BorderTypes BorderType() const override { return kBorderTop | kBorderBottom; }
  CornerViewInfoBase* StartCorner() const override { return cornerAtLeft_; }
  CornerViewInfoBase* EndCorner() const override { return cornerAtRight_; }
  const DocumentModelUnitToLayoutUnitConverter& Converter() const override { return converter_; }
  // An empty rectangle for whatever table is passed, so ExportTo carries no position for a
  // paragraph border; the exporter cannot place the line from the rectangle.
  core::Rect GetBounds(const TableViewInfo*) const override { return {}; }

 private:
  const BorderInfo* borderInfo_;
  const DocumentModelUnitToLayoutUnitConverter& converter_;
  CornerViewInfoBase* cornerAtLeft_;
  CornerViewInfoBase* cornerAtRight_;
};

// One segment of a row separator's line.
class TableCellHorizontalBorderViewInfo final : public TableBorderViewInfoBase {
 public:
  // The anchor and the converter are kept by reference, the border information is copied. The
  // anchor therefore has to outlive the segment, while the caller's HorizontalCellBordersInfo need
  // not.
  TableCellHorizontalBorderViewInfo(const TableCellVerticalAnchor& anchor,
                                    const HorizontalCellBordersInfo& borderInfo,
                                    const DocumentModelUnitToLayoutUnitConverter& converter,
                                    CornerViewInfoBase* cornerAtLeft,
                                    CornerViewInfoBase* cornerAtRight)
      : anchor_(anchor),
        borderInfo_(borderInfo),
        converter_(converter),
        cornerAtLeft_(cornerAtLeft),
        cornerAtRight_(cornerAtRight) {}
  const BorderInfo* Border() const override { return borderInfo_.Border; }
  // A separator is the bottom of the row above and the top of the row below at once, hence both
  // bits.
  BorderTypes BorderType() const override { return kBorderTop | kBorderBottom; }
  CornerViewInfoBase* StartCorner() const override { return cornerAtLeft_; }
  CornerViewInfoBase* EndCorner() const override { return cornerAtRight_; }
  const DocumentModelUnitToLayoutUnitConverter& Converter() const override { return converter_; }
  core::Rect GetBounds(const TableViewInfo* tableViewInfo) const override;

 private:
  // Read at each GetBounds call, so a segment follows its anchor when layout moves it.
  const TableCellVerticalAnchor& anchor_;
  // Supplies the border and the range of columns: StartColumnIndex gives the left end of the line
  // and EndColumnIndex the right end.
  HorizontalCellBordersInfo borderInfo_;
  const DocumentModelUnitToLayoutUnitConverter& converter_;
  CornerViewInfoBase* cornerAtLeft_;
  CornerViewInfoBase* cornerAtRight_;
};

// A vertical border of a row without cell spacing, at a border index of the layout grid.
class TableCellVerticalBorderViewInfo final : public TableBorderViewInfoBase {
 public:
  // Takes two indexes for the same border, which need not be equal. The corners are not passed in,
  // as they are set later.
  TableCellVerticalBorderViewInfo(TableRowViewInfoBase* row, const BorderInfo* border,
                                  int32_t layoutBorderIndex, int32_t modelBorderIndex,
                                  const DocumentModelUnitToLayoutUnitConverter& converter)
      : border_(border),
        converter_(converter),
        row_(row),
        layoutBorderIndex_(layoutBorderIndex),
        modelBorderIndex_(modelBorderIndex) {}
  const BorderInfo* Border() const override { return border_; }
  // One line stands between two neighbouring cells, so it is the right side of one and the left
  // side of the other.
  BorderTypes BorderType() const override { return kBorderLeft | kBorderRight; }
  CornerViewInfoBase* StartCorner() const override { return cornerAtTop_; }
  CornerViewInfoBase* EndCorner() const override { return cornerAtBottom_; }
  CornerViewInfoBase* CornerAtTop() const { return cornerAtTop_; }
  // Corners are attached after construction; until then they are null and HasStartCorner and
  // HasEndCorner return false. The border does not own them.
  void SetCornerAtTop(CornerViewInfoBase* value) { cornerAtTop_ = value; }
  CornerViewInfoBase* CornerAtBottom() const { return cornerAtBottom_; }
  void SetCornerAtBottom(CornerViewInfoBase* value) { cornerAtBottom_ = value; }
  // The layout index selects the x position in GetBounds. The model index takes no part in the
  // geometry and is only kept for callers.
  int32_t LayoutBorderIndex() const { return layoutBorderIndex_; }
  int32_t ModelBorderIndex() const { return modelBorderIndex_; }
  const DocumentModelUnitToLayoutUnitConverter& Converter() const override { return converter_; }
  core::Rect GetBounds(const TableViewInfo* tableViewInfo) const override;

 private:
  const BorderInfo* border_;
  const DocumentModelUnitToLayoutUnitConverter& converter_;
  // Gives the anchors for the vertical extent, and the table view when GetBounds is called without
  // one.
  TableRowViewInfoBase* row_;
  int32_t layoutBorderIndex_;
  int32_t modelBorderIndex_;
  CornerViewInfoBase* cornerAtTop_ = nullptr;
  CornerViewInfoBase* cornerAtBottom_ = nullptr;
};

// The frame of a row with cell spacing: its corners are set by the creator.
class TableBorderWithSpacingViewInfoBase : public TableBorderViewInfoBase {
 public:
  // Keeps the row by reference and reads its cells and spacing whenever bounds are asked for, so
  // the row must outlive the frame border.
  explicit TableBorderWithSpacingViewInfoBase(TableRowViewInfoWithCellSpacing& row);
  // The left and right sides of the frame use these two slots as well, as the start and the end of
  // their line, despite the field names.
  CornerViewInfoBase* StartCorner() const override { return leftCorner_; }
  CornerViewInfoBase* EndCorner() const override { return rightCorner_; }
  // Stores a plain pointer: whoever creates the corner keeps it alive for as long as the border is
  // drawn.
  void SetStartCorner(CornerViewInfoBase* value) { leftCorner_ = value; }
  void SetEndCorner(CornerViewInfoBase* value) { rightCorner_ = value; }
  const DocumentModelUnitToLayoutUnitConverter& Converter() const override { return converter_; }

 protected:
  // The frame's horizontal span: from the first cell's left to the last cell's right,
  // widened by the spacing.
  int32_t FrameLeft() const;
  int32_t FrameRight() const;
  // The row's cell spacing in layout units, added outside the outer cells and below the table's
  // bottom anchor.
  int32_t Spacing() const;

  TableRowViewInfoWithCellSpacing& row_;
  const DocumentModelUnitToLayoutUnitConverter& converter_;
  CornerViewInfoBase* leftCorner_ = nullptr;
  CornerViewInfoBase* rightCorner_ = nullptr;
};

// Both sides report the rectangle of the whole row instead of a thin line, so the user of the
// bounds has to pick the edge by BorderType.
class LeftRightTableBorderWithSpacingViewInfoBase : public TableBorderWithSpacingViewInfoBase {
 public:
  using TableBorderWithSpacingViewInfoBase::TableBorderWithSpacingViewInfoBase;
  core::Rect GetBounds(const TableViewInfo* tableViewInfo) const override;
};

// Shows the table's actual left border, not the border of the first cell.
class LeftTableBorderWithSpacingViewInfo final
    : public LeftRightTableBorderWithSpacingViewInfoBase {
 public:
  using LeftRightTableBorderWithSpacingViewInfoBase::LeftRightTableBorderWithSpacingViewInfoBase;
  const BorderInfo* Border() const override;
  BorderTypes BorderType() const override { return kBorderLeft; }
};

// Mirrors the left side: same rectangle, with the table's actual right border.
class RightTableBorderWithSpacingViewInfo final
    : public LeftRightTableBorderWithSpacingViewInfoBase {
 public:
  using LeftRightTableBorderWithSpacingViewInfoBase::LeftRightTableBorderWithSpacingViewInfoBase;
  const BorderInfo* Border() const override;
  BorderTypes BorderType() const override { return kBorderRight; }
};

// A line of zero height along the table's top, as wide as the frame of its row.
class TopTableBorderWithSpacingViewInfo final : public TableBorderWithSpacingViewInfoBase {
 public:
  using TableBorderWithSpacingViewInfoBase::TableBorderWithSpacingViewInfoBase;
  const BorderInfo* Border() const override;
  BorderTypes BorderType() const override { return kBorderTop; }
  core::Rect GetBounds(const TableViewInfo* tableViewInfo) const override;
};

// The matching line below the table; unlike the top one it is shifted by the spacing, because the
// anchor it starts from lies above the gap.
class BottomTableBorderWithSpacingViewInfo final : public TableBorderWithSpacingViewInfoBase {
 public:
  using TableBorderWithSpacingViewInfoBase::TableBorderWithSpacingViewInfoBase;
  const BorderInfo* Border() const override;
  BorderTypes BorderType() const override { return kBorderBottom; }
  core::Rect GetBounds(const TableViewInfo* tableViewInfo) const override;
};

// The four borders drawn around each cell of a row with cell spacing.
class TableCellBorderViewInfoBase : public TableBorderViewInfoBase {
 public:
  // The cell must already belong to a table view, because the converter is taken from it. The cell
  // is kept by reference and has to outlive its borders.
  explicit TableCellBorderViewInfoBase(TableCellViewInfo& sourceCell);
  const DocumentModelUnitToLayoutUnitConverter& Converter() const override { return converter_; }
  // All four borders of a cell return the same rectangle, that of the cell; BorderType tells which
  // edge of it to draw.
  core::Rect GetBounds(const TableViewInfo* tableViewInfo) const override {
    return GetBoundsCore(tableViewInfo);
  }
  core::Rect GetBoundsCore(const TableViewInfo* tableViewInfo) const;

 protected:
  TableCellViewInfo& sourceCell_;
  const DocumentModelUnitToLayoutUnitConverter& converter_;
};

// Owns its two corners.
class TableCellVerticalBorderViewInfoBase : public TableCellBorderViewInfoBase {
 public:
  using TableCellBorderViewInfoBase::TableCellBorderViewInfoBase;
  // Defined in the source file, where the corner type is complete; an inline default here would
  // fail to compile with the type only declared.
  ~TableCellVerticalBorderViewInfoBase() override;
  CornerViewInfoBase* StartCorner() const override { return topCorner_.get(); }
  CornerViewInfoBase* EndCorner() const override { return bottomCorner_.get(); }
  // Takes ownership and frees any corner set before. Pass the result of StartCorner or EndCorner
  // on to the horizontal borders after this call, not before a later replacement.
  void SetStartCorner(std::unique_ptr<CornerViewInfoBase> value);
  void SetEndCorner(std::unique_ptr<CornerViewInfoBase> value);

 private:
  // Each corner of a cell is shared by a vertical and a horizontal border. Ownership stays here
  // alone, so it is freed once.
  std::unique_ptr<CornerViewInfoBase> topCorner_;
  std::unique_ptr<CornerViewInfoBase> bottomCorner_;
};

// Its top corner is the cell's top left and its bottom corner the bottom left.
class LeftTableCellBorderViewInfo final : public TableCellVerticalBorderViewInfoBase {
 public:
  using TableCellVerticalBorderViewInfoBase::TableCellVerticalBorderViewInfoBase;
  const BorderInfo* Border() const override;
  BorderTypes BorderType() const override { return kBorderLeft; }
};

// Its corners are the cell's top right and bottom right.
class RightTableCellBorderViewInfo final : public TableCellVerticalBorderViewInfoBase {
 public:
  using TableCellVerticalBorderViewInfoBase::TableCellVerticalBorderViewInfoBase;
  const BorderInfo* Border() const override;
  BorderTypes BorderType() const override { return kBorderRight; }
};

// Refers to corners the vertical borders own.
class TableCellHorizontalBorderViewInfoBase : public TableCellBorderViewInfoBase {
 public:
  using TableCellBorderViewInfoBase::TableCellBorderViewInfoBase;
  CornerViewInfoBase* StartCorner() const override { return leftCorner_; }
  CornerViewInfoBase* EndCorner() const override { return rightCorner_; }
  // The pointer has to come from a corner that stays alive: destroying the vertical border that
  // owns it leaves this one dangling.
  void SetStartCorner(CornerViewInfoBase* value) { leftCorner_ = value; }
  void SetEndCorner(CornerViewInfoBase* value) { rightCorner_ = value; }

 private:
  CornerViewInfoBase* leftCorner_ = nullptr;
  CornerViewInfoBase* rightCorner_ = nullptr;
};

// Draws between the top corners of the cell's left and right borders.
class TopTableCellBorderViewInfo final : public TableCellHorizontalBorderViewInfoBase {
 public:
  using TableCellHorizontalBorderViewInfoBase::TableCellHorizontalBorderViewInfoBase;
  const BorderInfo* Border() const override;
  BorderTypes BorderType() const override { return kBorderTop; }
};

// Draws between the bottom corners of the cell's left and right borders.
class BottomTableCellBorderViewInfo final : public TableCellHorizontalBorderViewInfoBase {
 public:
  using TableCellHorizontalBorderViewInfoBase::TableCellHorizontalBorderViewInfoBase;
  const BorderInfo* Border() const override;
  BorderTypes BorderType() const override { return kBorderBottom; }
};

}  // namespace qv::wp
