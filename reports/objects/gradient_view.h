// The gradient object: its rectangle filled from one colour to another in one of six
// patterns, its frame drawn over the gradient.
#pragma once

#include <cstdint>

#include "reports/model/views/fills_frames.h"
#include "reports/model/views/view.h"

namespace qv::report {

class GradientView : public View {
 public:
  explicit GradientView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Colours as 0x00BBGGRR: the start (left edge, top edge or the outside) and the end
  // (right edge, bottom edge or the centre).
  uint32_t BeginColor = 0xFFFFFF;
  uint32_t EndColor = 0x808080;
  GradientStyle Style = GradientStyle::Horizontal;
  // The colour halfway between the two.
  uint32_t GradientColor() const;

  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  String GetDescription() const override;
};

// Registers the class for templates and offers it on the designer's palette.
void RegisterGradientObject();

}  // namespace qv::report
