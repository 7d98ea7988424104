// Web control models: defaults and the values they take back.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "platform/components/string_list.h"
#include "platform/fonts/font.h"
#include "reports/foundation/maps.h"
#include "reports/model/dialogs/web_control_models.h"

namespace qv::report {
namespace {

// Pins the values a new model starts with, before any property is set. A change to one of them
// alters every dialog that relies on the default.
TEST(WebControlModelTest, Defaults) {
  WebTextControlModel text;
  EXPECT_EQ(text.Font().Name(), u"Arial");
  EXPECT_EQ(text.Font().Size(), 10);
  EXPECT_EQ(text.Color, 0xFFFFFFu);
  EXPECT_EQ(text.Width, 1);
  EXPECT_FALSE(text.Visible);
  EXPECT_EQ(text.Maxlength, 50);
  EXPECT_EQ(WebLabelControlModel().Caption, u"Label");
  EXPECT_EQ(WebGroupControlModel().Caption, u"Group");
  EXPECT_EQ(WebPanelControlModel().Caption, u"Panel");
  EXPECT_EQ(WebCheckControlModel().Caption, u"Checkbox");
  EXPECT_EQ(WebSubmitControlModel().Caption, u"Button");
  EXPECT_EQ(WebTextAreaControlModel().Cols, 40);
  EXPECT_EQ(WebSelectControlModel().Size, 1);
  // A single select has no dictionary of selected values, so callers must expect null, while the
  // multiple select below provides one.
  EXPECT_EQ(WebSelectControlModel().GetSelectedValues(), nullptr);
  WebMultiSelectControlModel multi;
  foundation::StringDictionary* values = multi.GetSelectedValues();
  ASSERT_NE(values, nullptr);
  // Repeated calls return the same dictionary, so entries put into it are still there at the next
  // call.
  EXPECT_EQ(multi.GetSelectedValues(), values);
}

// Feeds text to each model as a server would. What the second argument does when false depends on
// the model: a check box is cleared, while a select or text model keeps its value and returns
// false.
TEST(WebControlModelTest, ValuesTakenBack) {
  WebCheckControlModel check;
  check.Name = u"Agree";
  // The check box looks for its own name in the comma-separated list.
  EXPECT_TRUE(check.UpdateValueFromServer(u"Agree,Newsletter", true));
  EXPECT_TRUE(check.Checked);
  EXPECT_TRUE(check.UpdateValueFromServer(u"Agree,Newsletter", false));
  EXPECT_FALSE(check.Checked);
  WebRadioControlModel radio;
  radio.Name = u"Yes";
  // "No" is not this button's name, so it stays unchecked.
  radio.UpdateValueFromServer(u"No", true);
  EXPECT_FALSE(radio.Checked);

  WebSelectControlModel select;
  EXPECT_TRUE(select.UpdateValueFromServer(u"3", true));
  EXPECT_EQ(select.CheckedValue, 3);
  // The select converts its text to an integer; a failed conversion throws before CheckedValue
  // changes, so 3 remains.
  EXPECT_THROW(select.UpdateValueFromServer(u"x", true), core::ConvertException);
  EXPECT_EQ(select.CheckedValue, 3);
  // With false the text is not converted at all, so the same "x" does not throw.
  EXPECT_FALSE(select.UpdateValueFromServer(u"x", false));

  WebTextAreaControlModel area;
  // Both kinds of line break split the text, even when mixed.
  area.UpdateValueFromServer(u"one\r\ntwo\nthree", true);
  EXPECT_EQ(area.Text().Count(), 3);

  WebTextControlModel text;
  EXPECT_FALSE(text.UpdateValueFromServer(u"kept out", false));
  EXPECT_EQ(text.Text, u"");
  text.UpdateValueFromServer(u"typed", true);
  EXPECT_EQ(text.Text, u"typed");
  WebSubmitControlModel submit;
  submit.UpdateValueFromServer(u"Send", true);
  EXPECT_EQ(submit.Caption, u"Send");
  WebSelectValueControlModel lookup;
  // Unlike the select above, this model keeps the value as text, so "K7" is accepted.
  lookup.UpdateValueFromServer(u"K7", true);
  EXPECT_EQ(lookup.CheckedValue, u"K7");
  CustomWebControlModel plain;
  EXPECT_TRUE(plain.UpdateValueFromServer(u"v", true));
}

}  // namespace
}  // namespace qv::report
