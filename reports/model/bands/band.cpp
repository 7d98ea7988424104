// Bands of every kind, the null band and the subreport.
#include "reports/model/bands/band.h"

#include <cmath>
#include <initializer_list>

#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;
using pc::PropertyTable;

namespace {

constexpr uint32_t kBandButtonFace = 0xFF00000F;
constexpr uint32_t kBandGrey = 0x808080;
constexpr long double kBandDmpColumn = 9.6L;    // one character column
constexpr long double kBandDmpLine = 17;        // one character line
constexpr long double kBandMmUnits = 3.77953L;  // report units per millimetre

// A function-local static is built on first use, so class tables that other static initialisers
// ask for early still find it ready.
const pc::EnumInfo& ShiftEngineInfo() {
  static const pc::EnumInfo info{u"TrpShiftEngine", {u"seLinear", u"seTree", u"seDontShift"}};
  return info;
}

const pc::EnumInfo& ToNRowsModeInfo() {
  static const pc::EnumInfo info{u"TrpToNRowsMode",
                                 {u"rmCount", u"rmAddToCount", u"rmTillPageEnds"}};
  return info;
}

// Looks at the direct parent only. A band with no parent yet counts as not being on such a page,
// because dynamic_cast of a null pointer gives null, so a position set before the parent is not
// snapped.
bool BandOnDotMatrixPage(const Band& band) {
  return dynamic_cast<const DMPPage*>(band.Parent()) != nullptr;
}

// Moves a value to the nearest multiple of the step. With a line of 17, a height of 25 gives 25 /
// 17 = 1.47, which rounds to 1 and becomes 17; a height of 8 gives 0.47 and becomes 0.
long double BandSnap(long double value, long double step) {
  return static_cast<long double>(RoundHalfEven(value / step)) * step;
}

int32_t BandRound(long double v) {
  return static_cast<int32_t>(RoundHalfEven(v));
}

// Adds the band flags a kind publishes, by name, to its property table.
template <typename T>
PropertyTable<T>& BandPublish(PropertyTable<T>& t,
                              std::initializer_list<std::u16string_view> names) {
  // Properties enter the table in the order of the names, so a kind that wants its own property in
  // between calls this more than once. Names are matched exactly, and one that is not listed below
  // adds nothing without an error.
  for (std::u16string_view name : names) {
    const core::String n(name);
    // One pointer to member stands for whichever plain flag matched, so a single getter and setter
    // pair serves all five. It stays null for names that need a property of another type.
    bool Band::*flag = nullptr;
    if (name == u"AllowSplit") flag = &Band::AllowSplit;
    if (name == u"KeepChild") flag = &Band::KeepChild;
    if (name == u"PrintChildIfInvisible") flag = &Band::PrintChildIfInvisible;
    if (name == u"StartNewPage") flag = &Band::StartNewPage;
    if (name == u"Stretched") flag = &Band::Stretched;
    if (flag) {
      // The lambdas capture the member pointer by value because they outlive this loop pass.
      t.Boolean(
           n, [flag](const T& b) { return b.*flag; }, [flag](T& b, bool v) { b.*flag = v; })
          .Default(0);
    } else if (name == u"Child") {
      // The table's type depends on T, so the template keyword is needed for the compiler to read
      // Reference as a member template. Writing goes through SetChild, which keeps the loop check
      // and the notifications in force.
      t.template Reference<ChildBand>(n, &Band::Child, &Band::SetChild);
    } else if (name == u"ShiftEngine") {
      // The default is seTree, the second name in the list, and not the zero value the flags use.
      t.Enumeration(n, ShiftEngineInfo(), &Band::GetShiftEngine, &Band::SetShiftEngine)
          .Default(static_cast<int64_t>(ShiftEngine::seTree));
    } else if (name == u"OutlineText") {
      t.String(
          n, [](const T& b) { return b.OutlineText; },
          [](T& b, const core::String& v) { b.OutlineText = v; });
    }
  }
  // Returning the table lets a kind chain its own properties straight after the shared ones.
  return t;
}

// For kinds with nothing beyond the shared properties; the others fill a table themselves so they
// can mix in their own.
template <typename T>
std::vector<pc::PropertyInfo> BandProps(std::initializer_list<std::u16string_view> names) {
  PropertyTable<T> t;
  BandPublish(t, names);
  return t.Take();
}

// One class description per call site: the properties are built once.
template <typename T, typename F>
const ClassInfo& BandClassInfo(const char16_t* name, const ClassInfo& parent, F props) {
  // Every lambda has its own closure type, so each caller gets its own instantiation and with it
  // its own static. Two callers passing the same T and the same F type would share one, and the
  // second name would be ignored.
  static const ClassInfo info(name, &parent, props(), pc::ComponentFactory<T>());
  return info;
}

}  // namespace

// ---- fill gaps -------------------------------------------------------------------

const ClassInfo& FillGaps::StaticClassInfo() {
  using G = FillGaps;
  // No factory is given, since gaps are not created by class name but exist inside a band, which
  // exposes them through its FillGap property.
  static const ClassInfo info(u"TrpFillGaps", &pc::Persistent::StaticClassInfo(),
                              PropertyTable<G>()
                                  .Integer(u"Top", &G::Top, pc::FieldSetter<&G::Top>)
                                  .Default(0)
                                  .Integer(u"Left", &G::Left, pc::FieldSetter<&G::Left>)
                                  .Default(0)
                                  .Integer(u"Bottom", &G::Bottom, pc::FieldSetter<&G::Bottom>)
                                  .Default(0)
                                  .Integer(u"Right", &G::Right, pc::FieldSetter<&G::Right>)
                                  .Default(0)
                                  .Take());
  return info;
}

void FillGaps::Assign(const pc::Persistent& source) {
  // A source of any other class is left to the base, and the four gaps then stay as they are here.
  const auto* o = dynamic_cast<const FillGaps*>(&source);
  if (!o) {
    pc::Persistent::Assign(source);
    return;
  }
  Top = o->Top;
  Left = o->Left;
  Bottom = o->Bottom;
  Right = o->Right;
}

// ---- band base -------------------------------------------------------------------

Band::Band(pc::Component* owner) : ReportComponent(owner) {
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::AcceptsFrxComponents));
}

Band::~Band() {
  // SetChild registered this band with the child. Without this call the child would keep a pointer
  // to a destroyed band and notify it when it is freed itself.
  if (child_) child_->RemoveFreeNotification(this);
}

const ClassInfo& Band::StaticClassInfo() {
  using B = Band;
  // The properties shared by all kinds. The flags, Child and ShiftEngine are missing here because
  // each kind publishes its own selection through BandPublish. No factory is passed either, so the
  // plain base has no way to be created from this description.
  static const ClassInfo info(
      u"TrpBand", &ReportComponent::StaticClassInfo(),
      PropertyTable<B>()
          .Boolean(u"AllowMirrorMode", &Component::AllowMirrorMode, &Component::SetAllowMirrorMode)
          .Default(0)
          .Enumeration(u"FillType", FillTypeInfo(), &B::GetFillType, &B::SetFillType)
          .Default(0)
          .Object(u"Fill", [](B& b) -> pc::Persistent* { return &b.Fill(); })
          .Holds(&CustomFill::StaticClassInfo)
          .Object(u"FillGap", [](B& b) -> pc::Persistent* { return &b.FillGap(); })
          .Object(u"Frame", [](B& b) -> pc::Persistent* { return &b.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Object(u"Font", [](B& b) -> pc::Persistent* { return &b.Font(); })
          .Holds(&platform::fonts::Font::StaticClassInfo)
          .Float(u"Height", &Component::Height, &Component::SetHeight)
          .Float(u"Left", &Component::Left, &Component::SetLeft)
          .Boolean(u"ParentFont", &Component::ParentFont, &Component::SetParentFont)
          .Default(1)
          .Set(u"Restrictions", RestrictionsInfo(), &Component::GetRestrictions,
               &Component::SetRestrictions)
          .Default(0)
          .Float(u"Top", &Component::Top, &Component::SetTop)
          .Boolean(
              u"Vertical", [](const B& b) { return b.Vertical; },
              [](B& b, bool v) { b.Vertical = v; })
          .Default(0)
          .Boolean(u"Visible", &Component::Visible, &Component::SetVisible)
          .Default(1)
          .Float(u"Width", &Component::Width, &Component::SetWidth)
          .String(u"OnAfterCalcHeight", &B::OnAfterCalcHeight, &B::SetOnAfterCalcHeight)
          .String(u"OnAfterPrint", &ReportComponent::OnAfterPrint,
                  &ReportComponent::SetOnAfterPrint)
          .String(u"OnBeforePrint", &ReportComponent::OnBeforePrint,
                  &ReportComponent::SetOnBeforePrint)
          .Take());
  return info;
}

// The number is the position in this table, and Draw relies on it: 4 (Header) to 16 (ColumnFooter)
// are the bands that follow the page's column width. Inserting or reordering entries means
// changing that range too.
int32_t Band::BandNumber() const {
  static const ClassInfo* const kinds[] = {
      &ReportTitle::StaticClassInfo(),   &ReportSummary::StaticClassInfo(),
      &PageHeader::StaticClassInfo(),    &PageFooter::StaticClassInfo(),
      &Header::StaticClassInfo(),        &Footer::StaticClassInfo(),
      &MasterData::StaticClassInfo(),    &DetailData::StaticClassInfo(),
      &SubdetailData::StaticClassInfo(), &DataBand4::StaticClassInfo(),
      &DataBand5::StaticClassInfo(),     &DataBand6::StaticClassInfo(),
      &GroupHeader::StaticClassInfo(),   &GroupFooter::StaticClassInfo(),
      &ChildBand::StaticClassInfo(),     &ColumnHeader::StaticClassInfo(),
      &ColumnFooter::StaticClassInfo(),  &Overlay::StaticClassInfo()};
  const ClassInfo& own = GetClassInfo();
  // A class that matches no entry, such as NullBand or DataBand itself, also yields 0, the number
  // of ReportTitle.
  int32_t result = 0;
  // The loop does not stop at a match, so if a class descended from two listed kinds the later
  // entry would win.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kinds)); ++i)
    if (own.InheritsFrom(*kinds[i])) result = i;
  return result;
}

// Gives the resource key for the designer caption by cutting the prefix and the first "Band" from
// the class name: TrpMasterData becomes MasterData, TrpDataBand4 becomes Data4 and TrpChild stays
// Child.
String Band::BandKindName() const {
  String name = ClassName();
  if (name.rfind(u"Trp", 0) == 0) name.erase(0, 3);
  const size_t band = name.find(u"Band");
  if (band != String::npos) name.erase(band, 4);
  return name;
}

void Band::SetFillType(report::FillType type) {
  // Setting the current type again must not reset the fill, or its colours and style would be
  // lost.
  if (type == fillType_) return;
  fill_.Reset(type);
  fillType_ = type;
}

void Band::SetFill(const CustomFill& fill) {
  // The type is switched first so that Assign below meets a fill of the same kind as its source.
  SetFillType(report::GetFillType(&fill));
  fill_.Get().Assign(fill);
}

void Band::SetFrame(const report::Frame& frame) {
  frame_.Assign(frame);
}

void Band::SetChild(ChildBand* child) {
  if (child == child_) return;
  // Follows the chain that starts at the new child. With A -> B -> C, making A the child of C
  // walks A, B, C and meets this band, so it throws; a band given as its own child fails on the
  // first step. The check precedes every change, so a refused child leaves the old one in place.
  for (Band* b = child; b; b = b->child_)
    if (b == this) throw core::Exception(foundation::ResourceString(u"clCirRefNotAllow"));
  // The registration moves with the pointer: the old child forgets this band, and the new one will
  // report its removal to Notification.
  if (child_) child_->RemoveFreeNotification(this);
  child_ = child;
  if (child_) child_->FreeNotification(this);
}

// Clears the pointers to components that are going away, since the band would otherwise use freed
// memory. It works only because SetChild and CreateFillMemo asked for these notices.
void Band::Notification(pc::Component* component, pc::Operation operation) {
  ReportComponent::Notification(component, operation);
  if (operation != pc::Operation::Remove) return;
  if (component == child_) child_ = nullptr;
  if (component == fillMemo_) fillMemo_ = nullptr;
}

// Gives the band's fill and frame to a memo inside it, inset by the gaps: a width of 100 with gaps
// of 5 on the left and 10 on the right makes a memo at 5 that is 85 wide.
void Band::CreateFillMemo() {
  if (dynamic_cast<NullBand*>(this)) return;
  const auto* brush = dynamic_cast<const BrushFill*>(&fill_.Get());
  // An untouched fill is a solid brush without a back colour and with fore colour 0. Together with
  // an empty frame there is nothing to show, so no memo is made.
  const bool defaultFill = brush && brush->BackColor == kClNone && brush->ForeColor == 0 &&
                           brush->Style == BrushStyle::Solid;
  if (defaultFill && frame_.Typ().Empty()) return;
  // A memo from an earlier call is reused and only brought up to date below. Registering for its
  // removal lets Notification drop the pointer if something else deletes it.
  if (!fillMemo_) {
    fillMemo_ = new MemoView(this);
    fillMemo_->FreeNotification(this);
  }
  fillMemo_->SetAlign(Align::Hidden);
  fillMemo_->SetFill(fill_.Get());
  fillMemo_->SetFrame(frame_);
  fillMemo_->SetBounds(fillGap_.Left, fillGap_.Top, Width() - fillGap_.Left - fillGap_.Right,
                       Height() - fillGap_.Top - fillGap_.Bottom);
  // The memo goes to the front of the object list, ahead of the band's real contents. Both -1 (not
  // in the list) and 0 (already first) need no move.
  const int32_t at = Objects().IndexOf(fillMemo_);
  if (at > 0) Objects().Move(at, 0);
}

void Band::DisposeFillMemo() {
  // The member is cleared before the delete, so a removal notice sent from the destructor no
  // longer finds it set. Deleting a null pointer does nothing, so the call is harmless when no
  // memo was made.
  MemoView* memo = fillMemo_;
  fillMemo_ = nullptr;
  delete memo;
}

// Left snaps to character columns, while Top and Height snap to character lines. Code in this
// class that needs an exact position calls ReportComponent::SetLeft directly and bypasses the
// snapping.
void Band::SetLeft(long double value) {
  ReportComponent::SetLeft(BandOnDotMatrixPage(*this) ? BandSnap(value, kBandDmpColumn) : value);
}

void Band::SetTop(long double value) {
  ReportComponent::SetTop(BandOnDotMatrixPage(*this) ? BandSnap(value, kBandDmpLine) : value);
}

void Band::SetHeight(long double value) {
  ReportComponent::SetHeight(BandOnDotMatrixPage(*this) ? BandSnap(value, kBandDmpLine) : value);
}

// The designer's hit test includes the caption strip, which lies above a horizontal band and to
// the left of a vertical one. Edges get some slack so thin bands can be hit: at top 100 a height
// of 20 reaches down to 121, and a height of 0 still reaches 105.
bool Band::IsContain(long double x, long double y) {
  const long double right = Width() > 0 ? 2 : 4;
  const long double bottom = Height() == 0 ? 4 : 0;
  const long double up = Vertical ? 0 : designHeaderHeight_;
  const long double left = Vertical ? designHeaderHeight_ : 0;
  return AbsLeft() - left <= x && x <= AbsLeft() + Width() + right && AbsTop() - up <= y &&
         y <= AbsTop() + Height() + bottom + 1;
}

// Only a vertical band in the designer needs special care, since it lies across other bands and
// their objects. Any other case, or a point outside the band, takes the ordinary search.
Component* Band::GetContainedComponent(long double x, long double y, Component* isCanContain) {
  if (!Vertical || !Parent() || !IsDesigning() || !IsContain(x, y))
    return ReportComponent::GetContainedComponent(x, y, isCanContain);
  if (isCanContain == this) return nullptr;
  // The search below goes through the parent, which may ask this band again. Once moved far away,
  // IsContain fails for it and the inner call takes the ordinary path, so the two do not call each
  // other without end.
  const long double savedLeft = Left();
  Component* found = nullptr;
  // Asked of the parent with the band out of the way, so objects under it are found.
  ReportComponent::SetLeft(-10000);
  // The position must come back on failure as well, or the band would stay at -10000 after an
  // exception.
  try {
    found = Parent()->GetContainedComponent(x, y, isCanContain);
  } catch (...) {
    ReportComponent::SetLeft(savedLeft);
    throw;
  }
  ReportComponent::SetLeft(savedLeft);
  // An object found under the band wins over it. If only the page or another band lies there, this
  // band is the answer, provided no component was passed in.
  if ((dynamic_cast<Page*>(found) || dynamic_cast<Band*>(found)) && !isCanContain) return this;
  return found;
}

uint32_t Band::DesignCaptionColor() const {
  return kBandButtonFace;
}

void Band::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY, long double offsetX,
                long double offsetY) {
  // Nothing is painted outside the designer. The steps run from fill to outline to caption strip
  // to text, each over the one before.
  if (!IsDesigning()) return;
  // Painting also corrects geometry: a horizontal band is pinned to the left edge and a vertical
  // one to the top. The base setters are used, so no snapping applies.
  if (!Vertical) {
    ReportComponent::SetLeft(0);
    auto* page = dynamic_cast<ReportPage*>(Parent());
    const int32_t number = BandNumber();
    // On a page with several columns the bands from Header to ColumnFooter take the width of one
    // column. Titles, summaries, page headers and footers, and overlays keep their own width.
    if (page && page->Columns() > 1 && number >= 4 && number <= 16)
      SetWidth(page->ColumnWidth() * kBandMmUnits);
  } else {
    ReportComponent::SetTop(0);
  }
  // Both edges are rounded from absolute positions, not from a rounded size, so touching bands
  // meet on the same pixel. At scale 1.1 a band at 13 with height 13 runs from 14 to 29 (14.3 and
  // 28.6), and one starting at 26 also begins at 29.
  const int32_t x = BandRound(offsetX + scaleX * AbsLeft());
  const int32_t y = BandRound(offsetY + scaleY * AbsTop());
  const int32_t x1 = BandRound(offsetX + scaleX * (AbsLeft() + Width()));
  const int32_t y1 = BandRound(offsetY + scaleY * (AbsTop() + Height()));
  fill_.Get().Draw(canvas, x, y, x1, y1, scaleX, scaleY);

  // The strip's thickness scales along the axis it extends: across for a vertical band, down for a
  // horizontal one.
  const int32_t strip = BandRound(designHeaderHeight_ * (Vertical ? scaleX : scaleY));
  const core::Rect caption =
      Vertical ? core::Rect{x - strip, y, x, y1} : core::Rect{x, y - strip, x1, y};
  canvas.SetPen(pg::Pen{kBandGrey, 1, pg::PenStyle::Solid});
  // The clear brush keeps the outline, which encloses strip and band together, from covering the
  // fill drawn just before.
  canvas.SetBrush({kBandGrey, BrushStyle::Clear});
  canvas.Rectangle(caption.Left, caption.Top, x1 + 1, y1 + 1);
  // Without a strip there is no room for a caption, so the text is skipped too.
  if (strip <= 0) return;
  canvas.SetBrush({DesignCaptionColor(), BrushStyle::Solid});
  canvas.FillRect(caption);
  platform::fonts::Font font;
  font.SetName(u"Tahoma");
  font.SetSize(8);
  font.SetStyle(platform::fonts::FontStyles{platform::fonts::FontStyle::Bold});
  canvas.SetFont(font);
  canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
  canvas.TextOut(caption.Left + 2, caption.Top + 1,
                 foundation::ResourceString(BandKindName()) + u": " + Name());
  const String info = DesignCaptionInfo();
  // The extra text is right-aligned by its measured width. A vertical band's strip is only as wide
  // as the header height, so it is left out there.
  if (!info.empty() && !Vertical) {
    const core::Size size = canvas.TextExtent(info);
    canvas.TextOut(caption.Right - size.Width - 4, caption.Top + 1, info);
  }
}

// ---- kinds ------------------------------------------------------------------------

const ClassInfo& ReportTitle::StaticClassInfo() {
  return BandClassInfo<ReportTitle>(u"TrpReportTitle", Band::StaticClassInfo(), [] {
    return BandProps<ReportTitle>({u"AllowSplit", u"Child", u"KeepChild", u"PrintChildIfInvisible",
                                   u"StartNewPage", u"Stretched", u"ShiftEngine"});
  });
}

const ClassInfo& ReportSummary::StaticClassInfo() {
  return BandClassInfo<ReportSummary>(u"TrpReportSummary", Band::StaticClassInfo(), [] {
    using S = ReportSummary;
    PropertyTable<S> t;
    BandPublish(t, {u"AllowSplit", u"Child", u"KeepChild", u"PrintChildIfInvisible",
                    u"StartNewPage", u"Stretched", u"ShiftEngine"})
        .Boolean(u"PrintAtBottom", &S::PrintAtBottom, pc::FieldSetter<&S::PrintAtBottom>)
        .Default(0);
    return t.Take();
  });
}

const ClassInfo& PageHeader::StaticClassInfo() {
  return BandClassInfo<PageHeader>(u"TrpPageHeader", Band::StaticClassInfo(), [] {
    using S = PageHeader;
    PropertyTable<S> t;
    // Two calls place PrintOnFirstPage between the shared names; the table keeps the order of the
    // calls. AllowSplit, KeepChild and StartNewPage are not offered for this kind.
    BandPublish(t, {u"Child", u"PrintChildIfInvisible"})
        .Boolean(u"PrintOnFirstPage", &S::PrintOnFirstPage, pc::FieldSetter<&S::PrintOnFirstPage>)
        .Default(1);
    BandPublish(t, {u"Stretched", u"ShiftEngine"});
    return t.Take();
  });
}

const ClassInfo& PageFooter::StaticClassInfo() {
  return BandClassInfo<PageFooter>(u"TrpPageFooter", Band::StaticClassInfo(), [] {
    using S = PageFooter;
    // Built without BandPublish: a page footer publishes no child, stretching or shift setting,
    // only its own three switches and what Band describes.
    return PropertyTable<S>()
        .Boolean(u"PrintOnFirstPage", &S::PrintOnFirstPage, pc::FieldSetter<&S::PrintOnFirstPage>)
        .Default(1)
        .Boolean(u"PrintOnLastPage", &S::PrintOnLastPage, pc::FieldSetter<&S::PrintOnLastPage>)
        .Default(1)
        .Boolean(u"PrintOnSinglePage", &S::PrintOnSinglePage,
                 pc::FieldSetter<&S::PrintOnSinglePage>)
        .Default(0)
        .Take();
  });
}

const ClassInfo& Header::StaticClassInfo() {
  return BandClassInfo<Header>(u"TrpHeader", Band::StaticClassInfo(), [] {
    using S = Header;
    PropertyTable<S> t;
    BandPublish(t, {u"AllowSplit", u"Child", u"KeepChild", u"PrintChildIfInvisible"})
        .Boolean(u"ReprintOnNewPage", &S::ReprintOnNewPage, pc::FieldSetter<&S::ReprintOnNewPage>)
        .Default(0);
    BandPublish(t, {u"StartNewPage", u"Stretched", u"ShiftEngine"});
    return t.Take();
  });
}

const ClassInfo& Footer::StaticClassInfo() {
  return BandClassInfo<Footer>(u"TrpFooter", Band::StaticClassInfo(), [] {
    return BandProps<Footer>({u"AllowSplit", u"Child", u"KeepChild", u"PrintChildIfInvisible",
                              u"Stretched", u"ShiftEngine"});
  });
}

const ClassInfo& GroupHeader::StaticClassInfo() {
  return BandClassInfo<GroupHeader>(u"TrpGroupHeader", Band::StaticClassInfo(), [] {
    using S = GroupHeader;
    PropertyTable<S> t;
    BandPublish(t, {u"AllowSplit", u"Child"})
        .String(u"Condition", &S::Condition, pc::FieldSetter<&S::Condition>)
        .Boolean(u"DrillDown", &S::DrillDown, pc::FieldSetter<&S::DrillDown>)
        .Default(0)
        .Boolean(u"ExpandDrillDown", &S::ExpandDrillDown, pc::FieldSetter<&S::ExpandDrillDown>)
        .Default(0);
    BandPublish(t, {u"KeepChild"})
        .Boolean(u"KeepTogether", &S::KeepTogether, pc::FieldSetter<&S::KeepTogether>)
        .Default(0)
        .Boolean(u"ReprintOnNewPage", &S::ReprintOnNewPage, pc::FieldSetter<&S::ReprintOnNewPage>)
        .Default(0);
    BandPublish(t, {u"OutlineText", u"PrintChildIfInvisible"})
        .Boolean(u"ResetPageNumbers", &S::ResetPageNumbers, pc::FieldSetter<&S::ResetPageNumbers>)
        .Default(0)
        .Boolean(u"ShowFooterIfDrillDown", &S::ShowFooterIfDrillDown,
                 pc::FieldSetter<&S::ShowFooterIfDrillDown>)
        .Default(0)
        .Boolean(u"ShowChildIfDrillDown", &S::ShowChildIfDrillDown,
                 pc::FieldSetter<&S::ShowChildIfDrillDown>)
        .Default(0);
    BandPublish(t, {u"StartNewPage", u"Stretched", u"ShiftEngine"})
        .String(u"DrillName", &S::DrillName, pc::FieldSetter<&S::DrillName>);
    return t.Take();
  });
}

// Appends the drill name to the attributes the base produced, and only for groups that use
// drill-down. Escaping keeps quotes and ampersands from breaking the markup: A&B is written as
// DrillName="A&amp;B".
String GroupHeader::Diff(Component* dictionaryObject) {
  String out = Band::Diff(dictionaryObject);
  if (DrillDown) out += u" DrillName=\"" + foundation::XMLEscape(DrillName) + u"\"";
  return out;
}

const ClassInfo& GroupFooter::StaticClassInfo() {
  return BandClassInfo<GroupFooter>(u"TrpGroupFooter", Band::StaticClassInfo(), [] {
    using S = GroupFooter;
    PropertyTable<S> t;
    BandPublish(t, {u"AllowSplit", u"Child"})
        .Boolean(u"HideIfSingleDataRecord", &S::HideIfSingleDataRecord,
                 pc::FieldSetter<&S::HideIfSingleDataRecord>)
        .Default(0);
    BandPublish(t, {u"KeepChild", u"PrintChildIfInvisible", u"Stretched", u"ShiftEngine"});
    return t.Take();
  });
}

const ClassInfo& ChildBand::StaticClassInfo() {
  return BandClassInfo<ChildBand>(u"TrpChild", Band::StaticClassInfo(), [] {
    using S = ChildBand;
    PropertyTable<S> t;
    BandPublish(t, {u"AllowSplit", u"Child", u"KeepChild", u"PrintChildIfInvisible",
                    u"StartNewPage", u"Stretched", u"ShiftEngine"})
        .Integer(u"ToNRows", &S::ToNRows, pc::FieldSetter<&S::ToNRows>)
        .Default(0)
        .Enumeration(u"ToNRowsMode", ToNRowsModeInfo(), &S::ToNRowsMode,
                     pc::FieldSetter<&S::ToNRowsMode>)
        .Default(0);
    return t.Take();
  });
}

const ClassInfo& ColumnHeader::StaticClassInfo() {
  return BandClassInfo<ColumnHeader>(u"TrpColumnHeader", Band::StaticClassInfo(), [] {
    return BandProps<ColumnHeader>({u"Child", u"Stretched", u"ShiftEngine"});
  });
}

const ClassInfo& ColumnFooter::StaticClassInfo() {
  // An empty list still leaves the inherited Band properties; it means only that this kind adds
  // none, not even Child.
  return BandClassInfo<ColumnFooter>(u"TrpColumnFooter", Band::StaticClassInfo(),
                                     [] { return std::vector<pc::PropertyInfo>(); });
}

const ClassInfo& Overlay::StaticClassInfo() {
  return BandClassInfo<Overlay>(u"TrpOverlay", Band::StaticClassInfo(), [] {
    using S = Overlay;
    return PropertyTable<S>()
        .Boolean(u"PrintOnTop", &S::PrintOnTop, pc::FieldSetter<&S::PrintOnTop>)
        .Default(0)
        .Take();
  });
}

const ClassInfo& NullBand::StaticClassInfo() {
  return BandClassInfo<NullBand>(u"TrpNullBand", Band::StaticClassInfo(),
                                 [] { return std::vector<pc::PropertyInfo>(); });
}

// ---- data bands -------------------------------------------------------------------

DataBand::~DataBand() {
  // The dataset still lists this band for its removal notice, so the band must sign off before it
  // is gone.
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
}

const ClassInfo& DataBand::StaticClassInfo() {
  return BandClassInfo<DataBand>(u"TrpDataBand", Band::StaticClassInfo(), [] {
    using S = DataBand;
    PropertyTable<S> t;
    // DataSet and DataSetName both end up in SetDataSet, one by reference and one by name.
    // RowCount has a real setter, unlike the plain fields around it, because an existing virtual
    // dataset must follow the change.
    BandPublish(t, {u"AllowSplit", u"Child"})
        .Integer(u"Columns", &S::Columns, pc::FieldSetter<&S::Columns>)
        .Default(0)
        .Float(u"ColumnWidth", &S::ColumnWidth, pc::FieldSetter<&S::ColumnWidth>)
        .Float(u"ColumnGap", &S::ColumnGap, pc::FieldSetter<&S::ColumnGap>)
        .template Reference<DataSet>(u"DataSet", &S::GetDataSet, &S::SetDataSet)
        .String(u"DataSetName", &S::DataSetName, &S::SetDataSetName)
        .Boolean(u"FooterAfterEach", &S::FooterAfterEach, pc::FieldSetter<&S::FooterAfterEach>)
        .Default(0)
        .String(u"Filter", &S::Filter, pc::FieldSetter<&S::Filter>);
    BandPublish(t, {u"KeepChild"})
        .Boolean(u"KeepFooter", &S::KeepFooter, pc::FieldSetter<&S::KeepFooter>)
        .Default(0)
        .Boolean(u"KeepHeader", &S::KeepHeader, pc::FieldSetter<&S::KeepHeader>)
        .Default(0)
        .Boolean(u"KeepTogether", &S::KeepTogether, pc::FieldSetter<&S::KeepTogether>)
        .Default(0);
    BandPublish(t, {u"OutlineText", u"PrintChildIfInvisible"})
        .Boolean(u"PrintIfDetailEmpty", &S::PrintIfDetailEmpty,
                 pc::FieldSetter<&S::PrintIfDetailEmpty>)
        .Default(0)
        .Integer(u"RowCount", &S::RowCount, &S::SetRowCount);
    BandPublish(t, {u"StartNewPage", u"Stretched", u"ShiftEngine"})
        .String(u"OnMasterDetail", &S::OnMasterDetail, pc::FieldSetter<&S::OnMasterDetail>);
    return t.Take();
  });
}

void DataBand::SetDataSet(DataSet* dataSet) {
  // Returning early for the same dataset avoids a needless round of signing off and on. Null is
  // accepted and simply detaches the band.
  if (dataSet_ == dataSet) return;
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->FreeNotification(this);
}

// An attached dataset's current name wins over the stored text. The stored name answers when
// nothing is attached, so a name whose lookup found no dataset is still reported and not lost.
String DataBand::DataSetName() const {
  return dataSet_ ? dataSet_->UserName() : dataSetName_;
}

void DataBand::SetDataSetName(const String& name) {
  // Stored before the lookup, so the name survives when no dataset is found.
  dataSetName_ = name;
  SetDataSet(FindDataSet(dataSet_, name));
}

void DataBand::Notification(pc::Component* component, pc::Operation operation) {
  Band::Notification(component, operation);
  // The stored name is left alone here, so DataSetName falls back to it once the dataset is gone.
  if (operation == pc::Operation::Remove && component == dataSet_) dataSet_ = nullptr;
}

// A dataset that just counts RowCount rows, for bands without real data. It is built on the first
// call with the count known then, and SetRowCount passes on later changes. It has no component
// owner; the unique_ptr alone frees it.
UserDataSet& DataBand::VirtualDataSet() {
  if (!virtualDataSet_) {
    virtualDataSet_ = std::make_unique<UserDataSet>(nullptr);
    virtualDataSet_->SetRangeEnd(RangeEnd::reCount);
    virtualDataSet_->SetRangeEndCount(rowCount_);
  }
  return *virtualDataSet_;
}

void DataBand::SetRowCount(int32_t value) {
  rowCount_ = value;
  // The dataset is made when a run asks for it: the copies on prepared pages never do.
  if (virtualDataSet_) virtualDataSet_->SetRangeEndCount(value);
}

void DataBand::SetCurColumn(int32_t value) {
  // Moving past the last column wraps to the first, and MaxY starts again from 0. With 3 columns
  // of width 50 and gap 5, column 3 lies at 55 * 2 = 110, while 4 becomes 1 and lies at 0. With
  // Columns at 0 any positive value ends up as 1.
  if (value > Columns) value = 1;
  curColumn_ = value;
  if (curColumn_ == 1) MaxY = 0;
  ReportComponent::SetLeft((ColumnWidth + ColumnGap) * (curColumn_ - 1));
}

// Text for the right end of the caption: the report's alias for the dataset, its user name if the
// band is in no report, or the row count. A count of 0 gives an empty string, which Draw leaves
// out.
String DataBand::DesignCaptionInfo() const {
  if (dataSet_) {
    if (Report* report = GetReport()) return report->GetAlias(dataSet_);
    return dataSet_->UserName();
  }
  return RowCount() != 0 ? core::IntToStr(RowCount()) : String();
}

uint32_t DataBand::DesignCaptionColor() const {
  return Vertical ? 0xEEBB00 : 0x30A7E0;
}

// This kind and the five after it add no properties to DataBand. They exist as separate classes
// because the class decides the BandNumber, 6 to 11 in this order, and the caption.
const ClassInfo& MasterData::StaticClassInfo() {
  return BandClassInfo<MasterData>(u"TrpMasterData", DataBand::StaticClassInfo(),
                                   [] { return std::vector<pc::PropertyInfo>(); });
}
const ClassInfo& DetailData::StaticClassInfo() {
  return BandClassInfo<DetailData>(u"TrpDetailData", DataBand::StaticClassInfo(),
                                   [] { return std::vector<pc::PropertyInfo>(); });
}
const ClassInfo& SubdetailData::StaticClassInfo() {
  return BandClassInfo<SubdetailData>(u"TrpSubdetailData", DataBand::StaticClassInfo(),
                                      [] { return std::vector<pc::PropertyInfo>(); });
}
const ClassInfo& DataBand4::StaticClassInfo() {
  return BandClassInfo<DataBand4>(u"TrpDataBand4", DataBand::StaticClassInfo(),
                                  [] { return std::vector<pc::PropertyInfo>(); });
}
const ClassInfo& DataBand5::StaticClassInfo() {
  return BandClassInfo<DataBand5>(u"TrpDataBand5", DataBand::StaticClassInfo(),
                                  [] { return std::vector<pc::PropertyInfo>(); });
}
const ClassInfo& DataBand6::StaticClassInfo() {
  return BandClassInfo<DataBand6>(u"TrpDataBand6", DataBand::StaticClassInfo(),
                                  [] { return std::vector<pc::PropertyInfo>(); });
}

// ---- subreport --------------------------------------------------------------------

Subreport::Subreport(pc::Component* owner) : View(owner) {
  // A subreport is left out of the preview; the frame on all four sides, the font and the grey set
  // here shape how Draw shows it.
  SetRfComponentStyle(RfComponentStyle().Exclude(ComponentStyleFlag::PreviewVisible));
  GetFrame().SetTyp(
      FrameTypes{FrameType::Left, FrameType::Right, FrameType::Top, FrameType::Bottom});
  Font().SetName(u"Tahoma");
  Font().SetSize(8);
  SetColor(0xC0C0C0);
}

const ClassInfo& Subreport::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpSubreport", &View::StaticClassInfo(),
      PropertyTable<Subreport>()
          .Reference<ReportPage>(u"Page", &Subreport::PrintedPage, &Subreport::SetPage)
          .Boolean(
              u"PrintOnParent", [](const Subreport& s) { return s.PrintOnParent; },
              [](Subreport& s, bool v) { s.PrintOnParent = v; })
          .Default(0)
          .Take(),
      pc::ComponentFactory<Subreport>());
  return info;
}

Subreport::~Subreport() {
  // Mirrors the registration in SetPage, so the page does not keep a pointer to a destroyed
  // subreport.
  if (page_) page_->UnregisterSubreport(this);
}

void Subreport::SetPage(ReportPage* page) {
  // A subreport may not print the page it stands on, as that page would contain itself. The check
  // comes before any change, so a refused page leaves the old link and its registration intact.
  if (page && page == Component::GetPage())
    throw core::Exception(foundation::ResourceString(u"clRecSubNotAllow"));
  if (page == page_) return;
  if (page_) page_->UnregisterSubreport(this);
  page_ = page;
  if (page_) page_->RegisterSubreport(this);
}

void Subreport::SetParent(Component* parent) {
  // The same rule from the other side, needed because the printed page may be set before the
  // parent is. A null parent passes, so a subreport can be detached.
  if (parent && page_ && parent->GetPage() == page_)
    throw core::Exception(foundation::ResourceString(u"clRecSubNotAllow"));
  View::SetParent(parent);
}

void Subreport::ActivatePage() {
  // Does nothing without a printed page or when that page has no Subreports object.
  if (page_ && page_->Subreports()) page_->Subreports()->SetActiveSubreport(this);
}

void Subreport::UnActivatePage() {
  // Clears whichever subreport is active on the page, without checking that it is this one.
  if (page_ && page_->Subreports()) page_->Subreports()->SetActiveSubreport(nullptr);
}

void Subreport::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                     long double offsetX, long double offsetY) {
  // The base draws first, so its background does not cover the name written afterwards.
  View::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  canvas.SetFont(Font());
  canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
  canvas.TextOut(x_ + 2, y_ + 2, Name());
}

}  // namespace qv::report
