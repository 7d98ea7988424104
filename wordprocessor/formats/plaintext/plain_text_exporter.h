// The plain-text writer: the document walk writing the text of the main story, list
// numbers, note references and the notes after the text, without headers and footers.
#pragma once

#include <memory>
#include <unordered_map>

#include "wordprocessor/model/story/document_model_exporter.h"

namespace qv::wp {

class ChunkedStringBuilder;
class PlainTextDocumentExporterOptions;

// One save; writes into its own text buffer, which ExportSaveMemory hands out. The options
// must be plain-text exporter options (core::InvalidCastException otherwise).
class PlainTextExporter : public DocumentModelExporter {
 public:
  PlainTextExporter(wp::DocumentModel* documentModel, std::shared_ptr<IExporterOptions> options);
  ~PlainTextExporter() override;

  // The whole text, without the line break after the last paragraph.
  std::unique_ptr<ChunkedStringBuilder> ExportSaveMemory() override;
  // Text reaches a stream only through ExportSaveMemory and the model's save.
  void Export(core::Stream&) override {}
  using DocumentModelExporter::Export;

 protected:
  void ExportDocument() override;
  void ExportEndNoteRun(EndNoteRun& run) override;
  void ExportFootNoteRun(FootNoteRun& run) override;
  void ExportFirstPageHeader(SectionHeader&, bool) override {}
  void ExportOddPageHeader(SectionHeader&, bool) override {}
  void ExportEvenPageHeader(SectionHeader&, bool) override {}
  void ExportFirstPageFooter(SectionFooter&, bool) override {}
  void ExportOddPageFooter(SectionFooter&, bool) override {}
  void ExportEvenPageFooter(SectionFooter&, bool) override {}
  void ExportFieldCodeStartRun(FieldCodeStartRun& run) override;
  void ExportFieldCodeEndRun(FieldCodeEndRun& run) override;
  void ExportFieldResultEndRun(FieldResultEndRun& run) override;
  int32_t ExportParagraph(SimpleParagraph& paragraph) override;
  void ExportParagraphRun(ParagraphRun& run) override;
  void ExportSectionRun(SectionRun& run) override;
  void ExportTextRun(TextRun& run) override;
  bool ShouldExportHiddenText() override;
  // The format filled with the note's number text, number and identifier.
  virtual void ExportFootNoteRunReference(const FootNoteExportInfo& info, const String& format);
  void ExportFootEndNotes(const FootNoteExportInfoList& notes, const String& separator);

 private:
  // Notes of one kind: the infos in reference order and their positions by note story.
  struct NoteList {
    FootNoteExportInfoList* Infos;
    std::unordered_map<const wp::PieceTable*, size_t> ByStory;
  };
  template <typename Run>
  void ExportNoteRun(Run& run, NoteList& notes, const String& format, bool allowed);
  void WriteLineBreak();

  PlainTextDocumentExporterOptions* plainTextOptions_;
  std::unique_ptr<ChunkedStringBuilder> sb_;
  // A text run's text, kept across runs so that its room is reused.
  String runText_;
  // The paragraph being written is a drop cap: its letters join the next paragraph's word.
  bool joinNextParagraph_ = false;
  NoteList footNotes_;
  NoteList endNotes_;
};

}  // namespace qv::wp
