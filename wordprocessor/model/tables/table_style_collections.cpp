// Table cell styles, the table and cell style collections and their built-in styles.
#include "wordprocessor/model/tables/table_style_collections.h"

#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// Runs the body between BeginUpdate and EndUpdate on the model. The catch branch closes the
// bracket before rethrowing; without it an exception in the body would leave the model in its
// update state.
template <typename Body>
void InTableCellStyleBatch(CustomDocumentModel* model, Body body) {
  model->BeginUpdate();
  try {
    body();
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

// Walks from the given style up through its parents, nearest first, and stops at the first one the
// body accepts. A body that returns false throughout turns the search into a visit of the whole
// chain, which is how the merged lookups use it. A null start yields null, so callers may pass
// Parent() unchecked. At most kMaxTableStyleChainDepth styles are visited, the start included.
template <typename Body>
TableCellStyle* FirstInTableCellStyleChain(TableCellStyle* style, Body body) {
  int32_t depth = 0;
  for (TableCellStyle* s = style; s && depth < kMaxTableStyleChainDepth; s = s->Parent(), ++depth)
    if (body(*s)) return s;
  return nullptr;
}

// Built-in values carry no history: each value object is written inside its
// initialisation bracket, and the use mask is set at once.
void SetBuiltInMargin(MarginUnitBase& margin, int32_t modelUnits) {
  margin.BeginInit();
  margin.SetType(WidthUnitType::ModelUnits);
  margin.SetValue(modelUnits);
  margin.EndInit();
}
// The width is expected in model units, already converted by the caller; the line style is fixed
// to Single.
void SetBuiltInBorder(BorderBase& border, int32_t width) {
  border.BeginInit();
  border.SetStyle(BorderLineStyle::Single);
  border.SetWidth(width);
  border.EndInit();
}
// The new options object replaces the whole use mask instead of adding to it, so one call has to
// name every value the style sets. A value written without its use bit would not be found by the
// masked lookups, which test the bit and not the value.
template <typename TOptions>
void SetBuiltInMask(UndoableIndexBasedObject<TOptions>& properties, int32_t mask) {
  properties.BeginInit();
  properties.CopyFrom(TOptions(mask));
  properties.EndInit();
}

// A twip is 1/20 of a point. The result depends on the document's own unit converter, so converted
// numbers must not be carried from one model to another.
int32_t Twips(CustomDocumentModel* model, int32_t twips) {
  return model->GetUnitConverter()->TwipsToModelUnits(twips);
}

}  // namespace

// Cell styles.

TableCellStyle::TableCellStyle(CustomDocumentModel* documentModel, const String& styleName,
                               TableCellStyle* parent)
    : ParagraphPropertiesBasedStyle(documentModel, styleName, parent),
      characterProperties_(std::make_unique<wp::CharacterProperties>(this)),
      tableCellProperties_(std::make_unique<TableCellProperties>(MainPart(), this)) {
  // Text and cells using the style can be anywhere in the document, so a change to either object
  // is reported as affecting all of it.
  characterProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
  tableCellProperties_->OnObtainAffectedRange.Add(&ReportWholeDocumentRange);
}

TableCellStyle::~TableCellStyle() = default;

void TableCellStyle::CheckNotDeleted() const {
  if (Deleted()) RaiseInternalError();
}

// Nearest style in the chain that sets the value wins. The row and column types are ignored,
// because a cell style is resolved through its parents alone and has no regions to choose from.
// The returned object stays owned by the style it was found in, possibly an ancestor, so writing
// through it changes that style and everything based on it.
wp::CharacterProperties* TableCellStyle::GetCharacterProperties(
    RichTextUsedCharacterFormattingOption mask, ConditionalRowType, ConditionalColumnType) {
  CheckNotDeleted();
  TableCellStyle* found = FirstInTableCellStyleChain(
      this, [mask](TableCellStyle& s) { return s.characterProperties_->UseVal(mask); });
  return found ? found->characterProperties_.get() : nullptr;
}

wp::ParagraphProperties* TableCellStyle::GetParagraphProperties(
    RichTextUsedParagraphFormattingOption mask, ConditionalRowType, ConditionalColumnType) {
  CheckNotDeleted();
  TableCellStyle* found = FirstInTableCellStyleChain(
      this, [mask](TableCellStyle& s) { return s.GetParagraphProperties().UseVal(mask); });
  return found ? &found->GetParagraphProperties() : nullptr;
}

TableCellProperties* TableCellStyle::GetTableCellProperties(int32_t mask) {
  CheckNotDeleted();
  TableCellStyle* found = FirstInTableCellStyleChain(
      this, [mask](TableCellStyle& s) { return s.tableCellProperties_->GetUse(mask); });
  return found ? found->tableCellProperties_.get() : nullptr;
}

// Starts from an empty accumulator and merges this style first, then each parent, so nearer styles
// take precedence. The order of the walk is what gives a child's value priority over its parent's.
std::unique_ptr<MergedCharacterProperties> TableCellStyle::GetMergedCharacterProperties(
    ConditionalRowType, ConditionalColumnType) {
  CheckNotDeleted();
  auto merged = std::make_unique<MergedCharacterProperties>();
  FirstInTableCellStyleChain(this, [&](TableCellStyle& s) {
    merged->Merge(*s.characterProperties_);
    return false;
  });
  return merged;
}

std::unique_ptr<MergedParagraphProperties> TableCellStyle::GetMergedParagraphProperties() {
  CheckNotDeleted();
  auto merged = std::make_unique<MergedParagraphProperties>();
  FirstInTableCellStyleChain(this, [&](TableCellStyle& s) {
    merged->Merge(s.GetParagraphProperties());
    return false;
  });
  return merged;
}

// The accumulator is seeded with this style's own values, so the walk begins at the parent;
// starting it at this style would merge the same object twice. Without a parent the walk does
// nothing and the own values are the result.
std::unique_ptr<MergedTableCellProperties> TableCellStyle::GetMergedTableCellProperties() {
  CheckNotDeleted();
  auto merged = std::make_unique<MergedTableCellProperties>(*tableCellProperties_);
  FirstInTableCellStyleChain(Parent(), [&](TableCellStyle& s) {
    merged->Merge(*s.tableCellProperties_);
    return false;
  });
  return merged;
}

std::unique_ptr<MergedCharacterProperties> TableCellStyle::GetMergedWithDefaultCharacterProperties(
    ConditionalRowType, ConditionalColumnType) {
  CheckNotDeleted();
  auto merged = std::make_unique<MergedCharacterProperties>(*characterProperties_);
  merged->Merge(Container().DefaultCharacterProperties());
  return merged;
}

// A deleted style is refused inside GetMergedTableCellProperties, so no separate check is made
// here. The defaults are merged last and fill only what the chain left unset.
std::unique_ptr<MergedTableCellProperties>
TableCellStyle::GetMergedWithDefaultTableCellProperties() {
  std::unique_ptr<MergedTableCellProperties> merged = GetMergedTableCellProperties();
  auto* defaults =
      DocumentModel() ? DocumentModel()->GetDefaultTablePropertiesContainer() : nullptr;
  // A style without a document, or a document without default table properties, raises the
  // internal error; no partly resolved result is returned.
  if (!defaults) RaiseInternalError();
  merged->Merge(defaults->GetDefaultTableCellProperties());
  return merged;
}

// One update bracket covers the style and all parents copied with it, since the recursion goes
// through CopyWithDepth and not back through this method.
int32_t TableCellStyle::Copy(CustomDocumentModel* target) {
  int32_t index = -1;
  InTableCellStyleBatch(target, [&] { index = CopyWithDepth(target, 0); });
  return index;
}

// A style of the same name in the target is taken as the match and its index returned as it is,
// with nothing copied or compared. This also ends the recursion early when a parent is already
// there.
int32_t TableCellStyle::CopyWithDepth(CustomDocumentModel* target, int32_t depth) {
  TableCellStyleCollection& styles = GetTableStylesContainer(target).TableCellStyles();
  const int32_t existing = styles.GetStyleIndexByName(StyleName());
  if (existing >= 0) return existing;
  // The copy is complete, parents included, before it is added, so newly added parents come before
  // their child. Ownership passes to the collection with release().
  return styles.AddNewStyle(CopyToWithDepth(target, depth).release());
}

// The returned copy is not in the target's collection and belongs to the caller, but any parents
// it needed have already been added there.
std::unique_ptr<TableCellStyle> TableCellStyle::CopyTo(CustomDocumentModel* target) {
  std::unique_ptr<TableCellStyle> copy;
  InTableCellStyleBatch(target, [&] { copy = CopyToWithDepth(target, 0); });
  return copy;
}

// Builds the copy in a fixed order: own values, name, parent, then the differences that remain.
std::unique_ptr<TableCellStyle> TableCellStyle::CopyToWithDepth(CustomDocumentModel* target,
                                                                int32_t depth) {
  auto copy = std::make_unique<TableCellStyle>(target);
  copy->CopyProperties(*this);
  copy->SetStyleName(StyleName());
  // Parents are copied recursively, one level deeper each time. With the limit at 128, a style
  // reached at depth 128 is still copied but gets no parent, which ends the recursion even on a
  // looped chain.
  if (TableCellStyle* parent = Parent(); parent && depth < kMaxTableStyleChainDepth) {
    const int32_t index = parent->CopyWithDepth(target, depth + 1);
    // The parent is fetched by index from the target's collection, because it may be a style that
    // already existed there under the same name and not a copy of this one's parent.
    copy->SetParent(GetTableStylesContainer(target).TableCellStyles().GetItem(index));
  }
  // Must come last: it compares the merged values of the finished copy with this style's and
  // writes to the copy. Run before CopyProperties, its corrections would be overwritten.
  ApplyPropertiesDiff(*copy);
  return copy;
}

void TableCellStyle::CopyProperties(ParagraphPropertiesBasedStyle& source) {
  ParagraphPropertiesBasedStyle::CopyProperties(source);
  auto* style = dynamic_cast<TableCellStyle*>(&source);
  // A source that is another kind of paragraph-based style contributes only what the base class
  // copied.
  if (!style) return;
  tableCellProperties_->CopyFrom(*style->tableCellProperties_);
  // Character values are passed by value, as the record's info together with its use options,
  // because the source may belong to another document.
  const CharacterFormattingBase& record = style->characterProperties_->Info();
  characterProperties_->CopyFrom(MergedCharacterProperties(*record.Info(), record.Options()));
}

// Writes to the target's own properties, never to this style's. Both sides are compared after
// merging with the defaults of their own documents, so a difference between the two documents'
// defaults also shows up as a difference to be set on the target.
void TableCellStyle::ApplyPropertiesDiff(TableCellStyle& target) {
  ParagraphProperties::ApplyPropertiesDiff(target.GetParagraphProperties(),
                                           target.GetMergedWithDefaultParagraphProperties()->Info(),
                                           GetMergedWithDefaultParagraphProperties()->Info());
  CharacterProperties::ApplyPropertiesDiff(
      *target.characterProperties_,
      target
          .GetMergedWithDefaultCharacterProperties(ConditionalRowType::Normal,
                                                   ConditionalColumnType::Normal)
          ->Info(),
      GetMergedWithDefaultCharacterProperties(ConditionalRowType::Normal,
                                              ConditionalColumnType::Normal)
          ->Info());
}

// Merges only the direct parent's own objects, not the rest of the chain.
void TableCellStyle::MergeParentProperties() {
  ParagraphPropertiesBasedStyle::MergeParentProperties();
  TableCellStyle* parent = Parent();
  if (!parent) return;
  tableCellProperties_->Merge(*parent->tableCellProperties_);
  characterProperties_->Merge(*parent->characterProperties_);
}

// The history item is bound to the piece table the properties object itself reports, while the
// character form below uses the main part.
std::unique_ptr<IndexChangedHistoryItemCore> TableCellStyle::CreateCellPropertiesChangedHistoryItem(
    TableCellProperties& properties) {
  return std::make_unique<IndexChangedHistoryItem>(properties.PieceTable(), &properties);
}

std::unique_ptr<IndexChangedHistoryItemCore>
TableCellStyle::CreateCharacterPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(MainPart(), characterProperties_.get());
}

// Character formatting resolved through this style may be cached across the document, so the
// character caches are dropped on each change; otherwise text would keep showing the old values.
void TableCellStyle::OnCharacterPropertiesChanged() {
  DocumentModel()->ResetDocumentFormattingCaches(ResetFormattingCacheType::Character);
}

// Table styles.

TableStyleCollection::TableStyleCollection(CustomDocumentModel* documentModel,
                                           bool changeDefaultTableStyle)
    : StyleCollectionBase(documentModel) {
  // The default style must be appended first: CreateTableSimpleStyle asks the collection for its
  // default item to use as parent.
  AppendStyle(CreateDefaultTableStyle(changeDefaultTableStyle));
  AppendStyle(CreateTableSimpleStyle());
}

// With the flag off, the style is still created under the same name but sets no table values, so
// lookups pass through it to the document defaults.
std::unique_ptr<TableStyle> TableStyleCollection::CreateDefaultTableStyle(
    bool changeDefaultTableStyle) {
  auto style = std::make_unique<TableStyle>(DocumentModel(), u"Normal Table");
  if (changeDefaultTableStyle) {
    CustomDocumentModel* model = DocumentModel();
    TableProperties& table = style->GetTableProperties();
    // 108 twips is 5.4 points, or 0.075 inch. The zero top and bottom margins are written and
    // marked as used too, so they count as explicit zeros and stop a lookup here.
    SetBuiltInMargin(table.CellMargins().Left(), Twips(model, 108));
    SetBuiltInMargin(table.CellMargins().Top(), 0);
    SetBuiltInMargin(table.CellMargins().Right(), Twips(model, 108));
    SetBuiltInMargin(table.CellMargins().Bottom(), 0);
    SetBuiltInMask<TablePropertiesOptions>(table, TablePropertiesOptions::MaskUseLeftMargin |
                                                      TablePropertiesOptions::MaskUseTopMargin |
                                                      TablePropertiesOptions::MaskUseRightMargin |
                                                      TablePropertiesOptions::MaskUseBottomMargin);
  }
  return style;
}

std::unique_ptr<TableStyle> TableStyleCollection::CreateTableSimpleStyle() {
  CustomDocumentModel* model = DocumentModel();
  auto style = std::make_unique<TableStyle>(model, u"Table Simple 1", GetDefaultItem());
  TableProperties& table = style->GetTableProperties();
  SetBuiltInMargin(table.CellMargins().Left(), Twips(model, 108));
  SetBuiltInMargin(table.CellMargins().Right(), Twips(model, 108));
  // 10 twips is half a point; it is converted once and shared by all six borders.
  const int32_t width = Twips(model, 10);
  TableBorders& borders = table.Borders();
  for (BorderBase* border : std::initializer_list<BorderBase*>{
           &borders.LeftBorder(), &borders.RightBorder(), &borders.TopBorder(),
           &borders.BottomBorder(), &borders.InsideHorizontalBorder(),
           &borders.InsideVerticalBorder()})
    SetBuiltInBorder(*border, width);
  SetBuiltInMask<TablePropertiesOptions>(table, 516111);
  return style;
}

// The name lookup alone is not enough, since the entry it finds may be marked deleted; that case
// gives -1, the same as a missing style.
int32_t TableStyleCollection::GetTableSimpleStyle() const {
  const int32_t index = GetStyleIndexByName(u"Table Simple 1");
  return index >= 0 && !GetItem(index)->Deleted() ? index : -1;
}

// Moves every table of the story that uses the style to the default style. Tables refer to styles
// by index, so this has to run while the style still has its place in the collection. Piece tables
// of any other kind are left alone.
void TableStyleCollection::RemoveStyleUsagesInPieceTable(CustomPieceTable* pieceTable,
                                                         StyleBase* style) {
  auto* story = dynamic_cast<PieceTable*>(pieceTable);
  if (!story) return;
  const int32_t styleIndex = IndexOf(style);
  story->Tables().ForEach([styleIndex](Table& table) {
    if (table.StyleIndex() == styleIndex) table.SetStyleIndex(GetDefaultItemIndex());
  });
}

// Table cell styles.

TableCellStyleCollection::TableCellStyleCollection(CustomDocumentModel* documentModel,
                                                   bool changeDefaultTableCellStyle)
    : StyleCollectionBase(documentModel) {
  // Same order as for table styles: the simple cell style takes the default item as its parent, so
  // the default has to be in the collection already.
  AppendStyle(CreateDefaultTableCellStyle(changeDefaultTableCellStyle));
  AppendStyle(CreateTableCellSimpleStyle());
}

std::unique_ptr<TableCellStyle> TableCellStyleCollection::CreateDefaultTableCellStyle(bool) {
  // Its (empty) cell properties exist from creation either way.
  return std::make_unique<TableCellStyle>(DocumentModel(), u"Normal Table Cell");
}

// Cell counterpart of the simple table style, with the same side margins and border width, written
// to cell properties so that it applies to a cell whatever its table's style.
std::unique_ptr<TableCellStyle> TableCellStyleCollection::CreateTableCellSimpleStyle() {
  CustomDocumentModel* model = DocumentModel();
  auto style = std::make_unique<TableCellStyle>(model, u"Table Cell Simple 1", GetDefaultItem());
  TableCellProperties& cell = style->GetTableCellProperties();
  SetBuiltInMargin(cell.CellMargins().Left(), Twips(model, 108));
  SetBuiltInMargin(cell.CellMargins().Right(), Twips(model, 108));
  const int32_t width = Twips(model, 10);
  TableCellBorders& borders = cell.Borders();
  for (BorderBase* border : std::initializer_list<BorderBase*>{
           &borders.LeftBorder(), &borders.RightBorder(), &borders.TopBorder(),
           &borders.BottomBorder(), &borders.InsideHorizontalBorder(),
           &borders.InsideVerticalBorder()})
    SetBuiltInBorder(*border, width);
  SetBuiltInMask<TableCellPropertiesOptions>(cell, 258288);
  return style;
}

// Cells carry their own style index, so each table is walked cell by cell. The index is looked up
// once before the walk, and only cells that match it are changed.
void TableCellStyleCollection::RemoveStyleUsagesInPieceTable(CustomPieceTable* pieceTable,
                                                             StyleBase* style) {
  auto* story = dynamic_cast<PieceTable*>(pieceTable);
  if (!story) return;
  const int32_t styleIndex = IndexOf(style);
  story->Tables().ForEach([styleIndex](Table& table) {
    table.ForEachCell([styleIndex](TableCell& cell) {
      if (cell.StyleIndex() == styleIndex) cell.SetStyleIndex(GetDefaultItemIndex());
    });
  });
}

}  // namespace qv::wp
