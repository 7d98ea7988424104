// Vertical bands: a horizontal band crossing vertical data bands prints, for every
// vertical record, a copy of the objects lying in the crossing, from left to right; cells
// past the page's right edge go on the following prepared pages (or widen an endless
// page). At the end of the run the objects the band tree moved go back.
#include "platform/components/type_info.h"
#include "reports/engine/aggregates.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/model/views/view.h"

namespace qv::report {

// Runs the vertical bands once and leaves their cells as extra objects at the end of the master
// band. The object count is stored first, so that PrepareObjects does not evaluate the added cells
// again and UnStretch can delete them.
void Engine::PrepareVerticalBands(Band* band) {
  vMasterBand_ = band;
  band->SetOriginalObjectsCount(band->ObjectCount());
  band->AllowSplit = false;
  const int32_t page = PreviewPages()->CurPage;
  vHeaderList_.Clear();
  // Holds the object index at which each page's share starts, closed by the final count. With 3
  // own objects, 4 cells on the first page and 6 on the next it ends as 0, 7, 13.
  vPageList_.assign(1, 0);
  CurVColumn = 0;
  RunVerticalBands(page_->VerticalSubBands());
  vPageList_.push_back(band->ObjectCount());
  PreviewPages()->CurPage = page;
}

void Engine::RunVerticalBands(const std::vector<Band*>& list) {
  if (Terminated()) return;
  for (Band* item : list) {
    auto* b = dynamic_cast<DataBand*>(item);
    DataSet* ds = b ? b->GetDataSet() : nullptr;
    if (!ds) continue;
    ds->First();
    b->LineN = 1;
    b->LineThrough = 1;
    b->SetCurColumn(1);
    CurLine = 1;
    CurLineThrough = 1;
    ResetBandDuplicates(b);
    // Header and footer depend on a first record being found, so an empty dataset prints neither.
    bool any = false;
    while (!ds->Eof()) {
      if (!any) {
        ShowBand(b->HeaderBand);
        AddToVHeaderList(b->HeaderBand);
        if (b->Group) ShowGroupHeaders(b, b->Group, true, 0);
      } else if (b->Group) {
        long double rowY = 0;
        int32_t columnPosition = 0;
        CheckGroups(b, b->Group, rowY, columnPosition);
      }
      any = true;
      // The run over the sub-bands at the end of the previous record set these counters for its
      // own bands, so they are loaded again from this band.
      CurLine = b->LineN;
      CurLineThrough = b->LineThrough;
      ShowBand(b);
      NotifyObjects(b);
      ++b->LineN;
      ++b->LineThrough;
      RunVerticalBands(b->SubBands());
      if (b->FooterAfterEach) ShowBand(b->FooterBand);
      ds->Next();
      // LineN already counts the next record here: with a RowCount of 3 it is 4 after the third
      // record, and the loop ends. A RowCount of 0 sets no limit.
      if ((b->RowCount() != 0 && b->RowCount() < b->LineN) || Terminated()) break;
    }
    if (b->Group) ShowGroupFooters(b->Group, 0, b);
    if (any) {
      RemoveFromVHeaderList(b->HeaderBand);
      if (!b->FooterAfterEach) ShowBand(b->FooterBand);
    }
    if (Terminated()) return;
  }
}

void Engine::ShowVerticalBand(Band* band) {
  report::Report& report = *Report();
  const bool data = dynamic_cast<DataBand*>(band) != nullptr;
  const bool footer = dynamic_cast<Footer*>(band) || dynamic_cast<GroupFooter*>(band);
  if (data) ++CurVColumn;
  curBand_ = footer ? band : vMasterBand_;
  report.CurObject = band->Name();
  band->BeforePrint();
  report.DoBeforePrint(band);
  if (band->Visible() && vMasterBand_) {
    // The first record never forces a page, otherwise the run would start with an empty one.
    const bool forced = band->StartNewPage && band->LineThrough > 1;
    if (CurX + band->Width() > PageWidth || forced) {
      if (!page_->EndlessWidth || forced) {
        // A forced break on an endless page first records the width reached so far, turned back
        // into paper units by dividing by K(), and then starts again from the normal paper width.
        const long double k = K();
        if (page_->EndlessWidth) {
          PreviewPages()->UpdatePageDimension(
              PreviewPages()->Count() - 1,
              PageWidth / k + page_->LeftMargin() + page_->RightMargin(),
              PageHeight() / k + page_->TopMargin() + page_->BottomMargin(), page_->Orientation());
          PageWidth = (page_->PaperWidth() - page_->LeftMargin() - page_->RightMargin()) * k;
        }
        // The cells go on on the next prepared page.
        if (PreviewPages()->CurPage + 1 < PreviewPages()->Count())
          ++PreviewPages()->CurPage;
        else
          PreviewPages()->AddPage(page_);
        CurX = 0;
        // Recorded before the headers are repeated, so their cells fall into the new page's share.
        vPageList_.push_back(vMasterBand_->ObjectCount());
        for (int32_t i = 0; i < vHeaderList_.Count(); ++i)
          ShowBand(vHeaderList_.GetItems(i).ItemBand);
      } else {
        // With a PageWidth of 700, CurX at 600 and a band 150 wide, the page becomes 850 wide and
        // CurX is kept.
        PageWidth += band->Width();
      }
    }
    // The objects lying in the crossing with the master band print once per record.
    for (int32_t i = 0; i < band->ObjectCount(); ++i) {
      auto* view = dynamic_cast<View*>(band->ObjectAt(i));
      if (!view || view->OriginalBand() != vMasterBand_) continue;
      report.CurObject = view->Name();
      view->BeforePrint();
      report.DoBeforePrint(view);
      report.SetSelfValue(view);
      view->GetData();
      // The copy is taken after GetData and before AfterPrint, so it carries this record's content
      // while the view itself is used again for the next record.
      auto* copy = dynamic_cast<Component*>(view->GetClassInfo().Create(vMasterBand_));
      if (copy) {
        if (view->RfComponentStyle().Has(ComponentStyleFlag::ObjectsContainer)) {
          copy->AssignAllWithOriginals(view);
        } else {
          copy->Assign(*view);
          copy->AssignOriginals(view);
        }
        // The view's Left is relative to its vertical band: 10 becomes 170 when CurX is 160.
        copy->SetLeft(copy->Left() + CurX);
      }
      view->AfterPrint();
    }
    CurX += band->Width();
  }
  report.DoAfterPrint(band);
  band->AfterPrint();
  // Footers reset their aggregates only here, after their own objects have been evaluated.
  if (data && vMasterBand_)
    aggregates_->AddValue(vMasterBand_, CurVColumn);
  else if (footer)
    ResetBandAggregates(band, ProcessAtMode::Default);
}

// Prints the master band once per page share recorded in vPageList_, with only that share's
// objects in it. The band's own objects lie in the first share, so they print on the first page
// only.
void Engine::ShowVerticalMasterBand(long double startX) {
  Band* band = vMasterBand_;
  CustomPreviewPages& pages = *PreviewPages();
  const int32_t page = pages.CurPage;
  const long double y = CurY;
  pages.AddPageAction = AddPageAction::apWriteOver;
  // The full list is kept in order because UnStretch later deletes the cells by their position at
  // the end.
  std::vector<Component*> objects;
  for (int32_t i = 0; i < band->ObjectCount(); ++i) objects.push_back(band->ObjectAt(i));
  struct GiveBack {
    Band* B;
    std::vector<Component*>& Objects;
    CustomPreviewPages& Pages;
    ~GiveBack() {
      B->Objects().Clear();
      for (Component* c : Objects) B->Objects().Add(c);
      Pages.AddPageAction = AddPageAction::apAdd;
    }
  } giveBack{band, objects, pages};
  const size_t spans = vPageList_.size() - 1;
  for (size_t k = 0; k < spans; ++k) {
    const auto first = static_cast<size_t>(std::max(vPageList_[k], 0));
    const auto end = std::min(static_cast<size_t>(std::max(vPageList_[k + 1], 0)), objects.size());
    band->Objects().Clear();
    for (size_t i = first; i < end; ++i) band->Objects().Add(objects[i]);
    pages.AddObject(band);
    if (k + 1 == spans) {
      // A row that continued on further pages finishes the last one.
      if (spans > 1) EndPage();
    } else {
      // The flag is raised only around NewPage and then gets its earlier value back, so a caller's
      // setting survives.
      const bool dontShow = dontShowHeaders_;
      dontShowHeaders_ = true;
      NewPage();
      dontShowHeaders_ = dontShow;
    }
  }
  // The bands that follow continue from the page where this row began.
  pages.CurPage = page;
  CurY = y;
  CurX = startX;
}

void Engine::AddToVHeaderList(Band* band) {
  bool reprint = false;
  if (auto* h = dynamic_cast<Header*>(band)) reprint = h->ReprintOnNewPage;
  if (auto* g = dynamic_cast<GroupHeader*>(band)) reprint = g->ReprintOnNewPage;
  if (reprint) vHeaderList_.AddItem(band, 0, false);
}

void Engine::RemoveFromVHeaderList(Band* band) {
  if (band) vHeaderList_.RemoveItem(band);
}

void Engine::RestoreVerticalObjects() {
  // Back in the reverse order of the moves, each to its old place, so the horizontal
  // bands end with their objects as they were; this covers vertical data, header, footer
  // and group bands alike.
  std::vector<MovedVerticalObject> moved;
  moved.swap(movedVertical_);
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    Component* object = it->Object;
    // An object that has since been given another parent is left where it is.
    if (object->Parent() != it->Into) continue;
    object->SetOriginalBand(nullptr);
    object->SetParent(it->From);
    // Turns the position back from the vertical band's coordinates: with that band at 200, a Left
    // of 10 becomes 210.
    object->SetLeft(object->Left() + it->Into->Left());
    const int32_t now = it->From->Objects().IndexOf(object);
    if (it->Index >= 0 && now >= 0 && now != it->Index && it->Index < it->From->ObjectCount())
      it->From->Objects().Move(now, it->Index);
  }
}

}  // namespace qv::report
