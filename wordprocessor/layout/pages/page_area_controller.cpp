// The page-area controller and its default state.
#include "wordprocessor/layout/pages/page_area_controller.h"

#include <algorithm>

#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

PageAreaCollection* PageAreaControllerState::Areas() const {
  return owner_.Areas();
}

void PageAreaControllerState::BeginSectionFormatting(Section& section,
                                                     int32_t currentColumnsCount) {
  ApplySectionStart(section, currentColumnsCount);
  CreateCurrentAreaBounds();
}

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

core::Rect DefaultPageAreaControllerState::CreateCurrentAreaBoundsCore() const {
  core::Rect bounds = Owner().GetPageController().PageClientBounds();
  if (nextAreaIndex_ > 0) {
    const PageAreaCollection* areas = Areas();
    if (areas && nextAreaIndex_ <= areas->Count())
      bounds.Top = areas->Items(nextAreaIndex_ - 1)->Bounds.Bottom;
  }
  return bounds;
}

PageArea* DefaultPageAreaControllerState::GetNextPageArea(bool keepFloatingObjects) {
  PageController& pages = Owner().GetPageController();
  if (nextAreaIndex_ > 0) {
    CreateCurrentAreaBounds();
    if (CurrentAreaBounds().Height() < 1) {
      nextAreaIndex_ = 0;
      pages.GetNextPage(keepFloatingObjects);
      CreateCurrentAreaBounds();
    }
  } else {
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
  if (nextAreaIndex_ == 0) return pages.CompleteCurrentPageFormatting();
  const core::Rect current = CurrentAreaBounds();
  const core::Rect next = CreateCurrentAreaBoundsCore();
  SetCurrentAreaBounds(current);
  if (next.Height() >= 1) return CompleteFormattingResult::Success;
  return pages.CompleteCurrentPageFormatting();
}

void DefaultPageAreaControllerState::RestartFormattingFromTheStartOfSection(
    Section&, int32_t currentAreaIndex) {
  nextAreaIndex_ = currentAreaIndex;
  CreateCurrentAreaBounds();
}

void DefaultPageAreaControllerState::RestartFormattingFromTheMiddleOfSection(
    Section&, int32_t currentAreaIndex) {
  nextAreaIndex_ = currentAreaIndex;
  CreateCurrentAreaBounds();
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
  if (areas->Empty()) pageController_.RemoveLastPage();
}

}  // namespace qv::wp
