// What every part of the document interface shares: nullable values, the lists and their
// index errors, the interfaces that may be asked for, and lengths in the five units.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/exception.h"
#include "core/strings.h"
#include "wordprocessor/api/api_enumerations.h"
#include "wordprocessor/api/api_interfaces.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/nullable_value.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using NInt = NullableValue<int32_t>;
using NString = NullableValue<core::String>;

// Fixes the rule that the has-value flag, not the stored value, decides whether a record is empty,
// and shows where 0 and empty part ways.
TEST(NullableValueTest, EqualityOrderAndEmptiness) {
  const NInt empty;
  const NInt five(5);
  EXPECT_EQ(empty, NInt::Null());
  EXPECT_NE(empty, five);
  EXPECT_NE(five, empty);
  EXPECT_EQ(five, NInt::Create(true, 5));
  // The flag outweighs the value: the 5 passed with false must not make this record differ from
  // the empty one.
  EXPECT_EQ(NInt::Create(false, 5), empty);
  // Against a plain value an empty record is unequal, neither greater nor less.
  EXPECT_FALSE(empty == 0);
  EXPECT_TRUE(empty != 0);
  // The bounds are chosen around the default 0: comparing the stored values alone would make both
  // 0 > -1 and 0 < 1 true.
  EXPECT_FALSE(empty > -1);
  EXPECT_FALSE(empty < 1);
  EXPECT_TRUE(five > 4);
  EXPECT_TRUE(five < 6);
  EXPECT_FALSE(five > 5);
  // Reading an empty record gives the default and raises nothing.
  EXPECT_EQ(empty.Value(), 0);
  EXPECT_EQ(static_cast<int32_t>(five), 5);
  NInt changed = five;
  changed.Reset();
  EXPECT_TRUE(changed.IsNull());
  EXPECT_EQ(changed.Value(), 0);
  // Writing the default value still sets the flag, so this record holds 0 and is no longer empty.
  changed.SetValue(0);
  EXPECT_TRUE(changed.HasValue());

  EXPECT_TRUE(IsNullOrEmpty(empty));
  // A wider test than IsNull: a record that does hold 0, or the underline type None, counts as
  // empty too.
  EXPECT_TRUE(IsNullOrEmpty(NInt(0)));
  EXPECT_FALSE(IsNullOrEmpty(five));
  EXPECT_TRUE(IsNullOrEmpty(NString(u"")));
  EXPECT_FALSE(IsNullOrEmpty(NString(u"Arial")));
  EXPECT_TRUE(IsNullOrEmpty(NullableValue<RichTextUnderlineType>(RichTextUnderlineType::None)));
  EXPECT_FALSE(IsNullOrEmpty(NullableValue<RichTextUnderlineType>(RichTextUnderlineType::Single)));
}

TEST(NullableValueTest, ThreeValuedLogicAndIfThen) {
  const NullableBool n, t(true), f(false);
  struct Case {
    NullableBool a, b, conjunction, disjunction;
  };
  // Columns are a, b, a & b, a | b. A false settles the conjunction and a true the disjunction
  // even when the other side is empty; otherwise an empty side makes the result empty.
  const Case cases[] = {
      {t, t, t, t}, {t, f, f, t}, {f, f, f, f}, {n, t, n, t},
      {n, f, f, n}, {t, n, n, t}, {f, n, f, n}, {n, n, n, n},
  };
  for (const Case& c : cases) {
    // Labels the failing case with a number for each operand: empty gives 0, false gives 1 and
    // true gives 1 + 2 = 3.
    SCOPED_TRACE(std::to_string(c.a.HasValue() + 2 * c.a.Value()) + "," +
                 std::to_string(c.b.HasValue() + 2 * c.b.Value()));
    EXPECT_EQ(c.a & c.b, c.conjunction);
    EXPECT_EQ(c.a | c.b, c.disjunction);
  }
  EXPECT_EQ(!n, n);
  EXPECT_EQ(!t, f);
  EXPECT_EQ(!f, t);
  EXPECT_EQ(IfThen(t, NInt(1), NInt(2)), NInt(1));
  EXPECT_EQ(IfThen(f, NInt(1), NInt(2)), NInt(2));
  // An empty condition takes the second branch, just as false does; with that branch left out, the
  // result is an empty record.
  EXPECT_EQ(IfThen(n, NInt(1), NInt(2)), NInt(2));
  EXPECT_EQ(IfThen(f, NInt(1)), NInt());
  EXPECT_EQ(IfThen(true, NInt(1)), NInt(1));
}

class ListItem {
 public:
  virtual ~ListItem() = default;
};

// An interface that may be asked for, and one that may not.
class IAskable {
 public:
  static constexpr std::string_view InterfaceId = "{6A0D3C52-4F1B-4E2A-9C7D-1B2E3F405162}";
  virtual ~IAskable() = default;
};
// Has two unrelated bases, so its IAskable part lies at another address than its ListItem part and
// a query has to adjust the pointer.
class Askable : public ListItem, public IAskable {};

TEST(ApiListsTest, IndexErrorsRemoveAndExtract) {
  IUnknownList<ListItem> list;
  auto a = std::make_shared<ListItem>();
  auto b = std::make_shared<Askable>();
  auto absent = std::make_shared<ListItem>();
  EXPECT_EQ(list.Add(a), 0);
  list.Insert(0, b);
  // The list is now b, a, a. The repeated element is needed to show below that Remove takes just
  // one occurrence.
  list.Insert(2, a);  // at the end
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(0), b);
  for (const int32_t bad : {-1, 3})
    EXPECT_THROW(list.GetItem(bad), core::ArgumentOutOfRangeException);
  // Insert accepts an index equal to the count, so 4 is the first bad one for three elements,
  // while GetItem and Delete already refuse 3.
  EXPECT_THROW(list.Insert(4, a), core::ArgumentOutOfRangeException);
  EXPECT_THROW(list.Delete(3), core::ArgumentOutOfRangeException);
  // Absent elements: -1 and nothing, the list unchanged.
  EXPECT_EQ(list.Remove(absent), -1);
  EXPECT_EQ(list.Extract(absent), nullptr);
  EXPECT_EQ(list.Count(), 3);
  // Leaves b, a; extracting b then leaves a alone for Delete(0).
  EXPECT_EQ(list.Remove(a), 1);  // the first occurrence
  EXPECT_EQ(list.Extract(b), b);
  EXPECT_EQ(list.Count(), 1);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 0);
  // The list holds counted references: an element outlives its other holders.
  list.Add(std::make_shared<ListItem>());
  // One reference is the list's and the other is the temporary that GetItem returns.
  EXPECT_EQ(list.GetItem(0).use_count(), 2);

  std::shared_ptr<ListItem> item = b;
  EXPECT_EQ(QueryInterface<IAskable>(item).get(), static_cast<IAskable*>(b.get()));
  // An element without the interface yields null, not an exception.
  EXPECT_EQ(QueryInterface<IAskable>(a), nullptr);
  static_assert(IdentifiedInterface<IAskable>);
  static_assert(!IdentifiedInterface<ListItem>);
}

class ApiUnitsFixture : public ::testing::Test {
 protected:
  ApiUnitsFixture()
      : model(DocumentModel::CreateNew()),
        document(static_cast<PieceTable*>(model->MainPart()), RichTextDocumentUnit::Document) {}
  // Must be declared before the document: members are initialised in this order, and the document
  // is built from the model's main part. Destruction runs the other way, so the document goes
  // first.
  std::unique_ptr<DocumentModel> model;
  NativeSubDocument document;
};

TEST_F(ApiUnitsFixture, LengthsRoundHalvesToEvenTwipsInEveryUnit) {
  struct Case {
    RichTextDocumentUnit unit;
    float value;
    int32_t twips;
  };
  // A twip is 1/1440 inch, so a point is 20 twips and a document unit, 1/300 inch, is 4.8. The
  // eighths of a point are exact in binary, which makes 2.5, 7.5 and 12.5 true ties; rounding
  // halves away from zero would give 3 and 13 instead of 2 and 12.
  const Case cases[] = {
      {RichTextDocumentUnit::Point, 0.125f, 2},   // 2.5
      {RichTextDocumentUnit::Point, 0.375f, 8},   // 7.5
      {RichTextDocumentUnit::Point, 0.625f, 12},  // 12.5
      {RichTextDocumentUnit::Point, -0.125f, -2},
      {RichTextDocumentUnit::Document, 300.0f, 1440},
      {RichTextDocumentUnit::Document, 1.0f, 5},  // 4.8
      {RichTextDocumentUnit::Inch, 0.1f, 144},
      {RichTextDocumentUnit::Millimeter, 1.0f, 57},  // 56.69
      {RichTextDocumentUnit::Centimeter, 2.54f, 1440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.unit)) + " " + std::to_string(c.value));
    document.UpdateUnitConverter(c.unit);
    EXPECT_EQ(document.UnitsToModelUnits(c.value), c.twips);
  }
  // A round trip quantises to the twip: 1 mm comes back as 57 twips, about 1.0054 mm.
  document.UpdateUnitConverter(RichTextDocumentUnit::Millimeter);
  EXPECT_NEAR(document.ModelUnitsToUnits(document.UnitsToModelUnits(1.0f)), 1.0054f, 1e-4f);
  // The F form keeps the fraction: 1440 / 25.4 = 56.693.
  EXPECT_NEAR(document.UnitsToModelUnitsF(1.0f), 56.693f, 1e-3f);
  // An empty length stays empty instead of turning into 0.
  EXPECT_EQ(document.ModelUnitsToUnits(NInt()), NullableValue<float>());
  EXPECT_NEAR(document.ModelUnitsToUnits(NInt(1440)).Value(), 25.4f, 1e-4f);
  // Points stay points whatever the unit.
  EXPECT_FLOAT_EQ(document.ModelUnitsToPointsF(30.0f), 1.5f);
  // The unit is still millimetres here, yet 12 points give 12 * 20 = 240 twips.
  EXPECT_FLOAT_EQ(document.PointsToModelUnitsF(12), 240.0f);
  // Beyond the model's range: refused, not wrapped.
  EXPECT_THROW(document.UnitsToModelUnits(1e30f), RichTextException);
  // NaN compares false with both ends of a range, so a check for too small or too large alone
  // would let it through.
  EXPECT_THROW(document.UnitsToModelUnits(std::nanf("")), RichTextException);
}

TEST_F(ApiUnitsFixture, AUnitChangeChangesWhatGettersReadNotTheModel) {
  const int32_t twips = 2880;
  // 2880 twips are two inches, hence 600 document units, 50.8 mm and 2 inches below, all from the
  // same unchanged number.
  EXPECT_FLOAT_EQ(document.ModelUnitsToUnits(twips), 600.0f);
  document.UpdateUnitConverter(RichTextDocumentUnit::Millimeter);
  EXPECT_NEAR(document.ModelUnitsToUnits(twips), 50.8f, 1e-4f);
  document.UpdateUnitConverter(RichTextDocumentUnit::Inch);
  EXPECT_FLOAT_EQ(document.ModelUnitsToUnits(twips), 2.0f);
  EXPECT_EQ(document.Unit(), RichTextDocumentUnit::Inch);
  EXPECT_EQ(document.GetDocumentModel(), model.get());
}

}  // namespace
}  // namespace qv::wp
