// The page-area controller and its default state.
#include "wordprocessor/layout/pages/page_area_controller.h"

#include <algorithm>

#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Places page areas by one index kept in the state. Section starts and restarts set that index,
// GetNextPageArea turns it into bounds, asks the page controller for a new page if needed and adds
// the area to the last page, and CompleteCurrentAreaFormatting works out beforehand whether the
// next area will leave the page. Both read the areas of whichever page is last at that moment, so
// the index means something only together with that page. The controller forwards layout calls to
// its state and itself only cuts back or removes areas.
PageAreaCollection* PageAreaControllerState::Areas() const {
  return owner_.Areas();
}

// The start type goes first because it sets the index from which the bounds are computed; in the
// other order the area would get the place of the section before.
void PageAreaControllerState::BeginSectionFormatting(Section& section,
                                                     int32_t currentColumnsCount) {
  ApplySectionStart(section, currentColumnsCount);
  CreateCurrentAreaBounds();
}

// A column start with an unchanged count leaves the index alone: two columns after two go on in
// the page, two after three set it to 0. A section count below 1 is taken as 1, so the 0 passed by
// Reset matches no section and a column start then opens a page.
void DefaultPageAreaControllerState::ApplySectionStart(Section& section,
                                                       int32_t currentColumnsCount) {
  switch (section.GeneralSettings().StartType()) {
    case RichTextSectionStartType::Continuous:
      ApplyContinuousSectionStart(section);
      break;
    case RichTextSectionStartType::Column:
      if (currentColumnsCount != std::max(1, section.Columns().ColumnCount())) nextAreaIndex_ = 0;
      break;
    default:
      nextAreaIndex_ = 0;
      break;
  }
}

namespace {

// How far down the area's content reaches: the last row of each column (a table cell row
// with its cell), the tables laid out in it and the endnotes after it (the page's are all
// above the areas to come); the area's top when it holds nothing.
int32_t PageAreaContentBottom(PageArea& area, const Page* page) {
  int32_t bottom = area.Bounds.Top;
  // Notes tied to a reference column are skipped, so only the others can push the bottom down.
  if (const FootNotePageAreaList* notes = page ? page->InnerFootNotes() : nullptr)
    for (const FootNotePageArea* note : *notes)
      if (!note->ReferenceColumn()) bottom = std::max(bottom, note->Bounds.Bottom);
  for (int32_t i = 0; i < area.Columns().Count(); ++i) {
    Column& column = *area.Columns()[i];
    if (!column.Rows().Empty()) {
      const Row& last = *column.Rows().Last();
      bottom = std::max(bottom, last.Bounds.Bottom);
      if (const TableCellViewInfo* cell = last.IsTableCellRow() ? last.GetCellViewInfo() : nullptr)
        bottom = std::max(bottom, cell->GetBounds().Bottom);
    }
    if (TableViewInfoCollection* tables = column.InnerTables())
      for (int32_t t = 0; t < tables->Count(); ++t)
        bottom = std::max(bottom, (*tables)[t]->GetTableBottom());
  }
  // Content that overhangs the area does not enlarge it: with an area from 100 to 900 and a table
  // reaching 950, the result is 900.
  return std::min(bottom, area.Bounds.Bottom);
}

}  // namespace

void DefaultPageAreaControllerState::ApplyContinuousSectionStart(Section&) {
  PageAreaCollection* areas = Areas();
  PageArea* last = areas ? areas->Last() : nullptr;
  if (!last) {
    nextAreaIndex_ = 0;
    return;
  }
  const int32_t bottom = PageAreaContentBottom(*last, Owner().GetPageController().Pages().Last());
  // The next area takes its top from this bottom, so the area must shrink before new bounds are
  // computed. An area from 100 to 900 with content down to 400 now ends at 400, and the next one
  // starts there.
  last->Bounds.Bottom = bottom;
  for (int32_t i = 0; i < last->Columns().Count(); ++i) {
    core::Rect& column = last->Columns()[i]->Bounds;
    // A column that starts below the new bottom gets zero height rather than a negative one.
    column.Bottom = std::max(column.Top, std::min(column.Bottom, bottom));
  }
  nextAreaIndex_ = areas->Count();
}

bool DefaultPageAreaControllerState::AreaBelowNextAreaIndexExists() const {
  const PageAreaCollection* areas = Areas();
  return areas && areas->Count() > nextAreaIndex_;
}

core::Rect DefaultPageAreaControllerState::CreateCurrentAreaBoundsCore() const {
  core::Rect bounds = Owner().GetPageController().PageClientBounds();
  // Only the top depends on the index; the other sides are the page's. An index beyond the number
  // of areas leaves the full client rectangle.
  if (nextAreaIndex_ > 0) {
    const PageAreaCollection* areas = Areas();
    if (areas && nextAreaIndex_ <= areas->Count())
      bounds.Top = areas->Items(nextAreaIndex_ - 1)->Bounds.Bottom;
  }
  return bounds;
}

PageArea* DefaultPageAreaControllerState::GetNextPageArea(bool keepFloatingObjects) {
  PageController& pages = Owner().GetPageController();
  // After a continuous start below one area the index is 1: the first call adds the second area,
  // and the next call finds two areas, more than 1, and opens a page.
  if (nextAreaIndex_ > 0 && AreaBelowNextAreaIndexExists()) nextAreaIndex_ = 0;
  if (nextAreaIndex_ > 0) {
    CreateCurrentAreaBounds();
    // Less than one unit of height cannot hold an area, so it moves to a new page and takes that
    // page's full bounds.
    if (CurrentAreaBounds().Height() < 1) {
      nextAreaIndex_ = 0;
      pages.GetNextPage(keepFloatingObjects);
      CreateCurrentAreaBounds();
    }
  } else {
    // GetNextPage settles the client bounds only after the header and footer, so the area's bounds
    // are taken once it has returned.
    pages.GetNextPage(keepFloatingObjects);
    CreateCurrentAreaBounds();
  }
  PieceTable* pieceTable = pages.GetPieceTable();
  auto* area =
      new PageArea(pieceTable ? pieceTable->ContentType() : nullptr, pages.CurrentSection());
  area->Bounds = CurrentAreaBounds();
  pages.Pages().Last()->Areas().Add(area);
  return area;
}

CompleteFormattingResult DefaultPageAreaControllerState::CompleteCurrentAreaFormatting() {
  PageController& pages = Owner().GetPageController();
  if (nextAreaIndex_ == 0 || AreaBelowNextAreaIndexExists())
    return pages.CompleteCurrentPageFormatting();
  const core::Rect current = CurrentAreaBounds();
  const core::Rect next = CreateCurrentAreaBoundsCore();
  SetCurrentAreaBounds(current);
  // The same limit as in GetNextPageArea. The two must agree, or a page could be left without its
  // floating objects having been placed.
  if (next.Height() >= 1) return CompleteFormattingResult::Success;
  return pages.CompleteCurrentPageFormatting();
}

void DefaultPageAreaControllerState::RestartFormattingFromTheStartOfSection(
    Section& section, int32_t currentAreaIndex) {
  // For a continuous section this index is provisional: the call below replaces it with the number
  // of areas left on the page, or 0 if there are none.
  nextAreaIndex_ = currentAreaIndex;
  // The areas before the section are laid out again as they were: a continuous section goes
  // below them as in a full layout.
  if (section.GeneralSettings().StartType() == RichTextSectionStartType::Continuous)
    ApplyContinuousSectionStart(section);
  CreateCurrentAreaBounds();
}

void DefaultPageAreaControllerState::RestartFormattingFromTheMiddleOfSection(
    Section&, int32_t currentAreaIndex) {
  nextAreaIndex_ = currentAreaIndex;
  // With index 0 the last area gets back the page's full client height; with index 1 it runs from
  // the bottom of the first area to the page's bottom.
  CreateCurrentAreaBounds();
  // The area the layout goes on in reaches down again (a continuous section after it had
  // ended it at its content).
  if (PageAreaCollection* areas = Areas(); areas && !areas->Empty())
    areas->Last()->Bounds = CurrentAreaBounds();
}

PageAreaController::PageAreaController(PageController& pageController)
    : pageController_(pageController),
      state_(std::make_unique<DefaultPageAreaControllerState>(*this, 0)) {}

PageAreaController::~PageAreaController() = default;

PageAreaCollection* PageAreaController::Areas() const {
  Page* last = pageController_.Pages().Last();
  return last ? &last->Areas() : nullptr;
}

void PageAreaController::ClearInvalidatedContent(FormatterPosition position) {
  PageAreaCollection* areas = Areas();
  if (!areas) return;
  int32_t low = 0;
  int32_t high = areas->Count() - 1;
  int32_t found = -1;
  // The search relies on the areas standing in text order. A position between two areas yields the
  // later one, which is kept: with areas over runs 0 to 5, 10 to 15 and 20 to 25, run 7 gives
  // index 1, and only the third is deleted.
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const PageArea& area = *areas->Items(mid);
    if (position < area.GetFirstFormatterPosition()) {
      high = mid - 1;
    } else if (area.GetLastFormatterPosition() < position) {
      low = mid + 1;
    } else {
      found = mid;
      break;
    }
  }
  const int32_t index = found >= 0 ? found : low;
  if (index + 1 < areas->Count()) areas->DeleteFrom(index + 1);
}

void PageAreaController::RemoveLastPageArea() {
  PageAreaCollection* areas = Areas();
  if (!areas) return;
  if (!areas->Empty()) areas->Delete(areas->Count() - 1);
  // Checked after the deletion, so a page goes together with its only area, and a page that had
  // none goes as well.
  if (areas->Empty()) pageController_.RemoveLastPage();
}

}  // namespace qv::wp
