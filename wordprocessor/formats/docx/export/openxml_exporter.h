// The DOCX writer: the ECMA-376 answers to the content writer's hooks (names, booleans,
// bookmarks, the name limits, note references, protection hashes) and the package (parts in
// their order, content types, relationships, headers, footers, notes, media), encrypted
// when the document has a password; and the OpenXml entry of the export registry.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "wordprocessor/formats/docx/export/wordprocessingml_exporter.h"
#include "wordprocessor/model/base/import_export_services.h"

namespace qv::wp {

class IOpenXMLDrawingObject;
class IOpenXMLDrawingObjectContent;
class OpenXmlDocumentExporterOptions;

// Pairs in insertion order; a key may occur more than once.
class PairStringList {
 public:
  void Add(core::String key, core::String value) {
    items_.emplace_back(std::move(key), std::move(value));
  }
  // The value of the first pair with exactly that key.
  bool TryGetValue(core::StringView key, core::String& value) const;
  core::String GetItems(core::StringView key) const;
  const std::vector<std::pair<core::String, core::String>>& Items() const { return items_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<std::pair<core::String, core::String>> items_;
};

class OpenXmlExporter : public WordProcessingMLBaseExporter {
 public:
  OpenXmlExporter(wp::DocumentModel* documentModel, std::shared_ptr<IExporterOptions> options);
  ~OpenXmlExporter() override;

  // The whole document: a package, or an encrypted container for a document with a password.
  void Export(core::Stream& stream) override;
  using WordProcessingMLBaseExporter::Export;

  // The relationship id of a picture in the current picture scope, writing its media part
  // the first time the scope meets it.
  core::String GetImageRelationId(OfficeImage& picture);
  // Shortens a name to `limit` characters, unique within `names` (which grows).
  static core::String ShortenName(const core::String& name, size_t limit,
                                  std::unordered_set<core::String>& names,
                                  std::unordered_map<core::String, int32_t>& nextNumbers);

  // The positions of a floating drawing: plain, and the Word 2010 percentage in alternate
  // content with the plain position as its fallback.
  void WriteFloatingObjectPositionH(const IOpenXMLDrawingObject& drawing);
  void WriteFloatingObjectPositionV(const IOpenXMLDrawingObject& drawing);
  void WriteFloatingObjectPercentPositionH2010(const IOpenXMLDrawingObject& drawing);
  void WriteFloatingObjectPercentPositionV2010(const IOpenXMLDrawingObject& drawing);
  // The room a rotated drawing of that size in EMU takes beyond its frame on each side.
  struct EffectExtent {
    int64_t Horizontal = 0;
    int64_t Vertical = 0;
  };
  static EffectExtent CalculateEffectExtent(int64_t width, int64_t height, int32_t rotation);

  static constexpr std::string_view kWordProcessingNamespace =
      "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  static constexpr std::string_view kRelationshipsNamespace =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

 protected:
  std::string_view WordProcessingNamespace() const override { return kWordProcessingNamespace; }
  std::string_view WordProcessingPrefix() const override { return "w"; }
  std::string_view BoolText(bool value) const override { return value ? "1" : "0"; }
  const core::String& ValueForm(const WordProcessingMLValue& value) const override;
  core::String FontName(const core::String& name) override;
  void WriteStyleName(const core::String& name) override;
  const MLDictionary<RichTextShapeRelativeHorizontalPosition>& VmlHorizontalPositionTypeTable()
      const override;
  const MLDictionary<RichTextShapeRelativeVerticalPosition>& VmlVerticalPositionTypeTable()
      const override;
  void WriteStyleNumbering(int32_t listIndex, int32_t levelIndex) override;
  void WriteDocumentProtectionHash() override;
  void WriteFootNoteReference(FootNoteRun& run) override;
  void WriteEndNoteReference(EndNoteRun& run) override;
  platform::storage::ZipArchiveWriter* Package() const override { return package_.get(); }

  // The drawing writer: an inline picture inside its w:r, and the whole w:r of an anchor.
  void WritePicture(InlinePictureRun& run) override;
  void ExportFloatingObjectAnchorRun(FloatingObjectAnchorRun& run) override;

  void ExportFirstPageHeader(SectionHeader& header, bool linkedToPrevious) override;
  void ExportOddPageHeader(SectionHeader& header, bool linkedToPrevious) override;
  void ExportEvenPageHeader(SectionHeader& header, bool linkedToPrevious) override;
  void ExportFirstPageFooter(SectionFooter& footer, bool linkedToPrevious) override;
  void ExportOddPageFooter(SectionFooter& footer, bool linkedToPrevious) override;
  void ExportEvenPageFooter(SectionFooter& footer, bool linkedToPrevious) override;

 public:
  void ExportBookmarkStart(Bookmark& bookmark) override;
  void ExportBookmarkEnd(Bookmark& bookmark) override;

 private:
  struct PictureScope {
    PairStringList Relations;  // relationship id, target
    std::unordered_map<const OfficeImage*, core::String> Exported;
  };

  // Drawings.
  void WriteDrawing(const IOpenXMLDrawingObject& drawing,
                    const IOpenXMLDrawingObjectContent& content, const uint32_t* inlineFill);
  // The element id it used.
  int32_t WriteTextBoxDrawing(FloatingObjectAnchorRun& run, TextBoxFloatingObjectContent& textBox);
  void WriteDrawingFrame(const IOpenXMLDrawingObject& drawing, const core::String& name,
                         int32_t id);
  void WriteEffectExtent(const IOpenXMLDrawingObject& drawing);
  void WriteWrap(const IOpenXMLDrawingObject& drawing);
  void WritePictureGraphic(const IOpenXMLDrawingObject& drawing,
                           const IOpenXMLDrawingObjectContent& content, int32_t id,
                           const uint32_t* inlineFill);
  void WriteRelativeSizes(const IOpenXMLDrawingObject& drawing);
  void WriteShapeProperties(const IOpenXMLDrawingObject& drawing, const uint32_t* inlineFill);
  void WriteFill(uint32_t color);
  void WriteTextBoxBodyProperties(const TextBoxProperties& box);
  int64_t ToEmu(int32_t value) const;
  // Distances and outline widths: 635 EMU per whole twip.
  int64_t ToEmuThroughTwips(int32_t value) const;

  void ExportPackage();
  void WriteRootDeclarations();
  DeflatedPart ExportDocumentContent();
  core::String ExportHeaderFooter(ContentTypeBase& story, bool header);
  void WriteHeaderFooterReference(ContentTypeBase& story, bool linkedToPrevious, bool header,
                                  std::string_view type);
  DeflatedPart ExportRelations(const std::function<void()>& content);
  void WriteRelationship(core::StringView id, std::string_view type, core::StringView target);
  void ExportNotes(bool footNotes);
  void AddOverriddenContentType(core::String partName, core::String contentType);
  int32_t BookmarkId(Bookmark& bookmark);
  const OpenXmlDocumentExporterOptions& Switches() const;

  std::unique_ptr<platform::storage::ZipArchiveWriter> package_;
  std::vector<PictureScope> pictureScopes_;
  PairStringList headerRelations_;
  PairStringList footerRelations_;
  PairStringList footNoteRelations_;
  PairStringList endNoteRelations_;
  PairStringList usedContentTypes_;
  PairStringList overriddenContentTypes_;
  std::vector<FootNoteBase*> footNotes_;
  std::vector<FootNoteBase*> endNotes_;
  std::unordered_set<core::String> bookmarkNames_;
  std::unordered_set<core::String> styleNames_;
  std::unordered_map<core::String, int32_t> bookmarkNumbers_;
  std::unordered_map<core::String, int32_t> styleNumbers_;
  std::unordered_map<const void*, std::unordered_map<const Bookmark*, int32_t>> bookmarkIds_;
  std::unordered_map<const FootNoteBase*, int32_t> noteIndexes_;
  core::String documentRelationId_;
  int32_t headerCounter_ = 0;
  int32_t footerCounter_ = 0;
};

// The exporter the registry hands out: saves through the writer above.
class OpenXmlDocumentExporter : public IDocumentExporter {
 public:
  const FileDialogFilter& Filter() const override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::OpenXml; }
  bool SupportsEncryption() const override { return true; }
  std::unique_ptr<DocumentExporterOptions> SetupSaving() override;
  bool SaveDocument(DocumentModel& documentModel, core::Stream& stream,
                    IExporterOptions& options) override;
};

void RegisterOpenXmlExportFormat();
void UnregisterOpenXmlExportFormat();

}  // namespace qv::wp
