// Table, cell and border formatting over model objects, and the translation of the
// interface's table and cell option masks into the model's.
#include "wordprocessor/api/table_properties.h"

#include <cmath>

#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

using TO = RichTextUsedTableFormattingOption;
using CO = RichTextUsedTableCellFormattingOption;
using TM = TablePropertiesOptions;
using CM = TableCellPropertiesOptions;

// Masks.

int32_t ApiMaskToModelMask(RichTextTablePropertiesMask mask) {
  // The order of this table is a contract: entry i answers to bit i of the interface's mask, and
  // Bit takes that index from the option's enumerator value. Mask 5 has bits 0 and 2 set and so
  // gives the left and top margin masks. A new entry has to stand at the index of its enumerator;
  // one put in the middle would shift the meaning of the bits after it.
  static constexpr int32_t kModel[] = {
      TM::MaskUseLeftMargin,
      TM::MaskUseRightMargin,
      TM::MaskUseTopMargin,
      TM::MaskUseBottomMargin,
      TM::MaskUseCellSpacing,
      TM::MaskUseTableIndent,
      TM::MaskUseTableLayout,
      TM::MaskUseTableLook,
      TM::MaskUsePreferredWidth,
      TM::MaskUseTableStyleColBandSize,
      TM::MaskUseTableStyleRowBandSize,
      TM::MaskUseLeftBorder,
      TM::MaskUseRightBorder,
      TM::MaskUseTopBorder,
      TM::MaskUseBottomBorder,
      TM::MaskUseInsideHorizontalBorder,
      TM::MaskUseInsideVerticalBorder,
      TM::MaskUseBackgroundColor,
      TM::MaskUseTableAlignment,
      TM::MaskUseBorders,
  };
  int32_t result = 0;
  // Bits beyond the 20 entries match nothing and are dropped without an error, and a mask of 0
  // gives 0.
  for (size_t i = 0; i < std::size(kModel); ++i)
    if (mask & (1u << i)) result |= kModel[i];
  return result;
}

int32_t ApiCellMaskToModelMask(RichTextTableCellPropertiesMask mask) {
  // The same scheme with an order of its own, so the two kinds of mask must not be mixed: the
  // value 4 is bit 2, which selects the top margin in the table mask but the left margin here.
  static constexpr int32_t kModel[] = {
      CM::MaskUsePreferredWidth,
      CM::MaskUseNoWrap,
      CM::MaskUseLeftMargin,
      CM::MaskUseRightMargin,
      CM::MaskUseTopMargin,
      CM::MaskUseBottomMargin,
      CM::MaskUseVerticalAlignment,
      CM::MaskUseLeftBorder,
      CM::MaskUseRightBorder,
      CM::MaskUseTopBorder,
      CM::MaskUseBottomBorder,
      CM::MaskUseInsideHorizontalBorder,
      CM::MaskUseInsideVerticalBorder,
      CM::MaskUseTopLeftDiagonalBorder,
      CM::MaskUseTopRightDiagonalBorder,
      CM::MaskUseBackgroundColor,
  };
  int32_t result = 0;
  // The 16 entries answer to bits 0 to 15; higher bits are ignored.
  for (size_t i = 0; i < std::size(kModel); ++i)
    if (mask & (1u << i)) result |= kModel[i];
  return result;
}

namespace {

// The enumerator's value is a bit index, not a mask. An option with value 3 becomes 8, which
// ApiMaskToModelMask turns into the bottom margin mask.
constexpr RichTextTablePropertiesMask Bit(TO option) {
  return 1u << static_cast<unsigned>(option);
}
// The enumerator type picks the overload. Here value 3 also becomes 8, but ApiCellMaskToModelMask
// reads that as the right margin, so the result belongs with the cell functions alone.
constexpr RichTextTableCellPropertiesMask Bit(CO option) {
  return 1u << static_cast<unsigned>(option);
}

}  // namespace

// Borders.

float NativeBorderBase::LineThickness() const {
  // Thickness is in points whatever unit the sub-document is set to, unlike paddings and spacing,
  // which follow that unit. The width itself comes from GetBorderWidth, so the conversion is
  // shared by the classes that supply it.
  return document_->GetDocumentModel()->GetUnitConverter()->ModelUnitsToPointsF(
      static_cast<float>(GetBorderWidth()));
}

void NativeBorderBase::SetLineThickness(float value) {
  // The model keeps whole units, so a thickness may not read back exactly as it was set: a
  // converted width of 7.4 is stored as 7, and LineThickness then returns the points for 7. Exact
  // halves go to the even neighbour, 2.5 to 2.
  const float width =
      std::nearbyint(document_->GetDocumentModel()->GetUnitConverter()->PointsToModelUnitsF(value));
  // The negated test also refuses NaN, and the bound keeps the cast below within int32. The error
  // reports the value in points as the caller gave it, not the converted width.
  if (!(std::fabs(width) < 2147483520.0f))
    RaiseArgumentExceptionText(u"Width", core::FloatToStr(value));
  SetBorderWidth(static_cast<int32_t>(width));
}

// These accessors pass straight through to the model's border, so nothing is cached here and a
// change made elsewhere in the model is seen at the next read.
AlphaColor NativeStyleBorderBase::GetBorderColor() const {
  return border_->Color();
}
RichTextTableBorderLineStyle NativeStyleBorderBase::GetBorderStyle() const {
  return border_->Style();
}
int32_t NativeStyleBorderBase::GetBorderWidth() const {
  return border_->Width();
}
void NativeStyleBorderBase::SetBorderColor(AlphaColor value) {
  border_->SetColor(value);
}
void NativeStyleBorderBase::SetBorderStyle(RichTextTableBorderLineStyle value) {
  border_->SetStyle(value);
}
// The value is already in whole model units here; the conversion and the range check belong to
// SetLineThickness, which calls this as its last step.
void NativeStyleBorderBase::SetBorderWidth(int32_t value) {
  border_->SetWidth(value);
}

// The accessor builds its border wrapper on the first call, keeps it in the member and returns
// that same object afterwards, so repeated calls give one identity. The name is pasted into
// Create##Name, so each name listed below needs a matching Create method, which is where a derived
// class chooses the concrete wrapper.
#define QV_WP_API_KEPT_BORDER(Class, Interface, Name, member) \
  std::shared_ptr<Interface> Class::Name() {                  \
    if (!member) member = Create##Name();                     \
    return member;                                            \
  }
// Table borders get six accessors, cell borders four: the two inside borders are listed for tables
// alone.
QV_WP_API_KEPT_BORDER(NativeTableBordersBase, IRichTextTableBorder, Bottom, bottom_)
QV_WP_API_KEPT_BORDER(NativeTableBordersBase, IRichTextTableBorder, InsideHorizontalBorder,
                      insideHorizontal_)
QV_WP_API_KEPT_BORDER(NativeTableBordersBase, IRichTextTableBorder, InsideVerticalBorder,
                      insideVertical_)
QV_WP_API_KEPT_BORDER(NativeTableBordersBase, IRichTextTableBorder, Left, left_)
QV_WP_API_KEPT_BORDER(NativeTableBordersBase, IRichTextTableBorder, Right, right_)
QV_WP_API_KEPT_BORDER(NativeTableBordersBase, IRichTextTableBorder, Top, top_)
QV_WP_API_KEPT_BORDER(NativeTableCellBordersBase, IRichTextTableCellBorder, Bottom, bottom_)
QV_WP_API_KEPT_BORDER(NativeTableCellBordersBase, IRichTextTableCellBorder, Left, left_)
QV_WP_API_KEPT_BORDER(NativeTableCellBordersBase, IRichTextTableCellBorder, Right, right_)
QV_WP_API_KEPT_BORDER(NativeTableCellBordersBase, IRichTextTableCellBorder, Top, top_)
#undef QV_WP_API_KEPT_BORDER

std::shared_ptr<IRichTextTableBorder> NativeStyleTableBorders::CreateBottom() {
  // The wrapper receives the address of the model's own border, not a copy, so its setters edit
  // the model in place. It does not own that border, which therefore has to outlive it. The other
  // sides, and the cell versions further down, work the same way.
  return std::make_shared<NativeStyleTableBorder>(document_, &borders_->BottomBorder());
}
std::shared_ptr<IRichTextTableBorder> NativeStyleTableBorders::CreateInsideHorizontalBorder() {
  return std::make_shared<NativeStyleTableBorder>(document_, &borders_->InsideHorizontalBorder());
}
std::shared_ptr<IRichTextTableBorder> NativeStyleTableBorders::CreateInsideVerticalBorder() {
  return std::make_shared<NativeStyleTableBorder>(document_, &borders_->InsideVerticalBorder());
}
std::shared_ptr<IRichTextTableBorder> NativeStyleTableBorders::CreateLeft() {
  return std::make_shared<NativeStyleTableBorder>(document_, &borders_->LeftBorder());
}
std::shared_ptr<IRichTextTableBorder> NativeStyleTableBorders::CreateRight() {
  return std::make_shared<NativeStyleTableBorder>(document_, &borders_->RightBorder());
}
std::shared_ptr<IRichTextTableBorder> NativeStyleTableBorders::CreateTop() {
  return std::make_shared<NativeStyleTableBorder>(document_, &borders_->TopBorder());
}

std::shared_ptr<IRichTextTableCellBorder> NativeStyleTableCellBorders::CreateBottom() {
  // Cells differ from tables just in the wrapper class; the pointer again leads into the model's
  // border set.
  return std::make_shared<NativeStyleTableCellBorder>(document_, &borders_->BottomBorder());
}
std::shared_ptr<IRichTextTableCellBorder> NativeStyleTableCellBorders::CreateLeft() {
  return std::make_shared<NativeStyleTableCellBorder>(document_, &borders_->LeftBorder());
}
std::shared_ptr<IRichTextTableCellBorder> NativeStyleTableCellBorders::CreateRight() {
  return std::make_shared<NativeStyleTableCellBorder>(document_, &borders_->RightBorder());
}
std::shared_ptr<IRichTextTableCellBorder> NativeStyleTableCellBorders::CreateTop() {
  return std::make_shared<NativeStyleTableCellBorder>(document_, &borders_->TopBorder());
}

// Table properties.

NullableValue<float> NativeTablePropertiesBase::ReadWidth(int32_t useMask,
                                                          const WidthUnit& width) const {
  // A null result means that these properties do not set the width themselves, which is different
  // from a width of 0. The flag decides this, because the model object holds some number either
  // way.
  if (!GetModelProperties().GetUse(useMask)) return {};
  // The result is in the sub-document's current unit, so the same stored width reads as another
  // number after SetUnit has changed the converter.
  return document_->ModelUnitsToUnits(width.Value());
}

void NativeTablePropertiesBase::WriteWidth(TO option, WidthUnit& width,
                                           const NullableValue<float>& value) {
  // Null is the way to unset: it clears the use flag through Reset and leaves the stored number
  // alone, after which ReadWidth returns null again.
  if (value.IsNull()) return Reset(Bit(option));
  // Converting first means that a value the conversion refuses changes neither the number nor the
  // type.
  const int32_t units = document_->UnitsToModelUnits(value.Value());
  width.SetValue(units);
  width.SetType(WidthUnitType::ModelUnits);
}

NullableValue<float> NativeTablePropertiesBase::BottomPadding() const {
  // The model calls margin what the interface calls padding. The flag and the margin must name the
  // same side, as ReadWidth takes them separately and cannot notice a mismatch.
  return ReadWidth(TM::MaskUseBottomMargin, GetModelProperties().CellMargins().Bottom());
}
NullableValue<float> NativeTablePropertiesBase::LeftPadding() const {
  return ReadWidth(TM::MaskUseLeftMargin, GetModelProperties().CellMargins().Left());
}
NullableValue<float> NativeTablePropertiesBase::RightPadding() const {
  return ReadWidth(TM::MaskUseRightMargin, GetModelProperties().CellMargins().Right());
}
NullableValue<float> NativeTablePropertiesBase::TopPadding() const {
  return ReadWidth(TM::MaskUseTopMargin, GetModelProperties().CellMargins().Top());
}
NullableValue<float> NativeTablePropertiesBase::TableCellSpacing() const {
  // Spacing has its own width in the model, outside the cell margins, but follows the same read
  // and write path.
  return ReadWidth(TM::MaskUseCellSpacing, GetModelProperties().CellSpacing());
}
NullableValue<RichTextTableRowAlignment> NativeTablePropertiesBase::TableAlignment() const {
  // The flag is tested before the value, since a stored alignment means nothing while it is not in
  // use. The colour and layout getters keep to the same order.
  if (!GetModelProperties().GetUse(TM::MaskUseTableAlignment)) return {};
  return GetModelProperties().TableAlignment();
}
NullableValue<AlphaColor> NativeTablePropertiesBase::TableBackgroundColor() const {
  if (!GetModelProperties().GetUse(TM::MaskUseBackgroundColor)) return {};
  return GetModelProperties().BackgroundColor();
}
NullableValue<RichTextTableLayoutType> NativeTablePropertiesBase::TableLayout() const {
  if (!GetModelProperties().GetUse(TM::MaskUseTableLayout)) return {};
  return GetModelProperties().TableLayout();
}
std::shared_ptr<IRichTextTableBorders> NativeTablePropertiesBase::TableBorders() {
  // The border set is made on first use and then kept, which also keeps the individual border
  // wrappers it holds. CreateTableBorders leaves the concrete class to the derived type.
  if (!borders_) borders_ = CreateTableBorders();
  return borders_;
}

void NativeTablePropertiesBase::SetBottomPadding(const NullableValue<float>& value) {
  // The option given here has to translate, through ApiMaskToModelMask, to the flag that
  // BottomPadding reads. If the two fell out of step, setting null would clear one property while
  // the getter went on reporting another.
  WriteWidth(TO::UseBottomPadding, GetModelProperties().CellMargins().Bottom(), value);
}
void NativeTablePropertiesBase::SetLeftPadding(const NullableValue<float>& value) {
  WriteWidth(TO::UseLeftPadding, GetModelProperties().CellMargins().Left(), value);
}
void NativeTablePropertiesBase::SetRightPadding(const NullableValue<float>& value) {
  WriteWidth(TO::UseRightPadding, GetModelProperties().CellMargins().Right(), value);
}
void NativeTablePropertiesBase::SetTopPadding(const NullableValue<float>& value) {
  WriteWidth(TO::UseTopPadding, GetModelProperties().CellMargins().Top(), value);
}
void NativeTablePropertiesBase::SetTableCellSpacing(const NullableValue<float>& value) {
  WriteWidth(TO::UseCellSpacing, GetModelProperties().CellSpacing(), value);
}
void NativeTablePropertiesBase::SetTableAlignment(
    const NullableValue<RichTextTableRowAlignment>& value) {
  // Null clears the flag instead of storing an alignment, so the getter returns null again; the
  // colour and layout setters do the same.
  if (value.IsNull()) return Reset(Bit(TO::UseTableAlignment));
  GetModelProperties().SetTableAlignment(value.Value());
}
void NativeTablePropertiesBase::SetTableBackgroundColor(const NullableValue<AlphaColor>& value) {
  if (value.IsNull()) return Reset(Bit(TO::UseBackgroundColor));
  GetModelProperties().SetBackgroundColor(value.Value());
}
void NativeTablePropertiesBase::SetTableLayout(
    const NullableValue<RichTextTableLayoutType>& value) {
  if (value.IsNull()) return Reset(Bit(TO::UseTableLayout));
  GetModelProperties().SetTableLayout(value.Value());
}
void NativeTablePropertiesBase::Reset() {
  // This clears the use flags in one go, without the mask translation that the other overload
  // needs.
  GetModelProperties().ResetAllUse();
}
void NativeTablePropertiesBase::Reset(RichTextTablePropertiesMask mask) {
  // The mask arrives in the interface's bit order and has to be translated, because the model
  // numbers its flags its own way. A mask of 0 resets nothing.
  GetModelProperties().ResetUse(ApiMaskToModelMask(mask));
}

std::shared_ptr<IRichTextTableBorders> NativeStyleTableProperties::CreateTableBorders() {
  // The address of the model's border set is handed on, so edits through the wrapper land in these
  // properties.
  return std::make_shared<NativeStyleTableBorders>(document_, &properties_->Borders());
}

void NativeDefaultTableProperties::Reset() {
  // Default properties keep their values in use: resetting them is an invalid operation, not a
  // silent no-op.
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionCantResetDefaultProperties));
}
void NativeDefaultTableProperties::Reset(RichTextTablePropertiesMask) {
  // The mask is left unnamed because it is not looked at; even a mask of 0 raises.
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionCantResetDefaultProperties));
}

// Cell properties.

NullableValue<float> NativeTableCellPropertiesBase::ReadWidth(int32_t useMask,
                                                              const WidthUnit& width) const {
  // The cell version of the table's ReadWidth. The flag must be a cell constant: the parameter is
  // a plain integer, so a table constant would compile and test the wrong flag.
  if (!GetModelProperties().GetUse(useMask)) return {};
  return document_->ModelUnitsToUnits(width.Value());
}

void NativeTableCellPropertiesBase::WriteWidth(CO option, WidthUnit& width,
                                               const NullableValue<float>& value) {
  // Null goes through the cell overloads of Bit and Reset, and so through the cell mask table, not
  // the table's one.
  if (value.IsNull()) return Reset(Bit(option));
  // As for tables, the conversion precedes both setters, so a failure in it leaves the width as it
  // was.
  const int32_t units = document_->UnitsToModelUnits(value.Value());
  width.SetValue(units);
  width.SetType(WidthUnitType::ModelUnits);
}

NullableValue<AlphaColor> NativeTableCellPropertiesBase::CellBackgroundColor() const {
  if (!GetModelProperties().GetUse(CM::MaskUseBackgroundColor)) return {};
  return GetModelProperties().BackgroundColor();
}
NullableValue<float> NativeTableCellPropertiesBase::CellBottomPadding() const {
  return ReadWidth(CM::MaskUseBottomMargin, GetModelProperties().CellMargins().Bottom());
}
NullableValue<float> NativeTableCellPropertiesBase::CellLeftPadding() const {
  return ReadWidth(CM::MaskUseLeftMargin, GetModelProperties().CellMargins().Left());
}
NullableValue<float> NativeTableCellPropertiesBase::CellRightPadding() const {
  return ReadWidth(CM::MaskUseRightMargin, GetModelProperties().CellMargins().Right());
}
NullableValue<float> NativeTableCellPropertiesBase::CellTopPadding() const {
  return ReadWidth(CM::MaskUseTopMargin, GetModelProperties().CellMargins().Top());
}
NullableValue<bool> NativeTableCellPropertiesBase::NoWrap() const {
  // The result has three states: null when the cell does not set the option, and otherwise an
  // explicit true or false.
  if (!GetModelProperties().GetUse(CM::MaskUseNoWrap)) return {};
  return GetModelProperties().NoWrap();
}
std::shared_ptr<IRichTextTableCellBorders> NativeTableCellPropertiesBase::TableCellBorders() {
  // One border set per properties object, made on first use; later calls return the same one.
  if (!borders_) borders_ = CreateTableCellBorders();
  return borders_;
}
NullableValue<RichTextTableCellVerticalAlignment> NativeTableCellPropertiesBase::VerticalAlignment()
    const {
  if (!GetModelProperties().GetUse(CM::MaskUseVerticalAlignment)) return {};
  // The model knows an alignment that the interface has no name for, and it is reported as Top.
  // Reading a cell with Both and writing the result back therefore turns it into Top.
  switch (GetModelProperties().VerticalAlignment()) {
    case wp::VerticalAlignment::Center:
      return RichTextTableCellVerticalAlignment::Center;
    case wp::VerticalAlignment::Bottom:
      return RichTextTableCellVerticalAlignment::Bottom;
    default:
      return RichTextTableCellVerticalAlignment::Top;  // Top and Both
  }
}

void NativeTableCellPropertiesBase::SetCellBackgroundColor(const NullableValue<AlphaColor>& value) {
  if (value.IsNull()) return Reset(Bit(CO::UseBackgroundColor));
  GetModelProperties().SetBackgroundColor(value.Value());
}
void NativeTableCellPropertiesBase::SetCellBottomPadding(const NullableValue<float>& value) {
  WriteWidth(CO::UseBottomPadding, GetModelProperties().CellMargins().Bottom(), value);
}
void NativeTableCellPropertiesBase::SetCellLeftPadding(const NullableValue<float>& value) {
  WriteWidth(CO::UseLeftPadding, GetModelProperties().CellMargins().Left(), value);
}
void NativeTableCellPropertiesBase::SetCellRightPadding(const NullableValue<float>& value) {
  WriteWidth(CO::UseRightPadding, GetModelProperties().CellMargins().Right(), value);
}
void NativeTableCellPropertiesBase::SetCellTopPadding(const NullableValue<float>& value) {
  WriteWidth(CO::UseTopPadding, GetModelProperties().CellMargins().Top(), value);
}
void NativeTableCellPropertiesBase::SetNoWrap(const NullableValue<bool>& value) {
  // An explicit false is stored like any other value; only null takes the option out of use.
  if (value.IsNull()) return Reset(Bit(CO::UseNoWrap));
  GetModelProperties().SetNoWrap(value.Value());
}
void NativeTableCellPropertiesBase::SetVerticalAlignment(
    const NullableValue<RichTextTableCellVerticalAlignment>& value) {
  if (value.IsNull()) return Reset(Bit(CO::UseVerticalAlignment));
  // The table is indexed by the interface's enumerator value, so its order has to follow that
  // enumeration. It has three entries: Both cannot be set from here.
  static constexpr wp::VerticalAlignment kModel[] = {
      wp::VerticalAlignment::Top, wp::VerticalAlignment::Center, wp::VerticalAlignment::Bottom};
  const auto index = static_cast<size_t>(value.Value());
  // An enumeration can hold a number that none of its names has, so the index is checked before
  // the lookup. A negative one would become a huge size_t and fail the same test, and the cast
  // back to int32 restores it for the message.
  if (index >= std::size(kModel))
    RaiseArgumentException(u"VerticalAlignment", static_cast<int32_t>(index));
  GetModelProperties().SetVerticalAlignment(kModel[index]);
}
void NativeTableCellPropertiesBase::Reset() {
  GetModelProperties().ResetAllUse();
}
void NativeTableCellPropertiesBase::Reset(RichTextTableCellPropertiesMask mask) {
  // The cell mask needs its own translation; ApiMaskToModelMask would take the same bits for other
  // properties.
  GetModelProperties().ResetUse(ApiCellMaskToModelMask(mask));
}

std::shared_ptr<IRichTextTableCellBorders>
NativeStyleTableCellProperties::CreateTableCellBorders() {
  // As with tables, the wrapper points into the model's borders and copies nothing.
  return std::make_shared<NativeStyleTableCellBorders>(document_, &properties_->Borders());
}

// The factory.

std::shared_ptr<IRichTextTablePropertiesBase> NativeProperties::GetDefaultTableProperties(
    NativeSubDocument* document, TableProperties* properties) {
  // The caller gets the variant whose Reset raises. It works on the properties object passed in,
  // so setting a value through the result changes that object directly.
  return std::make_shared<NativeDefaultTableProperties>(document, properties);
}

}  // namespace qv::wp
