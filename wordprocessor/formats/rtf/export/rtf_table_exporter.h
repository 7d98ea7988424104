// The RTF table writer: a whole outermost table with its nested tables (cell contents, then
// the row definition, before and after them), and the table, row and cell property
// exporters with their table-style variants.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/formats/rtf/export/rtf_properties_exporter.h"

namespace qv::wp {

class BorderInfo;
class CombinedCellMarginsInfo;
class MergedTableCellProperties;
class MergedTableProperties;
class RtfContentExporter;
class Table;
class TableCell;
class TableCellGeneralSettingsInfo;
class TableFloatingPositionInfo;
class TableGrid;
class TableRow;
enum class MergingState : uint8_t;
enum class ShadingPattern : uint8_t;
enum class TextDirection : uint8_t;
enum class VerticalAlignment : uint8_t;

class RtfTablePropertiesExporter : public RtfPropertiesExporter {
 public:
  using RtfPropertiesExporter::RtfPropertiesExporter;

  // Each border that differs from the default, in the order top, left, bottom, right,
  // inside horizontal, inside vertical.
  void WriteTableBorders(const BorderInfo& top, const BorderInfo& left,
                         const BorderInfo& insideVertical, const BorderInfo& insideHorizontal,
                         const BorderInfo& right, const BorderInfo& bottom);
  // Only for a floating table; a position of 0 is written as one model unit.
  void WriteTableFloatingPosition(const TableFloatingPositionInfo& position);
  void WriteTableWidth(const WidthUnitInfo& preferredWidth);
  void WriteTableLayout(bool autofit);
  // Left, bottom, right, top: each that is set, with this exporter's padding keywords.
  void WriteTableCellMargins(const WidthUnitInfo& left, const WidthUnitInfo& bottom,
                             const WidthUnitInfo& right, const WidthUnitInfo& top);
  void WriteTableLook(uint8_t look);
  void WriteTableIndent(const WidthUnitInfo& indent);
  void WriteBandSizes(int32_t rowBandSize, int32_t columnBandSize, bool styleHasRowBanding,
                      bool styleHasColumnBanding);

 protected:
  virtual const char16_t* TopBorderKeyword() const { return u"\\trbrdrt"; }
  virtual const char16_t* LeftBorderKeyword() const { return u"\\trbrdrl"; }
  virtual const char16_t* BottomBorderKeyword() const { return u"\\trbrdrb"; }
  virtual const char16_t* RightBorderKeyword() const { return u"\\trbrdrr"; }
  virtual const char16_t* InsideHorizontalBorderKeyword() const { return u"\\trbrdrh"; }
  virtual const char16_t* InsideVerticalBorderKeyword() const { return u"\\trbrdrv"; }
  virtual const char16_t* LeftPaddingUnitKeyword() const { return u"\\trpaddfl"; }
  virtual const char16_t* LeftPaddingKeyword() const { return u"\\trpaddl"; }
  virtual const char16_t* BottomPaddingUnitKeyword() const { return u"\\trpaddfb"; }
  virtual const char16_t* BottomPaddingKeyword() const { return u"\\trpaddb"; }
  virtual const char16_t* RightPaddingUnitKeyword() const { return u"\\trpaddfr"; }
  virtual const char16_t* RightPaddingKeyword() const { return u"\\trpaddr"; }
  virtual const char16_t* TopPaddingUnitKeyword() const { return u"\\trpaddft"; }
  virtual const char16_t* TopPaddingKeyword() const { return u"\\trpaddt"; }
};

// A table style's whole-table properties, with the "\tscellpadd" padding keywords.
class RtfTableStyleTablePropertiesExporter : public RtfTablePropertiesExporter {
 public:
  using RtfTablePropertiesExporter::RtfTablePropertiesExporter;
  void ExportTableProperties(const MergedTableProperties& properties, bool styleHasRowBanding,
                             bool styleHasColumnBanding);

 protected:
  const char16_t* LeftPaddingUnitKeyword() const override { return u"\\tscellpaddfl"; }
  const char16_t* LeftPaddingKeyword() const override { return u"\\tscellpaddl"; }
  const char16_t* BottomPaddingUnitKeyword() const override { return u"\\tscellpaddfb"; }
  const char16_t* BottomPaddingKeyword() const override { return u"\\tscellpaddb"; }
  const char16_t* RightPaddingUnitKeyword() const override { return u"\\tscellpaddfr"; }
  const char16_t* RightPaddingKeyword() const override { return u"\\tscellpaddr"; }
  const char16_t* TopPaddingUnitKeyword() const override { return u"\\tscellpaddft"; }
  const char16_t* TopPaddingKeyword() const override { return u"\\tscellpaddt"; }
};

class RtfTableRowPropertiesExporter : public RtfPropertiesExporter {
 public:
  using RtfPropertiesExporter::RtfPropertiesExporter;
  void WriteLastRowMark();
  void WriteHalfSpaceBetweenCells(int32_t twips);
  void WriteRowAlignment(uint8_t alignment);
  void WriteRowHeader(bool header);
  void WriteRowCantSplit(bool cantSplit);
  void WriteRowHeight(uint8_t type, int32_t value);
  void WriteWidthBefore(const WidthUnitInfo& width);
  void WriteWidthAfter(const WidthUnitInfo& width);
  void WriteRowCellSpacing(const WidthUnitInfo& spacing);
};

class RtfTableCellPropertiesExporter : public RtfPropertiesExporter {
 public:
  using RtfPropertiesExporter::RtfPropertiesExporter;

  void WriteCellVerticalMerging(MergingState merging);
  void WriteCellVerticalAlignment(VerticalAlignment alignment);
  // The cell's colour, else the table's; nothing for none.
  void WriteCellBackgroundColor(AlphaColor cellColor, AlphaColor tableColor);
  void WriteCellForegroundColor(AlphaColor color);
  void WriteCellShading(ShadingPattern shading);
  virtual void WriteCellBasicBorders(const BorderInfo& top, const BorderInfo& left,
                                     const BorderInfo& bottom, const BorderInfo& right);
  void WriteCellTextDirection(TextDirection direction);
  void WriteCellFitText(bool value);
  void WriteCellNoWrap(bool value);
  void WriteCellHideCellMark(bool value);
  void WriteCellPreferredWidth(const WidthUnitInfo& width);
  // Bottom, then the top margin under the left keywords, the right, and the left margin
  // under the top keywords: the reader reads them the same way round.
  void WriteCellMargins(const WidthUnitInfo& top, const WidthUnitInfo& left,
                        const WidthUnitInfo& right, const WidthUnitInfo& bottom);
  void WriteCellRight(int32_t twips);
  // A cell's general settings, colours, borders, width and margins, without \cellx.
  void WriteCellSettings(const TableCellGeneralSettingsInfo& settings, AlphaColor tableColor,
                         const BorderInfo& top, const BorderInfo& left, const BorderInfo& bottom,
                         const BorderInfo& right, const WidthUnitInfo& preferredWidth,
                         const CombinedCellMarginsInfo& margins);
  // The style border with style None, width 0 and colour 0, which a Nil side the cell sets
  // is written as.
  static const BorderInfo& NoneBorder();

 protected:
  virtual const char16_t* BackgroundColorKeyword() const { return u"\\clcbpat"; }
  virtual const char16_t* ForegroundColorKeyword() const { return u"\\clcfpat"; }
  virtual const char16_t* ShadingKeyword() const { return u"\\clshdng"; }
  virtual const char16_t* NoWrapKeyword() const { return u"\\clNoWrap"; }
  virtual const char16_t* VerticalAlignmentTopKeyword() const { return u"\\clvertalt"; }
  virtual const char16_t* VerticalAlignmentCenterKeyword() const { return u"\\clvertalc"; }
  virtual const char16_t* VerticalAlignmentBottomKeyword() const { return u"\\clvertalb"; }
  virtual const char16_t* TopBorderKeyword() const { return u"\\clbrdrt"; }
  virtual const char16_t* LeftBorderKeyword() const { return u"\\clbrdrl"; }
  virtual const char16_t* BottomBorderKeyword() const { return u"\\clbrdrb"; }
  virtual const char16_t* RightBorderKeyword() const { return u"\\clbrdrr"; }
};

// A table style's cell properties: "\ts" keywords, and only the borders that differ from
// the default.
class RtfTableStyleTableCellPropertiesExporter : public RtfTableCellPropertiesExporter {
 public:
  using RtfTableCellPropertiesExporter::RtfTableCellPropertiesExporter;
  void ExportTableCellProperties(const MergedTableCellProperties& properties);
  void WriteCellBasicBorders(const BorderInfo& top, const BorderInfo& left,
                             const BorderInfo& bottom, const BorderInfo& right) override;

 protected:
  const char16_t* BackgroundColorKeyword() const override { return u"\\tscellcbpat"; }
  const char16_t* NoWrapKeyword() const override { return u"\\tsnowrap"; }
  const char16_t* VerticalAlignmentTopKeyword() const override { return u"\\tsvertalt"; }
  const char16_t* VerticalAlignmentCenterKeyword() const override { return u"\\tsvertalc"; }
  const char16_t* VerticalAlignmentBottomKeyword() const override { return u"\\tsvertalb"; }
  const char16_t* TopBorderKeyword() const override { return u"\\tsbrdrt"; }
  const char16_t* LeftBorderKeyword() const override { return u"\\tsbrdrl"; }
  const char16_t* BottomBorderKeyword() const override { return u"\\tsbrdrb"; }
  const char16_t* RightBorderKeyword() const override { return u"\\tsbrdrr"; }
};

// One table's grid (computed on first use) and what the writer asks of it.
class RtfTableExportHelper {
 public:
  explicit RtfTableExportHelper(Table& table);
  ~RtfTableExportHelper();

  Table& GetTable() const { return table_; }
  const TableGrid& Grid();
  // The layout width of the span's grid columns, each at least 1; the internal error for a
  // negative index or a span below 1.
  int32_t GetCellWidth(int32_t leftGridIndex, int32_t columnSpan);
  int32_t GetLastParagraphIndex() const;

 private:
  Table& table_;
  std::unique_ptr<TableGrid> grid_;
};

// The writing of one table at one nesting level.
class RtfTableExporterStateBase {
 public:
  RtfTableExporterStateBase(RtfContentExporter& rtfExporter, int32_t nestingLevel, Table& table);
  virtual ~RtfTableExporterStateBase();

  void Export() { ExportRows(); }
  RtfTableExportHelper& TableHelper() { return tableHelper_; }

 protected:
  virtual void ExportRows();
  virtual void ExportRow(TableRow& row, int32_t rowIndex) = 0;
  virtual void WriteCellEnd() = 0;

  void ExportRowCells(TableRow& row, int32_t rowIndex);
  void WriteRowDefinition(TableRow& row, int32_t rowIndex);
  RtfBuilder& Builder() const;

 private:
  void ExportCellContent(TableCell& cell, TableRow& row, int32_t rowIndex);
  void WriteRowProperties(TableRow& row, int32_t rowIndex);
  void WriteCellProperties(TableCell& cell, int32_t rightEdge);
  int32_t CalculateRowLeft(TableRow& row);
  int32_t RowLeftOffset();
  // The table nested in `cell` that holds the cell of the paragraph; null for none.
  static Table* FindNestedTable(TableCell& cell, TableCell* paragraphCell);

  RtfContentExporter& rtfExporter_;
  int32_t nestingLevel_;
  RtfTableExportHelper tableHelper_;
  RtfTableRowPropertiesExporter rowExporter_;
  RtfTableCellPropertiesExporter cellExporter_;
  RtfTablePropertiesExporter tableExporter_;
  int32_t tableStyleIndex_ = -1;
  static constexpr int32_t kRowLeftOffsetNotComputed = static_cast<int32_t>(0x80000001);
  int32_t rowLeftOffset_ = kRowLeftOffsetNotComputed;
};

class RtfTableExporterState : public RtfTableExporterStateBase {
 public:
  RtfTableExporterState(RtfContentExporter& rtfExporter, Table& table)
      : RtfTableExporterStateBase(rtfExporter, 1, table) {}

 protected:
  void ExportRow(TableRow& row, int32_t rowIndex) override;
  void WriteCellEnd() override;
};

class RtfNestedTableExporterState : public RtfTableExporterStateBase {
 public:
  using RtfTableExporterStateBase::RtfTableExporterStateBase;

 protected:
  void ExportRow(TableRow& row, int32_t rowIndex) override;
  void WriteCellEnd() override;
};

class RtfTableExporter {
 public:
  explicit RtfTableExporter(RtfContentExporter& exporter) : exporter_(exporter) {}
  // Writes the outermost table holding `table`; the index of its last paragraph.
  int32_t Export(Table& table);

 private:
  RtfContentExporter& exporter_;
};

}  // namespace qv::wp
