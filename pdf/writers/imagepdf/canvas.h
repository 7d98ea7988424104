// The drawing surface of an image-to-PDF document: content-stream operators written into
// the content stream of the page it is bound to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::pdf {

class PdfDictionary;
class PdfDocument;
class PdfPage;
class PdfStream;

enum class PdfLineCapStyle { lcButt_End, lcRound_End, lcProjectingSquareEnd };
enum class PdfLineJoinStyle { ljMiterJoin, ljRoundJoin, ljBevelJoin };

// One per document, following the last page added. Numbers are written in the
// content-stream form (two decimals at most, "0" below 0.01, a space after each) and every
// operator ends with a line feed. Without a content stream nothing is written.
class PdfCanvas {
 public:
  explicit PdfCanvas(PdfDocument* doc) : doc_(doc) {}
  virtual ~PdfCanvas() = default;

  // Binds the canvas to `page`: its "Font" resources and its "Contents" stream.
  virtual void SetPage(PdfPage* page);
  PdfPage& Page() const;     // PdfInvalidOperation "GetPage" without a page
  PdfDocument& Doc() const;  // PdfInvalidOperation "GetDoc" without a document
  bool HasPage() const { return page_ != nullptr; }
  PdfStream* Contents() const { return contents_; }
  // Points per device pixel: 72 / the document's screen resolution.
  float Factor() const { return factor_; }

  void GSave();
  void GRestore();
  void ConcatToCTM(double a, double b, double c, double d, double e, double f, int decimals = 2);
  void SetFlat(uint8_t flatness);
  void SetLineCap(PdfLineCapStyle style);
  void SetLineJoin(PdfLineJoinStyle style);
  void SetDash(const std::vector<int32_t>& dashes, int32_t phase);
  void SetLineWidth(double width);
  void SetMiterLimit(double limit);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveToC(double x1, double y1, double x2, double y2, double x3, double y3);
  void CurveToV(double x2, double y2, double x3, double y3);
  void CurveToY(double x1, double y1, double x3, double y3);
  void Rectangle(double x, double y, double width, double height);
  void Closepath();
  void NewPath();
  void Stroke();
  void ClosePathStroke();
  void Fill();
  void EoFill();
  void FillStroke();
  void ClosepathFillStroke();
  void EofillStroke();
  void ClosepathEofillStroke();
  void Clip();
  void EoClip();
  void ExecuteXObject(std::string_view name);
  // Colours 0x00BBGGRR.
  void SetRGBFillColor(int32_t color);
  void SetRGBStrokeColor(int32_t color);
  void SetCMYKFillColor(double c, double m, double y, double k);
  void SetCMYKStrokeColor(double c, double m, double y, double k);

  // Paints the registered XObject `name` into the rectangle with lower-left corner (x, y)
  // and the given size in points: "q", the matrix with six decimals, "Do", "Q". The name
  // goes into the page's "XObject" resources. Errors (PdfInvalidValue): "DrawXObject:
  // unknown %s", "DrawXObject: no XObject".
  void DrawXObject(double x, double y, double width, double height, const std::string& name);
  // The same, clipped to the rectangle given in page coordinates.
  void DrawXObjectEx(double x, double y, double width, double height, double clipX, double clipY,
                     double clipWidth, double clipHeight, const std::string& name);

 private:
  void Op(std::string_view op);
  void Numbers(std::initializer_list<double> values);
  void PlaceXObject(const std::string& name);

  PdfDocument* doc_;
  PdfPage* page_ = nullptr;
  PdfStream* contents_ = nullptr;
  PdfDictionary* pageFontList_ = nullptr;
  float factor_ = 0.75f;
  bool newPath_ = false;
};

}  // namespace qv::pdf
