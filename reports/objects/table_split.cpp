// Splitting a static table across pages: its columns and rows parked in a state table
// while it prints in parts, each part taking whole rows while they fit and a piece of a
// row that may be divided (its cells' text split where the page ends), spans carried
// into the next part by a copy of the spanning cell, and everything given back after.
#include <algorithm>
#include <memory>
#include <vector>

#include "reports/model/template/report.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/objects/table_object.h"

namespace qv::report {

// ---- cells and rows

long double TableCell::SplitObjects(long double height, bool& isSplit) {
  isSplit = false;
  Report* report = GetReport();
  if (!report) return Height();
  CustomEngine* engine = report->GetEngine();
  const bool first = !splitting_;
  if (first) {
    InitPart();
    splitting_ = true;
    // The children leave the cell; each part takes back those that fit.
    if (engine && ObjectCount() > 0) {
      splitLists_ = true;
      engine->InitializeSplit(this, savedObjects_, splitObjects_);
    }
    SetSaveHeight(Height());
  } else if (splitLists_ && engine) {
    // The last part's children leave, the rest move up by what it took.
    engine->FinalizeSplit(this, savedObjects_, splitObjects_, lastSplitHeight_);
  }
  const bool children = splitLists_ && engine;
  SetHeight(height - 2 * GapY());
  const long double unused = DrawPart();
  // Without children, a cell whose text does not fit at all gives nothing to this part;
  // with children, they may still fit.
  if (Height() - unused < 0.0001 && !children) {
    isSplit = true;
    return 0;
  }
  SetHeight(MemoView::CalcHeight());
  if (!children) {
    if (Height() - unused > 0.0001 && !PartMemo().empty())
      isSplit = SaveHeight() - (2 * GapY() + Height()) > 0.0001;
    return Height();
  }
  const ContainerPadding& pad = *padding_;
  if (!first) {
    for (Component* c : splitObjects_) c->SetTop(c->Top() + pad.TopPading + pad.BottomPading);
    SetHeight(Height() + pad.TopPading);
  }
  SetSaveHeight(SaveHeight() + pad.BottomPading);
  const long double text = Height();
  lastSplitHeight_ = height - pad.BottomPading;
  const bool more = !PartMemo().empty() && SaveHeight() - (2 * GapY() + text) > 0.0001;
  isSplit = engine->SplitObjects(this, savedObjects_, splitObjects_, lastSplitHeight_) || more ||
            !splitObjects_.empty();
  // The engine fits the cell to the children of this part; the text part may be taller.
  SetHeight(std::max(text, Height()));
  return Height();
}

void TableCell::DoneSplit() {
  if (!splitLists_) return;
  splitLists_ = false;
  Objects().Clear();
  for (Component* c : savedObjects_) Objects().Add(c);
  savedObjects_.clear();
  splitObjects_.clear();
}

std::unique_ptr<CustomTableRow> CustomTableRow::GetSplitPart(long double height, bool& isLastPart) {
  if (!AllowSplit) return nullptr;
  const long double oldH = Height();
  long double maxH = 0;
  bool anyFit = false, anySplit = false;
  std::vector<bool> flags(static_cast<size_t>(CellCount()), false);
  for (int32_t x = 0; x < CellCount(); ++x) {
    TableCell* cell = GetCell(x);
    bool flag = false;
    const long double h = cell->SplitObjects(height, flag);
    flags[static_cast<size_t>(x)] = flag;
    maxH = std::max(maxH, h);
    anySplit = anySplit || flag;
    if (maxH < 0.0001 || maxH > height)
      cell->SetHeight(cell->SaveHeight());
    else
      anyFit = true;
  }
  long double partH = maxH;
  if (!anySplit) {
    if (maxH < height && height <= oldH)
      partH = height;
    else if (height > oldH && oldH > maxH)
      partH = oldH;
  }
  IsSplit = IsSplit && partH <= 0.0001;
  std::unique_ptr<CustomTableRow> piece;
  if (anyFit || anySplit || oldH - partH > 0.0001) {
    piece = std::make_unique<TableRow>(nullptr);
    piece->AssignAllWithOriginals(this);
    piece->Component::SetHeight(partH);
  }
  for (int32_t x = 0; x < CellCount(); ++x) {
    TableCell* cell = GetCell(x);
    cell->SetHeight(partH - cell->GetContainerPadding().BottomPading);
    cell->SetSaveHeight(cell->SaveHeight() - partH);
    IsSplit = IsSplit || flags[static_cast<size_t>(x)];
  }
  isLastPart = !IsSplit;
  Component::SetHeight(oldH - partH);
  return piece;
}

// ---- the table's parts

namespace {

// The spans of rows given in order (the first span in column-major order wins).
std::vector<TableSpan> SpansOfRows(int32_t columns, const std::vector<CustomTableRow*>& rows) {
  const auto n = static_cast<int32_t>(rows.size());
  std::vector<std::vector<bool>> hidden(static_cast<size_t>(columns),
                                        std::vector<bool>(static_cast<size_t>(n), false));
  std::vector<TableSpan> spans;
  for (int32_t x = 0; x < columns; ++x)
    for (int32_t y = 0; y < n; ++y) {
      TableCell* cell = rows[static_cast<size_t>(y)]->GetCell(x);
      if (!cell || hidden[static_cast<size_t>(x)][static_cast<size_t>(y)]) continue;
      const int32_t right = std::min(x + cell->ColSpan(), columns);
      const int32_t bottom = std::min(y + cell->RowSpan(), n);
      if (right - x <= 1 && bottom - y <= 1) continue;
      spans.push_back({x, y, right, bottom});
      for (int32_t i = x; i < right; ++i)
        for (int32_t j = y; j < bottom; ++j)
          if (i != x || j != y) hidden[static_cast<size_t>(i)][static_cast<size_t>(j)] = true;
    }
  return spans;
}

}  // namespace

namespace {

// The table that holds the columns and rows between parts: outside the object tree, it
// still reaches the report, so that the cells of a row being divided lay out its text.
class StateTableObject : public TableObject {
 public:
  explicit StateTableObject(Report* report) : TableObject(nullptr), report_(report) {}
  Report* GetReport() const override { return report_; }

 private:
  Report* report_;
};

}  // namespace

void TableObject::InitPart() {
  EndScriptBatch();
  Stretcheable::InitPart();
  breakRowIndex_ = 0;
  brakeTo_ = std::make_unique<StateTableObject>(GetReport());
  // Nothing looks names up in the state table; the tree's index keeps the parked names
  // (made now, so that it holds them while they are away).
  brakeTo_->partMoves_ = true;
  GetNameIndex();
  stateColumns_.clear();
  stateRows_.clear();
  const bool locked = lockCorrectSpans_;
  lockCorrectSpans_ = true;
  const PartMoves moves(*this);
  for (int32_t x = 0; x < ColumnCount(); ++x) stateColumns_.push_back(GetColumn(x));
  for (int32_t y = 0; y < RowCount(); ++y) stateRows_.push_back(GetRow(y));
  for (TableColumn* c : stateColumns_) c->SetParent(brakeTo_.get());
  for (CustomTableRow* r : stateRows_) r->SetParent(brakeTo_.get());
  stateSpans_ = SpansOfRows(static_cast<int32_t>(stateColumns_.size()), stateRows_);
  lockCorrectSpans_ = locked;
}

void TableObject::GiveBackPart() {
  const bool locked = lockCorrectSpans_;
  lockCorrectSpans_ = true;
  const PartMoves moves(*this);
  // A cell that stood in for a span's top carries its own look again.
  for (auto& [cell, saved] : spanCopies_) {
    cell->Assign(*saved);
    cell->SetRowSpan(saved->RowSpan());
  }
  spanCopies_.clear();
  std::vector<Component*> children;
  for (int32_t i = 0; i < ObjectCount(); ++i) children.push_back(ObjectAt(i));
  for (Component* c : children) {
    const bool piece = std::any_of(brakeToRows_.begin(), brakeToRows_.end(),
                                   [c](const auto& p) { return p.get() == c; });
    if (!piece) c->SetParent(brakeTo_.get());
  }
  brakeToRows_.clear();
  lockCorrectSpans_ = locked;
  countsValid_ = false;
}

long double TableObject::DrawPart() {
  if (!brakeTo_ || !GetReport()) return Height();
  GiveBackPart();
  const PartMoves moves(*this);
  const long double avail = Height();
  long double used = 0;
  const auto n = static_cast<int32_t>(stateRows_.size());
  int32_t i = breakRowIndex_;
  std::unique_ptr<CustomTableRow> piece;
  auto heightOf = [&](int32_t r) { return stateRows_[static_cast<size_t>(r)]->Height(); };
  while (i < n && used + heightOf(i) < avail) {
    CustomTableRow* row = stateRows_[static_cast<size_t>(i)];
    if (row->IsSplit) {
      bool last = false;
      if (std::unique_ptr<CustomTableRow> p = row->GetSplitPart(avail, last)) {
        SetSaveHeight(SaveHeight() + p->Height() - brakeToRowHeight_);
        brakeToRowHeight_ = 0;
        used += p->Height();
        p->SetParent(this);
        brakeToRows_.push_back(std::move(p));
        if (!row->IsSplit) ++breakRowIndex_;
      } else {
        ++breakRowIndex_;
      }
    } else {
      used += heightOf(i);
    }
    ++i;
  }
  // The parked rows keep their spans while the parts print: they were found once.
  if (i < n) {
    CustomTableRow* row = stateRows_[static_cast<size_t>(i)];
    brakeToRowHeight_ = heightOf(i);
    bool last = false;
    piece = row->GetSplitPart(avail - used, last);
    if (!piece && i == breakRowIndex_ && heightOf(i) > avail) {
      // Higher than any page: placed whole and cut by the page.
      brakeToRowHeight_ = 0;
      used = avail;
      ++i;
    } else if (piece) {
      brakeToRowHeight_ -= piece->Height();
    }
  }
  const bool locked = lockCorrectSpans_;
  lockCorrectSpans_ = true;
  for (TableColumn* c : stateColumns_) c->SetParent(this);
  for (int32_t r = breakRowIndex_; r < i; ++r) {
    CustomTableRow* row = stateRows_[static_cast<size_t>(r)];
    if (row->IsSplit) {
      if (piece) brakeToRows_.push_back(std::move(piece));
      brakeToRowHeight_ = 0;
    } else {
      row->SetParent(this);
    }
  }
  if (piece) {
    used += piece->Height();
    piece->SetParent(this);
    brakeToRows_.push_back(std::move(piece));
  }
  // Spans that continue from an earlier part start again at the part's first row.
  if (CustomTableRow* first = GetRow(0))
    for (const TableSpan& s : stateSpans_) {
      if (!(s.Top < breakRowIndex_ && breakRowIndex_ < s.Bottom)) continue;
      TableCell* spanning = stateRows_[static_cast<size_t>(s.Top)]->GetCell(s.Left);
      TableCell* target = first->GetCell(s.Left);
      if (!spanning || !target || spanning == target) continue;
      auto saved = std::make_unique<TableCell>(nullptr);
      saved->Assign(*target);
      saved->SetRowSpan(target->RowSpan());
      target->Assign(*spanning);
      target->SetRowSpan(s.Bottom - breakRowIndex_);
      spanCopies_.emplace_back(target, std::move(saved));
    }
  lockCorrectSpans_ = locked;
  countsValid_ = false;
  SetHeight(used);
  breakRowIndex_ = i;
  return 0;
}

bool TableObject::HasNextDataPart(long double freeSpace) const {
  return Stretcheable::HasNextDataPart(freeSpace) &&
         breakRowIndex_ < static_cast<int32_t>(stateRows_.size());
}

void TableObject::EndParts() {
  if (!brakeTo_) return;
  GiveBackPart();
  const bool locked = lockCorrectSpans_;
  lockCorrectSpans_ = true;
  {
    const PartMoves moves(*this);
    for (TableColumn* c : stateColumns_) c->SetParent(this);
    for (CustomTableRow* r : stateRows_) r->SetParent(this);
  }
  lockCorrectSpans_ = locked;
  stateColumns_.clear();
  stateRows_.clear();
  stateSpans_.clear();
  brakeTo_.reset();
  countsValid_ = false;
}

}  // namespace qv::report
