// The registrations of the reports applications.
#include "apps/reports/report_host_registration.h"

#include "apps/reports/export_dialogs.h"
#include "apps/reports/layer_tags_dialog.h"
#include "apps/reports/report_designer_adapter.h"
#include "apps/reports/report_preview_adapter.h"
#include "olap/report/cross_memo.h"
#include "platform/ui/application.h"
#include "platform/ui/progress_window.h"
#include "reports/barcodes/barcode_2d_view.h"
#include "reports/barcodes/barcode_view.h"
#include "reports/barcodes/composite.h"
#include "reports/barcodes/payment_presets.h"
#include "reports/bindings/barcode_classes.h"
#include "reports/bindings/chart_classes.h"
#include "reports/bindings/db_classes.h"
#include "reports/bindings/map_classes.h"
#include "reports/bindings/object_classes.h"
#include "reports/bindings/report_classes.h"
#include "reports/bindings/table_classes.h"
#include "reports/dialogs/db_lookup_combo_box.h"
#include "reports/dialogs/dialog_classes.h"
#include "reports/dialogs/dialog_controls.h"
#include "reports/dialogs/dialog_widgets.h"
#include "reports/engine/db_components.h"
#include "reports/engine/engine.h"
#include "reports/export/dmp/dmp_export.h"
#include "reports/export/docx/docx_export.h"
#include "reports/export/html/html_export.h"
#include "reports/export/image/image_exports.h"
#include "reports/export/mail/mail_export.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/export/pptx/pptx_export.h"
#include "reports/export/rtf/rtf_export.h"
#include "reports/export/text/csv_export.h"
#include "reports/export/text/text_export.h"
#include "reports/export/xls/xls_export.h"
#include "reports/export/xlsx/xlsx_export.h"
#include "reports/export/xml2003/xml2003_export.h"
#include "reports/maps/map_view.h"
#include "reports/objects/cellular_text.h"
#include "reports/objects/chart_view.h"
#include "reports/objects/check_box_view.h"
#include "reports/objects/cross_view.h"
#include "reports/objects/gauge_view.h"
#include "reports/objects/gradient_view.h"
#include "reports/objects/list_control_view.h"
#include "reports/objects/ole_view.h"
#include "reports/objects/pdfview/pdf_view.h"
#include "reports/objects/richtext/rich_view.h"
#include "reports/objects/table_object.h"
#include "reports/objects/zipcode_view.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/sys_functions.h"

namespace qv::apps::reports {

void RegisterReportHost() {
  static const bool registered = [] {
    script::library::RegisterScriptLibrary();
    report::bindings::RegisterReportClasses();
    report::bindings::RegisterReportDataClasses();
    report::bindings::RegisterReportBarcodeClasses();
    report::bindings::RegisterReportChartClasses();
    report::bindings::RegisterReportObjectClasses();
    report::bindings::RegisterReportTableClasses();
    report::bindings::RegisterReportDialogClasses();
    report::bindings::RegisterReportMapClasses();
    report::RegisterBarcodeObjects();
    report::RegisterBarcode2DObjects();
    report::RegisterBarcodeCompositeObjects();
    report::RegisterPaymentPresets();
    report::RegisterReportSQLiteComponents();
    report::RegisterGradientObject();
    report::RegisterMapObjects();
    report::RegisterZipCodeObject();
    report::RegisterCrossObjects();
    report::RegisterTableObjects();
    report::RegisterChartObject();
    report::RegisterGaugeObjects();
    report::RegisterOleObject();
    report::RegisterRichTextObject();
    report::RegisterPDFViewObject();
    report::RegisterCellularText();
    report::RegisterDialogControls();
    report::RegisterListControlObjects();
    report::RegisterCheckBoxObject();
    // The cube's cross-tab and chart, so that templates holding them open here too.
    olap::RegisterOlapReportObjects();
    report::RegisterDBLookupComboBox();
    // The dialog pages' forms, the script's forms and the combo box's drop-down (after
    // the objects above, whose entries it completes in place).
    report::RegisterReportDialogs();
    // One instance of each export, which the preview's Export menu lists; they live as
    // long as the program.
    static report::BMPExport bmp;
    static report::JPEGExport jpeg;
    static report::PNGExport png;
    static report::TIFFExport tiff;
    static report::CSVExport csv;
    static report::SimpleTextExport text;
    static report::XLSXExport xlsx;
    static report::XLSExport xls;
    static report::RTFExport rtf;
    static report::PPTXExport pptx;
    static report::DOCXExport docx;
    static report::HTMLExport html;
    static report::XMLExport xml;
    static report::PDFExport pdf;
    static report::MailExport mail;
    static report::DotMatrixExport dotMatrix;
    return true;
  }();
  (void)registered;
  // Factories may have been replaced since (tests do): they are set on every call.
  report::RegisterPreviewPages();
  report::RegisterReportEngine();
  RegisterReportPreviewWindow();
  RegisterReportDesigner();
  RegisterExportDialogs();
  // A map layer added in the designer asks which of its OSM file's tags make shapes.
  RegisterLayerTagsDialog();
  // The export matrix shows its progress in the platform's progress window.
  report::IEMatrix::SetProgressHook([](const core::String& caption, int32_t step, int32_t steps) {
    static std::unique_ptr<platform::ui::ProgressWindow> window;
    if (step == 0) {
      window = std::make_unique<platform::ui::ProgressWindow>();
      window->Start(steps, caption);
    } else if (step < 0) {
      window.reset();
    } else if (window) {
      window->Tick();
    }
  });
  // Between records the engine lets the window messages through, so Cancel is heard.
  report::Engine::SetProcessMessagesHook([] { platform::ui::ProcessEvents(); });
}

}  // namespace qv::apps::reports
