// The worksheet's options and its sheet interfaces so far.
#include "spreadsheet/model/table_view.h"

#include <algorithm>
#include <cmath>

#include "spreadsheet/model/history.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace qv::sheet {

namespace {
int32_t ScaleMulDiv(int32_t value, int32_t multiplier, int32_t divisor) {
  if (divisor == 0) return value;
  return static_cast<int32_t>(
      std::llround(static_cast<double>(static_cast<int64_t>(value) * multiplier) /
                   static_cast<double>(divisor)));
}
}  // namespace

// ---- View options ---------------------------------------------------------------------

SpreadSheetTableViewOptions::SpreadSheetTableViewOptions(SpreadSheetTableView* owner)
    : SpreadSheetCustomViewOptions(owner), view_(owner) {
  settings_.fill(DefaultBoolean::bDefault);
}

void SpreadSheetTableViewOptions::Assign(const SpreadSheetTableViewOptions& source) {
  settings_ = source.settings_;
  zoomFactor_ = source.zoomFactor_;
  Changed({SpreadSheetChange::sscLayout});
}

void SpreadSheetTableViewOptions::ChangeScale(int32_t multiplier, int32_t divisor) {
  SetDefaultRowHeight(ScaleMulDiv(defaultRowHeight_, multiplier, divisor));
  SetDefaultColumnWidth(ScaleMulDiv(defaultColumnWidth_, multiplier, divisor));
}

void SpreadSheetTableViewOptions::SetDefaultColumnWidth(int32_t v) {
  v = std::max(v, 0);
  if (v == defaultColumnWidth_) return;
  defaultColumnWidth_ = v;
  Changed({SpreadSheetChange::sscLayout});
}

void SpreadSheetTableViewOptions::SetDefaultRowHeight(int32_t v) {
  v = std::max(v, 0);
  if (v == defaultRowHeight_) return;
  defaultRowHeight_ = v;
  Changed({SpreadSheetChange::sscLayout});
}

void SpreadSheetTableViewOptions::SetZoomFactor(int32_t v) {
  v = std::clamp(v, kMinZoomFactor, kMaxZoomFactor);
  if (v == zoomFactor_) return;
  zoomFactor_ = v;
  Changed({SpreadSheetChange::sscLayout, SpreadSheetChange::sscZoom});
}

bool SpreadSheetTableViewOptions::Protected() const {
  return view_->OptionsProtection().Protected();
}

void SpreadSheetTableViewOptions::SetProtected(bool v) {
  view_->OptionsProtection().SetProtected(v);
}

void SpreadSheetTableViewOptions::Set(Setting s, DefaultBoolean v) {
  if (v == settings_[s]) return;
  settings_[s] = v;
  switch (s) {
    case ShowFormulas:
    case ZeroValues:
      Changed({SpreadSheetChange::sscData});
      break;
    case RightToLeftLayout:
      Changed({SpreadSheetChange::sscBiDiMode});
      break;
    default:
      Changed({SpreadSheetChange::sscLayout});
      break;
  }
}

bool SpreadSheetTableViewOptions::Actual(Setting s) const {
  if (settings_[s] != DefaultBoolean::bDefault) return settings_[s] == DefaultBoolean::bTrue;
  CustomSpreadSheet* book = view_->SpreadSheet();
  const SpreadSheetOptionsView& view = book->OptionsView();
  switch (s) {
    case GridLines:
      return view.GridLines();
    case Headers:
      return view.Headers();
    case HorizontalScrollBar:
      return view.HorizontalScrollBar();
    case ShowFormulas:
      return view.ShowFormulas();
    case RightToLeftLayout:
      return book->BiDiModeRightToLeft();
    case VerticalScrollBar:
      return view.VerticalScrollBar();
    case ZeroValues:
      return view.ZeroValues();
  }
  return false;
}

void SpreadSheetTableViewOptions::ToggleShowFormulas() {
  Set(ShowFormulas, settings_[ShowFormulas] == DefaultBoolean::bTrue ? DefaultBoolean::bFalse
                                                                     : DefaultBoolean::bTrue);
}

// ---- Print options --------------------------------------------------------------------

SpreadSheetTableViewOptionsPrint::SpreadSheetTableViewOptionsPrint(SpreadSheetCustomView* owner)
    : SpreadSheetCustomViewOptions(owner) {
  auto handler = [this] { GroupChanged(); };
  headerFooter_ = std::make_unique<SpreadSheetTableViewOptionsPrintHeaderFooter>(handler);
  page_ = std::make_unique<SpreadSheetTableViewOptionsPrintPage>(handler);
  pagination_ = std::make_unique<SpreadSheetTableViewOptionsPrintPagination>(handler);
  printing_ = std::make_unique<SpreadSheetTableViewOptionsPrintPrinting>(handler);
  source_ = std::make_unique<SpreadSheetTableViewOptionsPrintSource>(handler);
}

void SpreadSheetTableViewOptionsPrint::Reset() {
  headerFooter_->Reset();
  page_->Reset();
  pagination_->Reset();
  printing_->Reset();
  source_->Reset();
}

void SpreadSheetTableViewOptionsPrint::Assign(const SpreadSheetTableViewOptionsPrint& source) {
  headerFooter_->Assign(*source.headerFooter_);
  page_->Assign(*source.page_);
  pagination_->Assign(*source.pagination_);
  printing_->Assign(*source.printing_);
  source_->Assign(*source.source_);
}

// ---- Worksheet ------------------------------------------------------------------------

SpreadSheetTableView::SpreadSheetTableView(CustomSpreadSheet* owner)
    : SpreadSheetCustomView(owner),
      optionsPrint_(std::make_unique<SpreadSheetTableViewOptionsPrint>(this)),
      optionsProtection_(std::make_unique<SpreadSheetSheetProtectionOptions>([this] {
        AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
      })) {
  SetOptions(std::make_unique<SpreadSheetTableViewOptions>(this));
}

SpreadSheetTableView::~SpreadSheetTableView() {
  SpreadSheet()->History().Lock();
  Unregister();
  SpreadSheet()->History().Unlock();
}

bool SpreadSheetTableView::IsRightToLeft() const {
  return Options().Actual(SpreadSheetTableViewOptions::RightToLeftLayout);
}

const ISpreadSheetCellData* SpreadSheetTableView::GetCellData(int32_t, int32_t) {
  return nullptr;
}

void SpreadSheetTableView::SetCellValue(int32_t, int32_t, SpreadSheetFormulaErrorCode,
                                        const core::Variant&) {}

int32_t SpreadSheetTableView::GetNextColumnWithNonEmptyCell(int32_t, int32_t, bool forward) {
  return forward ? kMaxColumnIndex + 1 : -1;
}

int32_t SpreadSheetTableView::GetNextRowWithNonEmptyCell(int32_t, int32_t, bool forward) {
  return forward ? kMaxRowIndex + 1 : -1;
}

bool SpreadSheetTableView::IsRowVisible(int32_t) {
  return true;
}

void SpreadSheetTableView::ForEachCell(
    const Area&, const std::function<void(int32_t, int32_t, const ISpreadSheetCellData&)>&, bool) {}

}  // namespace qv::sheet
