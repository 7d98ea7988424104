// Cut bands and grid lines over the platform's collection.
#include "reports/objects/cut_bands.h"

#include <cmath>

#include "reports/model/bands/band.h"

namespace qv::report {

namespace pc = platform::components;

// Wraps the platform's untyped collection in typed lists. Each constructor hands the base a
// factory for its own item type, which is what makes the unchecked static_cast in Add and Items
// valid.
CutBandItem::CutBandItem() = default;
CutBandItem::~CutBandItem() = default;

CutBands::CutBands() : pc::Collection([] { return std::make_unique<CutBandItem>(); }) {}

CutBandItem* CutBands::Add(std::unique_ptr<report::Band> band, int32_t fromIndex, int32_t toIndex) {
  auto* item = static_cast<CutBandItem*>(pc::Collection::Add());
  item->Band = std::move(band);
  item->FromIndex = fromIndex;
  item->ToIndex = toIndex;
  return item;
}

CutBandItem* CutBands::Items(int32_t index) const {
  return static_cast<CutBandItem*>(pc::Collection::Items(index));
}

GridLines::GridLines() : pc::Collection([] { return std::make_unique<GridLineItem>(); }) {}

GridLineItem* GridLines::Add(Component* object, long double coord) {
  GridLineItem* line = nullptr;
  // The first line within reach wins and then moves, so near edges can chain: 10, 10.6 and 11.2
  // share one line, which ends at 11.2. Lines keep insertion order, not coordinate order.
  for (int32_t i = 0; i < Count() && !line; ++i)
    if (std::fabs(Items(i)->Coord - coord) < 1) line = Items(i);
  if (!line) line = static_cast<GridLineItem*>(pc::Collection::Add());
  line->Coord = coord;
  line->Objects.push_back(object);
  return line;
}

GridLineItem* GridLines::Items(int32_t index) const {
  return static_cast<GridLineItem*>(pc::Collection::Items(index));
}

}  // namespace qv::report
