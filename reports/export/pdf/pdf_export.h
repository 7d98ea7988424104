// The PDF export of prepared reports: its options and their rules, the lifecycle that
// writes the file in one forward pass (header, pages with their content streams, then the
// document objects, the cross-reference table and the trailer), the page frame and
// coordinates, the router that sends each report object to its writer, and clipping.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/export/common/filter_bases.h"
#include "reports/export/pdf/pdf_archive.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "reports/export/pdf/pdf_security.h"

namespace qv::core {
class MemoryStream;
}
namespace qv::platform::graphics {
enum class BrushStyle : uint8_t;
}
namespace qv::platform::fonts {
class Font;
}

namespace qv::report::graphics {
class Vector_ExtTextOut;
}  // namespace qv::report::graphics

namespace qv::report {

class CheckBoxView;
class CustomListControlView;
class CustomMemoView;
class PictureView;
class PDFGlobalFonts;
class PDFFont;
class CustomLineView;
class CustomFill;
class BrushFill;
class GradientFill;
class GlassFill;
class Frame;
class FrameLine;
class ShapeView;
class CustomOutlineNode;
class PDFExport;
class Certificate;
class DigitalSignatureView;
class PDFSignature;
class SignatureInfoList;
struct PDFIncrementalSignature;
struct PDFSignatureData;
struct PDFSigningState;
enum class PDFSignatureKind : uint8_t;
enum class SignatureErrorHandling : uint8_t;
enum class FrameStyle : uint8_t;
enum class FrameType : uint8_t;

// One exported page: its height in points and what the router needs of its background.
struct PDFPage {
  long double Height = 0;
  bool BackPictureVisible = false;
  bool BackPictureStretched = false;
};

// A link annotation waiting for Finish: a URI ready to write, or a page and its top.
struct PDFAnnot {
  int32_t Number = 0;
  std::string Rect;
  std::string Hyperlink;
  // The URI's own bytes (encrypted in place of the written string under protection).
  std::string HyperlinkBytes;
  int32_t DestPage = 0;
  int32_t DestY = 0;
};

// While an appearance stream is drawn: the page frame of the export, restored on
// destruction.
class PDFEngineState {
 public:
  PDFEngineState(PDFExport& exporter, long double height);
  ~PDFEngineState();
  PDFEngineState(const PDFEngineState&) = delete;
  PDFEngineState& operator=(const PDFEngineState&) = delete;
  void RestoreState();

 private:
  PDFExport& export_;
  long double height_, marginTop_, marginLeft_;
  bool restored_ = false;
};

class PDFExport : public BaseDialogExportFilter {
 public:
  explicit PDFExport(platform::components::Component* owner = nullptr);
  ~PDFExport() override;
  String ClassName() const override { return u"TrpPDFExport"; }

  // ---- the filter ----
  // False (nothing written) without a file name or stream.
  bool Start() override;
  void StartPage(ReportPage* page, int32_t index) override;
  void ExportObject(Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void ClearResources() override;
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  ExportWatermarkMode GetWatermarkMode() override { return ExportWatermarkMode::ewmAsObjects; }
  void BeginClip(View* view) override;
  void EndClip() override;
  String ExportDialogClass() const override { return u"TrpPDFExportDialog"; }

  // ---- published options ----
  bool Compressed = true;
  bool EmbedFontsIfProtected = false;
  String InteractiveFormsFontSubset = u"A-Z,a-z,0-9,#43-#47 ";
  bool PrintOptimized = false;
  bool Outline = false;
  bool Background = false;
  bool HTMLTags = true;
  int32_t Quality = 95;
  String Title;
  String Author = u"RavaVodavi";
  String Subject = u"RavaVodavi PDF export";
  String Keywords;
  String Creator = u"RavaVodavi";
  String Producer;
  bool HideToolbar = false, HideMenubar = false, HideWindowUI = false;
  bool FitWindow = false, CenterWindow = false, PrintScaling = false;
  bool UsePNGAlpha = true;
  String DigitalSignLocation, DigitalSignReason, DigitalSignContactInfo;
  String DigitalSignCertificatePath;
  String DigitalSignCertificatePassword;
  // The caller's debug log of the signing code (may be null).
  LogList* Log = nullptr;
  // What a certificate that cannot sign does: ask (the default), stop the export, or
  // leave the signature out.
  SignatureErrorHandling SignErrorHandling{};
  // The signature entries: entry 0 from the DigitalSign properties, then one per
  // signature object with the certificate that signs it.
  SignatureInfoList& SignatureInfos();
  // Keeps entry 0 and adds an entry for each signature object of the report.
  void FillSignatureInfoList(SignatureInfoList& list);
  // A signature of one of the kinds is being written.
  bool IsSignatureExists(std::initializer_list<PDFSignatureKind> kinds) const;
  // A certificate failed and the export was told to stop.
  bool SigningTerminated() const;

  bool EmbeddedFonts() const { return embeddedFonts_; }
  // Forced on under PDF/A.
  void SetEmbeddedFonts(bool on);
  bool PartialEmbedding() const { return partialEmbedding_; }
  void SetPartialEmbedding(bool on);
  bool InteractiveForms() const { return interactiveForms_; }
  // Taken only for versions 1.5 to 1.7 without a PDF/A level.
  void SetInteractiveForms(bool on);
  bool Transparency() const { return transparency_; }
  // Forced off under PDF/A-1.
  void SetTransparency(bool on);
  bool PdfA() const { return pdfA_; }
  // PDF/A-2a, or none.
  void SetPdfA(bool on);
  PDFStandard GetPDFStandard() const { return standard_; }
  // PDF/A-1 forces version 1.4 and no transparency, PDF/A-2 and -3 version 1.7; every
  // level embeds fonts.
  void SetPDFStandard(PDFStandard standard);
  PDFVersion GetPDFVersion() const { return version_; }
  // Ignored while a PDF/A level dictates the version.
  void SetPDFVersion(PDFVersion version);
  PDFColorSpace GetPDFColorSpace() const { return colorSpace_; }
  void SetPDFColorSpace(PDFColorSpace space) { colorSpace_ = space; }
  PDFEncBits ProtectionFlags() const { return protectionFlags_; }
  // Also recomputes the permission value.
  void SetProtectionFlags(PDFEncBits flags);
  // The permission value P of the current flags.
  int32_t EncBits() const { return encBits_; }
  // Passwords go into the file in code page 1252; Start refuses one with a character
  // outside it.
  const String& UserPassword() const { return userPassword_; }
  void SetUserPassword(const String& password) { userPassword_ = password; }
  const String& OwnerPassword() const { return ownerPassword_; }
  void SetOwnerPassword(const String& password) { ownerPassword_ = password; }
  bool SaveOriginalImages() const { return saveOriginalImages_; }
  // On sets PictureDPI to 0.
  void SetSaveOriginalImages(bool on);
  int32_t PictureDPI() const { return pictureDPI_; }
  // Above 0 turns SaveOriginalImages off.
  void SetPictureDPI(int32_t dpi);
  int32_t CurvePrecision() const { return curvePrecision_; }
  // Clamped to 0..2.
  void SetCurvePrecision(int32_t precision);
  bool IncrementalExport() const { return false; }

  // ---- attachments (written only under a PDF/A level) ----
  // Queues a file; the export owns the stream from now on.
  void AddEmbeddedFile(const String& name, const String& description,
                       std::unique_ptr<core::Stream> stream, const String& mime,
                       EmbeddedRelation relation, double modDate);
  // A ZUGFeRD 1.0 invoice: its XMP description (made from the level and name when empty)
  // goes into the metadata, the file is attached as text/xml, the alternative of the
  // document.
  void AddEmbeddedXML(const String& name, const String& description, const String& xmp,
                      ZUGFeRD_ConformanceLevel level, std::unique_ptr<core::Stream> stream,
                      double modDate);
  // A ZUGFeRD 2 / Factur-X invoice, "factur-x.xml" (version 1.0), or "xrechnung.xml"
  // (version 3.0) for XRechnung.
  void AddEmbeddedXML2(const String& description, std::unique_ptr<core::Stream> stream,
                       const String& xmp, ZUGFeRD2_Profile profile, double modDate);
  size_t EmbeddedFileCount() const { return embeddedFiles_.size(); }
  bool IsPDFA() const { return standard_ != PDFStandard::psNone; }
  bool IsPDFA_1() const { return IsPDFA1Standard(standard_); }

  // ---- the writer's state, for the object writers ----
  PDFObjectsHelper& Helper() { return poh_; }
  core::MemoryStream& OutStream() { return *outStream_; }
  bool Protection() const { return protection_; }
  // Report units to points on the current page.
  long double X(long double x) const { return 0.75L * x + marginLeft_; }
  long double Y(long double y) const { return height_ - marginTop_ - 0.75L * y; }
  // The view's rectangle in points (left, top, right, bottom) without its shadow.
  PDFRectF GetObjectRect(const View& view) const;
  // Along the outer edges of the frame lines, or inside them.
  PDFRectF GetClipRect(const View& view, bool inward) const;
  // The view's real bounds in points; in form mode relative to their own top-left corner.
  PDFRectF GetBoundsRect(View& view, bool formMode) const;
  // The memo's wrapped lines as text (pdf_text.cpp); the offset of its first line. Form
  // mode draws a field appearance: marked content instead of a clip, positions from the
  // form's corner, no fill or frame; the selected line (or -1) gets the highlight colours.
  long double ExportMemoText(CustomMemoView& memo, bool formMode = false, int32_t selected = -1);
  // A list box or combo box as the memo its FillMemo makes; a list box's selected item is
  // the selected line.
  void ExportListControl(CustomListControlView& view, bool formMode);
  // The memo's recorded text outputs, each as one positioned (and turned) text object.
  void ExportVectorText(CustomMemoView& memo, bool formMode);
  void ExportTextRun(CustomMemoView& memo, const graphics::Vector_ExtTextOut& run, bool formMode);
  // While an appearance stream is drawn: the page height becomes `height` and both offsets
  // 0, so drawing lands with the form's lower-left corner as origin; EndBBoxMode restores.
  void StartBBoxMode(long double height);
  void EndBBoxMode() { pdfState_.reset(); }
  // The characters of a character-set text: items separated by ",", "#" and up to six
  // digits for a character code (no digits: the character before again), x-y for x and
  // every character after it up to y, anything else for itself.
  static String ParseCharSubset(core::StringView text);
  // The object numbers of the interactive form's fields, in creation order.
  const std::vector<int32_t>& AcroFormsRefs() const { return acroFormsRefs_; }
  // A link target: a literal string when it is printable ASCII with balanced parentheses,
  // else four hex digits per code unit; backslashes doubled.
  static std::string PrepareLinkTarget(core::StringView text);

  // What Start computed: the identifier (32 lower-case hex digits), the creation date
  // ("yyyymmddhhnnss+HH'MM'") and the security values.
  const std::string& FileID() const { return fileID_; }
  const std::string& CreationDateTime() const { return creationDateTime_; }
  const std::string& CreationDateTimeMeta() const { return creationDateTimeMeta_; }
  const std::string& OwnerValue() const { return oPass_; }
  const std::string& UserValue() const { return uPass_; }
  const std::string& EncKey() const { return encKey_; }
  // The time-zone suffix of a bias in minutes west of UTC, with "'" or ":".
  static std::string TimeZoneSuffix(int32_t biasMinutes, char separator);

 private:
  friend class PDFEngineState;
  void ClearDocument();
  void PrepareEncryption();
  void ExportView(View& view);
  void AddLink(View& view);
  // The view drawn into a bitmap at the scale its kind asks for (with a soft mask for what
  // stays transparent), stored once per document and placed over its drawn bounds; an
  // existing image number is placed again instead. -1 for a picture without a graphic.
  // Form mode draws a field appearance: from the object's own corner, no fill or frame.
  int32_t ExportAsPicture(View& view, int32_t existing = -1, bool formMode = false);
  void MarkBranch(const char* name);
  // ---- signing (pdf_signature.cpp) ----
  void StartSigning();
  void ExportSignatureView(DigitalSignatureView& view);
  int32_t DrawSignatureAppearance(DigitalSignatureView& view, const PDFSignatureData& data,
                                  const Certificate* certificate);
  // The signature dictionary (with its ByteRange and Contents gaps) and the widget.
  void WriteSignatureDictionary(int32_t number, const PDFSignatureData& data);
  void WriteSignatureField(int32_t pageNo, const PDFSignatureData& data, int32_t signatureIndex,
                           const std::string& rect, bool withDictionary);
  // On the signature page, before its dictionary; then its dictionary kept for updates.
  void WritePageSignatureField(int32_t pageIndex);
  void KeepSignaturePage(PDFReportDictionary& page);
  void ReportSignatureFailure(const PDFSignature& signature, const PDFSignatureData& data,
                              bool afterWriting);
  // Fills the gaps of the complete file: the byte range, then the signature.
  void SignDocument();
  void WriteIncrementalUpdate(PDFIncrementalSignature& update);
  void FinishSigning();
  void WriteAcroFormObject(int32_t number);
  // Whether the view becomes an interactive form field.
  bool IsInteractiveField(View& view) const;
  // Interactive form fields (pdf_forms.cpp): a memo as a text field whose appearance is
  // drawn from the memo's metafile or directly, a list box or combo box as a choice field.
  void ExportTextField(CustomMemoView& memo, bool metafileAppearance);
  void ExportChoiceField(CustomListControlView& view);
  // A check box as a check-box button with "/Yes" and "/Off" appearances (from its
  // metafile or drawn directly); the box itself then goes to the page unchecked.
  void ExportCheckBoxField(CheckBoxView& box, bool metafileAppearance);
  // A picture as a push button whose action lets the reader import an image.
  void ExportImageButton(PictureView& picture);
  // The appearance drawn by `draw` into a fresh content stream, written as a form XObject
  // over the view's size with the resources `draw` returns; returns its number.
  int32_t WriteAppearance(View& view, std::initializer_list<const char16_t*> procSet,
                          const std::function<pdf::Ref<PDFReportDictionary>()>& draw);
  // Numbers the next field, lists it in the form and the page's annotations and puts the
  // widget's first entries into its dictionary; returns the number.
  int32_t BeginWidget(PDFReportDictionary& widget);
  // The field's name: the object's name and the field's serial number.
  pdf::Ref<PDFReportText> FieldName(View& view) const;
  // The default appearance of a field's font, as a hex string.
  pdf::Ref<pdf::PDFBytes> DefaultAppearance(const platform::fonts::Font& font,
                                            const PDFFont& pdfFont) const;
  void WriteAcroForm();
  // The view's metafile replayed into the content stream; outside form mode its frame
  // follows.
  void ExportViaMetafile(View& view, bool formMode);
  // Direct vector drawing (pdf_vector.cpp).
  void VectorLine(const std::string& text);
  // A point in report pixels as PDF points, three decimals.
  std::string PixelPoint(long double x, long double y) const;
  // 0.75 times the width in pixels, then " w".
  void LineWidth(long double width);
  std::string FrameDash(FrameStyle style, long double width) const;
  void AddShapePath(View& view);
  void ExportFill(View& view);
  void ExportBrushFill(View& view, const BrushFill& fill);
  void ExportGradientFill(View& view, const GradientFill& fill);
  void ExportGlassFill(View& view, const GlassFill& fill);
  void ExportHatch(View& view, uint32_t color, platform::graphics::BrushStyle style);
  void ExportFrame(const Frame& frame, const PDFRectF& rect);
  void ExportFrameLine(const FrameLine& line, FrameType side, const PDFRectF& rect);
  void ExportShape(ShapeView& view);
  void ExportLine(CustomLineView& view);
  void ExportCheckBox(CheckBoxView& view, bool formMode);
  // The document structure (pdf_structure.cpp).
  void WriteHeaderComment();
  void WritePageTree();
  void WriteInfo();
  void WriteEncryption();
  void BuildOutline(std::vector<int32_t>& pageFilter);
  void WriteOutline();
  void WriteLinkAnnots();
  void WriteCatalog();
  // The cross-reference section and trailer; an incremental update names the section
  // before it with "/Prev".
  void WriteXRefAndTrailer(int64_t prev = -1);
  // The PDF/A objects (pdf_archive.cpp helpers): attachments with their name tree and
  // associated-files array, the structure tree root with its role map, the XMP metadata
  // and the sRGB output intent.
  void WriteAttachments();
  void WriteAttachment(EmbeddedFile& file);
  void WriteStructTree();
  void WriteMetadata();
  void WriteOutputIntent();
  int32_t PageRefIndexOfPage(int32_t page) const;

  PDFObjectsHelper poh_;
  core::Stream* pdf_ = nullptr;
  bool ownsPdf_ = false;
  std::unique_ptr<core::MemoryStream> outStream_;

  bool embeddedFonts_ = false, partialEmbedding_ = false, interactiveForms_ = false;
  bool transparency_ = true, pdfA_ = false;
  PDFStandard standard_ = PDFStandard::psNone;
  PDFVersion version_ = PDFVersion::pv17;
  PDFColorSpace colorSpace_ = PDFColorSpace::csDeviceRGB;
  PDFEncBits protectionFlags_{PDFEncBit::ePrint, PDFEncBit::eModify, PDFEncBit::eCopy,
                              PDFEncBit::eAnnot};
  int32_t encBits_ = -4;
  String userPassword_, ownerPassword_;
  bool saveOriginalImages_ = true;
  int32_t pictureDPI_ = 0;
  int32_t curvePrecision_ = 2;

  // Page frame.
  long double width_ = 0, height_ = 0, marginLeft_ = 0, marginTop_ = 0;
  PDFRectF pageRect_;
  std::string stLeft_, stTop_, stRight_, stBottom_, stRect_;
  // Per page and document.
  ReferenceArray* pageAnnots_ = nullptr;
  ReferenceArray* pageXObjects_ = nullptr;
  ReferenceArray* pageFonts_ = nullptr;
  ReferenceArray* patterns_ = nullptr;
  PageByPageReferenceArray pageAnnotsArray_, pageXObjectsArray_, pageFontsArray_, patternsArray_;
  int32_t currentPageNo_ = 0, currentPageIndex_ = 0;
  std::vector<PDFPage> pages_;
  std::vector<int32_t> pagesRef_;
  // The pages' ProcSet: one value, the same on every page.
  pdf::Ref<PDFReportArray> procSet_;
  std::vector<PDFAnnot> annots_;
  std::vector<int32_t> acroFormsRefs_;
  int32_t acroFormNo_ = 0;
  PDFXObjectArray xObjects_;
  int32_t pageTreeNo_ = 0, infoNo_ = 0, catalogNo_ = 0, encryptNo_ = 0, outlineRootNo_ = 0;
  int64_t startXRef_ = 0;
  std::vector<EmbeddedFile> embeddedFiles_;
  String zugferdDescription_;
  int32_t attachmentsNamesId_ = 0, attachmentsListId_ = 0, structId_ = 0, metaFileId_ = 0,
          colorProfileId_ = 0;
  int32_t firstNextId_ = 1;
  std::unique_ptr<CustomOutlineNode> outlineRoot_;
  std::vector<int32_t> outlinePages_;
  // Identity, dates and security.
  double dateTime_ = 0;
  std::string id_, fileID_, creationDateTime_, creationDateTimeMeta_;
  bool protection_ = false;
  std::string encKey_, oPass_, uPass_;
  std::unique_ptr<PDFEngineState> pdfState_;
  // The document's fonts, written after the pages.
  std::unique_ptr<PDFGlobalFonts> fonts_;
  std::unique_ptr<PDFSigningState> signing_;
  std::unique_ptr<SignatureInfoList> signatureInfos_;
};

// The export's messages ("PDFexport", "PDFexportFilter"), registered once.
void RegisterPDFExportMessages();

}  // namespace qv::report
