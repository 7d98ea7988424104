// Tables in a story: w:tbl with its grid, rows and cells. The table, its rows and cells
// reach the model as their elements open; a cell covers the paragraphs read inside it and is
// entered into the story's cell tree when it closes. Where tables are not allowed, the
// disabled destinations read the cells' paragraphs into the story in order.
#pragma once

#include <memory>
#include <vector>

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

class Table;
class TableCell;
class TableRow;

// The table destination of a story's w:tbl (no parent cell), or the disabled one where the
// document does not allow tables.
Destination* CreateTableDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                    XmlReader& reader);

class TableDestination : public ElementDestination {
 public:
  TableDestination(RichTextDestinationAndXmlBasedImporter* importer, TableCell* parentCell);
  ~TableDestination() override;
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;

  Table& GetTable() const { return *table_; }
  // Grid column widths in twips, as read (an unreadable width as 0).
  std::vector<int32_t>& Grid() { return grid_; }

 private:
  void EnsureTableCellsWidth();
  void EnsureRowCellsWidth(TableRow& row);
  int32_t CalculateCellWidth(int32_t columnIndex, int32_t span) const;

  std::unique_ptr<Table> ownTable_;
  Table* table_;
  std::vector<int32_t> grid_;
  bool opened_ = false;
};

class TableRowDestination : public ElementDestination {
 public:
  TableRowDestination(RichTextDestinationAndXmlBasedImporter* importer, Table* table);
  ~TableRowDestination() override;
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override;
  TableRow& Row() const { return *row_; }

 private:
  Table* table_;
  std::unique_ptr<TableRow> ownRow_;
  TableRow* row_;
};

class TableCellDestination : public ElementDestination {
 public:
  TableCellDestination(RichTextDestinationAndXmlBasedImporter* importer, TableRow* row);
  ~TableCellDestination() override;
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;
  TableCell& Cell() const { return *cell_; }

  // A paragraph of the cell's own starts (its index is the cell's end so far).
  void OnParagraph();
  // A nested table ended after the cell's last own paragraph.
  void OnNestedTable() { endsWithTable_ = true; }

 private:
  TableRow* row_;
  std::unique_ptr<TableCell> ownCell_;
  TableCell* cell_;
  int32_t startParagraphIndex_;
  int32_t endParagraphIndex_ = 0;
  bool hasParagraph_ = false;
  bool endsWithTable_ = false;
};

// Where no table is made: the cells' paragraphs are read into the story in order.
class TableDisabledDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

class TableRowDisabledDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

class TableCellDisabledDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

}  // namespace qv::wp
