// A layout service of the tests' own: one page per range of log positions of one story,
// numbered from a given ordinal, each page one area, column, row and box.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "wordprocessor/layout/document_layout.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp::test {

class FakeLayoutService : public IDocumentLayoutService {
 public:
  void ResetTemporaryLayout() override {}
  void BeginCreateDocumentModelForExport() override {}
  void EndCreateDocumentModelForExport() override {}
  DocumentLayout* GetLayoutCalculatedDocument() override { return &layout; }

  // Both ends of each range are shown on its page.
  void Lay(PieceTable* story, const std::vector<std::pair<int32_t, int32_t>>& pages,
           int32_t firstOrdinal = 1) {
    layout.Pages.clear();
    for (const auto& [first, last] : pages) {
      auto page = std::make_unique<Page>();
      page->PageIndex = static_cast<int32_t>(layout.Pages.size());
      page->PageOrdinal = firstOrdinal + page->PageIndex;
      auto area = std::make_unique<PageArea>(story);
      auto column = std::make_unique<Column>();
      auto row = std::make_unique<Row>();
      auto box = std::make_unique<Box>();
      box->StartPos = ToFormatter(story, first);
      box->EndPos = ToFormatter(story, last);
      row->Boxes.push_back(std::move(box));
      column->Rows.push_back(std::move(row));
      area->Columns.push_back(std::move(column));
      page->Areas.push_back(std::move(area));
      layout.Pages.push_back(std::move(page));
    }
  }

  DocumentLayout layout;

 private:
  static FormatterPosition ToFormatter(PieceTable* story, int32_t logPosition) {
    const DocumentModelPosition p = DocumentModelPosition::FromLogPosition(story, logPosition);
    return FormatterPosition::Create(p.RunIndex, p.RunOffset(), 0);
  }
};

}  // namespace qv::wp::test
