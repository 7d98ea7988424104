// SEQ fields: numbering per identifier in story order, \c, \r, \h and \* switches, fields
// that are skipped, and the counters' cache with its clearing when the fields change.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wordprocessor/model/fields/sequence_field.h"
#include "wordprocessor/model/tests/fields/field_calc_fixtures.h"

namespace qv::wp {
namespace {

using core::String;
using test::FieldCalcFixture;

class SequenceFieldTest : public FieldCalcFixture {
 protected:

  String Shown(Field* field) {
    const std::unique_ptr<CalculateFieldResult> result = Calculate(field);
    EXPECT_NE(result, nullptr);
    return result ? result->Value().Text() : u"nil";
  }
  SequentialFieldManager& Manager() const {
    auto& fields = dynamic_cast<FieldCollection&>(story->Fields());
    return dynamic_cast<SequentialFieldManager&>(*fields.SequentialFieldManager());
  }
};

TEST_F(SequenceFieldTest, NumbersEachIdentifierInStoryOrder) {
  struct Case {
    const char16_t* code;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"SEQ Figure", u"1"},
      {u"SEQ Figure", u"2"},
      {u"SEQ Table", u"1"},  // another sequence does not advance the figures
      {u"SEQ Figure", u"3"},
      {u"SEQ Figure \\c", u"3"},  // repeats the previous number
      {u"SEQ figure", u"1"},      // identifiers are compared exactly
      {u"SEQ Figure \\r 10", u"10"},
      {u"SEQ Figure", u"11"},
      {u"SEQ Figure \\r ten", u"12"},  // a reset that is no integer is ignored
      {u"SEQ Figure \\h", u""},        // hidden, but it counts
      {u"SEQ Figure \\h \\* ARABIC", u"14"},
      {u"SEQ Figure \\* ROMAN", u"XV"},
      {u"NOTAFIELD Figure", u"nil"},  // skipped while counting
      {u"= 1 + 1", u"keep"},
      {u"SEQ Figure \\s 1", u"16"},  // \s is read past
      {u"SEQ", u""},                 // no identifier: nothing to count
  };
  std::vector<Field*> fields;
  for (const Case& c : cases) fields.push_back(AddField(c.code));
  // Calculated from the last to the first, so each number comes from counting forward
  // once and then from the cache.
  for (size_t i = std::size(cases); i-- > 0;) {
    SCOPED_TRACE(core::U8(cases[i].code));
    const std::unique_ptr<CalculateFieldResult> result = Calculate(fields[i]);
    const String expected = cases[i].shown;
    if (expected == u"nil") {
      EXPECT_EQ(result, nullptr);
    } else if (expected == u"keep") {
      ASSERT_NE(result, nullptr);
      EXPECT_TRUE(result->KeepOldResult());
    } else {
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->Value().Text(), expected);
    }
  }
  const SequentialFieldCounter* figures = Manager().FindCounter(u"Figure");
  ASSERT_NE(figures, nullptr);
  EXPECT_EQ(figures->Values().size(), 11u);
}

TEST_F(SequenceFieldTest, CountersResumeFromTheCacheAndStartAgainAfterAChange) {
  Field* first = AddField(u"SEQ Figure");
  Field* second = AddField(u"SEQ Figure");
  EXPECT_EQ(Shown(second), u"2");
  const SequentialFieldCounter* counter = Manager().FindCounter(u"Figure");
  ASSERT_NE(counter, nullptr);
  ASSERT_EQ(counter->Values().size(), 2u);
  // Asking again, or for an earlier field, counts nothing more.
  EXPECT_EQ(Shown(second), u"2");
  EXPECT_EQ(Shown(first), u"1");
  EXPECT_EQ(counter->Values().size(), 2u);

  // A new SEQ field before both clears the counters and renumbers.
  story->InsertText(0, u"SEQ Figure old ");
  Field* inserted = story->CreateFieldWithResult(0, 10, false, 3);
  EXPECT_EQ(Manager().FindCounter(u"Figure"), nullptr);
  EXPECT_EQ(Shown(second), u"3");
  EXPECT_EQ(Shown(inserted), u"1");
  EXPECT_EQ(Shown(first), u"2");
}

TEST_F(SequenceFieldTest, EachStoryCountsItsOwnFields) {
  AddField(u"SEQ Figure");
  AddField(u"SEQ Figure");
  test::FullModel other;
  PieceTable* otherStory = other.Main();
  otherStory->InsertText(0, u"SEQ Figure old ");
  Field* field = otherStory->CreateFieldWithResult(0, 10, false, 3);
  const std::unique_ptr<CalculateFieldResult> result =
      Service().CalculateField(otherStory, *field, UpdateFieldOperationType::Normal,
                               MailMergeDataMode::None);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Value().Text(), u"1");
}

}  // namespace
}  // namespace qv::wp
