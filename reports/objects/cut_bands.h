// The pieces a laid-out table is cut into at page edges (each a band of ready memos with
// the range of leaf indexes it covers), and the grid lines the designer drags: every
// distinct right or bottom edge of laid-out memos with the objects that end there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/components/collection.h"

namespace qv::report {

class Band;
class Component;

class CutBandItem : public platform::components::CollectionItem {
 public:
  CutBandItem();
  ~CutBandItem() override;
  // The band of the piece's memos, owned by the item.
  std::unique_ptr<report::Band> Band;
  int32_t FromIndex = 0;
  int32_t ToIndex = 0;
};

class CutBands : public platform::components::Collection {
 public:
  CutBands();
  // Appends a piece; the collection owns the band from now on.
  CutBandItem* Add(std::unique_ptr<report::Band> band, int32_t fromIndex, int32_t toIndex);
  // Raises the list index error outside the collection.
  CutBandItem* Items(int32_t index) const;
};

class GridLineItem : public platform::components::CollectionItem {
 public:
  // The line's coordinate in report units, absolute on the page.
  long double Coord = 0;
  // The objects whose right (or bottom) edge lies on the line (not owned).
  std::vector<Component*> Objects;
};

class GridLines : public platform::components::Collection {
 public:
  GridLines();
  // Puts the object on the first line less than 1 unit from `coord` (or on a new line at
  // the end); that line moves to `coord`.
  GridLineItem* Add(Component* object, long double coord);
  GridLineItem* Items(int32_t index) const;
};

}  // namespace qv::report
