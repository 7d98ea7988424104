// Export to PDF of the Docs editor.
#include "apps/docs/docs_export_pdf.h"

#include <exception>
#include <vector>

#include "apps/docs/dialogs/pdf_export_dialog_form.h"
#include "apps/docs/docs_report_link.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "pdf/objects/resource_strings.h"
#include "pdf/writers/export/export_entry.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"

namespace qv::apps::docs {

namespace {

namespace ui = platform::ui;

// The lambdas hold `link` and `hooks` by reference, so the returned object must not outlive either
// of them.
pdf::PSPDFExportHooks DocsPdfWriterHooks(DocsReportLink& link, const DocsPdfExportHooks& hooks) {
  pdf::PSPDFExportHooks writer;
  writer.ShowOptionsDialog = [&link, &hooks](pdf::PSPDFReportExportOptions& options) {
    // Has to come before the dialog is built, since the dialog takes its page count and current
    // page from the link.
    link.RebuildReport();
    PdfExportDialog dialog(options, link.PageCount(), link.CurrentPage());
    PdfExportDialogForm form(dialog);
    const bool ok = hooks.RunOptionsDialog ? hooks.RunOptionsDialog(form)
                                           : form.ShowModal() == ui::ModalResult::OK;
    core::String message;
    // Accept runs only after OK, and its false ends the options step just as a cancel does.
    return ok && dialog.Accept(options, message);
  };
  writer.ShowSaveDialog = [](const core::String& filter, const core::String& initialFolder,
                             const core::String& fileName, const core::String& defaultExtension,
                             core::String& chosen) {
    ui::SaveDialogRequest request;
    request.Title = u"Export to PDF";
    request.Filter = filter;
    request.InitialDir = initialFolder;
    request.FileName = fileName;
    request.DefaultExt = defaultExtension;
    // The filter index is ignored: whichever filter is chosen, the name goes through the same PDF
    // extension rule.
    request.SettleName = [](const core::String& name, int) {
      return pdf::ChangeToPDFExtension(name);
    };
    return ui::ExecuteSaveDialog(request, chosen);
  };
  writer.OpenDocument = [](const core::String& fileName) { ui::ShellOpen(fileName); };
  // What the written file left out, in one message after the export.
  writer.ShowWarnings = [](const std::vector<core::String>& warnings) {
    core::String text = pdf::ResourceString(pdf::sqePDFExportWarningsHeading);
    for (const core::String& w : warnings) text += u"\n" + w;
    ui::MessageDlg(text, ui::MsgDlgType::Warning, {ui::MsgDlgBtn::OK});
  };
  return writer;
}

core::String DocsPdfFailure(const std::exception& e) {
  // The program's own exceptions already carry a core::String; others offer only the narrow
  // what(), which has to be converted.
  if (const auto* own = dynamic_cast<const core::Exception*>(&e)) return own->Message();
  return core::U16(e.what());
}

}  // namespace

bool ExportDocsToPdf(DocsReportLink& link, const core::String& documentFileName,
                     const DocsPdfExportHooks& hooks) {
  // A reference, so the title and file name set below change the link's own options, not a copy.
  pdf::PSPDFReportExportOptions& options = link.PDFExportOptions();
  if (!documentFileName.empty()) {
    // A title already assigned wins. Otherwise "Plan.docx" in any folder gives the title "Plan".
    if (!options.IsTitleAssigned())
      options.SetTitle(core::ChangeFileExt(core::ExtractFileName(documentFileName), u""));
    // Unlike the title, this is made from the whole path, folder included.
    if (!options.DefaultFileNameAssigned())
      options.SetDefaultFileName(pdf::ChangeToPDFExtension(documentFileName));
  }
  try {
    // The temporary hooks live until this call returns. A false result passes through without a
    // message here; only an exception reaches the handler below.
    return pdf::ExportToPDFWithDialog(link, DocsPdfWriterHooks(link, hooks));
  } catch (const std::exception& e) {
    ui::MessageDlg(u"The document could not be exported to PDF.\n" + DocsPdfFailure(e),
                   ui::MsgDlgType::Error, {ui::MsgDlgBtn::OK});
    return false;
  }
}

bool ExportDocsToPdfFile(DocsReportLink& link, const core::String& fileName, core::String& error,
                         std::vector<core::String>* warnings) {
  // Both outputs are emptied first, so a caller reusing its variables never sees an earlier run's
  // text.
  error.clear();
  if (warnings) warnings->clear();
  pdf::PSPDFExportHooks hooks;
  // The pointer is captured by value and the list copied out; with no `warnings` the hook stays
  // unset.
  if (warnings)
    hooks.ShowWarnings = [warnings](const std::vector<core::String>& w) { *warnings = w; };
  try {
    // A plain false gets the general text below, while an exception supplies its own; both end in
    // the final return.
    if (pdf::ExportToPDFFile(fileName, link, false, nullptr, hooks)) return true;
    error = u"The document cannot be exported to PDF.";
  } catch (const std::exception& e) {
    error = DocsPdfFailure(e);
  }
  return false;
}

}  // namespace qv::apps::docs
