// A one-line edit box whose input follows an edit mask.
#pragma once

#include "platform/ui/controls.h"

namespace qv::platform::ui {

// The mask's characters: "0" a digit, "9" an optional digit, "#" an optional digit or
// sign, "L" a letter, "l" an optional letter, "A" a letter or digit, "a" an optional one,
// "C" any character, "c" an optional one; ">" upper case from here on, "<" lower case, "<>"
// neither; "\" takes the next character literally; "!" changes nothing here; any other
// character is a literal. After the mask may follow ";" and "0" when Text leaves the
// literals out, and ";" and the character shown for a blank ("_" by default).
class MaskEdit : public Edit {
 public:
  MaskEdit();
  ~MaskEdit() override;

  String EditMask() const { return editMask_; }
  // An empty mask takes any text.
  void SetEditMask(StringView mask);
  // The typed characters with the mask's literals (unless the mask leaves them out), blanks
  // left out.
  String Text() const;
  void SetText(StringView text);
  String CaptionText() const override { return Text(); }
  void SetCaptionText(StringView text) override { SetText(text); }

  // The toolkit's form of a mask, whether Text keeps the literals, and the blank.
  struct ToolkitMask {
    String Mask;
    bool SaveLiterals = true;
    char16_t Blank = u'_';
  };
  static ToolkitMask ConvertMask(StringView editMask);

 private:
  String editMask_;
  ToolkitMask converted_;
};

}  // namespace qv::platform::ui
