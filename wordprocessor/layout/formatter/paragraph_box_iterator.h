// The box formatter's iterator: walks the paragraph's characters as the character iterator
// does and keeps the index of the first pass's box holding the current character.
#pragma once

#include <cstdint>

#include "wordprocessor/layout/formatter/paragraph_iterator.h"

namespace qv::wp {

class Box;
class SimpleParagraphBoxCollection;

class ParagraphBoxIterator : public ParagraphIteratorBase {
 public:
  ParagraphBoxIterator(SimpleParagraph& paragraph, SimplePieceTable& pieceTable,
                       const VisibleTextFilterBase& visibleTextFilter);

  int32_t BoxIndex() const { return boxIndex_; }
  // The first pass's box at the box index; null past the boxes.
  Box* CurrentBox() const;
  FormatterPosition GetCurrentPosition() const override;
  FormatterPosition GetPreviousPosition() const override;
  void SetPosition(FormatterPosition position) override;
  ParagraphIteratorResult Next() override;
  // To the start of the next box (never past the last).
  void NextBox();
  // To the character after `previous`, keeping its box index.
  void SetNextPosition(FormatterPosition previous);

 protected:
  const SimpleParagraphBoxCollection& Boxes() const;

 private:
  int32_t boxIndex_ = 0;
};

}  // namespace qv::wp
