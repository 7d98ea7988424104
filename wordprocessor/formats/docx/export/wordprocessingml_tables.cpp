// The content writer's sections and tables: w:sectPr where a section differs from the
// defaults, w:tbl with its properties, rows and cells.
#include <algorithm>

#include "platform/storage/xml_stream_writer.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/export/wordprocessingml_exporter.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"

namespace qv::wp {

// Sections.

void WordProcessingMLBaseExporter::ExportSectionHeadersFooters(Section&) {
  // The references are written inside the section's properties (WriteSectionProperties).
}

// Writes a section's sectPr. Most groups are compared with the default item of the document's
// cache and left out when equal, so that the reader's own defaults apply; the section type and the
// page margins are written regardless.
void WordProcessingMLBaseExporter::WriteSectionProperties(Section& section) {
  DocumentCache& cache = DocumentModel()->Cache();
  auto* capabilities = DocumentModel()->DocumentCapabilities();
  StartWElement("sectPr");
  // Header and footer references have to be the first children of sectPr, which is why this runs
  // before the other properties.
  ExportSectionHeadersFootersCore(section);

  // Shared by footnotes and endnotes, which differ in element name, default item and capability.
  auto notes = [&](std::string_view name, const SectionFootNote& settings, int32_t defaultIndex,
                   bool allowed) {
    // Equal cache indexes mean that the section uses the default settings, so nothing needs
    // comparing field by field. Disallowed notes are skipped whatever their settings are.
    if (!allowed || settings.Index() == defaultIndex) return;
    // Footnotes and endnotes share one cache but have separate default items, so the comparison
    // has to use the index that was passed in.
    const FootNoteInfo& d = cache.GetFootNoteInfoCache().GetItem(defaultIndex);
    const FootNoteInfo& v = settings.Info();
    StartWElement(name);
    if (v.Position != d.Position)
      WriteValueElement("pos", ValueForm(FootNotePositionTable().WriterValue(v.Position)));
    if (v.StartingNumber != d.StartingNumber) WriteIntValueElement("numStart", v.StartingNumber);
    if (v.NumberingFormat != d.NumberingFormat)
      WriteValueElement("numFmt", ValueForm(NumberingFormatTable().WriterValue(v.NumberingFormat)));
    if (v.NumberingRestartType != d.NumberingRestartType)
      WriteValueElement("numRestart",
                        ValueForm(LineNumberingRestartTable().WriterValue(v.NumberingRestartType)));
    EndElement();
  };
  notes("footnotePr", section.FootNote(), FootNoteInfoCache::DefaultFootNoteItemIndex(),
        !capabilities || capabilities->FootNotesAllowed());
  notes("endnotePr", section.EndNote(), FootNoteInfoCache::DefaultEndNoteItemIndex(),
        !capabilities || capabilities->EndNotesAllowed());

  const GeneralSectionInfo& general = section.GeneralSettings().Info();
  const GeneralSectionInfo& generalDefault = cache.GetGeneralSectionInfoCache().DefaultItem();
  WriteValueElement("type", ValueForm(SectionStartTypeTable().WriterValue(general.StartType)));

  const PageInfo& page = section.Page().Info();
  const PageInfo& pageDefault = cache.GetPageInfoCache().DefaultItem();
  // Landscape is tested by itself and not against the default, so a landscape page gets the
  // element even when its size and paper kind are the default ones.
  if (page.Width != pageDefault.Width || page.Height != pageDefault.Height ||
      page.PaperKind != pageDefault.PaperKind || page.Landscape) {
    StartWElement("pgSz");
    // Width and height are judged separately. A page that differs in height alone is written
    // without a w attribute.
    if (page.Width != pageDefault.Width) WriteWAttribute("w", static_cast<int64_t>(page.Width));
    if (page.Height != pageDefault.Height) WriteWAttribute("h", static_cast<int64_t>(page.Height));
    if (page.PaperKind != pageDefault.PaperKind)
      WriteWAttribute("code", static_cast<int64_t>(page.PaperKind));
    if (page.Landscape) WriteWAttributeAscii("orient", "landscape");
    EndElement();
  }

  const MarginsInfo& margins = section.Margins().Info();
  StartWElement("pgMar");
  WriteWAttribute("left", static_cast<int64_t>(margins.Left));
  WriteWAttribute("right", static_cast<int64_t>(margins.Right));
  WriteWAttribute("top", static_cast<int64_t>(margins.Top));
  WriteWAttribute("bottom", static_cast<int64_t>(margins.Bottom));
  WriteWAttribute("header", static_cast<int64_t>(margins.HeaderOffset));
  WriteWAttribute("footer", static_cast<int64_t>(margins.FooterOffset));
  WriteWAttribute("gutter", static_cast<int64_t>(margins.Gutter));
  EndElement();

  const LineNumberingInfo& lines = section.LineNumbering().Info();
  const LineNumberingInfo& linesDefault = cache.GetLineNumberingInfoCache().DefaultItem();
  // The step alone decides: a changed start, distance or restart type with the default step
  // produces no element, as these matter just when lines are numbered.
  if (lines.Step != linesDefault.Step) {
    StartWElement("lnNumType");
    if (lines.StartingLineNumber != linesDefault.StartingLineNumber)
      WriteWAttribute("start", static_cast<int64_t>(lines.StartingLineNumber));
    // Needs no comparison, because the enclosing test has already shown that the step differs from
    // the default.
    WriteWAttribute("countBy", static_cast<int64_t>(lines.Step));
    if (lines.Distance != linesDefault.Distance)
      WriteWAttribute("distance", static_cast<int64_t>(lines.Distance));
    if (lines.NumberingRestartType != linesDefault.NumberingRestartType)
      WriteWAttribute(
          "restart",
          ValueForm(LineNumberingRestartTable().WriterValue(lines.NumberingRestartType)));
    EndElement();
  }

  const PageNumberingInfo& numbering = section.PageNumbering().Info();
  const PageNumberingInfo& numberingDefault = cache.GetPageNumberingInfoCache().DefaultItem();
  // The start number is meaningful when numbering does not continue from the previous section. A
  // continuing section therefore gets this element just for a different format or chapter
  // separator, and without start.
  if (!numbering.GetContinueNumbering() ||
      numbering.NumberingFormat != numberingDefault.NumberingFormat ||
      numbering.ChapterSeparator != numberingDefault.ChapterSeparator) {
    StartWElement("pgNumType");
    if (!numbering.GetContinueNumbering())
      WriteWAttribute("start", static_cast<int64_t>(numbering.FirstPageNumber));
    if (numbering.NumberingFormat != numberingDefault.NumberingFormat)
      WriteWAttribute("fmt",
                      ValueForm(NumberingFormatTable().WriterValue(numbering.NumberingFormat)));
    if (numbering.ChapterSeparator != numberingDefault.ChapterSeparator)
      WriteWAttribute("chapSep", ValueForm(ChapterSeparatorTable().WriterValue(
                                     numbering.ChapterSeparator, u'\u001F')));
    EndElement();
  }

  const ColumnsInfo& columns = section.Columns().Info();
  const ColumnsInfo& columnsDefault = cache.GetColumnsInfoCache().DefaultItem();
  if (columns.EqualWidthColumns != columnsDefault.EqualWidthColumns ||
      columns.ColumnCount != columnsDefault.ColumnCount || columns.Space != columnsDefault.Space ||
      columns.DrawVerticalSeparator != columnsDefault.DrawVerticalSeparator) {
    StartWElement("cols");
    // Written whenever the element is, since it tells the reader whether to use the shared spacing
    // or the col children.
    WriteWAttribute("equalWidth", columns.EqualWidthColumns);
    if (columns.EqualWidthColumns) {
      if (columns.ColumnCount != columnsDefault.ColumnCount)
        WriteWAttribute("num", static_cast<int64_t>(columns.ColumnCount));
      if (columns.Space != columnsDefault.Space)
        WriteWAttribute("space", static_cast<int64_t>(columns.Space));
      if (columns.DrawVerticalSeparator != columnsDefault.DrawVerticalSeparator)
        WriteWAttribute("sep", columns.DrawVerticalSeparator);
    } else {
      // With individual widths the count comes from the list of columns and not from ColumnCount,
      // so that num agrees with the col elements that follow.
      const int64_t count = static_cast<int64_t>(columns.Columns.size());
      if (count != columnsDefault.ColumnCount) WriteWAttribute("num", count);
      for (const ColumnInfo& column : columns.Columns) {
        StartWElement("col");
        WriteWAttribute("w", static_cast<int64_t>(column.Width));
        WriteWAttribute("space", static_cast<int64_t>(column.Space));
        EndElement();
      }
    }
    EndElement();
  }

  if (general.VerticalTextAlignment != generalDefault.VerticalTextAlignment)
    WriteValueElement(
        "vAlign", ValueForm(VerticalAlignmentTable().WriterValue(general.VerticalTextAlignment)));
  if (general.DifferentFirstPage != generalDefault.DifferentFirstPage)
    WriteOnOffElement("titlePg", general.DifferentFirstPage);
  if (general.TextDirection != generalDefault.TextDirection)
    WriteValueElement("textDirection",
                      ValueForm(TextDirectionTable().WriterValue(general.TextDirection)));
  // Either paper source brings in the element, but just the one that differs becomes an attribute.
  // With a changed first page source, other is left out.
  if (general.FirstPagePaperSource != generalDefault.FirstPagePaperSource ||
      general.OtherPagePaperSource != generalDefault.OtherPagePaperSource) {
    StartWElement("paperSrc");
    if (general.FirstPagePaperSource != generalDefault.FirstPagePaperSource)
      WriteWAttribute("first", static_cast<int64_t>(general.FirstPagePaperSource));
    if (general.OtherPagePaperSource != generalDefault.OtherPagePaperSource)
      WriteWAttribute("other", static_cast<int64_t>(general.OtherPagePaperSource));
    EndElement();
  }
  EndElement();
}

// Tables.

namespace wordprocessingml_tables {

// Both parts have to match: a width of type Nil with a value other than 0 is not empty and is
// still written.
bool IsEmptyWidth(const WidthUnit& width) {
  return width.Type() == WidthUnitType::Nil && width.Value() == 0;
}

// A border takes part when its use flag is on and its style is not Nil. The style None passes this
// test, because it states that there is no border and must be able to override an inherited one.
bool SetBorder(bool use, const BorderBase& border) {
  return use && border.Style() != BorderLineStyle::Nil;
}

// Both is replaced by Center, because the alignment of a table or row has no justified form in the
// format. Other alignments are looked up unchanged.
const WordProcessingMLValue& RowAlignment(RichTextTableRowAlignment alignment) {
  return TableRowAlignmentTable().WriterValue(
      alignment == RichTextTableRowAlignment::Both ? RichTextTableRowAlignment::Center : alignment);
}

}  // namespace wordprocessingml_tables

// Writes nothing for an empty width, so callers can pass one without checking. Where an empty
// width has to appear as an explicit zero, as in WriteCellMargins, this method is not suitable.
void WordProcessingMLBaseExporter::WriteWidthElement(std::string_view name,
                                                     const WidthUnit& width) {
  if (wordprocessingml_tables::IsEmptyWidth(width)) return;
  StartWElement(name);
  WriteWAttribute("w", static_cast<int64_t>(width.Value()));
  WriteWAttribute("type", ValueForm(WidthUnitTypeTable().WriterValue(width.Type())));
  EndElement();
}

// Writes the table's six borders under the given element name, for both tblBorders in a table and
// in a row's exceptions.
void WordProcessingMLBaseExporter::WriteTableBorders(std::string_view name,
                                                     const TableProperties& properties) {
  using wordprocessingml_tables::SetBorder;
  const TableBorders& b = properties.Borders();
  // Runs parallel to kNames: entry i is written under name i, in the order the format expects. A
  // new border needs a change in both arrays and in the loop's limit of 6.
  const std::pair<bool, const BorderBase*> borders[] = {
      {b.UseTopBorder(), &b.TopBorder()},
      {b.UseLeftBorder(), &b.LeftBorder()},
      {b.UseBottomBorder(), &b.BottomBorder()},
      {b.UseRightBorder(), &b.RightBorder()},
      {b.UseInsideHorizontalBorder(), &b.InsideHorizontalBorder()},
      {b.UseInsideVerticalBorder(), &b.InsideVerticalBorder()}};
  static constexpr std::string_view kNames[] = {"top",   "left",    "bottom",
                                                "right", "insideH", "insideV"};
  // Tests the borders before opening the element, so that a table with none to write gets no empty
  // container.
  if (std::none_of(std::begin(borders), std::end(borders),
                   [](const auto& e) { return SetBorder(e.first, *e.second); }))
    return;
  StartWElement(name);
  for (size_t i = 0; i < 6; ++i)
    if (SetBorder(borders[i].first, *borders[i].second))
      WriteBorder(kNames[i], borders[i].second->Info());
  EndElement();
}

// Writes the default cell margins of a table. The use flags decide what is written, unlike the
// margins of rows and cells, which are judged by whether their widths are empty.
void WordProcessingMLBaseExporter::WriteCellMargins(std::string_view name,
                                                    const TableProperties& properties) {
  const CellMargins& m = properties.CellMargins();
  if (!m.UseTopMargin() && !m.UseLeftMargin() && !m.UseBottomMargin() && !m.UseRightMargin())
    return;
  StartWElement(name);
  auto margin = [&](bool use, std::string_view side, const WidthUnit& width) {
    if (!use) return;
    StartWElement(side);
    // A margin that is in use but empty is written as an explicit zero in dxa, twentieths of a
    // point. Leaving it out would let the margin of the table style show through.
    if (wordprocessingml_tables::IsEmptyWidth(width)) {
      WriteWAttributeAscii("w", "0");
      WriteWAttributeAscii("type", "dxa");
    } else {
      WriteWAttribute("w", static_cast<int64_t>(width.Value()));
      WriteWAttribute("type", ValueForm(WidthUnitTypeTable().WriterValue(width.Type())));
    }
    EndElement();
  };
  margin(m.UseTopMargin(), "top", m.Top());
  margin(m.UseLeftMargin(), "left", m.Left());
  margin(m.UseBottomMargin(), "bottom", m.Bottom());
  margin(m.UseRightMargin(), "right", m.Right());
  EndElement();
}

// Writes the children of a tblPr that the caller has opened, for tables, table styles and their
// conditional parts. The sequence is the one the format fixes. withLayout false suppresses
// tblLayout, as WriteTableStyle asks for a style's own properties.
void WordProcessingMLBaseExporter::WriteTableProperties(const TableProperties& p, bool withLayout) {
  const TableFloatingPosition& f = p.FloatingPosition();
  // A table without text wrapping stands in the text flow, so its position is not written even if
  // values are stored.
  if (f.TextWrapping() != TextWrapping::Never) {
    StartWElement("tblpPr");
    if (f.BottomFromText() != 0) WriteWAttribute("bottomFromText", int64_t{f.BottomFromText()});
    if (f.LeftFromText() != 0) WriteWAttribute("leftFromText", int64_t{f.LeftFromText()});
    if (f.RightFromText() != 0) WriteWAttribute("rightFromText", int64_t{f.RightFromText()});
    if (f.TopFromText() != 0) WriteWAttribute("topFromText", int64_t{f.TopFromText()});
    // Some readers take a position of 0 as none.
    WriteWAttribute("tblpX",
                    int64_t{f.TableHorizontalPosition() == 0 ? 1 : f.TableHorizontalPosition()});
    WriteWAttribute("tblpY",
                    int64_t{f.TableVerticalPosition() == 0 ? 1 : f.TableVerticalPosition()});
    // An anchor of Column, or of Margin for the vertical one below, is left unwritten.
    if (f.HorizontalAnchor() != HorizontalAnchorTypes::Column)
      WriteWAttribute("horzAnchor",
                      ValueForm(HorizontalAnchorTypeTable().WriterValue(f.HorizontalAnchor())));
    if (f.VerticalAnchor() != VerticalAnchorTypes::Margin)
      WriteWAttribute("vertAnchor",
                      ValueForm(VerticalAnchorTypeTable().WriterValue(f.VerticalAnchor())));
    // A relative alignment is added beside the offsets above, which are written either way; in
    // this format the alignment takes precedence over the offset.
    if (f.IsHorizontalRelativePositionUse())
      WriteWAttribute("tblpXSpec",
                      ValueForm(HorizontalAlignModeTable().WriterValue(f.HorizontalAlign())));
    if (f.IsVerticalRelativePositionUse())
      WriteWAttribute("tblpYSpec",
                      ValueForm(VerticalAlignModeTable().WriterValue(f.VerticalAlign())));
    EndElement();
  }
  // Overlap is allowed unless stated otherwise, so just the ban is written.
  if (!p.IsTableOverlap()) WriteValueElementAscii("tblOverlap", "never");
  // A band has at least one row or column: a stored 0 or a negative number goes out as 1.
  if (p.UseTableStyleRowBandSize())
    WriteIntValueElement("tblStyleRowBandSize", std::max(p.TableStyleRowBandSize(), 1));
  if (p.UseTableStyleColBandSize())
    WriteIntValueElement("tblStyleColBandSize", std::max(p.TableStyleColBandSize(), 1));
  if (p.UsePreferredWidth()) WriteWidthElement("tblW", p.PreferredWidth());
  if (p.UseTableAlignment())
    WriteValueElement("jc", ValueForm(wordprocessingml_tables::RowAlignment(p.TableAlignment())));
  if (p.UseCellSpacing()) WriteWidthElement("tblCellSpacing", p.CellSpacing());
  if (p.UseTableIndent()) WriteWidthElement("tblInd", p.TableIndent());
  WriteTableBorders("tblBorders", p);
  // Colour 0 counts as not set and writes no shading. The value 0x00FFFFFF becomes nil with an
  // automatic fill instead of a colour text.
  if (p.BackgroundColor() != 0) {
    StartWElement("shd");
    if (p.BackgroundColor() == 0x00FFFFFFu) {
      WriteWAttributeAscii("val", "nil");
      WriteWAttributeAscii("fill", "auto");
    } else {
      WriteWAttributeAscii("val", "clear");
      WriteWAttributeAscii("fill", ColorText(p.BackgroundColor()));
    }
    EndElement();
  }
  if (p.UseTableLayout() && withLayout) {
    StartWElement("tblLayout");
    WriteWAttribute("type", ValueForm(TableLayoutTable().WriterValue(p.TableLayout())));
    EndElement();
  }
  WriteCellMargins("tblCellMar", p);
  if (p.TableLook() != 0) {
    // The look flags sit five bits lower in the model than in the file. A look of 0x25 shifted by
    // 5 is 0x4A0, or 000004A0 in eight digits, and dropping the first four leaves 04A0.
    const std::string hex = Hex8(static_cast<uint32_t>(p.TableLook()) << 5);
    WriteValueElementAscii("tblLook", std::string_view(hex).substr(4));
  }
}

// The grid's columns in twips: readers place spanned cells and the columns a row leaves out
// before or after its cells by them.
void WordProcessingMLBaseExporter::WriteTableGrid(Table& table) {
  // Works from the table's own properties instead of a finished layout. The result owns the
  // columns and has to live through the loop below.
  const std::unique_ptr<TableGrid> grid =
      TableGridCalculator::CalculateTableGridWithoutLayout(table);
  const DocumentModelUnitToLayoutUnitConverter* converter =
      table.DocumentModel()->ToDocumentLayoutUnitConverter();
  StartWElement("tblGrid");
  for (const TableGridColumn& column : grid->Columns()) {
    StartWElement("gridCol");
    // The calculated widths are in layout units, while the file takes model units, hence the
    // conversion.
    WriteWAttribute("w", static_cast<int64_t>(converter->ToModelUnits(column.Width)));
    EndElement();
  }
  EndElement();
}

// Writes the table's properties and grid and then hands over to the base class for the rows,
// passing its result back. The table element stays open around that call so that the rows land
// inside it.
int32_t WordProcessingMLBaseExporter::ExportTable(const TableInfo& tableInfo) {
  Table& table = *tableInfo.Table();
  const TableProperties& properties = table.GetTableProperties();
  StartWElement("tbl");
  // Opened even when there is nothing to put in it, because the format requires tblPr and tblGrid
  // ahead of the rows.
  StartWElement("tblPr");
  // Style index 0 is the one WriteStyleBegin marks as default, so a table that uses it needs no
  // tblStyle. With style 0 and no property in use, tblPr stays empty.
  if (properties.UseValue() != 0 || table.StyleIndex() >= 1) {
    if (table.StyleIndex() >= 1)
      WriteValueElementAscii("tblStyle", StyleId('T', table.StyleIndex()));
    WriteTableProperties(properties, true);
  }
  EndElement();
  WriteTableGrid(table);
  const int32_t result = DocumentModelExporter::ExportTable(tableInfo);
  EndElement();
  return result;
}

// Writes a trPr for a table row or a table style. forStyle true leaves out the widths before and
// after the cells, which WriteTableStyle asks for in a style's own properties.
void WordProcessingMLBaseExporter::WriteTableRowProperties(const TableRowProperties& p,
                                                           bool forStyle) {
  StartWElement("trPr");
  if (p.UseGridBefore()) WriteIntValueElement("gridBefore", p.GridBefore());
  if (p.UseGridAfter()) WriteIntValueElement("gridAfter", p.GridAfter());
  if (!forStyle && p.UseWidthBefore()) WriteWidthElement("wBefore", p.WidthBefore());
  if (!forStyle && p.UseWidthAfter()) WriteWidthElement("wAfter", p.WidthAfter());
  if (p.CantSplit()) WriteWEmptyElement("cantSplit");
  // A height of 0 means none was set, so the element is left out whatever the height type is.
  if (p.Height().Value() != 0) {
    StartWElement("trHeight");
    // A missing hRule already means automatic height, so that type needs no attribute.
    if (p.Height().Type() != HeightUnitType::Auto)
      WriteWAttribute("hRule", ValueForm(HeightUnitTypeTable().WriterValue(p.Height().Type())));
    WriteWAttribute("val", static_cast<int64_t>(p.Height().Value()));
    EndElement();
  }
  if (p.Header()) WriteWEmptyElement("tblHeader");
  if (p.UseCellSpacing()) WriteWidthElement("tblCellSpacing", p.CellSpacing());
  // Left is what a reader assumes, so just the other alignments are written, with Both turned into
  // Center.
  if (p.TableRowAlignment() != RichTextTableRowAlignment::Left)
    WriteValueElement("jc",
                      ValueForm(wordprocessingml_tables::RowAlignment(p.TableRowAlignment())));
  if (p.HideCellMark()) WriteOnOffElement("hidden", true);
  EndElement();
}

// Writes the row's exceptions to the table properties, then its own properties, then the cells
// through the base class. The format fixes that sequence within tr.
void WordProcessingMLBaseExporter::ExportRow(TableRow& row, const TableInfo& tableInfo) {
  using wordprocessingml_tables::IsEmptyWidth;
  StartWElement("tr");
  const TableProperties& ex = row.TablePropertiesException();
  const CellMargins& m = ex.CellMargins();
  const TableBorders& b = ex.Borders();
  // Repeats the test of WriteTableBorders, because the decision to open tblPrEx has to be made
  // before that method is called.
  auto anyBorder = [&] {
    using wordprocessingml_tables::SetBorder;
    return SetBorder(b.UseTopBorder(), b.TopBorder()) ||
           SetBorder(b.UseLeftBorder(), b.LeftBorder()) ||
           SetBorder(b.UseBottomBorder(), b.BottomBorder()) ||
           SetBorder(b.UseRightBorder(), b.RightBorder()) ||
           SetBorder(b.UseInsideHorizontalBorder(), b.InsideHorizontalBorder()) ||
           SetBorder(b.UseInsideVerticalBorder(), b.InsideVerticalBorder());
  };
  // Margins are judged by content here: a side counts when its width is not empty, whatever its
  // use flag says.
  const bool margins = !IsEmptyWidth(m.Top()) || !IsEmptyWidth(m.Left()) ||
                       !IsEmptyWidth(m.Bottom()) || !IsEmptyWidth(m.Right());
  // Most rows have no exceptions, and this test spares them the tblPrEx element. A property added
  // to the block below has to be added here too, or a row that sets just that one would lose it.
  if (ex.UsePreferredWidth() || ex.UseTableAlignment() || ex.UseCellSpacing() ||
      ex.UseTableIndent() || anyBorder() || ex.UseBackgroundColor() || ex.UseTableLayout() ||
      margins || ex.TableLook() != 0) {
    StartWElement("tblPrEx");
    if (ex.UsePreferredWidth()) WriteWidthElement("tblW", ex.PreferredWidth());
    if (ex.UseTableAlignment())
      WriteValueElement("jc",
                        ValueForm(wordprocessingml_tables::RowAlignment(ex.TableAlignment())));
    if (ex.UseCellSpacing()) WriteWidthElement("tblCellSpacing", ex.CellSpacing());
    if (ex.UseTableIndent()) WriteWidthElement("tblInd", ex.TableIndent());
    WriteTableBorders("tblBorders", ex);
    // The use flag decides here and not the colour, unlike in WriteTableProperties, so a colour of
    // 0 that is in use is written as a colour text.
    if (ex.UseBackgroundColor()) {
      StartWElement("shd");
      if (ex.BackgroundColor() == 0x00FFFFFFu) {
        WriteWAttributeAscii("val", "nil");
        WriteWAttributeAscii("fill", "auto");
      } else {
        WriteWAttributeAscii("val", "clear");
        WriteWAttributeAscii("fill", ColorText(ex.BackgroundColor()));
      }
      EndElement();
    }
    if (ex.UseTableLayout()) {
      StartWElement("tblLayout");
      WriteWAttribute("type", ValueForm(TableLayoutTable().WriterValue(ex.TableLayout())));
      EndElement();
    }
    // WriteWidthElement skips the empty sides, so tblCellMar holds just those that have a width.
    if (margins) {
      StartWElement("tblCellMar");
      WriteWidthElement("top", m.Top());
      WriteWidthElement("left", m.Left());
      WriteWidthElement("bottom", m.Bottom());
      WriteWidthElement("right", m.Right());
      EndElement();
    }
    if (ex.TableLook() != 0) {
      // Same conversion as in WriteTableProperties: shifted by five bits and cut to the last four
      // hex digits.
      const std::string hex = Hex8(static_cast<uint32_t>(ex.TableLook()) << 5);
      WriteValueElementAscii("tblLook", std::string_view(hex).substr(4));
    }
    EndElement();
  }
  // No property in use means no trPr at all, which the format allows for a row.
  if (row.Properties().UseValue() != 0) WriteTableRowProperties(row.Properties(), false);
  DocumentModelExporter::ExportRow(row, tableInfo);
  EndElement();
}

// Writes a tcPr for a cell or a table style, with its children in the order the format fixes. Span
// and merging come in as arguments: ExportCell passes the cell's own values, while styles pass 1
// and false, since a style cannot span or merge cells.
void WordProcessingMLBaseExporter::WriteTableCellProperties(const TableCellProperties& p,
                                                            bool withBorders, int32_t columnSpan,
                                                            bool merged) {
  using wordprocessingml_tables::IsEmptyWidth;
  StartWElement("tcPr");
  if (p.UseCellConditionalFormatting()) {
    std::string bits;
    // Builds the binary text from the lowest bit, inserting each digit at the front so that the
    // highest bit ends up first.
    for (uint32_t value = p.CellConditionalFormatting(); value != 0; value >>= 1)
      bits.insert(bits.begin(), (value & 1) ? '1' : '0');
    // The format expects twelve digits, so shorter texts are filled with zeros on the left: a
    // value of 5 gives 101 and then 000000000101. A value of 0 skips the loop and becomes twelve
    // zeros.
    if (bits.size() < 12) bits.insert(0, 12 - bits.size(), '0');
    WriteValueElementAscii("cnfStyle", bits);
  }
  if (p.UsePreferredWidth()) WriteWidthElement("tcW", p.PreferredWidth());
  // A span of 1 is the normal case and needs no element.
  if (columnSpan > 1) WriteIntValueElement("gridSpan", columnSpan);
  if (merged)
    WriteValueElement("vMerge", ValueForm(MergingStateTable().WriterValue(p.VerticalMerging())));
  if (withBorders) {
    const TableCellBorders& b = p.Borders();
    // Entry i belongs to name i in kNames, as in WriteTableBorders, with the two diagonals added.
    // The diagonal that starts at the top left is tl2br, and the one from the top right is tr2bl.
    const std::pair<bool, const BorderBase*> borders[] = {
        {b.UseTopBorder(), &b.TopBorder()},
        {b.UseLeftBorder(), &b.LeftBorder()},
        {b.UseBottomBorder(), &b.BottomBorder()},
        {b.UseRightBorder(), &b.RightBorder()},
        {b.UseInsideHorizontalBorder(), &b.InsideHorizontalBorder()},
        {b.UseInsideVerticalBorder(), &b.InsideVerticalBorder()},
        {b.UseTopLeftDiagonalBorder(), &b.TopLeftDiagonalBorder()},
        {b.UseTopRightDiagonalBorder(), &b.TopRightDiagonalBorder()}};
    static constexpr std::string_view kNames[] = {"top",     "left",    "bottom", "right",
                                                  "insideH", "insideV", "tl2br",  "tr2bl"};
    // Looks for a border to write before opening the element, so that a cell without one gets no
    // empty tcBorders.
    if (std::any_of(std::begin(borders), std::end(borders), [](const auto& e) {
          return wordprocessingml_tables::SetBorder(e.first, *e.second);
        })) {
      StartWElement("tcBorders");
      for (size_t i = 0; i < 8; ++i) {
        if (!borders[i].first || borders[i].second->Style() == BorderLineStyle::Nil) continue;
        // None is a deliberate absence of a border and is written as nil, so that it overrides a
        // border from the table or its style. Nil, skipped above, means nothing was stated and
        // lets that border show.
        if (borders[i].second->Style() == BorderLineStyle::None) {
          StartWElement(kNames[i]);
          WriteWAttributeAscii("val", "nil");
          EndElement();
        } else {
          WriteBorder(kNames[i], borders[i].second->Info());
        }
      }
      EndElement();
    }
  }
  // Either colour is enough for the element. The one that is missing, or is 0, gets a fixed text
  // below: auto for the foreground and FFFFFF for the fill.
  if (p.UseBackgroundColor() || p.UseForegroundColor()) {
    StartWElement("shd");
    // Without a pattern of its own the cell uses clear, which shows the fill colour alone.
    if (p.UseShading())
      WriteWAttribute("val", ValueForm(ShadingPatternTable().WriterValue(p.Shading())));
    else
      WriteWAttributeAscii("val", "clear");
    WriteWAttributeAscii("color", !p.UseForegroundColor() || p.ForegroundColor() == 0
                                      ? "auto"
                                      : ColorText(p.ForegroundColor()));
    WriteWAttributeAscii("fill", !p.UseBackgroundColor() || p.BackgroundColor() == 0
                                     ? "FFFFFF"
                                     : ColorText(p.BackgroundColor()));
    EndElement();
  }
  // The flag is written with its value, so a cell can also switch off what its style switches on.
  // The same goes for tcFitText and hideMark below.
  if (p.UseNoWrap()) WriteFlagElement("noWrap", p.NoWrap());
  const CellMargins& m = p.CellMargins();
  // As in ExportRow, a margin counts when its width is not empty, and the use flags play no part.
  // An empty side is left out and inherits the table's margin.
  if (!IsEmptyWidth(m.Top()) || !IsEmptyWidth(m.Left()) || !IsEmptyWidth(m.Bottom()) ||
      !IsEmptyWidth(m.Right())) {
    StartWElement("tcMar");
    WriteWidthElement("top", m.Top());
    WriteWidthElement("left", m.Left());
    WriteWidthElement("bottom", m.Bottom());
    WriteWidthElement("right", m.Right());
    EndElement();
  }
  if (p.UseTextDirection())
    WriteValueElement("textDirection",
                      ValueForm(TextDirectionTable().WriterValue(p.TextDirection())));
  if (p.UseFitText()) WriteFlagElement("tcFitText", p.FitText());
  if (p.UseVerticalAlignment())
    WriteValueElement("vAlign",
                      ValueForm(VerticalAlignmentTable().WriterValue(p.VerticalAlignment())));
  if (p.UseHideCellMark()) WriteFlagElement("hideMark", p.HideCellMark());
  EndElement();
}

// Writes the cell's properties ahead of its content, which the base class exports while tc is
// still open.
void WordProcessingMLBaseExporter::ExportCell(TableCell& cell, const TableInfo& tableInfo) {
  const TableCellProperties& p = cell.Properties();
  const int32_t span = p.ColumnSpan();
  const bool merged = p.VerticalMerging() != MergingState::None;
  StartWElement("tc");
  // Span and merging are tested apart from the use mask, so a cell that has no other property set
  // still gets its gridSpan or vMerge. Without them the row would no longer fit the table grid.
  if (p.UseValue() != 0 || span > 1 || merged) WriteTableCellProperties(p, true, span, merged);
  DocumentModelExporter::ExportCell(cell, tableInfo);
  EndElement();
}

}  // namespace qv::wp
