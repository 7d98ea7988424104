// ARGB brushes and pens.
#include "platform/graphics/gp_objects.h"

namespace qv::platform::graphics {

// Copies the same five members that operator== compares; a member added to the brush belongs in
// both.
void GPBrush::Assign(const GPBrush& source) {
  if (&source == this) return;
  Color = source.Color;
  Style = source.Style;
  GradientMode = source.GradientMode;
  GradientPoints = source.GradientPoints;
  Texture = source.Texture;
}

bool GPBrush::operator==(const GPBrush& other) const {
  if (Color != other.Color || Style != other.Style || GradientMode != other.GradientMode ||
      GradientPoints != other.GradientPoints)
    return false;
  if (Texture == other.Texture) return true;
  // A missing texture and an empty one count as different here, though IsEmpty treats both as
  // empty.
  if (!Texture || !other.Texture) return false;
  if (Texture->Empty() || other.Texture->Empty()) return Texture->Empty() == other.Texture->Empty();
  return Texture->Data() == other.Texture->Data();
}

bool GPBrush::IsEmpty() const {
  switch (Style) {
    case GPBrushStyle::gpbsSolid:
      // Only the value 0 counts: 0x00FFFFFF has zero alpha too, but is not empty.
      return Color == 0;
    case GPBrushStyle::gpbsGradient:
      return GradientPoints.empty();
    case GPBrushStyle::gpbsTexture:
      return !Texture || Texture->Empty();
    case GPBrushStyle::gpbsClear:
      return true;
  }
  // Reached only when Style holds none of the four values above.
  return true;
}

}  // namespace qv::platform::graphics
