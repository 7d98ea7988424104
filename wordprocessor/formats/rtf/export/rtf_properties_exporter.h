// The property exporters of the RTF writer: the shared writers for width units, margins and
// borders, and the character and paragraph exporters, which turn model formatting into
// control words and register fonts and colours in the export's tables.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/strings.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class BorderInfo;
class DocumentModel;
class DocumentModelUnitConverter;
class IRtfExportHelper;
class MergedCharacterProperties;
class MergedFrameProperties;
class MergedParagraphProperties;
class Paragraph;
class ParagraphFormattingInfo;
class RtfBuilder;
class RtfDocumentExporterOptions;
class TabFormattingInfo;
class WidthUnitInfo;
class CustomPieceTable;
class CustomTableCell;
enum class BorderLineStyle : uint8_t;
enum class RichTextParagraphAlignment : uint8_t;
enum class RichTextParagraphLineSpacing : uint8_t;

// 0 and 0x00FFFFFF: no colour.
inline bool IsRtfNoColor(AlphaColor color) {
  return color == 0 || color == 0x00FFFFFF;
}

class RtfPropertiesExporter {
 public:
  RtfPropertiesExporter(wp::DocumentModel* documentModel, RtfBuilder& rtfBuilder,
                        std::shared_ptr<IRtfExportHelper> rtfExportHelper);
  virtual ~RtfPropertiesExporter();

  wp::DocumentModel* DocumentModel() const { return documentModel_; }
  RtfBuilder& Builder() const { return rtfBuilder_; }
  IRtfExportHelper& ExportHelper() const { return *rtfExportHelper_; }
  const DocumentModelUnitConverter& UnitConverter() const { return *unitConverter_; }

  // Nothing when the type is Nil; else the type's ordinal, and the value (twips for model
  // units) when it is not 0 or `forceValue`.
  void WriteWidthUnit(const WidthUnitInfo& unit, core::StringView typeKeyword,
                      core::StringView valueKeyword, bool forceValue = false);
  // Margins, paddings and spacings: Nil (0) or model units (3, the value in twips); a unit
  // of another type is left out.
  void WriteMarginUnit(const WidthUnitInfo& unit, core::StringView typeKeyword,
                       core::StringView valueKeyword);
  static bool ShouldExportMarginUnit(const WidthUnitInfo& unit);
  // The bare keyword for true, the keyword with 0 for false.
  void WriteBoolCommand(core::StringView keyword, bool value);
  // Compared with the default border (Nil, width 0, opaque black, offset 0).
  void WriteBorderProperties(const BorderInfo& border);
  void WriteBorderLineStyle(BorderLineStyle style);
  void WriteBorderWidth(int32_t width);
  static const BorderInfo& DefaultBorder();

 protected:
  int32_t ToTwips(int32_t value) const;

 private:
  wp::DocumentModel* documentModel_;
  RtfBuilder& rtfBuilder_;
  std::shared_ptr<IRtfExportHelper> rtfExportHelper_;
  const DocumentModelUnitConverter* unitConverter_;
};

class RtfCharacterPropertiesExporter : public RtfPropertiesExporter {
 public:
  RtfCharacterPropertiesExporter(wp::DocumentModel* documentModel,
                                 const RtfDocumentExporterOptions& options, RtfBuilder& rtfBuilder,
                                 std::shared_ptr<IRtfExportHelper> rtfExportHelper);

  // Runs, pictures and note references: (false, false, false); defaults and styles:
  // (true, false, false); list levels: (true, true, true).
  void ExportCharacterProperties(const MergedCharacterProperties& properties, bool skipZeroColor,
                                 bool checkSizeUsage, bool checkFontUsage);
  void ExportCharacterPropertiesCore(const MergedCharacterProperties& properties,
                                     bool checkSizeUsage, bool checkFontUsage);
  // A paragraph's last run: the core properties, then the foreground colour when it is set.
  void ExportParagraphMarkProperties(const MergedCharacterProperties& properties);

 private:
  void WriteFont(const core::String& fontName, int32_t doubleFontSize);
  void WriteBackColor(AlphaColor color);

  const RtfDocumentExporterOptions& options_;
};

class RtfParagraphPropertiesExporter : public RtfPropertiesExporter {
 public:
  using RtfPropertiesExporter::RtfPropertiesExporter;

  // Everything of one paragraph: list, style, borders, frame, alignment, table nesting,
  // indents, flags, spacing and tabs.
  void ExportParagraphProperties(Paragraph& paragraph, int32_t tableNestingLevel);
  // The merged formatting alone (no list, style, frame, nesting or tabs); the document
  // defaults pass `checkDefaultAlignment`, which leaves out a left alignment.
  void ExportParagraphPropertiesCore(const ParagraphFormattingInfo& properties,
                                     bool checkDefaultAlignment);

  void WriteParagraphBorder(const BorderInfo& border, core::StringView sideKeyword);
  void WriteAlignment(RichTextParagraphAlignment alignment);
  // `overHeader`: the values (HeaderValue bits) the style sheet or the document defaults give
  // this paragraph, each written even where the paragraph's own is RTF's default.
  void WriteParagraphIndents(const ParagraphFormattingInfo& properties, uint32_t overHeader = 0);
  void WriteTabs(const TabFormattingInfo& tabs);
  void WriteLineSpacing(RichTextParagraphLineSpacing type, float value);
  void WriteFrameProperties(const MergedFrameProperties& frame);

 protected:
  virtual void WriteFrameTextWrapType(const MergedFrameProperties& frame);

 private:
  void WriteParagraphBorders(const ParagraphFormattingInfo& properties);
  // A paragraph writes only what differs from RTF's defaults, but a reader may start it from
  // its style and the document defaults (LibreOffice takes the style's line spacing): the
  // values of these kinds that the header gives one are written also when they are RTF's
  // defaults (0, off, single lines), so that every reader lays the paragraph out alike.
  enum HeaderValue : uint32_t {
    kFirstLineIndent = 1u << 0,
    kLeftIndent = 1u << 1,
    kRightIndent = 1u << 2,
    kSpacingBefore = 1u << 3,
    kSpacingAfter = 1u << 4,
    kLineSpacing = 1u << 5,
    kBeforeAutoSpacing = 1u << 6,
    kAfterAutoSpacing = 1u << 7,
    kPageBreakBefore = 1u << 8,
    kKeepWithNext = 1u << 9,
    kKeepLinesTogether = 1u << 10,
    // RTF reads a paragraph that does not say \widctlpar without widow control.
    kWidowOrphanControl = 1u << 11,
  };
  // The HeaderValue bits of the values the paragraph's style entry (the default style's when
  // the paragraph names none) and the document defaults write.
  uint32_t ValuesOfHeader(Paragraph& paragraph) const;
  // Hyphenation to spacing (the flags, outline level, back colour, line spacing, spacing).
  void WriteParagraphFlagsAndSpacing(const ParagraphFormattingInfo& properties,
                                     uint32_t overHeader = 0);
  // The merged formatting and tabs of `paragraph`, from the last paragraph's when everything
  // they are merged from is the same (consecutive paragraphs mostly are); the model does not
  // change during one export.
  void UpdateMergedFormatting(Paragraph& paragraph);

  // What a paragraph's merged formatting and tabs are made of.
  struct MergeKey {
    const CustomPieceTable* story = nullptr;
    const CustomTableCell* cell = nullptr;
    int32_t propertiesIndex = -1;
    int32_t tabsIndex = -1;
    int32_t styleIndex = -1;
    int32_t ownListIndex = -1;
    int32_t listIndex = -1;
    int32_t levelIndex = -1;
    bool operator==(const MergeKey&) const = default;
  };
  MergeKey mergedKey_;
  std::shared_ptr<const ParagraphFormattingInfo> mergedFormatting_;
  std::shared_ptr<const TabFormattingInfo> mergedTabs_;
  uint32_t mergedOverHeader_ = 0;
  // The control words written after the style for the last paragraph without a frame, with
  // what they were written from: a like paragraph after it writes them again as they were.
  struct WrittenTail {
    std::shared_ptr<const ParagraphFormattingInfo> formatting;
    int32_t tableNestingLevel = 0;
    bool tablesAllowed = false;
    core::String text;
    int32_t rowLength = 0;
  };
  std::optional<WrittenTail> writtenTail_;
};

}  // namespace qv::wp
