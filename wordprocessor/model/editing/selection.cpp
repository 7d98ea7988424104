// The selection base.
#include "wordprocessor/model/editing/selection.h"

namespace qv::wp {

CustomSelection::CustomSelection(CustomPieceTable* pieceTable)
    : batchUpdateHelper_(std::make_unique<BatchUpdateHelper>(
          this, BatchUpdateHelper::LifetimeStrategy::Persistent)),
      pieceTable_(pieceTable) {}

}  // namespace qv::wp
