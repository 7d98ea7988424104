// Path annotations: lines ("L"), open and closed chains of vertices ("Vertices") with
// their line endings, interior colour, border and border effect, and the measure
// ("Measure") that tells how their distances are labelled in real-world units.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/model/annotations/annotations.h"

namespace qv::pdf {

enum class PDFNumberFormatDisplayFormat : uint8_t { dfDecimal, dfFraction, dfRound, dfTruncate };
enum class PDFNumberFormatLabelPosition : uint8_t { lpSuffix, lpPrefix };
enum class PDFPolygonAnnotationIntent : uint8_t { piNone, piPolygonCloud, piPolygonDimension };
enum class PDFPolyLineAnnotationIntent : uint8_t { pliNone, pliDimension };
enum class PDFLineAnnotationIntent : uint8_t { liNone, liArrow, liDimension };
enum class PDFLineAnnotationCaptionPosition : uint8_t { cpInline, cpTop };

// One number format of a measure: how a value is converted, rounded and labelled.
class PDFNumberFormat : public PDFObject {
 public:
  using PDFObject::PDFObject;
  float ConversionFactor() const { return conversionFactor_; }
  const core::String& DecimalDelimiter() const { return decimalDelimiter_; }
  int32_t Denominator() const { return denominator_; }
  const core::String& DigitalGroupingDelimiter() const { return digitalGroupingDelimiter_; }
  PDFNumberFormatDisplayFormat DisplayFormat() const { return displayFormat_; }
  const core::String& Label() const { return label_; }
  PDFNumberFormatLabelPosition LabelPosition() const { return labelPosition_; }
  int32_t Precision() const { return precision_; }
  const core::String& Prefix() const { return prefix_; }
  const core::String& Suffix() const { return suffix_; }
  bool TruncateLowOrderZeros() const { return truncateLowOrderZeros_; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;
  core::String GetTypeName() const override { return u"NumberFormat"; }

 protected:
  // Without "C", with a decimal precision neither 1 nor a multiple of 10, or a negative
  // denominator the read ends (PDFAbortException).
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  float conversionFactor_ = 0;
  core::String decimalDelimiter_ = u".";
  int32_t denominator_ = 16;
  core::String digitalGroupingDelimiter_ = u",";
  PDFNumberFormatDisplayFormat displayFormat_ = PDFNumberFormatDisplayFormat::dfDecimal;
  core::String label_;
  PDFNumberFormatLabelPosition labelPosition_ = PDFNumberFormatLabelPosition::lpSuffix;
  int32_t precision_ = 100;
  core::String prefix_ = u" ";
  core::String suffix_ = u" ";
  bool truncateLowOrderZeros_ = false;
  // The dictionary read; a value equal to its default is written only when it had the key.
  Ref<PDFDictionary> source_;
};

using PDFNumberFormatList = std::vector<Ref<PDFNumberFormat>>;

// A rectilinear measure ("Measure" of subtype "RL").
class PDFRectilinearMeasure : public PDFObject {
 public:
  using PDFObject::PDFObject;
  ~PDFRectilinearMeasure() override;
  // Null when absent.
  const PDFNumberFormatList* AngleNumberFormats() const { return angle_.get(); }
  const PDFNumberFormatList* AreaNumberFormats() const { return area_.get(); }
  const PDFNumberFormatList* DistanceNumberFormats() const { return distance_.get(); }
  const PDFNumberFormatList* LineSlopeNumberFormats() const { return lineSlope_.get(); }
  const PDFNumberFormatList* XAxisNumberFormats() const { return xAxis_.get(); }
  // The x-axis list itself when "Y" is absent.
  const PDFNumberFormatList* YAxisNumberFormats() const {
    return yAxis_ ? yAxis_.get() : xAxis_.get();
  }
  core::PointF Origin() const { return origin_; }
  const core::String& ScaleRatio() const { return scaleRatio_; }
  double YToXFactor() const { return yToXFactor_; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;
  core::String GetTypeName() const override { return u"Measure"; }

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  std::unique_ptr<PDFNumberFormatList> ReadList(PDFDictionary& dictionary, core::StringView key);
  void WriteList(PDFWriterHelper& helper, PDFWriterDictionary& dictionary, core::StringView key,
                 const PDFNumberFormatList* list);

  std::unique_ptr<PDFNumberFormatList> angle_;
  std::unique_ptr<PDFNumberFormatList> area_;
  std::unique_ptr<PDFNumberFormatList> distance_;
  std::unique_ptr<PDFNumberFormatList> lineSlope_;
  core::PointF origin_;
  core::String scaleRatio_;
  std::unique_ptr<PDFNumberFormatList> xAxis_;
  // Null when "Y" is absent: the x-axis list stands for it.
  std::unique_ptr<PDFNumberFormatList> yAxis_;
  double yToXFactor_ = kNotSetValue;
  Ref<PDFDictionary> source_;
};

class PDFPathAnnotation : public PDFMarkupAnnotation {
 public:
  using PDFMarkupAnnotation::PDFMarkupAnnotation;
  ~PDFPathAnnotation() override;
  PDFAnnotationBorderStyle* BorderStyle();
  // "IC"; the null colour when absent.
  const PDFColor& InteriorColor();
  PDFRectilinearMeasure* Measure();
  // In page space.
  const std::vector<core::PointF>& Vertices();
  void SetVertices(std::vector<core::PointF> vertices);
  // The vertices' key: "Vertices", "L" for a line.
  virtual core::StringView GetVerticesKey() const { return u"Vertices"; }
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;

 private:
  Ref<PDFAnnotationBorderStyle> borderStyle_;
  PDFColor interiorColor_ = PDFColor::Null();
  Ref<PDFRectilinearMeasure> measure_;
  std::vector<core::PointF> vertices_;
};

// Open chains and lines: their start and finish line endings ("LE").
class PDFUnclosedPathAnnotation : public PDFPathAnnotation {
 public:
  using PDFPathAnnotation::PDFPathAnnotation;
  PDFAnnotationLineEndingStyle StartLineEnding();
  PDFAnnotationLineEndingStyle FinishLineEnding();
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  // Two names give both endings, a single name the finish only.
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;

 private:
  PDFAnnotationLineEndingStyle finishLineEnding_ = PDFAnnotationLineEndingStyle::None;
  PDFAnnotationLineEndingStyle startLineEnding_ = PDFAnnotationLineEndingStyle::None;
};

class PDFPolygonAnnotation : public PDFPathAnnotation {
 public:
  using PDFPathAnnotation::PDFPathAnnotation;
  ~PDFPolygonAnnotation() override;
  core::String GetTypeName() const override { return u"Polygon"; }
  PDFAnnotationBorderEffect* BorderEffect();
  PDFPolygonAnnotationIntent PolygonIntent();
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;

 private:
  Ref<PDFAnnotationBorderEffect> borderEffect_;
  PDFPolygonAnnotationIntent polygonIntent_ = PDFPolygonAnnotationIntent::piNone;
};

class PDFPolyLineAnnotation : public PDFUnclosedPathAnnotation {
 public:
  using PDFUnclosedPathAnnotation::PDFUnclosedPathAnnotation;
  core::String GetTypeName() const override { return u"PolyLine"; }
  PDFPolyLineAnnotationIntent PolyLineIntent();

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;

 private:
  PDFPolyLineAnnotationIntent polyLineIntent_ = PDFPolyLineAnnotationIntent::pliNone;
};

// A line with leader lines and a caption, which are kept but not drawn.
class PDFLineAnnotation : public PDFUnclosedPathAnnotation {
 public:
  using PDFUnclosedPathAnnotation::PDFUnclosedPathAnnotation;
  core::String GetTypeName() const override { return u"Line"; }
  core::StringView GetVerticesKey() const override { return u"L"; }
  PDFLineAnnotationCaptionPosition CaptionPosition();
  core::PointF CaptionOffset();
  // The missing number when absent.
  float LeaderLineExtensionsLength();
  float LeaderLineOffset();
  float LeaderLinesLength();
  PDFLineAnnotationIntent LineIntent();
  bool ShowCaption();
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;

 private:
  PDFLineAnnotationCaptionPosition captionPosition_ = PDFLineAnnotationCaptionPosition::cpInline;
  float leaderLineExtensionsLength_ = static_cast<float>(kNotSetValue);
  float leaderLineOffset_ = static_cast<float>(kNotSetValue);
  float leaderLinesLength_ = static_cast<float>(kNotSetValue);
  PDFLineAnnotationIntent lineIntent_ = PDFLineAnnotationIntent::liNone;
  core::PointF captionOffset_;
  bool showCaption_ = false;
  bool captionOffsetRead_ = false;
};

}  // namespace qv::pdf
