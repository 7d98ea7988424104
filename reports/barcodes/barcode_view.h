// The one-dimensional barcode report object: the symbology, where its text comes from,
// sizing from the symbol (AutoSize) or of the symbol (Zoom), rotation, the margins of
// the digits EAN and UPC print outside the bars, ITF-14 bearer bars, the error shown in
// place of a symbol that cannot be encoded, and the prepared-report dictionary hooks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "barcodes/linear_encoder.h"
#include "reports/foundation/lists.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"

namespace qv::report {

enum class DigitsAutoFillMode : uint8_t { dafmLeftOnly, dafmRightChecksum };
const platform::components::EnumInfo& BarcodeTypeInfo();
const platform::components::EnumInfo& DigitsAutoFillModeInfo();

// What containers (the composite barcode, the presets) ask of any barcode object.
class IBarCodeView {
 public:
  virtual ~IBarCodeView() = default;
  virtual barcode::BarcodeText& GetBarcodeText() = 0;
  virtual void SetBarcodeText(const barcode::BarcodeText& value) = 0;
  virtual barcode::BarcodeType GetBarType() const = 0;
  virtual void SetBarType(barcode::BarcodeType value) = 0;
  virtual String GetText() const = 0;
  virtual void SetText(const String& value) = 0;
  virtual String GetTextSup() const = 0;
  virtual void SetTextSup(const String& value) = 0;
  virtual void SetZoom(long double value) = 0;
  virtual long double GetZoom() const = 0;
  virtual int32_t GetFontHeightTop() const = 0;
  virtual int32_t GetFontHeightBottom() const = 0;
};

// Owns its encoder (and with it the text settings pair, shared with the object).
class BarCodeView : public StyledView, public IBarCodeView, public IDataBindingComponent {
 public:
  explicit BarCodeView(platform::components::Component* owner);
  ~BarCodeView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }
  bool CalcCheckSum() const { return calcCheckSum_; }
  void SetCalcCheckSum(bool value) { calcCheckSum_ = value; }
  DigitsAutoFillMode GetDigitsAutoFillMode() const { return digitsAutoFillMode_; }
  void SetDigitsAutoFillMode(DigitsAutoFillMode value) { digitsAutoFillMode_ = value; }
  const String& Expression() const { return expression_; }
  void SetExpression(const String& value) { expression_ = value; }
  report::HAlign GetHAlign() const { return hAlign_; }
  void SetHAlign(report::HAlign value) { hAlign_ = value; }
  int32_t Rotation() const { return rotation_; }
  void SetRotation(int32_t value) { rotation_ = value; }
  bool ShowText() const { return showText_; }
  void SetShowText(bool value) { showText_ = value; }
  bool TestLine() const { return testLine_; }
  void SetTestLine(bool value) { testLine_ = value; }
  long double WideBarRatio() const { return wideBarRatio_; }
  void SetWideBarRatio(long double value) { wideBarRatio_ = value; }
  uint32_t ColorBar() const { return encoder_->ColorBar(); }
  void SetColorBar(uint32_t value) { encoder_->SetColorBar(value); }
  barcode::Barcode& Encoder() const { return *encoder_; }
  // The message of the last failed encoding (empty when the symbol was drawn).
  const String& ErrorText() const { return errorText_; }

  // IBarCodeView. Writing a new type loads its sample text (Plessey also switches the
  // check digit on); writing Text re-bounds a right- or centre-aligned object.
  barcode::BarcodeText& GetBarcodeText() override { return encoder_->GetBarcodeText(); }
  void SetBarcodeText(const barcode::BarcodeText& value) override;
  barcode::BarcodeType GetBarType() const override { return barType_; }
  void SetBarType(barcode::BarcodeType value) override;
  String GetText() const override { return text_; }
  void SetText(const String& value) override;
  String GetTextSup() const override { return textSup_; }
  void SetTextSup(const String& value) override { textSup_ = value; }
  void SetZoom(long double value) override { zoom_ = value; }
  long double GetZoom() const override { return zoom_; }
  int32_t GetFontHeightTop() const override;
  int32_t GetFontHeightBottom() const override;

  // IDataBindingComponent.
  void SetDataBinding(Component* dataSet, const String& dataField) override;

  // The localized name of "obBarC".
  String GetDescription() const override;
  void GetData() override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  foundation::RectF GetRealBounds() override;
  // The palette entry's symbology.
  void DesignCreateFlags(int32_t flags) override;
  // Placed with a click: as long as the symbol of its sample text, and across its bars of
  // kDefaultBarHeight with the text bands.
  bool DefaultDesignSize(long double& width, long double& height) override;
  // The bars' height of a newly placed object: half an inch, in report pixels.
  static constexpr long double kDefaultBarHeight = 48;
  void SaveContentToDictionary(Report* report, PostProcessor& postProcessor) override;
  bool LoadContentFromDictionary(Report* report, MacrosItem& item) override;
  void ProcessDictionary(MacrosItem& item, Report* report, PostProcessor& postProcessor) override;

  // The reserved margins (modules) of the digits printed outside the bars, leading and
  // trailing along the reading direction, swapped for 180 and 270 degrees.
  int32_t LeadingMargin() const;
  int32_t TrailingMargin() const;

 private:
  bool Vertical() const { return rotation_ == 90 || rotation_ == 270; }
  void ConfigureEncoder();
  void UpdateAlignedBounds();
  void DrawError(platform::graphics::Canvas& canvas);

  std::unique_ptr<barcode::Barcode> encoder_;
  bool autoSize_ = true;
  barcode::BarcodeType barType_ = barcode::BarcodeType::bcCode39;
  bool calcCheckSum_ = false;
  DigitsAutoFillMode digitsAutoFillMode_ = DigitsAutoFillMode::dafmLeftOnly;
  String expression_;
  report::HAlign hAlign_ = HAlign::haLeft;
  int32_t rotation_ = 0;
  bool showText_ = true;
  bool testLine_ = false;
  String text_ = u"12345678";
  String textSup_;
  long double wideBarRatio_ = 2.0;
  long double zoom_ = 1.0;
  String errorText_;
  bool textLoaded_ = false;
  bool syncingFont_ = false;
};

// An error text in red "Arial" of 8 points at the scale, word-wrapped inside `rect`
// from 2 pixels in at the left and top, in place of a symbol.
void DrawBarcodeError(platform::graphics::Canvas& canvas, const String& text,
                      const core::Rect& rect, long double scaleY);

// The form designer's component of the unit; it has no behaviour of its own.
class BarCodeObject : public foundation::CustomComponent {
 public:
  using CustomComponent::CustomComponent;
  core::String ClassName() const override { return u"TrpBarCodeObject"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// One designer entry per symbology, in the order of the type (the creation flag), in
// category "Barcode".
struct BarcodeDesignerEntry {
  String Caption;
  barcode::BarcodeType Flag;
};
std::vector<BarcodeDesignerEntry> BarcodeDesignerEntries();
// Registers the category "Barcode" (key "obBarC", also the object's localized
// description) and the barcode class once per symbology, with its caption and the type
// as the creation flag.
void RegisterBarcodeObjects();
// The designer's construction: BarType from the chosen entry's flag.
BarCodeView* DesignCreateBarCodeView(platform::components::Component* owner,
                                     barcode::BarcodeType flag);

}  // namespace qv::report
