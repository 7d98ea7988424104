// Controls that frame or hold others on a dialog: a bevel (a sunken or raised box or
// line drawn on its parent), a panel with bevelled edges and a caption, and a group box.
#pragma once

#include "platform/ui/controls.h"

namespace qv::platform::ui {

enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
enum class BevelStyle { Lowered, Raised };

class Bevel : public Widget {
 public:
  Bevel();
  ~Bevel() override;
  bool IsWindowed() const override { return false; }
  BevelShape Shape() const { return shape_; }
  void SetShape(BevelShape shape);
  BevelStyle Style() const { return style_; }
  void SetStyle(BevelStyle style);

 private:
  friend class BevelWidget;
  BevelShape shape_ = BevelShape::Box;
  BevelStyle style_ = BevelStyle::Lowered;
};

// The edges of a panel: the outer one and, inside it, the inner one.
enum class PanelBevel { None, Lowered, Raised, Space };

class Panel : public Widget {
 public:
  Panel();
  ~Panel() override;
  bool AcceptsControls() const override { return true; }
  bool SetsCaptionFromName() const override { return true; }
  String Caption() const { return caption_; }
  void SetCaption(StringView caption);
  String CaptionText() const override { return Caption(); }
  void SetCaptionText(StringView text) override { SetCaption(text); }
  TextAlign Alignment() const { return alignment_; }
  void SetAlignment(TextAlign align);
  PanelBevel BevelInner() const { return inner_; }
  void SetBevelInner(PanelBevel bevel);
  PanelBevel BevelOuter() const { return outer_; }
  void SetBevelOuter(PanelBevel bevel);
  int BevelWidth() const { return bevelWidth_; }
  // At least 1.
  void SetBevelWidth(int pixels);

 private:
  friend class PanelWidget;
  void Repaint();
  String caption_;
  TextAlign alignment_ = TextAlign::Center;
  PanelBevel inner_ = PanelBevel::None, outer_ = PanelBevel::Raised;
  int bevelWidth_ = 1;
};

class GroupBox : public Widget {
 public:
  explicit GroupBox(StringView caption = {});
  ~GroupBox() override;
  bool AcceptsControls() const override { return true; }
  bool SetsCaptionFromName() const override { return true; }
  String Caption() const;
  void SetCaption(StringView caption);
  String CaptionText() const override { return Caption(); }
  void SetCaptionText(StringView text) override { SetCaption(text); }
};

}  // namespace qv::platform::ui
