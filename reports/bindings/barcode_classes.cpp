// The barcode module: the symbology enumeration as scripts know it and the barcode view
// class, whose published properties scripts reach through its class information.
#include "reports/bindings/barcode_classes.h"

#include "reports/barcodes/barcode_view.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

namespace {

class ReportBarcodeModule : public script::RTTIModule {
 public:
  explicit ReportBarcodeModule(script::Script& s) : RTTIModule(s) {
    s.AddEnum(u"TrpBarcodeType",
              u"bcCode_2_5_interleaved, bcCode_2_5_industrial,bcCode_2_5_matrix, bcCode_ITF_14, "
              u"bcCode11, bcCode39, bcCode39Extended, bcCode128, bcCode128A, "
              u"bcCode128B,bcCode128C, bcCode93, bcCode93Extended, bcCodeMSI, "
              u"bcCodePostNet,bcCodeCodabar, bcCodeEAN8, bcCodeEAN13, bcCodeUPC_A, "
              u"bcCodeUPC_E0,bcCodeUPC_E1, bcCodeUPC_Supp2, bcCodeUPC_Supp5, bcCodeEAN128, "
              u"bcCodeEAN128A,bcCodeEAN128B, bcCodeEAN128C, bcCodeUSPSIntelligentMail, "
              u"bcCodePlessey, bcGS1Code128, bcPharmacode,bcDeutsche_Post_Identcode, "
              u"bcDeutsche_Post_Leitcode");
    s.AddClass(BarCodeView::StaticClassInfo(), u"TrpView");
  }
};

}  // namespace

void RegisterReportBarcodeClasses() {
  static const char key = 0;
  script::AddRTTIModule(&key,
                        [](script::Script& s) { return std::make_unique<ReportBarcodeModule>(s); });
}

}  // namespace qv::report::bindings
