// Watermarks and their collection: the text and picture settings, page selection and the
// copy into prepared pages when report parts are appended.
#include "reports/model/styles/watermarks.h"

#include <algorithm>

#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/graphic.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/pages/page.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// A function-local static is built on the first call, so the class tables below can use it
// whatever order the program's global objects are initialised in. The other enum helpers work the
// same way.
const pc::EnumInfo& WatermarkPositionInfo() {
  static const pc::EnumInfo info{u"TrpWatermarkPosition", {u"wpFront", u"wpBack"}};
  return info;
}
const pc::EnumInfo& WatermarkSetupModeInfo() {
  static const pc::EnumInfo info{
      u"TrpWatermarkPagesSetupMode",
      {u"psmAll", u"psmDesignPagesName", u"psmPreviewPagesIndex", u"psmPreviewPagesFlags"}};
  return info;
}
const pc::EnumInfo& WatermarkPagesFlagInfo() {
  static const pc::EnumInfo info{u"TrpWatermarkPagesFlag",
                                 {u"pfFirstPage", u"pfLastPage", u"pfOddPages", u"pfEvenPages"}};
  return info;
}
const pc::EnumInfo& WatermarkVisibilityInfo() {
  static const pc::EnumInfo info{u"TrpVisibilityType", {u"vsPreview", u"vsExport", u"vsPrint"}};
  return info;
}

constexpr long double kWatermarkMmToUnits = 3.77953L;

}  // namespace

// ---- settings ----

const pc::ClassInfo& WatermarkBaseSettings::StaticClassInfo() {
  using S = WatermarkBaseSettings;
  static const pc::ClassInfo info(
      u"TWatermarkBaseSettings", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<S>()
          .Enumeration(
              u"Position", WatermarkPositionInfo(), [](const S& s) { return s.Position; },
              [](S& s, WatermarkPosition v) { s.Position = v; })
          .Default(0)
          .Take());
  return info;
}

// Copies the position only. A source that is not a watermark settings object goes to the base
// Assign, which decides what to do with an unsuitable type.
void WatermarkBaseSettings::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const WatermarkBaseSettings*>(&source);
  if (!o) {
    pc::Persistent::Assign(source);
    return;
  }
  Position = o->Position;
}

// The settings own this view for their whole life and keep text and font in it alone, so there is
// no second copy to hold in step with what is drawn.
WatermarkTextSettings::WatermarkTextSettings() : view_(std::make_unique<MemoView>(nullptr)) {
  view_->Font().SetSize(60);
}
WatermarkTextSettings::~WatermarkTextSettings() = default;

const pc::ClassInfo& WatermarkTextSettings::StaticClassInfo() {
  using S = WatermarkTextSettings;
  // The Font entry hands out the view's own font object, so a value read into the property changes
  // the view directly, without passing through SetFont.
  static const pc::ClassInfo info(
      u"TWatermarkTextSettings", &WatermarkBaseSettings::StaticClassInfo(),
      pc::PropertyTable<S>()
          .String(u"Text", &S::Text, &S::SetText)
          .Object(u"Font", [](S& s) -> pc::Persistent* { return &s.Font(); })
          .Holds(&platform::fonts::Font::StaticClassInfo)
          .Integer(u"Rotation", &S::Rotation, &S::SetRotation)
          .Default(0)
          .Take());
  return info;
}

View& WatermarkTextSettings::GetView() const {
  return *view_;
}
String WatermarkTextSettings::Text() const {
  return view_->GetText();
}
void WatermarkTextSettings::SetText(const String& text) {
  view_->SetText(text);
}
platform::fonts::Font& WatermarkTextSettings::Font() const {
  return view_->Font();
}
void WatermarkTextSettings::SetFont(const platform::fonts::Font& font) {
  view_->Font().Assign(font);
}
void WatermarkTextSettings::SetRotation(int32_t degrees) {
  // The remainder keeps the sign of the input: 450 is stored as 90, 360 as 0 and -450 as -90.
  // Readers of the angle must therefore accept values from -359 to 359.
  rotation_ = degrees % 360;
}

// The base call takes the position from any kind of watermark settings. Text, font and rotation
// follow only from another text settings object, so assigning picture settings here changes the
// position alone.
void WatermarkTextSettings::Assign(const pc::Persistent& source) {
  WatermarkBaseSettings::Assign(source);
  if (const auto* o = dynamic_cast<const WatermarkTextSettings*>(&source)) {
    SetText(o->Text());
    SetFont(o->Font());
    rotation_ = o->rotation_;
  }
}

WatermarkPictureSettings::WatermarkPictureSettings()
    : view_(std::make_unique<PictureView>(nullptr)) {
  // This switch has no entry in the property table and Watermark::Assign does not copy it, so a
  // watermark's picture view depends on the constructor to set it.
  view_->SetAllowVectorExport(false);
  view_->SetCenter(false);
  view_->SetStretched(true);
  view_->SetKeepAspectRatio(true);
}
WatermarkPictureSettings::~WatermarkPictureSettings() = default;

const pc::ClassInfo& WatermarkPictureSettings::StaticClassInfo() {
  using S = WatermarkPictureSettings;
  // The three defaults repeat what the constructor sets: Center off, Stretched and KeepAspectRatio
  // on. Change both places together, or a default stated here will no longer match a new object.
  static const pc::ClassInfo info(
      u"TWatermarkPictureSettings", &WatermarkBaseSettings::StaticClassInfo(),
      pc::PropertyTable<S>()
          .Object(u"Picture", [](S& s) -> pc::Persistent* { return &s.view_->GetPicture(); })
          .Boolean(u"Center", &S::Center, &S::SetCenter)
          .Default(0)
          .Boolean(u"Stretched", &S::Stretched, &S::SetStretched)
          .Default(1)
          .Boolean(u"KeepAspectRatio", &S::KeepAspectRatio, &S::SetKeepAspectRatio)
          .Default(1)
          .Take());
  return info;
}

View& WatermarkPictureSettings::GetView() const {
  return *view_;
}
bool WatermarkPictureSettings::Center() const {
  return view_->Center();
}
void WatermarkPictureSettings::SetCenter(bool on) {
  view_->SetCenter(on);
}
bool WatermarkPictureSettings::Stretched() const {
  return view_->Stretched();
}
void WatermarkPictureSettings::SetStretched(bool on) {
  view_->SetStretched(on);
}
bool WatermarkPictureSettings::KeepAspectRatio() const {
  return view_->KeepAspectRatio();
}
void WatermarkPictureSettings::SetKeepAspectRatio(bool on) {
  view_->SetKeepAspectRatio(on);
}

// ---- the watermark ----

Watermark::Watermark()
    : text_(std::make_unique<WatermarkTextSettings>()),
      picture_(std::make_unique<WatermarkPictureSettings>()) {}
Watermark::~Watermark() = default;

const pc::ClassInfo& Watermark::StaticClassInfo() {
  using W = Watermark;
  // CompositeIndex has no entry in this table. It ties a watermark to one appended report part and
  // travels through Assign instead.
  static const pc::ClassInfo info(
      u"TrpWatermark", &NamedCollectionItem::StaticClassInfo(),
      pc::PropertyTable<W>()
          .String(u"Name", &W::Name, &W::SetName)
          .Object(u"TextSettings", [](W& w) -> pc::Persistent* { return w.text_.get(); })
          .Object(u"PictureSettings", [](W& w) -> pc::Persistent* { return w.picture_.get(); })
          .Enumeration(
              u"PagesSetupMode", WatermarkSetupModeInfo(),
              [](const W& w) { return w.PagesSetupMode; },
              [](W& w, WatermarkPagesSetupMode v) { w.PagesSetupMode = v; })
          .Default(0)
          .String(
              u"PageName", [](const W& w) { return w.PageName; },
              [](W& w, const String& v) { w.PageName = v; })
          .String(
              u"PagesIndex", [](const W& w) { return w.PagesIndex; },
              [](W& w, const String& v) { w.PagesIndex = v; })
          .Set(
              u"PagesFlags", WatermarkPagesFlagInfo(), [](const W& w) { return w.PagesFlags; },
              [](W& w, WatermarkPagesFlags v) { w.PagesFlags = v; })
          .Default(1)
          .Set(
              u"VisibilityTypes", WatermarkVisibilityInfo(),
              [](const W& w) { return w.VisibilityTypes; },
              [](W& w, Visibilities v) { w.VisibilityTypes = v; })
          .Default(0)
          .Take());
  return info;
}

// The base part is assigned first, whatever the source is; a source that is not a watermark stops
// there and leaves the settings and page selection as they were.
void Watermark::Assign(const pc::Persistent& source) {
  NamedCollectionItem::Assign(source);
  const auto* o = dynamic_cast<const Watermark*>(&source);
  if (!o) return;
  text_->Assign(*o->text_);
  picture_->Assign(*o->picture_);
  // The picture and its three layout flags live in the view, so they are carried over one by one
  // after the settings object has taken its position.
  picture_->Picture().SetPicture(o->picture_->Picture().GetPicture());
  picture_->SetCenter(o->picture_->Center());
  picture_->SetStretched(o->picture_->Stretched());
  picture_->SetKeepAspectRatio(o->picture_->KeepAspectRatio());
  PagesSetupMode = o->PagesSetupMode;
  PageName = o->PageName;
  PagesIndex = o->PagesIndex;
  PagesFlags = o->PagesFlags;
  VisibilityTypes = o->VisibilityTypes;
  // UpdatePreviewPagesCollection rebases this value on the fresh copy, so it has to arrive with
  // the rest.
  CompositeIndex = o->CompositeIndex;
}

// The flag counts only in flags mode; a pfLastPage left set while another mode is active has no
// effect.
bool Watermark::IsLastPageWatermark() const {
  return PagesSetupMode == WatermarkPagesSetupMode::psmPreviewPagesFlags &&
         PagesFlags.Has(WatermarkPagesFlag::pfLastPage);
}

// Decides by page alone; GetObjectList tests visibility and report part beforehand. pageIndex
// counts from 0, while the page numbers in PagesIndex count from 1.
bool Watermark::IsPageSelected(const ReportPage& page, int32_t pageIndex,
                               int32_t totalPages) const {
  switch (PagesSetupMode) {
    case WatermarkPagesSetupMode::psmAll:
      return true;
    case WatermarkPagesSetupMode::psmDesignPagesName:
      return PageName == page.Name();
    case WatermarkPagesSetupMode::psmPreviewPagesIndex: {
      // Parsing the range for every page would be wasteful, so the result is kept as one flag per
      // page and rebuilt only when the range text or the page total changes. Both are needed as
      // the key, because the range is expanded against the total.
      if (cachedTotal_ != totalPages || cachedIndex_ != PagesIndex) {
        cachedIndex_ = PagesIndex;
        cachedTotal_ = totalPages;
        // The clamp keeps a negative total from turning into a huge size; the table is then empty
        // and the range check at the end rejects every page.
        cachedPages_.assign(static_cast<size_t>(std::max(totalPages, 0)), false);
        pc::StringList pages;
        try {
          foundation::PageRangeToList(PagesIndex, pages, totalPages);
        } catch (const core::Exception&) {
          pages.Clear();  // a damaged range selects nothing
        }
        for (int32_t i = 0; i < pages.Count(); ++i) {
          const int64_t n = core::StrToIntDef(pages.Get(i), 0);
          // Text that is not a number becomes 0 and is dropped here together with pages past the
          // end. With 5 pages, entry 2 sets slot 1, which answers for pageIndex 1; a repeated
          // entry just sets the same slot again.
          if (n >= 1 && n <= totalPages) cachedPages_[static_cast<size_t>(n - 1)] = true;
        }
      }
      return pageIndex >= 0 && pageIndex < totalPages &&
             cachedPages_[static_cast<size_t>(pageIndex)];
    }
    case WatermarkPagesSetupMode::psmPreviewPagesFlags:
      // Any one matching flag is enough, and an empty set selects nothing. Since pageIndex starts
      // at 0, the odd pages 1, 3, 5 are the even indexes 0, 2, 4.
      return (PagesFlags.Has(WatermarkPagesFlag::pfFirstPage) && pageIndex == 0) ||
             (PagesFlags.Has(WatermarkPagesFlag::pfLastPage) && pageIndex + 1 == totalPages) ||
             (PagesFlags.Has(WatermarkPagesFlag::pfOddPages) && pageIndex % 2 == 0) ||
             (PagesFlags.Has(WatermarkPagesFlag::pfEvenPages) && pageIndex % 2 == 1);
  }
  return false;
}

// ---- the collection ----

Watermarks::Watermarks(Report* report)
    : BaseReportCollection([] { return std::make_unique<Watermark>(); }, report) {}

Watermark* Watermarks::AddGlobal() {
  Watermark* w = Add();
  // GetObjectList accepts -1 for every page's composite index, so the watermark is not bound to
  // one report part.
  w->CompositeIndex = -1;
  return w;
}

// Returns the watermarks' own views, not copies. They stay owned by the collection and are resized
// on each call, so use the result before calling again for a page of another size and before
// removing watermarks.
std::vector<View*> Watermarks::GetObjectList(const ReportPage& page, int32_t pageIndex,
                                             int32_t totalPages, VisibilityType visibility,
                                             WatermarkPositions positions) const {
  std::vector<View*> views;
  // The area inside the margins: paper 210 wide with margins of 10 on both sides gives 190 *
  // 3.77953, about 718.11 units.
  const long double width =
      (page.PaperWidth() - page.LeftMargin() - page.RightMargin()) * kWatermarkMmToUnits;
  const long double height =
      (page.PaperHeight() - page.TopMargin() - page.BottomMargin()) * kWatermarkMmToUnits;
  auto place = [&](View& view) {
    view.SetBounds(0, 0, width, height);
    views.push_back(&view);
  };
  for (int32_t i = 0; i < Count(); ++i) {
    const Watermark& w = *Items(i);
    if (!w.VisibilityTypes.Has(visibility)) continue;
    // Last-page watermarks pass whatever part they came from, because the last page of the whole
    // document may belong to a different part. IsPageSelected then picks the page.
    if (!(w.CompositeIndex == page.CompositeIndex() || w.CompositeIndex == -1 ||
          w.IsLastPageWatermark()))
      continue;
    if (!w.IsPageSelected(page, pageIndex, totalPages)) continue;
    PictureView& picture = w.PictureSettings().Picture();
    const platform::graphics::Graphic* g = picture.GetPicture().GetGraphic();
    // Picture and text have positions of their own, so one watermark can add no view, one or two.
    // When both are added the picture comes first in the list.
    if (g && !g->Empty() && positions.Has(w.PictureSettings().Position)) place(picture);
    if (!w.TextSettings().Text().empty() && positions.Has(w.TextSettings().Position))
      place(w.TextSettings().GetView());
  }
  return views;
}

// Appends this collection to target, whose document already has pagesBefore pages. Existing
// last-page watermarks are settled first; done after the loop below, that step would also catch
// the ones just added for the new part.
void Watermarks::UpdatePreviewPagesCollection(Watermarks& target, int32_t compositeIndex,
                                              bool addIndex, int32_t pagesBefore) const {
  // The last page so far keeps the last-page watermarks of the parts before.
  for (int32_t i = 0; i < target.Count(); ++i) {
    Watermark& w = *target.Items(i);
    if (!w.IsLastPageWatermark()) continue;
    // With 5 pages so far, the watermark is pinned to page 5. Leaving flags mode means
    // IsLastPageWatermark no longer holds, so a later append does not move it again.
    w.PagesIndex = core::IntToStr(pagesBefore);
    w.PagesSetupMode = WatermarkPagesSetupMode::psmPreviewPagesIndex;
    // The page number now counts over the whole document, so the part must no longer restrict it;
    // the exemption for last-page watermarks has also ended with the mode change.
    w.CompositeIndex = -1;
    w.CreateUniqueName();
  }
  target.BeginUpdate();
  for (int32_t i = 0; i < Count(); ++i) {
    const Watermark& source = *Items(i);
    Watermark& copy = *target.Add();
    copy.Assign(source);
    // A global -1 stays as it is. For compositeIndex 2, a source value of 1 becomes 3 with
    // addIndex and 2 without.
    if (copy.CompositeIndex >= 0)
      copy.CompositeIndex = addIndex ? compositeIndex + copy.CompositeIndex : compositeIndex;
    // Copies that end at part 0 keep their page settings. All others, including global ones, are
    // moved from page numbers within the part to numbers in the joined document.
    if (copy.CompositeIndex != 0) {
      if (copy.PagesSetupMode == WatermarkPagesSetupMode::psmPreviewPagesIndex) {
        copy.PagesIndex = foundation::ShiftPageRange(copy.PagesIndex, pagesBefore);
      } else if (copy.PagesSetupMode == WatermarkPagesSetupMode::psmPreviewPagesFlags) {
        // The part's first page is no longer page 1 of the document: after 5 earlier pages it is
        // page 6, which only an explicit number can express.
        if (copy.PagesFlags.Has(WatermarkPagesFlag::pfFirstPage)) {
          copy.PagesSetupMode = WatermarkPagesSetupMode::psmPreviewPagesIndex;
          copy.PagesIndex = core::IntToStr(pagesBefore + 1);
        }
        // After an odd number of pages parity flips: with 5 before, the part's page 1 is page 6
        // overall. Both flags are read before either is written, so the first write cannot spoil
        // the swap. An even count needs no change.
        if (pagesBefore % 2 == 1) {
          const bool odd = copy.PagesFlags.Has(WatermarkPagesFlag::pfOddPages);
          const bool even = copy.PagesFlags.Has(WatermarkPagesFlag::pfEvenPages);
          copy.PagesFlags.Set(WatermarkPagesFlag::pfOddPages, even);
          copy.PagesFlags.Set(WatermarkPagesFlag::pfEvenPages, odd);
        }
      }
    }
    // Page numbers and first or last page now refer to the whole document, so these copies drop
    // their tie to a part. Copies chosen by design page name, by parity alone or for all pages
    // keep it, since they would otherwise appear on other parts too.
    const bool absolute = copy.CompositeIndex >= 0 &&
                          (copy.PagesSetupMode == WatermarkPagesSetupMode::psmPreviewPagesIndex ||
                           (copy.PagesSetupMode == WatermarkPagesSetupMode::psmPreviewPagesFlags &&
                            (copy.PagesFlags.Has(WatermarkPagesFlag::pfFirstPage) ||
                             copy.PagesFlags.Has(WatermarkPagesFlag::pfLastPage))));
    if (absolute) copy.CompositeIndex = -1;
    if (absolute || copy.Name().empty()) copy.CreateUniqueName();
  }
  target.EndUpdate();
}

}  // namespace qv::report
