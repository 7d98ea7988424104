// Field formats, the custom-format registry and the default settings store.
#include <gtest/gtest.h>

#include "olap/cube/custom_formats.h"
#include "olap/cube/default_settings.h"
#include "olap/cube/formats.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"

namespace qv::olap {
namespace {

using core::Variant;

// The user's settings fixed to a full stop and English names for the test's length.
class FormatLocale : public ::testing::Test {
 protected:
  // Both settings live outside the fixture and would outlast a test, so each one set here needs
  // its reset in TearDown.
  void SetUp() override {
    platform::text::FormatSettings settings;
    // The expected texts depend on both separators: 1234.5 becomes 1,234.50 with "%2.2n" because
    // of the comma set for thousands and the full stop for decimals.
    settings.DecimalSeparator = u'.';
    settings.ThousandSeparator = u',';
    platform::text::SetUserFormatSettings(settings);
    platform::text::SetUserDateFormatSettings(platform::text::DateFormatSettingsForLocale("en_US"));
  }
  void TearDown() override {
    platform::text::ResetUserFormatSettings();
    platform::text::ResetUserDateFormatSettings();
  }
};

using OlapFormats = FormatLocale;

TEST_F(OlapFormats, FormatStringsFromATable) {
  struct Case {
    FormatKind Kind;
    const char16_t* FormatStr;
    const char16_t* Separator;
    Variant Value;
    const char16_t* Expected;
  };
  // Rows with a "," separator show that the format's own separator replaces the user's full stop:
  // "%.2f" gives 1234,50. "%d" also takes a fractional value, so 2.5 gives 2. A number format
  // applied to text returns the text as it is. A boolean string lists the false text first and the
  // true text second; with one part, that part stands for true and false gives an empty text. A
  // custom name that nobody registered falls back to plain text, so 7 stays "7".
  const Case cases[] = {
      {FormatKind::fkText, u"", u".", Variant(1234.5), u"1234.5"},
      {FormatKind::fkNumeric, u"%.2f", u",", Variant(1234.5), u"1234,50"},
      {FormatKind::fkNumeric, u"%d", u".", Variant(1234), u"1234"},
      {FormatKind::fkNumeric, u"%d", u".", Variant(2.5), u"2"},
      {FormatKind::fkNumeric, u"%2.2n", u".", Variant(1234.5), u"1,234.50"},
      {FormatKind::fkNumeric, u"#,##0.0", u".", Variant(1234.56), u"1,234.6"},
      {FormatKind::fkNumeric, u"%.2f", u".", Variant(u"text"), u"text"},
      {FormatKind::fkBoolean, u"No,Yes", u".", Variant(true), u"Yes"},
      {FormatKind::fkBoolean, u"No,Yes", u".", Variant(false), u"No"},
      {FormatKind::fkBoolean, u"Only", u".", Variant(true), u"Only"},
      {FormatKind::fkBoolean, u"Only", u".", Variant(false), u""},
      {FormatKind::fkDateTime, u"yyyy-mm-dd", u".", Variant::FromDate(44197), u"2021-01-01"},
      {FormatKind::fkCustom, u"nobody", u".", Variant(7), u"7"},
      // Hostile format strings from files give the plain text conversion.
      {FormatKind::fkNumeric, u"%s", u".", Variant(5), u"5"},
      {FormatKind::fkNumeric, u"%n%n", u".", Variant(5), u"5"},
      {FormatKind::fkNumeric, u"%999999999d", u".", Variant(5), u"5"},
      {FormatKind::fkNumeric, u"%.999999999f", u".", Variant(5), u"5"},
      {FormatKind::fkNumeric, u"%", u".", Variant(5), u"5"},
      {FormatKind::fkDateTime, u"yyyy", u".", Variant(u"x"), u"x"},
  };
  // Each row gets a new Format, so no setting carries over from the row before. The processor
  // argument is null, which means these conversions must work from the format and the value alone.
  for (const Case& c : cases) {
    Format format;
    format.GetTypeFormat().SetKind(c.Kind);
    format.GetTypeFormat().SetFormatStr(c.FormatStr);
    format.GetTypeFormat().SetDecSeparator(c.Separator);
    EXPECT_EQ(format.FormatData(c.Value, nullptr), c.Expected) << core::U8(c.FormatStr);
  }
  // The width in "%5d" is skipped to reach the d. In "%s-d" the d is ordinary text after a
  // finished conversion and must not count. "%s %u" shows that the scan goes on past the first
  // conversion.
  EXPECT_TRUE(FormatHoldsIntegerConversion(u"%5d"));
  EXPECT_FALSE(FormatHoldsIntegerConversion(u"%s-d"));
  EXPECT_TRUE(FormatHoldsIntegerConversion(u"%s %u"));

  // For a null value the text comes from the processor's null caption, not from the format, which
  // is still at its initial settings here.
  BaseUniqueValues values(DataType::oldt_Integer);
  values.SetNullCaption(u"(none)");
  Format format;
  EXPECT_EQ(format.FormatData(Variant::Null(), &values.GetDataTypeProcessor()), u"(none)");
}

// The separator is placed between two copies of the value so that the result shows which separator
// reached the function.
core::String Doubled(const Variant& value, const core::String& separator) {
  return core::VariantToText(value) + separator + core::VariantToText(value);
}

TEST_F(OlapFormats, CustomRegistry) {
  CustomFormats& registry = CustomFormatsRegistry();
  // A name is registered once. Adding "twice" again returns the same index and replaces the
  // caption, so indexes already handed out stay valid.
  const int32_t at = registry.AddFormat(u"twice", u"Twice", Doubled, u"|");
  EXPECT_EQ(registry.AddFormat(u"twice", u"Two times", Doubled, u";"), at);
  EXPECT_EQ(registry.GetFormat(at)->Caption(), u"Two times");
  // Names are matched by exact case, and -1 means not found.
  EXPECT_EQ(registry.FindFormat(u"TWICE"), -1);
  Format format;
  format.GetTypeFormat().SetKind(FormatKind::fkCustom);
  format.GetTypeFormat().SetFormatStr(u"twice");
  format.GetTypeFormat().SetDecSeparator(u"/");
  // The function receives the separator of the format, "/", and not the ";" given at registration,
  // so 4 gives 4/4.
  EXPECT_EQ(format.FormatData(Variant(4), nullptr), u"4/4");
}

TEST_F(OlapFormats, DatePaths) {
  Format format;
  DateTimeConsts consts;
  // FormatDatePath takes the number stored for a path and not a date: month 1 is January. The
  // names come from the en_US settings made in SetUp.
  EXPECT_EQ(format.FormatDatePath(1, DateType::odt_Month, consts), u"January");
  format.GetDatePathFormat().SetMonthDisplayFormat(MonthDisplayFormat::mdf_Short);
  EXPECT_EQ(format.FormatDatePath(2, DateType::odt_Month, consts), u"Feb");
  // The short month setting does not touch weekdays, which still give the full name. The meaning
  // of day 1 depends on the constants: Sunday in the plain numbering, Monday once DayOfWeekISO8601
  // is set.
  EXPECT_EQ(format.FormatDatePath(1, DateType::odt_DayOfWeek, consts), u"Sunday");
  consts.DayOfWeekISO8601 = true;
  EXPECT_EQ(format.FormatDatePath(1, DateType::odt_DayOfWeek, consts), u"Monday");
  EXPECT_EQ(format.FormatDatePath(3, DateType::odt_Quarter, consts), u"Quarter 3");
  // A week code also tells which year the week belongs to: below 100 it is a week of the previous
  // year, 100 plus the week is the date's own year, and 200 is week 1 of the next year. So 53 and
  // 101 must not be shown as plain week numbers.
  EXPECT_EQ(format.FormatDatePath(53, DateType::odt_WeekNumber, consts), u"53 (Prev Year)");
  EXPECT_EQ(format.FormatDatePath(101, DateType::odt_WeekNumber, consts), u"1");
  EXPECT_EQ(format.FormatDatePath(200, DateType::odt_WeekNumber, consts), u"1 (Next Year)");
  EXPECT_EQ(format.FormatDatePath(2021, DateType::odt_Year, consts), u"2021");
  format.GetDatePathFormat().SetQuarterDisplayFormat(QuarterDisplayFormat::qdf_Custom);
  // A custom display with nothing assigned gives a message as its text and does not throw.
  EXPECT_EQ(format.FormatDatePath(3, DateType::odt_Quarter, consts), u"Custom format not assigned");
}

TEST_F(OlapFormats, XmlRoundTripAndEvents) {
  Format format;
  int changes = 0;
  // A change in either part is reported by the owning format, so the sender is the Format itself
  // and not the part whose setter was called.
  format.OnChange = [&](platform::components::Persistent& sender) {
    EXPECT_EQ(&sender, &format);
    ++changes;
  };
  // Five setter calls give four events, because setting fkNumeric a second time changes nothing
  // and stays silent.
  format.GetTypeFormat().SetKind(FormatKind::fkNumeric);
  format.GetTypeFormat().SetKind(FormatKind::fkNumeric);
  format.GetTypeFormat().SetFormatStr(u"%.3f");
  format.GetTypeFormat().SetDecSeparator(u",");
  format.GetDatePathFormat().SetWeekDayDisplayFormat(WeekDayDisplayFormat::wddf_Short);
  EXPECT_EQ(changes, 4);

  platform::storage::XMLDocument document;
  format.ToXML(document.Root());
  // Enum values are stored by name, and both parts of the format write their properties to the
  // same element.
  EXPECT_EQ(document.Root().GetProp(u"kind"), u"fkNumeric");
  EXPECT_EQ(document.Root().GetProp(u"WeekDayDisplayFormat"), u"wddf_Short");
  core::MemoryStream stream;
  document.SaveToStream(stream);
  // Saving leaves the position at the end, so the stream is rewound before it is read.
  stream.SetPosition(0);
  platform::storage::XMLDocument read;
  read.LoadFromStream(stream);
  Format back;
  int backChanges = 0;
  back.OnChange = [&](platform::components::Persistent&) { ++backChanges; };
  back.FromXML(read.Root());
  EXPECT_TRUE(back.Equal(&format));
  // Loading changes several settings but reports them as one change, unlike the separate setter
  // calls above.
  EXPECT_EQ(backChanges, 1);

  Format untouched;
  // An element marked with version 2 is skipped without an error, so the format keeps its initial
  // kind, fkText.
  read.Root().SetProp(u"Version", u"2");
  untouched.FromXML(read.Root());
  EXPECT_EQ(untouched.GetTypeFormat().Kind(), FormatKind::fkText);
  // The two parts are different types, and assigning one to the other throws.
  EXPECT_THROW(untouched.GetTypeFormat().Assign(untouched.GetDatePathFormat()),
               core::ConvertException);
}

TEST_F(OlapFormats, DefaultStoreAndProcessorFormats) {
  DefaultSettingsStore& store = DefaultSettings();
  // The store is shared, so the test begins from the defaults and puts them back at the end.
  store.SetDefaults();
  EXPECT_EQ(store.RowHeight(), 18);
  EXPECT_EQ(store.ColWidth(), 100);
  EXPECT_EQ(store.SliceSettings().XAxisSettings().GrandTotalPosition, TotalPosition::oltp_Before);
  EXPECT_EQ(store.SliceSettings().YAxisSettings().ShowTotalAs, ShowTotalAs::sta_AsTotal);
  EXPECT_EQ(store.SliceSettings().AxisFieldSettings().SortDirection, SortDirection::olsd_Asc);
  DefaultFormat& defaults = store.Format();
  EXPECT_EQ(defaults.DefaultFormatByType(DataType::oldt_Single)->GetTypeFormat().Kind(),
            FormatKind::fkText);
  EXPECT_EQ(defaults.DefaultFormatByType(DataType::oldt_BCD)->GetTypeFormat().FormatStr(),
            u"%2.2n");
  EXPECT_EQ(defaults.DefaultFormatByType(DataType::oldt_Integer)->GetTypeFormat().FormatStr(),
            u"%g");
  // Every default format shares the one date-path format.
  EXPECT_EQ(&defaults.DefaultFormatByType(DataType::oldt_Date)->GetDatePathFormat(),
            &defaults.GetDatePathFormat());

  // A processor without a format of its own shows the default; its own one is dropped
  // again when set equal to the default.
  BaseUniqueValues values(DataType::oldt_Double);
  DataTypeProcessor& p = values.GetDataTypeProcessor();
  // The pointers are compared, so this asks for the very object held by the defaults and not for
  // an equal copy.
  EXPECT_EQ(p.DisplayFormat(), defaults.DefaultFormatByType(DataType::oldt_Double));
  // The processor makes this value and also has to free it, which FreeUValue does once the
  // captions are checked.
  CommonUV* uv = p.NewUValue(nullptr);
  p.SetVariantValue(uv, Variant(1234.5));
  EXPECT_EQ(p.GetCaption(uv), u"1,234.50");
  Format own;
  own.GetTypeFormat().SetKind(FormatKind::fkNumeric);
  own.GetTypeFormat().SetFormatStr(u"%.1f");
  p.SetDisplayFormat(own);
  EXPECT_TRUE(p.HasDisplayFormat());
  // The caption is worked out on request from the format in force, so the same value now shows one
  // decimal and no thousands comma.
  EXPECT_EQ(p.GetCaption(uv), u"1234.5");
  p.SetDisplayFormat(*p.DefaultDisplayFormat());
  EXPECT_FALSE(p.HasDisplayFormat());
  p.FreeUValue(uv);

  // Copies of the defaults keep their settings when the store changes.
  DefaultFormat copy;
  copy.Assign(defaults);
  // This edits the shared store after the copy was taken. The copy must still hold the old string,
  // so Assign may not share the inner formats.
  defaults.FloatFormat().SetFormatStr(u"%.4f");
  EXPECT_EQ(copy.FloatFormat().FormatStr(), u"%2.2n");
  // Undoes the "%.4f" set above, which later users of the store would otherwise see.
  store.SetDefaults();
}

}  // namespace
}  // namespace qv::olap
