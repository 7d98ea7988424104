// The cube's cross view: where its slice comes from, the template matrix that follows
// the slice, the three stream properties with their deferred loading, styles, naming of
// the templates, and the report stages before the build.
#include "olap/report/cross_view.h"

#include <algorithm>

#include "core/exception.h"
#include "core/stream.h"
#include "olap/cube/change_alerts.h"
#include "olap/cube/cube.h"
#include "olap/report/cross_memo.h"
#include "olap/report/olap_report_resources.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/axis_traversal.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/theme_styles.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/color.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/objects/cross_view.h"
#include "reports/script/script.h"

namespace qv::olap {

namespace pc = platform::components;
namespace pf = platform::fonts;
using report::CustomMemoView;
using report::FrameType;
using report::FrameTypes;
using report::HAlign;
using report::Restriction;
using report::Restrictions;
using report::VAlign;
using report::foundation::XMLItem;

namespace {

// The lambda runs once while the globals are initialised and the bool merely gives it somewhere to
// run. The keys must match the lookups: GetDescription asks for obfrcCrossView and GetData for
// crBuildMx.
const bool kCrossViewMessages = [] {
  report::foundation::ReportMessages().Register(
      {{u"obfrcCrossView", u"VadeVavo 2 Cross-tab object"},
       {u"crBuildMx", u"Building the cross-tab..."},
       {u"crResize",
        u"Sizes dragged in the designer are kept only with the auto-size style ssByMemoSize."}});
  return true;
}();

const FrameTypes kCrossAllSides{FrameType::Left, FrameType::Right, FrameType::Top,
                                FrameType::Bottom};

// Indexed by the bit sum CellStyleName builds: 8 column total, 4 row total, 2 column grand, 1 row
// grand. Index 9 is 8 + 1, a column total crossing the row grand total. The "error" slots are sums
// in which one axis would be total and grand at once, which CellStyleName cannot produce because
// its two tests per axis exclude each other.
const char16_t* const kCellStyleNames[16] = {u"cell",
                                             u"cellrowgrand",
                                             u"cellcolgrand",
                                             u"cellfullgrand",
                                             u"cellrowtotal",
                                             u"error",
                                             u"cellrowtotalcolgrand",
                                             u"error",
                                             u"cellcoltotal",
                                             u"cellrowgrandcoltotal",
                                             u"error",
                                             u"error",
                                             u"cellfulltotal",
                                             u"error",
                                             u"error",
                                             u"error"};

HAlign CrossAlignOf(Alignment a) {
  switch (a) {
    case Alignment::taRightJustify:
      return HAlign::haRight;
    case Alignment::taCenter:
      return HAlign::haCenter;
    default:
      return HAlign::haLeft;
  }
}

// The state a template read from "Memos" starts from.
void ResetCrossTemplate(CustomMemoView& memo) {
  // ResizeLists and UpdateMemos give new templates a full frame, centred or right alignment and,
  // for totals, bold text. Clearing these first keeps such defaults from showing through where the
  // stored item says nothing about them.
  memo.SetColor(platform::graphics::kColorNone);
  memo.GetFrame().SetColor(0);
  memo.GetFrame().SetWidth(1);
  memo.GetFrame().SetTyp({});
  memo.Font().SetStyle({});
  memo.SetHAlign(HAlign::haLeft);
  memo.SetVAlign(VAlign::vaTop);
}

// Returns null for a missing group, which the readers take as "leave that list as it is" and not
// as an error.
const XMLItem* CrossChild(const XMLItem& root, core::StringView name) {
  const int32_t i = root.Find(name);
  return i < 0 ? nullptr : root.GetItems(i);
}

// The order is shared by position with the `lists` arrays in WriteMemos and ReadMemos, so a change
// here has to be made in both. The names are the stored element names; renaming one makes
// ReadMemos skip that group in reports already saved.
constexpr const char16_t* kMemoGroups[7] = {u"cellmemos",        u"cellheadermemos", u"columnmemos",
                                            u"columntotalmemos", u"cornermemos",     u"rowmemos",
                                            u"rowtotalmemos"};

struct SizeGroup {
  const char16_t* Group;
  const char16_t* Item;
};
// Matched by position with the `arrays` tables in WriteSizes and ReadSizes. Reading finds a group
// by its Group name and then takes the children by index, so Item matters only when writing.
constexpr SizeGroup kSizeGroups[4] = {{u"head_col_sizes", u"head_col_size"},
                                      {u"head_row_sizes", u"head_row_size"},
                                      {u"col_sizes", u"col_size"},
                                      {u"row_sizes", u"row_size"}};

// The point is fixed as the separator so that the stored text does not depend on the regional
// settings of the machine that saves it. The value is narrowed to double on the way out.
String CrossSizeText(long double v) {
  return core::FloatToStr(static_cast<double>(v), u'.');
}

std::unique_ptr<core::MemoryStream> CrossCopyOf(core::Stream& stream) {
  return std::make_unique<core::MemoryStream>(stream.ReadToEnd());
}

// A document property read at once while the slice has a cube; without one a non-empty
// value is kept aside for the deferred load. True when `doc` was read.
bool CrossReadNowOrKeep(core::Stream& stream, bool hasCube,
                        std::unique_ptr<core::MemoryStream>& keep,
                        report::foundation::XMLDocument& doc) {
  // An empty stream counts as "nothing stored": it neither replaces a copy already kept nor
  // touches the caller's lists.
  if (stream.Size() == 0) return false;
  stream.SetPosition(0);
  if (!hasCube) {
    // The copy is needed because the caller's stream belongs to the load in progress;
    // DefineProperties, for one, passes a local buffer that is gone when the read ends.
    keep = CrossCopyOf(stream);
    return false;
  }
  doc.LoadFromStream(stream);
  return true;
}

}  // namespace

std::span<const uint8_t> CrossReportTemplate() {
  return FindOlapReportResource("VADEVAVO_CROSS_REPORT_FILE");
}

void LoadCrossReportTemplate(report::Report& report) {
  const std::span<const uint8_t> bytes = CrossReportTemplate();
  core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  report.Clear();
  report.LoadFromStream(stream);
}

// Tries the point first, the form CrossSizeText writes, then the user's own separator, so "12,5"
// can still be read where the comma is the decimal sign. `value` is written only on success,
// leaving the caller's number alone otherwise.
bool ReadSizeNumber(core::StringView text, long double& value) {
  double d = 0;
  if (core::TryStrToFloat(text, d, u'.') ||
      core::TryStrToFloat(text, d, platform::text::UserDecimalSeparator())) {
    value = d;
    return true;
  }
  return false;
}

// ---- creation

CrossView::CrossView(pc::Component* owner)
    : report::View(owner),
      ownSlice_(std::make_unique<olap::Slice>(nullptr)),
      listener_(std::make_unique<SliceAlertListener>([this] { SliceChanged(); })),
      calcStyle_(std::make_unique<CustomThemeStyle>()),
      paintSizes_(std::make_unique<CrossPaintSizes>()) {
  // slice_ is the non-owning pointer the rest of the class works through. It normally points at
  // ownSlice_; GetData redirects it for the length of one build and puts it back.
  slice_ = ownSlice_.get();
  SetColor(0xFFFFFF);
  GetFrame().SetTyp(kCrossAllSides);
  SetRfComponentStyle(RfComponentStyle()
                          .Exclude(report::ComponentStyleFlag::PreviewVisible)
                          .Include(report::ComponentStyleFlag::Container));
  // Must be settled before the first CreateMemo call below, because dotMatrix_ decides which memo
  // class is created.
  if (dynamic_cast<const report::DMPPage*>(GetPage())) {
    dotMatrix_ = true;
    GapX = GapY = 0;
  }
  calcMemo_ = CreateMemo(nullptr);
  calcMemo_->SetName(u"FCalcMemo");
  minYNamesHeight_ = paintSizes_->DefaultRowHeight();
  ownSlice_->ListnersManager().AddListner(listener_.get());
  // A change of the paint sizes alters measures but not the number of templates, so sizes and
  // layout are redone without UpdateMemos.
  paintSizes_->OnDesignSizesChange = [this] {
    RecalcDesignSizes();
    LayoutMemoTemplates();
  };
  // Comes last, since it needs slice_, dotMatrix_ and the paint sizes. With the slice still empty
  // it leaves three corners and a single cell template.
  UpdateMemos();
}

CrossView::~CrossView() {
  // Both callbacks capture `this`, so they are disconnected before anything is torn down. The
  // slice is then destroyed here, in the body, while the other members are still alive.
  paintSizes_->OnDesignSizesChange = nullptr;
  ownSlice_->ListnersManager().RemoveListner(listener_.get());
  ownSlice_.reset();
}

const report::ClassInfo& CrossView::StaticClassInfo() {
  using C = CrossView;
  // Built on the first call and shared by all views afterwards. The provider reference is marked
  // NotStored and the provider's name is a property of its own, so a loaded view finds its
  // provider again through SetSliceGridProviderName.
  static const report::ClassInfo info(
      u"TolpCrossView", &report::View::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Boolean(u"Border", &C::Border, pc::FieldSetter<&C::Border>)
          .Default(1)
          .Reference<ReportCube>(u"Cube", &C::Cube, &C::SetCube)
          .Reference<SliceGridProvider>(u"SliceGridProvider", &C::GetSliceGridProvider,
                                        &C::SetSliceGridProvider)
          .NotStored()
          .String(u"SliceGridProviderName", &C::SliceGridProviderName, &C::SetSliceGridProviderName)
          .Boolean(u"DownThenAcross", &C::DownThenAcross, pc::FieldSetter<&C::DownThenAcross>)
          .Default(0)
          .Integer(u"GapX", &C::GapX, pc::FieldSetter<&C::GapX>)
          .Default(3)
          .Integer(u"GapY", &C::GapY, pc::FieldSetter<&C::GapY>)
          .Default(3)
          .Boolean(u"KeepTogether", &C::KeepTogether, pc::FieldSetter<&C::KeepTogether>)
          .Default(0)
          .Reference<C>(u"NextCross", &C::NextCross, &C::SetNextCross)
          .Float(u"NextCrossGap", &C::NextCrossGap, pc::FieldSetter<&C::NextCrossGap>)
          .Object(u"PaintSizes", [](C& v) -> pc::Persistent* { return &v.PaintSizes(); })
          .Boolean(u"RepeatColumnHeaders", &C::RepeatColumnHeaders,
                   pc::FieldSetter<&C::RepeatColumnHeaders>)
          .Default(1)
          .Boolean(u"RepeatRowHeaders", &C::RepeatRowHeaders, pc::FieldSetter<&C::RepeatRowHeaders>)
          .Default(1)
          .Boolean(u"ShowColumnHeader", &C::ShowColumnHeader, &C::SetShowColumnHeader)
          .Default(1)
          .Boolean(u"ShowNames", &C::ShowNames, &C::SetShowNames)
          .Default(1)
          .Boolean(u"ShowRowHeader", &C::ShowRowHeader, &C::SetShowRowHeader)
          .Default(1)
          .String(u"OnPrintCell", &C::OnPrintCell, pc::FieldSetter<&C::OnPrintCell>)
          .String(u"OnPrintColumnHeader", &C::OnPrintColumnHeader,
                  pc::FieldSetter<&C::OnPrintColumnHeader>)
          .String(u"OnPrintRowHeader", &C::OnPrintRowHeader, pc::FieldSetter<&C::OnPrintRowHeader>)
          .Take(),
      pc::ComponentFactory<CrossView>());
  return info;
}

String CrossView::GetDescription() const {
  (void)kCrossViewMessages;
  return report::foundation::ResourceString(u"obfrcCrossView");
}

// Makes a template of the class that suits the page, with a fixed size: no auto width and no
// stretching, so that the layout code decides its bounds. With a null owner the memo has no parent
// and lives as long as the returned pointer.
std::unique_ptr<CustomMemoView> CrossView::CreateMemo(report::Component* owner) const {
  std::unique_ptr<CustomMemoView> memo;
  if (dotMatrix_)
    memo = std::make_unique<report::DMPMemoView>(nullptr);
  else
    memo = std::make_unique<MemoView>(nullptr);
  memo->SetAutoWidth(false);
  memo->SetStretchMode(report::StretchMode::DontStretch);
  memo->SetWordWrap(true);
  memo->GetFrame().SetTyp(kCrossAllSides);
  memo->GetFrame().SetStyle(report::FrameStyle::Solid);
  // PrepareMemos puts captions in square brackets, such as "[Sales]". With expressions off these
  // are kept as text and not evaluated.
  memo->SetAllowExpressions(false);
  memo->SetRfComponentStyle(
      memo->RfComponentStyle().Include(report::ComponentStyleFlag::Contained));
  if (owner) memo->SetParent(owner);
  return memo;
}

// ---- binding

void CrossView::SetCube(ReportCube* cube) {
  if (cube_ && cube_ != cube) RemoveFreeNotification(cube_);
  cube_ = cube;
  if (cube_) {
    // A cube and a grid provider exclude each other as the source, so taking a cube drops the
    // provider and its name. SetCube(nullptr) leaves both alone, which the provider setters rely
    // on.
    ownSlice_->SetCube(cube_->GetCube());
    provider_ = nullptr;
    providerName_.clear();
    FreeNotification(cube_);
  } else {
    ownSlice_->SetCube(nullptr);
  }
  // The schema may have been read before the cube was known; this is the first moment at which it
  // can be applied.
  FinishDeferredLoading();
}

void CrossView::SetSliceGridProvider(SliceGridProvider* provider) {
  provider_ = provider;
  if (provider_) {
    // Goes through SetCube so that the notification is withdrawn and ownSlice_ is detached too.
    // The null branch there does not clear provider_, so the provider assigned above survives the
    // call.
    if (cube_) SetCube(nullptr);
    providerName_ = provider_->UserName();
  } else {
    providerName_.clear();
  }
}

String CrossView::SliceGridProviderName() const {
  return provider_ ? provider_->UserName() : providerName_;
}

void CrossView::SetSliceGridProviderName(const String& name) {
  // The name is kept even if no such provider is found now, so the getter still returns it and it
  // is not lost when the report is saved. An existing cube is given up only once a provider has
  // really been found.
  providerName_ = name;
  provider_ = FindSliceGridProvider(name);
  if (provider_ && cube_) SetCube(nullptr);
}

void CrossView::SetNextCross(CrossView* view) {
  if (nextCross_ == view) return;
  if (nextCross_) RemoveFreeNotification(nextCross_);
  nextCross_ = view;
  if (nextCross_) FreeNotification(nextCross_);
}

void CrossView::Notification(pc::Component* component, pc::Operation operation) {
  report::View::Notification(component, operation);
  if (operation != pc::Operation::Remove) return;
  if (component == cube_) {
    // The cube is being destroyed, so the pointer is cleared directly; going through SetCube would
    // call RemoveFreeNotification on the dying component. The own slice has to let go of the cube
    // as well.
    cube_ = nullptr;
    ownSlice_->SetCube(nullptr);
  }
  if (component == nextCross_) nextCross_ = nullptr;
}

void CrossView::SetShowColumnHeader(bool on) {
  // The three visibility setters redo sizes and layout only. The list lengths do not depend on
  // these flags, so templates of a hidden part stay and keep their formatting until it is shown
  // again.
  showColumnHeader_ = on;
  RecalcDesignSizes();
  LayoutMemoTemplates();
}

void CrossView::SetShowRowHeader(bool on) {
  showRowHeader_ = on;
  RecalcDesignSizes();
  LayoutMemoTemplates();
}

void CrossView::SetShowNames(bool on) {
  showNames_ = on;
  RecalcDesignSizes();
  LayoutMemoTemplates();
}

// ---- levels and the matrix

int32_t CrossView::ColumnLevels() const {
  return slice_ && slice_->Active() ? slice_->XAxisContainer().VisibleLevelCount() : 0;
}

int32_t CrossView::RowLevels() const {
  return slice_ && slice_->Active() ? slice_->YAxisContainer().VisibleLevelCount() : 0;
}

int32_t CrossView::CellLevels() const {
  // Zero while the measures are not in an axis. The cell counts multiply by this number only when
  // measurePlace_ says that the measures are on the axis concerned.
  if (!slice_ || !slice_->Active() || !slice_->MeasuresContainer().InAxis()) return 0;
  return slice_->MeasuresContainer().VisibleCount();
}

int32_t CrossView::CellColumns() const {
  // Counts kinds of column, not data columns: one per field level plus the grand total. If the
  // measures are on this axis their own level is already in ColumnLevels and takes the place of
  // the + 1, and each kind repeats per measure. Two fields plus the measures level with 2 measures
  // give 3 * 2 = 6; two fields without measures give 2 + 1 = 3.
  return measurePlace_ != 0 ? ColumnLevels() + 1 : ColumnLevels() * CellLevels();
}

int32_t CrossView::CellRows() const {
  // The same rule for rows, with the measures on the row axis as place 1. Both counts read
  // measurePlace_, so they are right only after UpdateMemos has refreshed it for the current
  // slice.
  return measurePlace_ == 1 ? RowLevels() * CellLevels() : RowLevels() + 1;
}

namespace {

// Appends new templates or frees the last ones until the list holds `count`.
void ResizeCrossList(CrossView::MemoList& list, size_t count,
                     const std::function<std::unique_ptr<CustomMemoView>(size_t index)>& make) {
  while (list.size() > count) list.pop_back();
  while (list.size() < count) list.push_back(make(list.size()));
}

}  // namespace

// Expects measurePlace_ to be current. The level that holds the measures gets no entry in the
// column or row lists, since cellHeaderMemos_ serves it; three visible column levels including the
// measures therefore give 2 column templates and 2 column totals.
void CrossView::ResizeLists() {
  const auto counted = [](int32_t n) { return static_cast<size_t>(std::max(n, 0)); };
  auto plain = [this](Restrictions r, HAlign h) {
    std::unique_ptr<CustomMemoView> m = CreateMemo(nullptr);
    m->SetRestrictions(r);
    m->SetHAlign(h);
    m->SetVAlign(VAlign::vaCenter);
    return m;
  };
  const Restrictions keep{Restriction::DontDelete};
  const Restrictions keepFixed{Restriction::DontDelete, Restriction::DontEdit};
  auto header = [&](const char16_t* stem) {
    // `stem` is captured by value because it is a parameter of the outer lambda and is gone once
    // that returns. The objects captured by reference are locals of ResizeLists and outlive the
    // call that uses them.
    return [&, stem](size_t i) {
      auto m = plain(keepFixed, HAlign::haCenter);
      m->SetText(String(stem) + core::IntToStr(static_cast<int64_t>(i)));
      return m;
    };
  };
  auto total = [&](size_t i) {
    auto m = plain(keep, HAlign::haCenter);
    // Position 0 of a totals list is the grand total and later positions are the subtotals.
    // ApplyStyle and GetStyle split the lists at the same place.
    m->SetText(i == 0 ? String(u"Grand Total")
                      : u"Total" + core::IntToStr(static_cast<int64_t>(i)));
    m->Font().SetStyle(pf::FontStyles{pf::FontStyle::Bold});
    return m;
  };
  const size_t columns = counted(ColumnLevels() - (measurePlace_ == 0 ? 1 : 0));
  ResizeCrossList(columnMemos_, columns, header(u"Column"));
  ResizeCrossList(columnTotalMemos_, columns, total);
  const size_t rows = counted(RowLevels() - (measurePlace_ == 1 ? 1 : 0));
  ResizeCrossList(rowMemos_, rows, header(u"Row"));
  ResizeCrossList(rowTotalMemos_, rows, total);
  // The count is fixed at 3 whatever the slice holds, which is why the other methods index corners
  // 0 to 2 without checking.
  ResizeCrossList(cornerMemos_, 3, [&](size_t) { return plain(keep, HAlign::haCenter); });
}

// Joins the captions of the visible levels from the outermost on, for example "Year, Quarter". A
// level with neither measures nor a field adds an empty caption but still its separator; an
// inactive slice gives an empty string.
String CrossView::LevelCaptions(bool xAxis) const {
  if (!slice_ || !slice_->Active()) return String();
  AxisContainer& axis = xAxis ? slice_->XAxisContainer() : slice_->YAxisContainer();
  String out;
  for (int32_t l = 0; l < axis.VisibleLevelCount(); ++l) {
    const AxisLevelInfo info = axis.GetVisibleLevelInfo(l);
    String caption;
    if (info.IsMeasure)
      caption = slice_->MeasuresContainer().Caption();
    else if (info.RegionField)
      caption = info.RegionField->Caption();
    if (l > 0) out += u", ";
    out += caption;
  }
  return out;
}

void CrossView::UpdateMemos() {
  // Place and index of the measures are worked out before anything else because every count below
  // depends on them. Place is 0 for columns, 1 for rows and -1 when the measures are on neither
  // axis or the slice is inactive.
  measurePlace_ = -1;
  measureIndex_ = -1;
  if (slice_ && slice_->Active()) {
    AxisContainer* axis = slice_->MeasuresContainer().AxisOfMeasures();
    if (axis == &slice_->XAxisContainer())
      measurePlace_ = 0;
    else if (axis == &slice_->YAxisContainer())
      measurePlace_ = 1;
    if (axis) measureIndex_ = axis->MeasuresLevelVisibleIndex();
  }
  ResizeLists();
  cornerMemos_[0]->SetText(String());
  if (slice_ && slice_->Active()) {
    cornerMemos_[1]->SetText(LevelCaptions(true));
    cornerMemos_[2]->SetText(LevelCaptions(false));
  }
  // Cells are stored row by row, CellColumns() to a row. For an inactive slice both counts are 0 +
  // 1, so one cell template remains. With 6 columns and 2 rows there are 12.
  const size_t cells = static_cast<size_t>(std::max(CellColumns() * CellRows(), 0));
  ResizeCrossList(cellMemos_, cells, [this](size_t) {
    std::unique_ptr<CustomMemoView> m = CreateMemo(nullptr);
    m->SetRestrictions({Restriction::DontDelete});
    m->SetHAlign(HAlign::haRight);
    m->SetVAlign(VAlign::vaCenter);
    return m;
  });
  int32_t headers = 0;
  // One header per measure for each level of the axis that holds the measures, the same number as
  // the cells along that axis. With the measures on neither axis the list is emptied.
  if (measurePlace_ == 0) headers = CellLevels() * ColumnLevels();
  if (measurePlace_ == 1) headers = CellLevels() * RowLevels();
  ResizeCrossList(cellHeaderMemos_, static_cast<size_t>(std::max(headers, 0)), [this](size_t i) {
    std::unique_ptr<CustomMemoView> m = CreateMemo(nullptr);
    m->SetRestrictions({Restriction::DontDelete});
    m->SetText(u"CellHeader" + core::IntToStr(static_cast<int64_t>(i)));
    m->SetVAlign(VAlign::vaCenter);
    return m;
  });
  // Done after the lists have been resized so that templates just created are covered too. While
  // the flags are set, each update applies the grid's look again over what the templates had.
  if (useGridColors_) ApplyGridColors();
  if (useGridAlign_) ApplyGridAlign();
  // Resizing keeps the leading entries, so known sizes survive a change in the number of levels.
  // The arrays need their new lengths before the sizes and the layout are recalculated.
  headColSize_.resize(static_cast<size_t>(ColumnLevels() + 1));
  headRowSize_.resize(static_cast<size_t>(RowLevels()));
  colSize_.resize(static_cast<size_t>(std::max(CellColumns(), 0)));
  rowSize_.resize(static_cast<size_t>(std::max(CellRows(), 0)));
  RecalcDesignSizes();
  LayoutMemoTemplates();
}

void CrossView::SliceChanged() {
  UpdateMemos();
}

// ---- grid colours and alignment

void CrossView::ImportColorFromGrid(ISliceGrid* grid) {
  if (!grid) return;
  // Only the address of the grid's style set is kept, so the grid must stay alive while
  // useGridColors_ is on. Nothing is painted here; the colours reach the templates at the next
  // UpdateMemos.
  gridStyles_ = &grid->Styles();
  useGridColors_ = true;
}

// Copies what the grid style really defines. An empty font name leaves name and font style alone,
// a size of 0 or less leaves the size, and an unset text colour leaves the font colour, while the
// fill is taken in every case.
void CrossView::TakeGridStyle(CustomMemoView& memo, const CustomThemeStyle& style) const {
  memo.SetColor(static_cast<uint32_t>(style.FillColor()));
  const ThemeFont& f = style.Font();
  if (!f.Name.empty()) memo.Font().SetName(f.Name);
  if (f.Size > 0) memo.Font().SetSize(f.Size);
  pf::FontStyles fs;
  if (f.Bold) fs.Include(pf::FontStyle::Bold);
  if (f.Italic) fs.Include(pf::FontStyle::Italic);
  if (f.Underline) fs.Include(pf::FontStyle::Underline);
  if (f.StrikeOut) fs.Include(pf::FontStyle::StrikeOut);
  if (!f.Name.empty()) memo.Font().SetStyle(fs);
  if (style.TextColor() != kColorNone)
    memo.Font().SetColor(static_cast<uint32_t>(style.TextColor()));
  // Gradients exist on MemoView and not on the dot-matrix memo, hence the cast. The direction
  // arrives as a plain integer and is held to 0..13 before it becomes an enum value.
  if (auto* m = dynamic_cast<MemoView*>(&memo)) {
    m->SetGradientDirection(
        static_cast<ThemeGradientDirection>(std::clamp(style.GradientDirection(), 0, 13)));
    m->SetGradientColor(static_cast<uint32_t>(style.GradientColor()));
  }
}

void CrossView::ApplyGridColors() {
  if (!gridStyles_) return;
  const CustomThemeStyles& s = *gridStyles_;
  for (size_t i = 0; i < cornerMemos_.size(); ++i) {
    SliceGridStyle kind = SliceGridStyle::CaptionArea;
    // With three corners only index 2 gets here. It takes the measure style when the measures are
    // the first visible row level, measureIndex_ 0, and the dimension style otherwise.
    if (i >= 2)
      kind = measurePlace_ == 1 && static_cast<int32_t>(i) == measureIndex_ + 2
                 ? SliceGridStyle::Measure
                 : SliceGridStyle::ActiveDimension;
    TakeGridStyle(*cornerMemos_[i], s.Style(kind));
    cornerMemos_[i]->SetHAlign(HAlign::haLeft);
  }
  for (auto& m : cellHeaderMemos_) {
    TakeGridStyle(*m, s.Style(SliceGridStyle::HeaderCells));
    m->SetHAlign(HAlign::haCenter);
  }
  for (MemoList* list : {&columnMemos_, &columnTotalMemos_, &rowMemos_, &rowTotalMemos_})
    for (auto& m : *list) TakeGridStyle(*m, s.Style(SliceGridStyle::HeaderCells));
}

void CrossView::ApplyGridAlign() {
  if (!slice_) return;
  auto align = [](AxisContainer& axis, MemoList& plain, MemoList& totals) {
    for (size_t n = 0; n < plain.size(); ++n) {
      const AxisLevelInfo info = axis.GetVisibleLevelInfo(static_cast<int32_t>(n));
      // The measures have no field to take an alignment from, so such a level keeps what it has.
      // ResizeLists gives both lists the same length, so totals[n] exists wherever plain[n] does.
      if (info.IsMeasure || !info.RegionField) continue;
      const HAlign h = CrossAlignOf(info.RegionField->GetAlignment());
      plain[n]->SetHAlign(h);
      totals[n]->SetHAlign(h);
    }
  };
  align(slice_->XAxisContainer(), columnMemos_, columnTotalMemos_);
  align(slice_->YAxisContainer(), rowMemos_, rowTotalMemos_);
}

// ---- naming and styles

namespace {

// With withoutMeasures set, `n` counts the field levels alone. That matches the column and row
// lists, which have no entry for the measures level; counting it would shift the captions after
// it.
String CrossLevelCaption(Slice* slice, bool xAxis, int32_t n, bool withoutMeasures) {
  if (!slice || !slice->Active()) return String();
  AxisContainer& axis = xAxis ? slice->XAxisContainer() : slice->YAxisContainer();
  if (axis.VisibleLevelCount() == 0) return String();
  const AxisLevelInfo info =
      withoutMeasures ? axis.GetLevelInfoWOMeasures(n) : axis.GetLevelInfo(n);
  if (info.IsMeasure) return slice->MeasuresContainer().Caption();
  return info.RegionField ? info.RegionField->Caption() : String();
}

}  // namespace

void CrossView::PrepareMemos(bool registerInScript) {
  report::Report* report = registerInScript ? GetReport() : nullptr;
  // Every name starts with the view's own name, so the templates of two cross views do not clash
  // in the script. The name is set before AddObject because the script registers the template
  // under it.
  const String stem = Name();
  auto name = [&](CustomMemoView& m, const String& n) {
    m.SetName(stem + n);
    m.SetGapX(GapX);
    m.SetGapY(GapY);
    m.SetAllowExpressions(false);
    if (report) report->GetScript().AddObject(m.Name(), &m);
    for (int32_t i = 0; i < m.ObjectCount(); ++i) {
      report::Component* inner = m.ObjectAt(i);
      // Objects placed inside a template are named by their Tag, for instance "Cross1Object3" for
      // tag 3 in a view named Cross1.
      inner->SetName(stem + u"Object" + core::IntToStr(static_cast<int64_t>(inner->Tag())));
      if (report) report->GetScript().AddObject(inner->Name(), inner);
    }
  };
  const int32_t levels = CellLevels(), columns = CellColumns();
  for (size_t i = 0; i < cellHeaderMemos_.size(); ++i) {
    CustomMemoView& m = *cellHeaderMemos_[i];
    name(m, u"CellHeader" + core::IntToStr(static_cast<int64_t>(i)));
    String caption;
    if (levels > 0)
      if (MeasureField* f =
              slice_->MeasuresContainer().GetVisibleMeasures(static_cast<int32_t>(i) % levels))
        caption = f->Caption();
    m.SetText(u"[" + caption + u"]");
  }
  for (size_t i = 0; i < cellMemos_.size(); ++i) {
    CustomMemoView& m = *cellMemos_[i];
    const auto n = static_cast<int32_t>(i);
    // The name gives the row first, then the column: with 6 columns, cell 8 is "Cell1_2". The test
    // on `columns` avoids a division by zero.
    name(m, u"Cell" + core::IntToStr(columns ? n / columns : 0) + u"_" +
                core::IntToStr(columns ? n % columns : 0));
    m.SetValue(core::Variant(0));
  }
  auto pair = [&](bool xAxis, MemoList& plain, MemoList& totals, const char16_t* stemName,
                  const char16_t* totalName) {
    for (size_t i = 0; i < plain.size(); ++i) {
      const auto n = static_cast<int32_t>(i);
      // The last argument is true exactly when the measures are on this axis, so that `n` is then
      // counted over the fields only.
      const String caption = CrossLevelCaption(slice_, xAxis, n, measurePlace_ == (xAxis ? 0 : 1));
      name(*plain[i], String(stemName) + core::IntToStr(n));
      plain[i]->SetText(caption.empty() ? String() : u"[" + caption + u"]");
      name(*totals[i], String(totalName) + core::IntToStr(n));
      totals[i]->SetText(caption.empty() ? String() : u"Total(" + caption + u")");
    }
  };
  pair(true, columnMemos_, columnTotalMemos_, u"Column", u"ColumnTotal");
  pair(false, rowMemos_, rowTotalMemos_, u"Row", u"RowTotal");
  // A corner is named and registered only if the parts it belongs to are shown: corner 0 needs
  // both headers, corner 1 the column header and the names, corner 2 all three.
  if (showColumnHeader_ && showRowHeader_) name(*cornerMemos_[0], u"Corner0");
  if (showColumnHeader_ && showNames_) name(*cornerMemos_[1], u"Corner1");
  if (showColumnHeader_ && showRowHeader_ && showNames_) name(*cornerMemos_[2], u"Corner2");
  if (slice_ && slice_->Active()) {
    cornerMemos_[1]->SetText(LevelCaptions(true));
    cornerMemos_[2]->SetText(LevelCaptions(false));
  }
  LayoutMemoTemplates();
}

// Splits the index into row and column and classifies each: the first block is plain, the last is
// the grand total and those between are subtotals. A block is as wide as the number of measures on
// the axis that holds them, else 1. With 6 columns, 2 rows and 2 measures in columns, index 8 is
// row 1, column 2: row grand and column total, 1 + 8 = 9, "cellrowgrandcoltotal".
String CrossView::CellStyleName(int32_t index) const {
  const int32_t cc = CellColumns(), cr = CellRows();
  if (cc <= 0 || cr <= 0) return u"cell";
  const int32_t c = index % cc, r = index / cc;
  const int32_t levels = CellLevels();
  bool colTotal = false, colGrand = false, rowTotal = false, rowGrand = false;
  if (measurePlace_ != 0) {
    // The lower bound keeps a lone column plain; without it column 0 of 1 would count as its own
    // grand total. The other three cases are guarded in the same way.
    colGrand = c >= 1 && c == cc - 1;
    colTotal = c >= 1 && c < cc - 1;
  } else {
    colGrand = c >= cc - levels && c >= levels;
    colTotal = c >= levels && c < cc - levels;
  }
  if (measurePlace_ != 1) {
    rowGrand = r >= 1 && r == cr - 1;
    rowTotal = r >= 1 && r < cr - 1;
  } else {
    rowGrand = r >= cr - levels && r >= levels;
    rowTotal = r >= levels && r < cr - levels;
  }
  return kCellStyleNames[(colTotal ? 8 : 0) + (rowTotal ? 4 : 0) + (colGrand ? 2 : 0) +
                         (rowGrand ? 1 : 0)];
}

void CrossView::ApplyStyle(report::Styles& styles) {
  // Applies one role to the positions from `from` up to but not including `to`; SIZE_MAX means to
  // the end of the list. A role the style set lacks leaves its templates as they are.
  auto apply = [&](const char16_t* role, MemoList& list, size_t from, size_t to) {
    report::StyleItem* style = styles.Find(role);
    if (!style) return;
    for (size_t i = from; i < list.size() && i < to; ++i) list[i]->ApplyStyle(style);
  };
  apply(u"cellheader", cellHeaderMemos_, 0, SIZE_MAX);
  for (size_t i = 0; i < cellMemos_.size(); ++i)
    if (report::StyleItem* style = styles.Find(CellStyleName(static_cast<int32_t>(i))))
      cellMemos_[i]->ApplyStyle(style);
  apply(u"column", columnMemos_, 0, SIZE_MAX);
  apply(u"colgrand", columnTotalMemos_, 0, 1);
  apply(u"coltotal", columnTotalMemos_, 1, SIZE_MAX);
  apply(u"row", rowMemos_, 0, SIZE_MAX);
  apply(u"rowgrand", rowTotalMemos_, 0, 1);
  apply(u"rowtotal", rowTotalMemos_, 1, SIZE_MAX);
  apply(u"corner", cornerMemos_, 0, SIZE_MAX);
}

void CrossView::GetStyle(report::Styles& styles) {
  // The reverse of ApplyStyle: one template stands for its whole role, and its colour, font and
  // frame overwrite a style of that name or create it. An index past the end is skipped, so a list
  // without subtotals adds no total style.
  auto take = [&](const String& role, const MemoList& list, size_t index) {
    if (index >= list.size()) return;
    report::StyleItem* style = styles.Find(role);
    if (!style) {
      style = styles.Add();
      style->SetName(role);
    }
    CustomMemoView& m = *list[index];
    style->SetColor(m.Color());
    style->SetFont(m.Font());
    style->SetFrame(m.GetFrame());
  };
  take(u"cellheader", cellHeaderMemos_, 0);
  // Several cells can share a role; each overwrites the style in turn, so the last cell of a role
  // decides it.
  for (size_t i = 0; i < cellMemos_.size(); ++i)
    take(CellStyleName(static_cast<int32_t>(i)), cellMemos_, i);
  take(u"column", columnMemos_, 0);
  take(u"colgrand", columnTotalMemos_, 0);
  take(u"coltotal", columnTotalMemos_, 1);
  take(u"row", rowMemos_, 0);
  take(u"rowgrand", rowTotalMemos_, 0);
  take(u"rowtotal", rowTotalMemos_, 1);
  take(u"corner", cornerMemos_, 0);
}

// ---- stream properties

void CrossView::DefineProperties(pc::Filer& filer) {
  report::View::DefineProperties(filer);
  auto define = [&](const char16_t* name, void (CrossView::*read)(core::Stream&), auto write) {
    filer.DefineBinaryProperty(
        name,
        [this, read](core::Stream& s) {
          // The reader gets a private buffer holding just this property, because the Read methods
          // test its size and rewind it to 0, which must not disturb the surrounding stream.
          core::MemoryStream bytes(s.ReadToEnd());
          (this->*read)(bytes);
        },
        [this, write](core::Stream& s) {
          core::MemoryStream bytes;
          write(*this, bytes);
          s.WriteBytes(bytes.Data());
        },
        true);
  };
  // The schema comes before the other two because it determines the levels. ReadMemos and
  // ReadSizes fill only the entries that already exist, so the lists need their final lengths
  // first.
  define(u"Schema", &CrossView::ReadSchema,
         [](CrossView& v, core::Stream& s) { v.WriteSchema(s); });
  define(u"Memos", &CrossView::ReadMemos, [](CrossView& v, core::Stream& s) { v.WriteMemos(s); });
  define(u"MemoSizes", &CrossView::ReadSizes,
         [](CrossView& v, core::Stream& s) { v.WriteSizes(s); });
}

namespace {
// A stream property read while the view had no cube to apply it to, written back as it
// was read, so that a template saved again before its cube comes keeps it.
void WriteHeldCrossStream(const core::MemoryStream& held, core::Stream& stream) {
  if (!held.Data().empty()) stream.WriteBytes(held.Data());
}
}  // namespace

void CrossView::WriteSchema(core::Stream& stream) {
  // An active slice takes precedence over a schema still held. With neither, nothing is written,
  // and ReadSchema treats the empty stream as no schema.
  if (slice_ && slice_->Active())
    slice_->SaveToStream(stream, {});
  else if (loadSchema_)
    WriteHeldCrossStream(*loadSchema_, stream);
}

void CrossView::ReadSchema(core::Stream& stream) {
  if (stream.Size() == 0) return;
  if (ownSlice_->GetCube()) {
    stream.SetPosition(0);
    ownSlice_->LoadFromStream(stream);
  } else {
    stream.SetPosition(0);
    loadSchema_ = CrossCopyOf(stream);
  }
}

void CrossView::WriteMemos(core::Stream& stream) const {
  // Without a slice the templates are only the defaults; the ones read stay. A view over a
  // provider's slice prints with its own templates, which are written.
  const bool overProvider = provider_ || !providerName_.empty();
  if (loadMemos_ && !overProvider && !(slice_ && slice_->Active())) {
    WriteHeldCrossStream(*loadMemos_, stream);
    return;
  }
  report::foundation::XMLDocument doc;
  XMLItem& root = doc.Root();
  root.SetName(u"fccross");
  const MemoList* lists[7] = {&cellMemos_,   &cellHeaderMemos_, &columnMemos_,  &columnTotalMemos_,
                              &cornerMemos_, &rowMemos_,        &rowTotalMemos_};
  for (int g = 0; g < 7; ++g) {
    XMLItem* group = root.Add(kMemoGroups[g]);
    for (const auto& memo : *lists[g]) {
      report::XMLSerializer serializer;
      serializer.WriteRootComponent(*memo, true, group->Add());
    }
  }
  doc.SaveToStream(stream);
}

void CrossView::ReadMemos(core::Stream& stream) {
  report::foundation::XMLDocument doc;
  if (!CrossReadNowOrKeep(stream, ownSlice_->GetCube() != nullptr, loadMemos_, doc)) return;
  const XMLItem& root = doc.Root();
  MemoList* lists[7] = {&cellMemos_,   &cellHeaderMemos_, &columnMemos_,  &columnTotalMemos_,
                        &cornerMemos_, &rowMemos_,        &rowTotalMemos_};
  for (int g = 0; g < 7; ++g) {
    const XMLItem* group = CrossChild(root, kMemoGroups[g]);
    if (!group) continue;
    MemoList& list = *lists[g];
    // Items are matched by position and the shorter side sets the limit: with 12 cells and 6
    // stored items, cells 0 to 5 are read and the rest keep their state. Surplus stored items are
    // ignored.
    const size_t n = std::min(list.size(), static_cast<size_t>(group->Count()));
    for (size_t i = 0; i < n; ++i) {
      ResetCrossTemplate(*list[i]);
      report::XMLSerializer serializer;
      serializer.ReadRootComponent(*list[i], group->GetItems(static_cast<int32_t>(i)));
    }
  }
}

void CrossView::WriteSizes(core::Stream& stream) const {
  // Held sizes have not yet been applied to the arrays, so they are written back in preference to
  // them, whether or not the slice is active.
  if (loadSizes_) {
    WriteHeldCrossStream(*loadSizes_, stream);
    return;
  }
  report::foundation::XMLDocument doc;
  XMLItem& root = doc.Root();
  root.SetName(u"memo_sizes");
  const std::vector<PointF>* arrays[4] = {&headColSize_, &headRowSize_, &colSize_, &rowSize_};
  for (int g = 0; g < 4; ++g) {
    XMLItem* group = root.Add(kSizeGroups[g].Group);
    for (const PointF& p : *arrays[g]) {
      XMLItem* item = group->Add(kSizeGroups[g].Item);
      item->SetProp(u"X", CrossSizeText(p.X));
      item->SetProp(u"Y", CrossSizeText(p.Y));
    }
  }
  doc.SaveToStream(stream);
}

void CrossView::ReadSizes(core::Stream& stream) {
  report::foundation::XMLDocument doc;
  if (!CrossReadNowOrKeep(stream, ownSlice_->GetCube() != nullptr, loadSizes_, doc)) return;
  const XMLItem& root = doc.Root();
  std::vector<PointF>* arrays[4] = {&headColSize_, &headRowSize_, &colSize_, &rowSize_};
  for (int g = 0; g < 4; ++g) {
    const XMLItem* group = CrossChild(root, kSizeGroups[g].Group);
    if (!group) continue;
    std::vector<PointF>& sizes = *arrays[g];
    const size_t n = std::min(sizes.size(), static_cast<size_t>(group->Count()));
    for (size_t i = 0; i < n; ++i) {
      const XMLItem* item = group->GetItems(static_cast<int32_t>(i));
      long double x = 0, y = 0;
      for (auto [attr, out] : {std::pair{u"X", &x}, std::pair{u"Y", &y}}) {
        const String text = item->GetProp(attr);
        // Text that is not a number stops the load with an exception. Entries before it have been
        // replaced by then, but the current one is not half changed, because X and Y are both
        // parsed before it is assigned.
        if (!ReadSizeNumber(text, *out))
          throw core::Exception(u"'" + text + u"' is not a valid floating point value");
      }
      sizes[i] = {x, y};
    }
  }
  LayoutMemoTemplates();
}

void CrossView::ReadPendingMemosAndSizes() {
  // Moving the stream into a local empties the member first. If there is no cube after all,
  // ReadMemos can then keep a new copy there; the old one stays alive until the read is done. The
  // templates go before the sizes, whose reader ends with the layout.
  if (auto memos = std::move(loadMemos_)) ReadMemos(*memos);
  if (auto sizes = std::move(loadSizes_)) ReadSizes(*sizes);
}

void CrossView::FinishDeferredLoading() {
  // Called from both SetCube and Loaded, since either may come last. It waits until a schema is
  // held and the cube is active; an earlier call returns and leaves the held streams in place.
  if (!loadSchema_ || !cube_ || !cube_->Active()) return;
  // Taken out of the member before loading, so a nested call finds no schema and returns at once.
  std::unique_ptr<core::MemoryStream> schema = std::move(loadSchema_);
  schema->SetPosition(0);
  ownSlice_->LoadFromStream(*schema);
  ReadPendingMemosAndSizes();
}

void CrossView::Loaded() {
  report::View::Loaded();
  FinishDeferredLoading();
}

void CrossView::Update() {
  if (!cube_) return;
  // The state is saved before the cube is closed, because an inactive slice has no levels and an
  // UpdateMemos at that point would cut the templates down to match. It is restored in the order
  // schema, templates, sizes, so that the lists have their lengths back before they are filled.
  core::MemoryStream schema, memos, sizes;
  WriteSchema(schema);
  WriteMemos(memos);
  WriteSizes(sizes);
  cube_->SetActive(false);
  cube_->SetActive(true);
  if (schema.Size() != 0) {
    schema.SetPosition(0);
    ownSlice_->LoadFromStream(schema);
  }
  memos.SetPosition(0);
  ReadMemos(memos);
  sizes.SetPosition(0);
  ReadSizes(sizes);
}

// ---- the report stages

report::Report* CrossView::PrintingReport() const {
  report::Report* own = GetReport();
  // Falls back on the report noted in BeforeStartReport for the times when the view itself is not
  // attached to one. The result can be null, and both callers test for it.
  return own ? own : startedIn_;
}

void CrossView::BeforeStartReport() {
  report::View::BeforeStartReport();
  // Report and page are noted before the run changes anything, and the templates get their names
  // and script entries here, ahead of the build.
  startedIn_ = GetReport();
  startedOn_ = GetPage();
  PrepareMemos(true);
}

void CrossView::AddSourceObjects() {
  report::Report* report = PrintingReport();
  report::CustomPreviewPages* pages = report ? report->PreviewPages() : nullptr;
  if (!pages) return;
  report::AddCrossTemplatesToSourcePage(
      *pages, {cellHeaderMemos_, cellMemos_, columnMemos_, columnTotalMemos_, cornerMemos_,
               rowMemos_, rowTotalMemos_});
}

void CrossView::GetData() {
  report::View::GetData();
  olap::Slice* saved = slice_;
  // Puts slice_ back on every way out, including the early return and an exception, so that the
  // view does not go on pointing at a slice it does not own.
  struct Restore {
    CrossView& V;
    olap::Slice* S;
    ~Restore() { V.slice_ = S; }
  } restore{*this, saved};
  useGridAlign_ = false;
  // An external slice wins over the provider, and the provider over the view's own slice. Whenever
  // slice_ is redirected, UpdateMemos must follow, since the templates still have the shape of the
  // previous slice.
  if (externalSlice_) {
    slice_ = externalSlice_;
    UpdateMemos();
  } else if (provider_ && provider_->SliceGrid() && provider_->SliceGrid()->GetSlice()) {
    // Alignment, grid colours and paint sizes are all set up before UpdateMemos, which applies
    // them. The provider's styles come after it because ApplyStyle needs the lists at their final
    // length; if there are such styles, the grid's colours are not imported.
    useGridAlign_ = true;
    slice_ = provider_->SliceGrid()->GetSlice();
    report::Styles* styles = provider_->Styles();
    if (!styles) ImportColorFromGrid(provider_->SliceGrid());
    if (!provider_->UseReportPaintSizes()) paintSizes_->Assign(provider_->PaintSizes());
    UpdateMemos();
    if (styles) ApplyStyle(*styles);
  }
  // Without a cube or a layout there is nothing to build, and the view ends here without a
  // progress message.
  if (!slice_ || !slice_->GetCube() || !slice_->HaveLayout()) return;
  if (report::Report* report = PrintingReport())
    report->SetProgressMessage(report::foundation::ResourceString(u"crBuildMx"));
  // Runs while slice_ still points at the chosen source; the guard above restores it only when
  // this returns.
  BuildCross();
}

bool CrossView::IsAcceptAsChild(report::Component* parent) const {
  return dynamic_cast<report::Band*>(parent) || dynamic_cast<report::Page*>(parent);
}

}  // namespace qv::olap
