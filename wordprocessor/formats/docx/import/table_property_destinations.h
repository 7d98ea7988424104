// The property elements of tables, rows and cells (tblPr, tblPrEx, trPr, tcPr): widths,
// heights, margins, borders, shading, floating position, look, layout, alignment, merging,
// spans, text direction and the table and cell style references. The same destinations
// read the properties of table styles and their conditional regions into a style's holder.
#pragma once

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

class Table;
class TableCell;
class TableCellProperties;
class TableProperties;
class TableRowProperties;

// tblPr without tblStyle (a row's tblPrEx, a style's tblPr). Brackets its children with the
// properties' initialization batch, or with the update batch for styles.
class TablePropertiesDestinationCore : public ElementDestination {
 public:
  TablePropertiesDestinationCore(RichTextDestinationAndXmlBasedImporter* importer,
                                 TableProperties* properties, bool updateBatch = false)
      : ElementDestination(importer), properties_(properties), updateBatch_(updateBatch) {}
  TableProperties& Properties() const { return *properties_; }
  const ElementHandlerTable& HandlerTable() const override { return CoreTable(); }
  static const ElementHandlerTable& CoreTable();
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;

 private:
  TableProperties* properties_;
  bool updateBatch_;
};

// A table's own tblPr: the core elements after tblStyle.
class TablePropertiesDestination : public TablePropertiesDestinationCore {
 public:
  TablePropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer, Table* table);
  Table& GetTable() const { return *table_; }
  const ElementHandlerTable& HandlerTable() const override;

 private:
  Table* table_;
};

// trPr.
class TableRowPropertiesDestination : public ElementDestination {
 public:
  TableRowPropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                TableRowProperties* properties, bool updateBatch = false)
      : ElementDestination(importer), properties_(properties), updateBatch_(updateBatch) {}
  TableRowProperties& Properties() const { return *properties_; }
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;

 private:
  TableRowProperties* properties_;
  bool updateBatch_;
};

// tcPr without tblCStyle (a style's tcPr).
class TableCellPropertiesDestinationCore : public ElementDestination {
 public:
  TableCellPropertiesDestinationCore(RichTextDestinationAndXmlBasedImporter* importer,
                                     TableCellProperties* properties, bool updateBatch = false)
      : ElementDestination(importer), properties_(properties), updateBatch_(updateBatch) {}
  TableCellProperties& Properties() const { return *properties_; }
  const ElementHandlerTable& HandlerTable() const override { return CoreTable(); }
  static const ElementHandlerTable& CoreTable();
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;

 private:
  TableCellProperties* properties_;
  bool updateBatch_;
};

// A cell's own tcPr: the core elements and tblCStyle.
class TableCellPropertiesDestination : public TableCellPropertiesDestinationCore {
 public:
  TableCellPropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer, TableCell* cell);
  TableCell& Cell() const { return *cell_; }
  const ElementHandlerTable& HandlerTable() const override;

 private:
  TableCell* cell_;
};

// The largest grid span, grid before and grid after taken from a file: the grid calculators
// allocate per grid column, and no real table comes near it.
inline constexpr int32_t kMaxTableGridColumns = 1000;

// The bits of a w:cnfStyle value, the last character bit 0. core::Exception with the .NET
// parser's messages for a character other than 0 and 1 or a set bit past the 32nd.
uint32_t ParseConditionalFormattingBits(core::StringView text);

}  // namespace qv::wp
