// Blocks of bands kept together: one open block at a time, noted by its store position,
// Y, outline entry and anchor, moved whole by the page and column breaks.
#include "reports/engine/aggregates.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"

namespace qv::report {

void Engine::StartKeep(Band* band, int32_t position) {
  // Nothing precedes the first band of a page, so there is nothing to move with it.
  if (keeping_ || (isFirstBand_ && !dynamic_cast<ChildBand*>(band))) return;
  keepCurY_ = CurY;
  keeping_ = true;
  keepBand_ = band;
  keepPosition_ = position >= 0 ? position : PreviewPages()->GetCurPosition();
  keepOutline_ = PreviewPages()->Outline() ? PreviewPages()->Outline()->GetCurPosition() : nullptr;
  keepAnchor_ = PreviewPages()->GetAnchorCurPosition();
  aggregates_->StartKeep();
}

void Engine::EndKeep(Band* band) {
  if (!keeping_ || keepBand_ != band) return;
  keepCurY_ = 0;
  keeping_ = false;
  keepBand_ = nullptr;
  aggregates_->EndKeep();
  keepHeader_ = false;
}

void Engine::BreakAllKeep() {
  CustomEngine::BreakAllKeep();
  if (!keeping_) return;
  keepCurY_ = 0;
  keeping_ = false;
  keepBand_ = nullptr;
  aggregates_->EndKeep();
  keepHeader_ = false;
}

void Engine::MoveKeptNavigation(int32_t newTop) {
  PreviewPages()->ShiftAnchors(keepAnchor_, newTop);
  if (CustomOutline* outline = PreviewPages()->Outline()) outline->ShiftItems(keepOutline_, newTop);
}

}  // namespace qv::report
