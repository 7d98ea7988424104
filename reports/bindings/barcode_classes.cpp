// The barcode module: the symbology enumeration as scripts know it and the barcode view
// class, whose published properties scripts reach through its class information.
#include "reports/bindings/barcode_classes.h"

#include "barcodes/qr_barcode.h"
#include "reports/barcodes/barcode_2d_view.h"
#include "reports/barcodes/barcode_view.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

namespace {

// All the work happens in the constructor: building a module for a script adds the barcode
// enumerations and classes to that script. The view and property classes come in through their
// class information with the parent given as text, so no member is spelled out here.
class ReportBarcodeModule : public script::RTTIModule {
 public:
  explicit ReportBarcodeModule(script::Script& s) : RTTIModule(s) {
    // Adjacent literals join into one string, so each piece must end with a comma except the last.
    // Without the one after bcCode_ITF_14, that name would run into bcCode11 and two symbologies
    // would become one unknown name.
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
    s.AddEnum(u"TrpBarcode2DType",
              u"bcCodePDF417, bcCodeDataMatrix, bcCodeQR, bcCodeAztec, bcCodeMaxiCode, "
              u"bcGS1DatabarE, bcGS1DatabarES, bcPharmacodeTT");
    s.AddEnum(u"TQRCodeEncoding",
              u"qrAuto, qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, qrUTF8BOM, "
              u"qrShift_JIS");
    s.AddEnum(u"TQRErrorLevels", u"ecL, ecM, ecQ, ecH");
    s.AddEnum(u"DatamatrixEncoding", u"Auto, Ascii, C40, Txt, Base256, X12, Edifact");
    s.AddEnum(u"DatamatrixSymbolSize",
              u"AutoSize, Size10x10, Size12x12, Size8x18, Size14x14, Size8x32, Size16x16, "
              u"Size12x26, Size18x18, Size20x20, Size12x36, Size22x22, Size16x36, Size24x24, "
              u"Size26x26, Size16x48, Size32x32, Size36x36, Size40x40,Size44x44, Size48x48, "
              u"Size52x52, Size64x64, Size72x72, Size80x80, Size88x88, Size96x96, Size104x104, "
              u"Size120x120, Size132x132, Size144x144");
    s.AddEnum(u"PDF417ErrorCorrection",
              u" AutoCorr, Level0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8");
    s.AddEnum(u"PDF417CompactionMode", u"AutoCompaction, TextComp, Numeric, Binary");
    s.AddClass(Barcode2DProperties::StaticClassInfo(), u"TPersistent");
    // The loop takes addresses because a braced list cannot hold references. The seven property
    // classes differ per symbology but share one parent, whose class information is added just
    // before the loop.
    for (const platform::components::ClassInfo* c :
         {&PDF417Properties::StaticClassInfo(), &DataMatrixProperties::StaticClassInfo(),
          &QRProperties::StaticClassInfo(), &AztecProperties::StaticClassInfo(),
          &MaxiCodeProperties::StaticClassInfo(), &GS1DatabarEProperties::StaticClassInfo(),
          &GS1DatabarESProperties::StaticClassInfo()})
      s.AddClass(*c, u"TrpBarcode2DProperties");
    // The logo hangs directly under TPersistent, so scripts do not see it as one of the symbology
    // property sets above.
    s.AddClass(barcode::BarcodeLogo::StaticClassInfo(), u"TPersistent");
    s.AddClass(Barcode2DView::StaticClassInfo(), u"TrpView");
  }
};

}  // namespace

// Builds no module itself; it hands over a factory that creates a new one, bound to whichever
// script it is called with.
void RegisterReportBarcodeClasses() {
  // Only the address matters, as the module's identity. A function-local static has one address
  // for the whole run, so a repeated call passes the same key.
  static const char key = 0;
  script::AddRTTIModule(&key,
                        [](script::Script& s) { return std::make_unique<ReportBarcodeModule>(s); });
}

}  // namespace qv::report::bindings
