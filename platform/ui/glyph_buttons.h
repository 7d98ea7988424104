// Buttons with a picture beside their caption: the glyph button of dialogs (with the
// standard kinds OK, Cancel, Yes, ...) and the speed button of tool strips, which stays
// down within its group.
#pragma once

#include "platform/imaging/bitmap.h"
#include "platform/ui/controls.h"

namespace qv::platform::ui {

// Where the glyph lies beside the caption.
enum class ButtonLayout { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };
// A standard button: its caption, its picture and the modal result it gives.
enum class BitBtnKind { Custom, OK, Cancel, Help, Yes, No, Close, Abort, Retry, Ignore, All };

class GlyphButton : public Button {
 public:
  GlyphButton();
  ~GlyphButton() override;

  // The picture: NumGlyphs images side by side, for the normal, disabled, pressed and
  // down looks (one: every look shows the first).
  const imaging::Bitmap& Glyph() const { return glyph_; }
  void SetGlyph(const imaging::Bitmap& glyph);
  int NumGlyphs() const { return numGlyphs_; }
  // 1 to 4.
  void SetNumGlyphs(int count);
  ButtonLayout Layout() const { return layout_; }
  void SetLayout(ButtonLayout layout);
  // The glyph's distance from its edge; -1 centres glyph and caption together.
  int Margin() const { return margin_; }
  void SetMargin(int pixels);
  // Between glyph and caption; -1 centres the caption in the space the glyph leaves.
  int Spacing() const { return spacing_; }
  void SetSpacing(int pixels);
  BitBtnKind Kind() const { return kind_; }
  // A standard kind takes its caption (and, without a glyph, its picture).
  void SetKind(BitBtnKind kind);
  // The modal result a kind gives (0 for Custom, Help and Close).
  static int KindModalResult(BitBtnKind kind);
  static String KindCaption(BitBtnKind kind);
  // Where glyph and caption are drawn in the button, for its present size.
  Rect GlyphRect() const;
  Rect CaptionRect() const;

 protected:
  explicit GlyphButton(void* nativeButton);
  // The part of the glyph for the look (0 normal, 1 disabled, 2 pressed, 3 down).
  imaging::Bitmap GlyphPart(int look) const;

 private:
  friend class GlyphToolButton;
  void Repaint();
  void Place(Rect& glyph, Rect& caption) const;
  imaging::Bitmap glyph_;
  int numGlyphs_ = 1;
  ButtonLayout layout_ = ButtonLayout::GlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  BitBtnKind kind_ = BitBtnKind::Custom;
};

// A button drawn on its parent (it takes no focus). With a group index above 0 it stays
// down when clicked and raises the other buttons of its parent with the same group; with
// AllowAllUp a click on the down button raises it too.
class SpeedButton : public GlyphButton {
 public:
  SpeedButton();
  ~SpeedButton() override;

  bool IsWindowed() const override { return false; }
  bool SetsCaptionFromName() const override { return false; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool on);
  bool Down() const { return down_; }
  // Putting a grouped button down raises the others of its group (raises nothing).
  void SetDown(bool down);
  bool Flat() const { return flat_; }
  void SetFlat(bool on);

 private:
  friend class GlyphToolButton;
  // The click's effect on Down.
  void ClickedByUser();
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool down_ = false;
  bool flat_ = false;
};

}  // namespace qv::platform::ui
