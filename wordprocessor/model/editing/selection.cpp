// The selection base and selection ranges.
#include "wordprocessor/model/editing/selection.h"

#include <algorithm>

namespace qv::wp {

void SelectionRangeCollection::Sort() {
  std::stable_sort(
      items_.begin(), items_.end(),
      [](const std::unique_ptr<SelectionRange>& a, const std::unique_ptr<SelectionRange>& b) {
        // A negative difference puts the left range first; equal starts give 0, which counts as
        // not less, as the sort requires.
        return CustomSelection::RangeComparer::Shared().Compare(*a, *b) < 0;
      });
}

const CustomSelection::RangeComparer& CustomSelection::RangeComparer::Shared() {
  // Built on the first call; the language makes this happen once even when several threads call.
  static const RangeComparer shared;
  return shared;
}

CustomSelection::CustomSelection(CustomPieceTable* pieceTable)
    : batchUpdateHelper_(std::make_unique<BatchUpdateHelper>(
          this, BatchUpdateHelper::LifetimeStrategy::Persistent)),
      pieceTable_(pieceTable) {}

}  // namespace qv::wp
