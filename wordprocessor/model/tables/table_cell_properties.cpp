// Cell properties: the general settings' writes, the map of properties to use bits, and
// copying, merging and resetting a cell's values with its use mask.
#include "wordprocessor/model/tables/table_cell_properties.h"

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace table_cell_properties_impl {
using A = DocumentModelChangeAction;
// The two ruler actions are left out here, which is what separates this set from kLayoutAndRulers:
// a changed cell mark, text direction or anything else using it leaves the rulers as they are.
constexpr DocumentModelChangeActions kLayout{A::Redraw, A::ResetPrimaryLayout,
                                             A::ResetSecondaryLayout, A::ResetSelectionLayout};
constexpr DocumentModelChangeActions kLayoutAndRulers{A::Redraw,
                                                      A::ResetPrimaryLayout,
                                                      A::ResetSecondaryLayout,
                                                      A::ResetSelectionLayout,
                                                      A::ForceResetHorizontalRuler,
                                                      A::ForceResetVerticalRuler};
// Vertical alignment keeps the primary layout and resets the secondary and selection layouts, so
// A::ResetPrimaryLayout is absent on purpose from the list below.
constexpr DocumentModelChangeActions kAlignment{A::Redraw, A::ResetSecondaryLayout,
                                                A::ResetSelectionLayout, A::ResetRuler};
constexpr DocumentModelChangeActions kRedraw{A::Redraw};
}  // namespace table_cell_properties_impl

UniqueItemsCache<TableCellGeneralSettingsInfo>& TableCellGeneralSettings::GetCache(
    CustomDocumentModel* documentModel) const {
  // The infos live in a cache that belongs to the document, so an index into it means something
  // within that document alone; copies between documents therefore have to go by value.
  return GetFullDocumentCache(documentModel).GetTableCellGeneralSettingsInfoCache();
}

// The answer does not depend on what the batch touched: a batch that changes one colour asks for
// layout and ruler resets too, while SetBackgroundColor on its own asks for a redraw.
DocumentModelChangeActions TableCellGeneralSettings::GetBatchUpdateChangeActions() const {
  return table_cell_properties_impl::kLayoutAndRulers;
}

// Each generated setter hands Write the property's id, the new value, the current value read
// through the getter, the info's setter as a member pointer and the change actions. The id is what
// GetAccessor later maps to a use bit, so the name has to exist in Properties and in the info
// alike.
#define QV_WP_CELL_SETTER(Name, Type, Actions)                                       \
  void TableCellGeneralSettings::Set##Name(Type value) {                             \
    Write(Properties::Name, value, Name(), &TableCellGeneralSettingsInfo::Set##Name, \
          table_cell_properties_impl::Actions);                                      \
  }
QV_WP_CELL_SETTER(HideCellMark, bool, kLayout)
QV_WP_CELL_SETTER(NoWrap, bool, kLayoutAndRulers)
QV_WP_CELL_SETTER(FitText, bool, kLayoutAndRulers)
QV_WP_CELL_SETTER(TextDirection, wp::TextDirection, kLayout)
QV_WP_CELL_SETTER(VerticalAlignment, wp::VerticalAlignment, kAlignment)
QV_WP_CELL_SETTER(VerticalMerging, MergingState, kLayoutAndRulers)
QV_WP_CELL_SETTER(CellConditionalFormatting, RichTextConditionalTableStyleFormattingTypes,
                  kLayoutAndRulers)
QV_WP_CELL_SETTER(BackgroundColor, AlphaColor, kRedraw)
QV_WP_CELL_SETTER(ForegroundColor, AlphaColor, kRedraw)
QV_WP_CELL_SETTER(Shading, ShadingPattern, kRedraw)
#undef QV_WP_CELL_SETTER

void TableCellGeneralSettings::SetColumnSpan(int32_t value) {
  // ColumnSpan is written out by hand instead of through the macro because of this check. It comes
  // before Write, so 0 or a negative value raises with the old span still in place; 1 is the
  // smallest span accepted.
  if (value < 1) RaiseArgumentException(u"ColumnSpan", value);
  Write(Properties::ColumnSpan, value, ColumnSpan(), &TableCellGeneralSettingsInfo::SetColumnSpan,
        table_cell_properties_impl::kLayoutAndRulers);
}

void TableCellGeneralSettings::CopyFrom(const TableCellGeneralSettings& other) {
  // The values go through the ordinary setters, so each keeps its own rules, including the range
  // check of SetColumnSpan, while the batch holds the eleven writes together.
  InBatch([&] {
    SetHideCellMark(other.HideCellMark());
    SetNoWrap(other.NoWrap());
    SetFitText(other.FitText());
    SetTextDirection(other.TextDirection());
    SetVerticalAlignment(other.VerticalAlignment());
    SetColumnSpan(other.ColumnSpan());
    SetVerticalMerging(other.VerticalMerging());
    SetCellConditionalFormatting(other.CellConditionalFormatting());
    SetBackgroundColor(other.BackgroundColor());
    SetForegroundColor(other.ForegroundColor());
    SetShading(other.Shading());
  });
}

// The base takes the story first, so its argument check runs before any part is built. The parts
// receive `this` while the object is still under construction, so their constructors must not call
// back into parts declared later. `owner_` is a plain pointer and is not owned.
TableCellProperties::TableCellProperties(CustomPieceTable* pieceTable, ICellPropertiesOwner* owner)
    : PropertiesBase(pieceTable),
      preferredWidth_(std::make_unique<wp::PreferredWidth>(pieceTable, this)),
      owner_(owner),
      cellMargins_(std::make_unique<wp::CellMargins>(pieceTable, this)),
      borders_(std::make_unique<TableCellBorders>(pieceTable, this)),
      generalSettings_(std::make_unique<TableCellGeneralSettings>(pieceTable, this)) {}

TableCellProperties::~TableCellProperties() = default;

std::unique_ptr<IndexChangedHistoryItemCore> TableCellProperties::CreateIndexChangedHistoryItem() {
  // The owner gets the first say; with no owner, or when it answers null, the base class's plain
  // item is used, so an owner may decline.
  if (owner_)
    if (auto item = owner_->CreateCellPropertiesChangedHistoryItem(*this)) return item;
  return PropertiesBase::CreateIndexChangedHistoryItem();
}

UniqueItemsCache<TableCellPropertiesOptions>& TableCellProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetFullDocumentCache(documentModel).GetTableCellPropertiesOptionsCache();
}

// Links a property id to the bit that records whether this level sets it. A new property with a
// use bit needs a case here, otherwise it falls to the base answer and its bit is not tracked.
std::optional<TableCellProperties::Accessor> TableCellProperties::GetAccessor(
    Properties property) const {
  using O = TableCellPropertiesOptions;
  switch (property) {
    case Properties::TopMargin:
      return Accessor{O::MaskUseTopMargin};
    case Properties::LeftMargin:
      return Accessor{O::MaskUseLeftMargin};
    case Properties::RightMargin:
      return Accessor{O::MaskUseRightMargin};
    case Properties::BottomMargin:
      return Accessor{O::MaskUseBottomMargin};
    case Properties::PreferredWidth:
      return Accessor{O::MaskUsePreferredWidth};
    case Properties::LeftBorder:
      return Accessor{O::MaskUseLeftBorder};
    case Properties::RightBorder:
      return Accessor{O::MaskUseRightBorder};
    case Properties::TopBorder:
      return Accessor{O::MaskUseTopBorder};
    case Properties::BottomBorder:
      return Accessor{O::MaskUseBottomBorder};
    case Properties::InsideHorizontalBorder:
      return Accessor{O::MaskUseInsideHorizontalBorder};
    case Properties::InsideVerticalBorder:
      return Accessor{O::MaskUseInsideVerticalBorder};
    case Properties::TopLeftDiagonalBorder:
      return Accessor{O::MaskUseTopLeftDiagonalBorder};
    case Properties::TopRightDiagonalBorder:
      return Accessor{O::MaskUseTopRightDiagonalBorder};
    case Properties::HideCellMark:
      return Accessor{O::MaskUseHideCellMark};
    case Properties::NoWrap:
      return Accessor{O::MaskUseNoWrap};
    case Properties::FitText:
      return Accessor{O::MaskUseFitText};
    case Properties::TextDirection:
      return Accessor{O::MaskUseTextDirection};
    case Properties::VerticalAlignment:
      return Accessor{O::MaskUseVerticalAlignment};
    case Properties::CellConditionalFormatting:
      return Accessor{O::MaskUseCellConditionalFormatting};
    case Properties::BackgroundColor:
      return Accessor{O::MaskUseBackgroundColor};
    case Properties::ForegroundColor:
      return Accessor{O::MaskUseForegroundColor};
    case Properties::Shading:
      return Accessor{O::MaskUseShading};
    // Column span and vertical merging count as always set: the mask never changes.
    default:
      return PropertiesBase::GetAccessor(property);
  }
}

void TableCellProperties::CopyFrom(const TableCellProperties& other) {
  CustomDocumentModel* model = DocumentModel();
  // The model's update encloses the properties batch: `batch` lives inside the try block, so it
  // closes before EndUpdate both on success and when a copy throws.
  model->BeginUpdate();
  try {
    PropertiesUpdateScope batch(*this);
    // Within one document the parts can be copied as objects that share the cache. Across
    // documents the general settings and the preferred width are passed as info values, since the
    // other document's indexes do not apply here; borders and margins take the object in both
    // branches.
    if (model == other.DocumentModel()) {
      generalSettings_->CopyFrom(*other.generalSettings_);
      borders_->CopyFrom(*other.borders_);
      cellMargins_->CopyFrom(*other.cellMargins_);
      preferredWidth_->CopyFrom(*other.preferredWidth_);
    } else {
      generalSettings_->CopyFrom(other.generalSettings_->Info());
      borders_->CopyFrom(*other.borders_);
      cellMargins_->CopyFrom(*other.cellMargins_);
      preferredWidth_->CopyFrom(other.preferredWidth_->Info());
    }
    // The mask goes last so that it ends equal to the other's, whatever use bits the value copies
    // above have turned on.
    CopyMaskFrom(other);
  } catch (...) {
    // BeginUpdate has no scope object here, so the failing path must close it by hand before
    // passing the exception on; otherwise the model would stay in its update.
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void TableCellProperties::CopyFrom(const MergedTableCellProperties& merged) {
  PropertiesUpdateScope batch(*this);
  const CombinedCellPropertiesInfo& info = merged.Info();
  generalSettings_->CopyFrom(info.GeneralSettings);
  borders_->CopyFrom(info.Borders);
  cellMargins_->CopyFrom(info.CellMargins);
  preferredWidth_->CopyFrom(info.PreferredWidth);
  std::unique_ptr<TableCellPropertiesOptions> clone;
  // Written after the four value copies, the merged options have the last word over the use bits
  // those copies touched.
  GetEditableInfo(clone).CopyFrom(merged.Options());
}

void TableCellProperties::Merge(const TableCellProperties& other) {
  using O = TableCellPropertiesOptions;
  PropertiesUpdateScope batch(*this);
  borders_->Merge(*other.borders_);
  // A value is taken when its bit is clear here and set in the other. If this level sets NoWrap
  // and the other sets NoWrap and FitText, only FitText is copied. What is already set here wins,
  // so when several levels are merged in turn, the one with the highest priority has to come
  // first.
  auto take = [&](int32_t mask) { return !GetUse(mask) && other.GetUse(mask); };
  if (take(O::MaskUseCellConditionalFormatting))
    SetCellConditionalFormatting(other.CellConditionalFormatting());
  cellMargins_->Merge(*other.cellMargins_);
  if (take(O::MaskUseBackgroundColor)) SetBackgroundColor(other.BackgroundColor());
  if (take(O::MaskUseForegroundColor)) SetForegroundColor(other.ForegroundColor());
  if (take(O::MaskUseFitText)) SetFitText(other.FitText());
  if (take(O::MaskUseHideCellMark)) SetHideCellMark(other.HideCellMark());
  if (take(O::MaskUseNoWrap)) SetNoWrap(other.NoWrap());
  // This is the object copy that CopyFrom reserves for a shared document, which is why both sides
  // of a merge must belong to the same one.
  if (take(O::MaskUsePreferredWidth)) preferredWidth_->CopyFrom(*other.preferredWidth_);
  if (take(O::MaskUseTextDirection)) SetTextDirection(other.TextDirection());
  if (take(O::MaskUseVerticalAlignment)) SetVerticalAlignment(other.VerticalAlignment());
}

void TableCellProperties::Reset() {
  auto* container =
      DocumentModel() ? DocumentModel()->GetDefaultTablePropertiesContainer() : nullptr;
  // Copying the defaults and clearing the bits are two changes; the transaction joins them into
  // one undo step. Without a container the values stay as they are and just the use bits are
  // cleared.
  HistoryTransaction transaction(History());
  if (container) CopyFrom(container->GetDefaultTableCellProperties());
  // This has to follow CopyFrom, which brings over the defaults' own use mask along with their
  // values.
  ResetAllUse();
}

}  // namespace qv::wp
