// The RTF writer: the body first (it fills the export tables), then the header from those
// tables, then the body moved in (or handed on beside the header); and the RTF entry of the
// export registry.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/story/document_model_exporter.h"

namespace qv::wp {

class IRtfExportHelper;
class RtfBuilder;
class RtfContentExporter;
class RtfDocumentExporterOptions;

class RtfExporter : public CustomDocumentModelExporter {
 public:
  // Options that are not RTF options give the RTF defaults.
  RtfExporter(wp::DocumentModel* documentModel, std::shared_ptr<IExporterOptions> options);
  ~RtfExporter() override;

  // Streams are served by the registry's document exporter, which encodes the text.
  void Export(core::Stream& outputStream) override;
  std::unique_ptr<ChunkedStringBuilder> ExportSaveMemory() override;
  // The whole RTF text.
  core::String ExportToString();
  // The RTF text as the header, the body and the closing brace, in that order, without
  // moving the body behind the header: the builders stay the writer's until its next export.
  std::vector<const ChunkedStringBuilder*> ExportInParts();

 private:
  void ExportCore();
  // Everything before the body.
  void ExportHeader();
  void WriteFontTable();
  void WriteFontEntry(int32_t index, const core::String& name);
  void WriteColorTable();
  void WriteDocumentVariables();

  std::unique_ptr<RtfDocumentExporterOptions> ownOptions_;
  const RtfDocumentExporterOptions* rtfOptions_;
  std::shared_ptr<IRtfExportHelper> rtfExportHelper_;
  std::unique_ptr<RtfContentExporter> contentExporter_;
  std::unique_ptr<RtfBuilder> rtfBuilder_;
  std::unique_ptr<ChunkedStringBuilder> closing_;
};

// The registry's RTF exporter: the writer's text in the options' actual encoding.
class RtfDocumentExporter : public IDocumentExporter {
 public:
  const FileDialogFilter& Filter() const override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Rtf; }
  bool SupportsEncryption() const override { return false; }
  std::unique_ptr<DocumentExporterOptions> SetupSaving() override;
  bool SaveDocument(DocumentModel& documentModel, core::Stream& stream,
                    IExporterOptions& options) override;
};

void RegisterRtfExportFormat();
void UnregisterRtfExportFormat();

}  // namespace qv::wp
