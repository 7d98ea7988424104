// The graphics bindings: fonts, pens, brushes, canvases, graphics, pictures, metafiles and
// bitmaps, their style enumerations and the named colours; and the pen, brush and canvas
// objects scripts hold (the platform canvas itself is a drawing interface, not an object).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/components/persistent.h"
#include "platform/graphics/canvas.h"

namespace qv::platform::fonts {
class Font;
}

namespace qv::script::library {

// A pen's colour, width, style and mode (psInsideFrame draws solid; the mode is kept for
// scripts that read it back: the platform canvas always copies).
class PenObject : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TPen"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;
  uint32_t Color = 0;
  int32_t Width = 1;
  int32_t Style = 0;  // TPenStyle
  int32_t Mode = 4;   // TPenMode, pmCopy
  platform::graphics::Pen ToPen() const;
};

class BrushObject : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TBrush"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;
  uint32_t Color = 0xFFFFFF;
  int32_t Style = 0;  // TBrushStyle
  platform::graphics::Brush ToBrush() const;
};

// A canvas as scripts see it: its font, pen and brush, drawn through the device that the
// device routine answers (a bitmap's surface, a metafile recording, a form's paint); a
// canvas without a device refuses drawing with "Canvas does not allow drawing".
class CanvasObject : public platform::components::Persistent {
 public:
  using Device = std::function<platform::graphics::Canvas*()>;
  explicit CanvasObject(Device device = {});
  ~CanvasObject() override;
  core::String ClassName() const override { return u"TCanvas"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  platform::fonts::Font& Font() const { return *font_; }
  PenObject& Pen() const { return *pen_; }
  BrushObject& Brush() const { return *brush_; }
  // The device with the font, pen and brush applied; throws when there is none.
  platform::graphics::Canvas& Prepared();
  // A pixel's colour (0x00BBGGRR), or -1 when the device cannot tell.
  std::function<int64_t(int32_t x, int32_t y)> GetPixel;

 protected:
  void SetDevice(Device device) { device_ = std::move(device); }

 private:
  Device device_;
  std::unique_ptr<platform::fonts::Font> font_;
  std::unique_ptr<PenObject> pen_;
  std::unique_ptr<BrushObject> brush_;
};

// Adds the graphics module to the module list.
void RegisterGraphicsClasses();

}  // namespace qv::script::library
