// Tables drawn as small ASCII grids, one character per grid column and one line per row:
// '.' is a grid column before the row's first cell or after its last, and a run of one
// letter is one cell spanning as many columns. A lower-case letter is a cell outside
// vertical merges; an upper-case letter starts a vertical merge, and the same letter at the
// same columns of the next row continues it. Drawing a table gives the same notation back.
#pragma once

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp::test {

class AsciiTable {
 public:
  // A table of the drawn rows over new paragraphs "a", "b", ... at the end of the story,
  // added to the story's tables (the story's cell map is not told: see RegisterCells).
  AsciiTable(PieceTable* story, const std::vector<std::string>& rows) : story_(story) {
    int32_t paragraph = story->Paragraphs().Count() - 1;
    auto table = std::make_unique<Table>(story, 0, 0);
    std::map<int32_t, char> above;  // start column -> letter of a merge in the row above
    for (const std::string& line : rows) {
      TableRow* row = table->Rows().AddInternal(std::make_unique<TableRow>(table.get(), 0));
      std::map<int32_t, char> merges;
      size_t column = 0;
      while (column < line.size() && line[column] == '.') ++column;
      if (column > 0) row->SetGridBefore(static_cast<int32_t>(column));
      while (column < line.size() && line[column] != '.') {
        const char letter = line[column];
        size_t end = column;
        while (end < line.size() && line[end] == letter) ++end;
        TableCell* cell = row->Cells().AddInternal(std::make_unique<TableCell>(row));
        if (paragraph > 0 || story->Paragraphs().GetItem(0)->Length() > 1)
          story->InsertParagraph(story->DocumentEndLogPosition());
        story->InsertText(story->DocumentEndLogPosition(), core::U16(std::string(1, letter)));
        paragraph = story->Paragraphs().Count() - 1;
        cell->SetStartParagraphIndex(paragraph);
        cell->SetEndParagraphIndex(paragraph);
        if (end - column > 1) cell->SetColumnSpan(static_cast<int32_t>(end - column));
        if (std::isupper(static_cast<unsigned char>(letter))) {
          const auto it = above.find(static_cast<int32_t>(column));
          cell->SetVerticalMerging(it != above.end() && it->second == letter
                                       ? MergingState::Continue
                                       : MergingState::Restart);
          merges[static_cast<int32_t>(column)] = letter;
        }
        letters_[cell] = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        column = end;
      }
      if (column < line.size()) row->SetGridAfter(static_cast<int32_t>(line.size() - column));
      above = std::move(merges);
    }
    table_ = story->Tables().Add(std::move(table));
    // The story's last paragraph stays outside the table.
    story->InsertParagraph(story->DocumentEndLogPosition());
  }

  Table* Get() const { return table_; }
  // Tells the story's cell map of every cell, as loading a table does.
  void RegisterCells() {
    table_->ForEachCell([&](TableCell& cell) { story_->GetTableCellsManager().AddCell(&cell); });
  }
  TableCell* Cell(int32_t row, int32_t index) const {
    return table_->Rows().Items(row)->Cells().Items(index);
  }
  // A cell added to the table later is drawn with this letter.
  void Name(const TableCell* cell, char letter) { letters_[cell] = letter; }
  // Per row, the merge state of the cell over the grid column: 'R' restart, 'C' continue,
  // '-' none, ' ' no cell there.
  std::string MergeStates(int32_t column) const {
    std::string result;
    for (int32_t r = 0; r < table_->Rows().Count(); ++r) {
      const TableRow* row = table_->Rows().Items(r);
      char state = ' ';
      int32_t position = row->GridBefore();
      for (int32_t c = 0; c < row->Cells().Count() && position <= column; ++c) {
        const TableCell* cell = row->Cells().Items(c);
        position += cell->ColumnSpan();
        if (column < position)
          state = cell->VerticalMerging() == MergingState::Restart    ? 'R'
                  : cell->VerticalMerging() == MergingState::Continue ? 'C'
                                                                      : '-';
      }
      result += state;
    }
    return result;
  }
  // The rows in the notation above; a cell without a letter is drawn '?'.
  std::vector<std::string> Draw() const {
    std::vector<std::string> result;
    for (int32_t r = 0; r < table_->Rows().Count(); ++r) {
      const TableRow* row = table_->Rows().Items(r);
      std::string line(static_cast<size_t>(row->GridBefore()), '.');
      for (int32_t c = 0; c < row->Cells().Count(); ++c) {
        const TableCell* cell = row->Cells().Items(c);
        const auto it = letters_.find(cell);
        char letter = it == letters_.end() ? '?' : it->second;
        if (cell->VerticalMerging() != MergingState::None)
          letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        line.append(static_cast<size_t>(cell->ColumnSpan()), letter);
      }
      line.append(static_cast<size_t>(row->GridAfter()), '.');
      result.push_back(line);
    }
    return result;
  }

 private:
  PieceTable* story_;
  Table* table_ = nullptr;
  std::map<const TableCell*, char> letters_;
};

}  // namespace qv::wp::test
