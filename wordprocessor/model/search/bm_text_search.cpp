// Turbo Boyer-Moore over the buffered visible text of a story.
#include "wordprocessor/model/search/bm_text_search.h"

#include <algorithm>

#include "platform/text/case_mapping.h"
#include "wordprocessor/model/search/buffered_character_iterator.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Finds a pattern in a story's visible text by comparing it from its last unit to its first and
// moving on by the largest shift available. The constructors of both searchers call Initialize,
// which fixes pattern_ and builds the two shift tables from it; Search then only reads them and
// makes its own iterator for each call. Run serves both directions: the backward searcher reverses
// the pattern and its iterator counts offsets backwards, so pattern index i faces iterator offset
// i either way.
void BadCharacterShiftTable::Build(core::StringView pattern) {
  const int32_t m = static_cast<int32_t>(pattern.size());
  defaultShift_ = m;
  // The capacity is a power of two so that mask_ can wrap a slot number. With at least 2m slots
  // for at most m - 1 distinct units some slots stay empty, and an empty slot is what ends the
  // probing here and in Shift.
  uint32_t capacity = 8;
  while (capacity < 2u * static_cast<uint32_t>(m)) capacity *= 2;
  entries_.assign(capacity, Entry{});
  mask_ = capacity - 1;
  for (int32_t i = 0; i + 1 < m; ++i) {
    const uint32_t unit = pattern[static_cast<size_t>(i)];
    uint32_t slot = (unit * 2654435761u) & mask_;
    while (entries_[slot].Unit != kEmpty && entries_[slot].Unit != unit) slot = (slot + 1) & mask_;
    entries_[slot] = Entry{unit, m - 1 - i};
  }
}

int32_t BadCharacterShiftTable::Shift(char16_t unit) const {
  uint32_t slot = (static_cast<uint32_t>(unit) * 2654435761u) & mask_;
  while (true) {
    const Entry& entry = entries_[slot];
    if (entry.Unit == unit) return entry.Shift;
    if (entry.Unit == kEmpty) return defaultShift_;
    slot = (slot + 1) & mask_;
  }
}

BMTextSearchBase::BMTextSearchBase(PieceTable* pieceTable, bool caseSensitive,
                                   const core::String& pattern)
    : originalPattern_(pattern), caseSensitive_(caseSensitive), pieceTable_(pieceTable) {}

// Runs from the derived constructors, not the base one: during base construction the virtual
// GetPattern would not reach the backward override.
void BMTextSearchBase::Initialize() {
  pattern_ = GetPattern();
  // Without case the tables are built on the pattern lowered unit by unit, the mapping the
  // comparison uses, and the text is looked up lowered the same way: a unit the comparison
  // finds equal to a pattern letter (the Kelvin sign and "k") never gets the full shift.
  if (!caseSensitive_)
    for (char16_t& c : pattern_) c = platform::text::ToLowerChar(c);
  const core::String& x = pattern_;
  const int32_t m = Length();
  badCharacterShiftTable_.Build(x);
  std::vector<int32_t> suff(static_cast<size_t>(m));
  const auto at = [](std::vector<int32_t>& v, int32_t i) -> int32_t& {
    return v[static_cast<size_t>(i)];
  };
  const auto ch = [&x](int32_t i) { return x[static_cast<size_t>(i)]; };
  // suff[i] is the number of units ending at i that equal the end of the pattern. g and f bound
  // the last stretch compared, so values inside it are copied instead of compared again. "abab"
  // gives 0, 2, 0, 4.
  at(suff, m - 1) = m;
  int32_t g = m - 1;
  int32_t f = 0;
  for (int32_t i = m - 2; i >= 0; --i) {
    if (i > g && at(suff, i + m - 1 - f) < i - g) {
      at(suff, i) = at(suff, i + m - 1 - f);
    } else {
      g = std::min(g, i);
      f = i;
      while (g >= 0 && ch(g) == ch(g + m - 1 - f)) --g;
      at(suff, i) = f - g;
    }
  }
  // Entry i is the shift after a mismatch at i. The first loop handles a pattern prefix that is
  // also its suffix; the last handles a matched suffix that recurs inside the pattern, and runs
  // upwards so that the smallest shift is written last. "abab" gives 2, 2, 4, 1.
  goodSuffixShiftTable_.assign(static_cast<size_t>(m), m);
  std::vector<int32_t>& gs = goodSuffixShiftTable_;
  int32_t j = 0;
  for (int32_t i = m - 1; i >= 0; --i)
    if (at(suff, i) == i + 1)
      for (; j < m - 1 - i; ++j)
        if (at(gs, j) == m) at(gs, j) = m - 1 - i;
  for (int32_t i = 0; i <= m - 2; ++i) at(gs, m - 1 - at(suff, i)) = m - 1 - i;
}

template <typename Iterator, typename More>
bool BMTextSearchBase::Run(Iterator& iterator, More more) {
  const int32_t m = Length();
  const bool ignoreCase = !caseSensitive_;
  int32_t shift = m;
  // u is the length of the stretch known to match after a good-suffix shift. "abab" over "bbabab"
  // first fails at i = 0 with shift 2 and u = 2; in the next window i falls to 1, which is m - 1 -
  // shift, and skips those two units to -1, a match.
  int32_t u = 0;
  while (more()) {
    iterator.AppendBuffer(m);
    if (!iterator.IsCharacterExist(m - 1)) return false;
    int32_t i = m - 1;
    while (i >= 0 && iterator.Compare(i, pattern_[static_cast<size_t>(i)], ignoreCase)) {
      --i;
      if (u != 0 && i == m - 1 - shift) i -= u;
    }
    if (i < 0) return true;
    const int32_t v = m - 1 - i;
    const int32_t turboShift = u - v;
    char16_t unit = iterator.GetCharacters(i);
    if (ignoreCase) unit = platform::text::ToLowerChar(unit);
    const int32_t bcShift = badCharacterShiftTable_.Shift(unit) - m + 1 + i;
    const int32_t gsShift = goodSuffixShiftTable_[static_cast<size_t>(i)];
    shift = std::max({turboShift, bcShift, gsShift});
    if (shift == gsShift) {
      u = std::min(m - shift, v);
    } else {
      // A shift not taken from the good-suffix table leaves no known stretch lined up with the
      // pattern, so u is cleared.
      if (turboShift < bcShift) shift = std::max(shift, u + 1);
      u = 0;
    }
    iterator.ShiftBuffer(shift);
  }
  return false;
}

std::optional<DocumentModelPosition> BMTextSearchForward::Search(int32_t start, int32_t end) {
  BufferedDocumentCharacterIteratorForward iterator(
      DocumentModelPosition::FromLogPosition(pieceTable_, start));
  if (!Run(iterator, [&] { return iterator.GetCurrentPosition().LogPosition < end; }))
    return std::nullopt;
  // The loop tests only where a match begins, so one reaching beyond end is turned down here.
  // Later matches would begin further on, hence no second try.
  if (iterator.GetPosition(Length()).LogPosition > end) return std::nullopt;
  return iterator.GetCurrentPosition();
}

core::String BMTextSearchBackward::GetPattern() const {
  return core::String(originalPattern_.rbegin(), originalPattern_.rend());
}

std::optional<DocumentModelPosition> BMTextSearchBackward::Search(int32_t start, int32_t end) {
  BufferedDocumentCharacterIteratorBackward iterator(
      DocumentModelPosition::FromLogPosition(pieceTable_, end));
  if (!Run(iterator, [&] { return iterator.GetCurrentPosition().LogPosition > start; }))
    return std::nullopt;
  // The current position is the end of the match here, so its start lies Length() visible
  // characters back.
  const DocumentModelPosition matchStart = iterator.GetPosition(Length());
  if (matchStart.LogPosition < start) return std::nullopt;
  return matchStart;
}

}  // namespace qv::wp
