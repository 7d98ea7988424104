// Web control models and the values they take back.
#include "reports/model/dialogs/web_control_models.h"

#include "platform/components/string_list.h"
#include "platform/fonts/font.h"
#include "reports/foundation/maps.h"

namespace qv::report {

CustomWebControlModel::CustomWebControlModel() : font_(std::make_unique<platform::fonts::Font>()) {
  font_->SetName(u"Arial");
  font_->SetSize(10);
  font_->SetColor(0);
  font_->SetStyle({});
}

CustomWebControlModel::~CustomWebControlModel() = default;

bool CustomWebControlModel::UpdateValueFromServer(const String&, bool update) {
  return update;
}

void CustomWebControlModel::SetFont(const platform::fonts::Font& font) {
  font_->Assign(font);
}

bool WebTextControlModel::UpdateValueFromServer(const String& value, bool update) {
  if (update) Text = value;
  return update;
}

bool WebDateControlModel::UpdateValueFromServer(const String& value, bool update) {
  if (update) Text = value;
  return update;
}

WebTextAreaControlModel::WebTextAreaControlModel()
    : text_(std::make_unique<platform::components::StringList>()) {}

WebTextAreaControlModel::~WebTextAreaControlModel() = default;

bool WebTextAreaControlModel::UpdateValueFromServer(const String& value, bool update) {
  if (update) text_->SetText(value);
  return update;
}

void WebTextAreaControlModel::SetText(const platform::components::StringList& lines) {
  text_->Clear();
  text_->AddStrings(lines);
}

bool WebCheckControlModel::UpdateValueFromServer(const String& value, bool update) {
  Checked = update && value.find(Name) != String::npos;
  return true;
}

WebCustomSelectControlModel::WebCustomSelectControlModel()
    : items_(std::make_unique<platform::components::StringList>()) {}

WebCustomSelectControlModel::~WebCustomSelectControlModel() = default;

void WebCustomSelectControlModel::SetItems(const platform::components::StringList& items) {
  items_->Clear();
  items_->AddStrings(items);
}

bool WebSelectControlModel::UpdateValueFromServer(const String& value, bool update) {
  if (!update) return update;
  int32_t index = 0;
  if (!core::TryStrToInt(value, index))
    throw core::ConvertException(u"'" + value + u"' is not a valid integer value");
  CheckedValue = index;
  return update;
}

WebMultiSelectControlModel::WebMultiSelectControlModel() = default;
WebMultiSelectControlModel::~WebMultiSelectControlModel() = default;

foundation::StringDictionary* WebMultiSelectControlModel::GetSelectedValues() {
  if (!selectedValues_) selectedValues_ = std::make_unique<foundation::StringDictionary>();
  return selectedValues_.get();
}

WebSelectValueControlModel::WebSelectValueControlModel()
    : displayItems_(std::make_unique<platform::components::StringList>()),
      valueItems_(std::make_unique<platform::components::StringList>()) {}

WebSelectValueControlModel::~WebSelectValueControlModel() = default;

bool WebSelectValueControlModel::UpdateValueFromServer(const String& value, bool update) {
  if (update) CheckedValue = value;
  return update;
}

bool WebSubmitControlModel::UpdateValueFromServer(const String& value, bool update) {
  if (update) Caption = value;
  return update;
}

}  // namespace qv::report
