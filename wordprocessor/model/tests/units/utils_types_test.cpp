/*
 * Covers the small shared helpers: intrusive reference counting, the not-implemented error,
 * events, and the classification and conversion of variant values. The tests are independent of
 * each other. The one that changes the user's number format resets it at its end.
 */
#include "wordprocessor/model/units/utils_types.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "core/exception.h"
#include "platform/text/locale_format.h"

namespace qv::wp {
namespace {

// Reports its own destruction through the flag, which must therefore outlive the object.
class Shared : public ReferencedObject {
 public:
  explicit Shared(bool* destroyed) : destroyed_(destroyed) {}
  ~Shared() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

// The count starts at 0, so creating an object does not hold it; two AddReference calls make 2.
// The first Release leaves the variable alone, the second reaches 0, deletes the object and nulls
// the variable it was given. Other pointers, here one, are left dangling.
TEST(ReferencedObject, ReleaseFreesAtZeroAndClearsTheVariable) {
  Shared* none = nullptr;
  Release(none);  // nothing happens
  bool destroyed = false;
  auto* one = new Shared(&destroyed);
  EXPECT_EQ(one->ReferenceCount(), 0);
  AddReference(one);
  AddReference(one);
  Shared* variable = one;
  Release(variable);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(variable, one);
  EXPECT_EQ(one->ReferenceCount(), 1);
  Release(variable);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(variable, nullptr);
}

// Lost updates from a non-atomic count would leave less than 2 * 20000.
TEST(ReferencedObject, CountsFromTwoThreadsAddUp) {
  bool destroyed = false;
  auto* object = new Shared(&destroyed);
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) AddReference(object);
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(object->ReferenceCount(), 40000);
  for (int i = 0; i < 40000; ++i) {
    Shared* v = object;
    Release(v);
  }
  EXPECT_TRUE(destroyed);
}

TEST(UtilsTypes, RaiseNotImplementedNamesTheMethod) {
  try {
    RaiseNotImplemented(u"Foo");
    FAIL();
  } catch (const core::NotImplementedException& e) {
    EXPECT_EQ(e.Message(), u"Method Foo is not implemented");
  }
  try {
    RaiseNotImplemented(u"");
    FAIL();
  } catch (const core::NotImplementedException& e) {
    EXPECT_EQ(e.Message(), u"Not implemented");
  }
}

// The same listener is added twice, and the token removes just its own entry. The first call logs
// "aba" and the second "ba"; dropping the later twin instead would log "ab".
TEST(UtilsTypes, EngineEventCallsListenersInOrderAndRemovesOneOfTwinEntries) {
  Event e;
  std::string log;
  EXPECT_TRUE(e.Empty());
  auto a = [&](void*, EventArgs&) { log += "a"; };
  const auto first = e.Add(a);
  e.Add([&](void*, EventArgs&) { log += "b"; });
  e.Add(a);
  e.Invoke(nullptr, EventArgs::Empty());
  e.Remove(first);
  e.Invoke(nullptr, EventArgs::Empty());
  EXPECT_EQ(log, "ababa");
  CancelEventArgs cancel;
  EXPECT_FALSE(cancel.Cancel());
  Event c;
  // The arguments travel by reference, so the listener's change reaches the caller's object. The
  // cast holds because this event is invoked with CancelEventArgs.
  c.Add([](void*, EventArgs& args) { static_cast<CancelEventArgs&>(args).SetCancel(true); });
  c.Invoke(&c, cancel);
  EXPECT_TRUE(cancel.Cancel());
}

TEST(UtilsTypes, GenericValueKinds) {
  using core::Variant;
  EXPECT_FALSE(IsDateTimeValue(Variant(2.5)));
  EXPECT_TRUE(IsDateTimeValue(Variant::FromDate(45000)));
  EXPECT_TRUE(IsFloatValue(Variant(2.5)));
  EXPECT_TRUE(IsFloatValue(Variant::FromCurrency(1)));
  EXPECT_FALSE(IsFloatValue(Variant(int32_t{2})));
  EXPECT_TRUE(IsStringValue(Variant(u"x")));
  EXPECT_TRUE(IsStringValue(Variant()));  // empty counts as any type
  EXPECT_FALSE(IsStringValue(Variant(int32_t{1})));
  EXPECT_TRUE(IsInterfaceValue(Variant()));
  EXPECT_TRUE(IsInterfaceValue(Variant::FromUnknown(std::make_shared<int>(1))));
  EXPECT_FALSE(IsInterfaceValue(Variant(u"x")));
}

TEST(UtilsTypes, ValueToFloat) {
  using core::Variant;
  platform::text::SetUserFormatSettings({u',', u'.'});
  EXPECT_EQ(ValueToFloat(Variant(int32_t{-3})), -3);
  EXPECT_EQ(ValueToFloat(Variant(int64_t{1} << 40)), static_cast<long double>(int64_t{1} << 40));
  EXPECT_EQ(ValueToFloat(Variant(u"1,5")), 1.5L);
  EXPECT_EQ(ValueToFloat(Variant(2.25)), 2.25L);
  // Currency is stored in ten-thousandths: 12500 / 10000 = 1.25.
  EXPECT_EQ(ValueToFloat(Variant::FromCurrency(12500)), 1.25L);
  EXPECT_EQ(ValueToFloat(Variant::FromDate(3.5)), 3.5L);
  // An empty variant counts as 0, whereas Null below is refused. Text that is no number gives a
  // conversion error, and an unsuitable kind such as a boolean a cast error.
  EXPECT_EQ(ValueToFloat(Variant()), 0);
  EXPECT_THROW(ValueToFloat(Variant(u"abc")), core::ConvertException);
  EXPECT_THROW(ValueToFloat(Variant(true)), core::InvalidCastException);
  EXPECT_THROW(ValueToFloat(Variant::Null()), core::InvalidCastException);
  platform::text::ResetUserFormatSettings();
}

TEST(UtilsTypes, CompareIntegersAndBorderTypes) {
  constexpr int32_t lo = std::numeric_limits<int32_t>::min();
  constexpr int32_t hi = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(CompareIntegers(5, 3), 1);
  EXPECT_EQ(CompareIntegers(3, 5), -1);
  EXPECT_EQ(CompareIntegers(4, 4), 0);
  // Subtracting the two would overflow and could turn the sign around.
  EXPECT_EQ(CompareIntegers(lo, hi), -1);  // no overflow at the extremes
  EXPECT_EQ(CompareIntegers(hi, lo), 1);
  // Only the low byte is kept: 0x1F3 becomes 0xF3.
  const BorderTypes b = 0x1F3;
  EXPECT_EQ(b.Value, 0xF3);
  EXPECT_TRUE(b == 0xF3);
  EXPECT_EQ(b & 0x0F, 0x03);
}

}  // namespace
}  // namespace qv::wp
