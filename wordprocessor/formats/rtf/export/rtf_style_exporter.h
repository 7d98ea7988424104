// The style sheet entries of an RTF export: paragraph styles in parent-first order, then
// character and table styles, numbered in one number space and left in the export helper.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::wp {

class CharacterStyle;
class CharacterStyleCollection;
class DocumentModel;
class IRtfExportHelper;
class ParagraphStyle;
class ParagraphStyleCollection;
class RtfBuilder;
class RtfCharacterPropertiesExporter;
class RtfDocumentExporterOptions;
class RtfParagraphPropertiesExporter;
class MergedTableRowProperties;
class TableConditionalStyle;
class TableRowProperties;
class TableStyle;
class TableStyleCollection;

class RtfStyleExporter {
 public:
  RtfStyleExporter(wp::DocumentModel* documentModel, const RtfDocumentExporterOptions& options,
                   std::shared_ptr<IRtfExportHelper> rtfExportHelper,
                   std::unique_ptr<RtfBuilder> rtfBuilder);
  ~RtfStyleExporter();
  RtfStyleExporter(const RtfStyleExporter&) = delete;
  RtfStyleExporter& operator=(const RtfStyleExporter&) = delete;

  // Each kind's entries become one string of the helper's StylesCollection.
  void ExportStyleSheet(ParagraphStyleCollection& paragraphStyles,
                        CharacterStyleCollection& characterStyles,
                        TableStyleCollection* tableStyles);
  // Roots in collection order, then their children level by level (Kahn's queue, children
  // in collection order); styles in a parent cycle are left out, and the collection order is
  // kept when none can be placed.
  static std::vector<ParagraphStyle*> SortParagraphStyles(ParagraphStyleCollection& styles);

 private:
  int32_t GetNextFreeStyleNumber() { return nextStyleNumber_++; }
  void ExportParagraphStyles(ParagraphStyleCollection& styles);
  void ExportParagraphStyle(ParagraphStyle& style, int32_t position);
  void ExportCharacterStyles(CharacterStyleCollection& styles);
  void ExportCharacterStyle(CharacterStyle& style);
  void ExportTableStyles(TableStyleCollection& styles);
  void ExportTableStyle(TableStyle& style);
  // One conditional part as a group of its own under the style's number and name.
  void ExportTableConditionalStyle(TableStyle& style, TableConditionalStyle& part);
  // Row alignment, height, header, can't-split (from the style's own row properties),
  // widths before and after and cell spacing.
  void ExportTableStyleRowProperties(const MergedTableRowProperties& merged,
                                     const TableRowProperties& own);
  // `position`: the entry's place in the sheet (the first names no parent).
  void ExportStyleParagraphProperties(ParagraphStyle& style, int32_t position);
  void WriteStyleName(const core::String& name);

  wp::DocumentModel* documentModel_;
  std::shared_ptr<IRtfExportHelper> rtfExportHelper_;
  std::unique_ptr<RtfBuilder> rtfBuilder_;
  std::unique_ptr<RtfCharacterPropertiesExporter> characters_;
  std::unique_ptr<RtfParagraphPropertiesExporter> paragraphs_;
  const RtfDocumentExporterOptions& options_;
  // Numbers are only handed out in order, so the smallest free one is the next.
  int32_t nextStyleNumber_ = 0;
};

}  // namespace qv::wp
