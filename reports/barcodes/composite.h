// The composite barcode: a container object that lines up internal barcode objects
// (linear and two-dimensional) from left to right, sizes each relative to the one before
// it, and passes its texts and colour through to them; and the bar presets that fill a
// composite with a ready-made arrangement (an EAN symbol with its UPC add-on).
#pragma once

#include <memory>
#include <vector>

#include "reports/barcodes/barcode_2d_view.h"
#include "reports/barcodes/barcode_view.h"

namespace qv::report {

// Report pixels per millimetre.
inline constexpr long double kCompositePixelsPerMm = 3.77953L;

enum class ContentType : uint8_t { ctRightToLeft };
enum class RelativityTopPosition : uint8_t { rtAllAvailable, rtTextPos, rtPrevPos };
enum class RelativityBootomPosition : uint8_t { rbAllAvailable, rbTextPos, rbPrevPos };
const platform::components::EnumInfo& ContentTypeInfo();
const platform::components::EnumInfo& RelativityTopPositionInfo();
const platform::components::EnumInfo& RelativityBootomPositionInfo();

// Space around a child, in millimetres; the layout uses only Left.
class Paddings : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TrpPaddings"; }
  void Assign(const platform::components::Persistent& source) override;
  long double Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// Where a child's top and bottom lie relative to the child before it.
class BaseRelativityPositions : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TrpBaseRelativityPositions"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class LeftToRightRelativityPositions : public BaseRelativityPositions {
 public:
  core::String ClassName() const override { return u"TrpLeftToRightRelativityPositions"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  RelativityTopPosition GetRelativityTopPosition() const { return top_; }
  void SetRelativityTopPosition(RelativityTopPosition value) { top_ = value; }
  RelativityBootomPosition GetRelativityBootomPosition() const { return bottom_; }
  void SetRelativityBootomPosition(RelativityBootomPosition value) { bottom_ = value; }

 private:
  RelativityTopPosition top_ = RelativityTopPosition::rtAllAvailable;
  RelativityBootomPosition bottom_ = RelativityBootomPosition::rbAllAvailable;
};

// Where a child sits: its padding and relativity positions (both owned).
class BasePosition : public platform::components::Persistent {
 public:
  BasePosition();
  ~BasePosition() override;
  core::String ClassName() const override { return u"TrpBasePosition"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Copies the padding and the relativity positions.
  void Assign(const platform::components::Persistent& source) override;

  Paddings& Padding() const { return *padding_; }
  BaseRelativityPositions& RelativityPositions() const { return *relativityPositions_; }

 protected:
  explicit BasePosition(std::unique_ptr<BaseRelativityPositions> relativityPositions);

 private:
  std::unique_ptr<Paddings> padding_;
  std::unique_ptr<BaseRelativityPositions> relativityPositions_;
};

// The position of a child of a left-to-right composite; its left padding in millimetres.
class LeftToRightPosition : public BasePosition {
 public:
  LeftToRightPosition();
  core::String ClassName() const override { return u"TrpLeftToRightPosition"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  long double LeftPadding() const { return Padding().Left; }
  void SetLeftPadding(long double value) { Padding().Left = value; }
  LeftToRightRelativityPositions& LeftToRightRelativity() const {
    return static_cast<LeftToRightRelativityPositions&>(RelativityPositions());
  }
};

// What a composite asks of its children besides IBarCodeView.
class IBarCodeInternal {
 public:
  virtual ~IBarCodeInternal() = default;
  // Closes the position lock (outside writes of the bounds are ignored); the object.
  virtual Component* LockPos() = 0;
  // Opens it; the object.
  virtual Component* UnlockPos() = 0;
  virtual bool PositionLocked() const = 0;
  virtual Component* GetParentComponent() const = 0;
  virtual BasePosition& GetPosition() const = 0;
  virtual void SetPosition(std::unique_ptr<BasePosition> position) = 0;
};

class BarCodeCompositeView;

// What both internal views add to their base class: the position with its lock, a
// parent that can only be a composite, and mouse events passed on to it. The composite
// draws its children (they are not drawn on their own).
template <class Base>
class BarCodeInternal : public Base, public IBarCodeInternal {
 public:
  explicit BarCodeInternal(platform::components::Component* owner);
  ~BarCodeInternal() override;

  bool PositionLocked() const override { return catchPos_; }
  Component* LockPos() override;
  Component* UnlockPos() override;
  Component* GetParentComponent() const override { return this->Parent(); }
  BasePosition& GetPosition() const override { return *position_; }
  void SetPosition(std::unique_ptr<BasePosition> position) override;

  // Only a composite (or none) is taken; a new parent gives a new position of its class.
  void SetParent(Component* parent) override;
  // Ignored while the lock is closed; otherwise set, then the parent lays out again.
  void SetLeft(long double value) override;
  void SetTop(long double value) override;
  void SetWidth(long double value) override;
  void SetHeight(long double value) override;
  // With the lock open, so that automatic sizing may change the size.
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  bool IsOwnerDraw() const override { return true; }

 protected:
  bool DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                   InteractiveEventsParams& p) override;
  void DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) override;
  void DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                 InteractiveEventsParams& p) override;

 private:
  void Moved();
  std::unique_ptr<BasePosition> position_;
  bool catchPos_ = true;
};

extern template class BarCodeInternal<BarCodeView>;
extern template class BarCodeInternal<Barcode2DView>;

// A linear part of a composite.
class BarCodeInternalView : public BarCodeInternal<BarCodeView> {
 public:
  using BarCodeInternal<BarCodeView>::BarCodeInternal;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// A two-dimensional part of a composite.
class BarCodeInternal2DView : public BarCodeInternal<Barcode2DView> {
 public:
  using BarCodeInternal<Barcode2DView>::BarCodeInternal;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// Lines up its children (internal barcode views, owned as its objects) from left to
// right: each one its left padding after the one before, its top and height relative to
// that one, the composite as wide as the last one ends.
class BarCodeCompositeView : public View {
 public:
  explicit BarCodeCompositeView(platform::components::Component* owner);
  ~BarCodeCompositeView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  report::ContentType GetContentType() const { return contentType_; }
  // Gives every child a new position of the type's class, at 0, 0.
  void SetContentType(report::ContentType value);
  // The background of the whole object (kClNone: none); writing it writes the children's.
  uint32_t Color() const { return color_; }
  void SetColor(uint32_t value);
  int32_t BarCount() const { return ObjectCount(); }
  // Frees children from the last one, or adds EAN-8 children.
  void SetBarCount(int32_t value);
  const String& DataDelimiter() const { return dataDelimiter_; }
  void SetDataDelimiter(const String& value) { dataDelimiter_ = value; }
  // The children's texts joined by DataDelimiter; writing splits them out, part i to
  // child i (surplus parts are ignored, children without a part keep theirs).
  String Text() const;
  void SetText(const String& value);
  // The same for the supplement texts.
  String SupText() const;
  void SetSupText(const String& value);
  bool ShowMoveArrow() const { return showMoveArrow_; }

  // A new last child of the symbology; 3 mm after the one before it unless it is the first.
  BarCodeInternalView* AddLinearBarcode(barcode::BarcodeType type);
  BarCodeInternal2DView* Add2DBarcode(Barcode2DType type);
  Component* GetFirstBar() const;
  Component* GetLastBar() const;
  // The position class of a content type.
  static const ClassInfo& ContentTypeToClass(report::ContentType type);
  // The horizontal layout after `moved` (may be null) changed; 100 x 100 without children.
  void UpdatePos(Component* moved);

  void SetHeight(long double value) override;
  String GetDescription() const override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  // Widened at both ends by the outer linear children's texts reaching past their bars.
  foundation::RectF GetRealBounds() override;
  // The move handle above the object belongs to it while it is shown.
  bool IsContain(long double x, long double y) override;
  using View::IsContain;

 protected:
  void DoMouseEnter(Component* previousObject, InteractiveEventsParams& p) override;
  void DoMouseLeave(Component* nextObject, InteractiveEventsParams& p) override;

 private:
  template <class Child>
  Child* AddBarcode(int32_t type);
  void VerticalLayout();
  void ReloadDesigner();

  report::ContentType contentType_ = report::ContentType::ctRightToLeft;
  uint32_t color_ = kClNone;
  String dataDelimiter_ = u";";
  bool showMoveArrow_ = false;
  bool catchCycle_ = false;
};

// A ready-made arrangement of a composite, offered by name.
class BaseBarPreset {
 public:
  explicit BaseBarPreset(String name) : name_(std::move(name)) {}
  virtual ~BaseBarPreset() = default;
  const String& Name() const { return name_; }
  virtual void Apply(BarCodeCompositeView& composite) = 0;
  // Frees the composite's children, then applies.
  void SetPresset(BarCodeCompositeView& composite);

 private:
  String name_;
};

// An EAN-8 (types 0, 1) or EAN-13 (2, 3) with a 2-digit (0, 2) or 5-digit (1, 3) add-on
// that starts below the main symbol's top text and ends where its digits begin.
class BarPresetEANUPCSupp : public BaseBarPreset {
 public:
  BarPresetEANUPCSupp(String name, int32_t type) : BaseBarPreset(std::move(name)), type_(type) {}
  int32_t Type() const { return type_; }
  void Apply(BarCodeCompositeView& composite) override;

 private:
  int32_t type_;
};

// The bar presets: a placeholder (null) first, then "EAN8 + UPC_Supp2", "EAN8 +
// UPC_Supp5", "EAN13 + UPC_Supp2" and "EAN13 + UPC_Supp5".
const std::vector<std::unique_ptr<BaseBarPreset>>& BarPresets();

// Registers the composite and its internal views (hidden) with the class registry and
// the designer, in category "Barcode".
void RegisterBarcodeCompositeObjects();

}  // namespace qv::report
