// Dialog components: whole-unit positions and their defined properties.
#include "reports/model/dialogs/dialog_component.h"

#include <cmath>

#include "platform/components/component.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"

namespace qv::report {

namespace {

// Reads a position written as an 8-, 16- or 32-bit integer or an extended value.
long double DialogReadPosition(platform::components::Reader& reader) {
  using platform::components::ValueType;
  // Whole and fractional positions are both accepted; any other kind of value raises a read error
  // rather than yielding a position.
  switch (reader.NextValue()) {
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
      return reader.ReadInteger();
    case ValueType::Extended:
      return reader.ReadFloat();
    default:
      throw platform::components::ReadError(u"Can not read property Value");
  }
}

}  // namespace

const ClassInfo& DialogComponent::StaticClassInfo() {
  static const ClassInfo info(u"TrpDialogComponent", &DrawableReportComponent::StaticClassInfo(),
                              {});
  return info;
}

DialogComponent::DialogComponent(platform::components::Component* owner)
    : DrawableReportComponent(owner) {
  SetWidth(kIconBoxSize);
  SetHeight(kIconBoxSize);
  // Takes the component out of the preview by dropping the flag from the style set by the base
  // class.
  SetRfComponentStyle(RfComponentStyle().Exclude(ComponentStyleFlag::PreviewVisible));
}

DialogComponent::~DialogComponent() = default;

// Takes ownership; a component held before is destroyed.
void DialogComponent::SetWrappedComponent(std::unique_ptr<platform::components::Component> c) {
  component_ = std::move(c);
}

// In the default rounding mode halves go to the even unit: 2.5 becomes 2 and 3.5 becomes 4. The
// design position is computed from the stored value, so it is updated after the base setter.
void DialogComponent::SetLeft(long double value) {
  DrawableReportComponent::SetLeft(std::nearbyint(value));
  UpdateDesignInfo();
}

void DialogComponent::SetTop(long double value) {
  DrawableReportComponent::SetTop(std::nearbyint(value));
  UpdateDesignInfo();
}

// Each half keeps the low 16 bits in two's complement: left -3 and top 2 pack to 0x0002FFFD. The
// work is unsigned so that a negative left cannot spill into the top half.
void DialogComponent::UpdateDesignInfo() {
  const auto left = static_cast<uint32_t>(RoundHalfEven(Left())) & 0xFFFFu;
  const auto top = static_cast<uint32_t>(RoundHalfEven(Top())) & 0xFFFFu;
  designInfo_ = static_cast<int32_t>((top << 16) | left);
}

void DialogComponent::DefineProperties(platform::components::Filer& filer) {
  DrawableReportComponent::DefineProperties(filer);
  // Selects the pair by its last argument. All four names share the same two readers, so a
  // position reaches SetLeft or SetTop whichever name it comes under.
  const bool inReport = GetReport() != nullptr;
  auto readLeft = [this](platform::components::Reader& r) { SetLeft(DialogReadPosition(r)); };
  auto readTop = [this](platform::components::Reader& r) { SetTop(DialogReadPosition(r)); };
  filer.DefineProperty(
      u"Left", readLeft,
      [this](platform::components::Writer& w) {
        // The cast to 16 bits brings the sign back: 0xFFFD is written as -3.
        w.WriteInteger(static_cast<int16_t>(designInfo_ & 0xFFFF));
      },
      !inReport);
  filer.DefineProperty(
      u"Top", readTop,
      [this](platform::components::Writer& w) {
        w.WriteInteger(static_cast<int16_t>((designInfo_ >> 16) & 0xFFFF));
      },
      !inReport);
  // This pair writes the full rounded position, not a 16-bit half.
  filer.DefineProperty(
      u"pLeft", readLeft,
      [this](platform::components::Writer& w) { w.WriteInteger(RoundHalfEven(Left())); }, inReport);
  filer.DefineProperty(
      u"pTop", readTop,
      [this](platform::components::Writer& w) { w.WriteInteger(RoundHalfEven(Top())); }, inReport);
}

}  // namespace qv::report
