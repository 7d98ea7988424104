// Export to PDF of the Docs editor: the options dialog over the link's own options (with the
// document's page count and current page for its page range), the save dialog proposing the
// document's name as a PDF, the export (the target replaced only when the file is complete)
// and, when chosen, the written file opened with the system shell. A failure is shown in a
// message and keeps any earlier file; what a written file left out is shown in a warning.
#pragma once

#include <functional>
#include <vector>

#include "core/strings.h"

namespace qv::apps::docs {

class DocsReportLink;
class DialogForm;

struct DocsPdfExportHooks {
  // Shows the options window modally; true when closed with OK. Unset: the window's own
  // ShowModal.
  std::function<bool(DialogForm& form)> RunOptionsDialog;
};

// The interactive road; false when cancelled or failed. `documentFileName` (may be empty)
// gives the name proposed for the PDF.
bool ExportDocsToPdf(DocsReportLink& link, const core::String& documentFileName,
                     const DocsPdfExportHooks& hooks = {});
// Exports into `fileName` with the link's options, without dialogs; false, with the reason
// in `error`, when writing failed (an earlier file of that name is kept). `warnings`, when
// given, receives what a written file left out (pictures that could not be converted).
bool ExportDocsToPdfFile(DocsReportLink& link, const core::String& fileName, core::String& error,
                         std::vector<core::String>* warnings = nullptr);

}  // namespace qv::apps::docs
