// Placing one band: evaluation, the fit check with its page or column break, the output
// into the prepared pages, its child chain and its end-of-band processing.
#include <algorithm>

#include "platform/components/type_info.h"
#include "reports/engine/aggregates.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

namespace {

// Slack for rounding in summed positions: a band 100.00005 high still fits into 100.0 of free
// space, where an exact comparison would break the page for it.
constexpr long double kFitTolerance = 0.0001L;

bool BandOutputIsData(const Band* band) {
  return dynamic_cast<const DataBand*>(band) != nullptr;
}

}  // namespace

// Places the band and then, by recursion, its child. A child that fills rows (rmTillPageEnds or
// ToNRows above 0) is not shown here; the band is returned instead, so that the caller can do the
// filling. Null in gives null out.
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
    // In a data band with columns the child follows only while CurColumn() is at most 1; the other
    // columns of the row do not repeat it.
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
  // Puts curBand_ back on every way out, the early return for vertical bands and exceptions
  // included. Nested calls rely on this to find their own band current again.
  struct CurBandBack {
    Band*& Target;
    Band* Value;
    ~CurBandBack() { Target = Value; }
  } curBandBack{curBand_, savedCurBand};
  if (band->Vertical) {
    curBand_ = band;
    ShowVerticalBand(band);
    return;
  }
  curBand_ = band;

  // A band crossing vertical bands runs them first: their cells become its objects.
  const bool crossing = band->HasVBands && !dynamic_cast<PageHeader*>(band);
  const long double startX = CurX;
  const bool allowSplit = band->AllowSplit;
  std::vector<int32_t> verticalPages;
  Band* verticalMaster = nullptr;
  // Undoes the crossing step on every exit. Objects past the original count are deleted from the
  // end: with 3 originals and 8 objects, indexes 7 down to 3 go. The count is read before it is
  // set to -1, the mark for nothing to remove.
  struct VerticalEnd {
    Engine& E;
    Band* B;
    bool Crossing, AllowSplit;
    ~VerticalEnd() {
      if (!Crossing) return;
      E.vMasterBand_ = nullptr;
      B->AllowSplit = AllowSplit;
      if (B->OriginalObjectsCount() != -1) {
        const int32_t original = B->OriginalObjectsCount();
        B->SetOriginalObjectsCount(-1);
        while (B->ObjectCount() > original) delete B->ObjectAt(B->ObjectCount() - 1);
      }
    }
  } verticalEnd{*this, band, crossing, allowSplit};
  if (crossing) {
    Report()->CurObject = band->Name();
    band->BeforePrint();
    Report()->DoBeforePrint(band);
    PrepareVerticalBands(band);
    CurX = 0;
    CurLine = band->LineN;
    CurLineThrough = band->LineThrough;
    PreviewPages()->AddPageAction = AddPageAction::apAdd;
    // Copies for the output step below. A page break or nested band can place another crossing
    // band first, and the end of that one clears vMasterBand_.
    verticalPages = vPageList_;
    verticalMaster = vMasterBand_;
  }

  auto* data = dynamic_cast<DataBand*>(band);
  const bool multiColumn = data && data->Columns > 1;
  NullBand* output = CurrentOutputBand();
  // A data band or group header with StartNewPage breaks before every row but the first.
  if (!callFromAddPage_ && band->Visible() && band->StartNewPage && !output &&
      ((!data && !dynamic_cast<GroupHeader*>(band)) || band->LineN != 1)) {
    startNewPageBand_ = band;
    if (auto* group = dynamic_cast<GroupHeader*>(band); group && group->ResetPageNumbers)
      PreviewPages()->ResetLogicalPageNumber();
    NewPage();
    startNewPageBand_ = nullptr;
  }
  Stretch(band, false);
  try {
    // Taken after Stretch, so it is the height with the stretched contents; a summary printed at
    // the bottom is positioned by it.
    band->StretchedHeight = band->Height();
    bool printIt = band->Visible(), split = false;
    if (printIt) {
      const bool checksFit =
          !multiColumn && !dynamic_cast<Overlay*>(band) && !dynamic_cast<NullBand*>(band);
      if (checksFit && band->Height() - FreeSpace() > kFitTolerance) {
        auto* child = dynamic_cast<ChildBand*>(band);
        // Such a band would not fit on a fresh page either, so it is split even without
        // AllowSplit. With a page height of 1000 and a footer of 50, a band 960 high is split and
        // one 940 high moves on whole.
        const bool tallerThanPage =
            band->Height() - kFitTolerance > PageHeight() - FooterHeight() && !band->HasVBands;
        if (child && child->ToNRowsMode == ToNRowsMode::rmTillPageEnds) {
          // The row-filling child has reached the end of the page: it is dropped, and the flag
          // tells the loop that shows such children to stop.
          breakShowBandTree_ = true;
          printIt = false;
        } else if (output) {
          // Printed on its parent: the parent band grows instead.
        } else if ((band->AllowSplit &&
                    (!keeping_ || CurY - keepCurY_ + band->Height() >
                                      PageHeight() - HeaderHeight(false) - FooterHeight())) ||
                   tallerThanPage) {
          // An unsplittable band first moves to a fresh column, to be cut as late as possible. The
          // first row stays where it is, and so does a band with StartNewPage.
          if (!band->AllowSplit && band->LineThrough > 1 && !band->StartNewPage) {
            curBand_ = band;
            NewColumn();
          }
          EndKeep(band);
          ShowSplitBand(band);
          split = true;
        } else {
          // The band is about to open a new column, where values suppressed as repeats must show
          // again. This has to come before the break, while the band is still stretched for the
          // old place.
          if (!keeping_) ResetSuppressedBand(band);
          if (!(child && callFromPHeader_)) NewColumn();
        }
      }
    }
    // A split band has already been put out by ShowSplitBand, so neither the output nor the
    // advance of CurY may happen a second time.
    if (printIt && !split) {
      if (!dynamic_cast<NullBand*>(band)) {
        if (multiColumn)
          band->SetLeft(band->Left() + CurX);
        else
          band->SetLeft(CurX);
        band->SetTop(CurY);
      }
      if (output) {
        // The copy goes into the output band; the parent takes its objects over.
        if (auto* copy = dynamic_cast<Band*>(band->GetClassInfo().Create(output))) {
          copy->AssignAllWithOriginals(band);
          copy->SetName(band->Name());
          if (FinalPass) copy->CreateFillMemo();
        }
      } else {
        if (FinalPass) band->CreateFillMemo();
        auto* summary = dynamic_cast<ReportSummary*>(band);
        if (summary && summary->PrintAtBottom) {
          // Pushes the summary down to the end of the free space: CurY 200, 500 free and a height
          // of 100 give a top of 600.
          CurY = CurY + FreeSpace() - band->StretchedHeight;
          band->SetTop(CurY);
        }
        if (!crossing) {
          // While a page is being added, a band that it already holds is not put there twice.
          if (!callFromAddPage_ || !PreviewPages()->BandExists(band))
            PreviewPages()->AddObject(band);
        } else {
          vPageList_ = verticalPages;
          vMasterBand_ = verticalMaster;
          band->SetLeft(0);
          ShowVerticalMasterBand(startX);
        }
      }
      CurY = CurY + band->Height();
    }
  } catch (...) {
    // Stretch changed the band itself, so its template size must come back before the exception
    // leaves; otherwise the next row would start from the stretched one.
    UnStretch(band);
    throw;
  }
  UnStretch(band);
  ResetBandAggregates(band, ProcessAtMode::Default);
  if (band->Visible()) ShowSubreports(band);
}

// Default stands for the moment implied by the band's class, such as GroupFinished for a group
// footer. Other classes keep Default and skip the post-processing, but their aggregates are still
// reset. The expressions run before the reset because they may need the totals.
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

// Shows suppressed repeats again by stretching the band a second time, now with its memos reset.
// If no memo suppresses repeats, the first stretch stands. Bands crossed by vertical bands are
// left out, as their objects were generated for this row.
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
  // True just for the repeated Stretch, so code run from there can tell the second pass from the
  // first; the guard clears it even if Stretch throws.
  SecondScriptCall = true;
  Stretch(band, false);
}

}  // namespace qv::report
