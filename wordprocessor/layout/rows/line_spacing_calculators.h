// How high a row is for its paragraph's line spacing rule (single, 1.5 lines, double,
// multiple, exactly, at least), and, in the final pass, where the row's base line lies and
// where each box stands on it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv::wp {

class Box;
class DocumentModelUnitToLayoutUnitConverter;
class SimpleParagraph;
class SimpleRow;

// What the final pass knows of a box: its ascent with the free space above, its descent,
// the same of its base font, and the offset of a sub- or superscript.
class IRowBoxMetrics {
 public:
  virtual ~IRowBoxMetrics() = default;
  virtual int32_t CalcBoxAscentAndFree(Box& box) = 0;
  virtual int32_t CalcBaseBoxAscentAndFree(Box& box) = 0;
  virtual int32_t CalcBoxDescent(Box& box) = 0;
  virtual int32_t CalcBaseBoxDescent(Box& box) = 0;
  virtual int32_t CalculateSubscriptOrSuperScriptOffset(Box& box) = 0;
};

// Gathers one value per box of a row (its ascent) and the maxima that give the base line.
class RowSpacingParametersCalculatorBase {
 public:
  RowSpacingParametersCalculatorBase(IRowBoxMetrics& metrics, int32_t count)
      : metrics_(metrics), parameterValues_(static_cast<size_t>(count), 0) {}
  virtual ~RowSpacingParametersCalculatorBase() = default;
  const std::vector<int32_t>& ParameterValues() const { return parameterValues_; }
  int32_t MaxParameterValue() const { return maxParameterValue_; }
  int32_t MaxMarkParameterValue() const { return maxMarkParameterValue_; }
  int32_t MaxSpaceParameterValue() const { return maxSpaceParameterValue_; }
  // Marks and breaks raise the mark maximum, other visible content the main one, white
  // space the space maximum.
  virtual void UpdateMaxParameterValue(const Box& box, int32_t value);
  virtual int32_t GetMaxParameterValue() const;
  virtual void ProcessBox(Box& box, int32_t index) = 0;
  virtual int32_t CalculateRowBaseLineOffset(const SimpleRow& row) = 0;

 protected:
  IRowBoxMetrics& Metrics() const { return metrics_; }
  void SetParameterValue(int32_t index, int32_t value) {
    parameterValues_[static_cast<size_t>(index)] = value;
  }

 private:
  IRowBoxMetrics& metrics_;
  std::vector<int32_t> parameterValues_;
  int32_t maxParameterValue_ = 0;
  int32_t maxMarkParameterValue_ = 0;
  int32_t maxSpaceParameterValue_ = 0;
};

class RowSpacingParametersCalculator : public RowSpacingParametersCalculatorBase {
 public:
  using RowSpacingParametersCalculatorBase::RowSpacingParametersCalculatorBase;
  void ProcessBox(Box& box, int32_t index) override;
  int32_t CalculateRowBaseLineOffset(const SimpleRow& row) override;
};

class DescentParametersCalculator : public RowSpacingParametersCalculatorBase {
 public:
  using RowSpacingParametersCalculatorBase::RowSpacingParametersCalculatorBase;
  void ProcessBox(Box& box, int32_t index) override;
  // Never asked on its own: the multiple kind reads its maxima.
  int32_t CalculateRowBaseLineOffset(const SimpleRow& row) override;
};

class MultipleSpacingParametersCalculator : public RowSpacingParametersCalculator {
 public:
  MultipleSpacingParametersCalculator(IRowBoxMetrics& metrics, int32_t count, float multiplier);
  void ProcessBox(Box& box, int32_t index) override;
  int32_t CalculateRowBaseLineOffset(const SimpleRow& row) override;

 private:
  float multiplier_;
  std::unique_ptr<DescentParametersCalculator> descents_;
};

class ExactlyRowSpacingParametersCalculator : public RowSpacingParametersCalculatorBase {
 public:
  ExactlyRowSpacingParametersCalculator(IRowBoxMetrics& metrics, int32_t count,
                                        int32_t baseLineOffset)
      : RowSpacingParametersCalculatorBase(metrics, count), baseLineOffset_(baseLineOffset) {}
  void ProcessBox(Box& box, int32_t index) override;
  int32_t CalculateRowBaseLineOffset(const SimpleRow&) override { return baseLineOffset_; }

 private:
  int32_t baseLineOffset_;
};

class AtLeastRowSpacingParametersCalculator : public RowSpacingParametersCalculatorBase {
 public:
  using RowSpacingParametersCalculatorBase::RowSpacingParametersCalculatorBase;
  void ProcessBox(Box& box, int32_t index) override;
  int32_t CalculateRowBaseLineOffset(const SimpleRow& row) override;

 private:
  int32_t maxPictureHeight_ = 0;
  int32_t maxDescent_ = 0;
};

class LineSpacingCalculatorBase {
 public:
  virtual ~LineSpacingCalculatorBase() = default;
  // A new calculator for the paragraph's line spacing rule, which the caller owns.
  static std::unique_ptr<LineSpacingCalculatorBase> GetLineSpacingCalculator(
      const SimpleParagraph& paragraph, const DocumentModelUnitToLayoutUnitConverter& converter);

  int32_t DefaultRowHeight() const { return GetDefaultRowHeight(); }
  // Each box keeps its height and stands with its ascent on the row's base line.
  virtual void PlaceBoxesOnBaseLine(IRowBoxMetrics& metrics, SimpleRow& row,
                                    const std::vector<Box*>& boxes,
                                    const std::vector<int32_t>& values);
  virtual int32_t CalculateSpacingInlineObjectCase(int32_t rowHeight, int32_t maxDescent,
                                                   int32_t rowTextHeight, int32_t rowTextSpacing,
                                                   int32_t maxPictureHeight) = 0;
  virtual std::unique_ptr<RowSpacingParametersCalculatorBase> CreateRowSpacingParametersCalculator(
      IRowBoxMetrics& metrics, int32_t count);
  virtual int32_t GetDefaultRowHeight() const { return 0; }
  // The height of a finished row.
  virtual int32_t CalculateSpacing(int32_t rowHeight, int32_t maxAscentAndFree, int32_t maxDescent,
                                   int32_t maxPictureHeight);
  virtual int32_t CalculateSpacingCore(int32_t rowHeight) = 0;
  // The height while boxes arrive.
  virtual int32_t CalcRowHeight(int32_t oldRowHeight, int32_t newBoxHeight);
  virtual int32_t CalcRowHeightFromInlineObject(int32_t oldRowHeight, int32_t maxPictureHeight,
                                                int32_t maxDescent);
  // The row's base line and each box's place on it (the final pass).
  virtual void FormatRow(IRowBoxMetrics& metrics, SimpleRow& row);
};

class SingleSpacingCalculator : public LineSpacingCalculatorBase {
 public:
  int32_t CalculateSpacingCore(int32_t rowHeight) override { return rowHeight; }
  int32_t CalculateSpacingInlineObjectCase(int32_t, int32_t maxDescent, int32_t, int32_t,
                                           int32_t maxPictureHeight) override {
    return maxPictureHeight + maxDescent;
  }
};

// The rules that add a share of the text height: the extra also goes on a row a picture
// made higher.
class ProportionalSpacingCalculator : public LineSpacingCalculatorBase {
 public:
  int32_t CalculateSpacingInlineObjectCase(int32_t rowHeight, int32_t, int32_t rowTextHeight,
                                           int32_t rowTextSpacing, int32_t) override {
    return rowHeight + rowTextSpacing - rowTextHeight;
  }
};

class SesquialteralSpacingCalculator : public ProportionalSpacingCalculator {
 public:
  int32_t CalculateSpacingCore(int32_t rowHeight) override { return 3 * rowHeight / 2; }
};

class DoubleSpacingCalculator : public ProportionalSpacingCalculator {
 public:
  int32_t CalculateSpacingCore(int32_t rowHeight) override { return 2 * rowHeight; }
};

class MultipleSpacingCalculator : public ProportionalSpacingCalculator {
 public:
  // RichTextException for a multiplier at or below 0.
  explicit MultipleSpacingCalculator(float multiplier);
  float Multiplier() const { return multiplier_; }
  int32_t CalculateSpacingCore(int32_t rowHeight) override;
  std::unique_ptr<RowSpacingParametersCalculatorBase> CreateRowSpacingParametersCalculator(
      IRowBoxMetrics& metrics, int32_t count) override;

 private:
  float multiplier_;
};

class ExactlySpacingCalculator : public LineSpacingCalculatorBase {
 public:
  explicit ExactlySpacingCalculator(int32_t spacing);
  int32_t Spacing() const { return spacing_; }
  int32_t BaseLineOffset() const { return baseLineOffset_; }
  int32_t CalculateSpacingCore(int32_t) override { return spacing_; }
  int32_t CalculateSpacingInlineObjectCase(int32_t, int32_t, int32_t, int32_t, int32_t) override {
    return 0;
  }
  int32_t CalculateSpacing(int32_t, int32_t, int32_t, int32_t) override { return spacing_; }
  int32_t CalcRowHeight(int32_t, int32_t) override { return spacing_; }
  int32_t CalcRowHeightFromInlineObject(int32_t, int32_t, int32_t) override { return spacing_; }
  std::unique_ptr<RowSpacingParametersCalculatorBase> CreateRowSpacingParametersCalculator(
      IRowBoxMetrics& metrics, int32_t count) override;

 private:
  int32_t spacing_;
  int32_t baseLineOffset_;
};

class AtLeastSpacingCalculator : public LineSpacingCalculatorBase {
 public:
  explicit AtLeastSpacingCalculator(int32_t spacing) : spacing_(spacing) {}
  int32_t Spacing() const { return spacing_; }
  int32_t CalculateSpacingCore(int32_t rowHeight) override {
    return rowHeight > spacing_ ? rowHeight : spacing_;
  }
  int32_t CalculateSpacingInlineObjectCase(int32_t, int32_t, int32_t, int32_t, int32_t) override {
    return 0;
  }
  int32_t CalculateSpacing(int32_t rowHeight, int32_t, int32_t, int32_t) override {
    return rowHeight > spacing_ ? rowHeight : spacing_;
  }
  int32_t GetDefaultRowHeight() const override { return spacing_; }
  std::unique_ptr<RowSpacingParametersCalculatorBase> CreateRowSpacingParametersCalculator(
      IRowBoxMetrics& metrics, int32_t count) override;

 private:
  int32_t spacing_;
};

}  // namespace qv::wp
