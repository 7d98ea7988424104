// Highlights and display formats: defaults, the colour rule and copies.
#include <gtest/gtest.h>

#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "reports/model/views/highlights.h"

namespace qv::report {
namespace {

// The item comes back from Add as a base pointer, hence the cast. Defaults are read before a
// setter runs, as the later steps reuse the same item.
TEST(HighlightTest, DefaultsColourAndCopies) {
  HighlightCollection highlights;
  auto* h = static_cast<Highlight*>(highlights.Add());
  EXPECT_FALSE(h->ApplyFrame);
  EXPECT_TRUE(h->Visible);
  EXPECT_EQ(h->Font().Name(), u"Arial");
  EXPECT_EQ(h->Font().Size(), 10);
  EXPECT_EQ(h->Font().Color(), 0x0000FFu);
  EXPECT_EQ(h->GetFillType(), FillType::Brush);
  EXPECT_EQ(h->Color(), kClNone);
  EXPECT_GT(h->UniqueIndex(), 0);  // takes part in inheritance
  // An untouched colour is not stored, so the default need not be written out.
  EXPECT_FALSE(Highlight::StaticClassInfo().FindProperty(u"Color")->IsStored(*h));

  h->SetColor(0x00FF00);
  EXPECT_EQ(h->Color(), 0x00FF00u);
  // Leaving the brush fill also hides the 0x00FF00 set before: Color() answers kClNone whatever
  // was assigned.
  h->SetFillType(FillType::Gradient);
  h->SetColor(0x123456);  // ignored for a gradient
  EXPECT_EQ(h->Color(), kClNone);

  h->Condition = u"Value > 5";
  h->Active = true;
  h->InteractiveType = InteractiveHighlightEvent::Click;
  Highlight copy;
  copy.Assign(*h);
  EXPECT_EQ(copy.Condition, u"Value > 5");
  EXPECT_EQ(copy.GetFillType(), FillType::Gradient);
  EXPECT_EQ(copy.InteractiveType, InteractiveHighlightEvent::Click);
  // The source had Active set to true, so Assign does not carry it over as it does Condition.
  EXPECT_FALSE(copy.Active);

  FormatCollection formats;
  auto* f = static_cast<Format*>(formats.Add());
  f->Kind = FormatKind::Numeric;
  f->FormatStr = u"%2.2f";
  f->DecimalSeparator = u",";
  Format g;
  g.Assign(*f);
  EXPECT_EQ(g.Kind, FormatKind::Numeric);
  EXPECT_EQ(g.FormatStr, u"%2.2f");
  EXPECT_EQ(g.DecimalSeparator, u",");
  // The collection hands out the very item that Add returned, not a copy.
  EXPECT_EQ(formats.GetItem(0), f);
}

}  // namespace
}  // namespace qv::report
