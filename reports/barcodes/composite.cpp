// The composite barcode: positions, the internal views, the two layouts, drawing, bounds,
// the texts passed through, and the bar presets.
#include "reports/barcodes/composite.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/components/type_info.h"
#include "platform/graphics/canvas_image.h"
#include "reports/foundation/resources.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tree/designer_images.h"
#include "reports/model/tree/object_registry.h"

namespace qv::report {

namespace {

namespace pc = platform::components;
namespace pg = platform::graphics;

constexpr uint32_t kCompositeGray = 0x808080;
constexpr uint32_t kSelectedChildOverlay = 15780518;  // a light blue
// In millimetres, as LeftPadding is; UpdatePos multiplies by kCompositePixelsPerMm when it places
// the bar.
constexpr long double kAddOnPaddingMm = 3;

int32_t RoundComposite(long double v) {
  // nearbyint follows the current rounding mode; in the default one halves go to the even
  // neighbour, so 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int32_t>(std::nearbyint(v));
}

String CompositeMessage(StringView name) {
  // The static initializer registers the two messages once, on the first call, so that they are
  // known before any lookup made through this function.
  static const bool registered = [] {
    foundation::ReportMessages().Register(
        {{u"obBarC", u"Barcode object"}, {u"3515", u"Composite barcode"}});
    return true;
  }();
  (void)registered;
  return foundation::ResourceString(name);
}

// Opens a child's position lock for the composite's own writes and puts its state back
// (a write inside an opened write, as the layout's own, leaves it open).
class OpenedPosition {
 public:
  // A null child is accepted and turns both constructor and destructor into no-ops, so callers can
  // pass the result of a dynamic_cast unchecked.
  explicit OpenedPosition(IBarCodeInternal* child) : child_(child) {
    if (!child_) return;
    wasLocked_ = child_->PositionLocked();
    child_->UnlockPos();
  }
  ~OpenedPosition() {
    // Relocks only what was locked on entry. VerticalLayout opens a child, its SetTop then runs
    // UpdatePos, which opens the same child again; if that inner object locked it on leaving, the
    // SetHeight that follows in VerticalLayout would be dropped.
    if (child_ && wasLocked_) child_->LockPos();
  }
  OpenedPosition(const OpenedPosition&) = delete;
  OpenedPosition& operator=(const OpenedPosition&) = delete;

 private:
  IBarCodeInternal* child_;
  bool wasLocked_ = false;
};

// Creates the position through the class table, so the content type decides the concrete class.
// The result is not null: an object of another class is destroyed with `made`, and a
// LeftToRightPosition takes its place.
std::unique_ptr<BasePosition> NewPosition(ContentType type) {
  std::unique_ptr<pc::Persistent> made(
      BarCodeCompositeView::ContentTypeToClass(type).Create(nullptr));
  auto* position = dynamic_cast<BasePosition*>(made.get());
  if (!position) return std::make_unique<LeftToRightPosition>();
  // Ownership moves from `made` to the returned pointer only after the cast has succeeded; without
  // the release both would delete the same object.
  made.release();
  return std::unique_ptr<BasePosition>(position);
}

// Parts of `value` at each `delimiter`; none for an empty value.
std::vector<String> SplitCompositeText(const String& value, const String& delimiter) {
  std::vector<String> parts;
  if (value.empty()) return parts;
  // An empty delimiter would be found at every position without moving `at` forward, so the loop
  // below would not end; the whole value is one part instead.
  if (delimiter.empty()) return {value};
  size_t at = 0;
  for (size_t p = value.find(delimiter); p != String::npos; p = value.find(delimiter, at)) {
    parts.push_back(value.substr(at, p - at));
    at = p + delimiter.size();
  }
  // The rest after the last delimiter is a part even when empty: "12;34;" split at ";" gives "12",
  // "34" and "".
  parts.push_back(value.substr(at));
  return parts;
}

}  // namespace

const pc::EnumInfo& ContentTypeInfo() {
  static const pc::EnumInfo info{u"TrpContentType", {u"ctRightToLeft"}};
  return info;
}

const pc::EnumInfo& RelativityTopPositionInfo() {
  static const pc::EnumInfo info{u"TRelativityTopPosition",
                                 {u"rtAllAvailable", u"rtTextPos", u"rtPrevPos"}};
  return info;
}

const pc::EnumInfo& RelativityBootomPositionInfo() {
  static const pc::EnumInfo info{u"TRelativityBootomPosition",
                                 {u"rbAllAvailable", u"rbTextPos", u"rbPrevPos"}};
  return info;
}

// ---- positions

void Paddings::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const Paddings*>(&source);
  // A source of another class goes to the base Assign, which decides what to do with a mismatch.
  if (!s) return Persistent::Assign(source);
  Left = s->Left;
  Right = s->Right;
  Top = s->Top;
  Bottom = s->Bottom;
}

const pc::ClassInfo& BaseRelativityPositions::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpBaseRelativityPositions", &pc::Persistent::StaticClassInfo(),
                                  {});
  return info;
}

const pc::ClassInfo& LeftToRightRelativityPositions::StaticClassInfo() {
  using R = LeftToRightRelativityPositions;
  static const pc::ClassInfo info(
      u"TrpLeftToRightRelativityPositions", &BaseRelativityPositions::StaticClassInfo(),
      pc::PropertyTable<R>()
          .Enumeration(u"RelativityTopPosition", RelativityTopPositionInfo(),
                       &R::GetRelativityTopPosition, &R::SetRelativityTopPosition)
          .Default(0)
          .Enumeration(u"RelativityBootomPosition", RelativityBootomPositionInfo(),
                       &R::GetRelativityBootomPosition, &R::SetRelativityBootomPosition)
          .Default(0)
          .Take());
  return info;
}

void LeftToRightRelativityPositions::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const LeftToRightRelativityPositions*>(&source);
  // Unlike Paddings::Assign, a source of another class is ignored here and both modes keep their
  // values.
  if (!s) return;
  top_ = s->top_;
  bottom_ = s->bottom_;
}

// A plain position carries relativity settings without modes; VerticalLayout then fails its cast
// to LeftToRightRelativityPositions and uses the full height.
BasePosition::BasePosition() : BasePosition(std::make_unique<BaseRelativityPositions>()) {}

BasePosition::BasePosition(std::unique_ptr<BaseRelativityPositions> relativityPositions)
    : padding_(std::make_unique<Paddings>()),
      relativityPositions_(std::move(relativityPositions)) {}

BasePosition::~BasePosition() = default;

const pc::ClassInfo& BasePosition::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpBasePosition", &pc::Persistent::StaticClassInfo(), {});
  return info;
}

// Copies values into the existing padding and relativity objects instead of replacing them, so
// references obtained earlier from this position stay valid.
void BasePosition::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const BasePosition*>(&source);
  if (!s) return Persistent::Assign(source);
  padding_->Assign(*s->padding_);
  relativityPositions_->Assign(*s->relativityPositions_);
}

LeftToRightPosition::LeftToRightPosition()
    : BasePosition(std::make_unique<LeftToRightRelativityPositions>()) {}

const pc::ClassInfo& LeftToRightPosition::StaticClassInfo() {
  using P = LeftToRightPosition;
  // LeftPadding is written only when it is not zero. The relativity settings are exposed as a
  // nested object that the position goes on owning. The factory lambda at the end is what
  // NewPosition reaches through ClassInfo::Create.
  static const pc::ClassInfo info(
      u"TrpLeftToRightPosition", &BasePosition::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Float(u"LeftPadding", &P::LeftPadding, &P::SetLeftPadding)
          .StoredWhen([](const P& p) { return p.LeftPadding() != 0; })
          .Object(u"RelativityPositions",
                  [](P& p) -> pc::Persistent* { return &p.RelativityPositions(); })
          .Holds(&LeftToRightRelativityPositions::StaticClassInfo)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new LeftToRightPosition(); });
  return info;
}

// ---- internal views

template <class Base>
BarCodeInternal<Base>::BarCodeInternal(pc::Component* owner)
    : Base(owner), position_(std::make_unique<LeftToRightPosition>()) {
  this->SetBaseName(u"BarCodeInternal");
  this->SetRfComponentStyle(this->RfComponentStyle().Include(ComponentStyleFlag::Contained));
  // With a composite already as parent, the position has to be of the class its content type asks
  // for; otherwise the LeftToRightPosition from the initializer list stays until SetParent.
  if (auto* composite = dynamic_cast<BarCodeCompositeView*>(this->Parent()))
    position_ = NewPosition(composite->GetContentType());
}

template <class Base>
BarCodeInternal<Base>::~BarCodeInternal() = default;

template <class Base>
Component* BarCodeInternal<Base>::LockPos() {
  // While this flag is set, the four setters for left, top, width and height return without
  // storing anything. The write is lost, not postponed, so code that must move a bar opens the
  // lock first, usually with OpenedPosition.
  catchPos_ = true;
  return this;
}

template <class Base>
Component* BarCodeInternal<Base>::UnlockPos() {
  catchPos_ = false;
  return this;
}

template <class Base>
void BarCodeInternal<Base>::SetPosition(std::unique_ptr<BasePosition> position) {
  // A null argument is ignored, which keeps position_ non-null; GetPosition is dereferenced by the
  // layouts without a check.
  if (position) position_ = std::move(position);
}

template <class Base>
void BarCodeInternal<Base>::SetParent(Component* parent) {
  auto* composite = dynamic_cast<BarCodeCompositeView*>(parent);
  // Only a composite, or null to detach, is accepted as parent. Any other parent is refused
  // silently and the bar stays where it was.
  if (parent && !composite) return;
  // Compared before the base call, which changes Parent().
  const bool changed = parent != this->Parent();
  Base::SetParent(parent);
  // Entering another composite replaces the position, so padding and relativity modes set earlier
  // are lost. Set them after the parent, as AddBarcode does. Writing the same parent again keeps
  // them.
  if (changed && composite) position_ = NewPosition(composite->GetContentType());
}

template <class Base>
void BarCodeInternal<Base>::Moved() {
  // Each accepted change of a bar's geometry makes the composite line up all its bars again. When
  // the change came from UpdatePos itself, catchCycle_ ends the call at once, so the two do not
  // recurse.
  if (auto* composite = dynamic_cast<BarCodeCompositeView*>(this->Parent()))
    composite->UpdatePos(this);
}

template <class Base>
void BarCodeInternal<Base>::SetLeft(long double value) {
  if (catchPos_) return;
  Base::SetLeft(value);
  Moved();
}

template <class Base>
void BarCodeInternal<Base>::SetTop(long double value) {
  if (catchPos_) return;
  Base::SetTop(value);
  Moved();
}

template <class Base>
void BarCodeInternal<Base>::SetWidth(long double value) {
  if (catchPos_) return;
  Base::SetWidth(value);
  Moved();
}

template <class Base>
void BarCodeInternal<Base>::SetHeight(long double value) {
  if (catchPos_) return;
  // VerticalLayout can compute a negative height for a linear bar: with a previous bar 20 high and
  // text bands of 15 and 12, 20 - 15 - 12 gives -7, stored as 0. The 2D views pass the value on
  // unchanged.
  if constexpr (std::is_same_v<Base, BarCodeView>) value = std::max<long double>(value, 0);
  Base::SetHeight(value);
  Moved();
}

template <class Base>
void BarCodeInternal<Base>::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                                 long double offsetX, long double offsetY) {
  // The lock is lifted for the whole base Draw, so that any geometry the base class writes while
  // drawing is not dropped by the setters above.
  const bool locked = catchPos_;
  catchPos_ = false;
  struct Relock {
    bool& Flag;
    bool Value;
    ~Relock() { Flag = Value; }
  } relock{catchPos_, locked};
  Base::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
}

template <class Base>
bool BarCodeInternal<Base>::DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                                        InteractiveEventsParams& p) {
  const bool result = Base::DoMouseDown(x, y, button, shift, p);
  // Set after the base handler, so that its value does not depend on what the base wrote; the move
  // and up handlers below do the same.
  p.FireParentEvent = true;
  return result;
}

template <class Base>
void BarCodeInternal<Base>::DoMouseMove(int32_t x, int32_t y, ShiftState shift,
                                        InteractiveEventsParams& p) {
  Base::DoMouseMove(x, y, shift, p);
  p.FireParentEvent = true;
}

template <class Base>
void BarCodeInternal<Base>::DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                                      InteractiveEventsParams& p) {
  Base::DoMouseUp(x, y, button, shift, p);
  p.FireParentEvent = true;
}

// The member templates are defined in this source file, so other translation units can link only
// against the two instantiations made here. A further base class needs its own line.
template class BarCodeInternal<BarCodeView>;
template class BarCodeInternal<Barcode2DView>;

const ClassInfo& BarCodeInternalView::StaticClassInfo() {
  using B = BarCodeInternalView;
  // Position is exposed as the object the view owns. Holds names BasePosition, the common base,
  // because the concrete class depends on the content type.
  static const ClassInfo info(
      u"TrpBarCodeInternalView", &BarCodeView::StaticClassInfo(),
      pc::PropertyTable<B>()
          .Object(u"Position", [](B& v) -> pc::Persistent* { return &v.GetPosition(); })
          .Holds(&BasePosition::StaticClassInfo)
          .Take(),
      pc::ComponentFactory<BarCodeInternalView>());
  return info;
}

const ClassInfo& BarCodeInternal2DView::StaticClassInfo() {
  using B = BarCodeInternal2DView;
  static const ClassInfo info(
      u"TrpBarCodeInternal2DView", &Barcode2DView::StaticClassInfo(),
      pc::PropertyTable<B>()
          .Object(u"Position", [](B& v) -> pc::Persistent* { return &v.GetPosition(); })
          .Holds(&BasePosition::StaticClassInfo)
          .Take(),
      pc::ComponentFactory<BarCodeInternal2DView>());
  return info;
}

// ---- the composite

BarCodeCompositeView::BarCodeCompositeView(pc::Component* owner) : View(owner) {
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::ObjectsContainer));
  // With no bars yet, this gives a new composite its starting size of 100 by 100.
  UpdatePos(nullptr);
}

BarCodeCompositeView::~BarCodeCompositeView() = default;

const ClassInfo& BarCodeCompositeView::StaticClassInfo() {
  using B = BarCodeCompositeView;
  // BarCount, Text and SupText are not stored because they are computed from the child bars, which
  // hold the real values. The delimiter is stored only when it differs from ";".
  static const ClassInfo info(
      u"TrpBarCodeCompositeView", &View::StaticClassInfo(),
      pc::PropertyTable<B>()
          .Object(u"Frame", [](B& v) -> pc::Persistent* { return &v.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Enumeration(u"ContentType", ContentTypeInfo(), &B::GetContentType, &B::SetContentType)
          .Default(0)
          .Integer(u"Color", &B::Color, &B::SetColor)
          .Default(kClNone)
          .Integer(u"BarCount", &B::BarCount, &B::SetBarCount)
          .NotStored()
          .String(u"DataDelimiter", &B::DataDelimiter, &B::SetDataDelimiter)
          .StoredWhen([](const B& v) { return v.DataDelimiter() != u";"; })
          .String(u"Text", &B::Text, &B::SetText)
          .NotStored()
          .String(u"SupText", &B::SupText, &B::SetSupText)
          .NotStored()
          .Take(),
      pc::ComponentFactory<BarCodeCompositeView>());
  return info;
}

// The argument is not looked at: each content type maps to LeftToRightPosition. A new layout with
// its own position class has to be told apart here, since NewPosition creates whatever this
// returns.
const ClassInfo& BarCodeCompositeView::ContentTypeToClass(report::ContentType) {
  return LeftToRightPosition::StaticClassInfo();
}

void BarCodeCompositeView::ReloadDesigner() {
  // Does nothing for a composite outside a report or in a report without an open designer.
  if (Report* report = GetReport(); report && report->Designer())
    report->Designer()->ReloadObjects(false);
}

template <class Child>
Child* BarCodeCompositeView::AddBarcode(int32_t type) {
  // Creates a bar owned by this composite, gives it its type and size, attaches it and only then
  // sets the padding. The type travels as a number because IBarCodeView::SetBarType takes a linear
  // type for 2D bars too; the 2D class receives its own type's number through that cast.
  auto* child = new Child(this);
  IBarCodeView& view = *child;
  view.SetBarType(static_cast<barcode::BarcodeType>(type));
  if (contentType_ == report::ContentType::ctRightToLeft) {
    // Opened so that the starting bounds are accepted even if the child is locked; the bar begins
    // with the composite's full height, which VerticalLayout may reduce later.
    OpenedPosition open(child);
    child->SetBounds(0, 0, Width(), Height());
  }
  child->SetParent(this);
  child->CreateUniqueName();
  // The new bar is already counted here, so the first bar gets no padding and each later one gets
  // 3 mm. It must follow SetParent, which may have replaced the position.
  if (ObjectCount() > 1)
    if (auto* position = dynamic_cast<LeftToRightPosition*>(&child->GetPosition()))
      position->SetLeftPadding(kAddOnPaddingMm);
  ReloadDesigner();
  return child;
}

BarCodeInternalView* BarCodeCompositeView::AddLinearBarcode(barcode::BarcodeType type) {
  return AddBarcode<BarCodeInternalView>(static_cast<int32_t>(type));
}

BarCodeInternal2DView* BarCodeCompositeView::Add2DBarcode(Barcode2DType type) {
  return AddBarcode<BarCodeInternal2DView>(static_cast<int32_t>(type));
}

Component* BarCodeCompositeView::GetFirstBar() const {
  return ObjectCount() > 0 ? ObjectAt(0) : nullptr;
}

Component* BarCodeCompositeView::GetLastBar() const {
  return ObjectCount() > 0 ? ObjectAt(ObjectCount() - 1) : nullptr;
}

void BarCodeCompositeView::SetBarCount(int32_t value) {
  // A negative count is treated as zero and removes all bars.
  value = std::max(value, 0);
  if (value == ObjectCount()) return;
  while (ObjectCount() > value) delete ObjectAt(ObjectCount() - 1);
  while (ObjectCount() < value) AddLinearBarcode(barcode::BarcodeType::bcCodeEAN8);
  // Adding bars reloads the designer from AddBarcode as well; this call is needed for the case
  // where bars were only deleted, from the end, so that the first ones survive.
  ReloadDesigner();
}

void BarCodeCompositeView::SetContentType(report::ContentType value) {
  contentType_ = value;
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    auto* child = dynamic_cast<IBarCodeInternal*>(ObjectAt(i));
    if (!child) continue;
    // The new position starts with default padding and modes, so earlier settings are discarded
    // even when the type does not change. Choose the content type before setting them, as the
    // presets do.
    child->SetPosition(NewPosition(value));
    OpenedPosition open(child);
    // Resets the bar inside an opened lock. SetLeft ends in Moved, so UpdatePos lines the bars up
    // again straight away and the zero is only a starting point.
    ObjectAt(i)->SetLeft(0);
    ObjectAt(i)->SetTop(0);
  }
}

void BarCodeCompositeView::SetColor(uint32_t value) {
  color_ = value;
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (auto* child = dynamic_cast<View*>(ObjectAt(i))) child->SetColor(value);
}

void BarCodeCompositeView::SetHeight(long double value) {
  // The composite's own height is stored first, then passed to the bars. This gives them all the
  // full height; the relativity modes take effect at the next VerticalLayout.
  View::SetHeight(value);
  if (contentType_ != report::ContentType::ctRightToLeft) return;
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    OpenedPosition open(dynamic_cast<IBarCodeInternal*>(ObjectAt(i)));
    ObjectAt(i)->SetHeight(value);
  }
}

String BarCodeCompositeView::Text() const {
  String out;
  // Joins the texts in child order. Two bars with "1234" and "56" and the delimiter ";" read as
  // "1234;56", which SetText splits back the same way as long as no text contains the delimiter.
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (auto* child = dynamic_cast<IBarCodeView*>(ObjectAt(i)))
      out += (i > 0 ? dataDelimiter_ : String()) + child->GetText();
  return out;
}

void BarCodeCompositeView::SetText(const String& value) {
  // Parts go to the children by index. Surplus parts are ignored and bars without a part keep
  // their text, so "11" written to two bars changes only the first, and an empty value changes
  // nothing.
  const std::vector<String> parts = SplitCompositeText(value, dataDelimiter_);
  for (size_t i = 0; i < parts.size() && i < static_cast<size_t>(ObjectCount()); ++i)
    if (auto* child = dynamic_cast<IBarCodeView*>(ObjectAt(static_cast<int32_t>(i))))
      child->SetText(parts[i]);
}

String BarCodeCompositeView::SupText() const {
  String out;
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (auto* child = dynamic_cast<IBarCodeView*>(ObjectAt(i)))
      out += (i > 0 ? dataDelimiter_ : String()) + child->GetTextSup();
  return out;
}

void BarCodeCompositeView::SetSupText(const String& value) {
  // Follows the same rules as SetText: surplus parts are ignored, and bars beyond the last part
  // keep their supplementary text.
  const std::vector<String> parts = SplitCompositeText(value, dataDelimiter_);
  for (size_t i = 0; i < parts.size() && i < static_cast<size_t>(ObjectCount()); ++i)
    if (auto* child = dynamic_cast<IBarCodeView*>(ObjectAt(static_cast<int32_t>(i))))
      child->SetTextSup(parts[i]);
}

void BarCodeCompositeView::UpdatePos(Component*) {
  // The horizontal layout. It sets each bar right after the previous one and fits the composite's
  // width to the last. Moving a bar calls back here through Moved; the flag stops that inner call.
  if (catchCycle_) return;
  // An empty composite gets a fixed size; there is no last bar to take a width from in the code
  // below.
  if (ObjectCount() == 0) {
    View::SetWidth(100);
    SetHeight(100);
    return;
  }
  catchCycle_ = true;
  struct Release {
    bool& Flag;
    // Clears the flag on each way out, including an exception; left set, it would switch off all
    // later layouts.
    ~Release() { Flag = false; }
  } release{catchCycle_};
  long double x = 0;
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    Component* child = ObjectAt(i);
    auto* internal = dynamic_cast<IBarCodeInternal*>(child);
    const long double padding = internal ? internal->GetPosition().Padding().Left : 0;
    {
      OpenedPosition open(internal);
      // The padding is added to the right edge of the previous bar: with a bar 100 wide at 0 and a
      // padding of 3, the next starts at 100 + 3 * kCompositePixelsPerMm. The first bar's own
      // padding shifts it from 0 in the same way.
      child->SetLeft(x + padding * kCompositePixelsPerMm);
    }
    // Read back from the child rather than reused, so the next bar follows the geometry the child
    // really has.
    x = child->Left() + child->Width();
  }
  Component* last = GetLastBar();
  View::SetWidth(last->Left() + last->Width());
}

void BarCodeCompositeView::VerticalLayout() {
  // The vertical layout. Each bar's top and height depend on the bar before it, so the loop must
  // run in child order, with `prev` already final when it is read.
  Component* prev = nullptr;
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    Component* child = ObjectAt(i);
    auto* internal = dynamic_cast<IBarCodeInternal*>(child);
    // The returned rectangle is dropped; the call is made only for what it updates in the child
    // before its sizes are used.
    if (auto* drawn = dynamic_cast<ReportComponent*>(child)) drawn->GetRealBounds();
    auto* relativity = internal ? dynamic_cast<LeftToRightRelativityPositions*>(
                                      &internal->GetPosition().RelativityPositions())
                                : nullptr;
    const RelativityTopPosition topMode =
        relativity ? relativity->GetRelativityTopPosition() : RelativityTopPosition::rtAllAvailable;
    const RelativityBootomPosition bottomMode = relativity
                                                    ? relativity->GetRelativityBootomPosition()
                                                    : RelativityBootomPosition::rbAllAvailable;
    auto* prevBar = dynamic_cast<IBarCodeView*>(prev);
    OpenedPosition open(internal);
    // The first bar, and any bar with rtAllAvailable, starts at the composite's top. rtPrevPos
    // takes the previous bar's top, and rtTextPos goes below that bar's upper text band.
    long double top = 0;
    if (prev && topMode == RelativityTopPosition::rtPrevPos)
      top = prev->Top();
    else if (prev && topMode == RelativityTopPosition::rtTextPos)
      top = prev->Top() + (prevBar ? prevBar->GetFontHeightTop() : 0);
    child->SetTop(top);
    // By default the bar reaches down to the composite's bottom edge.
    long double height = Height() - child->Top();
    if (prev && bottomMode != RelativityBootomPosition::rbAllAvailable) {
      // Ends level with the previous bar, or above its lower text band for rbTextPos. With the
      // previous bar at 0 and 100 high, an upper band of 10 and a lower one of 12, both text modes
      // give a top of 10 and a height of 100 - 10 - 12 = 78.
      height = prev->Top() + prev->Height() - child->Top();
      if (bottomMode == RelativityBootomPosition::rbTextPos && prevBar)
        height -= prevBar->GetFontHeightBottom();
    }
    child->SetHeight(height);
    prev = child;
  }
}

String BarCodeCompositeView::GetDescription() const {
  return CompositeMessage(u"obBarC");
}

void BarCodeCompositeView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                                long double offsetX, long double offsetY) {
  // Drawing changes geometry: both layouts run first, and PrepareDraw must follow them because
  // PixelRect is meant to cover the width they have just produced.
  VerticalLayout();
  UpdatePos(nullptr);
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  const core::Rect area = PixelRect();
  if (color_ != kClNone) {
    canvas.SetBrush({color_, BrushStyle::Solid});
    canvas.FillRect(area);
  } else if (IsDesigning() && ObjectCount() == 0) {
    PatternedRectFill(canvas, area, kCompositeGray);
  }
  // A bar is skipped if its visibility lacks the current purpose, yet it keeps its place, since
  // the layouts do not look at visibility.
  const VisibilityType purpose = IsPrinting() ? VisibilityType::Print : VisibilityType::Preview;
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    auto* child = dynamic_cast<View*>(ObjectAt(i));
    if (!child || !child->Visibility().Has(purpose)) continue;
    child->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  }
  // A second pass, so that the selection pattern lies over all bars and is not covered by a
  // neighbour drawn later.
  if (IsDesigning())
    for (int32_t i = 0; i < ObjectCount(); ++i) {
      auto* child = dynamic_cast<View*>(ObjectAt(i));
      if (!child || !child->IsSelected()) continue;
      // Prepared again for this bar before its pixel rectangle is read; the pattern is then inset
      // by one pixel on each side.
      child->PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
      const core::Rect r = child->PixelRect();
      PatternedRectFill(canvas, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1},
                        kSelectedChildOverlay);
    }
  // The move handle sits 20 pixels above the composite, a strip that IsContain counts as part of
  // it while the handle is shown.
  if (showMoveArrow_) DrawDesignerButtonImage(canvas, kMoveHandleImage, area.Left, area.Top - 20);
  RenderFrame();
}

foundation::RectF BarCodeCompositeView::GetRealBounds() {
  pg::ImageCanvas scratch(1, 1);
  // Draws at scale 1 onto a one-pixel canvas only to run the layouts, so the bounds read next
  // match the current bars.
  Draw(scratch, 1, 1, 0, 0);
  foundation::RectF bounds = View::GetRealBounds();
  BarCodeInternalView* first = nullptr;
  BarCodeInternalView* last = nullptr;
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (auto* linear = dynamic_cast<BarCodeInternalView*>(ObjectAt(i))) {
      if (!first) first = linear;
      last = linear;
    }
  // Only linear bars widen the bounds; a composite without any keeps the base rectangle.
  if (!first) return bounds;
  // How far the first linear bar's real bounds lie from its left edge, and below, how far the last
  // one's pass its right edge. With a single linear bar both variables point to it.
  const long double a = RoundComposite(std::fabs(first->GetRealBounds().Left - first->AbsLeft()));
  const long double b =
      RoundComposite(last->GetRealBounds().Right - last->AbsLeft() - last->Width());
  // The larger overhang is applied to both sides, so the bounds stay centred on the composite: 7
  // on the left and 4 on the right widen it by 7 each way. `a` is an absolute value, so the result
  // cannot be negative.
  const long double grow = std::max(a, b);
  bounds.Left -= grow;
  bounds.Right += grow;
  return bounds;
}

bool BarCodeCompositeView::IsContain(long double x, long double y) {
  if (showMoveArrow_) {
    const long double left = AbsLeft(), top = AbsTop();
    // Includes the handle's strip: for a top of 100, y from 80 to 102 counts as inside. Without
    // it, moving the pointer up to the handle would leave the object, and DoMouseLeave would hide
    // the handle.
    if (x >= left && x <= left + kDesignerButtonImageSize && y >= top - 20 && y <= top + 2)
      return true;
  }
  return View::IsContain(x, y);
}

void BarCodeCompositeView::DoMouseEnter(Component* previousObject, InteractiveEventsParams& p) {
  View::DoMouseEnter(previousObject, p);
  showMoveArrow_ = true;
  p.Refresh = true;
}

void BarCodeCompositeView::DoMouseLeave(Component* nextObject, InteractiveEventsParams& p) {
  View::DoMouseLeave(nextObject, p);
  // Asks for a refresh only if the handle was showing.
  if (!showMoveArrow_) return;
  showMoveArrow_ = false;
  p.Refresh = true;
}

// ---- bar presets

void BaseBarPreset::SetPresset(BarCodeCompositeView& composite) {
  // Existing bars are removed first, so a preset replaces the content instead of adding to it.
  composite.Clear();
  Apply(composite);
}

void BarPresetEANUPCSupp::Apply(BarCodeCompositeView& composite) {
  using BT = barcode::BarcodeType;
  // Comes before the bars are added, because it replaces the position of each bar present and
  // would discard the settings made below.
  composite.SetContentType(ContentType::ctRightToLeft);
  BarCodeInternalView* main =
      composite.AddLinearBarcode(type_ < 2 ? BT::bcCodeEAN8 : BT::bcCodeEAN13);
  main->SetTextSup(u"ISBN 000-0-01234-567-8");
  BarCodeInternalView* addOn =
      composite.AddLinearBarcode(type_ % 2 == 0 ? BT::bcCodeUPC_Supp2 : BT::bcCodeUPC_Supp5);
  // Written after the bar has its type, since writing a type loads that type's sample text.
  addOn->SetText(u"12345");
  addOn->GetBarcodeText().GetTextSettings().SetBarTextPos(barcode::BarTextPos::btpTop);
  if (auto* position = dynamic_cast<LeftToRightPosition*>(&addOn->GetPosition())) {
    position->SetLeftPadding(kAddOnPaddingMm);
    // Together the two modes fit the add-on between the main bar's upper and lower text bands.
    position->LeftToRightRelativity().SetRelativityTopPosition(RelativityTopPosition::rtTextPos);
    position->LeftToRightRelativity().SetRelativityBootomPosition(
        RelativityBootomPosition::rbTextPos);
  }
}

const std::vector<std::unique_ptr<BaseBarPreset>>& BarPresets() {
  static const std::vector<std::unique_ptr<BaseBarPreset>> presets = [] {
    std::vector<std::unique_ptr<BaseBarPreset>> list;
    // Entry 0 is null, so callers must test for it. The presets follow at 1 to 4, with type equal
    // to the index minus 1; the order of `names` has to match the way Apply reads the type.
    list.push_back(nullptr);
    const char16_t* names[] = {u"EAN8 + UPC_Supp2", u"EAN8 + UPC_Supp5", u"EAN13 + UPC_Supp2",
                               u"EAN13 + UPC_Supp5"};
    for (int32_t type = 0; type < 4; ++type)
      list.push_back(std::make_unique<BarPresetEANUPCSupp>(names[type], type));
    return list;
  }();
  return presets;
}

// ---- registration

void RegisterBarcodeCompositeObjects() {
  pc::RegisterClass(BarCodeCompositeView::StaticClassInfo());
  pc::RegisterClass(BarCodeInternalView::StaticClassInfo());
  pc::RegisterClass(BarCodeInternal2DView::StaticClassInfo());
  // Registered besides the views because the position is an object of its own class nested in each
  // internal view.
  pc::RegisterClass(LeftToRightPosition::StaticClassInfo());
  RegisterReportCategory({.Caption = u"Barcode", .ImageIndex = -1, .ResourceKey = u"obBarC"});
  RegisterReportObject({.Info = &BarCodeCompositeView::StaticClassInfo(),
                        .Category = u"Barcode",
                        .Caption = CompositeMessage(u"3515")});
  // Both internal views are registered as hidden; bars are created through the composite, by
  // AddLinearBarcode, Add2DBarcode or BarCount.
  RegisterReportObject({.Info = &BarCodeInternalView::StaticClassInfo(),
                        .Category = u"Barcode",
                        .DataBinding = true,
                        .Hidden = true});
  RegisterReportObject({.Info = &BarCodeInternal2DView::StaticClassInfo(),
                        .Category = u"Barcode",
                        .DataBinding = true,
                        .Hidden = true});
}

}  // namespace qv::report
