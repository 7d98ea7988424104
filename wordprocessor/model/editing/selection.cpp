// The selection base and selection ranges.
#include "wordprocessor/model/editing/selection.h"

#include <algorithm>

namespace qv::wp {

void SelectionRangeCollection::Sort() {
  std::stable_sort(
      items_.begin(), items_.end(),
      [](const std::unique_ptr<SelectionRange>& a, const std::unique_ptr<SelectionRange>& b) {
        return CustomSelection::RangeComparer(*a, *b) < 0;
      });
}

CustomSelection::CustomSelection(CustomPieceTable* pieceTable)
    : batchUpdateHelper_(std::make_unique<BatchUpdateHelper>(
          this, BatchUpdateHelper::LifetimeStrategy::Persistent)),
      pieceTable_(pieceTable) {}

}  // namespace qv::wp
