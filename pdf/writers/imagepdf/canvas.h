// The drawing surface of an image-to-PDF document: content-stream operators written into
// the content stream of the page it is bound to.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"

namespace qv::pdf {

class PdfDictionary;
class PdfDocument;
class PdfFont;
class PdfFontTrueType;
class PdfPage;
class PdfStream;
struct PdfLogFont;
using PdfFontStyles = uint8_t;

enum class PdfLineCapStyle { lcButt_End, lcRound_End, lcProjectingSquareEnd };
enum class PdfLineJoinStyle { ljMiterJoin, ljRoundJoin, ljBevelJoin };
enum class PdfAlignment { paLeftJustify, paRightJustify, paCenter };
enum class PdfTextRenderingMode {
  trFill,
  trStroke,
  trFillThenStroke,
  trInvisible,
  trFillClipping,
  trStrokeClipping,
  trFillStrokeClipping,
  trClipping
};

// A rectangle in points, Top above Bottom.
struct PdfRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
enum class PdfCanvasRenderMetaFileTextPositioning {
  tpKerningFromAveragePosition,
  tpSetTextJustification,
  tpExactTextCharacterPositining
};
enum class PdfCanvasRenderMetaFileTextClipping {
  tcClipReference,
  tcClipExplicit,
  tcAlwaysClip,
  tcNeverClip
};

// How a metafile is placed and how its text is fitted to the widths it recorded.
struct PdfRenderMetaFileOptions {
  double ScaleX = 1, ScaleY = 0;  // ScaleY 0: as ScaleX
  double XOff = 0, YOff = 0;
  PdfCanvasRenderMetaFileTextPositioning TextPositioning =
      PdfCanvasRenderMetaFileTextPositioning::tpSetTextJustification;
  float KerningHScaleBottom = 99, KerningHScaleTop = 101;
  PdfCanvasRenderMetaFileTextClipping TextClipping =
      PdfCanvasRenderMetaFileTextClipping::tcClipReference;
};

// A box in points: its lower-left corner (Left, Top) and size.
struct PdfBox {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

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

  // Text state: written only when it differs from the page's (which checks the range:
  // PdfInvalidValue "SetCharSpace", "SetWordSpace", "SetLeading").
  void SetCharSpace(float charSpace);
  void SetWordSpace(float wordSpace);
  void SetLeading(float leading);
  // Writes the value as given; the page keeps it within 10..300 for measuring.
  void SetHorizontalScaling(float hScaling);
  void SetFontAndSize(std::string_view shortName, float size);
  void SetTextRenderingMode(PdfTextRenderingMode mode);
  void SetTextRise(uint16_t rise);
  void BeginText();
  void EndText();
  void MoveTextPoint(double tx, double ty);
  void SetTextMatrix(double a, double b, double c, double d, double x, double y);
  void MoveToNextLine();

  // Selects the font at the size ("Tf", and the page's font resources); nothing for null
  // or the page's font and size. PdfInvalidValue "SetFontSize" outside 0..2000.
  void SetPDFFont(PdfFont* font, float size);
  // A font by family name: a standard font when the document replaces them, else the
  // installed family (substituted when missing); selected unless `forceTTF` gives a font
  // table index. Null when no family can be found.
  PdfFont* SetFont(std::string_view name, float size, PdfFontStyles style, int32_t charSet = -1,
                   int32_t forceTTF = -1, bool isFixedWidth = false);
  // A font from a logical font, selected at the size.
  PdfFont* SetFont(const PdfLogFont& logFont, float size);

  // "BT", the point, the text, "ET".
  void TextOut(double x, double y, std::string_view text);
  void TextOutW(double x, double y, core::StringView text);
  // Shows 8-bit text in the document's code page, or UTF-16 text; `nextLine` shows it with
  // "'" (the next line) instead of "Tj".
  void ShowText(std::string_view text, bool nextLine = false);
  void ShowText(core::StringView text, bool nextLine = false);
  // Glyph indexes of the current TrueType font, through its companion.
  void ShowGlyph(std::span<const uint16_t> glyphs);
  void TextRect(const PdfRect& rect, std::string_view text, PdfAlignment alignment, bool clipping);
  void MultilineTextRect(PdfRect rect, std::string_view text, bool wordWrap);
  // The word at the 1-based `index`: up to and including the first space, or a line feed
  // after a carriage return, or the end; `index` moves past it.
  std::string GetNextWord(std::string_view text, size_t& index) const;
  // Widths in points of text in the current font.
  double TextWidth(std::string_view text);
  double UnicodeTextWidth(core::StringView text);
  // How many bytes of the text fit into `width` points.
  size_t MeasureText(std::string_view text, double width);

  void Ellipse(double x, double y, double width, double height);
  void RoundRect(double x1, double y1, double x2, double y2, double cx, double cy);

  // Marked content of an optional-content group; nothing unless the document uses
  // optional content.
  void BeginMarkedContent(PdfDictionary* group = nullptr);
  void EndMarkedContent();

  // Plays an enhanced metafile (its bytes) onto the current page: "q", the records, "Q".
  void RenderMetaFile(std::span<const uint8_t> emf, const PdfRenderMetaFileOptions& options = {});

  bool RightToLeftText() const { return rightToLeftText_; }
  void SetRightToLeftText(bool v) { rightToLeftText_ = v; }

  // Paints the registered XObject `name` into the rectangle with lower-left corner (x, y)
  // and the given size in points: "q", the matrix with six decimals, "Do", "Q". The name
  // goes into the page's "XObject" resources. Errors (PdfInvalidValue): "DrawXObject:
  // unknown %s", "DrawXObject: no XObject".
  void DrawXObject(double x, double y, double width, double height, const std::string& name);
  // The same, clipped to the rectangle given in page coordinates.
  void DrawXObjectEx(double x, double y, double width, double height, double clipX, double clipY,
                     double clipWidth, double clipHeight, const std::string& name);

 protected:
  void Op(std::string_view op);
  void Numbers(std::initializer_list<double> values);

 private:
  void PlaceXObject(const std::string& name);
  // The text-run writers of ShowText.
  void AddEscapeText(std::string_view text, PdfFont* font);
  void AddUnicodeHexText(core::StringView text, bool nextLine);
  void AddUnicodeTextRuns(core::StringView text, bool nextLine);
  bool AddUnicodeTextShaped(core::StringView text, bool nextLine);
  PdfFontTrueType* FallbackFont(const PdfFontTrueType& font);
  PdfFontTrueType* TrueTypeFontOf(int32_t index, PdfFontStyles style, int32_t charSet);

  PdfDocument* doc_;
  PdfPage* page_ = nullptr;
  PdfStream* contents_ = nullptr;
  PdfDictionary* pageFontList_ = nullptr;
  float factor_ = 0.75f;
  bool newPath_ = false;
  bool rightToLeftText_ = false;
  std::string previousRasterFontName_;
  int32_t previousRasterFontIndex_ = -1;
};

}  // namespace qv::pdf
