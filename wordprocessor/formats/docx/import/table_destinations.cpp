// Table, row, cell and grid destinations.
#include "wordprocessor/formats/docx/import/table_destinations.h"

#include <algorithm>

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/docx/import/table_property_destinations.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace table_destinations {

// Builds a table in the document model while its XML is being read. The table, row and cell
// destinations create their model object in the constructor, hand its ownership to the model when
// the element opens, and keep a raw pointer so that properties and children read later land in the
// object already in place. Handlers find their parent on top of the importer's destination stack.
// A cell tracks the paragraphs it covers and registers that range when it closes; a table waits
// for its own close to turn grid columns into cell widths, because layout, grid and rows are all
// known by then.
WordProcessingMLBaseImporter& WordOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<WordProcessingMLBaseImporter&>(importer);
}

template <typename D>
D& OnTop(RichTextDestinationAndXmlBasedImporter& importer) {
  // The cast is unchecked: the destination on top of the stack must be a D. The handlers meet this
  // by asking for the class whose handler table they stand in.
  return *static_cast<D*>(importer.PeekDestination());
}

Destination* NewBookmarkStart(RichTextDestinationAndXmlBasedImporter& importer, XmlReader& r) {
  return WordOf(importer).CreateBookmarkStartElementDestination(r);
}

Destination* NewBookmarkEnd(RichTextDestinationAndXmlBasedImporter& importer, XmlReader& r) {
  return WordOf(importer).CreateBookmarkEndElementDestination(r);
}

// w:tblGrid and w:gridCol.
class TableGridDestination : public ElementDestination {
 public:
  TableGridDestination(RichTextDestinationAndXmlBasedImporter* importer, std::vector<int32_t>* grid)
      : ElementDestination(importer), grid_(grid) {}
  std::vector<int32_t>& Grid() const { return *grid_; }
  const ElementHandlerTable& HandlerTable() const override;

 private:
  // Not owned. It points at the vector inside the enclosing TableDestination, which must outlive
  // this destination; columns go straight into it, so nothing is left to copy at the close.
  std::vector<int32_t>* grid_;
};

class GridColumnDestination : public LeafElementDestination {
 public:
  GridColumnDestination(RichTextDestinationAndXmlBasedImporter* importer,
                        std::vector<int32_t>* grid)
      : LeafElementDestination(importer), grid_(grid) {}
  void ProcessElementOpen(XmlReader& reader) override {
    // One entry goes in for each w:gridCol, readable or not, because cells find their columns by
    // position. Dropping the middle one of three would hand the third column's width to the
    // second.
    const int32_t width = Importer()->GetWpSTIntegerValue(reader, u"w");
    // An unreadable width enters as 0, never as the absent value.
    grid_->push_back(width == DestinationAndXmlBasedImporter::kUnsetInteger ? 0 : width);
  }

 private:
  std::vector<int32_t>* grid_;
};

const ElementHandlerTable& TableGridDestination::HandlerTable() const {
  // Built on first use and shared by all instances, so the handler captures nothing and gets the
  // current grid through the importer.
  static const ElementHandlerTable table{
      {"gridCol", [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new GridColumnDestination(&importer, &OnTop<TableGridDestination>(importer).Grid());
       }}};
  return table;
}

}  // namespace table_destinations

namespace tabd = table_destinations;

Destination* CreateTableDestination(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  // The null parent cell makes this an outermost table. Nested tables come from the "tbl" handler
  // of TableCellDestination, which passes its own cell.
  return new TableDestination(&importer, nullptr);
}

// Tables.

TableDestination::TableDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                   TableCell* parentCell)
    : ElementDestination(importer),
      ownTable_(std::make_unique<Table>(importer->PieceTable(), 0, 0, parentCell)),
      table_(ownTable_.get()) {}

// Defined here because the header only forward-declares Table, and unique_ptr needs the complete
// type to delete it. The same holds for the row and cell destructors below.
TableDestination::~TableDestination() = default;

const ElementHandlerTable& TableDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"tr",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new TableRowDestination(&importer,
                                        &tabd::OnTop<TableDestination>(importer).GetTable());
       }},
      {"tblPr",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new TablePropertiesDestination(&importer,
                                               &tabd::OnTop<TableDestination>(importer).GetTable());
       }},
      {"tblGrid",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new tabd::TableGridDestination(&importer,
                                               &tabd::OnTop<TableDestination>(importer).Grid());
       }},
      {"sdt", NewDestination<StructuredDocumentDestination>},
      {"customXml", NewDestination<CustomXmlDestination>},
  };
  return table;
}

// From here on the table belongs to the piece table and table_ merely refers to it. Without an
// open, ownTable_ still holds the table and frees it together with the destination.
void TableDestination::ProcessElementOpen(XmlReader&) {
  tabd::WordOf(*Importer()).BeginTable();
  // Pairs the calls: ProcessElementClose calls EndTable only if BeginTable ran.
  opened_ = true;
  // In the order the tables start: an outer table before the ones nested in it.
  PieceTable()->Tables().Add(std::move(ownTable_));
}

void TableDestination::ProcessElementClose(XmlReader&) {
  // This has to wait for the close, since the layout comes from w:tblPr, the columns from
  // w:tblGrid and the spans from the cells. A table that is not fixed, or has no grid, keeps its
  // cell widths as read.
  if (table_->TableLayout() == RichTextTableLayoutType::Fixed && !grid_.empty())
    EnsureTableCellsWidth();
  if (opened_) tabd::WordOf(*Importer()).EndTable();
  opened_ = false;
}

void TableDestination::EnsureTableCellsWidth() {
  for (int32_t i = 0; i < table_->Rows().Count(); ++i)
    EnsureRowCellsWidth(*table_->Rows().Items(i));
}

void TableDestination::EnsureRowCellsWidth(TableRow& row) {
  const int32_t columns = static_cast<int32_t>(grid_.size());
  int32_t columnIndex = 0;
  const int32_t cells = row.Cells().Count();
  for (int32_t i = 0; i < cells; ++i) {
    // With 4 grid columns and two cells of span 4 and 1, the first gets min(4 - 0 - 1, 4) = 3 and
    // the second min(4 - 3 - 0, 1) = 1. The reduced span serves the width calculation alone; the
    // cell's own ColumnSpan is not changed.
    TableCell& cell = *row.Cells().Items(i);
    // Every later cell keeps at least one grid column.
    const int32_t span = std::min(columns - columnIndex - (cells - i - 1), cell.ColumnSpan());
    // Cells beyond the grid get no automatic width.
    if (span < 1) continue;
    // Only cells without a concrete width are filled in; one given in twips or as a percentage is
    // kept.
    WidthUnit& width = cell.Properties().PreferredWidth();
    if (width.Type() == WidthUnitType::Nil || width.Type() == WidthUnitType::Auto) {
      width.SetValue(CalculateCellWidth(columnIndex, span));
      width.SetType(WidthUnitType::ModelUnits);
    }
    // Advances even when the cell kept its own width, so that the next cell still starts at its
    // own grid column.
    columnIndex += span;
  }
}

// Adds up the grid columns a cell covers: with a grid of 1000, 2000 and 1500 twips, column index 1
// and span 2 give 3500 twips, which are then converted to model units.
int32_t TableDestination::CalculateCellWidth(int32_t columnIndex, int32_t span) const {
  if (span < 1) return 0;
  // The sum is 64-bit because the widths come from the document unchecked and a few large ones
  // would overflow 32 bits. It is clamped before it is narrowed for the converter.
  int64_t sum = 0;
  for (int32_t i = columnIndex; i < columnIndex + span && i < static_cast<int32_t>(grid_.size());
       ++i)
    sum += grid_[static_cast<size_t>(i)];
  return Importer()->GetUnitConverter()->TwipsToModelUnits(
      static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

// Rows.

TableRowDestination::TableRowDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                         Table* table)
    : ElementDestination(importer),
      table_(table),
      ownRow_(std::make_unique<TableRow>(table, 0)),
      row_(ownRow_.get()) {}

TableRowDestination::~TableRowDestination() = default;

const ElementHandlerTable& TableRowDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"tc",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new TableCellDestination(&importer,
                                         &tabd::OnTop<TableRowDestination>(importer).Row());
       }},
      {"trPr",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new TableRowPropertiesDestination(
             &importer, &tabd::OnTop<TableRowDestination>(importer).Row().Properties());
       }},
      {"tblPrEx",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         // The core class writes into a property set held by the row, so the table's own
         // properties stay as they are. The w:tblStyle handler belongs to the derived
         // TablePropertiesDestination, which needs a table.
         return new TablePropertiesDestinationCore(
             &importer,
             &tabd::OnTop<TableRowDestination>(importer).Row().TablePropertiesException());
       }},
      {"sdt", NewDestination<StructuredDocumentDestination>},
      {"customXml", NewDestination<CustomXmlDestination>},
  };
  return table;
}

void TableRowDestination::ProcessElementOpen(XmlReader&) {
  // The row joins the table before its cells are read, and row_ goes on pointing at it. After the
  // move ownRow_ is null, so a second call would add nothing.
  if (ownRow_) table_->Rows().AddInternal(std::move(ownRow_));
}

// Cells.

TableCellDestination::TableCellDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                           TableRow* row)
    : ElementDestination(importer),
      row_(row),
      ownCell_(std::make_unique<TableCell>(row)),
      cell_(ownCell_.get()),
      startParagraphIndex_(importer->Position().ParagraphIndex()) {}

TableCellDestination::~TableCellDestination() = default;

// Must run before the paragraph is read, while the position still gives the index the paragraph is
// about to take. Clearing endsWithTable_ records that own text follows any nested table: the
// sequence p, tbl, p needs no extra paragraph, while p, tbl does.
void TableCellDestination::OnParagraph() {
  endParagraphIndex_ = Importer()->Position().ParagraphIndex();
  hasParagraph_ = true;
  endsWithTable_ = false;
}

const ElementHandlerTable& TableCellDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"p",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         tabd::OnTop<TableCellDestination>(importer).OnParagraph();
         return tabd::WordOf(importer).CreateParagraphDestination();
       }},
      {"tbl",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         auto& cell = tabd::OnTop<TableCellDestination>(importer);
         // Set as the nested table starts. Paragraphs inside that table are reported to its own
         // cells, so the flag stays set until this cell meets another w:p.
         cell.OnNestedTable();
         return new TableDestination(&importer, &cell.Cell());
       }},
      {"tcPr",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new TableCellPropertiesDestination(
             &importer, &tabd::OnTop<TableCellDestination>(importer).Cell());
       }},
      {"bookmarkStart", tabd::NewBookmarkStart},
      {"bookmarkEnd", tabd::NewBookmarkEnd},
      {"permStart", NewDestination<RangePermissionStartElementDestination>},
      {"permEnd", NewDestination<RangePermissionEndElementDestination>},
      {"sdt", NewDestination<StructuredDocumentDestination>},
      {"customXml", NewDestination<CustomXmlDestination>},
  };
  return table;
}

void TableCellDestination::ProcessElementOpen(XmlReader&) {
  // Added before the content is read, so a nested table gets a parent cell that already sits in
  // its row.
  if (ownCell_) row_->Cells().AddInternal(std::move(ownCell_));
}

void TableCellDestination::ProcessElementClose(XmlReader& reader) {
  // A cell needs a paragraph of its own after everything else it holds; a cell without one
  // (or ending in a nested table) gets an empty one, so its range is never reversed.
  if (!hasParagraph_ || endsWithTable_) {
    OnParagraph();
    Destination* paragraph = tabd::WordOf(*Importer()).CreateParagraphDestination();
    // The empty paragraph is opened and closed by hand, without any children. The catch releases
    // the destination when either step throws and passes the error on.
    try {
      paragraph->ProcessElementOpen(reader);
      paragraph->ProcessElementClose(reader);
    } catch (...) {
      Release(paragraph);
      throw;
    }
    Release(paragraph);
  }
  // A cell that began at paragraph 7 and whose last own paragraph is 9 is registered as 7 to 9,
  // nested paragraphs included. Nested cells close first, so inner ranges are registered before
  // the one around them.
  PieceTable()->GetTableCellsManager().InitializeTableCell(cell_, startParagraphIndex_,
                                                           endParagraphIndex_);
}

// Disabled tables.

const ElementHandlerTable& TableDisabledDestination::HandlerTable() const {
  // Rows are the only children handled here: grid and table properties have no entry, as there is
  // no table to hold them.
  static const ElementHandlerTable table{{"tr", NewDestination<TableRowDisabledDestination>}};
  return table;
}

const ElementHandlerTable& TableRowDisabledDestination::HandlerTable() const {
  static const ElementHandlerTable table{{"tc", NewDestination<TableCellDisabledDestination>}};
  return table;
}

const ElementHandlerTable& TableCellDisabledDestination::HandlerTable() const {
  // Paragraphs come from the same factory as in a normal cell, but no range is recorded for them.
  // A nested table leads back to TableDisabledDestination, so no table is made at any depth.
  static const ElementHandlerTable table{
      {"p",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return tabd::WordOf(importer).CreateParagraphDestination();
       }},
      {"tbl", NewDestination<TableDisabledDestination>},
      {"bookmarkStart", tabd::NewBookmarkStart},
      {"bookmarkEnd", tabd::NewBookmarkEnd},
      {"permStart", NewDestination<RangePermissionStartElementDestination>},
      {"permEnd", NewDestination<RangePermissionEndElementDestination>},
  };
  return table;
}

}  // namespace qv::wp
