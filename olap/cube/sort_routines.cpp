// Quick sort with an insertion-sort cut-off over unique-value records, in three variants
// that differ in what they compare and what they move.
#include "olap/cube/sort_routines.h"

#include <utility>
#include <vector>

#include "olap/cube/type_processors.h"

namespace qv::olap {

namespace {

// Only the main array moves; `compare` decides.
struct PlainSortOps {
  CommonUV** a;
  const UVCompare& compare;
  // The record lifted out by Save. Until Restore writes it back, its old slot counts as a hole
  // that Copy may overwrite.
  CommonUV* saved = nullptr;

  int32_t SavedTo(int32_t i) const { return compare(saved, a[i]); }
  int32_t ToSaved(int32_t i) const { return compare(a[i], saved); }
  void Save(int32_t i) { saved = a[i]; }
  void Copy(int32_t to, int32_t from) { a[to] = a[from]; }
  void Swap(int32_t i, int32_t j) { std::swap(a[i], a[j]); }
  void Restore(int32_t to) { a[to] = saved; }
};

// The companions move in step with the main array; `keyIndex` >= 0 orders by the Index of
// that companion's records instead of `compare`.
struct CompanionSortOps {
  CommonUV** a;
  const UVCompare& compare;
  int32_t count;
  CommonUV*** companions;
  int32_t keyIndex;
  CommonUV* saved = nullptr;
  // One lifted record per companion array. SortUValues sizes it before sorting, because Save
  // writes by index and does not grow it.
  std::vector<CommonUV*> savedCompanions;

  int32_t Cmp(const CommonUV* x, const CommonUV* y) const { return compare(x, y); }
  // Compares instead of subtracting, so indexes far apart cannot overflow into the wrong sign.
  int32_t KeyCmp(int32_t x, int32_t y) const { return x < y ? -1 : x > y ? 1 : 0; }
  int32_t SavedTo(int32_t i) const {
    if (keyIndex >= 0)
      return KeyCmp(savedCompanions[static_cast<size_t>(keyIndex)]->Index,
                    companions[keyIndex][i]->Index);
    return Cmp(saved, a[i]);
  }
  int32_t ToSaved(int32_t i) const {
    if (keyIndex >= 0)
      return KeyCmp(companions[keyIndex][i]->Index,
                    savedCompanions[static_cast<size_t>(keyIndex)]->Index);
    return Cmp(a[i], saved);
  }
  void Save(int32_t i) {
    saved = a[i];
    for (int32_t c = 0; c < count; ++c) savedCompanions[static_cast<size_t>(c)] = companions[c][i];
  }
  void Copy(int32_t to, int32_t from) {
    a[to] = a[from];
    for (int32_t c = 0; c < count; ++c) companions[c][to] = companions[c][from];
  }
  void Swap(int32_t i, int32_t j) {
    std::swap(a[i], a[j]);
    for (int32_t c = 0; c < count; ++c) std::swap(companions[c][i], companions[c][j]);
  }
  void Restore(int32_t to) {
    a[to] = saved;
    for (int32_t c = 0; c < count; ++c) companions[c][to] = savedCompanions[static_cast<size_t>(c)];
  }
};

// Equal entries keep their order.
template <typename Ops>
void InsertionSortUVBy(Ops& ops, int32_t low, int32_t high) {
  for (int32_t k = low + 1; k <= high; ++k) {
    ops.Save(k);
    int32_t p = k;
    // Stops at an equal entry, since only a strictly greater one moves up. With 1 3 2, the 2 is
    // lifted, the 3 moves into its slot, and the 1 ends the loop.
    while (p > low && ops.ToSaved(p - 1) > 0) {
      ops.Copy(p, p - 1);
      --p;
    }
    ops.Restore(p);
  }
}

// Recurses into the smaller part and loops on the larger, so the depth stays logarithmic.
template <typename Ops>
void QuickSortUVBy(Ops& ops, int32_t low, int32_t high) {
  while (low < high) {
    // Up to 13 records go to the insertion sort, so the partitioning below has at least 14 to work
    // with.
    if (high - low <= 12) {
      InsertionSortUVBy(ops, low, high);
      return;
    }
    // The sum is taken unsigned because two large int32_t indexes could overflow a signed
    // addition.
    const int32_t mid =
        static_cast<int32_t>((static_cast<uint32_t>(low) + static_cast<uint32_t>(high)) >> 1);
    // The middle record becomes the pivot. The record at low fills its slot, which leaves low as
    // the hole while the rest of the range is partitioned.
    ops.Save(mid);
    ops.Copy(mid, low);
    int32_t i = low + 1, j = high;
    // Both scans stop at records equal to the pivot, so long runs of duplicates are split between
    // the two sides. The right scan can run down to low, when everything after it is greater than
    // the pivot.
    for (;;) {
      while (i < j && ops.SavedTo(i) > 0) ++i;
      while (j >= i && ops.ToSaved(j) > 0) --j;
      if (i >= j) break;
      ops.Swap(i, j);
      ++i;
      --j;
    }
    // Here the record at j is not greater than the pivot, so it may fill the hole at low. If j is
    // low itself, the copy changes nothing and Restore overwrites the stale entry.
    ops.Copy(low, j);
    ops.Restore(j);
    if (high - j < j - low) {
      QuickSortUVBy(ops, j + 1, high);
      high = j - 1;
    } else {
      QuickSortUVBy(ops, low, j - 1);
      low = j + 1;
    }
  }
}

}  // namespace

void SortUValues(int32_t low, int32_t high, CommonUV** array, int32_t keyIndex,
                 int32_t companionCount, CommonUV*** companions, const CommonUV* nullRecord,
                 const UVCompare& compare) {
  if (!array || low > high) return;
  if (nullRecord) {
    for (int32_t i = low; i <= high; ++i) {
      if (array[i] != nullRecord) continue;
      if (i != low) {
        std::swap(array[i], array[low]);
        for (int32_t c = 0; c < companionCount; ++c)
          std::swap(companions[c][i], companions[c][low]);
      }
      // The null record now sits in front of the range to sort. If it was the sole record, low
      // passes high and the sort loop does not run.
      ++low;
      break;
    }
  }
  if (companionCount <= 0 || !companions) {
    PlainSortOps ops{array, compare};
    QuickSortUVBy(ops, low, high);
    return;
  }
  // A keyIndex outside the companion arrays becomes -1, which makes the sort fall back to
  // `compare`.
  CompanionSortOps ops{array,
                       compare,
                       companionCount,
                       companions,
                       keyIndex >= 0 && keyIndex < companionCount ? keyIndex : -1,
                       nullptr,
                       {}};
  ops.savedCompanions.resize(static_cast<size_t>(companionCount));
  QuickSortUVBy(ops, low, high);
}

}  // namespace qv::olap
