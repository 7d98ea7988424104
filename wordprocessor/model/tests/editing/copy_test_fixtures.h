// What the copy and paste tests read of a model: its main story and the texts of its
// paragraphs.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp::test {

inline PieceTable* CopyTestMain(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// Paragraph texts with "|" between paragraphs.
inline core::String CopyTestText(const PieceTable& story) {
  core::String text;
  const auto& paragraphs = story.Paragraphs();
  for (int32_t p = 0; p < paragraphs.Count(); ++p) {
    if (p > 0) text += u"|";
    const SimpleParagraph* paragraph = paragraphs.GetItem(p);
    for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->LastRunIndex(); ++r)
      text += story.GetRunText(r);
  }
  return text;
}

}  // namespace qv::wp::test
