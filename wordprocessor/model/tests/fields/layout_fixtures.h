// A layout service of the tests' own: one page per range of log positions of one story,
// numbered from a given ordinal.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp::test {

class FakeLayoutService : public IDocumentLayoutService {
 public:
  void ResetTemporaryLayout() override {}
  void BeginCreateDocumentModelForExport() override {}
  void EndCreateDocumentModelForExport() override {}
  // As a laid-out document answers: a position before every page is on the first one, a
  // position after every page on none.
  int32_t GetPageOrdinal(CustomPieceTable* pieceTable, int32_t logPosition) override {
    if (pieceTable != story_) return -1;
    for (size_t i = 0; i < pages_.size(); ++i)
      if (logPosition <= pages_[i].second) return firstOrdinal_ + static_cast<int32_t>(i);
    return -1;
  }

  // Both ends of each range are shown on its page.
  void Lay(PieceTable* story, const std::vector<std::pair<int32_t, int32_t>>& pages,
           int32_t firstOrdinal = 1) {
    story_ = story;
    pages_ = pages;
    firstOrdinal_ = firstOrdinal;
  }

 private:
  CustomPieceTable* story_ = nullptr;
  std::vector<std::pair<int32_t, int32_t>> pages_;
  int32_t firstOrdinal_ = 1;
};

}  // namespace qv::wp::test
