// The walk that collects a table of contents: the document's main story (headers and
// footers are not walked) from the start to the end of the collected range, writing one
// entry per listed paragraph or TC field into a result model instead of a file.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/story/document_model_exporter.h"

namespace qv::wp {

class Bookmark;
class Field;
class Paragraph;
class TocGeneratorOptions;

// Refers to the source model, the options and the result model without owning them. The
// walk changes the source only by adding bookmarks.
class TocGenerator : public DocumentModelExporter {
 public:
  TocGenerator(wp::DocumentModel* documentModel, int32_t rightTabPosition,
               const TocGeneratorOptions* options, wp::DocumentModel* targetDocumentModel);
  ~TocGenerator() override;

  // The whole walk inside one update of the source; "No table of contents entries found."
  // when nothing was listed.
  void Export() override;
  void Export(core::Stream& /*outputStream*/) override {}
  using DocumentModelExporter::Export;

 protected:
  int32_t ExportParagraph(SimpleParagraph& paragraph) override;
  void ExportParagraphs(int32_t first, int32_t last) override;
  void ExportRun(int32_t runIndex) override;
  void ExportTextRun(TextRun& run) override;
  void ExportInlinePictureRun(InlinePictureRun& run) override;
  void ExportParagraphRun(ParagraphRun& run) override;
  // A section mark ends its paragraph as a paragraph mark does.
  void ExportSectionRun(SectionRun& run) override;
  void ExportFieldCodeStartRun(FieldCodeStartRun& run) override;
  void ExportSectionHeadersFooters(Section& /*section*/) override {}
  void ExportBoundaries(int32_t /*runIndex*/, int32_t /*offset*/) override {}
  std::unique_ptr<VisitableDocumentIntervalBoundaryIterator>
  CreateVisitableDocumentIntervalsIterator() override;
  bool ShouldSplitRuns() override { return false; }

  // "_Toc" and the smallest number from the counter on that no bookmark of the story has.
  virtual String GetNewBookmarkName();

 private:
  void ExportCore();
  // The level the paragraph is listed at when its style or outline level asks so.
  int32_t GetParagraphLevel(const Paragraph& paragraph);
  bool IsInsideTocField(const SimpleParagraph& paragraph) const;
  void EndParagraph();
  void ExamineField(Field& field);
  // The paragraph's bookmark from its first visible character that is no white space to its
  // mark, made when the story has none there.
  Bookmark* FindOrCreateHeadingBookmark(const Paragraph& paragraph);
  Bookmark* FindOrCreateBookmark(int32_t start, int32_t length);
  void AddEntry(const String& text, const Bookmark& bookmark, int32_t level);
  int32_t GetTocStyleIndex(int32_t level);
  wp::PieceTable* Target() const;

  wp::DocumentModel* targetDocumentModel_;
  String paragraphText_;
  const TocGeneratorOptions* options_;
  std::vector<Field*> tocFields_;
  int32_t rightTabPosition_;
  int32_t startLogPosition_ = 0;
  int32_t endLogPosition_ = 0;
  int32_t startParagraphIndex_ = 0;
  int32_t endParagraphIndex_ = 0;
  int32_t startRunIndex_ = 0;
  int32_t endRunIndex_ = 0;
  int32_t currentRunIndex_ = -1;
  int32_t currentParagraphOutlineLevel_ = -1;
  String pageNumberPrefix_;
  int32_t numberingListIndent_ = -1;
  const Paragraph* currentParagraph_ = nullptr;
  // The fields of the walked story by the run of their code start.
  std::unordered_map<int32_t, Field*> fieldsByCodeStart_;
  // The story's bookmarks by normalised start, and every name in use.
  std::unordered_multimap<int32_t, Bookmark*> bookmarksByStart_;
  std::unordered_set<String> bookmarkNames_;
  int32_t nextBookmarkNumber_ = 1;
  // Levels by paragraph style index; -2 while not looked up.
  std::vector<int32_t> styleLevels_;
};

}  // namespace qv::wp
