#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"

#include "platform/text/code_pages.h"
#include "platform/text/encoding.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/formats/rtf/export/rtf_table_exporter.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

RtfContentExporter::RtfContentExporter(wp::DocumentModel* documentModel,
                                       const RtfDocumentExporterOptions& options,
                                       std::shared_ptr<IRtfExportHelper> rtfExportHelper)
    : documentModel_(documentModel),
      options_(options),
      rtfExportHelper_(std::move(rtfExportHelper)),
      rtfBuilder_(CreateRtfBuilder(options)),
      characters_(std::make_unique<RtfCharacterPropertiesExporter>(documentModel, options,
                                                                   *rtfBuilder_, rtfExportHelper_)),
      paragraphs_(std::make_unique<RtfParagraphPropertiesExporter>(documentModel, *rtfBuilder_,
                                                                   rtfExportHelper_)),
      pieceTable_(static_cast<wp::PieceTable*>(documentModel->MainPieceTable())) {}

RtfContentExporter::~RtfContentExporter() = default;

int32_t RtfContentExporter::ExportCodePage(const RtfDocumentExporterOptions& options) {
  const platform::text::Encoding* encoding = options.GetActualEncoding();
  // The system default is UTF-8 here, which no RTF reader takes for 8-bit text.
  if (!encoding || encoding == &platform::text::Encoding::Default())
    return platform::text::SystemAnsiCodePage();
  return static_cast<int32_t>(encoding->CodePage());
}

std::unique_ptr<RtfBuilder> RtfContentExporter::CreateRtfBuilder(
    const RtfDocumentExporterOptions& options) {
  const int32_t codePage = ExportCodePage(options);
  if (platform::text::IsSingleByteCodePage(codePage)) return std::make_unique<RtfBuilder>(codePage);
  return std::make_unique<DBCSRtfBuilder>(codePage);
}

void RtfContentExporter::ExportParagraphCore(Paragraph& paragraph, int32_t tableNestingLevel,
                                             uint16_t /*conditionalTypes*/,
                                             int32_t tableStyleIndex) {
  RtfBuilder& builder = *rtfBuilder_;
  builder.WriteCommand(u"\\pard");
  builder.WriteCommand(u"\\plain");
  paragraphs_->ExportParagraphProperties(paragraph, tableNestingLevel);
  if (tableStyleIndex >= 0) builder.WriteCommand(u"\\yts", tableStyleIndex);
  auto* story = static_cast<wp::PieceTable*>(paragraph.PieceTable());
  const int32_t lastRun = paragraph.LastRunIndex();
  for (int32_t r = paragraph.FirstRunIndex(); r < lastRun; ++r) {
    auto* run = dynamic_cast<TextRun*>(story->Runs().GetItem(r));
    if (!run) continue;
    builder.OpenGroup();
    characters_->ExportCharacterProperties(*run->GetMergedCharacterProperties(), false, false,
                                           false);
    if (!dynamic_cast<FieldSymbolRun*>(run)) builder.WriteText(story->GetRunText(r));
    builder.CloseGroup();
  }
  characters_->ExportParagraphMarkProperties(
      *story->Runs().GetItem(lastRun)->GetMergedCharacterProperties());
}

int32_t RtfContentExporter::ExportRtfTable(Table& table) {
  RtfTableExporter exporter(*this);
  return exporter.Export(table);
}

}  // namespace qv::wp
