// Simple controls: a text label, a push button (optionally checkable, with a picture)
// a one-line edit box and a multi-line one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ImageList;

enum class TextAlign { Left, Center, Right };

class Label : public Widget {
 public:
  explicit Label(StringView text = {});
  ~Label() override;

  String Text() const;
  void SetText(StringView text);
  String CaptionText() const override { return Text(); }
  void SetCaptionText(StringView text) override { SetText(text); }
  bool SetsCaptionFromName() const override { return true; }
  bool IsWindowed() const override { return false; }
  void SetFontSize(int points);
  void SetBold(bool bold);
  void SetWordWrap(bool wrap);
  void SetAlignment(TextAlign align);
  // Text colour as 0xRRGGBB.
  void SetTextColor(uint32_t rgb);
};

class Button : public Widget {
 public:
  explicit Button(StringView caption = {});
  ~Button() override;

  String Caption() const;
  void SetCaption(StringView caption);
  String CaptionText() const override { return Caption(); }
  void SetCaptionText(StringView text) override { SetCaption(text); }
  bool SetsCaptionFromName() const override { return true; }
  // A picture from `images` (not owned; it must outlive the button); -1 = none.
  void SetImage(const ImageList* images, int index);
  int ImageIndex() const { return imageIndex_; }
  // The picture of a freedesktop icon name from the installed themes; where no theme has
  // it, a glyph of the caption's first letters. A picture given by SetImage comes first.
  void SetIconName(StringView iconName);
  String IconName() const { return iconName_; }
  // The picture above the caption (32 pixels) instead of beside it (16 pixels).
  void SetImageAbove(bool above);
  // The picture's size in pixels.
  void SetImageSize(int pixels);
  // Where the picture lies in the button, about (empty for a button without one).
  Rect ImageRect() const;
  // The accelerator as the user reads it ("Ctrl+S"), shown in the tooltip after the hint.
  // With `active` it also presses the button while its window is active and the button
  // (or the ribbon it lies in) is visible. Empty removes it.
  void SetShortcut(StringView keys, bool active = true);
  String Shortcut() const { return shortcut_; }
  // The tooltip the user sees: the hint, or else the caption, and the accelerator.
  String ToolTipText() const;
  // A flat button shows its frame only under the mouse and while pressed or checked.
  void SetFlat(bool flat);
  void SetCheckable(bool checkable);
  bool Checked() const;
  void SetChecked(bool checked);

  // Presses the button as the user does: nothing while it is disabled.
  void Click();
  // Raised when the user presses the button (not when the program checks it).
  std::function<void()> OnClick;

 private:
  void ApplyIconName();
  int imageIndex_ = -1;
  String iconName_;
  String shortcut_;
};

class Edit : public Widget {
 public:
  Edit();
  ~Edit() override;

  String Text() const;
  void SetText(StringView text);
  String CaptionText() const override { return Text(); }
  void SetCaptionText(StringView text) override { SetText(text); }
  void SetReadOnly(bool readOnly);
  // Raised when the user presses Enter in the box; the key goes no further.
  std::function<void()> OnReturn;
};

// A multi-line plain text box.
class Memo : public Widget {
 public:
  Memo();
  ~Memo() override;

  String Text() const;
  void SetText(StringView text);
  String CaptionText() const override { return Text(); }
  void SetCaptionText(StringView text) override { SetText(text); }
  void SetReadOnly(bool readOnly);
};

// A bar the user drags to resize the control it belongs to: a Left or Right control
// changes its width, a Top or Bottom control its height.
class Splitter : public Widget {
 public:
  Splitter();
  ~Splitter() override;

  // The control to resize (not owned) and whether it lies across (Top or Bottom), so the
  // bar is horizontal and moves up and down.
  void SetControl(Widget* control, bool horizontalBar);
  // The control lies after the bar (Right or Bottom), so moving the bar the other way
  // makes it larger.
  void SetControlAfter(bool after) { sign_ = after ? -1 : 1; }
  // Gives the control a new size along the bar's direction of movement, at least 20.
  void MoveBy(int delta);

 private:
  friend class SplitterWidget;
  Widget* control_ = nullptr;
  bool horizontal_ = false;
  int sign_ = 1;
};

// Puts `w` into `parent` at a fixed place (dialogs laid out in code).
void PlaceControl(Widget& w, Widget& parent, int x, int y, int width, int height = 24);
// A caption label at a place in `parent`, kept in `labels`.
Label& AddCaption(std::vector<std::unique_ptr<Label>>& labels, Widget& parent,
                  core::StringView text, int x, int y, int width);

}  // namespace qv::platform::ui
