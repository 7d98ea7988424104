// The document the printing tests and benchmarks print: twelve pages in three sections (A4
// portrait, A4 landscape, Letter portrait), each page's text led by its own marker word,
// with a table, a picture and a hidden word; and a long document of many paragraphs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/strings.h"

namespace qv::wp {
class DocumentModel;
}

namespace qv::apps::docs::fixtures {

inline constexpr int32_t kPrintTestPages = 12;
// The word that leads page i (from 0): "Pagemarker01" to "Pagemarker12".
core::String PrintTestMarker(int32_t index);
// The hidden word on page 4, which a print without hidden text leaves out.
inline constexpr char16_t kPrintTestHiddenWord[] = u"Concealedword";
// Paper of page i (from 0) in millimetres as it lies, and whether its section is landscape.
struct PrintTestPaper {
  double WidthMm;
  double HeightMm;
  bool Landscape;
};
PrintTestPaper PrintTestPaperOf(int32_t index);

// The twelve-page document as RTF, and loaded into a new model (the word-processor formats
// are registered first).
std::string PrintTestDocumentRtf();
std::unique_ptr<wp::DocumentModel> CreatePrintTestDocument();
// A document of `paragraphs` paragraphs of running text (about 100 to a page).
std::unique_ptr<wp::DocumentModel> CreateLongDocument(int32_t paragraphs);

}  // namespace qv::apps::docs::fixtures
