/*
 * Checks the variant value, the resource string table and the CSS colour lookup. The variant tests
 * separate two notions of sameness: the == operator, which wants the same kind, and VariantEquals,
 * which compares across kinds and must agree with VariantCompare. The other two tests cover
 * lookups by name, including what a missing name gives.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/css_colors.h"
#include "core/exception.h"
#include "core/resource_strings.h"
#include "core/variant.h"

namespace qv::core {
namespace {

TEST(Variant, HoldsOneKindAndRefusesOthers) {
  EXPECT_TRUE(Variant().IsEmpty());
  EXPECT_TRUE(Variant::Null().IsNull());
  EXPECT_EQ(Variant(int32_t{7}).AsInteger(), 7);
  EXPECT_EQ(Variant(int64_t{1} << 40).AsInt64(), int64_t{1} << 40);
  EXPECT_EQ(Variant(2.5).AsDouble(), 2.5);
  EXPECT_EQ(Variant(u"abc").AsString(), u"abc");
  EXPECT_EQ(Variant::FromCurrency(12345).Type(), VariantType::Currency);
  EXPECT_EQ(Variant::FromDate(45000.5).AsDate(), 45000.5);
  // Accessors do not convert: a Double is refused as an integer, and a date is refused as a double
  // although it holds one.
  EXPECT_THROW(Variant(2.5).AsInteger(), InvalidCastException);
  EXPECT_THROW(Variant::FromDate(1).AsDouble(), InvalidCastException);
  EXPECT_EQ(Variant(u"x"), Variant(String(u"x")));
  // The number is the same, but a date and a double are different kinds.
  EXPECT_FALSE(Variant(1.0) == Variant::FromDate(1.0));
  Variant v(true);
  v.Clear();
  EXPECT_TRUE(v.IsEmpty());
}

TEST(Variant, NarrowKindsArraysAndLooseEquality) {
  // A narrow integer keeps its own kind instead of widening to Integer, and still equals 5 in the
  // table below.
  const Variant small = Variant::FromInt8(5);
  EXPECT_EQ(small.Type(), VariantType::Int8);
  EXPECT_EQ(Variant::FromInt16(-300).AsInt16(), -300);
  EXPECT_EQ(Variant::FromSingle(1.5f).AsSingle(), 1.5f);
  EXPECT_EQ(Variant::FromByteString("ab").AsByteString(), "ab");
  const Variant array = Variant::FromArray({Variant(1), Variant(u"R2")});
  ASSERT_TRUE(array.IsArray());
  EXPECT_EQ(array.AsArray().size(), 2u);
  // Loose equality: numbers by value, texts by characters, Null only with Null.
  struct Case {
    Variant A, B;
    bool Equal;
  } cases[] = {
      {small, Variant(5), true},
      {Variant(5), Variant(5.0), true},
      {Variant::FromInt16(5), Variant(int64_t{5}), true},
      {Variant(5), Variant(u"5"), true},
      {Variant(5), Variant(u"x"), false},
      {Variant::FromByteString("\x80"), Variant(u"\u20AC"), true},
      {Variant::Null(), Variant::Null(), true},
      {Variant::Null(), Variant(), false},
      {Variant(), Variant(0), true},
      {Variant(), Variant(u""), true},
      {array, Variant::FromArray({Variant::FromInt8(1), Variant(u"R2")}), true},
      {array, Variant::FromArray({Variant(1)}), false},
      {Variant(true), Variant(-1), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VariantEquals(c.A, c.B), c.Equal) << U8(VariantToText(c.A));
    // A pair that is equal must also compare as 0, or sorting and equality would disagree.
    if (c.Equal) {
      EXPECT_EQ(VariantCompare(c.A, c.B), 0) << U8(VariantToText(c.A));
    }
  }
  EXPECT_LT(VariantCompare(Variant::Null(), Variant(1)), 0);
  // As texts "10" would come before "2", so this shows that numbers are ordered by value.
  EXPECT_LT(VariantCompare(Variant(2), Variant(10)), 0);
  // A text that is no number comes after numbers.
  EXPECT_LT(VariantCompare(Variant(10), Variant(u"abc")), 0);
  EXPECT_EQ(VariantToText(array), u"1, R2");
  EXPECT_EQ(VariantToText(Variant(2.5)), u"2.5");
  EXPECT_EQ(VariantToText(Variant::Null()), u"");
}

TEST(Variant, TwoDimensionalArraysAreSharedValues) {
  VariantArray2D array(2, 3);
  array.At(1, 2) = Variant(u"x");
  EXPECT_TRUE(array.At(0, 0).IsEmpty());
  EXPECT_THROW(array.At(2, 0), ArgumentOutOfRangeException);
  EXPECT_THROW(VariantArray2D(-1, 2), ArgumentOutOfRangeException);
  // The product is 2 to the power 32, which would wrap to 0 in 32 bits and slip past a check made
  // after the multiplication.
  EXPECT_THROW(VariantArray2D(65536, 65536), ArgumentOutOfRangeException);
  const Variant v = Variant::FromArray2D(array);
  ASSERT_TRUE(v.IsArray2D());
  EXPECT_EQ(v.AsArray2D().RowCount(), 2);
  EXPECT_EQ(v.AsArray2D().ColumnCount(), 3);
  EXPECT_EQ(v.AsArray2D().At(1, 2), Variant(u"x"));
  const Variant copy = v;
  // Equal addresses show that copying the variant shares the array rather than its items.
  EXPECT_EQ(&copy.AsArray2D(), &v.AsArray2D());
  EXPECT_EQ(Variant::FromArray2D(array), v);  // item by item
  EXPECT_TRUE(VariantEquals(Variant::FromArray2D(array), v));
  // Items run row by row: five empty ones, then "x" at row 1, column 2, with no mark between rows.
  EXPECT_EQ(VariantToText(v), u", , , , , x");
  // The variant took its own copy of the array, so this change must not reach v.
  array.At(0, 0) = Variant(1.0);
  EXPECT_FALSE(Variant::FromArray2D(array) == v);
  EXPECT_THROW(Variant(1.0).AsArray2D(), InvalidCastException);
}

TEST(ResourceStrings, RegisteredNamesAreReplacedAndRestored) {
  ResourceStringRepository repo;
  repo.Register({{u"sGreeting", u"Hello"}, {u"sBye", u"Bye"}});
  EXPECT_EQ(repo.Get(u"sGreeting"), u"Hello");
  EXPECT_EQ(repo.Get(u"sMissing"), u"sMissing");  // shows what is missing
  // Replacing a registered name succeeds and hides the default, while an unknown name is refused
  // and not added.
  EXPECT_TRUE(repo.Replace(u"sGreeting", u"Zdravo"));
  EXPECT_FALSE(repo.Replace(u"sMissing", u"x"));
  EXPECT_EQ(repo.Get(u"sGreeting"), u"Zdravo");
  EXPECT_EQ(repo.GetDefault(u"sGreeting"), u"Hello");
  repo.Register({{u"sGreeting", u"Hi"}});  // a new default keeps the replacement
  EXPECT_EQ(repo.Get(u"sGreeting"), u"Zdravo");
  repo.Restore(u"sGreeting");
  EXPECT_EQ(repo.Get(u"sGreeting"), u"Hi");
  // Names keep the order of first registration, and sGreeting appears once although it was
  // registered twice.
  EXPECT_EQ(repo.Names(), (std::vector<String>{u"sGreeting", u"sBye"}));
  int changes = 0;
  repo.OnLanguageChanged.Add([&] { ++changes; });
  repo.NotifyLanguageChanged();
  EXPECT_EQ(changes, 1);
  repo.Clear();
  EXPECT_FALSE(repo.IsRegistered(u"sBye"));
}

TEST(CssColors, NamesAreFoundWithoutRegardToCase) {
  uint32_t c = 0;
  ASSERT_TRUE(LookupCssColor(u"AliceBlue", c));
  // The result is fully opaque, with the alpha value in the top byte.
  EXPECT_EQ(c, 0xFFF0F8FFu);
  ASSERT_TRUE(LookupCssColor(u"GREY", c));
  EXPECT_EQ(c, 0xFF808080u);
  ASSERT_TRUE(LookupCssColor(u"WindowText", c));
  EXPECT_EQ(c, 0xFF000000u);
  EXPECT_FALSE(LookupCssColor(u"nosuchcolour", c));
  EXPECT_FALSE(LookupCssColor(u"", c));
  // The first letter is Cyrillic U+0433, so the name must not pass for "gray".
  EXPECT_FALSE(LookupCssColor(u"\u0433ray", c));
  EXPECT_GE(CssColorCount(), 169);
  String name;
  ASSERT_TRUE(FindCssColorName(0xFF000000u, name));
  EXPECT_EQ(name, u"black");  // never the system colour of the same value
  // The alpha byte may be absent. CSS gives this value two names, aqua and cyan, and the reverse
  // lookup settles on one; gray and grey below are the same case.
  ASSERT_TRUE(FindCssColorName(0x00FFFFu, name));
  EXPECT_EQ(name, u"cyan");
  ASSERT_TRUE(FindCssColorName(0x808080u, name));
  EXPECT_EQ(name, u"gray");
  EXPECT_FALSE(FindCssColorName(0x123456u, name));
}

}  // namespace
}  // namespace qv::core
