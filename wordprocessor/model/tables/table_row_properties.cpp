// Row properties: the width and height units that mark their use bit, the row's general
// settings and the copy, merge and reset of a row's values with its use mask.
#include "wordprocessor/model/tables/table_row_properties.h"

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Holds the write path of a table row's values and of the mask saying which of them the row sets.
// A width, height or general setting announces its property to the owning properties object, which
// looks up the use bit in GetAccessor and sets it before the value changes. Copy, merge and reset
// group such writes so that bits and values form one undo step. The value objects keep a plain
// pointer to their owner, and change actions of the general settings pass through it, so a batch
// can collect them.
void WidthBefore::OnBeginAssign() {
  WidthUnit::OnBeginAssign();
  if (Owner()) Owner()->BeginChanging(Properties::WidthBefore);
}
void WidthAfter::OnBeginAssign() {
  WidthUnit::OnBeginAssign();
  if (Owner()) Owner()->BeginChanging(Properties::WidthAfter);
}
// The owner is reached through its interface, so the same unit marks the use bit of whichever
// properties object holds it, a row or a table. Without an owner no bit is marked.
void CellSpacing::OnBeginAssign() {
  WidthUnit::OnBeginAssign();
  if (Owner()) Owner()->BeginChanging(Properties::CellSpacing);
}
void TableIndent::OnBeginAssign() {
  WidthUnit::OnBeginAssign();
  if (Owner()) Owner()->BeginChanging(Properties::TableIndent);
}
void RowHeight::OnBeginAssign() {
  HeightUnit::OnBeginAssign();
  if (Owner()) Owner()->BeginChanging(Properties::RowHeight);
}

namespace table_row_properties_impl {
using A = DocumentModelChangeAction;
constexpr DocumentModelChangeActions kRowLayoutActions{
    A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout, A::ResetSelectionLayout};
// Adds the ruler reset for the settings that also affect the ruler here: the skipped grid columns
// and the row alignment.
constexpr DocumentModelChangeActions kRowLayoutAndRulerActions{
    A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout, A::ResetSelectionLayout,
    A::ResetRuler};
}  // namespace table_row_properties_impl

UniqueItemsCache<TableRowGeneralSettingsInfo>& TableRowGeneralSettings::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetFullDocumentCache(documentModel).GetTableRowGeneralSettingsInfoCache();
}

// The wider of the two sets, so it covers the actions of each setter below, whichever values a
// batch has changed.
DocumentModelChangeActions TableRowGeneralSettings::GetBatchUpdateChangeActions() const {
  return table_row_properties_impl::kRowLayoutAndRulerActions;
}

// Write compares the new value with the one read before the announcement. With CantSplit already
// false, SetCantSplit(false) stores no value but still marks the use bit.
void TableRowGeneralSettings::SetCantSplit(bool value) {
  Write(Properties::CantSplit, value, CantSplit(), &TableRowGeneralSettingsInfo::SetCantSplit,
        table_row_properties_impl::kRowLayoutActions);
}
void TableRowGeneralSettings::SetHideCellMark(bool value) {
  Write(Properties::HideCellMark, value, HideCellMark(),
        &TableRowGeneralSettingsInfo::SetHideCellMark,
        table_row_properties_impl::kRowLayoutActions);
}
void TableRowGeneralSettings::SetHeader(bool value) {
  Write(Properties::Header, value, Header(), &TableRowGeneralSettingsInfo::SetHeader,
        table_row_properties_impl::kRowLayoutActions);
}
void TableRowGeneralSettings::SetGridBefore(int32_t value) {
  // Must come before Write, which begins by setting the use bit and, outside a batch, opening a
  // transaction. A value of -1 therefore leaves the bit, the value and the history untouched,
  // while 0 is accepted.
  if (value < 0) RaiseArgumentException(u"GridBefore", value);
  Write(Properties::GridBefore, value, GridBefore(), &TableRowGeneralSettingsInfo::SetGridBefore,
        table_row_properties_impl::kRowLayoutAndRulerActions);
}
void TableRowGeneralSettings::SetGridAfter(int32_t value) {
  if (value < 0) RaiseArgumentException(u"GridAfter", value);
  Write(Properties::GridAfter, value, GridAfter(), &TableRowGeneralSettingsInfo::SetGridAfter,
        table_row_properties_impl::kRowLayoutAndRulerActions);
}
void TableRowGeneralSettings::SetTableRowAlignment(RichTextTableRowAlignment value) {
  Write(Properties::TableRowAlignment, value, TableRowAlignment(),
        &TableRowGeneralSettingsInfo::SetTableRowAlignment,
        table_row_properties_impl::kRowLayoutAndRulerActions);
}

void TableRowGeneralSettings::CopyFrom(const TableRowGeneralSettings& other) {
  // Inside the owner's batch the six announcements edit one copy of the mask and open no
  // transactions of their own.
  InBatch([&] {
    SetCantSplit(other.CantSplit());
    SetHideCellMark(other.HideCellMark());
    SetHeader(other.Header());
    SetGridBefore(other.GridBefore());
    SetGridAfter(other.GridAfter());
    SetTableRowAlignment(other.TableRowAlignment());
  });
}

// Each value object gets this object as its owner, so its announcements land in this row's mask.
TableRowProperties::TableRowProperties(CustomPieceTable* pieceTable)
    : PropertiesBase(pieceTable),
      height_(std::make_unique<RowHeight>(pieceTable, this)),
      widthBefore_(std::make_unique<wp::WidthBefore>(pieceTable, this)),
      widthAfter_(std::make_unique<wp::WidthAfter>(pieceTable, this)),
      cellSpacing_(std::make_unique<wp::CellSpacing>(pieceTable, this)),
      generalSettings_(std::make_unique<TableRowGeneralSettings>(pieceTable, this)) {}

TableRowProperties::~TableRowProperties() = default;

UniqueItemsCache<TableRowPropertiesOptions>& TableRowProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetFullDocumentCache(documentModel).GetTableRowPropertiesOptionsCache();
}

std::optional<TableRowProperties::Accessor> TableRowProperties::GetAccessor(
    Properties property) const {
  using O = TableRowPropertiesOptions;
  // Maps a property to its use bit. A property that reaches the default case gets no accessor:
  // BeginChanging then still opens its transaction but marks nothing, so a new row value needs a
  // case here as well as a line in CopyFrom and Merge.
  switch (property) {
    case Properties::CellSpacing:
      return Accessor{O::MaskUseCellSpacing};
    case Properties::HideCellMark:
      return Accessor{O::MaskUseHideCellMark};
    case Properties::RowHeight:
      return Accessor{O::MaskUseHeight};
    case Properties::WidthBefore:
      return Accessor{O::MaskUseWidthBefore};
    case Properties::WidthAfter:
      return Accessor{O::MaskUseWidthAfter};
    case Properties::Header:
      return Accessor{O::MaskUseHeader};
    case Properties::TableRowAlignment:
      return Accessor{O::MaskUseTableRowAlignment};
    case Properties::GridAfter:
      return Accessor{O::MaskUseGridAfter};
    case Properties::GridBefore:
      return Accessor{O::MaskUseGridBefore};
    case Properties::CantSplit:
      return Accessor{O::MaskUseCantSplit};
    default:
      return PropertiesBase::GetAccessor(property);
  }
}

void TableRowProperties::CopyFrom(const TableRowProperties& other) {
  PropertiesUpdateScope batch(*this);
  // A cache index has meaning only within its own document's cache, so across documents the
  // contents are copied instead. In the first branch the general settings still go value by value
  // through their setters.
  if (DocumentModel() == other.DocumentModel()) {
    height_->CopyFrom(*other.height_);
    widthBefore_->CopyFrom(*other.widthBefore_);
    widthAfter_->CopyFrom(*other.widthAfter_);
    cellSpacing_->CopyFrom(*other.cellSpacing_);
    generalSettings_->CopyFrom(*other.generalSettings_);
  } else {
    height_->CopyFrom(other.height_->Info());
    widthBefore_->CopyFrom(other.widthBefore_->Info());
    widthAfter_->CopyFrom(other.widthAfter_->Info());
    cellSpacing_->CopyFrom(other.cellSpacing_->Info());
    generalSettings_->CopyFrom(other.generalSettings_->Info());
  }
  // Has to stay last, because the copies above mark use bits themselves. If the other row sets
  // only Header, the general settings copy within one document marks all six of its bits, and this
  // line brings the mask back to Header alone. It runs before the batch closes, so it belongs to
  // the same undo step.
  CopyMaskFrom(other);
}

void TableRowProperties::Merge(const TableRowProperties& other) {
  using O = TableRowPropertiesOptions;
  PropertiesUpdateScope batch(*this);
  // True only for a value missing here and set there. If this row sets Header and the other sets
  // Header and CantSplit, Header keeps its own value and CantSplit is taken over. The setters mark
  // the bits of what they take, so no mask copy follows, which would lose the bits only this row
  // sets.
  auto take = [&](int32_t mask) { return !GetUse(mask) && other.GetUse(mask); };
  if (take(O::MaskUseCantSplit)) SetCantSplit(other.CantSplit());
  if (take(O::MaskUseCellSpacing)) cellSpacing_->CopyFrom(*other.cellSpacing_);
  if (take(O::MaskUseGridAfter)) SetGridAfter(other.GridAfter());
  if (take(O::MaskUseGridBefore)) SetGridBefore(other.GridBefore());
  if (take(O::MaskUseHeader)) SetHeader(other.Header());
  if (take(O::MaskUseHeight)) height_->CopyFrom(*other.height_);
  if (take(O::MaskUseHideCellMark)) SetHideCellMark(other.HideCellMark());
  if (take(O::MaskUseTableRowAlignment)) SetTableRowAlignment(other.TableRowAlignment());
  if (take(O::MaskUseWidthBefore)) widthBefore_->CopyFrom(*other.widthBefore_);
  if (take(O::MaskUseWidthAfter)) widthAfter_->CopyFrom(*other.widthAfter_);
}

void TableRowProperties::Reset() {
  auto* container =
      DocumentModel() ? DocumentModel()->GetDefaultTablePropertiesContainer() : nullptr;
  // Encloses both the copy, whose batch opens a nested transaction, and the clearing of the mask,
  // so one undo brings back values and bits together.
  HistoryTransaction transaction(History());
  if (container) CopyFrom(container->GetDefaultTableRowProperties());
  // Needed after the copy, which also takes over the mask of the defaults. Without a defaults
  // container the values stay as they are and only the bits are cleared.
  ResetAllUse();
}

}  // namespace qv::wp
