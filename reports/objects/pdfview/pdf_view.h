// The PDF view: the pages of a PDF document shown in a report, one page per part (stretched
// or fitted) or as many fitted pages as fit one under another, continued on the following
// pages. Each part is stored in the prepared page as a document holding only its pages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/components/persistent.h"
#include "reports/model/views/data_links.h"
#include "reports/model/views/view.h"
#include "reports/objects/pdfview/pdf_document_adapter.h"

namespace qv::report {

enum class DetailStretchMode : uint8_t {
  pdOneToOneStrongStretch,
  pdOneToOneNormalize,
  pdManyToOneNormalize,
  pdOneToOneNormalizeAutoRotation
};

class PDFView;

// The published draw options: bits of its own view's option set.
class DrawOptions : public platform::components::Persistent {
 public:
  explicit DrawOptions(PDFView& whose) : whose_(&whose) {}
  String ClassName() const override { return u"TrpDrawOptions"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Copies the nine options of another view into this one's set.
  void Assign(const platform::components::Persistent& source) override;

  bool Get(PdfDrawOption option) const;
  void Set(PdfDrawOption option, bool on);
  PDFView& Whose() const { return *whose_; }

 private:
  PDFView* whose_;
};

class PDFView : public Stretcheable, public IDataLinkObject {
 public:
  explicit PDFView(platform::components::Component* owner);
  ~PDFView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  int32_t Rotation() const { return rotation_; }
  void SetRotation(int32_t v) { rotation_ = v; }
  const String& FileLink() const { return fileLink_; }
  void SetFileLink(const String& v) { fileLink_ = v; }
  report::DataLink& GetDataLink();
  bool HasDataLink() const { return dataLink_ != nullptr; }
  void SetDataLink(const report::DataLink& link) { GetDataLink().Assign(link); }
  report::DetailStretchMode GetDetailStretchMode() const { return detailStretchMode_; }
  void SetDetailStretchMode(report::DetailStretchMode v) { detailStretchMode_ = v; }
  const String& Password() const { return password_; }
  // Reloads the stored document with the password.
  void SetPassword(const String& v);
  report::DrawOptions& GetDrawOptions() { return drawOptions_; }
  void SetDrawOptions(const report::DrawOptions& v) { drawOptions_.Assign(v); }
  const String& PagesRange() const { return pagesRange_; }
  // Trims blanks; a changed range reloads the stored document with it.
  void SetPagesRange(const String& v);
  // The option set, one bit per PdfDrawOption.
  uint32_t PDFDrawOptions = 0;

  PdfDocument& PDFDocument() { return document_; }
  // The document as stored and printed.
  const std::vector<uint8_t>& MemoryPDF() const { return memory_; }

  void LoadPDFFromStream(core::Stream& stream, const String& password = {});
  // Uses Password when it is set.
  void LoadFromFile(const String& fileName);
  void ClearPDF();
  bool IsOneToOne() const;

  void GetData() override;
  long double CalcHeight() override;
  void BeforePrint() override;
  void AfterPrint() override;
  long double DrawPart() override;
  bool HasNextDataPart(long double freeSpace) const override;
  long double GetLastShiftAmount(long double freeSpace) const override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  // The designer's picture: the error text, or the current page drawn into the rectangle.
  void EditorDraw(platform::graphics::Canvas& canvas, const core::Rect& rect);
  // "PDFStream": the document memory as it is.
  void DefineProperties(platform::components::Filer& filer) override;

  bool LoadDataLinkContent(core::Stream& stream, StringView link) override;
  void ClearDataLinkContent() override;
  String GetDataLink(DataLinkLoadMethod method) override;
  bool IsExpressionDataLink() override;

  // Whether the page was turned to match the rectangle; the rectangle is fitted in place.
  bool FitPageRect(int32_t& left, int32_t& top, int32_t& bottom, int32_t& right);

 private:
  // The range loads use: during a run, the one kept aside.
  const String& LoadRange() const;
  void LoadMemory();
  void PaintPage(platform::graphics::Canvas& canvas, const core::Rect& rect, bool turned);
  void DrawErrorText(platform::graphics::Canvas& canvas);
  int32_t QuarterTurns() const;

  PdfDocument document_;
  std::vector<uint8_t> memory_;
  std::vector<uint8_t> tempStream_;
  int32_t drawPartIndex_ = 1;
  long double defHeight_ = 0;
  long double lastPadding_ = -1;
  bool hasNextDataPart_ = true;
  int32_t rotation_ = 0;
  report::DrawOptions drawOptions_;
  String password_, pagesRange_, fileLink_;
  report::DetailStretchMode detailStretchMode_ = report::DetailStretchMode::pdOneToOneStrongStretch;
  std::unique_ptr<report::DataLink> dataLink_;
  // Between BeforePrint and AfterPrint, with the range kept aside meanwhile.
  bool running_ = false;
  String runRange_;
  // Whether a part was drawn since BeforePrint.
  bool partDrawn_ = false;
};

// The palette's component of the view; no behaviour of its own.
class PDFObject : public platform::components::Persistent {
 public:
  String ClassName() const override { return u"TrpPDFObject"; }
};

// Registers the view for templates, the palette (picture 85) and streaming.
void RegisterPDFViewObject();

}  // namespace qv::report
