// Page base, report and dialog pages, and the subreport list.
#include "reports/model/pages/page.h"

#include <algorithm>

#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

#include "core/variant.h"
#include "platform/components/field_setter.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphic.h"
#include "platform/printing/paper.h"
#include "platform/text/locale_format.h"
#include "platform/threading/ui_thread.h"
#include "platform/ui/services/modal_result.h"
#include "reports/foundation/functions.h"
#include "reports/foundation/resources.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/dialogs/dialog_control.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/model_utils.h"
#include "reports/model/tree/type_casts.h"
#include "reports/model/views/picture_view.h"
#include "reports/script/bindings.h"

namespace qv::report {

using platform::components::PropertyTable;

// The guide lists are created with the page because the published HGuides and VGuides properties
// hand out pointers to them.
Page::Page(platform::components::Component* owner)
    : Component(owner),
      hGuides_(std::make_unique<platform::components::StringList>()),
      vGuides_(std::make_unique<platform::components::StringList>()) {
  // Adds the flag to the style set by the base class instead of replacing it.
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::AcceptsFrxComponents));
}

Page::~Page() = default;

// Passes no factory, unlike the tables of the concrete pages below, which inherit these
// properties.
const ClassInfo& Page::StaticClassInfo() {
  static const ClassInfo info(u"TrpPage", &Component::StaticClassInfo(),
                              PropertyTable<Page>()
                                  .Object(u"Font", [](Page& p) { return &p.Font(); })
                                  .Holds(&platform::fonts::Font::StaticClassInfo)
                                  .Boolean(u"Visible", &Component::Visible, &Component::SetVisible)
                                  .Default(1)
                                  .Object(u"HGuides", [](Page& p) { return &p.HGuides(); })
                                  .Object(u"VGuides", [](Page& p) { return &p.VGuides(); })
                                  .Take());
  return info;
}

// Rounds each edge from its own scaled position instead of rounding the width, so neighbouring
// areas meet without gaps. With offsetX 10, scaleX 1.3 and a width of 101, the left edge is 13 and
// the right edge 144 (from 144.3). The page's own Left and Top are not added.
core::Rect Page::EditorArea(long double scaleX, long double scaleY, long double offsetX,
                            long double offsetY) const {
  return core::Rect{static_cast<int32_t>(RoundHalfEven(offsetX * scaleX)),
                    static_cast<int32_t>(RoundHalfEven(offsetY * scaleY)),
                    static_cast<int32_t>(RoundHalfEven(scaleX * (offsetX + Width()))),
                    static_cast<int32_t>(RoundHalfEven(scaleY * (offsetY + Height())))};
}

// The plain page draws nothing itself; it only gives the custom editors their area, and does
// nothing if no editors manager is present.
void Page::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                long double offsetX, long double offsetY) {
  if (IComponentEditorsManager* editors = ComponentEditors())
    editors->DrawCustomEditor(canvas, EditorArea(scaleX, scaleY, offsetX, offsetY));
}

// ---- subreport list --------------------------------------------------------

SubreportsList::~SubreportsList() {
  // Subreports still listed are told that the page is going, as the list does not own them and
  // they may live on.
  Clear();
}

// Stores the bare pointer without checking for duplicates and leaves the active subreport
// unchanged.
void SubreportsList::Add(Subreport* subreport) {
  list_.push_back(subreport);
}

// Drops the first matching entry and ignores a subreport that is not listed.
void SubreportsList::Remove(Subreport* subreport) {
  const auto it = std::find(list_.begin(), list_.end(), subreport);
  if (it == list_.end()) return;
  const auto index = static_cast<int32_t>(it - list_.begin());
  list_.erase(it);
  // Keeps the active index on the same subreport when an earlier one goes: with active 2, removing
  // index 1 makes it 1. Removing the active one selects the one before it. At index 0 it stays 0,
  // which is then the next entry, or nothing when the list is empty.
  if (index <= activeSubreport_ && activeSubreport_ > 0) --activeSubreport_;
}

// The index can be -1 or lie past the end after Clear, so it is checked on reading instead of
// being corrected at each change.
Subreport* SubreportsList::ActiveSubreport() const {
  if (activeSubreport_ < 0 || activeSubreport_ >= Count()) return nullptr;
  return list_[static_cast<size_t>(activeSubreport_)];
}

// Null selects the last subreport, which gives -1 for an empty list; a subreport not in the list
// also gives -1, so nothing is active.
void SubreportsList::SetActiveSubreport(Subreport* subreport) {
  if (!subreport) {
    activeSubreport_ = Count() - 1;
    return;
  }
  const auto it = std::find(list_.begin(), list_.end(), subreport);
  activeSubreport_ = it == list_.end() ? -1 : static_cast<int32_t>(it - list_.begin());
}

Subreport* SubreportsList::GetLastSubreport() const {
  return list_.empty() ? nullptr : list_.back();
}

void SubreportsList::Clear() {
  // ForgetPage must not call Remove on this list, as that would erase from it while the loop runs.
  for (Subreport* s : list_) s->ForgetPage();
  list_.clear();
}

// ---- report and dialog pages -----------------------------------------------

namespace {

// Corresponds to 96 units per inch, since 25.4 times 3.77953 is 96.
constexpr long double kPageMmUnits = 3.77953L;  // report units per millimetre
// One limit for the whole process, atomic because pages may be read on several threads.
std::atomic<int32_t> pageMaxColumns{1000};

// Names are tied to the enum's values by position, here as in the duplex and mirror lists below;
// reordering one would change the meaning of stored templates.
const platform::components::EnumInfo& PageOrientationInfo() {
  static const platform::components::EnumInfo info{u"TPrinterOrientation",
                                                   {u"poPortrait", u"poLandscape"}};
  return info;
}

const platform::components::EnumInfo& PageDuplexInfo() {
  static const platform::components::EnumInfo info{
      u"TrpDuplexMode", {u"dmNone", u"dmVertical", u"dmHorizontal", u"dmSimplex"}};
  return info;
}

const platform::components::EnumInfo& PageMirrorModeInfo() {
  static const platform::components::EnumInfo info{
      u"TrpMirrorControlMode",
      {u"mcmRTLBands", u"mcmRTLObjects", u"mcmRTLAppearance", u"mcmRTLContent", u"mcmRTLSpecial",
       u"mcmBTTBands", u"mcmBTTObjects", u"mcmBTTAppearance", u"mcmBTTContent", u"mcmBTTSpecial",
       u"mcmOnlyAllowed"}};
  return info;
}

// Publishes a plain bool field given as a run-time member pointer, and returns the same table so
// the caller can go on chaining. The default passed in should equal the field's initial value.
template <typename T>
PropertyTable<T>& PageFlag(PropertyTable<T>& t, const char16_t* name, bool T::*field, bool def) {
  return t
      .Boolean(
          name, [field](const T& p) { return p.*field; }, [field](T& p, bool v) { p.*field = v; })
      .Default(def ? 1 : 0);
}

}  // namespace

// The background view is created without an owner, so the unique_ptr alone deletes it. It holds
// not only the picture but also the page's colour and frame, which the accessors below forward to
// it.
ReportPage::ReportPage(platform::components::Component* owner)
    : Page(owner),
      columnPositions_(std::make_unique<platform::components::StringList>()),
      backPicture_(std::make_unique<PictureView>(nullptr)) {
  SetBaseName(u"Page");
  backPicture_->SetName(u"_pagebackground");
  backPicture_->SetKeepAspectRatio(false);
  backPicture_->SetColor(kClNone);
  // Derives Width and Height from the initial paper dimensions, so a page has a usable size before
  // any property is set.
  UpdateSize();
}

ReportPage::~ReportPage() {
  // Without this the data set would later notify a page that no longer exists.
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  // Done in the body so that the subreports are told while the page's other members still exist.
  subreports_.reset();
}

const ClassInfo& ReportPage::StaticClassInfo() {
  using P = ReportPage;
  static const ClassInfo info(
      u"TrpReportPage", &Page::StaticClassInfo(),
      [] {
        // Orientation comes before the dimensions and margins because its setter swaps them;
        // applied after them, it would turn values that are already in their final place.
        PropertyTable<P> t;
        // The size comes after width and height, so a known paper number reads back as
        // itself and a custom one keeps the dimensions.
        t.Enumeration(u"Orientation", PageOrientationInfo(), &P::Orientation, &P::SetOrientation)
            .Default(0)
            .Float(u"PaperWidth", &P::PaperWidth, &P::SetPaperWidth)
            .Float(u"PaperHeight", &P::PaperHeight, &P::SetPaperHeight)
            .Integer(u"PaperSize", &P::PaperSize, &P::SetPaperSize)
            .Float(u"LeftMargin", &P::LeftMargin, &P::SetLeftMargin)
            .Float(u"RightMargin", &P::RightMargin, &P::SetRightMargin)
            .Float(u"TopMargin", &P::TopMargin, &P::SetTopMargin)
            .Float(u"BottomMargin", &P::BottomMargin, &P::SetBottomMargin);
        // Columns precedes ColumnWidth and ColumnPositions because SetColumns recalculates both.
        // In this order the stored width and positions replace the even split; the other way round
        // they would be lost.
        PageFlag(t, u"MirrorMargins", &P::MirrorMargins, false)
            .Integer(u"Columns", &P::Columns, &P::SetColumns)
            .Default(0)
            .Float(u"ColumnWidth", &P::ColumnWidth, &P::SetColumnWidth)
            .Object(u"ColumnPositions", [](P& p) { return &p.ColumnPositions(); })
            .Integer(u"Bin", &P::Bin, platform::components::FieldSetter<&P::Bin>)
            .Default(7)
            .Integer(u"BinOtherPages", &P::BinOtherPages,
                     platform::components::FieldSetter<&P::BinOtherPages>)
            .Default(7)
            .Object(u"BackPicture", [](P& p) { return &p.BackPicture(); });
        PageFlag(t, u"BackPictureVisible", &P::BackPictureVisible, true);
        PageFlag(t, u"BackPicturePrintable", &P::BackPicturePrintable, true);
        PageFlag(t, u"BackPictureStretched", &P::BackPictureStretched, true)
            .Integer(u"PageCount", &P::PageCount, &P::SetPageCount)
            .Default(1)
            .Integer(u"Color", &P::Color, &P::SetColor)
            .Default(kClNone)
            .Object(u"Frame", [](P& p) { return &p.GetFrame(); })
            .Holds(&Frame::StaticClassInfo)
            .Reference<DataSet>(u"DataSet", &P::GetDataSet, &P::SetDataSet)
            .String(u"DataSetName", &P::DataSetName, &P::SetDataSetName)
            .Enumeration(u"Duplex", PageDuplexInfo(), &P::Duplex,
                         platform::components::FieldSetter<&P::Duplex>)
            .Default(0);
        PageFlag(t, u"EndlessHeight", &P::EndlessHeight, false);
        PageFlag(t, u"EndlessWidth", &P::EndlessWidth, false);
        PageFlag(t, u"LargeDesignHeight", &P::LargeDesignHeight, false)
            .Set(u"MirrorMode", PageMirrorModeInfo(), &P::MirrorMode,
                 platform::components::FieldSetter<&P::MirrorMode>)
            .Default(0)
            .String(u"OutlineText", &P::OutlineText,
                    platform::components::FieldSetter<&P::OutlineText>);
        PageFlag(t, u"PrintIfEmpty", &P::PrintIfEmpty, true);
        PageFlag(t, u"PrintOnPreviousPage", &P::PrintOnPreviousPage, false);
        PageFlag(t, u"ShowTitleOnPreviousPage", &P::ShowTitleOnPreviousPage, true);
        PageFlag(t, u"ResetPageNumbers", &P::ResetPageNumbers, false);
        PageFlag(t, u"TitleBeforeHeader", &P::TitleBeforeHeader, true)
            .String(u"OnAfterPrint", &P::OnAfterPrint,
                    platform::components::FieldSetter<&P::OnAfterPrint>)
            .String(u"OnBeforePrint", &P::OnBeforePrint,
                    platform::components::FieldSetter<&P::OnBeforePrint>)
            .String(u"OnManualBuild", &P::OnManualBuild,
                    platform::components::FieldSetter<&P::OnManualBuild>);
        return t.Take();
      }(),
      platform::components::ComponentFactory<ReportPage>());
  return info;
}

// For a page whose owner does not lead to its report: the report is given explicitly and GetReport
// prefers it. The page does not own the report.
ReportPage* ReportPage::CreateInPreview(platform::components::Component* owner, Report* report) {
  auto* page = new ReportPage(owner);
  page->previewReport_ = report;
  return page;
}

Report* ReportPage::GetReport() const {
  return previewReport_ ? previewReport_ : Page::GetReport();
}

// The list is created with the first subreport, so a page without subreports has none and
// UnregisterSubreport must allow for that.
void ReportPage::RegisterSubreport(Subreport* subreport) {
  if (!subreports_) subreports_ = std::make_unique<SubreportsList>();
  subreports_->Add(subreport);
}

void ReportPage::UnregisterSubreport(Subreport* subreport) {
  if (subreports_) subreports_->Remove(subreport);
}

// The paper size in millimetres is the source; Width and Height are derived from it in whole
// report units. A sheet of 210 by 297 mm becomes 794 by 1123 (from 793.70 and 1122.52).
void ReportPage::UpdateSize() {
  SetWidth(static_cast<long double>(RoundHalfEven(paperWidth_ * kPageMmUnits)));
  SetHeight(static_cast<long double>(RoundHalfEven(paperHeight_ * kPageMmUnits)));
}

// Setting a dimension makes the paper custom, even if the value equals that of a known size. A
// paper number therefore has to be set after the dimensions.
void ReportPage::SetPaperWidth(long double value) {
  paperWidth_ = RoundTo8Decimals(value);
  paperSize_ = platform::printing::kPaperCustom;
  UpdateSize();
}

void ReportPage::SetPaperHeight(long double value) {
  paperHeight_ = RoundTo8Decimals(value);
  paperSize_ = platform::printing::kPaperCustom;
  UpdateSize();
}

// Stores the number in any case. Above 255 the dimensions stay as they are; a smaller number that
// the paper table does not know also keeps them.
void ReportPage::SetPaperSize(int32_t value) {
  paperSize_ = value;
  if (value > 255) return;
  double w = 0, h = 0;
  if (platform::printing::PaperSize(value, w, h)) {
    // The table's dimensions are swapped for landscape, so 210 by 297 becomes 297 by 210. The
    // orientation must already be right when this runs.
    if (orientation_ == PrinterOrientation::poLandscape) std::swap(w, h);
    paperWidth_ = w;
    paperHeight_ = h;
  }
  UpdateSize();
}

// The dimensions go in first as a fallback: a known number replaces them with its own, while a
// custom one keeps them.
void ReportPage::SetSizeAndDimensions(int32_t size, long double width, long double height) {
  paperWidth_ = RoundTo8Decimals(width);
  paperHeight_ = RoundTo8Decimals(height);
  SetPaperSize(size);
  // SetPaperSize returns before updating for numbers above 255, so the new dimensions need this
  // call to take effect.
  UpdateSize();
}

// Turns the sheet with its margins. Left 10, right 20, top 30, bottom 40 become left 30, right 40,
// top 20, bottom 10 in landscape, and turning back restores the first set exactly. The paper
// number is unchanged.
void ReportPage::SetOrientation(PrinterOrientation value) {
  // Setting the current orientation again must not swap anything.
  if (value == orientation_) return;
  orientation_ = value;
  std::swap(paperWidth_, paperHeight_);
  // The margins are copied first because the assignments below overwrite values that later ones
  // still need.
  const long double l = leftMargin_, r = rightMargin_, t = topMargin_, b = bottomMargin_;
  if (value == PrinterOrientation::poLandscape) {
    leftMargin_ = t;
    rightMargin_ = b;
    topMargin_ = r;
    bottomMargin_ = l;
  } else {
    leftMargin_ = b;
    rightMargin_ = t;
    topMargin_ = l;
    bottomMargin_ = r;
  }
  UpdateSize();
}

int32_t ReportPage::MaxColumns() {
  return pageMaxColumns.load();
}

// Applies to later SetColumns calls; pages that already have more columns are not checked again.
void ReportPage::SetMaxColumns(int32_t value) {
  pageMaxColumns.store(value);
}

// Throws before anything is changed, so a refused count leaves the page as it was. Otherwise
// splits the printable width evenly: 210 mm paper with 10 mm side margins and 2 columns gives a
// width of 95 and the positions 0 and 95.
void ReportPage::SetColumns(int32_t value) {
  // Each column gets a position text, so a huge count from a template is refused.
  if (value > MaxColumns()) throw core::Exception(foundation::ResourceString(u"prInvProp"));
  columns_ = value;
  columnPositions_->Clear();
  // Zero or a negative count leaves the position list empty and keeps the old column width, and
  // avoids the division below.
  if (value <= 0) return;
  columnWidth_ = (paperWidth_ - leftMargin_ - rightMargin_) / value;
  // The positions are texts written with the user's decimal separator, so code that reads them has
  // to expect the same one.
  const char16_t separator = platform::text::UserFormatSettings().DecimalSeparator;
  for (int32_t i = 0; i < value; ++i)
    columnPositions_->Add(core::FloatToStr(static_cast<double>(i * columnWidth_), separator));
}

// Replaces the texts without comparing their number with Columns; the caller keeps the two in
// step.
void ReportPage::SetColumnPositions(const platform::components::StringList& list) {
  columnPositions_->Assign(list);
}

// Takes the sheet from the default printer, so the result differs between machines.
void ReportPage::SetDefaults() {
  leftMargin_ = rightMargin_ = topMargin_ = bottomMargin_ = 10;
  const platform::printing::PaperInfo paper = platform::printing::DefaultPrinterPaper();
  paperWidth_ = paper.Width;
  paperHeight_ = paper.Height;
  // Written directly because SetOrientation would swap the dimensions just taken from the printer.
  orientation_ = paper.Landscape ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
  paperSize_ = paper.Number;
  UpdateSize();
}

// Moves the page's origin to its printable area. With mirrored margins, odd indexes use the right
// margin instead: left 20 and right 10 give 75.59 units at index 0 and 37.80 at index 1.
void ReportPage::SetMarginOffset(int32_t pageIndex) {
  const long double margin = MirrorMargins && pageIndex % 2 != 0 ? rightMargin_ : leftMargin_;
  SetLeft(margin * kPageMmUnits);
  SetTop(topMargin_ * kPageMmUnits);
}

// Undoes SetMarginOffset by setting the origin to zero; an earlier position is not restored.
void ReportPage::ClearMarginOffset() {
  SetLeft(0);
  SetTop(0);
}

// Returns the first match in object order among the page's direct children. A band of a derived
// class counts too, so asking for a base class may return any of its kinds.
Band* ReportPage::FindBand(const ClassInfo& bandClass) const {
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    auto* band = dynamic_cast<Band*>(ObjectAt(i));
    if (band && band->GetClassInfo().InheritsFrom(bandClass)) return band;
  }
  return nullptr;
}

// The picture belongs to the background view, so the reference is valid only as long as the page.
platform::graphics::Picture& ReportPage::BackPicture() const {
  return backPicture_->GetPicture();
}

void ReportPage::SetBackPicture(const platform::graphics::Picture& picture) {
  backPicture_->SetPicture(picture);
}

uint32_t ReportPage::Color() const {
  return backPicture_->Color();
}

void ReportPage::SetColor(uint32_t color) {
  backPicture_->SetColor(color);
}

report::Frame& ReportPage::GetFrame() const {
  return backPicture_->GetFrame();
}

void ReportPage::SetFrame(const report::Frame& frame) {
  backPicture_->SetFrame(frame);
}

// Moves the page's deletion notice from the old data set to the new one. Setting the same data set
// again returns early, so the notice is not registered twice. The remembered name is not changed
// here.
void ReportPage::SetDataSet(DataSet* dataSet) {
  if (dataSet_ == dataSet) return;
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->FreeNotification(this);
}

// A linked data set answers with its current name, so renaming it shows at once; the stored text
// is used only while there is no link.
String ReportPage::DataSetName() const {
  return dataSet_ ? dataSet_->UserName() : dataSetName_;
}

void ReportPage::SetDataSetName(const String& name) {
  // Remembered before the lookup, so if that gives null the name is still there to be shown and
  // stored.
  dataSetName_ = name;
  SetDataSet(FindDataSet(dataSet_, name));
}

void ReportPage::Notification(platform::components::Component* component,
                              platform::components::Operation operation) {
  Page::Notification(component, operation);
  // The data set is being destroyed, so the pointer is dropped without the usual removal of the
  // notice.
  if (operation == platform::components::Operation::Remove && component == dataSet_)
    dataSet_ = nullptr;
}

// Lays out the children in the printable area: the page is shrunk to it, aligned, and then given
// its paper size again. For 210 by 297 mm with 10 mm margins that means 718 by 1047 units during
// the layout and 794 by 1123 afterwards.
void ReportPage::AlignChildren(bool ignoreInvisible, MirrorControlModes mirrorModes) {
  SetWidth(static_cast<long double>(
      RoundHalfEven((paperWidth_ - leftMargin_ - rightMargin_) * kPageMmUnits)));
  SetHeight(static_cast<long double>(
      RoundHalfEven((paperHeight_ - topMargin_ - bottomMargin_) * kPageMmUnits)));
  // The page's own alignment comes first, because the band sizes below are calculated from the
  // resulting Left and Top.
  Page::AlignChildren(ignoreInvisible, mirrorModes);
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    auto* band = CastOnceAType<Band>(ObjectAt(i));
    if (!band) continue;
    if (band->Vertical) {
      // A vertical band reaches down to the bottom of the printable area: with a height of 1047
      // and a top of 100 it gets 947.
      band->SetHeight(Height() - band->Top());
    } else {
      // The kinds of band are asked only with columns: each cast walks the class hierarchy.
      const auto pageWide = [band] {
        return dynamic_cast<NullBand*>(band) || dynamic_cast<ReportSummary*>(band) ||
               dynamic_cast<PageHeader*>(band) || dynamic_cast<PageFooter*>(band) ||
               dynamic_cast<ReportTitle*>(band) || dynamic_cast<Overlay*>(band);
      };
      // With several columns an ordinary band is one column wide, 95 mm giving 359.06 units, while
      // titles, summaries, page headers and footers, overlays and NullBand take the rest of the
      // page width.
      if (columns_ > 1 && !pageWide())
        band->SetWidth(columnWidth_ * kPageMmUnits);
      else
        band->SetWidth(Width() - band->Left());
    }
    // Runs once the band has its final size and before its children are laid out inside it.
    band->MirrorPosition(mirrorModes);
    band->AlignChildren(ignoreInvisible, mirrorModes);
  }
  // Restores the full paper size; without it the page would stay as small as its printable area.
  UpdateSize();
}

// Draws the background through the shared view, whose bounds are set anew at each call, so one
// page must not be drawn by two threads at once. An invisible or empty picture is skipped.
void ReportPage::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                      long double offsetX, long double offsetY) {
  Page::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!BackPictureVisible || BackPicture().Width() <= 0) return;
  if (BackPictureStretched) {
    // Stretched, the picture fills the area inside the margins; otherwise it keeps its natural
    // size, starting at the same corner.
    backPicture_->SetWidth((paperWidth_ - leftMargin_ - rightMargin_) * kPageMmUnits);
    backPicture_->SetHeight((paperHeight_ - topMargin_ - bottomMargin_) * kPageMmUnits);
  } else {
    backPicture_->SetWidth(BackPicture().Width());
    backPicture_->SetHeight(BackPicture().Height());
  }
  backPicture_->SetLeft(leftMargin_ * kPageMmUnits);
  backPicture_->SetTop(topMargin_ * kPageMmUnits);
  backPicture_->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
}

// Adds the index only when preview data is written, and only when it is above zero, so an ordinary
// template never contains it.
void ReportPage::WriteCustomAttribute(String& name, String& value, SerializeState state) {
  if (compositeIndex_ > 0 &&
      (state == SerializeState::PreviewPages || state == SerializeState::PreviewDictionary)) {
    name += u"CompositeIndex";
    value = core::IntToStr(compositeIndex_);
  }
}

// Ignores letter case in the name, and a value that is not a number leaves the current index
// unchanged.
void ReportPage::ReadCustomAttribute(StringView name, StringView value) {
  if (core::AsciiEqualsIgnoreCase(name, u"CompositeIndex"))
    compositeIndex_ = static_cast<int32_t>(core::StrToIntDef(value, compositeIndex_));
}

// ---- dot-matrix page ---------------------------------------------------------

namespace {

// A length in millimetres as a whole number of cells of `cell` report units.
long double DMPPageCells(long double mm, long double cell, bool truncate) {
  // With a cell of 10 units, 211.5 mm is 79.94 cells. Truncated that is 79 cells or 209.02 mm,
  // rounded it is 80 cells or 211.67 mm. Only truncation ensures that the result is no larger than
  // the given length.
  const long double cells = mm * kPageMmUnits / cell;
  const long double whole =
      truncate ? std::trunc(cells) : static_cast<long double>(RoundHalfEven(cells));
  return whole * cell / kPageMmUnits;
}

}  // namespace

// Gives the page its dot-matrix font from the start, in the style held by fontStyle_.
DMPPage::DMPPage(platform::components::Component* owner) : ReportPage(owner) {
  ResetDMPFont(Font(), fontStyle_);
}

const ClassInfo& DMPPage::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpDMPPage", &ReportPage::StaticClassInfo(),
      PropertyTable<DMPPage>()
          .Set(u"FontStyle", DMPFontStylesInfo(), &DMPPage::FontStyle, &DMPPage::SetFontStyle)
          .Take(),
      platform::components::ComponentFactory<DMPPage>());
  return info;
}

void DMPPage::SetFontStyle(DMPFontStyles value) {
  fontStyle_ = value;
  ResetDMPFont(Font(), fontStyle_);
  // Children that inherit the font are told so again to make them take over the changed one; those
  // with a font of their own are left alone.
  for (Component* c : AllObjects())
    if (c->ParentFont()) c->SetParentFont(true);
}

// Starts from the printer's paper, replaces the 10 mm margins with one cell on each side, and cuts
// the sheet down to whole cells so that the grid does not run past the paper.
void DMPPage::SetDefaults() {
  ReportPage::SetDefaults();
  SetLeftMargin(kDMPCellWidth / kPageMmUnits);
  SetRightMargin(kDMPCellWidth / kPageMmUnits);
  SetTopMargin(kDMPCellHeight / kPageMmUnits);
  SetBottomMargin(kDMPCellHeight / kPageMmUnits);
  // Set directly because SetPaperWidth and SetPaperHeight would mark the paper as custom and lose
  // the printer's paper number.
  SetPaperDimensionsDirect(DMPPageCells(PaperWidth(), kDMPCellWidth, true),
                           DMPPageCells(PaperHeight(), kDMPCellHeight, true));
  // The base class calculated the size from the uncut paper, so it has to be derived again.
  UpdateSize();
}

// The base setter stores the value and marks the paper custom; the width is then moved to the
// nearest whole cell, which may be slightly more than asked for. The height is not touched.
void DMPPage::SetPaperWidth(long double value) {
  ReportPage::SetPaperWidth(value);
  SetPaperDimensionsDirect(DMPPageCells(PaperWidth(), kDMPCellWidth, false), PaperHeight());
  UpdateSize();
}

void DMPPage::SetPaperHeight(long double value) {
  ReportPage::SetPaperHeight(value);
  SetPaperDimensionsDirect(PaperWidth(), DMPPageCells(PaperHeight(), kDMPCellHeight, false));
  UpdateSize();
}

// The rounding also runs for numbers above 255, where the base class leaves the dimensions alone;
// a size already in whole cells then stays the same.
void DMPPage::SetPaperSize(int32_t value) {
  ReportPage::SetPaperSize(value);
  SetPaperDimensionsDirect(DMPPageCells(PaperWidth(), kDMPCellWidth, false),
                           DMPPageCells(PaperHeight(), kDMPCellHeight, false));
  UpdateSize();
}

// ---- dialog page --------------------------------------------------------------

namespace {

namespace ui = platform::ui;
// Serves both as the colour of a new dialog and as the published default, which must agree.
constexpr uint32_t kDialogPageFace = 0xFF00000F;

// ShowModal casts the stored style straight to ui::FormBorderStyle, so that enum has to keep this
// order as well.
const platform::components::EnumInfo& DialogBorderStyleInfo() {
  static const platform::components::EnumInfo info{
      u"TFormBorderStyle",
      {u"bsNone", u"bsSingle", u"bsSizeable", u"bsDialog", u"bsToolWindow", u"bsSizeToolWin"}};
  return info;
}

const platform::components::EnumInfo& DialogPositionInfo() {
  static const platform::components::EnumInfo info{
      u"TPosition",
      {u"poDesigned", u"poDefault", u"poDefaultPosOnly", u"poDefaultSizeOnly", u"poScreenCenter",
       u"poDesktopCenter", u"poMainFormCenter", u"poOwnerFormCenter"}};
  return info;
}

const platform::components::EnumInfo& DialogWindowStateInfo() {
  static const platform::components::EnumInfo info{u"TWindowState",
                                                   {u"wsNormal", u"wsMinimized", u"wsMaximized"}};
  return info;
}

// Turns design units into screen pixels: 200 units at a scale of 1.5 are 300 pixels.
int DialogPagePixels(long double value, long double scale) {
  return static_cast<int>(RoundHalfEven(value * scale));
}

// Publishes an event as a text property: the field holds the name of a script handler, and an
// empty name means no handler.
template <typename T>
PropertyTable<T>& DialogHandler(PropertyTable<T>& t, const char16_t* name, String T::*field) {
  return t.String(
      name, [field](const T& p) { return p.*field; },
      [field](T& p, const String& v) { p.*field = v; });
}

}  // namespace

DialogPage::DialogPage(platform::components::Component* owner)
    : Page(owner), currentPPI_(foundation::ScreenDPI()), color_(kDialogPageFace) {
  // No form exists yet, so a font change at this point cannot reach a window; Form applies the
  // font when it creates one.
  Font().SetName(u"Tahoma");
  Font().SetSize(8);
}

DialogPage::~DialogPage() {
  std::lock_guard lock(ReportLibraryLock());
  // The children go first, while the form they were shown on still exists.
  DestroyChildren();
  if (form_)
    RunDialogWork(GetReport(), [this] {
      // The handlers hold a bare pointer to this page, so they are removed before the window is
      // destroyed; otherwise a closing event could call into the page during its destruction.
      form_->SetEvents({});
      form_.reset();
    });
}

const ClassInfo& DialogPage::StaticClassInfo() {
  using D = DialogPage;
  static const ClassInfo info(
      u"TrpDialogPage", &Page::StaticClassInfo(),
      [] {
        // The position and size are published with this class's own setters so that a change also
        // reaches an existing form. ClientWidth and ClientHeight are marked as stored in every
        // case; when set, they decide the form's size in ApplyFormBounds.
        PropertyTable<D> t;
        t.Enumeration(u"BorderStyle", DialogBorderStyleInfo(), &D::BorderStyle, &D::SetBorderStyle)
            .Default(static_cast<int64_t>(DialogBorderStyle::bsSizeable))
            .String(u"Caption", &D::Caption, &D::SetCaption)
            .Integer(u"Color", &D::Color, &D::SetColor)
            .Default(kDialogPageFace);
        PageFlag(t, u"DoubleBuffered", &D::DoubleBuffered, false)
            .Float(u"Left", &Component::Left, &D::SetLeft)
            .Float(u"Top", &Component::Top, &D::SetTop)
            .Float(u"Width", &Component::Width, &D::SetWidth)
            .Float(u"Height", &Component::Height, &D::SetHeight)
            .Float(u"ClientWidth", &D::ClientWidth, &D::SetClientWidth)
            .StoredWhen([](const D&) { return true; })
            .Float(u"ClientHeight", &D::ClientHeight, &D::SetClientHeight)
            .StoredWhen([](const D&) { return true; })
            .Enumeration(u"Position", DialogPositionInfo(), &D::Position,
                         platform::components::FieldSetter<&D::Position>)
            .Default(static_cast<int64_t>(DialogPosition::poScreenCenter));
        PageFlag(t, u"Scaled", &D::Scaled, true)
            .Enumeration(u"WindowState", DialogWindowStateInfo(), &D::WindowState,
                         platform::components::FieldSetter<&D::WindowState>)
            .Default(0);
        // The pairs turn the names into pointers, which gives them one common type in spite of
        // their different lengths; that is what allows a single loop.
        for (auto [name, field] :
             {std::pair{u"OnActivate", &D::OnActivate}, std::pair{u"OnClick", &D::OnClick},
              std::pair{u"OnCloseQuery", &D::OnCloseQuery},
              std::pair{u"OnDeactivate", &D::OnDeactivate}, std::pair{u"OnHide", &D::OnHide},
              std::pair{u"OnKeyDown", &D::OnKeyDown}, std::pair{u"OnKeyPress", &D::OnKeyPress},
              std::pair{u"OnKeyUp", &D::OnKeyUp}, std::pair{u"OnShow", &D::OnShow},
              std::pair{u"OnResize", &D::OnResize}})
          DialogHandler(t, name, field);
        return t.Take();
      }(),
      platform::components::ComponentFactory<DialogPage>());
  return info;
}

// Creates the window on first demand and returns null while no maker is registered or the maker
// fails, in which case the next call tries again. Callers therefore have to check the result.
DialogFormPeer* DialogPage::Form() const {
  if (!form_ && GetDialogFormPeerMaker()) {
    platform::threading::RunInUiThread([this] {
      // Checked again on the UI thread, since another thread may have created the form while this
      // one was waiting.
      if (form_ || !GetDialogFormPeerMaker()) return;
      form_ = GetDialogFormPeerMaker()();
      if (!form_) return;
      // Values set before the window existed are handed over now; from here on the setters pass
      // changes on themselves.
      form_->SetCaption(caption_);
      form_->SetBackColor(DialogWidgetRgb(color_));
      ApplyFormFont();
      ApplyFormBounds();
    });
  }
  return form_.get();
}

void DialogPage::ApplyFormBounds() const {
  if (!form_) return;
  const long double scale = Scale();
  form_->MoveTo(DialogPagePixels(Left(), scale), DialogPagePixels(Top(), scale));
  if (clientWidth_ != 0 || clientHeight_ != 0)
    form_->SetClientSize(DialogPagePixels(clientWidth_ != 0 ? clientWidth_ : Width(), scale),
                         DialogPagePixels(clientHeight_ != 0 ? clientHeight_ : Height(), scale));
  else
    form_->SetFrameSize(DialogPagePixels(Width(), scale), DialogPagePixels(Height(), scale));
}

void DialogPage::ApplyFormFont() const {
  if (!form_) return;
  form_->SetFont(DialogWidgetFont(Font()));
}

void DialogPage::AfterFontChange() {
  Page::AfterFontChange();
  ApplyFormFont();
}

// Passes the new resolution to the dialog controls directly on the page. The form itself is not
// resized here.
void DialogPage::UpdateDialogPPI(int32_t ppi) {
  currentPPI_ = ppi;
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (auto* c = dynamic_cast<DialogControl*>(ObjectAt(i))) c->SetCurrentPPI(ppi);
}

// The other coordinate is taken from the form in pixels, so moving sideways does not disturb Top
// through rounding.
void DialogPage::SetLeft(long double value) {
  Page::SetLeft(value);
  if (form_) form_->MoveTo(DialogPagePixels(Left(), Scale()), form_->FrameBounds().Top);
}

void DialogPage::SetTop(long double value) {
  Page::SetTop(value);
  if (form_) form_->MoveTo(form_->FrameBounds().Left, DialogPagePixels(Top(), Scale()));
}

void DialogPage::SetWidth(long double value) {
  Page::SetWidth(value);
  // While loading, a client width that is already known takes precedence; applying the frame width
  // after it would change the client area again.
  if (!form_ || (IsLoading() && clientWidth_ != 0)) return;
  form_->SetFrameSize(DialogPagePixels(Width(), Scale()), form_->FrameBounds().Height);
}

void DialogPage::SetHeight(long double value) {
  Page::SetHeight(value);
  if (!form_ || (IsLoading() && clientHeight_ != 0)) return;
  form_->SetFrameSize(form_->FrameBounds().Width, DialogPagePixels(Height(), Scale()));
}

// An existing form is measured, so borders and user resizing are taken into account: 450 pixels at
// 144 PPI give 300. Without a form, the stored value or, failing that, the outer width stands in.
long double DialogPage::ClientWidth() const {
  if (!form_) return clientWidth_ != 0 ? clientWidth_ : Width();
  return form_->ClientWidth() / (currentPPI_ / 96.0L);
}

long double DialogPage::ClientHeight() const {
  if (!form_) return clientHeight_ != 0 ? clientHeight_ : Height();
  return form_->ClientHeight() / (currentPPI_ / 96.0L);
}

// Without a form the client width also becomes Width, as the border is not yet known.
void DialogPage::SetClientWidth(long double value) {
  clientWidth_ = value;
  if (!form_) {
    Page::SetWidth(value);
    return;
  }
  form_->SetClientSize(DialogPagePixels(value, Scale()), form_->ClientHeight());
  // Reads back the frame including its border. The base setter is used because this class's own
  // would resize the form once more.
  Page::SetWidth(form_->FrameBounds().Width / Scale());
}

void DialogPage::SetClientHeight(long double value) {
  clientHeight_ = value;
  if (!form_) {
    Page::SetHeight(value);
    return;
  }
  form_->SetClientSize(form_->ClientWidth(), DialogPagePixels(value, Scale()));
  Page::SetHeight(form_->FrameBounds().Height / Scale());
}

// Asks the form first, so a caption changed directly on the window is seen.
String DialogPage::Caption() const {
  return form_ ? form_->Caption() : caption_;
}

void DialogPage::SetCaption(const String& caption) {
  caption_ = caption;
  if (form_) form_->SetCaption(caption);
}

void DialogPage::SetColor(uint32_t color) {
  color_ = color;
  if (form_) form_->SetBackColor(DialogWidgetRgb(color));
}

// Reading never creates a form, whereas SetModalResult does if it can and uses the field only when
// no form is available.
int DialogPage::ModalResult() const {
  return form_ ? form_->ModalResult() : modalResult_;
}

void DialogPage::SetModalResult(int result) {
  if (DialogFormPeer* f = Form())
    f->SetModalResult(result);
  else
    modalResult_ = result;
}

// Uses the base setters on purpose: this class's own would send the rounded values back to the
// window they were just read from. The stored client size is not updated.
void DialogPage::CopyBoundsFromForm() {
  if (!form_) return;
  const long double scale = Scale();
  const ui::Rect r = form_->FrameBounds();
  Page::SetLeft(r.Left / scale);
  Page::SetTop(r.Top / scale);
  Page::SetWidth(r.Width / scale);
  Page::SetHeight(r.Height / scale);
}

// The point is given relative to the page's corner and is shifted to absolute coordinates for the
// base test: x 10 on a page at 50 is tested as 60.
bool DialogPage::IsContain(long double x, long double y) {
  return Page::IsContain(x + AbsLeft(), y + AbsTop());
}

// Prepares the form for showing: hides it, places it, sets its state and connects the events.
// Without any form it does nothing.
void DialogPage::Initialize() {
  auto run = [this] {
    DialogFormPeer* f = Form();
    if (!f) return;
    if (f->Visible()) f->Hide();
    // The four centring modes are treated alike, poDesigned uses the saved bounds, and the
    // remaining modes leave the form where it is.
    switch (Position) {
      case DialogPosition::poScreenCenter:
      case DialogPosition::poDesktopCenter:
      case DialogPosition::poMainFormCenter:
      case DialogPosition::poOwnerFormCenter:
        f->CenterOnScreen();
        break;
      case DialogPosition::poDesigned:
        ApplyFormBounds();
        break;
      default:
        break;
    }
    f->SetState(WindowState == DialogWindowState::wsMaximized   ? ui::WindowState::Maximized
                : WindowState == DialogWindowState::wsMinimized ? ui::WindowState::Minimized
                                                                : ui::WindowState::Normal);
    // Keeps a pointer to the field, not its text, so a handler name changed after this call still
    // takes effect when the event occurs.
    auto notify = [this](const String DialogPage::*handler) {
      return [this, handler] {
        if (Report* report = GetReport()) report->DoNotifyEvent(this, this->*handler, true);
      };
    };
    DialogFormEvents events;
    events.Activate = [this] { DoActivate(); };
    events.CloseQuery = [this] { return DoCloseQuery(); };
    events.Deactivate = notify(&DialogPage::OnDeactivate);
    events.Hide = notify(&DialogPage::OnHide);
    events.Show = [this] { DoShow(); };
    events.Resize = notify(&DialogPage::OnResize);
    events.Click = notify(&DialogPage::OnClick);
    events.KeyDown = [this](uint16_t& key, uint8_t shift) { DoKey(OnKeyDown, key, shift); };
    events.KeyUp = [this](uint16_t& key, uint8_t shift) { DoKey(OnKeyUp, key, shift); };
    events.KeyPress = [this](char16_t& key) { DoKeyPress(key); };
    events.MouseMove = [this] {
      if (Report* report = GetReport()) report->SetProgressMessage(String(), true);
    };
    // Connected last, so on a first call the placing and state changes above cannot yet trigger
    // script handlers.
    f->SetEvents(std::move(events));
  };
  // The direct call assumes that the caller is already on the UI thread; with EnableThreadSafe, or
  // without a report to ask, the work is handed over to it.
  Report* report = GetReport();
  if (!report || report->GetEngineOptions().EnableThreadSafe)
    platform::threading::RunInUiThread(run);
  else
    run();
}

// Returns None if no form could be created. The work writes to a local variable by reference, so
// RunInUiThread must not return before it is finished.
int DialogPage::ShowModal() {
  int result = ui::ModalResult::None;
  auto run = [this, &result] {
    // May ask for the UI thread again from within this work, so RunInUiThread has to run nested
    // work at once when already there.
    Initialize();
    DialogFormPeer* f = Form();
    if (!f) return;
    f->SetBorderStyle(static_cast<ui::FormBorderStyle>(borderStyle_));
    f->SetStayOnTop(false);
    result = f->ShowModal();
    // Saves where the user left the window, so a dialog with poDesigned can open there next time.
    CopyBoundsFromForm();
    f->SetStayOnTop(true);
  };
  Report* report = GetReport();
  if (!report || report->GetEngineOptions().EnableThreadSafe)
    platform::threading::RunInUiThread(run);
  else
    run();
  return result;
}

// The bounds are updated first so that the script sees the real position. The page's script
// handler runs next, followed by the callbacks of controls at any depth.
void DialogPage::DoActivate() {
  CopyBoundsFromForm();
  Report* report = GetReport();
  if (report) report->DoNotifyEvent(this, OnActivate, true);
  for (Component* c : AllObjects())
    if (auto* control = dynamic_cast<DialogControl*>(c); control && control->OnActivate)
      control->OnActivate(*control);
}

void DialogPage::DoShow() {
  // The focus is set before the script runs, so an OnShow handler can still move it.
  if (form_) form_->FocusActiveControl();
  if (Report* report = GetReport()) report->DoNotifyEvent(this, OnShow, true);
}

// The script receives the page and a True it may change. False or 0 keeps the dialog open; closing
// is allowed when there is no report or handler, or when the answer is neither Boolean nor
// readable as an integer.
bool DialogPage::DoCloseQuery() {
  Report* report = GetReport();
  if (!report || OnCloseQuery.empty()) return true;
  core::Variant params =
      core::Variant::FromArray({script::ValueOfObject(this), core::Variant(true)});
  report->DoParamEvent(OnCloseQuery, params, true);
  // The script can replace the parameters, so their shape is checked before the second one is
  // read.
  if (!params.IsArray() || params.AsArray().size() < 2) return true;
  const core::Variant& canClose = params.AsArray()[1];
  int64_t n = 0;
  return canClose.Type() == core::VariantType::Boolean ? canClose.AsBoolean()
         : canClose.TryAsInt64(n)                      ? n != 0
                                                       : true;
}

// The key travels by reference, so a change made on the way back from the handler reaches the
// form.
void DialogPage::DoKey(const String& handler, uint16_t& key, uint8_t shift) {
  RunDialogKeyEvent(GetReport(), this, handler, key, shift);
}

void DialogPage::DoKeyPress(char16_t& key) {
  RunDialogKeyPress(GetReport(), this, OnKeyPress, key);
}

// A data page has no paper to derive a size from, so it starts with a fixed area of 1000 by 1000
// units.
DataPage::DataPage(platform::components::Component* owner) : Page(owner) {
  SetWidth(1000);
  SetHeight(1000);
}

// Publishes its position and size directly; a report page does not, because UpdateSize calculates
// them from the paper.
const ClassInfo& DataPage::StaticClassInfo() {
  static const ClassInfo info(u"TrpDataPage", &Page::StaticClassInfo(),
                              PropertyTable<DataPage>()
                                  .Float(u"Left", &Component::Left, &Component::SetLeft)
                                  .Float(u"Top", &Component::Top, &Component::SetTop)
                                  .Float(u"Width", &Component::Width, &Component::SetWidth)
                                  .Float(u"Height", &Component::Height, &Component::SetHeight)
                                  .Take(),
                              platform::components::ComponentFactory<DataPage>());
  return info;
}

}  // namespace qv::report
