// The multi-selection over the model's selection: ranges are sorted, clipped to the story,
// joined where they touch, split at table rows until nothing changes, grouped into blocks
// of rows and checked against each other, the current items and the table rules before
// one model update adds them and reports the selection's change.
#include "wordprocessor/api/native_selections.h"

#include <algorithm>
#include <utility>

#include "core/exception.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

constexpr char16_t kSelectionsIntersect[] = u"Specified selections intersect.";
constexpr char16_t kSelectionMeetsCurrent[] =
    u"Current selection and the specified selection intersect.";
constexpr char16_t kSelectionMoreThanOneRow[] =
    u"A selection range should include not more than one row";
constexpr char16_t kSelectionFirstCellMerged[] =
    u"The first cell in the selected range continues the vertical merge, which is not allowed "
    u"in a selection collection.";
constexpr char16_t kSelectionLastCellMerged[] =
    u"The last cell in the selected range continues the vertical merge, which is not allowed "
    u"in a selection collection.";
constexpr char16_t kSelectionPartialCells[] = u"Partially selected cells are not allowed.";
constexpr char16_t kSelectionWholeRow[] =
    u"The selection extends outside the table, so the entire row must be selected.";

// A range by its stored ends, which give the direction of the item it becomes.
struct SelectionSpan {
  int32_t Start = 0;
  int32_t End = 0;
  int32_t Low() const { return std::min(Start, End); }
  int32_t High() const { return std::max(Start, End); }
  int32_t Length() const { return High() - Low(); }
};

// Where a range stands in its block of rows; the vertical-merge rules depend on it.
enum class SelectionRangeKind { Single, First, Middle, Last };

using SelectionGroups = std::vector<std::vector<SelectionSpan>>;

SelectionRangeKind SelectionKindInGroup(size_t index, size_t count) {
  if (count == 1) return SelectionRangeKind::Single;
  if (index == 0) return SelectionRangeKind::First;
  return index + 1 == count ? SelectionRangeKind::Last : SelectionRangeKind::Middle;
}

int32_t SelectionCellLevel(const TableCell* cell) {
  return cell->GetTable()->NestedLevel();
}

TableCell* SelectionParentCell(const TableCell* cell) {
  return cell->GetTable()->ParentCell();
}

bool SelectionContinuesMerge(const TableCell* cell) {
  return cell && cell->VerticalMerging() == MergingState::Continue;
}

// Non-empty intervals ordered by their low ends, with the highest end of every prefix, so
// that a range is tested against all of them by one binary search.
class SelectionSpanIndex {
 public:
  // Intervals are added with non-decreasing low ends.
  void Append(int32_t low, int32_t high) {
    lows_.push_back(low);
    highs_.push_back(highs_.empty() ? high : std::max(highs_.back(), high));
  }
  void Build(std::vector<std::pair<int32_t, int32_t>> spans) {
    std::sort(spans.begin(), spans.end());
    for (const auto& [low, high] : spans) Append(low, high);
  }
  // Whether [low, high) meets one of the intervals: overlaps it, or, when empty, lies
  // inside it or at one of its edges.
  bool Meets(int32_t low, int32_t high) const {
    const auto last = low == high ? std::upper_bound(lows_.begin(), lows_.end(), low)
                                  : std::lower_bound(lows_.begin(), lows_.end(), high);
    if (last == lows_.begin()) return false;
    const int32_t reach = highs_[static_cast<size_t>(last - lows_.begin()) - 1];
    return low == high ? reach >= low : reach > low;
  }

 private:
  std::vector<int32_t> lows_;
  std::vector<int32_t> highs_;
};

// The table structure of the selection's story, looked up by log position.
class SelectionTableRules {
 public:
  SelectionTableRules(PieceTable* story, int32_t storyEnd) : story_(story), storyEnd_(storyEnd) {}

  // The innermost cell of the paragraph holding the position; none at the story's end.
  TableCell* CellAt(int32_t logPosition) const {
    if (logPosition < 0 || logPosition == storyEnd_) return nullptr;
    const int32_t index = story_->FindParagraphIndex(logPosition);
    if (index < 0) return nullptr;
    auto* paragraph = static_cast<const Paragraph*>(story_->Paragraphs().GetItem(index));
    return static_cast<TableCell*>(paragraph->GetCellCore());
  }

  // The cell, or the ancestor cell holding it, whose table is at the nesting level.
  static TableCell* CellAtLevel(TableCell* cell, int32_t level) {
    if (!cell || level < 0 || SelectionCellLevel(cell) < level) return nullptr;
    while (cell && SelectionCellLevel(cell) > level) cell = SelectionParentCell(cell);
    return cell;
  }

  // A start-side and an end-side cell at levels where they can be compared.
  std::pair<TableCell*, TableCell*> NormalizeCellPair(TableCell* x, TableCell* y) const {
    if (!x && !y) return {nullptr, nullptr};
    if (!y) return {CellAtLevel(x, 0), nullptr};
    if (!x) return {nullptr, CellAtLevel(y, 0)};
    if (x->GetTable() == y->GetTable()) return {x, y};
    TableCell* a = x;
    TableCell* b = y;
    while (a && b && SelectionCellLevel(a) > SelectionCellLevel(b)) a = SelectionParentCell(a);
    while (a && b && SelectionCellLevel(b) > SelectionCellLevel(a)) b = SelectionParentCell(b);
    while (a && b && a->GetTable() != b->GetTable()) {
      a = SelectionParentCell(a);
      b = SelectionParentCell(b);
    }
    if (!a || !b) return {CellAtLevel(x, 0), CellAtLevel(y, 0)};
    const int32_t levelX = SelectionCellLevel(x);
    const int32_t levelY = SelectionCellLevel(y);
    if (levelY > levelX && CellAtLevel(y, levelX) == x) return {x, CellAtLevel(y, levelX + 1)};
    if (levelX > levelY && CellAtLevel(x, levelY) == y) return {CellAtLevel(x, levelY + 1), y};
    const int32_t common = SelectionCellLevel(a);
    TableCell* first = CellAtLevel(x, common);
    TableCell* second = CellAtLevel(y, common);
    if (first == second) return {CellAtLevel(x, common + 1), CellAtLevel(y, common + 1)};
    return {first, second};
  }

  // The last cell a range ending at `end` really reaches.
  TableCell* EffectiveEndCell(TableCell* a, TableCell* b, int32_t end) const {
    TableCell* before = CellAt(end - 1);
    if (!b) return before;
    if (end != CellStart(b) && CellAtLevel(before, SelectionCellLevel(b)) == b) return b;
    return a ? CellAtLevel(before, SelectionCellLevel(a)) : before;
  }

  int32_t ParagraphStart(int32_t index) const {
    return story_->Paragraphs().GetItem(index)->LogPosition();
  }
  int32_t CellStart(const TableCell* cell) const {
    return ParagraphStart(cell->StartParagraphIndex());
  }
  int32_t RowStart(const Table* table, int32_t row) const {
    return CellStart(table->Rows().Items(row)->FirstCell());
  }
  int32_t TableStart(const Table* table) const {
    return ParagraphStart(table->StartParagraphIndex());
  }
  // One past the end of the last cell's last paragraph.
  int32_t TableEnd(const Table* table) const {
    const auto* last = story_->Paragraphs().GetItem(table->EndParagraphIndex());
    return last->LogPosition() + last->Length();
  }
  bool IsParagraphStart(int32_t logPosition) const {
    const int32_t index = story_->FindParagraphIndex(logPosition);
    return index >= 0 && ParagraphStart(index) == logPosition;
  }

  // Splitting passes until one changes nothing; then ranges ending inside a cell of
  // another table are cut at that cell's start, the tails split again.
  std::vector<SelectionSpan> SplitRangesAtTables(std::vector<SelectionSpan> spans) const {
    std::vector<SelectionSpan> result;
    std::vector<SelectionSpan> work = SplitPasses(std::move(spans));
    while (!work.empty()) {
      std::vector<SelectionSpan> tails;
      for (const SelectionSpan& span : work) {
        const int32_t start = span.Low();
        const int32_t end = span.High();
        auto [a, b] = NormalizeCellPair(CellAt(start), CellAt(end));
        // A range ending inside a cell of its own table stays whole, so that the row rule
        // refuses the partly selected cell.
        if (b && a != b && (!a || a->GetTable() != b->GetTable()) &&
            EffectiveEndCell(a, b, end) == b) {
          const int32_t cut = CellStart(b);
          if (cut > start && cut < end) {
            result.push_back({start, cut});
            tails.push_back({cut, end});
            continue;
          }
        }
        result.push_back(span);
      }
      work = tails.empty() ? std::vector<SelectionSpan>{} : SplitPasses(std::move(tails));
    }
    std::stable_sort(
        result.begin(), result.end(),
        [](const SelectionSpan& x, const SelectionSpan& y) { return x.Low() < y.Low(); });
    return result;
  }

  // Consecutive ranges over the same block of cells in following rows form one group.
  SelectionGroups GroupRowBlocks(const std::vector<SelectionSpan>& spans) const {
    SelectionGroups groups;
    size_t i = 0;
    while (i < spans.size()) {
      groups.push_back({spans[i]});
      const auto [a, b] = GroupCells(spans[i]);
      size_t next = i + 1;
      if (a && b && a->Row() == b->Row()) {
        const auto width = BlockWidth(a, b);
        const int32_t indexInRow = a->IndexInRow();
        TableCell* previous = a;
        for (; next < spans.size(); ++next) {
          const auto [nextA, nextB] = GroupCells(spans[next]);
          if (!nextA || !nextB || nextA->Row() != nextB->Row()) break;
          if (nextA->GetTable() != previous->GetTable() ||
              nextA->RowIndex() != previous->RowIndex() + 1 || nextA->IndexInRow() != indexInRow)
            break;
          const auto nextWidth = BlockWidth(nextA, nextB);
          if (nextWidth.first != width.first && nextWidth.second != width.second) break;
          groups.back().push_back(spans[next]);
          previous = nextA;
        }
      }
      i = next;
    }
    return groups;
  }

  // The table rules of one range.
  void ValidateRange(const SelectionSpan& span, SelectionRangeKind kind) const {
    const int32_t start = span.Low();
    const int32_t end = span.High();
    TableCell* startCell = CellAt(start);
    TableCell* endCell = CellAt(end);
    if (startCell == endCell) return;
    auto [a, b] = NormalizeCellPair(startCell, endCell);
    TableCell* c = EffectiveEndCell(a, b, end);
    if (!a && !b && !c) return;
    // A range ending exactly where a table (nested in its cell) begins.
    if (c == a && b && (a ? SelectionParentCell(b) == a : SelectionCellLevel(b) == 0)) return;
    if (c != b) b = nullptr;
    if (a && c && a->GetTable() == c->GetTable()) {
      ValidateRow(a, b, c, start, end, kind);
      return;
    }
    const bool siblings =
        a && c && SelectionParentCell(a) == SelectionParentCell(c);  // different tables here
    const bool leaving = siblings || (a && c && SelectionParentCell(a) == c) || (a && !c);
    const bool entering = siblings || (a && c && SelectionParentCell(c) == a) || (!a && c);
    if (leaving) ValidateRowStart(a, start);
    if (entering) {
      TableCell* last = nullptr;
      if (b) {
        if (end != CellStart(b)) RaiseInvalidOperation(kSelectionPartialCells);
        last = b->Previous();
      } else {
        last = siblings ? NormalizeCellPair(a, CellAt(end - 1)).second : CellAt(end - 1);
      }
      ValidateRowEnd(last);
    }
  }

 private:
  std::vector<SelectionSpan> SplitPasses(std::vector<SelectionSpan> spans) const {
    for (;;) {
      std::vector<SelectionSpan> pieces;
      pieces.reserve(spans.size());
      for (const SelectionSpan& span : spans) SplitRange(span, pieces);
      const bool unchanged = pieces.size() == spans.size();
      spans = std::move(pieces);
      if (unchanged) return spans;
    }
  }

  void SplitRange(const SelectionSpan& span, std::vector<SelectionSpan>& out) const {
    const int32_t start = span.Low();
    const int32_t end = span.High();
    TableCell* startCell = CellAt(start);
    TableCell* endCell = CellAt(end);
    if (startCell == endCell) {
      out.push_back(span);
      return;
    }
    const auto [a, b] = NormalizeCellPair(startCell, endCell);
    TableCell* c = EffectiveEndCell(a, b, end);
    if (c == a) {
      out.push_back(span);
      return;
    }
    Table* tableA = a ? a->GetTable() : nullptr;
    Table* tableC = c ? c->GetTable() : nullptr;
    if (a && c && tableA == tableC) {
      if (a->RowIndex() != c->RowIndex())
        SplitAtRows(span, tableA, a->RowIndex() + 1, c->RowIndex(), out);
      else
        out.push_back(span);
    } else if (a && c && tableA->ParentCell() == tableC->ParentCell()) {
      SplitOverSiblingTables(span, a, c, out);
    } else if (a && c && tableC->ParentCell() == a) {
      SplitAtRows(span, tableC, 0, c->RowIndex(), out);
    } else if ((a && c && tableA->ParentCell() == c) || (a && !c)) {
      SplitAtRows(span, tableA, a->RowIndex() + 1, tableA->Rows().Count() - 1, out);
    } else if (!a && c) {
      SplitAtRows(span, tableC, 0, c->RowIndex(), out);
    } else {
      out.push_back(span);
    }
  }

  // The range cut at the starts of rows first..last and, when it reaches beyond the table,
  // at the table's end; empty pieces are left out.
  void SplitAtRows(const SelectionSpan& span, const Table* table, int32_t first, int32_t last,
                   std::vector<SelectionSpan>& out) const {
    const int32_t end = span.High();
    int32_t from = span.Low();
    for (int32_t row = std::max(first, 0); row <= last && row < table->Rows().Count(); ++row) {
      const int32_t cut = RowStart(table, row);
      if (cut >= end) break;
      if (cut <= from) continue;
      out.push_back({from, cut});
      from = cut;
    }
    if (from >= end) return;
    const int32_t tableEnd = TableEnd(table);
    if (tableEnd > from && tableEnd < end) {
      out.push_back({from, tableEnd});
      out.push_back({tableEnd, end});
    } else {
      out.push_back({from, end});
    }
  }

  // From a's table over the tables between, each split at its rows, to c's table.
  void SplitOverSiblingTables(const SelectionSpan& span, TableCell* a, TableCell* c,
                              std::vector<SelectionSpan>& out) const {
    const Table* tableA = a->GetTable();
    const Table* tableC = c->GetTable();
    std::vector<SelectionSpan> pieces;
    SplitAtRows(span, tableA, a->RowIndex() + 1, tableA->Rows().Count() - 1, pieces);
    const Table* current = tableA;
    while (current != tableC && !pieces.empty()) {
      SelectionSpan rest = pieces.back();
      pieces.pop_back();
      const Table* next = tableC;
      if (TableCell* at = CellAtLevel(CellAt(rest.Low()), SelectionCellLevel(a))) {
        next = at->GetTable();
      } else {
        // The text between the tables becomes a piece of its own.
        const int32_t cut = TableStart(tableC);
        if (cut > rest.Low() && cut < rest.High()) {
          pieces.push_back({rest.Low(), cut});
          rest = {cut, rest.High()};
        }
      }
      if (next == current) {
        pieces.push_back(rest);
        break;
      }
      const int32_t last = next == tableC ? c->RowIndex() : next->Rows().Count() - 1;
      SplitAtRows(rest, next, 1, last, pieces);
      current = next;
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
  }

  // The start and end cells for grouping: an end at a cell start, or outside tables at a
  // paragraph start that is not the story's end, counts as ending before it.
  std::pair<TableCell*, TableCell*> GroupCells(const SelectionSpan& span) const {
    const int32_t end = span.High();
    TableCell* endCell = CellAt(end);
    const bool endsBefore =
        endCell ? end == CellStart(endCell) : end != storyEnd_ && end > 0 && IsParagraphStart(end);
    if (endsBefore) endCell = CellAt(end - 1);
    return NormalizeCellPair(CellAt(span.Low()), endCell);
  }

  // The cells from a to b less one, and the sum of their column spans.
  static std::pair<int32_t, int32_t> BlockWidth(const TableCell* a, const TableCell* b) {
    const int32_t from = std::min(a->IndexInRow(), b->IndexInRow());
    const int32_t to = std::max(a->IndexInRow(), b->IndexInRow());
    int32_t spans = 0;
    const TableCellCollection& cells = a->Row()->Cells();
    for (int32_t i = from; i <= to; ++i) spans += cells.Items(i)->ColumnSpan();
    return {to - from, spans};
  }

  void ValidateRow(const TableCell* a, const TableCell* b, const TableCell* c, int32_t start,
                   int32_t end, SelectionRangeKind kind) const {
    if (a->RowIndex() != c->RowIndex()) RaiseInvalidOperation(kSelectionMoreThanOneRow);
    const bool opens = kind == SelectionRangeKind::Single || kind == SelectionRangeKind::First;
    const bool closes = kind == SelectionRangeKind::Single || kind == SelectionRangeKind::Last;
    if (SelectionContinuesMerge(a) && opens) RaiseInvalidOperation(kSelectionFirstCellMerged);
    if (start != CellStart(a) || (b && end != CellStart(b)))
      RaiseInvalidOperation(kSelectionPartialCells);
    const TableCell* last = b ? b->Previous() : c;
    if (SelectionContinuesMerge(last) && closes) RaiseInvalidOperation(kSelectionLastCellMerged);
  }

  // Leaving a table: the range takes its row from the row's first cell outside merges.
  void ValidateRowStart(const TableCell* a, int32_t start) const {
    const TableCellCollection& cells = a->Row()->Cells();
    const TableCell* first = nullptr;
    for (int32_t i = 0; i < cells.Count() && !first; ++i)
      if (!SelectionContinuesMerge(cells.Items(i))) first = cells.Items(i);
    if (a != first) {
      if (SelectionContinuesMerge(a)) RaiseInvalidOperation(kSelectionFirstCellMerged);
      RaiseInvalidOperation(kSelectionWholeRow);
    }
    if (start != CellStart(a)) RaiseInvalidOperation(kSelectionPartialCells);
  }

  // Entering a table: the range ends with its row's last cell outside merges.
  void ValidateRowEnd(const TableCell* last) const {
    if (!last) return;
    if (SelectionContinuesMerge(last)) RaiseInvalidOperation(kSelectionLastCellMerged);
    const TableCellCollection& cells = last->Row()->Cells();
    const TableCell* lastOutside = nullptr;
    for (int32_t i = cells.Count() - 1; i >= 0 && !lastOutside; --i)
      if (!SelectionContinuesMerge(cells.Items(i))) lastOutside = cells.Items(i);
    if (last != lastOutside) RaiseInvalidOperation(kSelectionWholeRow);
  }

  PieceTable* story_;
  int32_t storyEnd_;
};

// The selection's story and what the checks need of the document.
struct SelectionContext {
  DocumentModel* Model;
  Selection* ModelSelection;
  PieceTable* Story;
  // The main story's length: a position there lies in no cell.
  int32_t StoryEnd;
  // Where ranges are clipped.
  int32_t Limit;
};

SelectionContext SelectionContextOf(NativeDocument* document) {
  NativeSubDocument::CheckValid(document);
  DocumentModel* model = document->GetDocumentModel();
  auto* story = static_cast<PieceTable*>(model->GetActivePieceTableCore());
  if (!story) story = document->GetPieceTable();
  const int32_t storyEnd = document->GetPieceTable()->DocumentEndLogPosition() + 1;
  const int32_t limit = story->IsMain() ? storyEnd : story->DocumentEndLogPosition();
  return {model, model->GetSelection(), story, storyEnd, limit};
}

// Sorted, clipped to the story, touching ones joined, empty ones dropped, split at table
// structure and grouped.
SelectionGroups PrepareSelectionRanges(const SelectionContext& context,
                                       const SelectionTableRules& rules,
                                       std::vector<SelectionSpan> spans) {
  std::stable_sort(spans.begin(), spans.end(), [](const SelectionSpan& x, const SelectionSpan& y) {
    return x.Low() < y.Low();
  });
  for (SelectionSpan& span : spans) {
    if (span.Start <= context.Limit && span.End <= context.Limit) continue;
    const int32_t start = std::min(span.Start, context.Limit);
    const int32_t end = std::min(span.End, context.Limit);
    span = {std::min(start, end), std::max(start, end)};
  }
  std::vector<SelectionSpan> joined;
  joined.reserve(spans.size());
  for (const SelectionSpan& span : spans) {
    if (!joined.empty() && joined.back().High() == span.Low()) {
      joined.back() = {joined.back().Low(), span.High()};
      continue;
    }
    joined.push_back(span);
  }
  std::erase_if(joined, [](const SelectionSpan& span) { return span.Length() == 0; });
  return rules.GroupRowBlocks(rules.SplitRangesAtTables(std::move(joined)));
}

// The non-empty items of the selection as intervals.
SelectionSpanIndex IndexOfSelectionItems(const Selection& selection) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  spans.reserve(static_cast<size_t>(selection.ItemCount()));
  for (int32_t i = 0; i < selection.ItemCount(); ++i) {
    const SelectionItem& item = *selection.Items().Items(i);
    if (item.Length() > 0) spans.emplace_back(item.NormalizedStart(), item.NormalizedEnd());
  }
  SelectionSpanIndex index;
  index.Build(std::move(spans));
  return index;
}

// Every check before a change: the ranges against each other (one sweep over them in order
// of their starts), then each against the current items unless they replace them, and the
// table rules of its kind.
void ValidateSelectionGroups(const SelectionGroups& groups, const SelectionTableRules& rules,
                             const SelectionSpanIndex* current) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (const auto& group : groups)
    for (const SelectionSpan& span : group) spans.emplace_back(span.Low(), span.High());
  std::sort(spans.begin(), spans.end());
  SelectionSpanIndex seen;
  for (const auto& [low, high] : spans) {
    if (seen.Meets(low, high)) RaiseInvalidOperation(kSelectionsIntersect);
    seen.Append(low, high);
  }
  for (const auto& group : groups)
    for (size_t i = 0; i < group.size(); ++i) {
      if (current && current->Meets(group[i].Low(), group[i].High()))
        RaiseInvalidOperation(kSelectionMeetsCurrent);
      rules.ValidateRange(group[i], SelectionKindInGroup(i, group.size()));
    }
}

std::vector<SelectionSpan> SpansOfSelectionItems(const Selection& selection, int32_t skipped = -1) {
  std::vector<SelectionSpan> spans;
  spans.reserve(static_cast<size_t>(selection.ItemCount()));
  for (int32_t i = 0; i < selection.ItemCount(); ++i) {
    if (i == skipped) continue;
    const SelectionItem& item = *selection.Items().Items(i);
    spans.push_back({item.Start(), item.End()});
  }
  return spans;
}

// The smallest start and largest end of the items.
std::pair<int32_t, int32_t> ExtentOfSelectionItems(const Selection& selection) {
  int32_t from = selection.First()->NormalizedStart();
  int32_t to = selection.First()->NormalizedEnd();
  for (int32_t i = 1; i < selection.ItemCount(); ++i) {
    from = std::min(from, selection.Items().Items(i)->NormalizedStart());
    to = std::max(to, selection.Items().Items(i)->NormalizedEnd());
  }
  return {from, to};
}

// Redraw, reset the selection's layout and tell its listeners, over the runs of the span.
void ReportSelectionChange(const SelectionContext& context, int32_t start, int32_t end) {
  PieceTable* story = context.Story;
  const int32_t last = story->DocumentEndLogPosition();
  const int32_t from =
      DocumentModelPosition::FromLogPosition(story, std::clamp(start, 0, last)).RunIndex;
  const int32_t to =
      DocumentModelPosition::FromLogPosition(story, std::clamp(end, 0, last)).RunIndex;
  context.Model->ApplyChangesCore(
      story,
      {DocumentModelChangeAction::Redraw, DocumentModelChangeAction::ResetSelectionLayout,
       DocumentModelChangeAction::RaiseSelectionChanged},
      std::min(from, to), std::max(from, to));
}

// Runs the change inside one model update, closed also when it raises.
template <typename Change>
void InSelectionUpdate(const SelectionContext& context, Change change) {
  context.Model->BeginUpdate();
  try {
    change();
  } catch (...) {
    context.Model->EndUpdate();
    throw;
  }
  context.Model->EndUpdate();
}

std::unique_ptr<SelectionItem> NewSelectionItem(PieceTable* story, const SelectionSpan& span) {
  auto item = std::make_unique<SelectionItem>(story);
  item->SetStart(span.Start);
  item->SetEnd(span.End);
  return item;
}

// Every item but the first goes; the first becomes a caret at its start.
void CollapseSelectionToFirstItem(Selection& selection) {
  selection.BeginUpdate();
  try {
    while (selection.ItemCount() > 1) selection.Delete(selection.ItemCount() - 1);
    SelectionItem& first = *selection.First();
    first.SetEnd(first.Start());
  } catch (...) {
    selection.EndUpdate();
    throw;
  }
  selection.EndUpdate();
}

// Takes [start, end) out of the items, last to first, each keeping its direction; empty
// items stay as they are.
void SubtractSelectionRange(std::vector<SelectionSpan>& items, int32_t start, int32_t end) {
  for (size_t i = items.size(); i-- > 0;) {
    SelectionSpan& item = items[i];
    if (item.Length() == 0) continue;
    const bool forward = item.Start <= item.End;
    const int32_t low = item.Low();
    const int32_t high = item.High();
    if (low >= start && high <= end) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (low < start && end < high) {
      SelectionSpan tail = forward ? SelectionSpan{end, high} : SelectionSpan{start, low};
      if (forward)
        item.End = start;
      else
        item.End = end;
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
    } else if (start <= low && low < end) {
      (forward ? item.Start : item.End) = end;
    } else if (start < high && high <= end) {
      (forward ? item.End : item.Start) = start;
    }
  }
}

}  // namespace

int32_t NativeSelectionCollection::Count() const {
  return SelectionContextOf(document_).ModelSelection->ItemCount();
}

std::shared_ptr<NativeDocumentRange> NativeSelectionCollection::GetItem(int32_t index) const {
  const SelectionContext context = SelectionContextOf(document_);
  const Selection& selection = *context.ModelSelection;
  if (index < 0 || index >= selection.ItemCount())
    throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(index) +
                                            u" is outside the list");
  const SelectionItem& item = *selection.Items().Items(index);
  std::shared_ptr<NativeSubDocument> active = document_->ActiveSubDocument();
  PieceTable* story = active->GetPieceTable();
  const int32_t last = story->DocumentEndLogPosition() + 1;
  return std::make_shared<NativeDocumentRange>(
      active.get(),
      DocumentModelPosition::FromLogPosition(story, std::min(item.NormalizedStart(), last)),
      DocumentModelPosition::FromLogPosition(story, std::min(item.NormalizedEnd(), last)));
}

int32_t NativeSelectionCollection::Add(const std::shared_ptr<NativeDocumentRange>& range) {
  Add(std::vector<std::shared_ptr<NativeDocumentRange>>{range});
  return Count() - 1;
}

void NativeSelectionCollection::Add(
    const std::vector<std::shared_ptr<NativeDocumentRange>>& ranges) {
  const SelectionContext context = SelectionContextOf(document_);
  Selection& selection = *context.ModelSelection;
  if (ranges.empty()) RaiseInvalidOperation(u"Cannot add an empty collection.");
  std::vector<SelectionSpan> spans;
  spans.reserve(ranges.size());
  for (const auto& range : ranges)
    if (range) spans.push_back({range->Start().LogPosition(), range->End().LogPosition()});
  const SelectionTableRules rules(context.Story, context.StoryEnd);
  const SelectionGroups groups = PrepareSelectionRanges(context, rules, std::move(spans));
  const SelectionSpanIndex current = IndexOfSelectionItems(selection);
  ValidateSelectionGroups(groups, rules, &current);
  if (groups.empty()) return;
  InSelectionUpdate(context, [&] {
    // The ranges added so far, in order of their starts: checked again with the items.
    SelectionSpanIndex added;
    for (const auto& group : groups)
      for (size_t i = 0; i < group.size(); ++i) {
        const SelectionSpan& span = group[i];
        if (current.Meets(span.Low(), span.High()) || added.Meets(span.Low(), span.High()))
          RaiseInvalidOperation(kSelectionMeetsCurrent);
        rules.ValidateRange(span, SelectionKindInGroup(i, group.size()));
        // A lone caret gives way to the first range.
        const bool replacesCaret = selection.ItemCount() == 1 && selection.First()->Length() == 0;
        selection.AddSelection(NewSelectionItem(context.Story, span));
        if (replacesCaret && selection.ItemCount() > 1) {
          selection.BeginUpdate();
          selection.Delete(0);
          selection.EndUpdate();
        }
        added.Append(span.Low(), span.High());
      }
    ReportSelectionChange(context, groups.front().front().Low(), groups.back().back().High());
  });
}

void NativeSelectionCollection::Clear() {
  const SelectionContext context = SelectionContextOf(document_);
  Selection& selection = *context.ModelSelection;
  if (selection.ItemCount() == 0) RaiseInternalError();
  const int32_t from = selection.First()->NormalizedStart();
  const int32_t to = selection.Items().Last()->NormalizedEnd();
  InSelectionUpdate(context, [&] {
    CollapseSelectionToFirstItem(selection);
    ReportSelectionChange(context, from, to);
  });
}

void NativeSelectionCollection::Delete(int32_t index) {
  const SelectionContext context = SelectionContextOf(document_);
  Selection& selection = *context.ModelSelection;
  if (index < 0 || index >= selection.ItemCount())
    RaiseInvalidOperation(
        u"Index was out of range. Must be non-negative and less than the size of the selection "
        u"collection.");
  SelectionItem& item = *selection.Items().Items(index);
  const int32_t from = item.NormalizedStart();
  const int32_t to = item.NormalizedEnd();
  if (selection.ItemCount() == 1) {
    if (item.Length() == 0) RaiseInvalidOperation(u"Cannot remove caret.");
    InSelectionUpdate(context, [&] {
      item.SetEnd(item.Start());
      ReportSelectionChange(context, from, to);
    });
    return;
  }
  const SelectionTableRules rules(context.Story, context.StoryEnd);
  ValidateSelectionGroups(
      PrepareSelectionRanges(context, rules, SpansOfSelectionItems(selection, index)), rules,
      nullptr);
  InSelectionUpdate(context, [&] {
    selection.BeginUpdate();
    try {
      selection.Delete(index);
    } catch (...) {
      selection.EndUpdate();
      throw;
    }
    selection.EndUpdate();
    ReportSelectionChange(context, from, to);
  });
}

void NativeSelectionCollection::Unselect(const std::shared_ptr<NativeDocumentRange>& range) {
  const SelectionContext context = SelectionContextOf(document_);
  Selection& selection = *context.ModelSelection;
  if (selection.ItemCount() == 0) RaiseInternalError();
  if (selection.ItemCount() == 1 && selection.First()->Length() == 0) return;
  if (!range || range->Length() == 0) RaiseInvalidOperation(u"Range cannot be empty.");
  std::vector<SelectionSpan> copies = SpansOfSelectionItems(selection);
  SubtractSelectionRange(copies, range->NormalizedStart().LogPosition(),
                         range->NormalizedEnd().LogPosition());
  const SelectionTableRules rules(context.Story, context.StoryEnd);
  ValidateSelectionGroups(PrepareSelectionRanges(context, rules, copies), rules, nullptr);
  const std::pair<int32_t, int32_t> extent = ExtentOfSelectionItems(selection);
  InSelectionUpdate(context, [&] {
    if (copies.empty()) {
      CollapseSelectionToFirstItem(selection);
    } else {
      selection.BeginUpdate();
      try {
        // The remaining items replace the old ones; the one the selection always keeps goes
        // once the first of them is in.
        selection.ClearMultiSelection();
        for (const SelectionSpan& copy : copies)
          selection.AddSelection(NewSelectionItem(context.Story, copy));
        selection.Delete(0);
      } catch (...) {
        selection.EndUpdate();
        throw;
      }
      selection.EndUpdate();
    }
    ReportSelectionChange(context, extent.first, extent.second);
  });
}

}  // namespace qv::wp
