#include <gtest/gtest.h>

#include <string>

#include "core/date_time.h"
#include "core/exception.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/tests/test_objects.h"
#include "pdf/objects/utils.h"
#include "platform/text/time_zone.h"

namespace qv::pdf {
namespace {

using test::Serialize;

// A dictionary that follows indirect references through a repository, as the reader
// dictionary of a loaded document does.
class ResolvingDictionary : public PDFDictionary {
 public:
  explicit ResolvingDictionary(PDFCustomRepository* repository) : repository_(repository) {}
  PDFBase* GetObject(core::StringView key) const override {
    return repository_->ResolveReference(PDFDictionary::GetObject(key));
  }

 private:
  PDFCustomRepository* repository_;
};

double Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  double value = 0;
  EXPECT_TRUE(core::TryEncodeDateTime({y, mo, d, h, mi, s, 0}, value));
  return value;
}

Ref<PDFDictionary> Sample() {
  auto d = MakeRef<PDFDictionary>();
  d->Add(u"Int", int32_t{7});
  d->Add(u"Real", 5.0);
  d->Add(u"Half", 2.5);
  d->Add(u"Odd", 3.5);
  d->Add(u"Big", 40000.0);
  d->Add(u"Huge", 1e12);
  d->Add(u"True", true);
  d->Add(u"Zero", int32_t{0});
  d->AddName(u"Name", u"Page");
  d->Add(u"Text", u"Ž");
  d->Add(u"Bytes", PDFBytesArray{0x80, 0xE9});
  d->Add(u"Ref", MakeRef<PDFReference>(9, 0).get());
  auto array = MakeRef<PDFArray>();
  array->Add(int32_t{1});
  array->Add(u"x");
  d->Add(u"Array", array.get());
  auto strings = MakeRef<PDFArray>();
  strings->Add(u"a");
  strings->Add(u"b");
  d->Add(u"Strings", strings.get());
  return d;
}

TEST(TypedGetters, DefaultsAndConversions) {
  const Ref<PDFDictionary> d = Sample();
  struct IntCase {
    const char16_t* Key;
    int32_t Default;
    int32_t Expected;
  } integers[] = {
      {u"Missing", 0, 0}, {u"Int", 0, 7},           {u"Real", 0, 5},   {u"Half", 0, 2},
      {u"Odd", 0, 4},     {u"Huge", 0, 2147483647}, {u"True", -1, -1}, {u"Name", -1, -1},
      {u"Array", -1, -1}, {u"Ref", -1, -1},
  };
  for (const IntCase& c : integers)
    EXPECT_EQ(d->GetInteger(c.Key, c.Default), c.Expected) << core::U8(c.Key);
  EXPECT_EQ(d->GetInteger(u"Missing", u"Int"), 7);
  EXPECT_EQ(d->GetInteger(u"Int", u"Real"), 7);

  struct SmallCase {
    const char16_t* Key;
    int16_t Expected;
  } smalls[] = {{u"Big", -1}, {u"Half", 2}, {u"Odd", 4}, {u"Int", 7}, {u"Name", -1}};
  for (const SmallCase& c : smalls) EXPECT_EQ(d->GetSmallInt(c.Key, -1), c.Expected);

  EXPECT_EQ(d->GetDouble(u"Int", -1), 7.0);
  EXPECT_EQ(d->GetDouble(u"Name", -1), -1.0);
  EXPECT_EQ(d->GetDouble(u"Missing", -1), -1.0);
  EXPECT_TRUE(d->GetBoolean(u"True", false));
  EXPECT_TRUE(d->GetBoolean(u"Int", false));  // a number is true when not 0
  EXPECT_FALSE(d->GetBoolean(u"Zero", true));
  EXPECT_TRUE(d->GetBoolean(u"Missing", true));
  EXPECT_FALSE(d->GetBoolean(u"Name", false));
  bool flag = false;
  EXPECT_FALSE(d->TryGetBoolean(u"Int", flag));

  EXPECT_EQ(d->GetString(u"Text"), u"Ž");
  EXPECT_EQ(d->GetString(u"Bytes"), u"\u20AC\u00E9");      // code page 1252
  EXPECT_EQ(d->GetTextString(u"Bytes"), u"\u2022\u00E9");  // document encoding
  EXPECT_EQ(d->GetString(u"Name"), u"Page");
  EXPECT_EQ(d->GetString(u"Strings"), u"a\r\nb");
  EXPECT_EQ(d->GetString(u"Missing", u"dflt"), u"dflt");
  EXPECT_EQ(d->GetTextString(u"Missing", u"dflt"), u"dflt");
  EXPECT_TRUE(d->GetBytes(u"Int").empty());
  core::String raw;
  EXPECT_TRUE(d->TryGetString(u"Bytes", raw));
  EXPECT_EQ(raw, (core::String{u'\u0080', u'\u00E9'}));
  EXPECT_FALSE(d->TryGetString(u"Int", raw));
  EXPECT_TRUE(d->TryGetTextString(u"Int", raw));
  EXPECT_TRUE(raw.empty());
  EXPECT_FALSE(d->TryGetTextString(u"Missing", raw));

  EXPECT_EQ(d->GetDoubleArray(u"Array"), (std::vector<double>{1, kNotSetValue}));
  EXPECT_TRUE(d->GetDoubleArray(u"Missing").empty());
  EXPECT_NE(d->GetArray(u"Missing", u"Array"), nullptr);
  EXPECT_EQ(d->GetDictionary(u"Array"), nullptr);
  EXPECT_EQ(d->GetStream(u"Missing"), nullptr);
  EXPECT_THROW(d->GetStream(u"Int"), core::InvalidCastException);
  PDFStream* stream = nullptr;
  EXPECT_FALSE(d->TryGetStream(u"Int", stream));
}

TEST(TypedGetters, IndirectValuesResolveInAReaderDictionary) {
  const Ref<PDFCustomRepository> repository = MakeRef<PDFCustomRepository>();
  repository->Add(9, new PDFDouble(2.5), true);
  auto array = MakeRef<PDFArray>();
  array->Add(int32_t{4});
  repository->Add(10, array.get(), true);
  auto d = MakeRef<ResolvingDictionary>(repository.get());
  d->AddReference(u"Width", 9);
  d->AddReference(u"Widths", 10);
  // Mended: an indirect number is followed for a real as for an integer.
  EXPECT_EQ(d->GetDouble(u"Width", -1), 2.5);
  EXPECT_EQ(d->GetInteger(u"Width", -1), 2);
  ASSERT_NE(d->GetArray(u"Widths"), nullptr);
  EXPECT_EQ(d->GetArray(u"Widths")->Count(), 1);
}

TEST(TypedGetters, DatesRenderingIntentsAndFlags) {
  auto d = MakeRef<PDFDictionary>();
  struct DateCase {
    const char16_t* Text;
    double Expected;
  } dates[] = {
      {u"D:2024", Date(2024, 1, 1)},
      {u"D:20240315143000+01'00'", Date(2024, 3, 15, 14, 30, 0)},
      {u"prefix D:19991231235959Z", Date(1999, 12, 31, 23, 59, 59)},
      {u"2024", kNotSetDate},                 // no "D"
      {u"D:19", kNotSetDate},                 // two digits only
      {u"D:20241332", kNotSetDate},           // month 13
      {u"D:2024ab01", kNotSetDate},           // non-digits count as 0: month 00
      {u"D:\"2024\"'05'", Date(2024, 5, 1)},  // quotes and apostrophes are dropped
  };
  for (const DateCase& c : dates) {
    d->Add(u"D", c.Text);
    EXPECT_EQ(d->GetDate(u"D"), c.Expected) << core::U8(c.Text);
  }
  EXPECT_EQ(d->GetDate(u"Missing"), kNotSetDate);

  struct IntentCase {
    const char16_t* Name;
    PDFRenderingIntent Expected;
  } intents[] = {{u"AbsoluteColorimetric", PDFRenderingIntent::AbsoluteColorimetric},
                 {u"RelativeColorimetric", PDFRenderingIntent::RelativeColorimetric},
                 {u"Saturation", PDFRenderingIntent::Saturation},
                 {u"Perceptual", PDFRenderingIntent::Perceptual},
                 {u"Unknown", PDFRenderingIntent::RelativeColorimetric}};
  for (const IntentCase& c : intents) {
    d->AddName(u"Intent", c.Name);
    EXPECT_EQ(d->GetRenderingIntent(u"Intent"), c.Expected) << core::U8(c.Name);
  }

  const PDFSignatureFlags both = PDFSignatureFlags::SignaturesExist | PDFSignatureFlags::AppendOnly;
  struct FlagCase {
    int32_t Value;
    PDFSignatureFlags Expected;
  } flags[] = {{0, PDFSignatureFlags::None},
               {1, PDFSignatureFlags::SignaturesExist},
               {2, PDFSignatureFlags::AppendOnly},
               {3, both},
               {7, both}};
  for (const FlagCase& c : flags) {
    d->Add(u"SigFlags", c.Value);
    EXPECT_EQ(d->GetSignatureFlags(u"SigFlags"), c.Expected) << c.Value;
  }
  EXPECT_EQ(d->GetSignatureFlags(u"Missing"), PDFSignatureFlags::None);
}

TEST(TypedGetters, Geometry) {
  auto d = MakeRef<PDFDictionary>();
  const double box[] = {10, 20, 0, 5};
  d->Add(u"Box", std::span<const double>(box), true);
  const core::RectF rect = d->GetRectangle(u"Box");
  EXPECT_EQ(rect, (core::RectF{10, 20, 0, 5}));  // Top and Bottom swapped, Left/Right kept
  EXPECT_EQ(d->GetRectangle(u"Missing", core::RectF{1, 2, 3, 4}), (core::RectF{1, 2, 3, 4}));
  d->Add(u"Int", int32_t{1});
  EXPECT_THROW(d->GetRectangle(u"Int"), core::InvalidCastException);
  const PDFRectangle ex = d->GetRectangleEx(u"Box");
  EXPECT_EQ(ex.Left, 0);
  EXPECT_EQ(ex.Bottom, 5);
  EXPECT_EQ(ex.Right, 10);
  EXPECT_EQ(ex.Top, 20);

  const double m[] = {2, 0, 0, 2, 5, 6};
  d->Add(u"Matrix", std::span<const double>(m), true);
  EXPECT_EQ(d->GetMatrix(u"Matrix"), PDFTransformationMatrix(2, 0, 0, 2, 5, 6));
  EXPECT_TRUE(d->GetMatrix(u"Box").IsIdentity());  // fewer than six numbers

  const double twelve[12] = {};
  d->Add(u"QuadPoints", std::span<const double>(twelve), true);
  EXPECT_TRUE(d->GetQuadrilateralArray().empty());
  const double eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  d->Add(u"QuadPoints", std::span<const double>(eight), true);
  ASSERT_EQ(d->GetQuadrilateralArray().size(), 1u);
  EXPECT_EQ(d->GetQuadrilateralArray()[0].P3, (core::PointF{5, 6}));

  PDFAnnotationLineEndingStyle start = PDFAnnotationLineEndingStyle::Butt;
  PDFAnnotationLineEndingStyle finish = PDFAnnotationLineEndingStyle::None;
  d->AddName(u"LE", u"OpenArrow");
  EXPECT_FALSE(d->TryGetLineEndingStyle(start, finish));
  EXPECT_EQ(start, PDFAnnotationLineEndingStyle::Butt);
  EXPECT_EQ(finish, PDFAnnotationLineEndingStyle::OpenArrow);
  d->Add(u"LE", PDFAnnotationLineEndingStyle::Square, PDFAnnotationLineEndingStyle::None);
  EXPECT_TRUE(d->TryGetLineEndingStyle(start, finish));
  EXPECT_EQ(start, PDFAnnotationLineEndingStyle::Square);
  EXPECT_EQ(finish, PDFAnnotationLineEndingStyle::None);

  const double rd[] = {10, 10, 10, 10};
  d->Add(u"RD", std::span<const double>(rd), true);
  const PDFRectangle padding = d->GetPadding(PDFRectangle(0, 0, 15, 100));
  EXPECT_FLOAT_EQ(padding.Left, 7.5f);
  EXPECT_FLOAT_EQ(padding.Right, 7.5f);
  EXPECT_FLOAT_EQ(padding.Top, 10);
  EXPECT_FLOAT_EQ(padding.Bottom, 10);

  const double points[] = {1, 2, 3, 4};
  d->Add(u"Points", std::span<const double>(points), true);
  EXPECT_EQ(d->GetPoints(u"Points"), (std::vector<core::PointF>{{1, 2}, {3, 4}}));
}

TEST(TypedAdders, SkippedValuesLeaveTheDictionaryUnchanged) {
  struct Case {
    const char* What;
    void (*Add)(PDFDictionary&);
    bool Stored;
  } cases[] = {
      {"not-set integer", [](PDFDictionary& d) { d.Add(u"K", kNotSetValue); }, false},
      {"zero integer", [](PDFDictionary& d) { d.Add(u"K", int32_t{0}); }, true},
      {"integer = default", [](PDFDictionary& d) { d.Add(u"K", int32_t{3}, int32_t{3}); }, false},
      {"integer != default", [](PDFDictionary& d) { d.Add(u"K", int32_t{4}, int32_t{3}); }, true},
      {"not-set real", [](PDFDictionary& d) { d.Add(u"K", -2147483647.5); }, false},
      {"real = default", [](PDFDictionary& d) { d.Add(u"K", 1.0 + 1e-13, 1.0); }, false},
      {"real != default", [](PDFDictionary& d) { d.Add(u"K", 1.001, 1.0); }, true},
      {"boolean", [](PDFDictionary& d) { d.Add(u"K", false); }, true},
      {"boolean = default", [](PDFDictionary& d) { d.Add(u"K", true, true); }, false},
      {"empty text", [](PDFDictionary& d) { d.Add(u"K", core::StringView()); }, false},
      {"text", [](PDFDictionary& d) { d.Add(u"K", u"t"); }, true},
      {"empty text, default", [](PDFDictionary& d) { d.Add(u"K", core::StringView(), u"x"); },
       true},
      {"both empty", [](PDFDictionary& d) { d.Add(u"K", core::StringView(), core::StringView()); },
       false},
      {"no bytes", [](PDFDictionary& d) { d.Add(u"K", std::span<const uint8_t>()); }, false},
      {"no byte string", [](PDFDictionary& d) { d.AddBytes(u"K", {}); }, false},
      {"empty name skipped", [](PDFDictionary& d) { d.AddName(u"K", u"", true); }, false},
      {"empty name kept", [](PDFDictionary& d) { d.AddName(u"K", u"", false); }, true},
      {"not-set date", [](PDFDictionary& d) { d.AddDate(u"K", kNotSetDate); }, false},
      {"empty reals", [](PDFDictionary& d) { d.Add(u"K", std::span<const double>(), true); },
       false},
      {"empty reals kept", [](PDFDictionary& d) { d.Add(u"K", std::span<const double>(), false); },
       true},
      {"empty integers", [](PDFDictionary& d) { d.Add(u"K", std::span<const int32_t>()); }, false},
      {"empty ranges", [](PDFDictionary& d) { d.Add(u"K", std::span<const DoubleRange>()); },
       false},
      {"no points", [](PDFDictionary& d) { d.Add(u"K", std::span<const core::PointF>()); }, false},
      {"zero rect skipped", [](PDFDictionary& d) { d.Add(u"K", core::RectF{}, true, false); },
       false},
      {"zero rect kept", [](PDFDictionary& d) { d.Add(u"K", core::RectF{}, false, false); }, true},
      {"rect = default",
       [](PDFDictionary& d) {
         d.Add(u"K", core::RectF{1, 2, 3, 4}, core::RectF{1, 2, 3, 4.0005f});
       },
       false},
      {"null rectangle", [](PDFDictionary& d) { d.Add(u"K", PDFRectangle(), true); }, false},
      {"identity matrix", [](PDFDictionary& d) { d.Add(u"K", PDFTransformationMatrix(), true); },
       false},
      {"null matrix", [](PDFDictionary& d) { d.Add(u"K", PDFTransformationMatrix::Null(), true); },
       false},
      {"no line endings",
       [](PDFDictionary& d) {
         d.Add(u"K", PDFAnnotationLineEndingStyle::None, PDFAnnotationLineEndingStyle::None);
       },
       false},
      {"no signature flags", [](PDFDictionary& d) { d.Add(u"K", PDFSignatureFlags::None); }, true},
      {"no quadrilaterals", [](PDFDictionary& d) { d.AddQuadrilateralArray({}); }, false},
  };
  for (const Case& c : cases) {
    auto d = MakeRef<PDFDictionary>();
    c.Add(*d);
    EXPECT_EQ(d->Count(), c.Stored ? 1 : 0) << c.What;
  }
  // A skipped value leaves the previous one.
  auto d = MakeRef<PDFDictionary>();
  d->Add(u"W", int32_t{5});
  d->Add(u"W", kNotSetValue);
  EXPECT_EQ(d->GetInteger(u"W", 0), 5);
}

TEST(TypedAdders, StoredForms) {
  struct Case {
    const char* What;
    void (*Add)(PDFDictionary&);
    std::string Expected;
  } cases[] = {
      {"real", [](PDFDictionary& d) { d.Add(u"K", 0.25); }, "<</K 0.25>> "},
      {"ranges",
       [](PDFDictionary& d) {
         const DoubleRange r[] = {{1, 2}};
         d.Add(u"K", std::span<const DoubleRange>(r));
       },
       "<</K [1 2]>> "},
      {"integers",
       [](PDFDictionary& d) {
         const int32_t v[] = {1, 2};
         d.Add(u"K", std::span<const int32_t>(v));
       },
       "<</K [1 2]>> "},
      {"point",
       [](PDFDictionary& d) {
         d.Add(u"K", core::PointF{1, 2});
       },
       "<</K [1 2]>> "},
      {"checked rect",
       [](PDFDictionary& d) {
         d.Add(u"K", core::RectF{1, 2, 3, 4}, true, true);
       },
       "<</K [1 2 3 4]>> "},
      {"rect as given",
       [](PDFDictionary& d) {
         d.Add(u"K", core::RectF{1, 2, 3, 4}, true, false);
       },
       "<</K [1 4 3 2]>> "},
      {"rectangle", [](PDFDictionary& d) { d.Add(u"K", PDFRectangle(1, 2, 3, 4), true); },
       "<</K [1 2 3 4]>> "},
      {"matrix",
       [](PDFDictionary& d) { d.Add(u"K", PDFTransformationMatrix(1, 0, 0, 1, 2, 3), true); },
       "<</K [1 0 0 1 2 3]>> "},
      {"line endings",
       [](PDFDictionary& d) {
         d.Add(u"LE", PDFAnnotationLineEndingStyle::None, PDFAnnotationLineEndingStyle::Slash);
       },
       "<</LE [/None /Slash]>> "},
      {"flags",
       [](PDFDictionary& d) {
         d.Add(u"K", PDFSignatureFlags::SignaturesExist | PDFSignatureFlags::AppendOnly);
       },
       "<</K 3>> "},
      {"intent", [](PDFDictionary& d) { d.AddName(u"K", PDFRenderingIntent::Saturation); },
       "<</K /Saturation>> "},
      {"reference", [](PDFDictionary& d) { d.AddReference(u"K", 4, 1); }, "<</K 4 1 R>> "},
      {"bytes string",
       [](PDFDictionary& d) {
         d.Add(u"K", PDFBytesArray{'a', 0xFF});
       },
       "<</K <61FF>>> "},
      {"text default", [](PDFDictionary& d) { d.Add(u"K", core::StringView(), u"x"); },
       "<</K (x)>> "},
  };
  for (const Case& c : cases) {
    auto d = MakeRef<PDFDictionary>();
    c.Add(*d);
    EXPECT_EQ(Serialize(d.get()), c.Expected) << c.What;
  }
}

TEST(Dates, WrittenWithTheLocalOffsetAndReadBackUnchanged) {
  const double noon = Date(2024, 1, 15, 12, 0, 0);
  // One hour east of Greenwich the time is written as given, labelled +01'00'.
  EXPECT_EQ(PDFUtils::FormatDate(noon, 60), u"D:20240115120000+01'00'");
  EXPECT_EQ(PDFUtils::FormatDate(noon, 0), u"D:20240115120000Z");
  EXPECT_EQ(PDFUtils::FormatDate(noon, -330), u"D:20240115120000-05'30'");
  for (int32_t offset : {60, 0, -330}) {
    auto d = MakeRef<PDFDictionary>();
    d->Add(u"CreationDate", PDFUtils::FormatDate(noon, offset));
    EXPECT_EQ(d->GetDate(u"CreationDate"), noon) << offset;
  }
  // AddDate labels the time with the local offset at that date; ctest runs this
  // program with TZ=Europe/Belgrade, one hour east in winter and two in summer.
  const double summer = Date(2024, 7, 1, 8, 30, 15);
  auto d = MakeRef<PDFDictionary>();
  d->AddDate(u"Winter", noon);
  d->AddDate(u"Summer", summer);
  EXPECT_EQ(d->GetString(u"Winter"),
            PDFUtils::FormatDate(noon, platform::text::LocalUtcOffsetMinutes(noon)));
  if (platform::text::LocalUtcOffsetMinutes(noon) == 60) {
    EXPECT_EQ(d->GetString(u"Winter"), u"D:20240115120000+01'00'");
    EXPECT_EQ(d->GetString(u"Summer"), u"D:20240701083015+02'00'");
  }
  EXPECT_EQ(d->GetDate(u"Winter"), noon);
  EXPECT_EQ(d->GetDate(u"Summer"), summer);
}

}  // namespace
}  // namespace qv::pdf
