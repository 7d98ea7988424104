// Everything the engine prints or that sits on a page: script event names, the bounds
// saved and restored around printing, the drawing entry points and the link to the
// engine's shift node; and the non-visual component drawn in the designer as an icon.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "reports/model/tree/component.h"

namespace qv::report {

enum class PrintOnType : uint8_t { FirstPage, LastPage, OddPages, EvenPages, RepeatedBand };
using PrintOnTypes = EnumSet<PrintOnType>;

// A report object that prints. The event properties hold names of script procedures
// (empty: no handler).
class ReportComponent : public Component {
 public:
  explicit ReportComponent(platform::components::Component* owner);
  ~ReportComponent() override;

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Draws the object; every concrete object draws itself.
  virtual void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                    long double offsetX, long double offsetY) = 0;
  // Draws each report-component child that does not draw itself, marking it designed as
  // given.
  virtual void DrawChilds(platform::graphics::Canvas& canvas, long double scaleX,
                          long double scaleY, long double offsetX, long double offsetY,
                          bool highlighted, bool isDesigning);
  virtual void DrawHighlight(platform::graphics::Canvas& canvas, long double scaleX,
                             long double scaleY, long double offsetX, long double offsetY,
                             uint32_t highlightColor);
  // Draws the object (marked highlighted meanwhile), then its highlight when asked or
  // when it is selected outside the designer.
  void InteractiveDraw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                       long double offsetX, long double offsetY, bool highlighted,
                       uint32_t highlightColor);
  void DrawWithChilds(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                      long double offsetX, long double offsetY, bool highlighted, bool isDesigning);

  // Saves the bounds before the engine changes the object for output.
  virtual void BeforePrint();
  virtual void GetData() {}
  // Restores the bounds saved by BeforePrint.
  virtual void AfterPrint();
  virtual String GetComponentText() { return String(); }
  // The absolute rectangle the object covers.
  virtual foundation::RectF GetRealBounds();
  // The object saved in this one's place (itself here).
  virtual ReportComponent* GetSaveToComponent() { return this; }
  virtual bool IsOwnerDraw() const { return false; }

  const String& OnAfterData() const { return events_.Get(0); }
  void SetOnAfterData(const String& v) { events_.Set(0, v); }
  const String& OnAfterPrint() const { return events_.Get(1); }
  void SetOnAfterPrint(const String& v) { events_.Set(1, v); }
  const String& OnBeforePrint() const { return events_.Get(2); }
  void SetOnBeforePrint(const String& v) { events_.Set(2, v); }
  const String& OnPreviewClick() const { return events_.Get(3); }
  void SetOnPreviewClick(const String& v) { events_.Set(3, v); }
  const String& OnPreviewDblClick() const { return events_.Get(4); }
  void SetOnPreviewDblClick(const String& v) { events_.Set(4, v); }
  const String& OnContentChanged() const { return events_.Get(5); }
  void SetOnContentChanged(const String& v) { events_.Set(5, v); }
  PrintOnTypes PrintOn() const { return printOn_; }
  void SetPrintOn(PrintOnTypes v) { printOn_ = v; }

  IShiftObject* ShiftObject() const { return shiftObject_; }
  void SetShiftObject(IShiftObject* object) { shiftObject_ = object; }
  int32_t OriginalObjectsCount() const { return originalObjectsCount_; }
  void SetOriginalObjectsCount(int32_t n) { originalObjectsCount_ = n; }
  // The bounds saved by BeforePrint: left, top, width and height at single precision.
  const core::RectF& OriginalRect() const { return originalRect_; }

 private:
  // OnAfterData, OnAfterPrint, OnBeforePrint, OnPreviewClick, OnPreviewDblClick,
  // OnContentChanged.
  SparseTexts<6> events_;
  PrintOnTypes printOn_;
  IShiftObject* shiftObject_ = nullptr;
  int32_t originalObjectsCount_ = -1;
  core::RectF originalRect_;
  bool boundsSaved_ = false;
};

// A non-visual component: the designer draws it as a 28 x 28 icon box with caption
// lines below.
class DrawableReportComponent : public ReportComponent {
 public:
  static constexpr int32_t kIconBoxSize = 28;

  using ReportComponent::ReportComponent;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Gives the object its fixed size and draws the box, icon and captions.
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  // The lines drawn under the icon: the object's name here.
  virtual void FillCaptionLines(std::vector<String>& lines);

  // The icon box in device pixels (the offsets are not applied).
  core::Rect IconBox(long double scaleX, long double scaleY) const;
  // Where caption line `index` of width `textWidth` starts, `lineHeight` being the
  // caption font's absolute height.
  core::Point CaptionPosition(int32_t index, long double textWidth, int32_t lineHeight,
                              long double scaleX, long double scaleY) const;
};

}  // namespace qv::report
