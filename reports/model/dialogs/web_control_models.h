// Web control models: plain data objects that a dialog control copies its state into, so
// that a dialog can be shown outside the platform's windows (an HTML form, say), and that
// take back what the user entered.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"

namespace qv::platform::fonts {
class Font;
}
namespace qv::platform::components {
class StringList;
}
namespace qv::report::foundation {
class StringDictionary;
}

namespace qv::report {

using core::String;
using core::StringView;

enum class WebControlAlignment : uint8_t { Left, Right, Center };

class CustomWebControlModel {
 public:
  CustomWebControlModel();
  virtual ~CustomWebControlModel();
  CustomWebControlModel(const CustomWebControlModel&) = delete;
  CustomWebControlModel& operator=(const CustomWebControlModel&) = delete;

  // A value received back: the base changes nothing and answers the update flag.
  virtual bool UpdateValueFromServer(const String& value, bool update);
  // The chosen values of a multi-select model (null for the other kinds).
  virtual foundation::StringDictionary* GetSelectedValues() { return nullptr; }

  platform::fonts::Font& Font() const { return *font_; }
  // Copies the font.
  void SetFont(const platform::fonts::Font& font);

  String Name;
  long double Left = 0, Top = 0;
  long double Width = 1, Height = 1;
  uint32_t Color = 0xFFFFFF;
  WebControlAlignment Alignment = WebControlAlignment::Left;
  bool Enabled = true;
  bool Readonly = false;
  int32_t Tabindex = 0;
  bool Visible = false;  // until a control copies its state

 private:
  std::unique_ptr<platform::fonts::Font> font_;
};

class WebBaseCaptionControlModel : public CustomWebControlModel {
 public:
  String Caption;
};

class WebLabelControlModel : public WebBaseCaptionControlModel {
 public:
  WebLabelControlModel() { Caption = u"Label"; }
};

class WebGroupControlModel : public WebBaseCaptionControlModel {
 public:
  WebGroupControlModel() { Caption = u"Group"; }
};

class WebPanelControlModel : public WebBaseCaptionControlModel {
 public:
  WebPanelControlModel() { Caption = u"Panel"; }
};

// An edit: the value received is its text.
class WebTextControlModel : public CustomWebControlModel {
 public:
  bool UpdateValueFromServer(const String& value, bool update) override;
  String Text;
  int32_t Size = 10;
  int32_t Maxlength = 50;
  bool Password = false;
};

class WebDateControlModel : public CustomWebControlModel {
 public:
  bool UpdateValueFromServer(const String& value, bool update) override;
  String Text;
  int32_t Size = 10;
  int32_t Maxlength = 50;
};

// A memo: the value received is split into lines.
class WebTextAreaControlModel : public CustomWebControlModel {
 public:
  WebTextAreaControlModel();
  ~WebTextAreaControlModel() override;
  bool UpdateValueFromServer(const String& value, bool update) override;
  platform::components::StringList& Text() const { return *text_; }
  // Clears the lines and copies the given ones.
  void SetText(const platform::components::StringList& lines);
  int32_t Cols = 40;
  int32_t Rows = 3;

 private:
  std::unique_ptr<platform::components::StringList> text_;
};

// A check box: checked when the update flag is set and the value holds the control's name.
class WebCheckControlModel : public CustomWebControlModel {
 public:
  bool UpdateValueFromServer(const String& value, bool update) override;
  String Caption = u"Checkbox";
  bool Checked = false;
};

class WebRadioControlModel : public WebCheckControlModel {};

class WebCustomSelectControlModel : public CustomWebControlModel {
 public:
  WebCustomSelectControlModel();
  ~WebCustomSelectControlModel() override;
  platform::components::StringList& Items() const { return *items_; }
  // Clears the items and copies the given ones.
  void SetItems(const platform::components::StringList& items);
  int32_t Size = 1;

 private:
  std::unique_ptr<platform::components::StringList> items_;
};

// A list or combo box: the value received is the checked index (bad text raises
// core::ConvertException).
class WebSelectControlModel : public WebCustomSelectControlModel {
 public:
  bool UpdateValueFromServer(const String& value, bool update) override;
  int32_t CheckedValue = 0;
};

class WebTabControlModel : public WebSelectControlModel {};

class WebMultiSelectControlModel : public WebSelectControlModel {
 public:
  WebMultiSelectControlModel();
  ~WebMultiSelectControlModel() override;
  // Created on first request.
  foundation::StringDictionary* GetSelectedValues() override;

 private:
  std::unique_ptr<foundation::StringDictionary> selectedValues_;
};

// A lookup combo box: the value received is the checked key.
class WebSelectValueControlModel : public CustomWebControlModel {
 public:
  WebSelectValueControlModel();
  ~WebSelectValueControlModel() override;
  bool UpdateValueFromServer(const String& value, bool update) override;
  platform::components::StringList& DisplayItems() const { return *displayItems_; }
  platform::components::StringList& ValueItems() const { return *valueItems_; }
  String CheckedValue;

 private:
  std::unique_ptr<platform::components::StringList> displayItems_;
  std::unique_ptr<platform::components::StringList> valueItems_;
};

// A button: the value received is its caption.
class WebSubmitControlModel : public CustomWebControlModel {
 public:
  bool UpdateValueFromServer(const String& value, bool update) override;
  String Caption = u"Button";
};

class WebImageControlModel : public CustomWebControlModel {
 public:
  String ImagePath;
  bool IsButton = false;
};

}  // namespace qv::report
