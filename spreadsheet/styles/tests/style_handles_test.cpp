/*
 * Checks the interning tables for style parts and whole styles, the hash that keys them, and the
 * binary records they are saved in. A handle is created unbound, filled in, then passed to its
 * table, which returns the canonical handle for that content; callers must go on with the returned
 * pointer. Tables add no reference of their own to what they return, so a test that needs a handle
 * to last takes one. The record tests write a style to bytes, read it into another workbook's
 * tables, and then patch single bytes to check what the reader accepts and rejects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/stream.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {
namespace {

TEST(Lookup3, PublishedValues) {
  EXPECT_EQ(Lookup3("", 0, 0), 0xDEADBEEFu);
  const char* text = "Four score and seven years ago";
  EXPECT_EQ(Lookup3(text, std::strlen(text), 0), 0x17770551u);
  // Only the seed differs from the line above, and the hash changes with it. Keys are chained this
  // way: the key so far is the seed for the next field.
  EXPECT_EQ(Lookup3(text, std::strlen(text), 1), 0xCD628161u);
}

// A text's key is the hash of its UTF-16LE code units, whatever the machine's byte order;
// short texts and long ones alike.
TEST(Lookup3, TextFoldsItsLittleEndianCodeUnits) {
  for (const String& text :
       {String(), String(u"Total \u00e9\u4e2d\u20ac"), String(300, u'\u0101')}) {
    std::vector<uint8_t> bytes;
    // The bytes are split by shifts, not copied from memory, so the expected value is the same on
    // either byte order: U+4E2D is pushed as 2D 4E.
    for (const char16_t c : text) {
      bytes.push_back(static_cast<uint8_t>(c));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    // A seed other than zero shows that the text is folded into the existing key rather than
    // replacing it.
    uint32_t key = 7;
    HashFoldText(key, text);
    EXPECT_EQ(key, Lookup3(bytes.data(), bytes.size(), 7)) << text.size();
  }
}

TEST(StyleInterning, EqualContentIsOneHandleAndDefaultsComeBack) {
  SpreadSheetCellStyles styles;
  // Four nil parts give the default style, and the argument is freed.
  EXPECT_EQ(styles.AddStyle(styles.CreateStyle()), styles.DefaultStyle());

  // Builds a fresh font and style on each call, so equal pointers from two calls can come only
  // from the tables.
  auto makeBold = [&] {
    SpreadSheetFontHandle* font = styles.Fonts().CreateFont();
    font->Style = static_cast<uint8_t>(FontStyle::fsBold);
    return styles.AddStyle(styles.CreateStyle(styles.Fonts().AddFont(font)));
  };
  SpreadSheetCellStyleHandle* a = makeBold();
  SpreadSheetCellStyleHandle* b = makeBold();
  EXPECT_EQ(a, b);
  EXPECT_NE(a, styles.DefaultStyle());
  EXPECT_EQ(a->Font(), b->Font());

  // Font names compare equal ignoring case, but their bytes key them apart.
  SpreadSheetFontHandle* lower = styles.Fonts().CreateFont();
  lower->Name = u"calibri";
  // The lookup goes by key before it compares content, so "calibri" gets its own entry although
  // the two handles would compare equal.
  EXPECT_NE(styles.Fonts().AddFont(lower), styles.Fonts().DefaultFont());

  // Two handles that differ only in being the default are equal.
  SpreadSheetCellStyleHandle* copy = styles.DefaultStyle()->Clone();
  EXPECT_TRUE(copy->IsEqual(*styles.DefaultStyle()));
  EXPECT_FALSE(copy->IsDefault());
  // A clone that was not added to a table still belongs to the caller.
  delete copy;

  // The indent setter clamps; a record keeps what it holds.
  SpreadSheetCellStyleHandle* indent = styles.CreateStyle();
  indent->SetAlignHorzIndent(300);
  EXPECT_EQ(indent->AlignHorzIndent(), 250);
  indent->SetAlignHorzIndent(-5);
  EXPECT_EQ(indent->AlignHorzIndent(), 0);
  delete indent;

  // Counting references: the table's Count follows AddRef and Release; the last release
  // frees the item.
  const size_t before = styles.ItemCount();
  SpreadSheetCellStyleHandle* c = makeBold();
  // makeBold found the stored style, so nothing was added and the count went from 0 to 1 here.
  // Release takes it back to 0 and frees the style; a, b and c must not be used after that.
  c->AddRef();
  c->Release();
  EXPECT_EQ(styles.ItemCount(), before - 1);
}

TEST(StyleInterning, BindingToASecondTableFails) {
  // A font table works without a workbook behind it, hence the null styles.
  SpreadSheetFonts first(nullptr), second(nullptr);
  SpreadSheetFontHandle* font = first.CreateFont();
  font->Size = 30;
  // The returned pointer replaces the argument, since AddFont may hand back an equal handle that
  // is already stored.
  font = first.AddFont(font);
  // A handle names one table as its own, so adding a bound one elsewhere is an error rather than a
  // move.
  EXPECT_THROW(second.AddFont(font), core::InvalidOperationException);
}

TEST(StyleInterning, CloneFromAnotherWorkbookUsesThisWorkbooksTables) {
  SpreadSheetCellStyles source, target;
  SpreadSheetFontHandle* font = source.Fonts().CreateFont();
  font->Size = 20;
  SpreadSheetCellStyleHandle* style =
      source.AddStyle(source.CreateStyle(source.Fonts().AddFont(font)));
  style->AddRef();
  SpreadSheetCellStyleHandle* clone = target.AddClone(style);
  EXPECT_EQ(clone->Table(), &target);
  // The parts are interned in the target's tables too; a clone that kept the source's font would
  // depend on the other workbook's lifetime.
  EXPECT_EQ(clone->Font()->Table(), &target.Fonts());
  EXPECT_EQ(clone->Font()->Size, 20);
  // The source's default format maps to the target's own default handle, not to a copy of it.
  EXPECT_EQ(clone->DataFormat(), target.Formats().DefaultFormat());
  style->Release();
}

TEST(PredefinedFormats, IdsCodesAndRegionalRefresh) {
  SpreadSheetCellStyles styles;
  const SpreadSheetPredefinedFormats& list = styles.Formats().PredefinedFormats();
  EXPECT_EQ(list.GetIDByFormatCode(u"0.00"), 2);
  EXPECT_EQ(list.GetIDByFormatCode(u"general"), -1);
  EXPECT_EQ(list.GetIDByFormatCode(u"GENERAL"), 0);
  EXPECT_EQ(list.GetIDByFormatCode(u"@"), 49);
  // The built-in ids have gaps, and an id in a gap gives null.
  EXPECT_EQ(list.GetFormatHandleByID(23), nullptr);
  EXPECT_EQ(styles.Formats().DefaultFormat(), list.GetFormatHandleByID(0));
  EXPECT_FALSE(styles.Formats().IsCustom(list.GetFormatHandleByID(14)));
  EXPECT_TRUE(styles.Formats().IsCustom(styles.Formats().AddFormat(u"0.000", -1)));
  EXPECT_TRUE(list.GetFormatHandleByID(14)->IsDependedFromRegionalSettings());
  EXPECT_TRUE(list.GetFormatHandleByID(42)->IsLocalized());
  EXPECT_TRUE(list.GetFormatHandleByID(14)->IsDateTime());
  EXPECT_TRUE(list.GetFormatHandleByID(49)->IsText());

  // Starts from the current settings so that only the currency fields differ.
  platform::text::FormatSettings euro = platform::text::UserFormatSettings();
  euro.CurrencyString = u"\u20AC";
  euro.CurrencyFormat = 3;  // "1 €"
  euro.NegCurrFormat = 8;
  platform::text::SetUserFormatSettings(euro);
  SpreadSheetFormatHandle* h5 = list.GetFormatHandleByID(5);
  SpreadSheetFormatHandle* h43 = list.GetFormatHandleByID(43);
  // Copied by value, because the refresh replaces the code inside the same handle.
  const String old5 = h5->FormatCode();
  int changes = 0;
  styles.OnChange.Add([&](SpreadSheetCellStyles*) { ++changes; });
  styles.FormatChanged();
  // The override is process-wide state. It is undone as soon as FormatChanged has used it, before
  // the checks, so that other tests see the usual settings.
  platform::text::ResetUserFormatSettings();
  EXPECT_EQ(changes, 1);
  // The handle's identity survives the refresh, so styles that point to it pick up the new code
  // without being touched.
  EXPECT_EQ(list.GetFormatHandleByID(5), h5);
  EXPECT_NE(h5->FormatCode(), old5);
  EXPECT_NE(h5->FormatCode().find(u'\u20AC'), String::npos);
  // Re-keyed: the table finds the handle by its new code.
  EXPECT_EQ(styles.Formats().AddFormat(h5->FormatCode(), 5), h5);
  EXPECT_EQ(styles.Formats().AddFormat(h43->FormatCode(), 43), h43);
}

// ---- Records --------------------------------------------------------------------------

std::vector<uint8_t> StyleRecord(SpreadSheetCellStyleHandle* style, int32_t version) {
  // Returns plain bytes, so that callers can patch a record before reading it.
  core::MemoryStream stream;
  Writer writer(stream, version);
  style->SaveToStream(writer);
  return stream.Data();
}

TEST(StyleRecords, RoundTripAndVersions) {
  SpreadSheetCellStyles source, target;
  SpreadSheetFontHandle* font = source.Fonts().CreateFont();
  font->Name = u"Arial";
  font->Size = 14;
  font->Style = static_cast<uint8_t>(FontStyle::fsItalic);
  font->Script = SpreadSheetFontScript::fsSuperscript;
  SpreadSheetBordersHandle* borders = source.Borders().CreateBorders();
  borders->BorderStyle[1] = SpreadSheetCellBorderStyle::sscbsThick;
  borders->BorderIsAuto[1] = true;
  SpreadSheetCellStyleHandle* style =
      source.CreateStyle(source.Fonts().AddFont(font), source.Formats().AddFormat(u"0.0%", -1),
                         source.Borders().AddBorders(borders));
  style->SetAlignHorz(SpreadSheetDataAlignHorz::ssahCenter);
  style->SetRotation(45);
  style->SetStates(static_cast<uint8_t>(SpreadSheetCellState::csWordWrap));
  // Interning may replace the argument, so the result is kept, and the reference taken next holds
  // it until the end of the test.
  style = source.AddStyle(style);
  style->AddRef();

  core::MemoryStream stream(StyleRecord(style, kNativeStreamVersion));
  Reader reader(stream);
  SpreadSheetCellStyleHandle* read = target.CreateStyleFromStream(reader);
  // Nothing left over means that reading consumed exactly what writing produced; a field missing
  // on one side would show here.
  EXPECT_EQ(reader.BytesLeft(), 0);
  EXPECT_EQ(read->Font()->Name, u"Arial");
  EXPECT_EQ(read->Font()->Script, SpreadSheetFontScript::fsSuperscript);
  EXPECT_TRUE(read->Borders()->BorderIsAuto[1]);
  EXPECT_EQ(read->DataFormat()->FormatCode(), u"0.0%");
  EXPECT_EQ(read->Rotation(), 45);
  EXPECT_EQ(target.AddClone(style), read);  // the same content interns to the same handle

  // An indent of 300 in a record is kept as it is.
  std::vector<uint8_t> bytes = StyleRecord(target.DefaultStyle(), kNativeStreamVersion);
  // The indent starts nine bytes before the end of the record, low byte first: 44 + 1 * 256 = 300.
  // The setter would have cut this to 250. A new field after the indent would shift this offset.
  const size_t indentAt = bytes.size() - 9;
  bytes[indentAt] = 44;  // 300 = 0x12C
  bytes[indentAt + 1] = 1;
  core::MemoryStream indentStream(bytes);
  Reader indentReader(indentStream);
  EXPECT_EQ(target.CreateStyleFromStream(indentReader)->AlignHorzIndent(), 300);

  // Version 15 borders carry no auto flags, version 9 fonts no script byte.
  SpreadSheetBordersHandle* b = target.Borders().CreateBorders();
  core::MemoryStream v15;
  {
    // A version-15 record: colour and style per side only.
    Writer w(v15, 15);
    for (int side = 0; side < 4; ++side) {
      w.WriteInteger(0x0000FF);
      w.WriteByte(static_cast<uint8_t>(SpreadSheetCellBorderStyle::sscbsThin));
    }
  }
  // The writer left the position at the end of the data.
  v15.SetPosition(0);
  // The version must match the one the record was written for, since it decides whether auto flags
  // are expected.
  Reader r15(v15, 15);
  b->LoadFromStream(r15);
  // Had the reader looked for flags, it would have run past the end; the flags of such a record
  // come out false.
  EXPECT_EQ(r15.BytesLeft(), 0);
  EXPECT_EQ(b->BorderColor[3], 0x0000FFu);
  EXPECT_FALSE(b->BorderIsAuto[3]);
  delete b;
  style->Release();
}

TEST(StyleRecords, DamagedRecordsRaiseTheFormatError) {
  SpreadSheetCellStyles styles;
  const std::vector<uint8_t> good = StyleRecord(styles.DefaultStyle(), kNativeStreamVersion);
  struct DamageCase {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<DamageCase> cases;
  // The cuts cover an empty record, one that ends within the first few bytes, one cut half-way and
  // one that lacks just its last byte.
  for (size_t cut : {size_t{0}, size_t{3}, good.size() / 2, good.size() - 1})
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + cut)});
  std::vector<uint8_t> huge = good;
  // The count is stored low byte first, so these bytes read as 0x7FFFFFFF, about two thousand
  // million characters. The reader has to answer with the format error, not with a failed
  // allocation.
  huge[9] = 0xFF, huge[10] = 0xFF, huge[11] = 0xFF, huge[12] = 0x7F;  // the font name's count
  cases.push_back({"huge name count", huge});
  std::vector<uint8_t> negative = good;
  // Changes only the top byte: the count 7 becomes 0xFF000007, which is -16777209 as a signed
  // 32-bit number.
  negative[12] = 0xFF;
  cases.push_back({"negative name count", negative});
  std::vector<uint8_t> pitch = good;
  // The name starts at 13 and takes 2 * 7 bytes, so the pitch is at 27. Valid pitches are 0 to 2,
  // which makes 3 the first bad value.
  pitch[13 + 2 * 7] = 3;  // the pitch byte after "Calibri"
  cases.push_back({"pitch out of range", pitch});
  std::vector<uint8_t> fill = good;
  // Offset 38. Valid fill styles run from 0 to 17, so the count itself, 18, is just out of range.
  fill[13 + 2 * 7 + 3 + 8] = kCellFillStyleCount;
  cases.push_back({"fill style out of range", fill});
  for (const DamageCase& c : cases) {
    core::MemoryStream stream(c.bytes);
    Reader reader(stream);
    EXPECT_THROW(styles.CreateStyleFromStream(reader), SpreadSheetFormatError) << c.what;
  }
}

TEST(NativeStream, PrimitivesAndVariants) {
  core::MemoryStream stream;
  Writer writer(stream);
  writer.WriteExtended(30.0L);
  const std::vector<core::Variant> values = {
      core::Variant(),
      core::Variant::Null(),
      core::Variant(true),
      core::Variant(int32_t{-5}),
      core::Variant(int32_t{1000}),
      core::Variant(int32_t{100000}),
      core::Variant(int64_t{1} << 40),
      core::Variant(2.5),
      core::Variant::FromCurrency(12345),
      core::Variant::FromDate(45000.25),
      core::Variant(u"text"),
      core::Variant::FromByteString(std::string(300, 'x')),
      core::Variant::FromArray({core::Variant(int32_t{1}), core::Variant(u"a")})};
  for (const core::Variant& v : values) writer.WriteVariant(v);
  // 30 as an x87 extended: exponent 0x4003, significand 0xF000000000000000.
  EXPECT_EQ(stream.Data()[7], 0xF0);
  // The exponent follows the eight significand bytes, low byte first. 30 is 1.875 * 2^4, and the
  // biased exponent is 0x3FFF + 4 = 0x4003.
  EXPECT_EQ(stream.Data()[8], 0x03);
  EXPECT_EQ(stream.Data()[9], 0x40);
  stream.SetPosition(0);
  Reader reader(stream);
  EXPECT_EQ(reader.ReadExtended(), 30.0L);
  for (const core::Variant& v : values) {
    const core::Variant read = reader.ReadVariant();
    int64_t a = 0, b = 0;
    // Integers are compared by value, so one that returns as another integer type still passes.
    // Doubles are kept out of this branch, so 2.5 is compared whole.
    if (v.TryAsInt64(a) && read.TryAsInt64(b) && v.Type() != core::VariantType::Double)
      EXPECT_EQ(a, b);
    else
      EXPECT_TRUE(read == v) << static_cast<int>(v.Type());
  }
  EXPECT_EQ(reader.BytesLeft(), 0);
  for (const double d : {0.0, -1.5, 1e-300, 6.02e23, 2958465.9999999884}) {
    uint8_t b[10];
    EncodeExtended(d, b);
    // An extended has a 64-bit significand and a wider exponent range than a double's, so these
    // values must come back exactly, without a tolerance.
    EXPECT_EQ(static_cast<double>(DecodeExtended(b)), d);
  }

  // An unknown type byte and an array nested beyond any sane depth.
  const std::vector<uint8_t> unknown = {77};
  std::vector<uint8_t> deep;
  for (int i = 0; i < 100; ++i) deep.insert(deep.end(), {1, 2, 1});
  for (const auto& bytes : {unknown, deep}) {
    core::MemoryStream s(bytes);
    Reader r(s);
    EXPECT_THROW(r.ReadVariant(), SpreadSheetFormatError);
  }
  core::MemoryStream markerStream(std::vector<uint8_t>{'B', 'F', 'S', 'X'});
  Reader markerReader(markerStream);
  EXPECT_THROW(markerReader.ReadMarker(), SpreadSheetFormatError);
}

}  // namespace
}  // namespace qv::sheet
