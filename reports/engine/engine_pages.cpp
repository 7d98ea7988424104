// Pages and columns of a run: the first page of a page instance, page and column breaks
// with reprinted headers, the end of a page with summary and footers, the free-space
// measures, multi-column data bands and outline entries.
#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "platform/components/string_list.h"
#include "reports/engine/aggregates.h"
#include "reports/engine/engine.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace {

// Factor from page lengths to the units of CurX and CurY: 10 becomes 37.7953.
constexpr long double kMillimetre = 3.77953L;

// Sets a flag for the life of the scope and puts the old value back.
class EngineFlagHolder {
 public:
  EngineFlagHolder(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
  ~EngineFlagHolder() { flag_ = old_; }
  // A copy would put the old value back a second time, at the wrong moment.
  EngineFlagHolder(const EngineFlagHolder&) = delete;
  EngineFlagHolder& operator=(const EngineFlagHolder&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t EnginePagesRound(long double v) {
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(v)));
}

// A column position of the page, in millimetres with "," or "." as decimal separator.
long double EnginePagesNumber(const core::String& text) {
  core::String s = core::Trim(text);
  for (char16_t& c : s)
    if (c == u',') c = u'.';
  double v = 0;
  // "12,5" reads as 12.5; text that is not a number counts as position 0.
  return core::TryStrToFloat(s, v, u'.') ? v : 0;
}

}  // namespace

long double Engine::K() const {
  return kMillimetre;
}

// ---- measures ---------------------------------------------------------------------------

long double Engine::PageHeight() {
  // An endless page is as tall as its content so far plus its footers, so this value grows with
  // CurY.
  if (page_ && page_->EndlessHeight) return FooterHeight() + CurY;
  return pageHeight_;
}

long double Engine::FreeSpace() {
  // The subtraction below would leave an endless page no room at all, hence a fixed large value.
  if (page_ && page_->EndlessHeight) return 1000000;
  // A page instance may go on printing on the page where the former one ended. The footer already
  // standing there then takes up the room, not the one FindBand finds on the new page_.
  const long double footers = prevFooterHeight_ != 0 ? prevFooterHeight_ : FooterHeight();
  return PageHeight() - footers - CurY;
}

long double Engine::HeaderHeight(bool addReprint) {
  long double h = 0;
  auto chain = [&h](Band* b) {
    // Child bands count with their parent: a header of 40 with a child of 20 adds 60.
    for (Band* c = b; c; c = c->Child()) h += c->Height();
  };
  chain(FindBand(ColumnHeader::StaticClassInfo()));
  chain(FindBand(PageHeader::StaticClassInfo()));
  if (addReprint)
    for (int32_t i = 0; i < headerList_.Count(); ++i) {
      Band* b = headerList_.GetItems(i).ItemBand;
      // Page and column headers were added above and would count twice if they are in the list.
      if (b && !dynamic_cast<PageHeader*>(b) && !dynamic_cast<ColumnHeader*>(b)) h += b->Height();
    }
  return h;
}

long double Engine::FooterHeight() {
  long double h = 0;
  if (Band* b = FindBand(ColumnFooter::StaticClassInfo())) h += b->Height();
  if (Band* b = FindBand(PageFooter::StaticClassInfo())) h += b->Height();
  return h;
}

bool Engine::IsMultiColumnPage() {
  return page_ && page_->Columns() > 0;
}

long double Engine::CurColumnPos() {
  // CurColumn counts from 1 while the position list counts from 0. A column out of range lies at
  // 0.
  if (!page_ || page_->Columns() < 1 || CurColumn < 1 || CurColumn > page_->Columns()) return 0;
  const platform::components::StringList& positions = page_->ColumnPositions();
  if (CurColumn - 1 >= positions.Count()) return 0;
  return EnginePagesNumber(positions.Get(CurColumn - 1)) * K();
}

long double Engine::CurColumnWidth() {
  // The last column reaches to the page's right edge. With positions "0" and "95" and a PageWidth
  // of 718.11, both columns are about 359.06 wide.
  long double next = PageWidth;
  if (page_ && CurColumn < page_->Columns() && CurColumn < page_->ColumnPositions().Count())
    next = EnginePagesNumber(page_->ColumnPositions().Get(CurColumn)) * K();
  return next - CurColumnPos();
}

Band* Engine::FindBand(const platform::components::ClassInfo& bandClass) const {
  return page_ ? page_->FindBand(bandClass) : nullptr;
}

// ---- pages ------------------------------------------------------------------------------

void Engine::StartPage() {
  headerList_.Clear();
  Band* title = FindBand(ReportTitle::StaticClassInfo());
  Band* pageHeader = FindBand(PageHeader::StaticClassInfo());
  // AddPageAndHeaders prints the list in its order, so the order of adding decides which band
  // stands on top.
  if (page_->TitleBeforeHeader) {
    headerList_.AddItem(title, 0, false);
    headerList_.AddItem(pageHeader, 0, false);
  } else {
    headerList_.AddItem(pageHeader, 0, false);
    headerList_.AddItem(title, 0, false);
  }
  const long double k = K();
  pageHeight_ = page_->PaperHeight() * k - page_->TopMargin() * k - page_->BottomMargin() * k;
  PageWidth = page_->PaperWidth() * k - page_->LeftMargin() * k - page_->RightMargin() * k;
  CurX = 0;
  CurY = 0;
  CurColumn = 1;
  pageCurX_ = 0;
  vMasterBand_ = nullptr;
  isFirstPage_ = true;
  isLastPage_ = false;
  OutlineRoot();
  if (page_->ResetPageNumbers) PreviewPages()->ResetLogicalPageNumber();
  if (PreviewPages()->Count() > 0 && page_->PrintOnPreviousPage) {
    PreviewPages()->CurPage = PreviewPages()->Count() - 1;
    int32_t column = 0;
    long double x = 0;
    PreviewPages()->GetLastColumnPos(column, x);
    CurX = x;
    // The columns start over under the old content if the page has fewer than two or a title is to
    // print across; otherwise printing goes on in the column where the last page stopped.
    const bool restartColumns = page_->Columns() < 2 || (title && page_->ShowTitleOnPreviousPage);
    if (restartColumns) {
      CurX = 0;
      column = 0;
    }
    CurY = PreviewPages()->GetLastY(CurX);
    if (column > 0)
      CurColumn = column;
    else
      firstColumnY_ = CurY;
    headerList_.RemoveItem(title);
    if (restartColumns && title) {
      // Posing as the last column makes any NewColumn call during the title a page break rather
      // than a move to a second column.
      CurColumn = std::max(page_->Columns(), 1);
      ShowBand(title);
      CurColumn = 1;
      firstColumnY_ = CurY;
    }
  } else {
    AddPageAndHeaders();
    firstColumnY_ = CurY;
  }
  if (firstReportPage_) PreviewPages()->FirstPage = PreviewPages()->CurPage;
  Band* columnHeader = FindBand(ColumnHeader::StaticClassInfo());
  ShowBand(ColumnHeader::StaticClassInfo());
  // Listed after it has been shown, so that it serves the later columns and pages. The title
  // leaves the list because it is not to be reprinted.
  if (columnHeader) headerList_.AddItem(columnHeader, 0, false);
  headerList_.RemoveItem(title);
  AddPageOutline();
}

void Engine::AddPageAndHeaders() {
  prevFooterHeight_ = 0;
  PreviewPages()->AddPage(page_);
  CurY = 0;
  if (auto* overlay = dynamic_cast<Overlay*>(FindBand(Overlay::StaticClassInfo()));
      overlay && !overlay->PrintOnTop) {
    ShowBand(overlay);
    // The overlay takes no room: the bands that follow start at the top again and lie over it.
    CurY = 0;
  }
  const long double savedX = CurX;
  firstColumnY_ = 0;
  for (int32_t i = 0; i < headerList_.Count(); ++i) {
    HeaderListItem& item = headerList_.GetItems(i);
    Band* band = item.ItemBand;
    CurX = item.Left;
    if (!band || band == startNewPageBand_) continue;
    if (auto* ph = dynamic_cast<PageHeader*>(band); ph && isFirstPage_ && !ph->PrintOnFirstPage) {
      if (ph->PrintChildIfInvisible) ShowBand(ph->Child());
      continue;
    }
    if (keepHeader_ && keepBand_ && dynamic_cast<DataBand*>(keepBand_) &&
        static_cast<DataBand*>(keepBand_)->HeaderBand == band) {
      // The header of the kept data band is left out here when it moves with the block.
      if (!keepFooter_) continue;
    } else if (item.IsInKeepList && keeping_ && !keepFooter_) {
      continue;
    }
    if (dynamic_cast<Header*>(band) && (dontShowHeaders_ || band == lastBandOnPage_)) continue;
    if (dynamic_cast<GroupHeader*>(band) && dontShowHeaders_) continue;

    const bool overflow = band->Overflow;
    const int32_t line = CurLine, lineThrough = CurLineThrough;
    band->Overflow = true;
    // A reprinted header shows its own line numbers, not those of the band that caused the break;
    // the current ones are put back afterwards.
    CurLine = band->LineN;
    CurLineThrough = band->LineThrough;
    {
      EngineFlagHolder addPage(callFromAddPage_, true);
      EngineFlagHolder pageHeader(callFromPHeader_, dynamic_cast<PageHeader*>(band) != nullptr);
      const bool isTitle = dynamic_cast<ReportTitle*>(band) != nullptr;
      // Cleared before printing: if the title itself breaks the page, this method runs again
      // inside ShowBand and must not find the title a second time.
      if (isTitle) item.ItemBand = nullptr;
      ShowBand(band);
      // Later columns of this page start under the page header.
      if (dynamic_cast<PageHeader*>(band)) firstColumnY_ = band->StretchedHeight;
      if (isTitle && isFirstBand_) titlePrinted_ = true;
    }
    band->Overflow = overflow;
    CurLine = line;
    CurLineThrough = lineThrough;
  }
  CurX = savedX;
}

void Engine::NewPage() {
  long double kept = 0;
  if (keepBand_)
    kept = dynamic_cast<GroupHeader*>(keepBand_) && curBand_ ? curBand_->Height()
                                                             : keepBand_->Height();
  Band* heldHeader = nullptr;
  // A block that would not fit under the headers of an empty page is given up, since moving it
  // would not help. With a page of 1000, footers of 50 and headers of 100 the limit is 850, so 700
  // already printed plus 200 to come stays where it is.
  if (keepBand_ && keeping_ &&
      kept + (CurY - keepCurY_) > PageHeight() - FooterHeight() - HeaderHeight(false)) {
    keeping_ = false;
    aggregates_->EndKeep();
  }
  if (keeping_) {
    auto* keptData = dynamic_cast<DataBand*>(keepBand_);
    // Taken out before EndPage prints the old page's footers and added again after the paste, so
    // that the value belongs to the page the band ends up on.
    if (keepFooter_ && !keepHeader_) aggregates_->DeleteValue(keepBand_);
    PreviewPages()->CutObjects(keepPosition_);
    auto* data = dynamic_cast<DataBand*>(curBand_);
    if (std::fabs(static_cast<double>(PreviewPages()->GetLastY(0) - CurY)) >= 0.0001 && data &&
        data->KeepHeader && data->HeaderBand) {
      heldHeader = data->HeaderBand;
      // Off the list while the new page prints its headers, and back on it after the block is
      // pasted.
      headerList_.RemoveItem(heldHeader);
    }
    (void)keptData;
  }
  lastBandOnPage_ = curBand_;
  EndPage();
  if (page_->EndlessHeight) {
    // The height of an endless page is known once EndPage has printed the footers; CurY is turned
    // back into the page's own units and the margins are added.
    const long double k = K();
    PreviewPages()->UpdatePageDimension(
        PreviewPages()->Count() - 1, PageWidth / k + page_->LeftMargin() + page_->RightMargin(),
        CurY / k + page_->TopMargin() + page_->BottomMargin(), page_->Orientation());
  }
  AddPageAndHeaders();
  lastBandOnPage_ = nullptr;
  if (keeping_) {
    aggregates_->EndKeep();
    subSaveCurY_ = CurY;
    // A block of a subreport's page goes back under its subreport.
    long double x = 0;
    if (auto* keptPage = dynamic_cast<ReportPage*>(keepBand_->GetPage());
        keptPage && keptPage->IsSubReport())
      if (Subreport* sub = keptPage->GetActiveSubreport()) x = sub->Left();
    // Pasted after the headers, so the block stands right below them, and CurY then moves to its
    // lower edge.
    PreviewPages()->PasteObjects(x, CurY);
    subSavePageN_ = PreviewPages()->CurPage;
    MoveKeptNavigation(EnginePagesRound(CurY));
    CurY = PreviewPages()->GetLastY(0);
    if (keepFooter_ && !keepHeader_) aggregates_->AddValue(keepBand_, 0);
    if (heldHeader) AddToHeaderList(heldHeader);
  }
  // The block has had its move. Bands that follow are no longer tied to it, and a new StartKeep
  // can open another.
  keeping_ = false;
  keepBand_ = nullptr;
  keepHeader_ = false;
  keepCurY_ = 0;
  AddPageOutline();
}

void Engine::NewColumn() {
  // After the last column, or on a page without columns, the break becomes a page break.
  if (!page_ || CurColumn >= page_->Columns()) {
    NewPage();
    return;
  }
  if (keeping_) {
    if (keepFooter_) aggregates_->DeleteValue(keepBand_);
    PreviewPages()->CutObjects(keepPosition_);
    // The column footer goes directly under what is left once the block is cut out.
    CurY = PreviewPages()->GetLastY(0);
  }
  lastBandOnPage_ = curBand_;
  ShowColumnFooter();
  StartColumn();
  lastBandOnPage_ = nullptr;
  if (keeping_) {
    // Unlike NewPage, this path pastes the block without measuring whether it fits the new column.
    aggregates_->EndKeep();
    PreviewPages()->PasteObjects(CurX, CurY);
    CurY = PreviewPages()->GetLastY(CurX);
    if (keepFooter_) aggregates_->AddValue(keepBand_, 0);
  }
  keeping_ = false;
  keepBand_ = nullptr;
  keepHeader_ = false;
}

void Engine::StartColumn() {
  // The first row of the new column must print values that would otherwise be left out as repeats.
  if (curBand_) PreviewPages()->PostProcessor().ResetDuplicates(curBand_->Name());
  ++CurColumn;
  const long double pos = CurColumnPos();
  CurY = firstColumnY_;
  for (int32_t i = 0; i < headerList_.Count(); ++i) {
    HeaderListItem& item = headerList_.GetItems(i);
    Band* band = item.ItemBand;
    CurX = item.Left + pos;
    // The page header is skipped because firstColumnY_ already lies below it, and headers in the
    // kept block come with the paste.
    if (!band || dynamic_cast<PageHeader*>(band) || band == lastBandOnPage_ || item.IsInKeepList ||
        keepHeader_)
      continue;
    for (Band* b = band; b;) {
      ShowReprintedBand(b);
      // An invisible band ends the chain unless it lets its children print without it.
      if (!b->Visible() && !b->PrintChildIfInvisible) break;
      b = b->Child();
    }
  }
  CurX = pageCurX_ + pos;
}

void Engine::ShowReprintedBand(Band* band) {
  // Overflow tells the band that it is a reprint. It is cleared and the stretching undone on the
  // error path too, or the band's next normal showing would start from the wrong state.
  band->Overflow = true;
  Stretch(band, false);
  try {
    if (band->Visible()) {
      if (FinalPass) band->CreateFillMemo();
      band->SetLeft(CurX);
      band->SetTop(CurY);
      PreviewPages()->AddObject(band);
      CurY += band->Height();
    }
  } catch (...) {
    UnStretch(band);
    band->Overflow = false;
    throw;
  }
  UnStretch(band);
  band->Overflow = false;
}

void Engine::EndPage() {
  // The flag is set when the summary below breaks the page and EndPage runs inside itself. The
  // inner call then prints neither a second column footer nor the summary again.
  if (!callFromEndPage_) ShowColumnFooter();
  if (!isLastPage_) {
    CurX = pageCurX_;
    CurColumn = 1;
  }
  if (page_->Columns() > 1) PreviewPages()->UpdatePageLastColumn(CurColumn, CurX, false);
  if (isLastPage_ && !callFromEndPage_) {
    EngineFlagHolder endPage(callFromEndPage_, true);
    Band* summary = FindBand(ReportSummary::StaticClassInfo());
    const long double before = CurY;
    ShowBand(summary);
    if (summary && page_->EndlessHeight) {
      pageHeight_ = PageHeight() + (CurY - before);
      const long double k = K();
      PreviewPages()->UpdatePageDimensions(
          page_, page_->LeftMargin() * k + PageWidth + page_->RightMargin() * k,
          PageHeight() + page_->TopMargin() * k + page_->BottomMargin() * k);
    }
  }
  if (auto* footer = dynamic_cast<PageFooter*>(FindBand(PageFooter::StaticClassInfo()))) {
    // The page footer sits at the bottom edge, however little the page holds.
    CurY = PageHeight() - footer->Height();
    // Kept for FreeSpace, in case the next page instance continues on this page; AddPageAndHeaders
    // sets it back to 0.
    prevFooterHeight_ =
        isLastPage_ && footer->PrintOnLastPage && !callFromEndPage_ ? footer->Height() : 0;
    ShowPageFooter(footer);
  }
  if (auto* overlay = dynamic_cast<Overlay*>(FindBand(Overlay::StaticClassInfo()));
      overlay && overlay->PrintOnTop) {
    // Printed last and from the top, so it lies over everything else on the page.
    CurY = 0;
    ShowPageFooter(overlay);
  }
  // Cleared after the footer, which still needs to know whether this was the first page.
  isFirstPage_ = false;
}

void Engine::ShowPageFooter(Band* band) {
  Stretch(band, false);
  try {
    if (band->Visible()) {
      band->SetLeft(0);
      band->SetTop(CurY);
      bool leaveOut = false;
      if (auto* footer = dynamic_cast<PageFooter*>(band)) {
        // Inside the nested call the summary still has a page to come, so the page being closed
        // does not count as the last.
        leaveOut = (isFirstPage_ && !footer->PrintOnFirstPage) ||
                   (isLastPage_ && !footer->PrintOnLastPage && !callFromEndPage_);
        // A report that fits on one page is both first and last; PrintOnSinglePage then overrules
        // the two settings above.
        if (footer->PrintOnSinglePage && isFirstPage_ && isLastPage_) leaveOut = false;
      }
      if (leaveOut) {
        UnStretch(band);
        return;
      }
      if (FinalPass) band->CreateFillMemo();
      // A page shared by two page instances is ended twice, and the footer must not be stored
      // twice.
      if (!PreviewPages()->BandExists(band)) PreviewPages()->AddObject(band);
      CurY += band->Height();
    }
  } catch (...) {
    UnStretch(band);
    throw;
  }
  UnStretch(band);
  ResetBandAggregates(band, ProcessAtMode::Default);
}

void Engine::ShowColumnFooter() {
  Band* band = FindBand(ColumnFooter::StaticClassInfo());
  if (!band) return;
  Stretch(band, false);
  try {
    if (band->Visible()) {
      band->SetLeft(CurX - pageCurX_);
      band->SetTop(CurY);
      PreviewPages()->AddObject(band);
      CurY += band->Height();
    }
  } catch (...) {
    UnStretch(band);
    throw;
  }
  UnStretch(band);
  // The column's totals restart after the footer has printed them.
  ResetBandAggregates(band, ProcessAtMode::ColumnFinished);
}

// ---- header list and multi-column bands ------------------------------------------------

void Engine::AddToHeaderList(Band* band) {
  if (!band) return;
  if (band->Vertical) {
    AddToVHeaderList(band);
    return;
  }
  bool reprint = false;
  if (auto* h = dynamic_cast<Header*>(band)) reprint = h->ReprintOnNewPage;
  auto* gh = dynamic_cast<GroupHeader*>(band);
  if (gh) reprint = gh->ReprintOnNewPage;
  // Headers not marked for reprinting never enter the list from here; StartPage adds the page and
  // column headers itself.
  if (!reprint) return;
  // The last value marks a group header that lies in an open kept block, which AddPageAndHeaders
  // and StartColumn then leave out.
  headerList_.AddItem(band, pageCurX_, keeping_ && gh != nullptr);
}

void Engine::RemoveFromHeaderList(Band* band) {
  if (band && band->Vertical)
    RemoveFromVHeaderList(band);
  else if (band)
    headerList_.RemoveItem(band);
}

// Called after a record is printed to place the next one. With three columns, a row at 100 and
// lower edges at 130, 150 and 120, CurY goes back to 100 twice and then to 150, the deepest edge,
// where the next row begins.
void Engine::CheckDataBandColumns(DataBand* band, int32_t& columnPosition, long double& headerY,
                                  long double& rowY, int32_t& headerPosition) {
  if (band->Columns <= 1 || !band->Visible()) return;
  band->MaxY = std::max(band->MaxY, CurY);
  if (band->CurColumn() < band->Columns) {
    CurY = rowY;
  } else {
    const long double deepest = band->MaxY;
    // The finished row reaches into the footers, so the whole row moves on, not just its last
    // cell.
    if (PageHeight() - FooterHeight() - deepest <= 0.0001L && !page_->EndlessHeight &&
        !CurrentOutputBand()) {
      if (keeping_ && CurY - keepCurY_ > PageHeight() - FooterHeight() - HeaderHeight(false))
        EndKeep(keepBand_);
      if (keeping_) {
        NewColumn();
      } else {
        int32_t cut = columnPosition;
        if (headerPosition > 0 &&
            (rowY - headerY) + (deepest - rowY) < PageHeight() - FooterHeight()) {
          // If header and row fit together, the cut starts at the header, so it is not left alone
          // at the bottom. It leaves the reprint list first, or it would appear twice.
          cut = headerPosition;
          if (band->KeepHeader) RemoveFromHeaderList(band->HeaderBand);
          rowY = headerY;
        }
        PreviewPages()->CutObjects(cut);
        NewColumn();
        PreviewPages()->PasteObjects(CurX, CurY);
        // Continues below the pasted row: a row from 900 to 1000 pasted at 60 puts CurY at 160.
        CurY = CurY + deepest - rowY;
      }
    } else {
      CurY = deepest;
    }
    // Once the first row is complete, later rows move without the header.
    headerPosition = 0;
  }
  band->SetCurColumn(band->CurColumn() + 1);
}

// ---- outline ----------------------------------------------------------------------------

void Engine::AddBandOutline(Band* band) {
  if (!band || band->OutlineText.empty() || !PreviewPages()->Outline()) return;
  Report()->CurObject = band->Name();
  const long double height = band->Stretched ? band->StretchedHeight : band->Height();
  // Must be called right after the band is shown, while CurY is at its lower edge: CurY 260 and
  // height 40 give 220.
  const int32_t top = EnginePagesRound(CurY - height);
  if (!band->Visible()) return;
  PreviewPages()->Outline()->AddItem(core::VariantToText(Report()->Calc(band->OutlineText)), top);
  // Noted when an entry was really added, so that OutlineUp leaves a level just for bands that
  // entered one.
  outlinedBands_.push_back(band);
}

void Engine::OutlineUp(Band* band) {
  // A band without an entry, or one dropped by OutlineRoot, changes no level.
  if (outlinedBands_.empty() || outlinedBands_.back() != band) return;
  outlinedBands_.pop_back();
  if (PreviewPages()->Outline()) PreviewPages()->Outline()->LevelUp();
}

void Engine::AddPageOutline() {
  if (page_->OutlineText.empty() || !PreviewPages()->Outline()) return;
  // Page entries stand at the top level, whatever groups are open at the break.
  OutlineRoot();
  PreviewPages()->Outline()->AddItem(core::VariantToText(Report()->Calc(page_->OutlineText)), 0);
}

void Engine::OutlineRoot() {
  if (PreviewPages()->Outline()) PreviewPages()->Outline()->LevelRoot();
  // Emptied together with the return to the root; otherwise the footers of groups still open would
  // step up from levels already left.
  outlinedBands_.clear();
}

}  // namespace qv::report
