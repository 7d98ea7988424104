// The two small collections of a text object: conditional highlights, which change the
// font, fill, frame and visibility of a printed instance, and display formats, one per
// bracketed expression.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/components/collection.h"
#include "reports/foundation/lists.h"
#include "reports/model/views/fills_frames.h"

namespace qv::platform::fonts {
class Font;
}

namespace qv::report {

enum class InteractiveHighlightEvent : uint8_t { None, Click, Enter, Leave };

// Owns its font, fill and frame. Takes part in template inheritance (a unique index).
class Highlight : public foundation::CollectionItem {
 public:
  Highlight();
  ~Highlight() override;
  String ClassName() const override { return u"TrpHighlight"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Copies everything but Active.
  void Assign(const platform::components::Persistent& source) override;
  bool IsUniqueNameStored() const override { return true; }

  platform::fonts::Font& Font() const { return *font_; }
  void SetFont(const platform::fonts::Font& font);
  report::FillType GetFillType() const { return report::GetFillType(fill_.get()); }
  // A fresh fill of the new kind.
  void SetFillType(report::FillType type);
  CustomFill& Fill() const { return *fill_; }
  void SetFill(const CustomFill& fill);
  report::Frame& GetFrame() const { return *frame_; }
  void SetFrame(const report::Frame& frame) { frame_->Assign(frame); }
  // A brush fill's background colour; kClNone for other fills, which writing leaves alone.
  uint32_t Color() const;
  void SetColor(uint32_t color);

  String Condition;
  bool ApplyFont = true;
  bool ApplyFill = true;
  bool ApplyFrame = false;
  bool Visible = true;
  bool Active = false;
  InteractiveHighlightEvent InteractiveType = InteractiveHighlightEvent::None;

 private:
  std::unique_ptr<platform::fonts::Font> font_;
  std::unique_ptr<CustomFill> fill_;
  std::unique_ptr<report::Frame> frame_;
};

class HighlightCollection : public foundation::Collection {
 public:
  HighlightCollection();
  String ClassName() const override { return u"TrpHighlightCollection"; }
  Highlight* GetItem(int32_t index) const { return static_cast<Highlight*>(Items(index)); }
};

enum class FormatKind : uint8_t { Text, Numeric, DateTime, Boolean };

// How one value is turned into text.
class Format : public platform::components::CollectionItem {
 public:
  String ClassName() const override { return u"TrpFormat"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  FormatKind Kind = FormatKind::Text;
  String FormatStr;
  // One character different from the system's replaces its separator in numbers.
  String DecimalSeparator;
  String ThousandSeparator;
};

class FormatCollection : public platform::components::Collection {
 public:
  FormatCollection();
  String ClassName() const override { return u"TrpFormatCollection"; }
  Format* GetItem(int32_t index) const { return static_cast<Format*>(Items(index)); }
};

}  // namespace qv::report
