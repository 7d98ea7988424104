// The RTF content exporter: the builder of the body, the export's tables and the property
// exporters, and the writing of one paragraph's properties and text runs, which the table
// exporter calls for every paragraph of a cell.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_properties_exporter.h"

namespace qv::wp {

class DocumentModel;
class IRtfExportHelper;
class Bookmark;
class RangePermission;
class TextRunBase;
class FootNoteRunBase;
class Section;
class SimpleParagraph;
class Paragraph;
class PieceTable;
class RtfDocumentExporterOptions;
class Table;
class FloatingObjectAnchorRun;
class InlinePictureRun;
class PieceTableNumberingListCountersManager;
class RunMergedCharacterPropertiesCachedResult;

class RtfContentExporter {
 public:
  RtfContentExporter(wp::DocumentModel* documentModel, const RtfDocumentExporterOptions& options,
                     std::shared_ptr<IRtfExportHelper> rtfExportHelper);
  virtual ~RtfContentExporter();
  RtfContentExporter(const RtfContentExporter&) = delete;
  RtfContentExporter& operator=(const RtfContentExporter&) = delete;

  // The plain builder for a single-byte encoding, the multi-byte variant otherwise.
  static std::unique_ptr<RtfBuilder> CreateRtfBuilder(const RtfDocumentExporterOptions& options);
  // The code page of the options' encoding; the system's ANSI code page when none is set.
  static int32_t ExportCodePage(const RtfDocumentExporterOptions& options);

  wp::DocumentModel* DocumentModel() const { return documentModel_; }
  const RtfDocumentExporterOptions& Options() const { return options_; }
  RtfBuilder& Builder() const { return *rtfBuilder_; }
  IRtfExportHelper& ExportHelper() const { return *rtfExportHelper_; }
  const std::shared_ptr<IRtfExportHelper>& ExportHelperPtr() const { return rtfExportHelper_; }
  // The story being written (the main story).
  wp::PieceTable* PieceTable() const { return pieceTable_; }
  RtfCharacterPropertiesExporter& CharacterPropertiesExporter() const { return *characters_; }
  RtfParagraphPropertiesExporter& ParagraphPropertiesExporter() const { return *paragraphs_; }

  // One paragraph without its closing mark: "\pard\plain", its properties with the table
  // nesting level, the table style, its text runs (each a group) and the mark's properties.
  virtual void ExportParagraphCore(Paragraph& paragraph, int32_t tableNestingLevel,
                                   uint16_t conditionalTypes, int32_t tableStyleIndex);
  // The outermost table holding the table, whole; the index of its last paragraph.
  int32_t ExportRtfTable(Table& table);
  // The body into Builder(), after the default properties, the style sheet and the list
  // tables have gone into the export tables: the main story's paragraphs and tables, each
  // paragraph's mark as "\\par" (or "\\sect" at a section's end) except where the final
  // mark is left out.
  void Export();

  // "\\sectd" and the section's margins and page where they differ from the defaults.
  void ExportSectionProperties(Section& section);
  // "\\info" with the protection's password hash (or its legacy hash) when protection is
  // enforced and a hash is stored.
  void ExportDocumentInformation();
  // The section's own headers and footers (not those linked to the previous section's).
  void ExportHeadersFooters(Section& section);
  // A story's paragraphs and tables; the main story with its sections; a note's story
  // without its last mark.
  void ExportStory(wp::PieceTable& story, bool mainStory, bool noteStory = false);
  // "\\chftn", and in the main story the note's group with its story.
  void ExportNoteRun(FootNoteRunBase& run, wp::PieceTable& story);
  // "\\cs" for a run's own character style (not the one its paragraph style links).
  void WriteRunCharacterStyle(TextRunBase& run, Paragraph& paragraph);
  // The bookmark starts and ends of the current story up to the position.
  void ExportBookmarksBefore(int32_t logPosition);
  // The picture in {\\*\\shppict ...}, inside a group with the run's character properties
  // when those show on a picture.
  void ExportInlinePictureRun(InlinePictureRun& run);
  // The shape group {\\shp{\\*\\shpinst ...}} with the object's picture or text box.
  void ExportFloatingObjectAnchorRun(FloatingObjectAnchorRun& run);

  // The copy's selection ended before the last paragraph mark.
  bool LastParagraphRunNotSelected = false;
  bool KeepFieldCodeViewState = false;

 private:
  // Whether the paragraph's first run is text that opens with a page break.
  bool StartsWithPageBreak(wp::PieceTable& story, Paragraph& paragraph);
  // The run's text, read in place where it can be, else copied into `scratch`.
  static core::StringView RunText(const wp::PieceTable& story, int32_t runIndex,
                                  core::String& scratch);

  wp::DocumentModel* documentModel_;
  const RtfDocumentExporterOptions& options_;
  std::shared_ptr<IRtfExportHelper> rtfExportHelper_;
  std::unique_ptr<RtfBuilder> rtfBuilder_;
  std::unique_ptr<RtfCharacterPropertiesExporter> characters_;
  std::unique_ptr<RtfParagraphPropertiesExporter> paragraphs_;
  wp::PieceTable* pieceTable_;
  // The runs' merged character properties, shared by runs of one formatting and paragraph
  // style: the model does not change while it is written.
  std::unique_ptr<RunMergedCharacterPropertiesCachedResult> mergedRunCache_;
  // The text of a run that is not read in place.
  core::String runText_;

  // A bookmark's or range permission's start or end; a permission by its identifier.
  struct BookmarkEvent {
    int32_t Position;
    bool End;
    bool Permission;
    core::String Name;
  };
  // 16 hex digits naming the user (or group) and the permission's position in its story;
  // empty for a permission of no known user.
  core::String RangePermissionIdentifier(const RangePermission& permission, int32_t position) const;
  void ExportStoryParagraphs(wp::PieceTable& story, bool mainStory, bool noteStory);
  // {\\listtext\\pard ...} with the paragraph's number and its separator.
  void ExportListMarker(Paragraph& paragraph);
  // The first list the export writes: lists before it are used by nothing.
  int32_t FirstExportedListIndex() const;
  // The document's page background and the note settings of its first section.
  void ExportPageBackground();
  void ExportDocumentNoteSettings();
  std::vector<BookmarkEvent> bookmarkEvents_;
  size_t nextBookmarkEvent_ = 0;
  // The list counters of the story being written.
  std::unique_ptr<PieceTableNumberingListCountersManager> listCounters_;
};

}  // namespace qv::wp
