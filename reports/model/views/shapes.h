// Shapes: a rectangle, round rectangle, ellipse, triangle, diamond or diagonal filled
// with the view's fill and outlined with its frame pen.
#pragma once

#include "reports/model/views/view.h"

namespace qv::report {

enum class ShapeKind : uint8_t {
  Rectangle,
  RoundRectangle,
  Ellipse,
  Triangle,
  Diamond,
  Diagonal1,
  Diagonal2
};

class ShapeView : public View {
 public:
  explicit ShapeView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // The designer passes the kind as the flags.
  void DesignCreateFlags(int32_t flags) override { Shape = static_cast<ShapeKind>(flags); }

  ShapeKind Shape = ShapeKind::Rectangle;
  // Corner radius of the round rectangle in tenths of the scale; 0 = automatic.
  int32_t Curve = 0;
  int32_t Rotation() const { return rotation_; }
  // Only 0, 90, 180 and 270 are taken.
  void SetRotation(int32_t v) {
    if (v == 0 || v == 90 || v == 180 || v == 270) rotation_ = v;
  }

  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  String Diff(Component* dictionaryObject) override;
  int32_t GetMetafileMargin() const override { return 1; }
  // The corner radius in pixels after PrepareDraw.
  int32_t CornerRadius() const;

 private:
  void DrawShape(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                 long double offsetX, long double offsetY);
  void Outline(platform::graphics::Canvas& canvas);
  int32_t rotation_ = 0;
};

}  // namespace qv::report
