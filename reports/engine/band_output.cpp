// Placing one band: evaluation, the fit check with its page or column break, the output
// into the prepared pages, its child chain and its end-of-band processing.
#include <algorithm>

#include "reports/engine/aggregates.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

namespace {

constexpr long double kFitTolerance = 0.0001L;

bool BandOutputIsData(const Band* band) {
  return dynamic_cast<const DataBand*>(band) != nullptr;
}

}  // namespace

Band* Engine::ShowBand(Band* band) {
  if (!band) return nullptr;
  if (band->KeepChild) StartKeep(band);
  DoShowBand(band);
  Band* result = nullptr;
  auto* child = dynamic_cast<ChildBand*>(band->Child());
  if (child && (child->ToNRowsMode == ToNRowsMode::rmTillPageEnds || child->ToNRows > 0)) {
    result = band;
  } else if (child && (band->Visible() || band->PrintChildIfInvisible)) {
    auto* data = dynamic_cast<DataBand*>(band);
    if (!data || data->CurColumn() <= 1) ShowBand(child);
  }
  if (band->KeepChild) EndKeep(band);
  if (BandOutputIsData(band)) aggregates_->AddValue(band, 0);
  return result;
}

void Engine::ShowBand(const platform::components::ClassInfo& bandClass) {
  ShowBand(FindBand(bandClass));
}

void Engine::DoShowBand(Band* band) {
  Band* const savedCurBand = curBand_;
  curBand_ = band;
  struct CurBandBack {
    Band*& Target;
    Band* Value;
    ~CurBandBack() { Target = Value; }
  } curBandBack{curBand_, savedCurBand};

  auto* data = dynamic_cast<DataBand*>(band);
  const bool multiColumn = data && data->Columns > 1;
  // A data band or group header with StartNewPage breaks before every row but the first.
  if (!callFromAddPage_ && band->Visible() && band->StartNewPage &&
      ((!data && !dynamic_cast<GroupHeader*>(band)) || band->LineN != 1)) {
    startNewPageBand_ = band;
    if (auto* group = dynamic_cast<GroupHeader*>(band); group && group->ResetPageNumbers)
      PreviewPages()->ResetLogicalPageNumber();
    NewPage();
    startNewPageBand_ = nullptr;
  }
  Stretch(band, false);
  try {
    band->StretchedHeight = band->Height();
    bool printIt = band->Visible();
    if (printIt) {
      const bool checksFit =
          !multiColumn && !dynamic_cast<Overlay*>(band) && !dynamic_cast<NullBand*>(band);
      if (checksFit && band->Height() - FreeSpace() > kFitTolerance) {
        auto* child = dynamic_cast<ChildBand*>(band);
        if (child && child->ToNRowsMode == ToNRowsMode::rmTillPageEnds) {
          breakShowBandTree_ = true;
          printIt = false;
        } else if (band->Height() - kFitTolerance > PageHeight() - FooterHeight()) {
          // Taller than an empty page: it moves to a fresh column or page once (unless
          // it opens its run), then prints there whole.
          if (!band->AllowSplit && band->LineThrough > 1 && !band->StartNewPage) NewColumn();
          EndKeep(band);
        } else {
          if (!keeping_) ResetSuppressedBand(band);
          if (!(child && callFromPHeader_)) NewColumn();
        }
      }
    }
    if (printIt) {
      if (!dynamic_cast<NullBand*>(band)) {
        if (multiColumn)
          band->SetLeft(band->Left() + CurX);
        else
          band->SetLeft(CurX);
        band->SetTop(CurY);
      }
      if (FinalPass) band->CreateFillMemo();
      auto* summary = dynamic_cast<ReportSummary*>(band);
      if (summary && summary->PrintAtBottom) {
        CurY = CurY + FreeSpace() - band->StretchedHeight;
        band->SetTop(CurY);
      }
      if (!callFromAddPage_ || !PreviewPages()->BandExists(band)) PreviewPages()->AddObject(band);
      CurY = CurY + band->Height();
    }
  } catch (...) {
    UnStretch(band);
    throw;
  }
  UnStretch(band);
  ResetBandAggregates(band, ProcessAtMode::Default);
}

void Engine::ResetBandAggregates(Band* band, ProcessAtMode mode) {
  if (lockResetAggregates_) return;
  if (mode == ProcessAtMode::Default) {
    if (dynamic_cast<GroupFooter*>(band))
      mode = ProcessAtMode::GroupFinished;
    else if (dynamic_cast<Footer*>(band))
      mode = ProcessAtMode::DataFinished;
    else if (dynamic_cast<PageFooter*>(band))
      mode = ProcessAtMode::PageFinished;
    else if (dynamic_cast<ReportSummary*>(band))
      mode = ProcessAtMode::ReportPageFinished;
  }
  if (mode != ProcessAtMode::Default && PreviewPages()) {
    Band* const saved = curBand_;
    curBand_ = band;
    struct Back {
      Band*& Target;
      Band* Value;
      ~Back() { Target = Value; }
    } back{curBand_, saved};
    PreviewPages()->PostProcessor().ProcessExpressions(Report(), band ? band->Name() : String(),
                                                       mode);
  }
  if (band) aggregates_->Reset(band);
}

void Engine::ResetSuppressedBand(Band* band) {
  bool any = false;
  for (Component* c : band->AllObjects())
    if (auto* memo = dynamic_cast<CustomMemoView*>(c); memo && memo->SuppressRepeated()) {
      memo->ResetSuppress();
      any = true;
    }
  if (!any || band->HasVBands) return;
  UnStretch(band);
  CurLine = band->LineN;
  CurLineThrough = band->LineThrough;
  struct Second {
    bool& Flag;
    ~Second() { Flag = false; }
  } second{SecondScriptCall};
  SecondScriptCall = true;
  Stretch(band, false);
}

}  // namespace qv::report
