// How formulas, names, rules and files speak about cells: one coordinate of a reference
// (absolute, relative to the formula's cell, whole row or column, or #REF!), reading A1
// and R1C1 texts, column names, writing references with their sheet prefixes, and
// keeping references right when rows or columns are inserted, deleted or moved.
#pragma once

#include <cstdint>
#include <memory>

#include "spreadsheet/values/object_link.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

// What every sheet answers: its caption and whether references must quote it.
class ISpreadSheetViewCaption {
 public:
  virtual ~ISpreadSheetViewCaption() = default;
  virtual String Caption() const = 0;
  virtual DefaultBoolean EscapeSetting() const = 0;
};

// One row or column part of a reference, 64 bits: flags in the low half (absolute, all
// items, error), the index or the offset from the formula's cell in the high half.
class SpreadSheetReference {
 public:
  static constexpr uint32_t kIsAbsolute = 1;
  static constexpr uint32_t kIsAllItems = 2;
  static constexpr uint32_t kIsError = 4;
  static constexpr int32_t kAllItemsOffset = 2147483647;

  SpreadSheetReference() = default;
  explicit SpreadSheetReference(uint64_t value) : Value(value) {}
  // The index (2147483647 gives every item) as an absolute or relative part.
  SpreadSheetReference(int32_t index, bool isAbsolute);
  // An index of a rectangle relative to `origin` (absolute for a negative origin); past
  // `maxIndex` it stands for every item.
  SpreadSheetReference(int32_t index, int32_t origin, int32_t maxIndex);

  static SpreadSheetReference AllItems();
  // Relative with the lowest offset: negative from any origin, so #REF!.
  static SpreadSheetReference Invalid();
  void Reset() { Value = 0; }

  // -1 for an error, 2147483647 for all items, else the index from `origin`.
  int32_t ActualValue(int32_t origin) const;
  void SetActualValue(int32_t origin, int32_t value);
  // Shifts a relative part that is neither an error nor all items.
  void Move(int32_t delta);

  // Follows an insertion, deletion (newIndex1 < 0) or move of items index1..index2 that
  // `moveReference` says this reference lies in, the formula's own cell moving along
  // with `moveOrigin`; true when the reference changed or became an error.
  bool UpdateReference(int32_t origin, int32_t index1, int32_t index2, int32_t newIndex1,
                       bool moveReference, bool moveOrigin);
  // The same for an area's two ends on one axis (this is the first end): the area grows
  // with insertions inside it, shrinks by deleted items and is #REF! when all of it goes.
  bool UpdateAreaReference(SpreadSheetReference& point2, int32_t origin, int32_t index1,
                           int32_t index2, int32_t newIndex1, bool moveReference, bool moveOrigin);

  uint32_t GetFlags() const { return static_cast<uint32_t>(Value); }
  void SetFlags(uint32_t flags) { Value = (Value & 0xFFFFFFFF00000000ull) | flags; }
  bool GetIsAbsolute() const { return (GetFlags() & kIsAbsolute) != 0; }
  bool GetIsAllItems() const { return (GetFlags() & kIsAllItems) != 0; }
  bool GetIsError() const { return (GetFlags() & kIsError) != 0; }
  void SetIsAbsolute(bool v) { SetBit(kIsAbsolute, v); }
  void SetIsAllItems(bool v) { SetBit(kIsAllItems, v); }
  void SetIsError(bool v) { SetBit(kIsError, v); }
  int32_t GetOffset() const { return static_cast<int32_t>(static_cast<uint32_t>(Value >> 32)); }
  // 2147483647 also marks all items; any other offset clears that mark.
  void SetOffset(int32_t offset);

  bool operator==(const SpreadSheetReference& other) const { return Value == other.Value; }

  uint64_t Value = 0;

 private:
  void SetBit(uint32_t bit, bool on) { SetFlags(on ? GetFlags() | bit : GetFlags() & ~bit); }
};

// Reads one reference from upper-cased text between 1-based positions `start` and
// `finish`; on success `start` is left on the first character after it. The scanners
// check no sheet limits but never overflow: runs of digits too long for the sheet
// saturate far outside it, where callers' range checks reject them.
class SpreadSheetReferenceParser {
 public:
  static bool Parse(StringView text, int32_t& start, int32_t finish, SpreadSheetReference& row,
                    SpreadSheetReference& column, bool r1c1);
  static bool ParseA1(StringView text, int32_t& start, int32_t finish, SpreadSheetReference& row,
                      SpreadSheetReference& column);
  static bool ParseR1C1(StringView text, int32_t& start, int32_t finish, SpreadSheetReference& row,
                        SpreadSheetReference& column);
};

// A whole text as one reference (upper-cased first).
bool TryStrToReference(StringView text, bool r1c1, SpreadSheetReference& row,
                       SpreadSheetReference& column);
// Its indexes: a missing part (whole row or column) comes back as 2147483647; relative
// R1C1 parts as their offsets.
bool TryStrToCellReference(StringView text, bool r1c1, int32_t& row, int32_t& column);
// One cell or two joined by ":"; missing first ends become 0, missing last ends (and a
// negative last column) 2147483647.
bool TryStrToArea(StringView text, bool r1c1, Area& area);
// A1, else R1C1.
bool TryStrToAreaAnyStyle(StringView text, Area& area);
// The text in quote characters with inner ones doubled, and back (without outer quotes).
String QuoteText(StringView text, char16_t quote);
String UnquoteText(StringView text, char16_t quote);

class SpreadSheetColumnReferences {
 public:
  // Letters (A..XFD) in A1, index + 1 in R1C1.
  static String NameByIndex(int32_t index, bool r1c1);
  // A column name: letters in A1, its number (index + 1, as NameByIndex writes) in R1C1.
  static bool TryIndexByName(StringView name, int32_t& index, bool r1c1);
  static int32_t IndexByName(StringView name, bool r1c1);  // -1 when not a name
};

class SpreadSheetReferenceAsString {
 public:
  // Appends a cell reference after a prefix (sheet or link text); #REF! for a part
  // that resolves to a negative index.
  static void Build(String& out, StringView prefix, bool r1c1, int32_t columnOrigin,
                    int32_t rowOrigin, const SpreadSheetReference& column,
                    const SpreadSheetReference& row);
  // A cell or area given as indexes: negative origins write absolute parts; whole rows,
  // columns and the whole sheet get their short forms where they have them.
  static void Build(String& out, StringView prefix, const Area& area, bool r1c1,
                    int32_t columnOrigin, int32_t rowOrigin);
  static void BuildArea(String& out, StringView firstPrefix, StringView lastPrefix, bool r1c1,
                        int32_t columnOrigin, int32_t rowOrigin,
                        const SpreadSheetReference& column1, const SpreadSheetReference& row1,
                        const SpreadSheetReference& column2, const SpreadSheetReference& row2);
  // The prefix of a sheet that answers ISpreadSheetViewCaption; empty otherwise.
  static String BuildViewReference(const LinkedObject* sheet);
  // "name!" (quoted unless the setting is bFalse); empty for an empty name.
  static String BuildViewReference(StringView name,
                                   DefaultBoolean escape = DefaultBoolean::bDefault);
  static bool CheckIfViewNameMustBeEscaped(StringView name, StringView breakChars);
};

// The chain of cells a circular reference passes through; a node owns the rest.
class SpreadSheetReferencePath {
 public:
  SpreadSheetReferencePath(int32_t row, int32_t column, const LinkedObject* sheet);
  ~SpreadSheetReferencePath();
  SpreadSheetReferencePath(const SpreadSheetReferencePath&) = delete;
  SpreadSheetReferencePath& operator=(const SpreadSheetReferencePath&) = delete;

  // Appends a node after the chain's last node.
  void Add(int32_t row, int32_t column, const LinkedObject* sheet);
  // Unlinks the last node when it is exactly this cell.
  void Remove(int32_t row, int32_t column, const LinkedObject* sheet);
  // This node alone: 'Sheet 1'!B3.
  String ToString() const;

  int32_t Row() const { return row_; }
  int32_t Column() const { return column_; }
  const LinkedObject* Sheet() const { return sheet_; }
  const SpreadSheetReferencePath* Next() const { return next_.get(); }

 private:
  SpreadSheetReferencePath* Last();

  int32_t row_;
  int32_t column_;
  const LinkedObject* sheet_;
  std::unique_ptr<SpreadSheetReferencePath> next_;
  SpreadSheetReferencePath* previous_ = nullptr;
  SpreadSheetReferencePath* last_ = this;  // kept by the chain's first node
};

}  // namespace qv::sheet
