// The WordprocessingML content writer over the model walk: paragraphs, runs and their
// properties, sections, tables, styles, numbering, settings, fields, notes, range
// permissions and the VML text-box picture. It writes into the XML writer of the part being
// written and leaves the package, the vocabulary's names and ids to the derived writer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/story/document_model_exporter.h"

namespace qv::platform::storage {
class XmlStreamWriter;
class ZipArchiveWriter;
}  // namespace qv::platform::storage

namespace qv::wp {

class BorderInfo;
class CharacterProperties;
class DocumentModel;
class FloatingObjectProperties;
class FootNoteBase;
class FrameProperties;
class ListLevel;
class AbstractListLevel;
class OfficeImage;
class ParagraphProperties;
class ParagraphStyle;
class RangePermission;
class Shape;
class TabFormattingInfo;
class TableCellProperties;
class TableProperties;
class TableRowProperties;
class TextBoxContentType;
class TextBoxFloatingObjectContent;
class TextBoxProperties;
class WidthUnit;
enum class DrawingObjectRelativeFromHorizontal : uint8_t;
enum class DrawingObjectRelativeFromVertical : uint8_t;
enum class RichTextShapeRelativeHorizontalPosition : uint8_t;
enum class RichTextShapeRelativeVerticalPosition : uint8_t;
template <typename E>
class MLDictionary;

// A part deflated in memory, ready for the archive.
struct DeflatedPart {
  std::vector<uint8_t> Bytes;
  uint32_t Crc32 = 0;
  uint64_t Size = 0;
};

// The base of the XML writers: the writer settings and the making of one part.
class XmlBasedDocumentModelExporter : public DocumentModelExporter {
 public:
  using DocumentModelExporter::DocumentModelExporter;
  using PartContent = std::function<void(platform::storage::XmlStreamWriter&)>;

  // The part as plain bytes (tests and small parts).
  std::vector<uint8_t> ExportPartToMemory(const PartContent& content);
  // The part deflated as it is written; RichTextException "An internal error occurred"
  // without a package archive.
  DeflatedPart ExportPartCompressed(const PartContent& content);
  // Adds one entry; "\" in the name is stored as "/" and a leading "/" is dropped.
  void AddPackageFile(core::StringView partName, const DeflatedPart& part);
  void AddPackageFile(core::StringView partName, const std::vector<uint8_t>& bytes);

 protected:
  virtual platform::storage::ZipArchiveWriter* Package() const { return nullptr; }
};

class WordProcessingMLBaseExporter : public XmlBasedDocumentModelExporter {
 public:
  WordProcessingMLBaseExporter(wp::DocumentModel* documentModel,
                               std::shared_ptr<IExporterOptions> options);
  ~WordProcessingMLBaseExporter() override;

  // The current part's writer (set by the package writer, swapped for note bodies).
  platform::storage::XmlStreamWriter* DocumentContentWriter() const { return writer_; }
  void SetDocumentContentWriter(platform::storage::XmlStreamWriter* writer) { writer_ = writer; }

  // Parts of the content writer.
  void WriteStyles();
  void WriteNumbering();
  void WriteSettingsContent();
  void WriteSectionProperties(Section& section);
  // One note body into the given writer (the current writer is restored on every path).
  void WriteNote(platform::storage::XmlStreamWriter& writer, FootNoteBase& note, int32_t id,
                 std::string_view elementName);

  // Picture and drawing ids.
  core::String NextImageId();
  static core::String ImageRelationId(core::StringView id) { return u"Rel" + core::String(id); }
  static core::String NextShapeName(const core::String& name, core::StringView baseText,
                                    int32_t number);
  void AdvanceDrawingElementId() { ++drawingElementId_; }
  int32_t DrawingElementId() const { return drawingElementId_; }
  // A VML length or percentage: rounded to about seven significant digits, in the shortest
  // general form with a period whatever the locale.
  static std::string FormatVmlNumber(double value);
  // One w:pict: a v:shapetype taking the next drawing element id and a v:shape with the
  // given id, its style from the properties and, for a text box, its fill, stroke and story.
  void WriteVmlPicture(const FloatingObjectProperties& properties,
                       TextBoxFloatingObjectContent* content, core::StringView shapeId,
                       const Shape& shape);

  // Writing conventions.
  void StartWElement(std::string_view name);
  void EndElement();
  void WriteWEmptyElement(std::string_view name);
  void WriteValueElement(std::string_view name, core::StringView value);
  void WriteValueElementAscii(std::string_view name, std::string_view value);
  void WriteIntValueElement(std::string_view name, int64_t value);
  void WriteOnOffElement(std::string_view name, bool value);
  void WriteFlagElement(std::string_view name, bool value);
  void WriteWAttribute(std::string_view name, core::StringView value);
  void WriteWAttributeAscii(std::string_view name, std::string_view value);
  void WriteWAttribute(std::string_view name, int64_t value);
  void WriteWAttribute(std::string_view name, bool value);
  void WritePlainAttribute(std::string_view name, core::StringView value);
  void WritePlainAttributeAscii(std::string_view name, std::string_view value);
  // "auto" for the empty colour, else six upper-case hexadecimal digits.
  static std::string ColorText(uint32_t color);

 protected:
  // Hooks of the derived writer.
  virtual std::string_view WordProcessingNamespace() const = 0;
  virtual std::string_view WordProcessingPrefix() const = 0;
  virtual std::string_view BoolText(bool value) const = 0;
  virtual const core::String& ValueForm(const struct WordProcessingMLValue& value) const = 0;
  virtual core::String FontName(const core::String& name) { return name; }
  virtual void WriteStyleName(const core::String& name);
  virtual void WriteParagraphNumbering(const SimpleParagraph& paragraph);
  virtual void WriteStyleNumbering(int32_t listIndex, int32_t levelIndex) = 0;
  virtual void WriteDocumentProtectionHash() = 0;
  virtual void WriteFootNoteReference(FootNoteRun& run);
  virtual void WriteEndNoteReference(EndNoteRun& run);
  virtual void WritePicture(InlinePictureRun&) {}
  // The texts of the VML position types (mso-position-horizontal-relative and -vertical-).
  virtual const MLDictionary<RichTextShapeRelativeHorizontalPosition>&
  VmlHorizontalPositionTypeTable() const = 0;
  virtual const MLDictionary<RichTextShapeRelativeVerticalPosition>& VmlVerticalPositionTypeTable()
      const = 0;
  // The identity of the web settings object in this export (the w:div id).
  virtual int32_t WebSettingsDivId() const { return 1; }

  // The walk's hooks.
  int32_t ExportParagraph(SimpleParagraph& paragraph) override;
  void ExportTextRun(TextRun& run) override;
  void ExportInlinePictureRun(InlinePictureRun& run) override;
  void ExportFieldCodeStartRun(FieldCodeStartRun& run) override;
  void ExportFieldCodeEndRun(FieldCodeEndRun& run) override;
  void ExportFieldResultEndRun(FieldResultEndRun& run) override;
  void ExportFootNoteRun(FootNoteRun& run) override;
  void ExportEndNoteRun(EndNoteRun& run) override;
  void ExportSectionHeadersFooters(Section& section) override;
  int32_t ExportTable(const TableInfo& tableInfo) override;
  void WriteTableGrid(Table& table);
  void ExportRow(TableRow& row, const TableInfo& tableInfo) override;
  void ExportCell(TableCell& cell, const TableInfo& tableInfo) override;
  bool ShouldExportHiddenText() override { return true; }

 public:
  void ExportRangePermissionStart(RangePermission& permission) override;
  void ExportRangePermissionEnd(RangePermission& permission) override;

 protected:
  // Property writers shared by paragraphs, styles and list levels.
  bool ShouldWriteRunProperties(const CharacterProperties& properties, int32_t styleIndex) const;
  void WriteRunProperties(const CharacterProperties& properties, int32_t styleIndex);
  void WriteRunPropertiesContent(const CharacterProperties& properties, int32_t styleIndex);
  void WriteRunPropertiesOf(const TextRunBase& run);
  bool ParagraphPropertiesSetAnything(const ParagraphProperties& properties) const;
  // The w:pPr children 2 to 17 (frame, numbering and tabs by the callers' flags).
  struct ParagraphPropertiesItems {
    const FrameProperties* Frame = nullptr;
    std::function<void()> Numbering;
    const TabFormattingInfo* Tabs = nullptr;
    bool TabsLast = false;
    bool SkipEmptyBorders = false;
  };
  void WriteParagraphPropertiesContent(const ParagraphProperties& properties,
                                       const ParagraphPropertiesItems& items);
  void WriteFrameProperties(const FrameProperties& frame);
  void WriteTabs(const TabFormattingInfo& tabs);
  void WriteBorder(std::string_view name, const BorderInfo& border, bool skipEmpty = false);
  void WriteText(core::StringView text);
  void WriteTextElement(core::StringView text);

  // Sections and tables.
  void WriteTableProperties(const TableProperties& properties, bool withLayout);
  void WriteTableRowProperties(const TableRowProperties& properties, bool forStyle);
  void WriteTableCellProperties(const TableCellProperties& properties, bool withBorders,
                                int32_t columnSpan, bool merged);
  void WriteWidthElement(std::string_view name, const WidthUnit& width);
  void WriteCellMargins(std::string_view name, const TableProperties& properties);
  void WriteTableBorders(std::string_view name, const TableProperties& properties);

  // Styles and numbering.
  void WriteParagraphStyle(int32_t index);
  void WriteCharacterStyle(int32_t index);
  void WriteTableStyle(int32_t index);
  void WriteNumberingListStyle(int32_t index);
  void WriteStyleBegin(const class StyleBase& style, std::string_view type, std::string_view prefix,
                       int32_t index, bool canBeDefault);
  void WriteLevel(AbstractListLevel& level, int32_t index, bool plainLevel);
  static std::string StyleId(char kind, int32_t index);
  static std::string Hex8(uint32_t value);

  bool InMainStory() const;

  int32_t imageCounter_ = 0;
  int32_t drawingElementId_ = 1;
  int32_t fieldCodeDepth_ = 0;
  int32_t rangePermissionCounter_ = 0;
  std::unordered_map<const RangePermission*, std::string> rangePermissionIds_;

 private:
  platform::storage::XmlStreamWriter* writer_ = nullptr;
};

}  // namespace qv::wp
