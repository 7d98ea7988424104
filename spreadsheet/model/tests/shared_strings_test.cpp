/*
 * The tests drive the shared string table, the render cache and the shared image store, checking
 * by pointer that equal content leads to one stored object. Strings go in through Add, which
 * answers with the stored item, so the tests work on with that result and not with the object they
 * passed. Rich strings carry runs whose fonts live in the font table of a style set, which is why
 * each string table is built on one. The save and load test writes a record from one table and
 * reads it into another with its own styles, then feeds damaged copies of the same bytes to the
 * loader.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/stream.h"
#include "platform/graphics/image.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {
namespace {

class SharedStringsTest : public ::testing::Test {
 protected:
  // The handle to use is the one AddFont returns: for a font equal to a stored one it is the
  // stored handle, not the one just created.
  SpreadSheetFontHandle* Font(FontStyles style, int32_t size = 11) {
    SpreadSheetFontHandle* font = styles.Fonts().CreateFont();
    font->Style = style;
    font->Size = size;
    return styles.Fonts().AddFont(font);
  }
  // Declared before the table, which is built from a pointer to its fonts; members are built in
  // this order and destroyed in reverse.
  SpreadSheetCellStyles styles;
  SpreadSheetSharedStringTable table{&styles.Fonts()};
};

constexpr FontStyles kBold = static_cast<FontStyles>(FontStyle::fsBold);
constexpr FontStyles kItalic = static_cast<FontStyles>(FontStyle::fsItalic);

// Case and class both count for equality, so "Total", "total" and the rich "Total" make three
// items.
TEST_F(SharedStringsTest, ExactTextIsOneString) {
  SpreadSheetSharedString* a = table.Add(u"Total");
  EXPECT_EQ(table.Add(u"Total"), a);
  EXPECT_NE(table.Add(u"total"), a);
  auto* rich = new SpreadSheetFormattedSharedString(u"Total");
  EXPECT_NE(table.Add(rich), a);  // another class, another item
  EXPECT_EQ(table.GetUniqueCount(), 3u);
}

// A text is found among the stored strings without making one: a rich string of the same
// text (the same key, met first in its chain) is not it, and lookups add no reference.
TEST_F(SharedStringsTest, TextMetAgainIsTheStoredPlainString) {
  SpreadSheetSharedString* rich = table.Add(new SpreadSheetFormattedSharedString(u"Total"));
  SpreadSheetSharedString* plain = table.Add(u"Total");
  EXPECT_NE(plain, rich);
  EXPECT_EQ(plain->GetKind(), 0);
  EXPECT_EQ(table.Add(u"Total"), plain);
  // A ready-made plain object is matched by content as well, so the result is the earlier item and
  // not the argument.
  EXPECT_EQ(table.Add(new SpreadSheetSharedString(u"Total")), plain);
  SpreadSheetSharedString* empty = table.Add(u"");
  EXPECT_EQ(table.Add(u""), empty);
  // The lookup finds a text by the key a plain string is stored under; the fallback would
  // give the same pointers, so a key that drifted shows only here.
  EXPECT_EQ(plain->Key(), SpreadSheetSharedString::PlainKey(u"Total"));
  EXPECT_EQ(empty->Key(), SpreadSheetSharedString::PlainKey(u""));
  // Enough texts that the table grows between a text's first and second meeting.
  std::vector<SpreadSheetSharedString*> stored;
  for (int i = 0; i < 1000; ++i) stored.push_back(table.Add(u"t" + core::IntToStr(i)));
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(table.Add(u"t" + core::IntToStr(i)), stored[i]) << i;
  // The rich "Total", the plain "Total", the empty text and the 1000 numbered texts make 1003.
  EXPECT_EQ(table.GetUniqueCount(), 1003u);
  // Count follows references, not stored items, and nothing here called AddRef.
  EXPECT_EQ(table.Count(), 0);
}

TEST_F(SharedStringsTest, RichRecordsRoundTripAndShareFonts) {
  auto* rich = new SpreadSheetFormattedSharedString(u"Bold and italic");
  rich->Runs().Add(1, Font(kBold));
  // Run starts count from 1: in "Bold and italic" the tenth character is the "i" of "italic".
  rich->Runs().Add(10, Font(kItalic));
  SpreadSheetSharedString* stored = table.Add(rich);
  // This reference is held for the whole test and given back by the Release at the end.
  stored->AddRef();
  core::MemoryStream stream;
  Writer writer(stream);
  stored->SaveToStream(writer);

  // Separate styles make the loader build the run fonts in another font table, so a match cannot
  // come from shared pointers.
  SpreadSheetCellStyles otherStyles;
  SpreadSheetSharedStringTable other(&otherStyles.Fonts());
  stream.SetPosition(0);
  Reader reader(stream);
  auto* read = static_cast<SpreadSheetFormattedSharedString*>(other.LoadItemFromStream(reader));
  // The loader must consume exactly what SaveToStream wrote, or the next record in a stream would
  // start at the wrong byte.
  EXPECT_EQ(reader.BytesLeft(), 0);
  EXPECT_EQ(read->Value(), u"Bold and italic");
  ASSERT_EQ(read->Runs().Count(), 2);
  EXPECT_EQ(read->Runs().GetItem(1)->StartIndex(), 10);
  // The run font is the handle a cell with the same font holds.
  SpreadSheetFontHandle* italic = otherStyles.Fonts().CreateFont();
  italic->Style = kItalic;
  EXPECT_EQ(otherStyles.Fonts().AddFont(italic), read->Runs().GetItem(1)->FontHandle());

  // Truncated and huge-count records raise the format error.
  const std::vector<uint8_t>& bytes = stream.Data();
  std::vector<std::vector<uint8_t>> damaged;
  // The cuts end inside the first field, after one of the 15 two-byte characters, and one byte
  // before the end.
  for (const size_t cut : {size_t{3}, size_t{10}, bytes.size() - 1})
    damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
  std::vector<uint8_t> hugeText = bytes;
  // The text length is the four bytes from offset 4, low byte first, so this claims 0x7FFFFFFF
  // characters.
  hugeText[4] = 0xFF, hugeText[5] = 0xFF, hugeText[6] = 0xFF, hugeText[7] = 0x7F;
  damaged.push_back(hugeText);
  std::vector<uint8_t> hugeRuns = bytes;
  const size_t runCountAt = 8 + 2 * 15;
  // The run count follows the text: 8 + 2 * 15 = 38. Setting its high byte turns 2 into
  // 0x7F000002.
  hugeRuns[runCountAt + 3] = 0x7F;
  damaged.push_back(hugeRuns);
  for (const auto& d : damaged) {
    core::MemoryStream s(d);
    Reader r(s);
    EXPECT_THROW(other.LoadItemFromStream(r), SpreadSheetFormatError) << d.size();
  }
  // A plain record with count 0 is the empty text.
  core::MemoryStream empty(std::vector<uint8_t>(8, 0));
  Reader emptyReader(empty);
  EXPECT_EQ(other.LoadItemFromStream(emptyReader)->Value(), u"");
  stored->Release();
}

TEST_F(SharedStringsTest, RunFontsFollowACellFontChangeOnACopy) {
  auto* rich = new SpreadSheetFormattedSharedString(u"ab");
  rich->Runs().Add(1, Font(kBold));
  rich->Runs().Add(2, Font(kBold | kItalic));
  auto* shared = static_cast<SpreadSheetFormattedSharedString*>(table.Add(rich));
  shared->AddRef();

  // The change is made on a copy because the stored string may be held by other cells, whose runs
  // must stay as they are.
  auto* copy =
      static_cast<SpreadSheetFormattedSharedString*>(shared->CreateObject(shared->Value()));
  copy->SetTable(&table);
  copy->Runs().Assign(shared->Runs());
  // Only what differs between the old and the new cell font is carried over. Bold goes and size 11
  // becomes 14, so a bold run turns regular, while a bold italic one keeps its own italic.
  copy->UpdateRunFonts(Font(kBold, 11), Font(0, 14));
  EXPECT_EQ(copy->Runs().GetItem(0)->FontHandle()->Style, 0);
  EXPECT_EQ(copy->Runs().GetItem(1)->FontHandle()->Style, kItalic);
  EXPECT_EQ(copy->Runs().GetItem(1)->FontHandle()->Size, 14);
  EXPECT_EQ(shared->Runs().GetItem(1)->FontHandle()->Style, kBold | kItalic);  // untouched
  // The text is still "ab", but the run fonts are part of equality, so the copy becomes an item of
  // its own.
  SpreadSheetSharedString* remapped = table.Add(copy);
  EXPECT_NE(remapped, shared);
  shared->Release();
}

TEST(FormattedStringCache, OldestLeavesFirst) {
  SpreadSheetCellStyles styles;
  SpreadSheetSharedStringTable table(&styles.Fonts());
  SpreadSheetFormattedSharedStringCache cache;
  std::vector<SpreadSheetSharedString*> strings;
  // The cache holds 128 renders, so the 129th pushes out the first one, strings[0], and strings[1]
  // becomes the oldest.
  for (int i = 0; i < 129; ++i) {
    strings.push_back(table.Add(core::IntToStr(i)));
    cache.AddRender(strings.back(), styles.Fonts().DefaultFont(),
                    std::make_unique<SpreadSheetPreparedText>());
  }
  SpreadSheetPreparedText* render = nullptr;
  EXPECT_FALSE(cache.TryGetRender(strings[0], styles.Fonts().DefaultFont(), render));
  EXPECT_TRUE(cache.TryGetRender(strings[1], styles.Fonts().DefaultFont(), render));
  SpreadSheetPreparedText* kept = render;
  // Adding under a string and font already present keeps the first render, so a pointer handed out
  // earlier still matches, and the count does not grow.
  cache.AddRender(strings[1], styles.Fonts().DefaultFont(),
                  std::make_unique<SpreadSheetPreparedText>());
  cache.TryGetRender(strings[1], styles.Fonts().DefaultFont(), render);
  EXPECT_EQ(render, kept);
  EXPECT_EQ(cache.Count(), 128u);
  cache.RemoveItems(strings[5]);
  EXPECT_EQ(cache.Count(), 127u);
  // Removal by font takes out the entries made with it; the 127 left all use the default font.
  cache.RemoveItems(styles.Fonts().DefaultFont());
  EXPECT_EQ(cache.Count(), 0u);
}

TEST(SharedImages, InternedByBytesAndUndecodedKept) {
  SpreadSheetSharedImages images;
  // A 1x1 BMP.
  const std::vector<uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0,   0, 0,  40,
                                    0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1,   0, 24, 0,
                                    0,   0,   0,  0, 4, 0, 0, 0, 0, 0, 0,  0,   0, 0,  0,
                                    0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  255, 0};
  // Two streams over the same bytes: only the content can make the second Add return the first
  // handle.
  core::MemoryStream first(bmp), second(bmp);
  SpreadSheetSharedImageHandle* a = images.Add(first);
  EXPECT_EQ(images.Add(second), a);
  EXPECT_FALSE(a->Undecoded());
  EXPECT_FALSE(a->Image().Empty());

  const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  core::MemoryStream junkStream(junk), junkAgain(junk);
  // Bytes that do not decode raise no error. The handle keeps them unchanged with an empty image,
  // and they are interned like any others.
  SpreadSheetSharedImageHandle* undecoded = images.Add(junkStream);
  EXPECT_TRUE(undecoded->Undecoded());
  EXPECT_TRUE(undecoded->Image().Empty());
  EXPECT_EQ(undecoded->Bytes(), junk);
  EXPECT_EQ(images.Add(junkAgain), undecoded);
  EXPECT_NE(undecoded, a);
}

}  // namespace
}  // namespace qv::sheet
