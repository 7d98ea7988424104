// Record views: columns, sort fields and the ordered record-set providers.
#include "olap/cube/record_views.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/tree.h"

namespace qv::olap {

// ---- columns

int32_t CubeDataColumns::VisibleCount() const {
  return static_cast<int32_t>(std::count_if(items_.begin(), items_.end(),
                                            [](const CubeDataColumn& c) { return c.Visible; }));
}

// Hidden columns count here, unlike in GetVisItem. The pointer reaches into the vector, so a later
// Update, Clear, Assign or SetColumnCount can leave it dangling.
CubeDataColumn* CubeDataColumns::GetAbsItem(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  return &items_[static_cast<size_t>(index)];
}

CubeDataColumn* CubeDataColumns::GetFieldItem(const CommonField* field) {
  for (CubeDataColumn& c : items_)
    if (c.Field == field) return &c;
  return nullptr;
}

CubeDataColumn* CubeDataColumns::GetVisItem(int32_t index) {
  return const_cast<CubeDataColumn*>(static_cast<const CubeDataColumns*>(this)->GetVisItem(index));
}

const CubeDataColumn* CubeDataColumns::GetVisItem(int32_t index) const {
  if (index < 0) return nullptr;
  // The index counts down on visible columns alone. With columns shown, hidden, shown and index 1,
  // the first lowers it to 0, the hidden one is passed over and the third is returned.
  for (const CubeDataColumn& c : items_)
    if (c.Visible && index-- == 0) return &c;
  return nullptr;
}

int32_t CubeDataColumns::GetVisibleIndex(core::StringView cubeFieldName) const {
  int32_t visible = 0;
  for (const CubeDataColumn& c : items_) {
    if (!c.Visible) continue;
    // A visible column without a field cannot match but still takes a position, so the result can
    // be handed to GetVisItem.
    if (c.Field && CompareTextLocale(c.Field->CubeFieldName(), cubeFieldName) == 0) return visible;
    ++visible;
  }
  return -1;
}

void CubeDataColumns::SetColumnCount(int32_t count) {
  // A negative count empties the list. Growing it adds default columns: visible, unsorted and
  // without a field.
  items_.resize(static_cast<size_t>(std::max(count, 0)));
}

void CubeDataColumns::ScaleWidths(int32_t mul, int32_t div) {
  if (mul == div || div == 0) return;
  // The product is taken in double so that a large width times mul cannot overflow an int. Under
  // the default rounding mode halves go to the even number: a width of 5 scaled by 1/2 gives 2.5
  // and becomes 2.
  for (CubeDataColumn& c : items_)
    c.Width = static_cast<int32_t>(
        std::nearbyint(static_cast<double>(c.Width) * mul / static_cast<double>(div)));
}

// Hidden fields and sorted columns are noted before the list is cleared, then matched to the new
// fields by pointer. A field that is gone loses its settings, and one not seen before starts
// visible and unsorted. A null cube or an empty tree leaves no columns.
void CubeDataColumns::Update(const Cube* cube) {
  std::vector<const CommonField*> hidden;
  std::vector<CubeDataColumn> sorted;
  for (const CubeDataColumn& c : items_) {
    if (!c.Visible) hidden.push_back(c.Field);
    if (c.SortIndex != -1) sorted.push_back(c);
  }
  items_.clear();
  if (!cube) return;
  const std::unique_ptr<Tree> tree = cube->GetFields().BuildTree();
  if (!tree->First()) return;
  tree->Traverse(
      tree->First(),
      [&](Tree&, TreeNode*, void* nodeData, void*) {
        auto* field = static_cast<CommonField*>(nodeData);
        CubeDataColumn column;
        column.Field = field;
        column.Visible = std::find(hidden.begin(), hidden.end(), field) == hidden.end();
        for (const CubeDataColumn& s : sorted) {
          if (s.Field == field) {
            column.SortIndex = s.SortIndex;
            column.Direction = s.Direction;
            break;
          }
        }
        items_.push_back(column);
      },
      nullptr);
}

// ---- sort fields

CubeFieldInIndex* CubeFieldsInIndex::GetFieldItem(const CommonField* field) {
  const int32_t i = GetFieldItemIndex(field);
  return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

int32_t CubeFieldsInIndex::GetFieldItemIndex(const CommonField* field) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].CubeField == field) return static_cast<int32_t>(i);
  return -1;
}

// ---- the provider

OrderedRecordSetProvider::OrderedRecordSetProvider()
    : GetRowIndex([this](int32_t row) { return DirectRowIndex(row); }) {}

// Starts from the identity mapping. The index must already have recordCount_ entries, which
// CreateIndex sees to.
void OrderedRecordSetProvider::FillIndex() {
  for (int32_t i = 0; i < recordCount_; ++i) index_[static_cast<size_t>(i)] = i;
}

int32_t OrderedRecordSetProvider::CompareRows(int32_t, int32_t) const {
  return 0;
}

core::String OrderedRecordSetProvider::GetText(int32_t, int32_t) const {
  return {};
}

// Sorts the record numbers in the index in place; compare receives record numbers, not positions.
// Long ranges are partitioned by swaps, so records that compare equal may not keep their earlier
// order.
void OrderedRecordSetProvider::SortBy(const std::function<int32_t(int32_t, int32_t)>& compare) {
  int32_t* a = index_.data();
  // Quick sort with the pivot in the middle; ranges of 13 entries or fewer by insertion.
  std::function<void(int32_t, int32_t)> sort = [&](int32_t lo, int32_t hi) {
    while (lo < hi) {
      if (hi - lo <= 12) {
        // Equal entries are not moved past each other, because the shift needs a strictly positive
        // comparison.
        for (int32_t k = lo + 1; k <= hi; ++k) {
          const int32_t v = a[k];
          int32_t m = k - 1;
          for (; m >= lo && compare(a[m], v) > 0; --m) a[m + 1] = a[m];
          a[m + 1] = v;
        }
        return;
      }
      // Taking the middle entry as pivot keeps an already sorted range from splitting into one
      // entry and the rest. It is parked at lo while the others are partitioned.
      std::swap(a[lo], a[lo + (hi - lo) / 2]);
      const int32_t pivot = a[lo];
      // The upward scan needs its bound at hi, while the downward one stops at lo at the latest,
      // where the pivot compares equal to itself. Both scans also stop on entries equal to the
      // pivot, which spreads duplicates over the two sides.
      int32_t j = lo + 1;
      int32_t i = hi;
      for (;;) {
        while (j <= hi && compare(pivot, a[j]) > 0) ++j;
        while (compare(a[i], pivot) > 0) --i;
        if (j >= i) break;
        std::swap(a[j++], a[i--]);
      }
      // Entry i is now not greater than the pivot, so this swap puts the pivot in its final place
      // and it can be left out of both sides.
      std::swap(a[lo], a[i]);
      // Recursing into the shorter side and looping on the longer one keeps the recursion depth
      // logarithmic even when the splits are uneven.
      if (i - lo < hi - i) {
        sort(lo, i - 1);
        lo = i + 1;
      } else {
        sort(i + 1, hi);
        hi = i - 1;
      }
    }
  };
  sort(0, recordCount_ - 1);
}

// Prefers the flat keys of SortKeys and falls back on CompareRows when there are none. Keys are
// looked up by record number, so each index entry must be below the length of the key arrays.
void OrderedRecordSetProvider::SortIndex() {
  if (!ValidProperties() || recordCount_ < 2) return;
  const std::vector<std::vector<int32_t>> keys = SortKeys();
  if (keys.empty()) {
    SortBy([this](int32_t x, int32_t y) { return CompareRows(x, y); });
    return;
  }
  // Direction is folded into the keys: a descending field's indexes are negated.
  SortBy([&keys](int32_t x, int32_t y) {
    // Later fields decide only between records that tie on all earlier ones.
    for (const std::vector<int32_t>& k : keys) {
      const int32_t a = k[static_cast<size_t>(x)];
      const int32_t b = k[static_cast<size_t>(y)];
      if (a != b) return a < b ? -1 : 1;
    }
    return 0;
  });
}

void OrderedRecordSetProvider::ClearIndex() {
  GetRowIndex = [this](int32_t row) { return DirectRowIndex(row); };
  fieldsInIndex_.Clear();
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<int32_t>().swap(index_);
  indexed_ = false;
  recordCount_ = GetRecordCount();
}

// Rows map directly until the index is filled and sorted; only then is GetRowIndex switched over.
// The count is a snapshot, so CreateIndex or Update must run again after the set of records
// changes.
void OrderedRecordSetProvider::CreateIndex() {
  GetRowIndex = [this](int32_t row) { return DirectRowIndex(row); };
  std::vector<int32_t>().swap(index_);
  recordCount_ = GetRecordCount();
  index_.resize(static_cast<size_t>(recordCount_));
  FillIndex();
  SortIndex();
  indexed_ = true;
  GetRowIndex = [this](int32_t row) { return IndexedRowIndex(row); };
}

// Rebuilds the sort fields from the columns, so changes made directly to fieldsInIndex_ are lost.
// Hidden columns do not sort, even if they hold a sort index.
void OrderedRecordSetProvider::Update() {
  fieldsInIndex_.Clear();
  for (int32_t v = 0; v < columns_.VisibleCount(); ++v) {
    const CubeDataColumn* c = columns_.GetVisItem(v);
    if (!c || c->SortIndex < 0) continue;
    // Sort indexes may have gaps: with 0 and 2 in use the list has three entries, and the one at 1
    // has a null field that sorting skips. If two visible columns share an index, the later one
    // wins.
    if (c->SortIndex >= fieldsInIndex_.Count()) fieldsInIndex_.SetFieldCount(c->SortIndex + 1);
    fieldsInIndex_.GetItem(c->SortIndex) = {c->Field, c->Direction};
  }
  if (fieldsInIndex_.Count() > 0)
    CreateIndex();
  else
    ClearIndex();
}

namespace {
// The value indexes of every record for each sort field, negated for a descending one.
std::vector<std::vector<int32_t>> RecordSortKeys(const Cube* cube,
                                                 const CubeFieldsInIndex& fields) {
  // Laid out as keys[field][record] over all records of the source, even for a filtered view,
  // because the index holds absolute record numbers. Each value index is fetched once here instead
  // of at every comparison.
  std::vector<std::vector<int32_t>> keys;
  if (!cube) return keys;
  const SourceHolder& holder = cube->SourceHolder();
  const int32_t n = holder.RecordsCount();
  for (int32_t f = 0; f < fields.Count(); ++f) {
    const CubeFieldInIndex& item = fields.GetItem(f);
    if (!item.CubeField) continue;
    std::vector<int32_t> k(static_cast<size_t>(n));
    const bool desc = item.Direction == SortDirection::olsd_Desc;
    for (int32_t r = 0; r < n; ++r) {
      const int32_t v = holder.GetUniqueValueIndex(r, item.CubeField);
      // For a descending field, value indexes 3 and 5 become -3 and -5, so the record with 5 comes
      // first in an ascending sort.
      k[static_cast<size_t>(r)] = desc ? -v : v;
    }
    keys.push_back(std::move(k));
  }
  return keys;
}

// Gives the same order as the keys of RecordSortKeys, one pair at a time. The cube must not be
// null.
int32_t CompareRecords(const Cube* cube, const CubeFieldsInIndex& fields, int32_t r1, int32_t r2) {
  const SourceHolder& holder = cube->SourceHolder();
  for (int32_t f = 0; f < fields.Count(); ++f) {
    const CubeFieldInIndex& item = fields.GetItem(f);
    if (!item.CubeField) continue;
    const int32_t a = holder.GetUniqueValueIndex(r1, item.CubeField);
    const int32_t b = holder.GetUniqueValueIndex(r2, item.CubeField);
    if (a == b) continue;
    const int32_t c = a < b ? -1 : 1;
    return item.Direction == SortDirection::olsd_Desc ? -c : c;
  }
  return 0;
}

core::String RecordText(const Cube* cube, const CubeDataColumns& columns, int32_t column,
                        int32_t record) {
  // The column is a position among the visible ones, while the record is an absolute number. A
  // caller holding a grid row must convert it with RowIndex first.
  const CubeDataColumn* c = columns.GetVisItem(column);
  if (!cube || !c || !c->Field) return {};
  return cube->SourceHolder().GetUniqueValueCaption(record, c->Field);
}
}  // namespace

// ---- over a cube

CubeOrderedRecordSetProvider::CubeOrderedRecordSetProvider(Cube* cube) : cube_(cube) {
  // Filling has to wait for this constructor: during the base constructor, virtual calls such as
  // GetRecordCount would still reach the base versions.
  if (cube_) {
    columns_.Update(cube_);
    Update();
  }
}

// Columns must be rebuilt before Update, which reads the sort fields from them. Passing the same
// cube again refreshes the columns and the index.
void CubeOrderedRecordSetProvider::SetCube(Cube* cube) {
  if (cube != cube_) fieldsInIndex_.Clear();
  cube_ = cube;
  columns_.Update(cube);
  Update();
}

int32_t CubeOrderedRecordSetProvider::GetRecordCount() const {
  return ValidProperties() ? cube_->SourceHolder().RecordsCount() : 0;
}

int32_t CubeOrderedRecordSetProvider::CompareRows(int32_t record1, int32_t record2) const {
  return ValidProperties() ? CompareRecords(cube_, fieldsInIndex_, record1, record2) : 0;
}

core::String CubeOrderedRecordSetProvider::GetText(int32_t column, int32_t rowIndex) const {
  return ValidProperties() ? RecordText(cube_, columns_, column, rowIndex) : core::String();
}

std::vector<std::vector<int32_t>> CubeOrderedRecordSetProvider::SortKeys() const {
  return RecordSortKeys(cube_, fieldsInIndex_);
}

// ---- over a filter manager

FilteredOrderedRecordSetProvider::FilteredOrderedRecordSetProvider(FilterManager* manager)
    : manager_(manager) {
  if (manager_) {
    columns_.Update(manager_->GetCube());
    Update();
  }
}

void FilteredOrderedRecordSetProvider::SetFilterManager(FilterManager* manager) {
  if (manager != manager_) fieldsInIndex_.Clear();
  manager_ = manager;
  columns_.Update(manager ? manager->GetCube() : nullptr);
  Update();
}

// Stricter than the cube form: the cube must also be active, otherwise the view has no rows.
bool FilteredOrderedRecordSetProvider::ValidProperties() const {
  return manager_ && manager_->GetCube() && manager_->GetCube()->Active();
}

int32_t FilteredOrderedRecordSetProvider::GetRecordCount() const {
  return ValidProperties() ? manager_->GoodRecCount() : 0;
}

int32_t FilteredOrderedRecordSetProvider::DirectRowIndex(int32_t row) const {
  return manager_ ? manager_->GetAbsIndex(row) : row;
}

void FilteredOrderedRecordSetProvider::FillIndex() {
  // Stores absolute record numbers, so IndexedRowIndex needs no second mapping through the
  // manager. An invalid view has a count of 0, and the loop then never touches the manager.
  for (int32_t i = 0; i < recordCount_; ++i)
    index_[static_cast<size_t>(i)] = manager_->GetAbsIndex(i);
}

int32_t FilteredOrderedRecordSetProvider::CompareRows(int32_t record1, int32_t record2) const {
  return ValidProperties() ? CompareRecords(manager_->GetCube(), fieldsInIndex_, record1, record2)
                           : 0;
}

core::String FilteredOrderedRecordSetProvider::GetText(int32_t column, int32_t rowIndex) const {
  return ValidProperties() ? RecordText(manager_->GetCube(), columns_, column, rowIndex)
                           : core::String();
}

std::vector<std::vector<int32_t>> FilteredOrderedRecordSetProvider::SortKeys() const {
  return RecordSortKeys(ValidProperties() ? manager_->GetCube() : nullptr, fieldsInIndex_);
}

}  // namespace qv::olap
