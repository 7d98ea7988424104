/*
 * Checks the static PDFUtils helpers, the parallel loop of PDFTask and several small shared types
 * by comparing results with literal values. Many of the expectations fix what odd input gives:
 * helpers may return a default, clip, wrap or throw, and callers depend on which. No fixture or
 * global state links the tests, so they can run in any order. Within a test the order can matter,
 * since streams, the operand stack and the keyword matcher carry their state from one check to the
 * next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>

#include "core/stream.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/resource_strings.h"
#include "pdf/objects/shared_types.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {
namespace {

TEST(Utils, ErrorsAndParserBytes) {
  EXPECT_THROW(PDFUtils::Abort(), PDFAbortException);
  // The same call is checked against the core type too, so a handler for core::AbortException also
  // catches the PDF one.
  EXPECT_THROW(PDFUtils::Abort(), core::AbortException);
  try {
    PDFUtils::RaiseException();
    // FAIL is reached only when nothing was thrown. The explicit try block is needed because
    // EXPECT_THROW gives no access to the message.
    FAIL();
  } catch (const PDFException& e) {
    EXPECT_EQ(e.Message(), u"The document format is not recognized as valid PDF.");
  }
  EXPECT_THROW(PDFUtils::RaiseException<PDFEncryptionException>(u"x"), PDFEncryptionException);
  EXPECT_THROW(PDFUtils::RaiseNotImplementedException(), PDFException);
  // Returning normally is the check here, as an escaping exception would fail the test.
  PDFUtils::RaiseTestException(u"ignored");
  EXPECT_EQ(ResourceString(sqePDFDocumentIncorrectPassword),
            u"The password you supplied is not correct.");

  EXPECT_EQ(PDFUtils::ByteToHexDigit('F'), 15);
  EXPECT_EQ(PDFUtils::ByteToHexDigit('a'), 10);
  EXPECT_THROW(PDFUtils::ByteToHexDigit('g'), PDFAbortException);
  for (uint8_t b : {0, 9, 10, 12, 13, 32}) EXPECT_TRUE(PDFUtils::IsWhiteSpace(b)) << int(b);
  // Vertical tab (11) is not white space here, although the C library's isspace accepts it.
  EXPECT_FALSE(PDFUtils::IsWhiteSpace(11));
  EXPECT_TRUE(PDFUtils::IsPeriod(','));
  // A character that is not a digit gives 0 here, where ByteToHexDigit throws.
  EXPECT_EQ(PDFUtils::ConvertToDigit('x'), 0);

  const uint8_t lines[] = {'\r', '\n', 'x'};
  core::ReadOnlyMemoryStream stream(lines);
  EXPECT_EQ(PDFUtils::ReadLine(stream), u"");
  EXPECT_EQ(PDFUtils::ReadLine(stream), u"");  // the LF of CR LF ends the next line
  EXPECT_EQ(PDFUtils::ReadLine(stream), u"x");
  const uint8_t abc[] = {'a', 'b', 'c'};
  core::ReadOnlyMemoryStream last(abc);
  // The end of the stream closes a line that has no line end of its own.
  EXPECT_EQ(PDFUtils::ReadLine(last), u"abc");
}

TEST(Utils, ValueConversions) {
  auto integer = MakeRef<PDFInteger>(7);
  auto real = MakeRef<PDFDouble>(-2.7);
  auto null = MakeRef<PDFNull>();
  auto name = MakeRef<PDFName>(u"N");
  EXPECT_EQ(PDFUtils::ConvertToDouble(real.get()), -2.7);
  // An object that is not a number gives kNotSetValue when the caller passes no default.
  EXPECT_EQ(PDFUtils::ConvertToDouble(name.get()), kNotSetValue);
  EXPECT_EQ(PDFUtils::ConvertToDouble(nullptr, 3.0), 3.0);
  EXPECT_EQ(PDFUtils::ConvertToInt(real.get()), -2);  // truncated
  // Values outside the 32-bit range saturate at its limit instead of wrapping.
  EXPECT_EQ(PDFUtils::ConvertToInt(MakeRef<PDFDouble>(1e20).get()), 2147483647);
  EXPECT_EQ(PDFUtils::ConvertToInt(real.get(), 5), 5);  // reals give the default here
  EXPECT_EQ(PDFUtils::ConvertToInt(integer.get(), 5), 7);
  // The overload for a plain double differs from the object one. Its results match adding 0.5 and
  // truncating: 2.5 becomes 3.0 and gives 3, while -2.7 becomes -2.2 and gives -2, not the nearest
  // integer -3.
  EXPECT_EQ(PDFUtils::ConvertToInt(2.5), 3);
  EXPECT_EQ(PDFUtils::ConvertToInt(-2.7), -2);
  EXPECT_EQ(PDFUtils::ConvertToSingle(nullptr), -2147483648.0f);
  EXPECT_EQ(PDFUtils::ConvertToSingle(null.get()), -2147483648.0f);
  EXPECT_EQ(PDFUtils::ConvertToSingle(name.get()), static_cast<float>(kNotSetValue));
  // Halves go to the even neighbour, so 127.5 and 128.5 both give 128. A value past 255 wraps (256
  // gives 0) and is not clamped.
  EXPECT_EQ(PDFUtils::ConvertToByte(127.5), 128);
  EXPECT_EQ(PDFUtils::ConvertToByte(128.5), 128);
  EXPECT_EQ(PDFUtils::ConvertToByte(256), 0);
  EXPECT_EQ(PDFUtils::ConvertToStr(name.get()), u"N");
  EXPECT_TRUE(PDFUtils::IsReference(MakeRef<PDFReference>(1, 0).get()));
  EXPECT_FALSE(PDFUtils::IsReference(nullptr));
}

TEST(Utils, TextDecodings) {
  const PDFBytesArray unicode{0xFE, 0xFF, 0x00, 0x41};
  // The leading FE FF selects big-endian UTF-16 and is not part of the text. Without it
  // ConvertToText reads bytes as PDFDocEncoding, where 0x80 is a bullet, while ConvertToStr below
  // reads the same byte as a euro sign.
  EXPECT_EQ(PDFUtils::ConvertToText(unicode), u"A");
  EXPECT_EQ(PDFUtils::ConvertToText(PDFBytesArray{0x80}), u"\u2022");
  EXPECT_EQ(PDFUtils::ConvertToText(PDFBytesArray{0x18, 0xA0, 0x41}),
            u"\u02D8\u20AC"
            u"A");
  EXPECT_EQ(PDFUtils::ConvertToStr(PDFBytesArray{0x80}), u"\u20AC");  // code page 1252
  EXPECT_EQ(PDFUtils::ConvertToStr(unicode), u"A");
  EXPECT_EQ(PDFUtils::ConvertToStr(PDFBytesArray{}), u"");
  // An odd last byte is dropped.
  EXPECT_EQ(PDFUtils::ConvertToBigEndianUnicode(PDFBytesArray{0x00, 0x41, 0x00}), u"A");
  // Reading starts at byte 2 and the 5 runs past the four bytes of the array, so only 00 42 is
  // left to decode.
  EXPECT_EQ(PDFUtils::ConvertToBigEndianUnicode(PDFBytesArray{0, 0x41, 0, 0x42}, 2, 5), u"B");
  // UTF-8 is preferred when the bytes are valid in it. A lone E9 is an incomplete sequence, so the
  // next check falls back to code page 1252.
  EXPECT_EQ(PDFUtils::ConvertToString(PDFBytesArray{0xC3, 0xA9}), u"\u00E9");  // valid UTF-8
  EXPECT_EQ(PDFUtils::ConvertToString(PDFBytesArray{0xE9}), u"\u00E9");        // 1252
  EXPECT_EQ(PDFUtils::ConvertToASCIIString(PDFBytesArray{'a', 0xE9}), u"a?");
  // The boundary lies between 126 and 127, which is also where the writer tests expect a text
  // string to change to its FEFF hexadecimal form.
  EXPECT_TRUE(PDFUtils::IsUnicodeString(u"\u007F"));
  EXPECT_FALSE(PDFUtils::IsUnicodeString(u"~"));
}

TEST(Utils, TablesRangesAndNames) {
  EXPECT_EQ(PDFUtils::ConvertToStr(PDFVersion::v1_4), u"1.4");
  EXPECT_EQ(PDFUtils::ConvertToStr(PDFRenderingIntent::Perceptual), u"Perceptual");
  // An unknown intent name gives a default instead of an error.
  EXPECT_EQ(PDFUtils::ConvertToRenderingIntent(u"Bogus"), PDFRenderingIntent::RelativeColorimetric);
  // Angles a full turn apart share a step, such as 90 and -270. An angle that is no multiple of 90
  // counts as no rotation.
  struct Rotation {
    int32_t Degrees;
    PDFRotationAngle Step;
  } rotations[] = {{90, PDFRotationAngle::Plus90},    {-270, PDFRotationAngle::Plus90},
                   {180, PDFRotationAngle::Angle180}, {-180, PDFRotationAngle::Angle180},
                   {270, PDFRotationAngle::Minus90},  {-90, PDFRotationAngle::Minus90},
                   {45, PDFRotationAngle::Angle0}};
  for (const Rotation& r : rotations)
    EXPECT_EQ(PDFUtils::ConvertToRotationAngle(r.Degrees), r.Step) << r.Degrees;
  EXPECT_EQ(PDFUtils::ConvertToIntEx(PDFRotationAngle::Minus90), -90);
  // The result is the remainder in the range 0 to 359: -90 + 360 = 270, 450 - 360 = 90, and
  // 2000000000 - 5555555 * 360 = 200.
  EXPECT_EQ(PDFUtils::NormalizeRotate(-90), 270);
  EXPECT_EQ(PDFUtils::NormalizeRotate(450), 90);
  EXPECT_EQ(PDFUtils::NormalizeRotate(2000000000), 200);

  // Two neighbouring pages already form a range (7-8), a lone page stands by itself, and a run may
  // also fall, as the next list shows.
  const int32_t pages[] = {0, 1, 2, 5, 7, 8};
  EXPECT_EQ(PDFUtils::ConvertToPageRanges(pages), u"0-2,5,7-8");
  const int32_t falling[] = {5, 4, 3, 9};
  EXPECT_EQ(PDFUtils::ConvertToPageRanges(falling), u"5-3,9");
  EXPECT_TRUE(PDFUtils::IsPageRangeValid(pages, 9, true));
  // With zero-based pages the highest valid index is the count less one, so page 8 needs a count
  // of 9.
  EXPECT_FALSE(PDFUtils::IsPageRangeValid(pages, 8, true));
  EXPECT_FALSE(PDFUtils::IsPageRangeValid(pages, 9, false));  // 0 is not a 1-based page
  EXPECT_FALSE(PDFUtils::IsPageRangeValid({}, 9, true));
  EXPECT_EQ(PDFUtils::ConvertToPageIndexes(3), (std::vector<int32_t>{0, 1, 2}));

  const core::String guid = PDFUtils::GenerateGUID();
  EXPECT_EQ(guid.size(), 31u);
  for (char16_t c : guid) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
  EXPECT_NE(guid, PDFUtils::GenerateGUID());

  // Each character of the separator string splits on its own; the string is not matched as a
  // whole.
  EXPECT_EQ(PDFUtils::Split(u"a,b;c", u",;"), (std::vector<core::String>{u"a", u"b", u"c"}));
  // Text beyond the limit is dropped, not kept in the last piece. SplitFieldName differs: it
  // splits at the first period and keeps the whole rest.
  EXPECT_EQ(PDFUtils::Split(u"a,b,c", u",", 2), (std::vector<core::String>{u"a", u"b"}));
  EXPECT_EQ(PDFUtils::SplitFieldName(u"form.name.first"),
            (std::vector<core::String>{u"form", u"name.first"}));
  EXPECT_EQ(PDFUtils::CustomSplitFieldName(u"a.", u".", 3), (std::vector<core::String>{u"a", u""}));
  EXPECT_EQ(PDFUtils::MinMax(5, 0, 3), 3);
  EXPECT_EQ(PDFUtils::MinMax(5, 9, 3), 3);  // the maximum when it is below the minimum

  EXPECT_EQ(PDFUtils::FormatFileSize(512, true), u"512 bytes");
  EXPECT_EQ(PDFUtils::FormatFileSize(1536, true), u"1.5 KB");
  // 3245728 / 1048576 is about 3.095, shown with one decimal as 3.1.
  EXPECT_EQ(PDFUtils::FormatFileSize(3 * 1024 * 1024 + 100000, true), u"3.1 MB");
  EXPECT_EQ(PDFUtils::FormatFileSize(1234567, false), u"1,234,567 bytes");
}

TEST(Utils, RectanglesAndDistances) {
  const core::RectF a{0, 0, 10, 10};
  core::RectF common;
  EXPECT_TRUE(PDFUtils::Intersects(common, a, core::RectF{5, 5, 20, 20}));
  EXPECT_EQ(common, (core::RectF{5, 5, 10, 10}));
  EXPECT_FALSE(PDFUtils::Intersects(a, core::RectF{10, 0, 20, 10}));  // touching only
  // The distances from (5, 4) to the four edges are 5, 4, 5 and 6, so the smallest is 4. From
  // outside, (13, 14) is 3 and 4 away from the corner (10, 10), which gives 5.
  EXPECT_FLOAT_EQ(PDFUtils::DistanceToRect({5, 4}, a), 4);            // inside: to the nearest edge
  EXPECT_FLOAT_EQ(PDFUtils::DistanceToRect({13, 14}, a), 5);
  // At angle 0 only the horizontal difference counts: 4 - 1 = 3, and the vertical 8 is ignored.
  EXPECT_FLOAT_EQ(PDFUtils::OrientedDistance({1, 1}, {4, 9}, 0), 3);
  EXPECT_TRUE(PDFUtils::RectIsEqual(a, core::RectF{0, 0, 10.0005f, 10}, 0.001f));
  // Normalizing puts the larger vertical coordinate second, as suits a y axis that points up.
  EXPECT_EQ(PDFUtils::NormalizeRectF(core::RectF{1, 2, 3, 4}), (core::RectF{1, 4, 3, 2}));
  EXPECT_TRUE(PDFUtils::PtInRect(a, {0, 0}));
  // PtInRect leaves out the right edge, while Contains includes it.
  EXPECT_FALSE(PDFUtils::PtInRect(a, {10, 5}));
  EXPECT_TRUE(PDFUtils::Contains(a, {10, 5}));
  auto three = MakeRef<PDFArray>();
  three->Add(int32_t{1});
  three->Add(int32_t{2});
  three->Add(int32_t{3});
  EXPECT_TRUE(PDFUtils::ArrayToPoints(three.get()).empty());  // odd count
  EXPECT_EQ(PDFUtils::ArrayToRectF(three.get()), core::RectF{});
  // No points give a null pointer, not an empty array, so callers must check the result.
  EXPECT_EQ(PDFUtils::PointsToArray({}), nullptr);
}

TEST(Tasks, ForEachRunsEveryIndexOnceAndWaits) {
  // The loop bodies may run at the same time and a multiset has no locking of its own. A multiset
  // is used because a plain set would hide an index that ran twice.
  std::mutex mutex;
  std::multiset<int32_t> seen;
  PDFTask::ForEach(2, 5, [&](int32_t i) {
    std::lock_guard lock(mutex);
    seen.insert(i);
  });
  // The end index is exclusive. Reading without the lock relies on ForEach returning only after
  // its bodies have finished.
  EXPECT_EQ(seen, (std::multiset<int32_t>{2, 3, 4}));
  // Nested loops (a loop run from a worker) do not deadlock.
  std::atomic<int> count{0};
  PDFTask::ForEach(0, 16, [&](int32_t) { PDFTask::ForEach(0, 16, [&](int32_t) { ++count; }); });
  EXPECT_EQ(count, 256);
  // An exception from a body reaches the caller of ForEach with its type kept.
  EXPECT_THROW(PDFTask::ForEach(0, 4,
                                [](int32_t i) {
                                  if (i == 2) throw std::runtime_error("failed");
                                }),
               std::runtime_error);
}

TEST(SharedTypes, OperandStack) {
  auto stack = MakeRef<PDFCommandOperandStack>();
  // Popping from an empty stack gives a default value and does not throw.
  EXPECT_EQ(stack->PopAsInteger(), 0);
  EXPECT_EQ(stack->PopAsObject(), nullptr);
  stack->Push(new PDFInteger(3));
  EXPECT_EQ(stack->PopAsSingle(), 3.0f);
  stack->Push(new PDFInteger(4));
  EXPECT_EQ(stack->PopAsString(), u"");  // a number gives empty text and is dropped
  EXPECT_EQ(stack->Count(), 0);
  stack->Push(new PDFInteger(5));
  // Unlike PopAsString, this leaves an operand of the wrong type on the stack, so a caller can
  // probe for an optional name.
  EXPECT_EQ(stack->TryPopLastName(), u"");
  EXPECT_EQ(stack->Count(), 1);  // pushed back
  stack->Push(new PDFName(u"F1"));
  EXPECT_EQ(stack->TryPopLastName(), u"F1");
  stack->Push(new PDFString(PDFBytesArray{'a', 'b'}));
  EXPECT_EQ(stack->PopAsBytes(), (PDFBytesArray{'a', 'b'}));
  stack->Push(new PDFArray());
  Ref<PDFArray> array = stack->PopAsArray();
  EXPECT_NE(array, nullptr);
  // The one reference is the one held by array, so the stack has kept none.
  EXPECT_EQ(array->ReferenceCount(), 1);  // the caller's now
  stack->Clear();
  EXPECT_EQ(stack->Count(), 0);
}

TEST(SharedTypes, KeywordMatcherDoesNotRetryTheBreakingByte) {
  // Gives the index of the byte that completes the keyword, or -1. The matcher keeps its progress
  // between calls, so bytes can arrive one at a time.
  auto feed = [](PDFTokenDescription& matcher, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
      if (matcher.Compare(static_cast<uint8_t>(bytes[i]))) return static_cast<int>(i);
    return -1;
  };
  PDFTokenDescription obj(u"obj");
  EXPECT_EQ(feed(obj, "xobj"), 3);
  PDFTokenDescription endstream(u"endstream");
  // The second e breaks the match begun by the first and is used up by that. The n that follows
  // cannot start the keyword, so the rest never matches.
  EXPECT_EQ(feed(endstream, "eendstream"), -1);  // the second e is not tried again
  endstream.Reset();
  EXPECT_EQ(feed(endstream, "x endstream"), 10);
  EXPECT_TRUE(PDFTokenDescription(u"%%EOF").IsStartWithComment());
  PDFTokenDescription empty(PDFBytesArray{});
  // An empty keyword reports no match, although it has no bytes left to wait for.
  EXPECT_FALSE(empty.Compare('a'));
}

TEST(SharedTypes, LineStylesBlendModesAndMetrics) {
  auto pattern = MakeRef<PDFArray>();
  pattern->Add(int32_t{3});
  pattern->Add(int32_t{2});
  auto parameters = MakeRef<PDFArray>();
  // The parameters have the form [[3 2] 1], the dash pattern followed by the phase; CreateArray
  // gives back the same two elements.
  parameters->Add(pattern.get());
  parameters->Add(int32_t{1});
  auto dashed = MakeRef<PDFLineStyle>(parameters.get());
  EXPECT_EQ(dashed->Pattern(), (std::vector<double>{3, 2}));
  EXPECT_EQ(dashed->Phase(), 1);
  EXPECT_TRUE(dashed->IsDashed());
  EXPECT_EQ(dashed->CreateArray()->Count(), 2);
  auto onlyPattern = MakeRef<PDFArray>();
  onlyPattern->Add(pattern.get());
  // A pattern without its phase is not taken as a dash, so the line stays solid.
  EXPECT_FALSE(MakeRef<PDFLineStyle>(onlyPattern.get())->IsDashed());
  EXPECT_EQ(MakeRef<PDFLineStyle>(std::vector<double>{}, 0)->CreateArray(), nullptr);
  auto name = MakeRef<PDFName>(u"x");
  EXPECT_THROW(PDFLineStyle(pattern.get(), name.get()), core::InvalidCastException);

  // Names are case-sensitive, and one that is not known gives Normal.
  EXPECT_EQ(PDFBlendModeDictionary::ToValue(u"multiply"), PDFBlendMode::Normal);
  EXPECT_EQ(PDFBlendModeDictionary::ToValue(u"Multiply"), PDFBlendMode::Multiply);
  EXPECT_EQ(PDFBlendModeDictionary::ToString(PDFBlendMode::Luminosity), u"Luminosity");

  const PDFFontMetricsMetadata metrics(800, -200, 1000, 0);
  EXPECT_EQ(metrics.LineSpacing, 1000);
  EXPECT_FALSE(metrics.IsNull);
  EXPECT_TRUE(PDFFontMetricsMetadata().IsNull);

  auto source = MakeRef<PDFDictionary>();
  source->Add(u"MCID", int32_t{4});
  auto properties = MakeRef<PDFCustomProperties>(source.get());
  // This compares the objects, not their values: the properties refer to the source's own entry
  // and not to a copy.
  EXPECT_EQ(properties->Dictionary()->GetObject(u"MCID"), source->GetObject(u"MCID"));
}

}  // namespace
}  // namespace qv::pdf
