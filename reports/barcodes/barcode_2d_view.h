// The two-dimensional barcode report object: one symbology chosen by type with the
// property object through which designer, templates and scripts reach its settings,
// sizing from the symbol or of the symbol, rotation in right angles, the text stored as
// HexData, object data presets, and the prepared-report dictionary hooks.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "barcodes/barcode_2d.h"
#include "reports/barcodes/barcode_view.h"
#include "reports/model/tree/presets.h"
#include "reports/model/views/view.h"

namespace qv::barcode {
// Declares a report object that wraps one exchangeable 2D symbology. The view keeps the type,
// alignment, expression and auto-size flag itself, while rotation, zoom, colours, quiet zone and
// text accessors go straight to barCode_. prop_ reaches that same symbology through a raw pointer,
// so the two have to be exchanged as a pair. The factories at the end build such a pair for a
// type, and UpdateSize settles the rotation and then the size. ObjectDataPreset sits beside this
// and owns at most one preset object.
class BarcodePDF417;
class BarcodeDataMatrix;
class BarcodeQR;
class BarcodeAztec;
class BarcodeMaxiCode;
class GS1DatabarES;
}  // namespace qv::barcode

namespace qv::report {

// The ordinals are used as numbers outside the enum: DesignCreateFlags casts a palette flag to it,
// and IBarCodeView passes the type as its ordinal. Inserting or reordering values would change
// what existing numbers select, so a new type belongs at the end.
enum class Barcode2DType : uint8_t {
  bcCodePDF417,
  bcCodeDataMatrix,
  bcCodeQR,
  bcCodeAztec,
  bcCodeMaxiCode,
  bcGS1DatabarE,
  bcGS1DatabarES,
  bcPharmacodeTT
};
// Has to equal the number of enumerators, since DesignCreateFlags accepts only flags from 0 to
// this value minus one. With 8 the last accepted flag is 7, bcPharmacodeTT; a type added without
// raising the count would be ignored there.
inline constexpr int32_t kBarcode2DTypeCount = 8;
const platform::components::EnumInfo& Barcode2DTypeInfo();

// The settings of one symbology, read from and written to it at once (no copies here).
class Barcode2DProperties : public platform::components::Persistent {
 public:
  // Keeps the pointer without taking ownership, so the symbology must outlive this object.
  explicit Barcode2DProperties(barcode::Barcode2DBase* whose) : whose_(whose) {}
  core::String ClassName() const override { return u"TrpBarcode2DProperties"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  barcode::Barcode2DBase* Whose() const { return whose_; }
  // Empty until someone assigns it, and calling an empty std::function throws, so test it before
  // the call.
  std::function<void()> OnChange;

 protected:
  barcode::Barcode2DBase* whose_;
};

// Generates a property class that inherits the constructor taking the symbology and answers
// ClassName with the Script argument, whatever the C++ name is. StaticClassInfo and Assign are
// only declared here, so a class added through the macro needs its own definitions of both.
#define QV_BARCODE_2D_PROPERTIES(Name, Script)                             \
  class Name : public Barcode2DProperties {                                \
   public:                                                                 \
    using Barcode2DProperties::Barcode2DProperties;                        \
    core::String ClassName() const override { return Script; }             \
    static const platform::components::ClassInfo& StaticClassInfo();       \
    const platform::components::ClassInfo& GetClassInfo() const override { \
      return StaticClassInfo();                                            \
    }                                                                      \
    void Assign(const platform::components::Persistent& source) override;  \
  };
QV_BARCODE_2D_PROPERTIES(PDF417Properties, u"TrpPDF417Properties")
QV_BARCODE_2D_PROPERTIES(DataMatrixProperties, u"TrpDataMatrixProperties")
QV_BARCODE_2D_PROPERTIES(QRProperties, u"TrpQRProperties")
QV_BARCODE_2D_PROPERTIES(AztecProperties, u"TrpAztecProperties")
QV_BARCODE_2D_PROPERTIES(MaxiCodeProperties, u"TrpMaxiCodeProperties")
QV_BARCODE_2D_PROPERTIES(GS1DatabarProperties, u"TrpGS1DatabarProperties")
QV_BARCODE_2D_PROPERTIES(GS1DatabarEProperties, u"TrpGS1DatabarEProperties")
QV_BARCODE_2D_PROPERTIES(GS1DatabarESProperties, u"TrpGS1DatabarESProperties")
QV_BARCODE_2D_PROPERTIES(PTTDatabarProperties, u"TrpPTTDatabarProperties")
#undef QV_BARCODE_2D_PROPERTIES

// The process-wide preset classes, an empty first entry meaning no preset.
std::vector<const platform::components::ClassInfo*>& ObjectPresetClasses();

// Holds an object's data preset (owned), created from its class name.
class ObjectDataPreset : public platform::components::Persistent, public IStringClassNameContainer {
 public:
  explicit ObjectDataPreset(Component* owner) : owner_(owner) {}
  ~ObjectDataPreset() override;
  core::String ClassName() const override { return u"TrpObjectDataPreset"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Empty for none. A name nobody registered changes nothing.
  core::String PresetClass() const;
  void SetPresetClass(const core::String& name);
  // Null when no preset is chosen. The preset object stays owned here, so the pointer must not be
  // deleted or kept across a change of preset class.
  CustomObjectPreset* DataObject() const { return dataObject_.get(); }

  virtual void BeginDraw(platform::graphics::Canvas& canvas, const foundation::RectF& area,
                         long double scaleX, long double scaleY, long double offsetX,
                         long double offsetY);
  virtual void EndDraw(platform::graphics::Canvas& canvas, const foundation::RectF& area,
                       long double scaleX, long double scaleY, long double offsetX,
                       long double offsetY);
  virtual core::String GetData(Report* report);
  // Tells only whether a preset object exists, not whether it can deliver data.
  virtual bool IsHasPresetData() const { return dataObject_ != nullptr; }

  // Returns a copy of the shared list, so a caller may reorder or filter it freely. The entry for
  // no preset is a null pointer and has to be tested before its class info is read.
  std::vector<const platform::components::ClassInfo*> GetClassNames() const override {
    return ObjectPresetClasses();
  }

 private:
  void Release();
  Component* owner_;
  std::unique_ptr<CustomObjectPreset> dataObject_;
};

// Owns its symbology and the property object bound to it; both are replaced together
// when the type changes.
class Barcode2DView : public Stretcheable,
                      public IBarCodeView,
                      public IDataBindingComponent,
                      public IInspectedProperties {
 public:
  explicit Barcode2DView(platform::components::Component* owner);
  ~Barcode2DView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool AutoSize() const { return autoSize_; }
  // Only stores the flag; the object's size stays as it is until something recomputes it.
  void SetAutoSize(bool value) { autoSize_ = value; }
  const String& Expression() const { return expression_; }
  void SetExpression(const String& value) { expression_ = value; }
  Barcode2DType GetBarType2D() const { return barType_; }
  // The symbology and the property object are replaced here, so references taken earlier from
  // BarProperties, Symbology or GetBarcodeText must be fetched again afterwards.
  void SetBarType2D(Barcode2DType value);
  // The palette entry's symbology.
  void DesignCreateFlags(int32_t flags) override {
    // Flag 2 selects bcCodeQR, for example, while -1 or 8 leaves the current type alone. The check
    // has to precede the cast, because the enum type itself would hold an out-of-range number
    // without complaint.
    if (flags >= 0 && flags < kBarcode2DTypeCount) SetBarType2D(static_cast<Barcode2DType>(flags));
  }
  // Dereferences prop_ unchecked, so a property object has to be in place at all times.
  Barcode2DProperties& BarProperties() { return *prop_; }
  // Assigns into the existing property object instead of replacing it, so its binding to barCode_
  // and the chosen type stay as they were.
  void SetBarProperties(const Barcode2DProperties& value) { prop_->Assign(value); }
  report::HAlign GetHAlign() const { return hAlign_; }
  void SetHAlign(report::HAlign value) { hAlign_ = value; }
  int32_t Rotation() const { return barCode_->Rotation(); }
  // Passes the angle on as given. Snapping to a right angle and adapting the object's size are
  // left to UpdateSize.
  void SetRotation(int32_t value) { barCode_->SetRotation(value); }
  bool ShowText() const { return barCode_->ShowText(); }
  void SetShowText(bool value) { barCode_->SetShowText(value); }
  // The text's UTF-16 code units as four hexadecimal digits each, low byte first.
  String HexData() const;
  // Takes the form HexData produces: the letter A, U+0041, is 4100, and U+20AC is AC20, so
  // 4100AC20 stands for those two characters in that order.
  void SetHexData(const String& value);
  bool FontScaled() const { return barCode_->FontScaled(); }
  void SetFontScaled(bool value) { barCode_->SetFontScaled(value); }
  const String& ErrorText() const { return barCode_->ErrorText(); }
  void SetErrorText(const String& value) { barCode_->SetErrorText(value); }
  int32_t QuietZone() const { return barCode_->QuietZone(); }
  void SetQuietZone(int32_t value) { barCode_->SetQuietZone(value); }
  uint32_t ColorBar() const { return barCode_->ColorBar(); }
  void SetColorBar(uint32_t value) { barCode_->SetColorBar(value); }
  ObjectDataPreset& ExpressionPreset() { return *expressionPreset_; }
  virtual ObjectDataPreset* GetExpressionPreset() { return expressionPreset_.get(); }
  // Hands out a modifiable symbology even from a const view, so constness of the view does not
  // protect these settings.
  barcode::Barcode2DBase& Symbology() const { return *barCode_; }

  // IBarCodeView; the type is the ordinal of Barcode2DType.
  barcode::BarcodeText& GetBarcodeText() override { return barCode_->GetBarcodeText(); }
  void SetBarcodeText(const barcode::BarcodeText& value) override;
  // The returned BarcodeType is only a carrier for the number. Ordinal 2 means bcCodeQR here,
  // although the linear barcode object lists bcCode_2_5_matrix at that position, so do not compare
  // the result with named linear types.
  barcode::BarcodeType GetBarType() const override;
  void SetBarType(barcode::BarcodeType value) override;
  String GetText() const override { return barCode_->Text(); }
  void SetText(const String& value) override;
  String GetTextSup() const override { return barCode_->TextSup(); }
  void SetTextSup(const String& value) override { barCode_->SetTextSup(value); }
  void SetZoom(long double value) override { barCode_->SetZoom(value); }
  long double GetZoom() const override { return barCode_->Zoom(); }
  int32_t GetFontHeightTop() const override;
  int32_t GetFontHeightBottom() const override;

  void SetDataBinding(Component* dataSet, const String& dataField) override;
  ExtPropList& GetExtPropList() override;

  void SetWidth(long double value) override;
  void SetHeight(long double value) override;
  String GetDescription() const override;
  void GetData() override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  foundation::RectF GetRealBounds() override;
  long double CalcHeight() override;
  // Reports the whole height as one part, with no division of the symbol into pieces.
  long double DrawPart() override { return Height(); }
  long double GetScaleFactor() const override { return GetZoom(); }
  void DefineProperties(platform::components::Filer& filer) override;
  void SaveContentToDictionary(Report* report, PostProcessor& postProcessor) override;
  bool LoadContentFromDictionary(Report* report, MacrosItem& item) override;
  void ProcessDictionary(MacrosItem& item, Report* report, PostProcessor& postProcessor) override;

  // The rotation snapped to 0, 90, 180 or 270, written back; then the object takes the
  // symbol's size.
  void UpdateSize();

 private:
  int32_t TextAllowance(bool horizontal) const;
  void ZoomFit();

  // Declared before prop_ on purpose of lifetime: members are destroyed in reverse order, so the
  // property object goes first and its raw pointer never outlives the symbology. Keep this order.
  std::unique_ptr<barcode::Barcode2DBase> barCode_;
  // Must name the type barCode_ and prop_ were created for; changing it alone would leave the
  // three out of step.
  Barcode2DType barType_ = Barcode2DType::bcCodePDF417;
  report::HAlign hAlign_ = HAlign::haLeft;
  std::unique_ptr<Barcode2DProperties> prop_;
  String expression_;
  bool macroLoaded_ = false;
  bool autoSize_ = true;
  std::unique_ptr<ObjectDataPreset> expressionPreset_;
  std::unique_ptr<ExtPropList> extPropList_;
};

// The symbology and the property object of a type, bound together.
std::unique_ptr<barcode::Barcode2DBase> CreateBarcode2DSymbology(Barcode2DType type);
// The type must be the one the symbology was created with. The result stores the pointer without
// owning it, so the symbology has to be kept alive by the caller.
std::unique_ptr<Barcode2DProperties> CreateBarcode2DProperties(Barcode2DType type,
                                                               barcode::Barcode2DBase* whose);

// Registers the class, its properties' classes and one designer entry per type.
void RegisterBarcode2DObjects();
Barcode2DView* DesignCreateBarcode2DView(platform::components::Component* owner,
                                         Barcode2DType flag);

}  // namespace qv::report
