// Table styles, their region styles and the lookups along the style chain.
#include "wordprocessor/model/tables/table_style.h"

#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

using TableRegionKind = ConditionalTableStyleFormattingType;

// Which part of the walk a region kind is asked in; the border form translates the mask
// per part.
enum class TableRegionWalkStep : uint8_t { Corner, Row, Column, ColumnBand, RowBand, WholeTable };

// The regions that apply to a cell, in walk order.
struct TableStyleApplicableRegions {
  // One lookup to make: the region kind to search for, and the part of the table it stands for,
  // which decides how a border mask is asked.
  struct Entry {
    TableRegionKind kind;
    TableRegionWalkStep step;
  };
  // Add does no bounds check and relies on this size. Row and column type each hold one value, so
  // the fullest case fills four slots: a corner, a row, a column and the whole table.
  std::array<Entry, 6> items{};
  int32_t count = 0;

  // Adds the most specific region first, since the lookups stop at the first match and the merges
  // keep the first value. FirstRow with FirstColumn gives TopLeftCell, FirstRow, FirstColumn,
  // WholeTable; EvenRowBand with OddColumnBand gives OddColumnBanding, EvenRowBanding, WholeTable.
  TableStyleApplicableRegions(ConditionalRowType row, ConditionalColumnType column) {
    const bool firstColumn = column == ConditionalColumnType::FirstColumn;
    const bool lastColumn = column == ConditionalColumnType::LastColumn;
    const bool firstRow = row == ConditionalRowType::FirstRow;
    const bool lastRow = row == ConditionalRowType::LastRow;
    // A corner needs an edge row and an edge column together. A first-column cell in a banded row
    // gets no corner entry, just FirstColumn, the row band and WholeTable.
    if ((firstColumn || lastColumn) && (firstRow || lastRow))
      Add(firstRow
              ? (firstColumn ? TableRegionKind::TopLeftCell : TableRegionKind::TopRightCell)
              : (firstColumn ? TableRegionKind::BottomLeftCell : TableRegionKind::BottomRightCell),
          TableRegionWalkStep::Corner);
    if (firstRow) Add(TableRegionKind::FirstRow, TableRegionWalkStep::Row);
    if (lastRow) Add(TableRegionKind::LastRow, TableRegionWalkStep::Row);
    if (firstColumn) Add(TableRegionKind::FirstColumn, TableRegionWalkStep::Column);
    if (lastColumn) Add(TableRegionKind::LastColumn, TableRegionWalkStep::Column);
    // Column bands go in before row bands, so where both apply and set the same value, the column
    // band's value is found first.
    if (column == ConditionalColumnType::EvenColumnBand)
      Add(TableRegionKind::EvenColumnBanding, TableRegionWalkStep::ColumnBand);
    if (column == ConditionalColumnType::OddColumnBand)
      Add(TableRegionKind::OddColumnBanding, TableRegionWalkStep::ColumnBand);
    if (row == ConditionalRowType::EvenRowBand)
      Add(TableRegionKind::EvenRowBanding, TableRegionWalkStep::RowBand);
    if (row == ConditionalRowType::OddRowBand)
      Add(TableRegionKind::OddRowBanding, TableRegionWalkStep::RowBand);
    // Added without a condition and last, so the list has at least one entry and the whole-table
    // region yields to the more specific ones.
    Add(TableRegionKind::WholeTable, TableRegionWalkStep::WholeTable);
  }
  void Add(TableRegionKind kind, TableRegionWalkStep step) {
    items[static_cast<size_t>(count++)] = {kind, step};
  }
};

// The style and its parents, at most kMaxTableStyleChainDepth of them.
template <typename Style, typename Body>
Style* FirstInTableStyleChain(Style* style, Body body) {
  // Counts the styles visited, the starting one included. The limit also ends the loop if the
  // parent links should form a circle. A null start returns null without calling body.
  int32_t depth = 0;
  for (Style* s = style; s && depth < kMaxTableStyleChainDepth; s = s->Parent(), ++depth)
    if (body(*s)) return s;
  return nullptr;
}
template <typename Style, typename Body>
void ForEachInTableStyleChain(Style* style, Body body) {
  // The lambda answers false for each style, which keeps the search from stopping early and turns
  // it into a plain visit, nearest style first.
  FirstInTableStyleChain(style, [&](Style& s) {
    body(s);
    return false;
  });
}

// The entry of the kind of the style or its nearest parent that `accept` takes.
template <typename Accept>
TableConditionalStyle* FindTableRegionInChain(TableStyle* style, TableRegionKind kind,
                                              Accept& accept) {
  // A style that lacks the region and one whose region is refused are treated alike: the search
  // goes on to the parent. The accept callable comes by reference, so one object serves the whole
  // walk.
  TableConditionalStyle* found = nullptr;
  FirstInTableStyleChain(style, [&](TableStyle& s) {
    TableConditionalStyle* entry = s.ConditionalStyleProperties().GetItem(kind);
    if (entry && accept(*entry)) found = entry;
    return found != nullptr;
  });
  return found;
}

// The outer loop runs over regions and the inner one over the style chain, so a specific region of
// a parent beats a general region of the style itself: a parent's FirstRow is tried before this
// style's WholeTable. An accept that returns false throughout turns the walk into a visit of the
// applicable regions in that same order, which the merged lookups use.
template <typename Accept>
TableConditionalStyle* WalkTableStyleRegions(TableStyle* style, ConditionalRowType row,
                                             ConditionalColumnType column, Accept accept) {
  const TableStyleApplicableRegions regions(row, column);
  for (int32_t i = 0; i < regions.count; ++i)
    if (TableConditionalStyle* found =
            FindTableRegionInChain(style, regions.items[static_cast<size_t>(i)].kind, accept))
      return found;
  return nullptr;
}

// The regions of the kind along the chain, nearest first, merged from the nearest one's
// own properties; null when no style has the region.
template <typename Merged, typename Get>
std::unique_ptr<Merged> MergeOneTableRegion(TableStyle* style, TableRegionKind kind, Get get) {
  // Stays null until the first region is met, so the caller can tell "no region" from "a region
  // with nothing set" and supply its own empty result.
  std::unique_ptr<Merged> merged;
  ForEachInTableStyleChain(style, [&](TableStyle& s) {
    TableConditionalStyle* region = s.ConditionalStyleProperties().GetItem(kind);
    if (!region) return;
    // The nearest region builds the object and the later ones merge into it; turning this order
    // round would let a parent's value override the style's.
    if (merged)
      merged->Merge(get(*region));
    else
      merged = std::make_unique<Merged>(get(*region));
  });
  return merged;
}

// Raises an internal error for a null model or a missing container, because the reference it
// returns has no way to express "none".
IDefaultTablePropertiesContainer& DefaultTablePropertiesOf(CustomDocumentModel* model) {
  auto* container = model ? model->GetDefaultTablePropertiesContainer() : nullptr;
  if (!container) RaiseInternalError();
  return *container;
}

// Runs body inside a model batch, closed also when it throws.
template <typename Body>
void InTableStyleBatch(CustomDocumentModel* model, Body body) {
  // Stands outside the try, so if opening the batch itself throws, no EndUpdate is made for a
  // batch that was not opened.
  model->BeginUpdate();
  try {
    body();
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

// Stands in for the merge result when no style in the chain has the requested region, so callers
// can dereference what they get.
std::unique_ptr<MergedTableCellProperties> EmptyMergedTableCell() {
  return std::make_unique<MergedTableCellProperties>(CombinedCellPropertiesInfo(),
                                                     TableCellPropertiesOptions());
}
std::unique_ptr<MergedTableRowProperties> EmptyMergedTableRow() {
  return std::make_unique<MergedTableRowProperties>(CombinedTableRowPropertiesInfo(),
                                                    TableRowPropertiesOptions());
}

// Copies through a merged object built from the record's info and its options, so the copy carries
// the values together with the marks of which are in use. That makes it usable between styles of
// different document models, where CopyFrom on the property object itself is avoided.
void CopyTableStyleCharacterValues(CharacterProperties& target, const CharacterProperties& source) {
  const CharacterFormattingBase& record = source.Info();
  target.CopyFrom(MergedCharacterProperties(*record.Info(), record.Options()));
}
void CopyTableStyleParagraphValues(ParagraphProperties& target, const ParagraphProperties& source) {
  const ParagraphFormattingBase& record = source.Info();
  target.CopyFrom(MergedParagraphProperties(*record.Info(), record.Options()));
}

}  // namespace

// Registered with the property objects of styles and regions. A style can be used anywhere in the
// text, so the reported range starts at 0 and ends at the largest signed 32-bit value, whatever
// the document's length.
void ReportWholeDocumentRange(void*, ObtainAffectedRangeEventArgs& args) {
  args.SetStart(0);
  args.SetEnd(0x7FFFFFFF);
}

// Callers use the result without a check: a null model and a model without the container both
// raise an internal error.
ITableStylesContainer& GetTableStylesContainer(CustomDocumentModel* documentModel) {
  auto* container = documentModel ? documentModel->GetTableStylesContainer() : nullptr;
  if (!container) RaiseInternalError();
  return *container;
}

// Region styles.

TableConditionalStyle::TableConditionalStyle(TableStyle* owner,
                                             ConditionalTableStyleFormattingType conditionType)
    : conditionType_(conditionType), owner_(owner) {
  // PieceTable() goes through owner_, which the initializer list has set before the body runs. The
  // owner must not be null and has to outlive the region, since the region keeps just this plain
  // pointer.
  CustomPieceTable* pieceTable = PieceTable();
  tableRowProperties_ = std::make_unique<TableRowProperties>(pieceTable);
  tabs_ = std::make_unique<TabProperties>(this);
  tableRowProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
  // A whole-table region gets row properties and tabs of its own and stops here. Its other four
  // pointers stay null and must not be dereferenced directly; the getters without a mask forward
  // to the owner's objects instead.
  if (IsWholeTable()) return;
  tableProperties_ = std::make_unique<wp::TableProperties>(pieceTable);
  tableCellProperties_ = std::make_unique<TableCellProperties>(pieceTable, this);
  paragraphProperties_ = std::make_unique<wp::ParagraphProperties>(this);
  characterProperties_ = std::make_unique<wp::CharacterProperties>(this);
  tableProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
  tableCellProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
  paragraphProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
  characterProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
}

TableConditionalStyle::~TableConditionalStyle() = default;

// Gives the owner's parent style, not a parent region. The merges below find the matching region
// there by passing conditionType_.
TableStyle* TableConditionalStyle::Parent() const {
  return owner_->Parent();
}
CustomDocumentModel* TableConditionalStyle::DocumentModel() const {
  return owner_->DocumentModel();
}
// Regions belong to a style and not to a place in the text, so their properties and history items
// are tied to the owner's main part.
CustomPieceTable* TableConditionalStyle::PieceTable() const {
  return owner_->MainPart();
}

// For the whole-table region this is the style's own object, so a write through the region changes
// the style itself, and both show the same values. The cell, paragraph and character getters
// follow the same rule.
wp::TableProperties& TableConditionalStyle::GetTableProperties() const {
  return IsWholeTable() ? owner_->GetTableProperties() : *tableProperties_;
}
TableCellProperties& TableConditionalStyle::GetTableCellProperties() const {
  return IsWholeTable() ? owner_->GetTableCellProperties() : *tableCellProperties_;
}
wp::ParagraphProperties& TableConditionalStyle::GetParagraphProperties() const {
  return IsWholeTable() ? owner_->GetParagraphProperties() : *paragraphProperties_;
}
wp::CharacterProperties& TableConditionalStyle::GetCharacterProperties() const {
  return IsWholeTable() ? owner_->GetCharacterProperties() : *characterProperties_;
}

// Answers null both when the value is not in use and when the region has no object of its own. A
// whole-table region therefore does not match a masked table-property lookup; the style's own
// values are found by the chain search that TableStyle runs after the regions.
wp::TableProperties* TableConditionalStyle::GetTableProperties(int32_t mask) const {
  return tableProperties_ && tableProperties_->GetUse(mask) ? tableProperties_.get() : nullptr;
}
// Needs no null test, because the row properties are created for the whole-table region too. That
// region can therefore match a row lookup, unlike a masked table or cell lookup.
TableRowProperties* TableConditionalStyle::GetTableRowProperties(int32_t mask) const {
  return tableRowProperties_->GetUse(mask) ? tableRowProperties_.get() : nullptr;
}
// As with the table properties, the null test covers the whole-table region, whose cell values
// live in the owner.
TableCellProperties* TableConditionalStyle::GetTableCellProperties(int32_t mask) const {
  return tableCellProperties_ && tableCellProperties_->GetUse(mask) ? tableCellProperties_.get()
                                                                    : nullptr;
}

// Goes through the forwarding getters, so copying between two whole-table regions writes the owner
// style's table, cell, paragraph and character properties. Row properties are copied directly, as
// both regions hold their own.
void TableConditionalStyle::CopyFrom(const TableConditionalStyle& condition) {
  GetTableProperties().CopyFrom(condition.GetTableProperties());
  tableRowProperties_->CopyFrom(*condition.tableRowProperties_);
  GetTableCellProperties().CopyFrom(condition.GetTableCellProperties());
  if (DocumentModel() == condition.DocumentModel()) {
    // The cast to the base class picks the CopyFrom overload that takes an index-based object.
    // That form is kept for two regions of one document model.
    GetParagraphProperties().CopyFrom(
        static_cast<const UndoableIndexBasedObject<ParagraphFormattingBase>&>(
            condition.GetParagraphProperties()));
    GetCharacterProperties().CopyFrom(
        static_cast<const UndoableIndexBasedObject<CharacterFormattingBase>&>(
            condition.GetCharacterProperties()));
  } else {
    // With different models the values and their used marks are carried over instead of the record
    // itself.
    CopyTableStyleParagraphValues(GetParagraphProperties(), condition.GetParagraphProperties());
    CopyTableStyleCharacterValues(GetCharacterProperties(), condition.GetCharacterProperties());
  }
}

std::unique_ptr<MergedCharacterProperties> TableConditionalStyle::GetMergedCharacterProperties()
    const {
  // Starts from this region's values and then adds the parent's region of the same kind, which
  // TableStyle merges along the rest of the chain. The call returns an empty object when no
  // ancestor has that region, so dereferencing it needs no check.
  auto merged = std::make_unique<MergedCharacterProperties>(GetCharacterProperties());
  if (TableStyle* parent = Parent())
    merged->Merge(*parent->GetMergedCharacterProperties(conditionType_));
  return merged;
}

std::unique_ptr<MergedParagraphProperties> TableConditionalStyle::GetMergedParagraphProperties()
    const {
  // The region's own values go in first because a value already taken is kept; the parent fills in
  // what is still unset.
  auto merged = std::make_unique<MergedParagraphProperties>(GetParagraphProperties());
  if (TableStyle* parent = Parent())
    merged->Merge(*parent->GetMergedParagraphProperties(conditionType_));
  return merged;
}

std::unique_ptr<MergedTableCellProperties> TableConditionalStyle::GetMergedTableCellProperties()
    const {
  // For the whole-table region these are the owner's cell properties, reached through the
  // forwarding getter.
  auto merged = std::make_unique<MergedTableCellProperties>(GetTableCellProperties());
  if (TableStyle* parent = Parent())
    merged->Merge(*parent->GetMergedTableCellProperties(conditionType_));
  return merged;
}

std::unique_ptr<MergedTableRowProperties> TableConditionalStyle::GetMergedTableRowProperties()
    const {
  // Uses the region's own row properties even for the whole table, since the row part is not
  // forwarded to the owner.
  auto merged = std::make_unique<MergedTableRowProperties>(*tableRowProperties_);
  if (TableStyle* parent = Parent())
    merged->Merge(*parent->GetMergedTableRowProperties(conditionType_));
  return merged;
}

// Differs from the merges above: the parent contributes the table properties set on the styles of
// its chain, not those of its region of this kind.
std::unique_ptr<MergedTableProperties> TableConditionalStyle::GetMergedTableProperties() const {
  auto merged = std::make_unique<MergedTableProperties>(GetTableProperties());
  if (TableStyle* parent = Parent()) merged->Merge(*parent->GetMergedTableProperties());
  return merged;
}

std::unique_ptr<MergedCharacterProperties>
TableConditionalStyle::GetMergedWithDefaultCharacterProperties() const {
  auto merged = std::make_unique<MergedCharacterProperties>(GetCharacterProperties());
  // The document defaults go in last, so they fill just what the region leaves unset. Parent
  // styles take no part in this form.
  merged->Merge(GetStylesContainer(DocumentModel()).DefaultCharacterProperties());
  return merged;
}

std::unique_ptr<MergedParagraphProperties>
TableConditionalStyle::GetMergedWithDefaultParagraphProperties() const {
  auto merged = std::make_unique<MergedParagraphProperties>(GetParagraphProperties());
  merged->Merge(GetStylesContainer(DocumentModel()).DefaultParagraphProperties());
  return merged;
}

std::unique_ptr<IndexChangedHistoryItemCore>
TableConditionalStyle::CreateParagraphPropertiesChangedHistoryItem() {
  // The getter decides which object the undo step refers to: for a whole-table region it is the
  // owner style's paragraph properties, so undo restores the style's object.
  return std::make_unique<IndexChangedHistoryItem>(PieceTable(), &GetParagraphProperties());
}
void TableConditionalStyle::OnParagraphPropertiesChanged() {
  // Text formatted through the style may have cached results that include the old values, so the
  // paragraph caches of the document are dropped after a change.
  DocumentModel()->ResetDocumentFormattingCaches(ResetFormattingCacheType::Paragraph);
}
std::unique_ptr<IndexChangedHistoryItemCore>
TableConditionalStyle::CreateCharacterPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(PieceTable(), &GetCharacterProperties());
}
void TableConditionalStyle::OnCharacterPropertiesChanged() {
  DocumentModel()->ResetDocumentFormattingCaches(ResetFormattingCacheType::Character);
}
std::unique_ptr<IndexChangedHistoryItemCore>
TableConditionalStyle::CreateCellPropertiesChangedHistoryItem(TableCellProperties& properties) {
  // Uses the object handed in instead of asking the getter, so the step refers to exactly the
  // properties that changed.
  return std::make_unique<IndexChangedHistoryItem>(PieceTable(), &properties);
}

// The region set.

TableConditionalStyleProperties::TableConditionalStyleProperties(TableStyle* owner)
    : owner_(owner) {}

TableConditionalStyleProperties::~TableConditionalStyleProperties() = default;

CustomDocumentModel* TableConditionalStyleProperties::DocumentModel() const {
  return owner_->DocumentModel();
}

// Creates the region on first request, so a call has a lasting effect: from then on
// HasNonNullStyle is true and the region takes part in the walks. Code that just wants to know
// whether a region exists should use GetItem or ContainsStyle. The enum value serves directly as
// the array index.
TableConditionalStyle& TableConditionalStyleProperties::GetStyleSafe(
    ConditionalTableStyleFormattingType condition) {
  std::unique_ptr<TableConditionalStyle>& item = items_[static_cast<size_t>(condition)];
  if (!item) item = std::make_unique<TableConditionalStyle>(owner_, condition);
  return *item;
}

// Tests for the presence of a region, not for values in it: one that sets nothing still counts.
bool TableConditionalStyleProperties::HasNonNullStyle() const {
  for (const auto& item : items_)
    if (item) return true;
  return false;
}

// Takes ownership and replaces a region of the same kind, which destroys the old one; pointers to
// it must not be kept across the call. The style must not be null.
void TableConditionalStyleProperties::AddStyle(std::unique_ptr<TableConditionalStyle> style) {
  // Read before the move on the next line, after which style is null.
  const TableRegionKind kind = style->ConditionType();
  items_[static_cast<size_t>(kind)] = std::move(style);
  wp::TableProperties& table = owner_->GetTableProperties();
  // A band region needs a band width to apply to. If the owner sets none itself, it becomes 1, so
  // single columns alternate; a width already set, say 3, is kept.
  if ((kind == TableRegionKind::EvenColumnBanding || kind == TableRegionKind::OddColumnBanding) &&
      !table.UseTableStyleColBandSize())
    table.SetTableStyleColBandSize(1);
  // The same for rows. Columns and rows have separate sizes, so adding a row band leaves the
  // column band size alone.
  if ((kind == TableRegionKind::EvenRowBanding || kind == TableRegionKind::OddRowBanding) &&
      !table.UseTableStyleRowBandSize())
    table.SetTableStyleRowBandSize(1);
  // Only the active story's tables forget their row and column types here.
  if (auto* story = dynamic_cast<PieceTable*>(DocumentModel()->GetActivePieceTableCore()))
    story->Tables().ForEach([](Table& t) { TableConditionalFormattingReset(&t).ResetFromRow(0); });
}

// Makes this set match the source kind by kind. It does not go through AddStyle, so it sets no
// default band sizes; in a style copy these arrive with the table properties that CopyProperties
// takes over first.
void TableConditionalStyleProperties::CopyFrom(
    const TableConditionalStyleProperties& conditionalProperties) {
  for (int32_t i = 0; i < kRegionCount; ++i) {
    const auto kind = static_cast<TableRegionKind>(i);
    // A region missing in the source is removed here as well. Keeping it would leave formatting
    // that the source does not have.
    if (const TableConditionalStyle* source = conditionalProperties.GetItem(kind))
      GetStyleSafe(kind).CopyFrom(*source);
    else
      items_[static_cast<size_t>(i)].reset();
  }
}

// Table styles.

TableStyle::TableStyle(CustomDocumentModel* documentModel, const String& styleName,
                       TableStyle* parent)
    : ParagraphPropertiesBasedStyle(documentModel, styleName, parent) {
  // The base constructor has run by now, so the model and its main part can be reached. The parent
  // may be null, as CopyToWithDepth shows by linking it later.
  CustomPieceTable* pieceTable = MainPart();
  characterProperties_ = std::make_unique<wp::CharacterProperties>(this);
  tableProperties_ = std::make_unique<wp::TableProperties>(pieceTable);
  tableRowProperties_ = std::make_unique<TableRowProperties>(pieceTable);
  tableCellProperties_ = std::make_unique<TableCellProperties>(pieceTable, this);
  // The region set starts empty; regions come with GetStyleSafe, AddStyle or CopyFrom.
  conditionalStyleProperties_ = std::make_unique<TableConditionalStyleProperties>(this);
  characterProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
  tableProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
  tableRowProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
  tableCellProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
}

TableStyle::~TableStyle() {
  // The regions refer to the style's own objects.
  conditionalStyleProperties_.reset();
}

// Guards the lookups and merges by row and column type: asking a deleted style raises an internal
// error instead of returning formatting from it.
void TableStyle::CheckNotDeleted() const {
  if (Deleted()) RaiseInternalError();
}

bool TableStyle::HasConditionalStyleProperties() const {
  return conditionalStyleProperties_->HasNonNullStyle();
}
// Looks at this style alone. A band region that a parent defines does not count, unlike in
// HasRowStyle and HasColumnStyle, which may ask the parents.
bool TableStyle::HasRowBandingStyleProperties() const {
  return conditionalStyleProperties_->ContainsStyle(TableRegionKind::OddRowBanding) ||
         conditionalStyleProperties_->ContainsStyle(TableRegionKind::EvenRowBanding);
}
bool TableStyle::HasColumnBandingStyleProperties() const {
  return conditionalStyleProperties_->ContainsStyle(TableRegionKind::OddColumnBanding) ||
         conditionalStyleProperties_->ContainsStyle(TableRegionKind::EvenColumnBanding);
}

// Finds the object that supplies one character value for a cell. Regions are tried first, through
// the whole chain, then the properties set on the styles themselves. Null means that nothing in
// the chain sets the value and the caller has to fall back. The returned object belongs to a
// region or style and is not a copy.
wp::CharacterProperties* TableStyle::GetCharacterProperties(
    RichTextUsedCharacterFormattingOption mask, ConditionalRowType rowType,
    ConditionalColumnType columnType) {
  CheckNotDeleted();
  if (TableConditionalStyle* region = WalkTableStyleRegions(
          this, rowType, columnType,
          [mask](TableConditionalStyle& s) { return s.GetCharacterProperties().UseVal(mask); }))
    return &region->GetCharacterProperties();
  // Reached when no applicable region uses the value. The nearest style that does wins, so a value
  // set here hides the same one in a parent.
  TableStyle* own = FirstInTableStyleChain(
      this, [mask](TableStyle& s) { return s.characterProperties_->UseVal(mask); });
  return own ? own->characterProperties_.get() : nullptr;
}

wp::ParagraphProperties* TableStyle::GetParagraphProperties(
    RichTextUsedParagraphFormattingOption mask, ConditionalRowType rowType,
    ConditionalColumnType columnType) {
  CheckNotDeleted();
  // The walk asks the forwarding getter, so a whole-table region answers with its owner's
  // paragraph properties.
  if (TableConditionalStyle* region = WalkTableStyleRegions(
          this, rowType, columnType,
          [mask](TableConditionalStyle& s) { return s.GetParagraphProperties().UseVal(mask); }))
    return &region->GetParagraphProperties();
  TableStyle* own = FirstInTableStyleChain(
      this, [mask](TableStyle& s) { return s.GetParagraphProperties().UseVal(mask); });
  return own ? &own->GetParagraphProperties() : nullptr;
}

TableCellProperties* TableStyle::GetTableCellProperties(int32_t mask, ConditionalRowType rowType,
                                                        ConditionalColumnType columnType) {
  CheckNotDeleted();
  // The masked getter is the test and the plain one gives the result. That is sound because a
  // region that passes the test holds cell properties of its own.
  if (TableConditionalStyle* region = WalkTableStyleRegions(
          this, rowType, columnType,
          [mask](TableConditionalStyle& s) { return s.GetTableCellProperties(mask) != nullptr; }))
    return &region->GetTableCellProperties();
  TableStyle* own = FirstInTableStyleChain(
      this, [mask](TableStyle& s) { return s.tableCellProperties_->GetUse(mask); });
  return own ? own->tableCellProperties_.get() : nullptr;
}

// A row has no column position, so the walk runs with a Normal column. Corner and column regions
// drop out: a first row is looked up in FirstRow and then in WholeTable.
TableRowProperties* TableStyle::GetTableRowProperties(int32_t mask, ConditionalRowType rowType) {
  CheckNotDeleted();
  if (TableConditionalStyle* region = WalkTableStyleRegions(
          this, rowType, ConditionalColumnType::Normal,
          [mask](TableConditionalStyle& s) { return s.GetTableRowProperties(mask) != nullptr; }))
    return &region->GetTableRowProperties();
  TableStyle* own = FirstInTableStyleChain(
      this, [mask](TableStyle& s) { return s.tableRowProperties_->GetUse(mask); });
  return own ? own->tableRowProperties_.get() : nullptr;
}

// Finds the table properties that supply one value, usually a border, for a cell. On return
// insideBorder tells the caller whether the inside border has to be read from the result instead
// of the outer one asked for, so it must be looked at together with the returned pointer.
wp::TableProperties* TableStyle::GetTableProperties(int32_t mask, ConditionalRowType rowType,
                                                    bool& insideBorder, bool isBorderCell,
                                                    ConditionalColumnType columnType) {
  CheckNotDeleted();
  // A parent repeating the lookup walks a part of the same regions again, so its regions
  // can add nothing: the chain's own properties follow directly.
  if (TableConditionalStyle* region =
          GetConditionalPropertiesSource(rowType, columnType, insideBorder, isBorderCell, mask))
    return &region->GetTableProperties();
  // For the styles' own properties the table as a whole is the frame: a border cell is asked about
  // the outer border, another cell about the inside one, and the flag says which.
  insideBorder = !isBorderCell;
  const int32_t translated = TablePropertiesOptions::OuterOrInside(mask, isBorderCell);
  TableStyle* own = FirstInTableStyleChain(
      this, [translated](TableStyle& s) { return s.tableProperties_->GetUse(translated); });
  return own ? own->tableProperties_.get() : nullptr;
}

wp::TableProperties* TableStyle::GetTableProperties(int32_t mask, ConditionalRowType rowType,
                                                    ConditionalColumnType columnType) {
  // For callers that do not distinguish inside borders. Passing true asks as for a border cell,
  // for which the flag comes back false in each part, so it can be dropped.
  bool insideBorder = false;
  return GetTableProperties(mask, rowType, insideBorder, true, columnType);
}

TableConditionalStyle* TableStyle::GetConditionalPropertiesSource(ConditionalRowType rowType,
                                                                  ConditionalColumnType columnType,
                                                                  const MaskPredicate& predicate) {
  // The predicate is held by reference, which is enough because the walk ends before this method
  // returns.
  return WalkTableStyleRegions(this, rowType, columnType,
                               [&predicate](TableConditionalStyle& s) { return predicate(s); });
}

// Works like WalkTableStyleRegions but may ask each region for a different mask, since one side of
// a cell can lie on the edge of one region and inside another. Take the left border of a cell that
// is not a border cell: a row region is asked for its inside border, a column region for its outer
// one.
TableConditionalStyle* TableStyle::GetConditionalPropertiesSource(ConditionalRowType rowType,
                                                                  ConditionalColumnType columnType,
                                                                  bool& insideBorder,
                                                                  bool isBorderCell, int32_t mask) {
  // Preset for the case where no region matches; the flag is written again just before a match is
  // returned.
  insideBorder = !isBorderCell;
  // The top and bottom of a cell are edges of its row, so such a mask keeps its outer meaning in
  // row regions even for an inner cell.
  const bool rowEdge = isBorderCell || (mask & (TablePropertiesOptions::MaskUseTopBorder |
                                                TablePropertiesOptions::MaskUseBottomBorder));
  // The counterpart for columns: left and right lie on the column's edge, while top and bottom
  // separate cells within it.
  const bool columnEdge = isBorderCell || (mask & (TablePropertiesOptions::MaskUseLeftBorder |
                                                   TablePropertiesOptions::MaskUseRightBorder));
  const TableStyleApplicableRegions regions(rowType, columnType);
  for (int32_t i = 0; i < regions.count; ++i) {
    const TableStyleApplicableRegions::Entry& entry = regions.items[static_cast<size_t>(i)];
    int32_t asked = mask;
    bool inside = false;
    switch (entry.step) {
      // A corner region covers a single cell, so its sides are outer borders and the mask is asked
      // unchanged.
      case TableRegionWalkStep::Corner:
        break;
      case TableRegionWalkStep::Row:
      case TableRegionWalkStep::RowBand:
        // The mask and the flag are set from the same condition. If they disagreed, the caller
        // would read a border other than the one that matched.
        asked = TablePropertiesOptions::OuterOrInside(mask, rowEdge);
        inside = !rowEdge;
        break;
      case TableRegionWalkStep::Column:
      case TableRegionWalkStep::ColumnBand:
        asked = TablePropertiesOptions::OuterOrInside(mask, columnEdge);
        inside = !columnEdge;
        break;
      case TableRegionWalkStep::WholeTable:
        asked = TablePropertiesOptions::OuterOrInside(mask, isBorderCell);
        inside = !isBorderCell;
        break;
    }
    // Captures the translated mask by value, so the chain search for this region tests the form
    // chosen in the switch and not the caller's mask.
    auto accept = [asked](TableConditionalStyle& s) {
      return s.GetTableProperties(asked) != nullptr;
    };
    if (TableConditionalStyle* found = FindTableRegionInChain(this, entry.kind, accept)) {
      insideBorder = inside;
      return found;
    }
  }
  return nullptr;
}

// Searches one region kind along the chain, without falling back to other regions. On false,
// result is left as it was, so the caller must check the return value before using it.
bool TableStyle::TryGetConditionalStyle(ConditionalTableStyleFormattingType styleType,
                                        const MaskPredicate& predicate,
                                        TableConditionalStyle*& result) {
  auto accept = [&predicate](TableConditionalStyle& s) { return predicate(s); };
  if (TableConditionalStyle* found = FindTableRegionInChain(this, styleType, accept)) {
    result = found;
    return true;
  }
  return false;
}

bool TableStyle::TryGetConditionalStyle(ConditionalTableStyleFormattingType styleType, int32_t mask,
                                        TableConditionalStyle*& result) {
  return TryGetConditionalStyle(
      styleType, [mask](TableConditionalStyle& s) { return s.GetTableProperties(mask) != nullptr; },
      result);
}

// Sets a bit for each applicable region that this style holds itself; parents are not asked. For a
// FirstRow and FirstColumn cell in a style with FirstRow and LastRow regions, just the FirstRow
// bit is set.
RichTextConditionalTableStyleFormattingTypes TableStyle::GetConditionalPropertiesMask(
    ConditionalRowType rowType, ConditionalColumnType columnType) const {
  RichTextConditionalTableStyleFormattingTypes result = 0;
  const TableStyleApplicableRegions regions(rowType, columnType);
  for (int32_t i = 0; i < regions.count; ++i) {
    const TableRegionKind kind = regions.items[static_cast<size_t>(i)].kind;
    if (conditionalStyleProperties_->ContainsStyle(kind)) result |= ConditionalFormattingBit(kind);
  }
  return result;
}

bool TableStyle::HasRowStyle(ConditionalRowType conditionalRowType) const {
  // A style that holds regions answers for itself; one without asks its parent.
  int32_t depth = 0;
  for (const TableStyle* s = this; s && depth < kMaxTableStyleChainDepth;
       s = s->Parent(), ++depth) {
    const TableConditionalStyleProperties& set = *s->conditionalStyleProperties_;
    if (!set.HasNonNullStyle()) continue;
    // The corner cells lie in the row, so a style with just a TopLeftCell region still has a
    // first-row style. Row types other than first and last match neither test, and the method ends
    // with false.
    if (conditionalRowType == ConditionalRowType::FirstRow)
      return set.ContainsStyle(TableRegionKind::FirstRow) ||
             set.ContainsStyle(TableRegionKind::TopLeftCell) ||
             set.ContainsStyle(TableRegionKind::TopRightCell);
    if (conditionalRowType == ConditionalRowType::LastRow)
      return set.ContainsStyle(TableRegionKind::LastRow) ||
             set.ContainsStyle(TableRegionKind::BottomLeftCell) ||
             set.ContainsStyle(TableRegionKind::BottomRightCell);
  }
  return false;
}

// The column counterpart of HasRowStyle, with the same rule about who answers: if this style has
// just a LastRow region, the result for FirstColumn is false even when a parent defines
// FirstColumn.
bool TableStyle::HasColumnStyle(ConditionalColumnType conditionalColumnType) const {
  int32_t depth = 0;
  for (const TableStyle* s = this; s && depth < kMaxTableStyleChainDepth;
       s = s->Parent(), ++depth) {
    const TableConditionalStyleProperties& set = *s->conditionalStyleProperties_;
    if (!set.HasNonNullStyle()) continue;
    // Both corners on the left count, top and bottom, since the first column runs through them.
    if (conditionalColumnType == ConditionalColumnType::FirstColumn)
      return set.ContainsStyle(TableRegionKind::FirstColumn) ||
             set.ContainsStyle(TableRegionKind::TopLeftCell) ||
             set.ContainsStyle(TableRegionKind::BottomLeftCell);
    if (conditionalColumnType == ConditionalColumnType::LastColumn)
      return set.ContainsStyle(TableRegionKind::LastColumn) ||
             set.ContainsStyle(TableRegionKind::TopRightCell) ||
             set.ContainsStyle(TableRegionKind::BottomRightCell);
  }
  return false;
}

// Merged lookups. A parent's own merge would walk a part of the same regions again (a
// value already taken wins), so each level adds only its own properties after the walk.

void TableStyle::MergeConditionalProperties(MergedCharacterProperties& mergedProperties,
                                            ConditionalRowType rowType,
                                            ConditionalColumnType columnType) {
  // Adds the regions of this one style, most specific first, because a later Merge does not
  // replace a value already taken. Walking the chain is left to the caller.
  const TableStyleApplicableRegions regions(rowType, columnType);
  for (int32_t i = 0; i < regions.count; ++i)
    if (TableConditionalStyle* region =
            conditionalStyleProperties_->GetItem(regions.items[static_cast<size_t>(i)].kind))
      mergedProperties.Merge(region->GetCharacterProperties());
}

std::unique_ptr<MergedCharacterProperties> TableStyle::GetMergedCharacterProperties(
    ConditionalRowType rowType, ConditionalColumnType columnType) {
  CheckNotDeleted();
  auto merged = std::make_unique<MergedCharacterProperties>();
  // Finishes one style before going to its parent: first the style's regions, then its own
  // characters. A size set directly on this style therefore precedes one in a parent's FirstRow
  // region.
  ForEachInTableStyleChain(this, [&](TableStyle& s) {
    s.MergeConditionalProperties(*merged, rowType, columnType);
    merged->Merge(*s.characterProperties_);
  });
  return merged;
}

std::unique_ptr<MergedParagraphProperties> TableStyle::GetMergedParagraphProperties(
    ConditionalRowType rowType, ConditionalColumnType columnType) {
  CheckNotDeleted();
  auto merged = std::make_unique<MergedParagraphProperties>();
  // Here the regions of the whole chain come before the properties of the styles. The lambda
  // returns false so that the walk does not stop and each applicable region is merged.
  WalkTableStyleRegions(this, rowType, columnType, [&](TableConditionalStyle& s) {
    merged->Merge(s.GetParagraphProperties());
    return false;
  });
  ForEachInTableStyleChain(this, [&](TableStyle& s) { merged->Merge(s.GetParagraphProperties()); });
  return merged;
}

std::unique_ptr<MergedTableCellProperties> TableStyle::GetMergedTableCellProperties(
    ConditionalRowType rowType, ConditionalColumnType columnType) {
  CheckNotDeleted();
  // The merge is built from the style's own cell properties, so they take precedence over the
  // regions that follow.
  auto merged = std::make_unique<MergedTableCellProperties>(*tableCellProperties_);
  WalkTableStyleRegions(this, rowType, columnType, [&](TableConditionalStyle& s) {
    merged->Merge(s.GetTableCellProperties());
    return false;
  });
  // Starts at the parent because this style's own properties are already in the result. A null
  // parent makes the loop do nothing.
  ForEachInTableStyleChain(Parent(),
                           [&](TableStyle& s) { merged->Merge(*s.tableCellProperties_); });
  return merged;
}

std::unique_ptr<MergedTableCellProperties> TableStyle::GetMergedTableCellProperties() {
  // With Normal for both, the whole-table region is the one region that applies.
  return GetMergedTableCellProperties(ConditionalRowType::Normal, ConditionalColumnType::Normal);
}

std::unique_ptr<MergedTableRowProperties> TableStyle::GetMergedTableRowProperties(
    ConditionalRowType rowType) {
  CheckNotDeleted();
  auto merged = std::make_unique<MergedTableRowProperties>(*tableRowProperties_);
  // As in the masked row lookup, the Normal column keeps corner and column regions out of a row's
  // properties.
  WalkTableStyleRegions(this, rowType, ConditionalColumnType::Normal,
                        [&](TableConditionalStyle& s) {
                          merged->Merge(s.GetTableRowProperties());
                          return false;
                        });
  ForEachInTableStyleChain(Parent(), [&](TableStyle& s) { merged->Merge(*s.tableRowProperties_); });
  return merged;
}

std::unique_ptr<MergedTableRowProperties> TableStyle::GetMergedTableRowProperties() {
  return GetMergedTableRowProperties(ConditionalRowType::Normal);
}

// Uses no regions: the result is this style's table properties, completed by those of its
// ancestors.
std::unique_ptr<MergedTableProperties> TableStyle::GetMergedTableProperties() {
  CheckNotDeleted();
  auto merged = std::make_unique<MergedTableProperties>(*tableProperties_);
  ForEachInTableStyleChain(Parent(), [&](TableStyle& s) { merged->Merge(*s.tableProperties_); });
  return merged;
}

// Merges one region kind along the chain and, unlike the form by row and column type, adds no
// properties of the styles themselves unless the kind is the whole table, whose getter forwards to
// them. The result is not null, which the region merges rely on when they dereference it.
std::unique_ptr<MergedCharacterProperties> TableStyle::GetMergedCharacterProperties(
    ConditionalTableStyleFormattingType conditionType) {
  std::unique_ptr<MergedCharacterProperties> merged =
      MergeOneTableRegion<MergedCharacterProperties>(
          this, conditionType,
          [](TableConditionalStyle & r) -> auto& { return r.GetCharacterProperties(); });
  return merged ? std::move(merged) : std::make_unique<MergedCharacterProperties>();
}

std::unique_ptr<MergedParagraphProperties> TableStyle::GetMergedParagraphProperties(
    ConditionalTableStyleFormattingType conditionType) {
  std::unique_ptr<MergedParagraphProperties> merged =
      MergeOneTableRegion<MergedParagraphProperties>(
          this, conditionType,
          [](TableConditionalStyle & r) -> auto& { return r.GetParagraphProperties(); });
  return merged ? std::move(merged) : std::make_unique<MergedParagraphProperties>();
}

std::unique_ptr<MergedTableCellProperties> TableStyle::GetMergedTableCellProperties(
    ConditionalTableStyleFormattingType conditionType) {
  std::unique_ptr<MergedTableCellProperties> merged =
      MergeOneTableRegion<MergedTableCellProperties>(
          this, conditionType,
          [](TableConditionalStyle & r) -> auto& { return r.GetTableCellProperties(); });
  // The cell form needs the helper to build an empty object from an empty info and default
  // options.
  return merged ? std::move(merged) : EmptyMergedTableCell();
}

std::unique_ptr<MergedTableRowProperties> TableStyle::GetMergedTableRowProperties(
    ConditionalTableStyleFormattingType conditionType) {
  std::unique_ptr<MergedTableRowProperties> merged = MergeOneTableRegion<MergedTableRowProperties>(
      this, conditionType,
      [](TableConditionalStyle & r) -> auto& { return r.GetTableRowProperties(); });
  // Row properties come from the region itself for each kind, the whole table included.
  return merged ? std::move(merged) : EmptyMergedTableRow();
}

// Combines this style's regions, its own characters and the document defaults, in that order of
// precedence. Parents are not included; ApplyPropertiesDiff uses this form to compare a copy with
// its source.
std::unique_ptr<MergedCharacterProperties> TableStyle::GetMergedWithDefaultCharacterProperties(
    ConditionalRowType rowType, ConditionalColumnType columnType) {
  CheckNotDeleted();
  auto merged = std::make_unique<MergedCharacterProperties>();
  MergeConditionalProperties(*merged, rowType, columnType);
  merged->Merge(*characterProperties_);
  merged->Merge(Container().DefaultCharacterProperties());
  return merged;
}

std::unique_ptr<MergedTableProperties> TableStyle::GetMergedWithDefaultTableProperties() {
  std::unique_ptr<MergedTableProperties> merged = GetMergedTableProperties();
  // Merged after the chain, so a default counts just where neither the style nor an ancestor sets
  // the value.
  merged->Merge(DefaultTablePropertiesOf(DocumentModel()).GetDefaultTableProperties());
  return merged;
}

std::unique_ptr<MergedTableRowProperties> TableStyle::GetMergedWithDefaultTableRowProperties() {
  // The form without arguments stands for a Normal row, so first-row, last-row and band regions do
  // not enter the result.
  std::unique_ptr<MergedTableRowProperties> merged = GetMergedTableRowProperties();
  merged->Merge(DefaultTablePropertiesOf(DocumentModel()).GetDefaultTableRowProperties());
  return merged;
}

std::unique_ptr<MergedTableCellProperties> TableStyle::GetMergedWithDefaultTableCellProperties() {
  std::unique_ptr<MergedTableCellProperties> merged = GetMergedTableCellProperties();
  // Must come last: merged earlier, the defaults would take the place of values that a parent
  // sets.
  merged->Merge(DefaultTablePropertiesOf(DocumentModel()).GetDefaultTableCellProperties());
  return merged;
}

// Copying.

int32_t TableStyle::Copy(CustomDocumentModel* target) {
  int32_t index = -1;
  // The batch is opened once around the whole recursion, so the parents that are copied along fall
  // into the same update.
  InTableStyleBatch(target, [&] { index = CopyWithDepth(target, 0); });
  return index;
}

int32_t TableStyle::CopyWithDepth(CustomDocumentModel* target, int32_t depth) {
  TableStyleCollection& styles = GetTableStylesContainer(target).TableStyles();
  // Styles are matched by name. If the target already has one of this name, its index is returned
  // and the style is not overwritten, even if its formatting differs. This also lets several
  // styles share one copied parent.
  const int32_t existing = styles.GetStyleIndexByName(StyleName());
  if (existing >= 0) return existing;
  // Release gives up ownership before the call, so the copy passes to the collection as a plain
  // pointer.
  return styles.AddNewStyle(CopyToWithDepth(target, depth).release());
}

// Returns a copy that is not yet in the target's collection and belongs to the caller. Its
// parents, however, are added to the target on the way if their names are not there.
std::unique_ptr<TableStyle> TableStyle::CopyTo(CustomDocumentModel* target) {
  std::unique_ptr<TableStyle> copy;
  InTableStyleBatch(target, [&] { copy = CopyToWithDepth(target, 0); });
  return copy;
}

std::unique_ptr<TableStyle> TableStyle::CopyToWithDepth(CustomDocumentModel* target,
                                                        int32_t depth) {
  auto copy = std::make_unique<TableStyle>(target);
  copy->SetStyleName(StyleName());
  // Comes before the regions and the parent, so the copy first holds the source's direct values.
  copy->CopyProperties(*this);
  // Skipped when the source has no regions; the new style's set is empty already.
  if (HasConditionalStyleProperties())
    copy->ConditionalStyleProperties().CopyFrom(*conditionalStyleProperties_);
  // Depth is 0 for the style being copied and grows by one per ancestor. At the limit the copy is
  // left without a parent, which also ends the recursion.
  if (TableStyle* parent = Parent(); parent && depth < kMaxTableStyleChainDepth) {
    const int32_t index = parent->CopyWithDepth(target, depth + 1);
    copy->SetParent(GetTableStylesContainer(target).TableStyles().GetItem(index));
  }
  // Left until the end, because the comparison reads the copy's merged values and needs its
  // properties and parent in place.
  ApplyPropertiesDiff(*copy);
  return copy;
}

void TableStyle::CopyProperties(ParagraphPropertiesBasedStyle& source) {
  ParagraphPropertiesBasedStyle::CopyProperties(source);
  // Runs even if the source turns out not to be a table style: the paragraph part has been copied
  // by then, and the tables must work out their conditional formatting again.
  TableConditionalFormattingReset::ResetAllTables(DocumentModel());
  auto* style = dynamic_cast<TableStyle*>(&source);
  // A source of another style kind has no table, row, cell or character parts to take here, so
  // just the paragraph part is copied.
  if (!style) return;
  tableProperties_->CopyFrom(*style->tableProperties_);
  tableRowProperties_->CopyFrom(*style->tableRowProperties_);
  tableCellProperties_->CopyFrom(*style->tableCellProperties_);
  // Copied by value, since the source may belong to another document model.
  CopyTableStyleCharacterValues(*characterProperties_, *style->characterProperties_);
}

// Called on the source with its copy as the argument. Each call gets the copy's properties, the
// copy's merged values and then the source's, so differences such as unlike document defaults can
// be settled on the copy. The merged objects are temporaries that live until the end of the call,
// so their Info() must not be kept.
void TableStyle::ApplyPropertiesDiff(TableStyle& style) {
  ParagraphProperties::ApplyPropertiesDiff(style.GetParagraphProperties(),
                                           style.GetMergedWithDefaultParagraphProperties()->Info(),
                                           GetMergedWithDefaultParagraphProperties()->Info());
  CharacterProperties::ApplyPropertiesDiff(
      *style.characterProperties_,
      style
          .GetMergedWithDefaultCharacterProperties(ConditionalRowType::Normal,
                                                   ConditionalColumnType::Normal)
          ->Info(),
      GetMergedWithDefaultCharacterProperties(ConditionalRowType::Normal,
                                              ConditionalColumnType::Normal)
          ->Info());
}

void TableStyle::MergeParentProperties() {
  ParagraphPropertiesBasedStyle::MergeParentProperties();
  TableStyle* parent = Parent();
  // Without a parent there is nothing more to take over.
  if (!parent) return;
  // Takes the direct parent's own values, not the merged values of its chain, and leaves the
  // regions of both styles alone.
  tableProperties_->Merge(*parent->tableProperties_);
  tableRowProperties_->Merge(*parent->tableRowProperties_);
  tableCellProperties_->Merge(*parent->tableCellProperties_);
  characterProperties_->Merge(*parent->characterProperties_);
}

std::unique_ptr<IndexChangedHistoryItemCore> TableStyle::CreateCellPropertiesChangedHistoryItem(
    TableCellProperties& properties) {
  // The piece table is taken from the properties passed in, so the history step lands with the
  // object that changed.
  return std::make_unique<IndexChangedHistoryItem>(properties.PieceTable(), &properties);
}

std::unique_ptr<IndexChangedHistoryItemCore>
TableStyle::CreateCharacterPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(MainPart(), characterProperties_.get());
}

void TableStyle::OnCharacterPropertiesChanged() {
  // Drops cached character formatting, which may still contain the style's old values.
  DocumentModel()->ResetDocumentFormattingCaches(ResetFormattingCacheType::Character);
}

}  // namespace qv::wp
