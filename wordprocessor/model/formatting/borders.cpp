// Border values, border objects, the predefined borders and their line patterns.
#include "wordprocessor/model/formatting/borders.h"

#include <array>

#include "core/exception.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Value.

bool BorderInfo::IsEqual(const BorderInfo* other) const {
  if (other == this) return true;
  return other && style_ == other->style_ && color_ == other->color_ && width_ == other->width_ &&
         frame_ == other->frame_ && shadow_ == other->shadow_ && offset_ == other->offset_;
}

// When AsKind yields null for the source, nothing is copied and all fields keep their values.
void BorderInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = AsKind<BorderInfo>(source)) {
    style_ = s->style_;
    color_ = s->color_;
    width_ = s->width_;
    offset_ = s->offset_;
    frame_ = s->frame_;
    shadow_ = s->shadow_;
  }
}

bool BorderInfo::Equals(const Cloneable& other) const {
  const auto* o = AsKind<BorderInfo>(other);
  return o && IsEqual(o);
}

// Covers the same six fields as IsEqual, so equal values hash alike. The shifted fields overlap
// once they grow: width 32 lands on bit 20, so style None (1) with width 32 hashes like None with
// width 0. Equality must therefore decide between values with the same hash.
size_t BorderInfo::GetHashCode() const {
  const uint32_t h = (static_cast<uint32_t>(style_) << 20) | (static_cast<uint32_t>(width_) << 15) |
                     (static_cast<uint32_t>(offset_) << 10) | (static_cast<uint32_t>(frame_) << 5) |
                     (static_cast<uint32_t>(shadow_) << 4);
  return h ^ color_;
}

// One shared constant for all callers. It is not the border cache's default item, which has style
// Nil and opaque black.
const BorderInfo& EmptyBorderInfo() {
  static const BorderInfo info;
  return info;
}

DocumentModelChangeActions GetBorderChangeActions(BorderChangeType changeType) {
  // Bit sets: 0x0B (Redraw, ResetPrimaryLayout, ResetSecondaryLayout), Color 0x09.
  static constexpr uint32_t kBits[] = {0, 0x0B, 0x09, 0x0B, 0x0B, 0x0B, 0x0B, 0x0B};
  // The enum value is the table index, so the entries must stay in the order of BorderChangeType:
  // Color (2) reads 0x09, BatchUpdate (7) reads 0x0B. A value past the table gives no actions.
  const auto i = static_cast<size_t>(changeType);
  return DocumentModelChangeActions::FromBits(i < std::size(kBits) ? kBits[i] : 0);
}

// Border objects.

template <typename V>
void BorderBase::SetField(const V& value, V (BorderInfo::*get)() const, void (BorderInfo::*set)(V),
                          BorderChangeType changeType) {
  // An equal value is not written, but the assignment is still announced, since the owner has to
  // hear of it even when nothing changes.
  if ((Info().*get)() == value) {
    NotifyFakeAssign();
    return;
  }
  const DocumentModelChangeActions actions = GetBorderChangeActions(changeType);
  SetPropertyValue(
      [&](BorderInfo& info, const V& v) {
        (info.*set)(v);
        return actions;
      },
      value);
}

void BorderBase::SetStyle(BorderLineStyle value) {
  SetField(value, &BorderInfo::Style, &BorderInfo::SetStyle, BorderChangeType::Style);
}
void BorderBase::SetColor(AlphaColor value) {
  SetField(value, &BorderInfo::Color, &BorderInfo::SetColor, BorderChangeType::Color);
}
void BorderBase::SetWidth(int32_t value) {
  // Tested before SetField, so a rejected width neither changes the border nor reaches the owner.
  // Zero is accepted.
  if (value < 0) RaiseArgumentException(u"Width", value);
  SetField(value, &BorderInfo::Width, &BorderInfo::SetWidth, BorderChangeType::Width);
}
void BorderBase::SetOffset(int32_t value) {
  if (value < 0) RaiseArgumentException(u"Offset", value);
  SetField(value, &BorderInfo::Offset, &BorderInfo::SetOffset, BorderChangeType::Offset);
}
void BorderBase::SetFrame(bool value) {
  SetField(value, &BorderInfo::Frame, &BorderInfo::SetFrame, BorderChangeType::Frame);
}
void BorderBase::SetShadow(bool value) {
  SetField(value, &BorderInfo::Shadow, &BorderInfo::SetShadow, BorderChangeType::Shadow);
}

// Only the owner's use flag is cleared; the border's own value stays as it is. Without an owner
// the call does nothing.
void BorderBase::ResetBorder() {
  if (owner_) owner_->ResetPropertyUse(Property());
}

// The actions go to one place only. With an owner the base class is bypassed, which lets the owner
// collect them while its properties update is open.
void BorderBase::ApplyChanges(DocumentModelChangeActions changeActions) {
  if (owner_)
    owner_->ApplyChanges(changeActions);
  else
    RichTextIndexBasedObject::ApplyChanges(changeActions);
}

// The cache belongs to the given document model, so a border's index has meaning only together
// with that model.
UniqueItemsCache<BorderInfo>& BorderBase::GetCache(CustomDocumentModel* documentModel) const {
  return GetDocumentCache(documentModel).GetBorderInfoCache();
}

// The owner's change opens inside the base class's assignment and OnEndAssign closes the two in
// reverse order. Keep the pair nested this way when adding steps; the owner is set only in the
// constructor, so both ends address the same one.
void BorderBase::OnBeginAssign() {
  RichTextIndexBasedObject::OnBeginAssign();
  if (owner_) owner_->BeginChanging(Property());
}

void BorderBase::OnEndAssign() {
  if (owner_) owner_->EndChanging();
  RichTextIndexBasedObject::OnEndAssign();
}

void BorderBase::RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) {
  if (owner_) owner_->RaiseObtainAffectedRange(args);
}

// Repository of predefined borders.

BorderInfoRepository::BorderInfoRepository(const DocumentModelUnitConverter* unitConverter)
    : unitConverter_(unitConverter) {
  using S = BorderLineStyle;
  // The order here fixes the item indexes. The current index starts at 1, which is Single, so an
  // entry put before it would change the initial selection. Widths are in twips, 20 to a point: 10
  // is half a point and 60 is three points. Nil and Thick, among others, have no entry, and
  // looking them up finds nothing.
  static constexpr struct {
    S style;
    int32_t twips;
  } kItems[] = {
      {S::None, 0},
      {S::Single, 10},
      {S::Dotted, 10},
      {S::DashSmallGap, 10},
      {S::Dashed, 10},
      {S::DotDash, 10},
      {S::DotDotDash, 10},
      {S::Double, 10},
      {S::Triple, 10},
      {S::ThickThinSmallGap, 60},
      {S::ThinThickSmallGap, 60},
      {S::ThinThickThinSmallGap, 60},
      {S::ThickThinMediumGap, 60},
      {S::ThinThickMediumGap, 60},
      {S::ThinThickThinMediumGap, 60},
      {S::ThickThinLargeGap, 60},
      {S::ThinThickLargeGap, 60},
      {S::ThinThickThinLargeGap, 60},
      {S::Wave, 15},
      {S::DoubleWave, 15},
      {S::DashDotStroked, 60},
      {S::ThreeDEmboss, 60},
      {S::ThreeDEngrave, 60},
      {S::Inset, 15},
      {S::Outset, 15},
      {S::Disabled, 0},
  };
  for (const auto& item : kItems)
    items_.push_back(std::make_unique<BorderInfo>(item.style, 0xFF000000,
                                                  unitConverter_->TwipsToModelUnits(item.twips)));
}

// The index is not checked here; one outside the list is stored and makes CurrentItem throw. It is
// stored before the callback runs, so a listener already sees the new selection, and a listener
// that sets the same index again causes no further call.
void BorderInfoRepository::SetCurrentItemIndex(int32_t value) {
  if (value == currentItemIndex_) return;
  currentItemIndex_ = value;
  if (OnUpdateUI) OnUpdateUI(this);
}

const BorderInfo& BorderInfoRepository::CurrentItem() const {
  // The negative test has to come before the cast to size_t, which would turn -1 into a huge
  // index.
  if (currentItemIndex_ < 0 || currentItemIndex_ >= static_cast<int32_t>(items_.size()))
    throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(currentItemIndex_) +
                                            u" is outside the border list");
  return *items_[static_cast<size_t>(currentItemIndex_)];
}

int32_t BorderInfoRepository::GetItemIndexByLineStyle(BorderLineStyle style) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Style() == style) return static_cast<int32_t>(i);
  return -1;
}

// Null when the style is not offered. The list is filled only in the constructor, so the returned
// pointer stays valid as long as the repository lives.
const BorderInfo* BorderInfoRepository::GetItemByLineStyle(BorderLineStyle style) const {
  const int32_t i = GetItemIndexByLineStyle(style);
  return i < 0 ? nullptr : items_[static_cast<size_t>(i)].get();
}

namespace {
// One slot per style; empty slots draw with the Single slot's pattern.
struct BorderLinePatterns {
  // Indexed by the numeric style value; the 192 slots reach from Nil (0) to Disabled (191).
  std::array<std::unique_ptr<Underline>, kBorderLineStyleCount> slots;
  BorderLinePatterns() {
    using S = BorderLineStyle;
    auto put = [&](S style, std::unique_ptr<Underline> line) {
      slots[static_cast<size_t>(style)] = std::move(line);
    };
    // Nil and None need a real no-line object, because an empty slot would be drawn as a single
    // line.
    put(S::Nil, std::make_unique<NoneUnderlineLine>());
    put(S::None, std::make_unique<NoneUnderlineLine>());
    put(S::Single, std::make_unique<UnderlineSingle>());
    put(S::Double, std::make_unique<UnderlineDouble>());
    put(S::Dotted, std::make_unique<UnderlineDotted>());
    put(S::Dashed, std::make_unique<UnderlineDashed>());
    put(S::DotDash, std::make_unique<UnderlineDashDotted>());
    put(S::DotDotDash, std::make_unique<UnderlineDashDotDotted>());
    put(S::Wave, std::make_unique<UnderlineWave>());
    put(S::DoubleWave, std::make_unique<UnderlineDoubleWave>());
    put(S::DashSmallGap, std::make_unique<UnderlineDashSmallGap>());
  }
};
}  // namespace

const Underline* BorderInfoRepository::GetUnderlineByBorderLineStyle(BorderLineStyle style) {
  // Built once on the first call and kept until the program ends, so callers may hold the returned
  // pointers without owning them.
  static const BorderLinePatterns patterns;
  const auto i = static_cast<size_t>(style);
  // A value beyond the slots is treated like an empty slot. Triple, for example, has no slot of
  // its own and gets the Single pattern, so the result is never null.
  const Underline* line = i < patterns.slots.size() ? patterns.slots[i].get() : nullptr;
  return line ? line : patterns.slots[static_cast<size_t>(BorderLineStyle::Single)].get();
}

// Repository of border line patterns.

BorderLineRepository::BorderLineRepository() {
  // The shared no-line object is registered without being owned.
  collection_.emplace_back(NoneUnderline());
  auto add = [&](std::unique_ptr<PatternLineBase> line) { RegisterPatternLine(line); };
  // GetCharacterLineByType looks lines up by their class, so each class it names has to be
  // registered here. A new case there needs its line added to this list as well.
  add(std::make_unique<UnderlineSingle>());
  add(std::make_unique<UnderlineDotted>());
  add(std::make_unique<UnderlineDashed>());
  add(std::make_unique<UnderlineDashSmallGap>());
  add(std::make_unique<UnderlineDashDotted>());
  add(std::make_unique<UnderlineDashDotDotted>());
  add(std::make_unique<UnderlineDouble>());
  add(std::make_unique<UnderlineHeavyWave>());
  add(std::make_unique<UnderlineLongDashed>());
  add(std::make_unique<UnderlineThickSingle>());
  add(std::make_unique<UnderlineThickDotted>());
  add(std::make_unique<UnderlineThickDashed>());
  add(std::make_unique<UnderlineThickDashDotted>());
  add(std::make_unique<UnderlineThickDashDotDotted>());
  add(std::make_unique<UnderlineThickLongDashed>());
  add(std::make_unique<UnderlineDoubleWave>());
  add(std::make_unique<UnderlineWave>());
}

// Takes the shared line out before the base class destroys the collection; this repository does
// not own it, and other users may still need it.
BorderLineRepository::~BorderLineRepository() {
  Forget(NoneUnderline());
}

// Differs from GetUnderlineByBorderLineStyle for styles without a pattern: Single and Triple give
// null here but the Single pattern there. Callers must be ready for null.
const PatternLineBase* BorderLineRepository::GetCharacterLineByType(BorderLineStyle style) const {
  using S = BorderLineStyle;
  switch (style) {
    case S::Double:
      return GetPatternLineByType(typeid(UnderlineDouble));
    case S::Dotted:
      return GetPatternLineByType(typeid(UnderlineDotted));
    case S::Dashed:
      return GetPatternLineByType(typeid(UnderlineDashed));
    case S::DotDash:
      return GetPatternLineByType(typeid(UnderlineDashDotted));
    case S::DotDotDash:
      return GetPatternLineByType(typeid(UnderlineDashDotDotted));
    case S::Wave:
      return GetPatternLineByType(typeid(UnderlineWave));
    case S::DoubleWave:
      return GetPatternLineByType(typeid(UnderlineDoubleWave));
    case S::DashSmallGap:
      return GetPatternLineByType(typeid(UnderlineDashSmallGap));
    default:
      return nullptr;  // drawn without a pattern (the mapping gives UnderlineNone)
  }
}

}  // namespace qv::wp
