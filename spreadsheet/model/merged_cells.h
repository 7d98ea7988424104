// A worksheet's merged areas. Merges never overlap (adding one removes those it meets,
// except while a document is read); lookups run on every paint and selection move, so the
// areas are indexed by rows in aligned power-of-two row blocks (each area in the few blocks
// that tile its rows, each block's areas sorted by column) besides the list in the order
// added, with one-entry caches for the last cell and area asked about.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetCell;
class SpreadSheetMergedCellList;
class SpreadSheetTableView;

// One merged area. The list owns it; freeing it takes it out of the list (and records its
// removal for undo).
class SpreadSheetMergedCell {
 public:
  ~SpreadSheetMergedCell();
  SpreadSheetMergedCell(const SpreadSheetMergedCell&) = delete;
  SpreadSheetMergedCell& operator=(const SpreadSheetMergedCell&) = delete;

  const Area& GetArea() const { return area_; }
  // Normalised and clamped to the sheet; recorded for undo when the history takes commands.
  void SetArea(const Area& area);
  // The existing cell at the top-left: the one whose value and style the merge shows.
  SpreadSheetCell* ActiveCell() const;
  bool Contains(int32_t row, int32_t column) const;
  bool Intersects(const Area& area) const;
  SpreadSheetMergedCell* Next() const { return next_; }
  SpreadSheetMergedCell* Prev() const { return prev_; }
  SpreadSheetMergedCellList* Owner() const { return owner_; }
  SpreadSheetTableView* View() const;
  // Unique within the program: undo finds a merge again by it.
  uint64_t Id() const { return id_; }

 private:
  friend class SpreadSheetMergedCellList;
  explicit SpreadSheetMergedCell(SpreadSheetMergedCellList* owner);
  void SetAreaCore(const Area& area);

  Area area_ = kInvalidArea;
  SpreadSheetMergedCellList* owner_;
  SpreadSheetMergedCell* prev_ = nullptr;
  SpreadSheetMergedCell* next_ = nullptr;
  uint64_t id_;
  uint64_t sequence_ = 0;  // when the area was last set: earlier wins among overlaps
  uint32_t visitMark_ = 0;
  bool indexed_ = false;
};

class SpreadSheetMergedCellList {
 public:
  explicit SpreadSheetMergedCellList(SpreadSheetTableView* view);
  ~SpreadSheetMergedCellList();
  SpreadSheetMergedCellList(const SpreadSheetMergedCellList&) = delete;
  SpreadSheetMergedCellList& operator=(const SpreadSheetMergedCellList&) = delete;

  // None for a reversed or one-cell area. Otherwise removes the merges it meets (unless a
  // document is being read or an undo or redo runs) and adds it.
  SpreadSheetMergedCell* Add(const Area& area);
  // An A1 area text; "The "%s" cells reference is invalid" otherwise.
  SpreadSheetMergedCell* Add(StringView area);
  void Delete(SpreadSheetMergedCell* cell) { delete cell; }
  void Clear();
  // Frees every merge that meets the area (only those inside it when `enclosedOnly`).
  void DeleteItemsInArea(const Area& area, bool enclosedOnly = false);
  // Every merge whose rows and columns meet the area, once each, in no set order.
  void EnumCells(const Area& area, const std::function<void(SpreadSheetMergedCell*)>& proc);
  void EnumCells(const std::function<void(SpreadSheetMergedCell*)>& proc);
  // The merges that meet the area, once each.
  void Extract(const Area& area, std::vector<SpreadSheetMergedCell*>& dest);
  bool HasItemsInArea(const Area& area);
  // The merge that holds the cell, or none (the first one set when merges overlap).
  SpreadSheetMergedCell* FindCell(int32_t row, int32_t column);
  // The merge's area that holds the cell, else the cell's own one-cell area.
  Area ExpandArea(int32_t column, int32_t row);
  Area CheckCell(int32_t row, int32_t column) { return ExpandArea(column, row); }
  // The area grown by the merges that cross its border columns, until nothing changes.
  Area ExpandArea(const Area& area);
  // Whether a merge holds the cell.
  bool Contains(int32_t row, int32_t column, Area* area = nullptr);
  int32_t IndexOf(const SpreadSheetMergedCell* cell) const;
  // The live merge of that id, or none.
  SpreadSheetMergedCell* FindById(uint64_t id) const;

  int32_t Count() const { return count_; }
  SpreadSheetMergedCell* First() const { return first_; }
  SpreadSheetMergedCell* Last() const { return last_; }
  // Walks the chain; none beyond the end.
  SpreadSheetMergedCell* Items(int32_t index) const;
  SpreadSheetTableView* View() const { return view_; }
  bool IsDeleting() const { return isDeleting_; }

 private:
  friend class SpreadSheetMergedCell;
  static constexpr int kLevels = 21;  // row blocks of 1, 2, 4 ... 2^20 rows
  struct Entry {
    int32_t Left;
    int32_t Right;
    uint64_t Sequence;
    SpreadSheetMergedCell* Cell;
  };
  struct Block {
    std::vector<Entry> Entries;     // sorted by Left once `Sorted`
    std::vector<int32_t> MaxRight;  // running maximum of Right over the sorted entries
    bool Sorted = true;
  };
  using Level = std::map<int32_t, Block>;
  template <typename Proc>
  void ForEachBlock(int32_t row, int32_t column, Proc&& proc);
  template <typename Proc>
  void ForEachBlockInRows(int32_t top, int32_t bottom, Proc&& proc);
  static void SortBlock(Block& block);
  void IndexAdd(SpreadSheetMergedCell* cell);
  void IndexRemove(SpreadSheetMergedCell* cell);
  void Link(SpreadSheetMergedCell* cell);
  void Unlink(SpreadSheetMergedCell* cell);
  void Changed();
  void ResetCaches();

  SpreadSheetTableView* view_;
  SpreadSheetMergedCell* first_ = nullptr;
  SpreadSheetMergedCell* last_ = nullptr;
  int32_t count_ = 0;
  bool isDeleting_ = false;
  std::array<Level, kLevels> levels_;
  std::unordered_map<uint64_t, SpreadSheetMergedCell*> byId_;
  uint64_t nextSequence_ = 1;
  uint32_t visitEpoch_ = 0;
  SpreadSheetMergedCell* cachedCell_ = nullptr;
  core::Point cachedPoint_{-1, -1};
  Area cachedExpandedArea_ = kInvalidArea;
  Area cachedSourceArea_ = kInvalidArea;
};

}  // namespace qv::sheet
