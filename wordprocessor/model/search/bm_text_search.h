// Plain-text find over a story's visible text: Turbo Boyer-Moore (bad-character,
// good-suffix and turbo shifts) read through a buffered character iterator, forwards, or
// backwards on the reversed pattern.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class PieceTable;

// The bad-character shifts of one pattern: m for every unit but the pattern's own, which
// are kept in a small open-addressed table built in time linear in the pattern.
class BadCharacterShiftTable {
 public:
  // Units i = 0 .. m-2 of the pattern get m - 1 - i (later ones win).
  void Build(core::StringView pattern);
  int32_t Shift(char16_t unit) const;

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  struct Entry {
    uint32_t Unit = kEmpty;
    int32_t Shift = 0;
  };
  std::vector<Entry> entries_;
  uint32_t mask_ = 0;
  int32_t defaultShift_ = 0;
};

class BMTextSearchBase {
 public:
  BMTextSearchBase(PieceTable* pieceTable, bool caseSensitive, const core::String& pattern);
  virtual ~BMTextSearchBase() = default;
  BMTextSearchBase(const BMTextSearchBase&) = delete;
  BMTextSearchBase& operator=(const BMTextSearchBase&) = delete;

  PieceTable* GetPieceTable() const { return pieceTable_; }
  bool CaseSensitive() const { return caseSensitive_; }
  // The length of a match in visible characters.
  int32_t PatternLength() const { return static_cast<int32_t>(originalPattern_.size()); }
  // The first character of the match nearest after `start` (forward) or before `end`
  // (backward) lying within [start, end]; the match is as long as the pattern in visible
  // characters. None when there is none.
  virtual std::optional<DocumentModelPosition> Search(int32_t start, int32_t end) = 0;

 protected:
  // Builds the pattern searched (lower-cased by the comparison's own mapping without
  // case) and both tables.
  void Initialize();
  virtual core::String GetPattern() const { return originalPattern_; }
  // Turbo Boyer-Moore over the iterator while `more` holds; the iterator's current
  // position when the pattern matched there.
  template <typename Iterator, typename More>
  bool Run(Iterator& iterator, More more);
  int32_t Length() const { return static_cast<int32_t>(pattern_.size()); }

  BadCharacterShiftTable badCharacterShiftTable_;
  std::vector<int32_t> goodSuffixShiftTable_;
  core::String originalPattern_;
  core::String pattern_;
  bool caseSensitive_;
  PieceTable* pieceTable_;
};

class BMTextSearchForward : public BMTextSearchBase {
 public:
  BMTextSearchForward(PieceTable* pieceTable, bool caseSensitive, const core::String& pattern)
      : BMTextSearchBase(pieceTable, caseSensitive, pattern) {
    Initialize();
  }
  std::optional<DocumentModelPosition> Search(int32_t start, int32_t end) override;
};

class BMTextSearchBackward : public BMTextSearchBase {
 public:
  BMTextSearchBackward(PieceTable* pieceTable, bool caseSensitive, const core::String& pattern)
      : BMTextSearchBase(pieceTable, caseSensitive, pattern) {
    Initialize();
  }
  std::optional<DocumentModelPosition> Search(int32_t start, int32_t end) override;

 protected:
  core::String GetPattern() const override;
};

}  // namespace qv::wp
