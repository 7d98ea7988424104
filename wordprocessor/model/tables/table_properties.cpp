// Table properties: the general settings' writes, the map of properties to use bits, and
// copying, merging and resetting a table's values with its use mask.
#include "wordprocessor/model/tables/table_properties.h"

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace table_properties_impl {
using A = DocumentModelChangeAction;
// Also the answer for a whole batch, so it has to contain every action of the two narrower sets
// below.
constexpr DocumentModelChangeActions kLayoutAndRuler{A::Redraw, A::ResetPrimaryLayout,
                                                     A::ResetSecondaryLayout, A::ResetRuler};
constexpr DocumentModelChangeActions kLayout{A::Redraw, A::ResetPrimaryLayout,
                                             A::ResetSecondaryLayout};
// Leaves the primary layout alone, unlike the other two sets: a new background colour moves
// nothing.
constexpr DocumentModelChangeActions kBackground{A::Redraw, A::ResetSecondaryLayout};
}  // namespace table_properties_impl

UniqueItemsCache<TableGeneralSettingsInfo>& TableGeneralSettings::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetFullDocumentCache(documentModel).GetTableGeneralSettingsInfoCache();
}

// The answer doesn't depend on which settings the batch changed, so it is the widest set.
DocumentModelChangeActions TableGeneralSettings::GetBatchUpdateChangeActions() const {
  return table_properties_impl::kLayoutAndRuler;
}

// Opens a model update that stays open when this succeeds; EndChange closes it. If the base class
// throws, the update is closed here, since the change never began.
void TableGeneralSettings::BeginChange(Properties property) {
  DocumentModel()->BeginUpdate();
  try {
    TableSettingsBase::BeginChange(property);
  } catch (...) {
    DocumentModel()->EndUpdate();
    throw;
  }
}

// Closes the update opened by BeginChange exactly once, whether the base class succeeds or throws.
void TableGeneralSettings::EndChange() {
  try {
    TableSettingsBase::EndChange();
  } catch (...) {
    DocumentModel()->EndUpdate();
    throw;
  }
  // Stands outside the try block, so that an exception from this call can't lead to a second
  // EndUpdate in the handler.
  DocumentModel()->EndUpdate();
}

// This and the setters below hand Write the property, the new and current values, the info's
// setter and the actions to raise. A new setting needs these too, along with a line in CopyFrom
// and a case in TableProperties::GetAccessor.
void TableGeneralSettings::SetTableLayout(RichTextTableLayoutType value) {
  Write(Properties::TableLayout, value, TableLayout(), &TableGeneralSettingsInfo::SetTableLayout,
        table_properties_impl::kLayoutAndRuler);
}
void TableGeneralSettings::SetTableLook(RichTextTableLookTypes value) {
  Write(Properties::TableLook, value, TableLook(), &TableGeneralSettingsInfo::SetTableLook,
        table_properties_impl::kLayoutAndRuler);
}
void TableGeneralSettings::SetTableStyleColumnBandSize(int32_t value) {
  // Checked before Write, so a refused value changes nothing. Zero is accepted.
  if (value < 0) RaiseArgumentException(u"TableStyleColumnBandSize", value);
  Write(Properties::TableStyleColumnBandSize, value, TableStyleColumnBandSize(),
        &TableGeneralSettingsInfo::SetTableStyleColBandSize, table_properties_impl::kLayout);
}
void TableGeneralSettings::SetTableStyleRowBandSize(int32_t value) {
  if (value < 0) RaiseArgumentException(u"TableStyleRowBandSize", value);
  Write(Properties::TableStyleRowBandSize, value, TableStyleRowBandSize(),
        &TableGeneralSettingsInfo::SetTableStyleRowBandSize, table_properties_impl::kLayout);
}
void TableGeneralSettings::SetIsTableOverlap(bool value) {
  Write(Properties::IsTableOverlap, value, IsTableOverlap(),
        &TableGeneralSettingsInfo::SetIsTableOverlap, table_properties_impl::kLayout);
}
void TableGeneralSettings::SetAvoidDoubleBorders(bool value) {
  Write(Properties::AvoidDoubleBorders, value, AvoidDoubleBorders(),
        &TableGeneralSettingsInfo::SetAvoidDoubleBorders, table_properties_impl::kLayout);
}
void TableGeneralSettings::SetBackgroundColor(AlphaColor value) {
  Write(Properties::BackgroundColor, value, BackgroundColor(),
        &TableGeneralSettingsInfo::SetBackgroundColor, table_properties_impl::kBackground);
}
void TableGeneralSettings::SetTableAlignment(RichTextTableRowAlignment value) {
  Write(Properties::TableAlignment, value, TableAlignment(),
        &TableGeneralSettingsInfo::SetTableAlignment, table_properties_impl::kLayoutAndRuler);
}

// Copies values through the setters, in one batch, so the checks on the band sizes apply here as
// well. The other side's use bits aren't read; TableProperties::CopyFrom brings those over
// separately.
void TableGeneralSettings::CopyFrom(const TableGeneralSettings& other) {
  InBatch([&] {
    SetTableLayout(other.TableLayout());
    SetTableLook(other.TableLook());
    SetIsTableOverlap(other.IsTableOverlap());
    SetTableStyleColumnBandSize(other.TableStyleColumnBandSize());
    SetTableStyleRowBandSize(other.TableStyleRowBandSize());
    SetBackgroundColor(other.BackgroundColor());
    SetTableAlignment(other.TableAlignment());
    SetAvoidDoubleBorders(other.AvoidDoubleBorders());
  });
}

// Each part receives the address of this object while it is still being built, so the parts'
// constructors must not rely on the other parts being there yet.
TableProperties::TableProperties(CustomPieceTable* pieceTable)
    : PropertiesBase(pieceTable),
      cellMargins_(std::make_unique<wp::CellMargins>(pieceTable, this)),
      cellSpacing_(std::make_unique<wp::CellSpacing>(pieceTable, this)),
      indent_(std::make_unique<wp::TableIndent>(pieceTable, this)),
      preferredWidth_(std::make_unique<wp::PreferredWidth>(pieceTable, this)),
      generalSettings_(std::make_unique<TableGeneralSettings>(pieceTable, this)),
      borders_(std::make_unique<TableBorders>(pieceTable, this)),
      floatingPosition_(std::make_unique<TableFloatingPosition>(pieceTable, this)) {}

TableProperties::~TableProperties() = default;

// What this object itself keeps in the cache is its set of use bits. The values are held by the
// parts created in the constructor.
UniqueItemsCache<TablePropertiesOptions>& TableProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetFullDocumentCache(documentModel).GetTablePropertiesOptionsCache();
}

// Links each property to the bit that tells whether this table sets it itself. Margins and borders
// have one bit per side, although each group is held by a single part.
std::optional<TableProperties::Accessor> TableProperties::GetAccessor(Properties property) const {
  using O = TablePropertiesOptions;
  switch (property) {
    case Properties::TopMargin:
      return Accessor{O::MaskUseTopMargin};
    case Properties::LeftMargin:
      return Accessor{O::MaskUseLeftMargin};
    case Properties::RightMargin:
      return Accessor{O::MaskUseRightMargin};
    case Properties::BottomMargin:
      return Accessor{O::MaskUseBottomMargin};
    case Properties::CellSpacing:
      return Accessor{O::MaskUseCellSpacing};
    case Properties::PreferredWidth:
      return Accessor{O::MaskUsePreferredWidth};
    case Properties::TableIndent:
      return Accessor{O::MaskUseTableIndent};
    case Properties::TableLayout:
      return Accessor{O::MaskUseTableLayout};
    case Properties::TableLook:
      return Accessor{O::MaskUseTableLook};
    case Properties::TableStyleColumnBandSize:
      return Accessor{O::MaskUseTableStyleColBandSize};
    case Properties::TableStyleRowBandSize:
      return Accessor{O::MaskUseTableStyleRowBandSize};
    case Properties::IsTableOverlap:
      return Accessor{O::MaskUseIsTableOverlap};
    case Properties::AvoidDoubleBorders:
      return Accessor{O::MaskUseAvoidDoubleBorders};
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
    case Properties::TableFloatingPosition:
      return Accessor{O::MaskUseFloatingPosition};
    case Properties::BackgroundColor:
      return Accessor{O::MaskUseBackgroundColor};
    case Properties::TableAlignment:
      return Accessor{O::MaskUseTableAlignment};
    // A property without a case here goes to the base class, so a new table property has to be
    // added above to get its own bit.
    default:
      return PropertiesBase::GetAccessor(property);
  }
}

// Takes over the values as well as the use bits, so bits that were set here and are clear in the
// other object end up clear.
void TableProperties::CopyFrom(const TableProperties& other) {
  CustomDocumentModel* model = DocumentModel();
  model->BeginUpdate();
  try {
    // The batch lives inside the try block, so it ends before the model's EndUpdate on both paths;
    // on an exception it is already destroyed when the handler runs.
    PropertiesUpdateScope batch(*this);
    // Each document model has its own caches, so a position in one says nothing in another.
    // Between two models the parts that keep a single cached item therefore pass the item's
    // content through Info(), while borders and margins are handed over as whole parts in both
    // cases.
    if (model == other.DocumentModel()) {
      borders_->CopyFrom(*other.borders_);
      generalSettings_->CopyFrom(*other.generalSettings_);
      cellMargins_->CopyFrom(*other.cellMargins_);
      cellSpacing_->CopyFrom(*other.cellSpacing_);
      indent_->CopyFrom(*other.indent_);
      preferredWidth_->CopyFrom(*other.preferredWidth_);
      floatingPosition_->CopyFrom(*other.floatingPosition_);
    } else {
      borders_->CopyFrom(*other.borders_);
      generalSettings_->CopyFrom(other.generalSettings_->Info());
      cellMargins_->CopyFrom(*other.cellMargins_);
      cellSpacing_->CopyFrom(other.cellSpacing_->Info());
      indent_->CopyFrom(other.indent_->Info());
      preferredWidth_->CopyFrom(other.preferredWidth_->Info());
      floatingPosition_->CopyFrom(other.floatingPosition_->Info());
    }
    // Comes last so that the use bits end up equal to the other object's, whatever the writes
    // above did to them.
    CopyMaskFrom(other);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

// Fills gaps: values this object already uses win over the other's. Borders and margins have
// several bits each and do their own merging.
void TableProperties::Merge(const TableProperties& other) {
  using O = TablePropertiesOptions;
  PropertiesUpdateScope batch(*this);
  borders_->Merge(*other.borders_);
  cellMargins_->Merge(*other.cellMargins_);
  // True if the bit is clear here and set in the other object. If this object uses the cell
  // spacing and the other uses spacing and indent, only the indent is taken.
  auto take = [&](int32_t mask) { return !GetUse(mask) && other.GetUse(mask); };
  if (take(O::MaskUseCellSpacing)) cellSpacing_->CopyFrom(*other.cellSpacing_);
  if (take(O::MaskUseIsTableOverlap)) SetIsTableOverlap(other.IsTableOverlap());
  if (take(O::MaskUsePreferredWidth)) preferredWidth_->CopyFrom(*other.preferredWidth_);
  if (take(O::MaskUseTableIndent)) indent_->CopyFrom(*other.indent_);
  if (take(O::MaskUseTableLayout)) SetTableLayout(other.TableLayout());
  if (take(O::MaskUseTableLook)) SetTableLook(other.TableLook());
  if (take(O::MaskUseTableStyleColBandSize))
    SetTableStyleColBandSize(other.TableStyleColBandSize());
  if (take(O::MaskUseTableStyleRowBandSize))
    SetTableStyleRowBandSize(other.TableStyleRowBandSize());
  if (take(O::MaskUseFloatingPosition)) floatingPosition_->CopyFrom(*other.floatingPosition_);
  if (take(O::MaskUseBackgroundColor)) SetBackgroundColor(other.BackgroundColor());
  if (take(O::MaskUseTableAlignment)) SetTableAlignment(other.TableAlignment());
}

// Goes back to the document's default values and marks none of them as set by this table.
void TableProperties::Reset() {
  // Without a model or a container there are no defaults to copy; the values then stay and only
  // the use bits are cleared.
  auto* container =
      DocumentModel() ? DocumentModel()->GetDefaultTablePropertiesContainer() : nullptr;
  HistoryTransaction transaction(History());
  if (container) CopyFrom(container->GetDefaultTableProperties());
  // Has to follow CopyFrom, which also brings over the use bits of the defaults.
  ResetAllUse();
}

// Compares the use bits first, then the parts. Equal indexes stand for equal values only within
// the same document's caches. A value whose bit is clear still counts: two tables that both leave
// the indent unused differ if their indent indexes do.
bool TableProperties::AreSame(const TableProperties& other) const {
  return Info().Value() == other.Info().Value() && cellMargins_->AreSame(*other.cellMargins_) &&
         cellSpacing_->Index() == other.cellSpacing_->Index() &&
         indent_->Index() == other.indent_->Index() &&
         preferredWidth_->Index() == other.preferredWidth_->Index() &&
         generalSettings_->Index() == other.generalSettings_->Index() &&
         floatingPosition_->Index() == other.floatingPosition_->Index() &&
         borders_->AreSame(*other.borders_);
}

}  // namespace qv::wp
