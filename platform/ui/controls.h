// Simple controls: a text label, a push button (optionally checkable, with a picture)
// a one-line edit box and a multi-line one, with the settings of dialog pages (letter case,
// length limits, password characters, scroll bars) and their change events.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ImageList;

enum class TextAlign { Left, Center, Right };
// The letter case an edit box turns typed and set text into.
enum class EditCharCase { Normal, UpperCase, LowerCase };
// The scroll bars of a multi-line edit box: as the text needs them (the default), none,
// or always the one, the other or both.
enum class ScrollBars { Automatic, None, Horizontal, Vertical, Both };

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
  bool WordWrap() const;
  void SetWordWrap(bool wrap);
  TextAlign Alignment() const { return alignment_; }
  void SetAlignment(TextAlign align);
  // Text colour as 0xRRGGBB.
  void SetTextColor(uint32_t rgb);
  // An auto-sized label takes the size its text needs whenever the text or font changes
  // (wrapped text keeps the width); off by default.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  // The size the text needs at the present font (and width, for wrapped text).
  Rect PreferredBounds() const;

 private:
  void ApplyAutoSize();
  TextAlign alignment_ = TextAlign::Left;
  bool autoSize_ = false;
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

  // The default button is pressed by Enter, the cancel button by Escape, while the window
  // that holds it is active.
  bool Default() const { return default_; }
  void SetDefault(bool on);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on);
  // A caption too long for one line breaks at spaces.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);

  // Presses the button as the user does: nothing while it is disabled.
  void Click();
  // Raised when the user presses the button (not when the program checks it).
  std::function<void()> OnClick;

 protected:
  // For buttons drawn by a subclass over a toolkit button of their own.
  explicit Button(void* nativeButton);

 private:
  void Init(StringView caption);
  void ApplyIconName();
  void ApplyKeyShortcut(const char* name, int key, bool on);
  int imageIndex_ = -1;
  String iconName_;
  String shortcut_;
  bool default_ = false, cancel_ = false, wordWrap_ = false;
};

class Edit : public Widget {
 public:
  Edit();
  ~Edit() override;

  String Text() const;
  void SetText(StringView text);
  String CaptionText() const override { return Text(); }
  void SetCaptionText(StringView text) override { SetText(text); }
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  // Typed and set text is turned into the case; setting it converts the present text.
  EditCharCase CharCase() const { return charCase_; }
  void SetCharCase(EditCharCase charCase);
  // The most characters the box holds; 0 for no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  // A character other than 0 hides the text behind the system's password dots.
  char16_t PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char16_t ch);
  // Selects the whole text, so that what is typed next replaces it.
  void SelectAll();
  // Raised when the user presses Enter in the box; the key goes no further.
  std::function<void()> OnReturn;
  // Raised whenever the text changes, by the user or the program.
  std::function<void()> OnChange;

 protected:
  // For edit boxes over a toolkit line edit of their own (the masked edit).
  explicit Edit(void* nativeEdit);

 private:
  void Init();
  EditCharCase charCase_ = EditCharCase::Normal;
  int maxLength_ = 0;
  char16_t passwordChar_ = 0;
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
  // The lines of the text (a final line break adds no empty line).
  std::vector<String> Lines() const;
  void SetLines(const std::vector<String>& lines);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  EditCharCase CharCase() const { return charCase_; }
  void SetCharCase(EditCharCase charCase);
  // The most characters the box holds; 0 for no limit. Longer text is cut.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  ScrollBars GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(ScrollBars bars);
  // Lines wider than the box wrap at its right edge (on by default).
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  // Raised whenever the text changes, by the user or the program.
  std::function<void()> OnChange;

 private:
  // Applies the case and the length limit to the present text.
  void Normalize();
  EditCharCase charCase_ = EditCharCase::Normal;
  int maxLength_ = 0;
  ScrollBars scrollBars_ = ScrollBars::Automatic;
  bool wordWrap_ = true;
  bool normalizing_ = false;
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
