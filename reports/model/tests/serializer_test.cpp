// The template serializer: a fixture tree of test classes written byte for byte and read
// back, the attribute encodings as a table, floats under two locales, unknown classes,
// inherited templates, old variables, binary property data, single-object texts, the
// collection functions and the binary property stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/stream.h"
#include "platform/components/filer.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/text_functions.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/template_collections.h"
#include "reports/model/template/variables.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using platform::components::ClassInfo;
using platform::components::EnumInfo;
using platform::components::PropertyTable;

// Checks the XML form of a report tree in both directions against exact texts, then the binary
// values used beside it. TestWidget publishes its properties through a ClassInfo table, and
// BuildFixture puts three of them on a page so that links, nested objects and binary data meet in
// one template. SerializerTest registers the widget class and fixes the decimal separator before
// each test, since class lookup and written floats depend on them. SaveText uses the report's own
// save, LoadText the component base's load. The last two tests drive Writer and Reader without a
// serializer.
enum class TestLineStyle { Solid, Dash, Dot };
// The order has to match the name list in TestWidget's class info: Framed has the value 2 and is
// written as tkFramed. Reading accepts the number as well.
enum class TestKind { Plain, Bold, Framed };
// Each value is a bit position in the set, so A, B and C count 1, 2 and 4. The set of A and C is
// written as 5, and all three together give 7.
enum class TestOption { A, B, C };
using TestOptions = platform::components::EnumSet<TestOption>;

// A nested settings object.
class TestFrame : public platform::components::Persistent {
 public:
  // Both statics are built on the first call and live to the end of the program. The enum names
  // come first because the property table is built with them.
  static const ClassInfo& StaticClassInfo() {
    static const EnumInfo styles{u"TTestLineStyle", {u"lsSolid", u"lsDash", u"lsDot"}};
    // Attributes are written in the order of this table. Color and Style are left out at their
    // default of 0. Width has no default, so even an untouched frame is written with
    // Frame.Width="1".
    static const ClassInfo info(
        u"TTestFrame", &Persistent::StaticClassInfo(),
        PropertyTable<TestFrame>()
            .Integer(u"Color", &TestFrame::Color, &TestFrame::SetColor)
            .Default(0)
            .Enumeration(u"Style", styles, &TestFrame::Style, &TestFrame::SetStyle)
            .Default(0)
            .Float(u"Width", &TestFrame::Width, &TestFrame::SetWidth)
            .Take());
    return info;
  }
  // Callers that hold only a Persistent reference get the frame's own table through this override
  // and not the base class's.
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  int32_t Color() const { return color_; }
  void SetColor(int32_t v) { color_ = v; }
  TestLineStyle Style() const { return style_; }
  void SetStyle(TestLineStyle v) { style_ = v; }
  long double Width() const { return width_; }
  void SetWidth(long double v) { width_ = v; }

 private:
  int32_t color_ = 0;
  TestLineStyle style_ = TestLineStyle::Solid;
  long double width_ = 1;
};

// A view with a property of every kind and two properties of its own binary form.
class TestWidget : public View {
 public:
  explicit TestWidget(platform::components::Component* owner) : View(owner) {}
  static const ClassInfo& StaticClassInfo() {
    // One name for each TestKind value, in the same order; a swapped pair would change what
    // existing texts mean.
    static const EnumInfo kinds{u"TTestKind", {u"tkPlain", u"tkBold", u"tkFramed"}};
    static const EnumInfo options{u"TTestOptions", {u"toA", u"toB", u"toC"}};
    // Font, Frame and Lines hand out pointers to objects the widget keeps, and their properties
    // become dotted attributes such as Frame.Color. The widget's entries follow those inherited
    // from View, as the fixture text shows. The factory at the end lets a reader create a widget
    // from its class name.
    static const ClassInfo info(
        u"TTestWidget", &View::StaticClassInfo(),
        PropertyTable<TestWidget>()
            .Object(u"Font", [](TestWidget& w) { return &w.Font(); })
            .Object(u"Frame", [](TestWidget& w) { return &w.frame_; })
            .Object(u"Lines", [](TestWidget& w) { return &w.lines_; })
            .Enumeration(u"Kind", kinds, &TestWidget::Kind, &TestWidget::SetKind)
            .Default(0)
            .Set(u"Options", options, &TestWidget::Options, &TestWidget::SetOptions)
            .Default(0)
            .Float(u"Ratio", &TestWidget::Ratio, &TestWidget::SetRatio)
            .Reference<TestWidget>(u"Link", &TestWidget::Link, &TestWidget::SetLink)
            .String(u"Caption", &TestWidget::Caption, &TestWidget::SetCaption)
            .Boolean(u"Enabled", &TestWidget::Enabled, &TestWidget::SetEnabled)
            .Default(1)
            .Int64(u"Big", &TestWidget::Big, &TestWidget::SetBig)
            .Default(0)
            .Variant(u"Data", &TestWidget::Data, &TestWidget::SetData)
            .Method(u"OnClick")
            .Take(),
        platform::components::ComponentFactory<TestWidget>());
    return info;
  }
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Adds two values that have no entry in the property table; together they form the hexadecimal
  // PropData attribute. The last argument of each call says whether there is something to write,
  // so a widget with extra_ at 0 and an empty blob_ has no PropData.
  void DefineProperties(platform::components::Filer& filer) override {
    filer.DefineProperty(
        u"Extra", [this](platform::components::Reader& r) { extra_ = r.ReadInteger(); },
        [this](platform::components::Writer& w) { w.WriteInteger(extra_); }, extra_ != 0);
    // Reading takes everything the stream holds, so the blob keeps no length of its own here and
    // relies on being handed just its own bytes.
    filer.DefineBinaryProperty(
        u"Blob", [this](core::Stream& s) { blob_ = s.ReadToEnd(); },
        [this](core::Stream& s) { s.WriteBytes(blob_); }, !blob_.empty());
  }

  TestFrame& Frame() { return frame_; }
  platform::components::StringList& Lines() { return lines_; }
  TestKind Kind() const { return kind_; }
  void SetKind(TestKind v) { kind_ = v; }
  TestOptions Options() const { return options_; }
  void SetOptions(TestOptions v) { options_ = v; }
  long double Ratio() const { return ratio_; }
  void SetRatio(long double v) { ratio_ = v; }
  TestWidget* Link() const { return link_; }
  void SetLink(TestWidget* v) { link_ = v; }
  const String& Caption() const { return caption_; }
  void SetCaption(const String& v) { caption_ = v; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  int64_t Big() const { return big_; }
  void SetBig(int64_t v) { big_ = v; }
  const core::Variant& Data() const { return data_; }
  void SetData(const core::Variant& v) { data_ = v; }
  // Public, with blob_, because the tests set and compare both directly; neither is a published
  // property.
  int32_t extra_ = 0;
  std::vector<uint8_t> blob_;

 private:
  TestFrame frame_;
  platform::components::StringList lines_;
  TestKind kind_ = TestKind::Plain;
  TestOptions options_;
  long double ratio_ = 0;
  // A plain reference to another widget, not owned. While a template is read it can stay null
  // until the named widget exists.
  TestWidget* link_ = nullptr;
  String caption_;
  // Has to agree with the default of 1 in the table. An omitted Enabled attribute leaves this
  // starting value, so a mismatch would change the widget on a round trip.
  bool enabled_ = true;
  int64_t big_ = 0;
  core::Variant data_;
};

// Fixes the decimal separator for a test and restores the user's afterwards.
class DecimalSeparatorScope {
 public:
  // Changes settings shared by the process. The thousand separator is swapped too, so that the two
  // never become the same character: a decimal comma goes with a thousand point.
  explicit DecimalSeparatorScope(char16_t separator) {
    platform::text::FormatSettings f = platform::text::UserFormatSettings();
    f.DecimalSeparator = separator;
    f.ThousandSeparator = separator == u',' ? u'.' : u',';
    platform::text::SetUserFormatSettings(f);
  }
  // Goes back to the user's settings, not to those of an enclosing scope, so an inner scope has to
  // last until the test ends, as in the two-locale test.
  ~DecimalSeparatorScope() { platform::text::ResetUserFormatSettings(); }
};

class SerializerTest : public ::testing::Test {
 protected:
  // Without the registration a TTestWidget element could not be turned into an object and would be
  // reported as a class that cannot be found.
  void SetUp() override {
    platform::components::RegisterClass(TestWidget::StaticClassInfo());
    FindReportClass(u"TrpReport");
  }
  // A member and not a local of SetUp, so the point stays in force for the whole test body, where
  // texts such as Top="20.5" are compared.
  DecimalSeparatorScope separator_{u'.'};
};

std::string SaveText(Component& root) {
  core::MemoryStream stream;
  root.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

void LoadText(Component& root, const std::string& text) {
  core::MemoryStream stream(std::vector<uint8_t>(text.begin(), text.end()));
  // The component base's read: the report's own load adds a data page and checks
  // passwords, which these tests are not about.
  root.Component::LoadFromStream(stream);
}

// Report > Page1 > W1 (linked to W2, defined later), W2 > W3.
void BuildFixture(Report& report) {
  // Fixed dates keep the expected text the same on every run.
  report.GetReportOptions().CreateDate = 46000.5;
  report.GetReportOptions().LastChange = 46001.25;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  page->SetBounds(0, 0, 794, 1123);
  page->HGuides().Add(u"10");
  auto* w1 = new TestWidget(page);
  w1->SetName(u"W1");
  // 18.9 has no exact binary form and arrives as a double, yet it has to come out as 18.9 without
  // trailing digits.
  w1->SetBounds(10, 20.5L, 100, 18.9);
  platform::fonts::Font font;
  font.SetName(u"Courier New");
  // Written as Font.Height="-16": 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, with
  // the sign turned.
  font.SetSize(12);
  // Bold counts 1 and Italic 2, hence Font.Style="3" in the text.
  font.SetStyle({platform::fonts::FontStyle::Bold, platform::fonts::FontStyle::Italic});
  w1->SetFont(font);
  w1->Frame().SetColor(255);
  w1->Frame().SetStyle(TestLineStyle::Dot);
  w1->Frame().SetWidth(0.5);
  w1->Lines().Add(u"first");
  // Holds the characters that would break an attribute value: quote, ampersand and angle brackets.
  // They are written as numeric references and have to come back as typed.
  w1->Lines().Add(u"second \"quoted\" & <tagged>");
  w1->SetKind(TestKind::Framed);
  w1->SetOptions({TestOption::A, TestOption::C});
  w1->SetRatio(1.25L);
  // The line break must be written as &#13;&#10;, because an XML parser turns a plain break inside
  // an attribute into spaces. The umlauts stay as UTF-8.
  w1->SetCaption(u"Grüße\r\nzweite Zeile");
  w1->SetEnabled(false);
  // Beyond the range of 32 bits, so a value narrowed anywhere on the way would show.
  w1->SetBig(-9000000000LL);
  w1->SetData(core::Variant(u"v"));
  w1->extra_ = 300;
  w1->blob_ = {1, 2, 0xAB};
  auto* w2 = new TestWidget(page);
  w2->SetName(u"W2");
  // Left, Top and Right together give Anchors="7". W1 and W3 keep the anchors they start with and
  // get no such attribute.
  w2->SetAnchors({AnchorKind::Left, AnchorKind::Top, AnchorKind::Right});
  auto* w3 = new TestWidget(w2);
  w3->SetName(u"W3");
  // Links run both ways: W3 names a widget that already exists when it is read, W1 one that comes
  // later. Together they need references that are resolved after the objects are made.
  w3->SetLink(w1);
  w1->SetLink(w2);
}

// Lines joined with CR LF, as the writer ends them.
std::string CrLf(std::string_view text) {
  // Puts a CR before each LF. The input must have bare LF endings; an existing CR LF would get a
  // second CR.
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Kept with LF and passed through CrLf for the comparison. Untouched values are missing where a
// default is declared, so W2 has no Kind, Enabled or Big. Ratio="0" and Data="" remain because
// those properties declare none, while an empty Caption and a null Link are left out. Changing the
// order, the defaults or the number format changes this text.
const char kFixtureTemplate[] = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TrpReport Version="1.0.0" IniFile="\Software\QV Office\Reports" PreviewOptions.Buttons="364543" PreviewOptions.Zoom="1" PrintOptions.PrintOnSheet="0" ReportOptions.CreateDate="46000.5" ReportOptions.Description.Text="" ReportOptions.LastChange="46001.25" ScriptLanguage="DiraruRizazu" ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">
  <TrpReportPage Name="Page1" Font.Charset="1" Font.Color="0" Font.Height="-13" Font.Name="Arial" Font.Style="0" HGuides.Text="10" VGuides.Text="" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0" ColumnWidth="0" ColumnPositions.Text="" Frame.Typ="0">
    <TTestWidget Name="W1" AllowVectorExport="True" Left="10" Top="20.5" Width="100" Height="18.9" Font.Charset="1" Font.Color="-16777208" Font.Height="-16" Font.Name="Courier New" Font.Style="3" Frame.Color="255" Frame.Style="lsDot" Frame.Width="0.5" Lines.Text="first&#13;&#10;second &#34;quoted&#34; &#38; &#60;tagged&#62;" Kind="tkFramed" Options="5" Ratio="1.25" Link="W2" Caption="Grüße&#13;&#10;zweite Zeile" Enabled="False" Big="-9000000000" Data="v" PropData="054578747261032C0104426C6F620A030000000102AB"/>
    <TTestWidget Name="W2" Anchors="7" AllowVectorExport="True" Left="0" Top="0" Width="0" Height="0" Font.Charset="1" Font.Color="0" Font.Height="-13" Font.Name="Arial" Font.Style="0" Frame.Width="1" Lines.Text="" Ratio="0" Data="">
      <TTestWidget Name="W3" AllowVectorExport="True" Left="0" Top="0" Width="0" Height="0" Font.Charset="1" Font.Color="0" Font.Height="-13" Font.Name="Arial" Font.Style="0" Frame.Width="1" Lines.Text="" Ratio="0" Link="W1" Data=""/>
    </TTestWidget>
  </TrpReportPage>
</TrpReport>
)";

TEST_F(SerializerTest, FixtureTreeRoundTripsByteForByte) {
  Report report;
  BuildFixture(report);
  const std::string text = SaveText(report);
  EXPECT_EQ(text, CrLf(kFixtureTemplate));

  Report copy;
  LoadText(copy, text);
  EXPECT_EQ(copy.Errors().Count(), 0) << core::U8(copy.Errors().Text());
  auto* w1 = dynamic_cast<TestWidget*>(copy.FindObject(u"W1"));
  auto* w2 = dynamic_cast<TestWidget*>(copy.FindObject(u"W2"));
  auto* w3 = dynamic_cast<TestWidget*>(copy.FindObject(u"W3"));
  ASSERT_TRUE(w1 && w2 && w3);
  EXPECT_EQ(w1->Link(), w2);  // defined later in the file
  EXPECT_EQ(w3->Link(), w1);
  EXPECT_EQ(w3->Parent(), w2);
  EXPECT_EQ(w1->Font().Name(), u"Courier New");
  EXPECT_EQ(w1->Font().Size(), 12);
  // The text has no ParentFont attribute; reading the Font attributes is what switches it off.
  EXPECT_FALSE(w1->ParentFont());
  EXPECT_EQ(w1->Frame().Style(), TestLineStyle::Dot);
  EXPECT_EQ(w1->Lines().Count(), 2);
  EXPECT_EQ(w1->Lines().Strings(1), u"second \"quoted\" & <tagged>");
  EXPECT_EQ(w1->Options(), (TestOptions{TestOption::A, TestOption::C}));
  EXPECT_EQ(w1->Caption(), u"Grüße\r\nzweite Zeile");
  EXPECT_FALSE(w1->Enabled());
  EXPECT_EQ(w1->Big(), -9000000000LL);
  EXPECT_EQ(w1->extra_, 300);
  EXPECT_EQ(w1->blob_, (std::vector<uint8_t>{1, 2, 0xAB}));
  EXPECT_EQ(w1->Top(), 20.5L);
  // The loading state has to end with the load, for nested objects as well as for the root.
  EXPECT_FALSE(w1->IsLoading());
  // A second save catches whatever was read without an error but lost or changed, including
  // properties not checked one by one above.
  EXPECT_EQ(SaveText(copy), text);

  // The peer finds the template well-formed.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    test::TempDir dir;
    const String path = dir.Write(u"fixture.zrt", text);
    const std::string command = "xmllint --noout '" + core::U8(path) + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
}

TEST_F(SerializerTest, AttributeEncodings) {
  // A piece of attribute text, a predicate on the widget it was read into, and the number of
  // errors it must leave.
  struct Case {
    const char16_t* Attributes;
    std::function<bool(TestWidget&)> Check;
    int Errors;
  };
  // Names that match nothing are skipped without an error, and a name without a value ends the
  // text. A known name with a bad value adds one error, keeps the old value and does not stop the
  // rest: two bad Kinds count 2, and Caption is still read. Floats take point or comma and ignore
  // spaces, so 1 000.25 gives 1000.25. Tag="$10" is hexadecimal and gives 16. A character
  // reference past the Unicode range costs one error.
  const Case cases[] = {
      {u"Left=\"5\" Width", [](TestWidget& w) { return w.Left() == 5 && w.Width() == 0; }, 0},
      {u"Caption=\"a\" Bogus Left=\"7\"",  // "Bogus Left" is one name that matches nothing
       [](TestWidget& w) { return w.Caption() == u"a" && w.Left() == 0; }, 0},
      {u"Font.Name=\"Courier New\"",
       [](TestWidget& w) { return w.Font().Name() == u"Courier New"; }, 0},
      {u"Nope.Name=\"x\" Frame.Nope.Width=\"3\"",
       [](TestWidget& w) { return w.Frame().Width() == 1; }, 0},
      {u"Ratio=\"1,5\"", [](TestWidget& w) { return w.Ratio() == 1.5L; }, 0},
      {u"Ratio=\"1.5\"", [](TestWidget& w) { return w.Ratio() == 1.5L; }, 0},
      {u"Ratio=\"1 000.25\"", [](TestWidget& w) { return w.Ratio() == 1000.25L; }, 0},
      {u"Options=\"3\"",
       [](TestWidget& w) {
         // 3 is 1 + 2, the bits of A and B. In the next row 255 is cut down to the three bits that
         // have names, which leaves 7.
         return w.Options() == TestOptions{TestOption::A, TestOption::B};
       },
       0},
      {u"Options=\"255\"", [](TestWidget& w) { return w.Options().Bits() == 7; }, 0},
      {u"Kind=\"tkbold\"", [](TestWidget& w) { return w.Kind() == TestKind::Bold; }, 0},
      {u"Kind=\"2\"", [](TestWidget& w) { return w.Kind() == TestKind::Framed; }, 0},
      {u"Kind=\"tkNope\" Kind=\"9\" Caption=\"after\"",
       [](TestWidget& w) { return w.Kind() == TestKind::Plain && w.Caption() == u"after"; }, 2},
      {u"Ratio=\"abc\" Left=\"x\" Tag=\"$10\"", [](TestWidget& w) { return w.Tag() == 16; }, 2},
      {u"Frame.Style=\"lsDash\" Frame.Width=\"2.5\"",
       [](TestWidget& w) {
         return w.Frame().Style() == TestLineStyle::Dash && w.Frame().Width() == 2.5L;
       },
       0},
      {u"Lines.Text=\"a&#13;&#10;b\"", [](TestWidget& w) { return w.Lines().Count() == 2; }, 0},
      {u"l=\"3\" t=\"4\" w=\"5\" h=\"6\"",
       [](TestWidget& w) {
         // The short names set the same four properties as the long ones.
         return w.Left() == 3 && w.Top() == 4 && w.Width() == 5 && w.Height() == 6;
       },
       0},
      {u"Caption=\"&#60;&amp;&#62;\" Big=\"-9000000000\" Enabled=\"0\"",
       [](TestWidget& w) {
         // Numeric and named references both decode, and Enabled accepts 0 although the writer
         // puts out True and False.
         return w.Caption() == u"<&>" && w.Big() == -9000000000LL && !w.Enabled();
       },
       0},
      {u"  Caption = \"spaced\"", [](TestWidget& w) { return w.Caption() == u"spaced"; }, 0},
      {u"Caption=\"unterminated", [](TestWidget& w) { return w.Caption() == u"unterminated"; }, 0},
      {u"Caption=\"&#99999999;\" Left=\"1\"", [](TestWidget& w) { return w.Left() == 1; }, 1},
      {u"Link=\"Missing\" OnClick=\"Proc\"", [](TestWidget& w) { return !w.Link(); }, 0},
  };
  // Each row gets its own report, widget and serializer, so neither values nor errors carry over.
  // The report owns page and widget and frees them at the end of the round.
  for (const Case& c : cases) {
    Report report;
    auto* page = new ReportPage(&report);
    auto* widget = new TestWidget(page);
    XMLSerializer serializer;
    serializer.SetOwner(&report);
    // Takes bare attributes with no class name in front and fills an object that exists already.
    // The missing link target is not an error at this level; the link just stays null.
    serializer.ReadPersistentStr(&report, *widget, c.Attributes);
    EXPECT_TRUE(c.Check(*widget)) << core::U8(c.Attributes);
    EXPECT_EQ(serializer.Errors().Count(), c.Errors)
        << core::U8(c.Attributes) << ": " << core::U8(serializer.Errors().Text());
  }
}

TEST_F(SerializerTest, DefaultsAndFloatsUnderTwoLocales) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* widget = new TestWidget(page);
  widget->SetRatio(1.5L);
  widget->SetOptions({TestOption::A, TestOption::B});
  XMLSerializer serializer;
  serializer.SetOwner(&report);
  String text = serializer.ObjToXML(*widget, nullptr);
  EXPECT_NE(text.find(u" Ratio=\"1.5\""), String::npos);
  EXPECT_NE(text.find(u" Options=\"3\""), String::npos);
  EXPECT_EQ(text.find(u"Enabled"), String::npos);  // equal to its default
  // With this on, values equal to their default and empty strings are written too. Assign needs
  // that, since a value left out could not overwrite one in the target.
  serializer.SetSerializeDefaultValues(true);
  text = serializer.ObjToXML(*widget, nullptr);
  EXPECT_NE(text.find(u" Enabled=\"True\""), String::npos);
  EXPECT_NE(text.find(u" Kind=\"tkPlain\""), String::npos);
  EXPECT_NE(text.find(u" Caption=\"\""), String::npos);

  DecimalSeparatorScope comma(u',');
  XMLSerializer german;
  german.SetOwner(&report);
  // Written floats follow the decimal separator in force, so the 1.5 from above now comes out with
  // a comma.
  EXPECT_NE(german.ObjToXML(*widget, nullptr).find(u" Ratio=\"1,5\""), String::npos);
  // Reading does not depend on the locale: comma, point and a stray space all give 2.25, so a
  // template saved under one locale loads under another.
  for (const char16_t* value : {u"Ratio=\"2,25\"", u"Ratio=\"2.25\"", u"Ratio=\"2 .25\""}) {
    // Back to 0 each time, otherwise a failed read would pass on the value of the round before.
    widget->SetRatio(0);
    german.XMLToObj(value, *widget);
    EXPECT_EQ(widget->Ratio(), 2.25L) << core::U8(value);
  }
  EXPECT_EQ(german.Errors().Count(), 0);
}

TEST_F(SerializerTest, UnknownClassesAreCollectedAndTheRestLoads) {
  Report report;
  // Three errors are expected: the classes TBogus and TFont, and the bad Left of the memo. Child
  // is lost with its unknown parent, and RpCustomData without a handler is no error. The root's
  // Name is not taken over.
  LoadText(report, R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TrpReport Name="Ignored">
  <TrpReportPage Name="Page1">
    <TBogus Name="X"><TTestWidget Name="Child"/></TBogus>
    <TrpMemoView Name="Memo1" Text="a&#13;&#10;b" Left="oops"/>
    <TTestWidget Name="W1" Link="Memo1"/>
    <TFont Name="NotAComponent"/>
  </TrpReportPage>
  <RpCustomData Key="v"/>
</TrpReport>)");
  EXPECT_EQ(report.Name(), u"");
  EXPECT_NE(report.Errors().IndexOf(u"Cannot find class TBogus"), -1);
  EXPECT_NE(report.Errors().IndexOf(u"Cannot find class TFont"), -1);
  EXPECT_EQ(report.Errors().Count(), 3) << core::U8(report.Errors().Text());
  Component* page = report.FindObject(u"Page1");
  ASSERT_NE(page, nullptr);
  // Memo1 and W1: a bad attribute costs the memo only that attribute, not the object.
  EXPECT_EQ(page->ObjectCount(), 2);
  EXPECT_EQ(report.FindObject(u"Child"), nullptr);
  auto* memo = dynamic_cast<MemoView*>(report.FindObject(u"Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Memo().Count(), 2);
  // Not a test widget: the reference stays unresolved.
  EXPECT_EQ(dynamic_cast<TestWidget*>(report.FindObject(u"W1"))->Link(), nullptr);
}

TEST_F(SerializerTest, CustomDataGoesThroughTheReportsCallbacks) {
  Report report;
  // Gives the report one child, so the count of 1 at the end shows that the custom element did not
  // become an object.
  new ReportPage(&report);
  // Called during the save; whatever it sets on the item becomes the RpCustomData element, written
  // as the last child of the root.
  report.OnSaveCustomData = [](foundation::XMLItem& item) { item.SetProp(u"Key", u"v"); };
  const std::string text = SaveText(report);
  EXPECT_NE(text.find("  <RpCustomData Key=\"v\"/>\r\n</TrpReport>"), std::string::npos);
  Report copy;
  String seen;
  // The load hands the same element to this callback. Asking for key finds Key, as property names
  // are compared without case.
  copy.OnGetCustomData = [&seen](foundation::XMLItem& item) { seen = item.GetProp(u"key"); };
  LoadText(copy, text);
  EXPECT_EQ(seen, u"v");
  EXPECT_EQ(copy.ObjectCount(), 1);
}

TEST_F(SerializerTest, InheritedElementsReorderChildren) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  for (const char16_t* name : {u"A", u"B"}) {
    auto* w = new TestWidget(page);
    w->SetName(name);
    // Marks the widgets as coming from an ancestor template, as they would be when a derived
    // template is loaded over its parent.
    w->SetComponentStateFlag(platform::components::ComponentStateFlag::Ancestor, true);
  }
  page->SetComponentStateFlag(platform::components::ComponentStateFlag::Ancestor, true);
  // An inherited element finds its object by name and changes it in place; the order of the
  // elements becomes the order of the children. Gone matches nothing, so it is skipped together
  // with its child and without an error. C is a new object.
  LoadText(report, R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TrpReport>
  <inherited Name="Page1">
    <inherited Name="B" Caption="b"/>
    <inherited Name="Gone"><TTestWidget Name="Lost"/></inherited>
    <inherited Name="A"/>
    <TTestWidget Name="C"/>
  </inherited>
</TrpReport>)");
  // Three and not five: A and B were reused, not created again.
  ASSERT_EQ(page->ObjectCount(), 3);
  EXPECT_EQ(page->ObjectAt(0)->Name(), u"B");
  EXPECT_EQ(page->ObjectAt(1)->Name(), u"A");
  EXPECT_EQ(page->ObjectAt(2)->Name(), u"C");
  EXPECT_EQ(dynamic_cast<TestWidget*>(page->ObjectAt(0))->Caption(), u"b");
  EXPECT_EQ(report.FindObject(u"Lost"), nullptr);
  EXPECT_EQ(report.Errors().Count(), 0);
}

TEST_F(SerializerTest, InheritedTemplatesWriteOnlyDifferences) {
  auto parent = std::make_unique<Report>();
  BuildFixture(*parent);
  Report report;
  // The same tree as the parent's, so that each difference written below comes from the changes
  // that follow.
  BuildFixture(report);
  auto* w1 = dynamic_cast<TestWidget*>(report.FindObject(u"W1"));
  w1->SetCaption(u"changed");
  // A cleared link has to be written as nil. If it were left out like other null links, the
  // parent's link to W2 would apply again on loading.
  w1->SetLink(nullptr);
  auto* extra = new TestWidget(report.FindObject(u"Page1"));
  extra->SetName(u"W9");
  // The report takes over the parent, and the save compares each object with the parent's object
  // of the same name.
  report.SetParentReportObject(std::move(parent));
  const std::string text = SaveText(report);
  EXPECT_NE(text.find("<inherited Name=\"Page1\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<inherited Name=\"W1\" Link=\"nil\" Caption=\"changed\"/>"),
            std::string::npos)
      << text;
  // An unchanged object still gets an element with just its name, which keeps the order of the
  // children known to the reader.
  EXPECT_NE(text.find("<inherited Name=\"W3\"/>"), std::string::npos) << text;
  // W9 does not exist in the parent, so it is written under its class name with its full set of
  // attributes.
  EXPECT_NE(text.find("<TTestWidget Name=\"W9\" AllowVectorExport=\"True\" Left=\"0\""),
            std::string::npos);
  EXPECT_EQ(text.find("PropData"), std::string::npos);  // equal to the parent's
}

TEST_F(SerializerTest, VariablesOldEncodingAndSection) {
  Report report;
  // V1 and V2 hold their values in the older PropData form, V3 in the Value attribute. V4's data
  // breaks off, which leaves a null variable and no gap in the list. The section is found under
  // its lower-case name too.
  LoadText(report, R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TrpReport>
  <variables>
    <item Name="V1" PropData="0556616C75650600"/>
    <item Name="V2" PropData="0556616C7565060568656C6C6F"/>
    <item Name="V3" Value="plain"/>
    <item Name="V4" PropData="0556"/>
  </variables>
</TrpReport>)");
  Variables& v = report.GetVariables();
  ASSERT_EQ(v.Count(), 4);
  EXPECT_EQ(v.GetVariable(u"V1").AsString(), u"default");
  EXPECT_EQ(v.GetVariable(u"v2").AsString(), u"hello");
  EXPECT_EQ(v.GetVariable(u"V3").AsString(), u"plain");
  EXPECT_TRUE(v.GetVariable(u"V4").IsNull());
  // The section fills the report's variables and creates no component.
  EXPECT_EQ(report.ObjectCount(), 0);
  // Saving moves old variables to the current form: V1 was read from PropData and is written with
  // a Value attribute.
  const std::string text = SaveText(report);
  EXPECT_NE(text.find("  <Variables>\r\n    <item Name=\"V1\" Value=\"default\"/>"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("uin"), std::string::npos);
}

TEST_F(SerializerTest, DamagedPropertyDataIsDroppedSilently) {
  struct Case {
    const char16_t* PropData;
    int32_t Extra;
  };
  // Each text breaks in another way. What was read before the break is kept, as the 42 in the row
  // with the unknown property shows; what comes after it in the same PropData is dropped.
  const Case cases[] = {
      {u"05457874726102", 0},                     // the value's byte is missing
      {u"0445787472", 0},                         // the name runs past the end
      {u"04426C6F620AFFFFFFFF01", 0},             // a length far past the end
      {u"054578747261022A0542616467650201", 42},  // an unknown property stops the rest
      {u"05457874726102XX", 0},                   // not hexadecimal: zeros from there
  };
  for (const Case& c : cases) {
    Report report;
    auto* page = new ReportPage(&report);
    auto* widget = new TestWidget(page);
    XMLSerializer serializer;
    serializer.SetOwner(&report);
    // Caption stands behind the damaged attribute to show that the attributes after it are still
    // read.
    serializer.XMLToObj(u"PropData=\"" + String(c.PropData) + u"\" Caption=\"after\"", *widget);
    EXPECT_EQ(widget->extra_, c.Extra) << core::U8(c.PropData);
    EXPECT_EQ(widget->Caption(), u"after");
    EXPECT_EQ(serializer.Errors().Count(), 0);
  }
}

TEST_F(SerializerTest, SingleObjectTexts) {
  Report report;
  BuildFixture(report);
  Component* page = report.FindObject(u"Page1");
  auto* w1 = dynamic_cast<TestWidget*>(report.FindObject(u"W1"));
  XMLSerializer serializer;
  serializer.SetOwner(&report);
  const String text = serializer.WriteComponentStr(*w1);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text: the class name comes first, without an opening bracket.
  EXPECT_EQ(text.rfind(u"TTestWidget Name=\"W1\" AllowVectorExport=\"True\" Left=\"10\"", 0), 0u);
  // The text carries Name="W1". Renaming the source frees that name for the copy made from the
  // text; a name in use would be refused.
  w1->SetName(u"Old");
  // Spaces around the text are ignored.
  Component* made = serializer.ReadComponentStr(page, u"  " + text + u"  ");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Parent(), page);
  // The link is stored as a name and looked up in the report that receives the object, which finds
  // the existing W2.
  EXPECT_EQ(dynamic_cast<TestWidget*>(made)->Link(), report.FindObject(u"W2"));
  EXPECT_EQ(serializer.ReadComponentStr(page, u"   "), nullptr);
  EXPECT_EQ(serializer.ReadComponentStr(page, u"TNothing Name=\"Z\""), nullptr);
  EXPECT_EQ(serializer.Errors().IndexOf(u"Cannot find class TNothing"), 0);

  // Kept references, copied for later.
  Component* pending = serializer.ReadComponentStr(page, u"TTestWidget Link=\"W3\"", true);
  EXPECT_EQ(dynamic_cast<TestWidget*>(pending)->Link(), nullptr);
  std::vector<FixupItem> fixups;
  serializer.CopyFixupList(fixups);
  ASSERT_EQ(fixups.size(), 1u);
  EXPECT_EQ(fixups[0].Value, u"W3");

  core::MemoryStream stream;
  XMLSerializer streamed(&stream);
  streamed.SetOwner(&report);
  auto* w2 = dynamic_cast<TestWidget*>(report.FindObject(u"W2"));
  // Two components are written one after the other into the same stream. Each read has to stop at
  // the end of its own component, or the second would start in the wrong place.
  streamed.WriteComponent(*w2);
  streamed.WriteComponent(*w1);
  stream.SetPosition(0);
  Component* first = streamed.ReadComponent(page);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetAnchors().Bits(), 7u);
  Component* second = streamed.ReadComponent(page);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(dynamic_cast<TestWidget*>(second)->Caption(), w1->Caption());
}

// A text prepared once and read with further attributes makes the object the whole text
// makes, with the same errors: plain properties, nested and special attributes, bad
// values, references, texts that break off and classes that cannot be found.
TEST_F(SerializerTest, PreparedTextsReadAsTheWholeText) {
  Report report;
  BuildFixture(report);
  auto* w1 = dynamic_cast<TestWidget*>(report.FindObject(u"W1"));
  // Has no owner and lives on the stack; it only serves as a source of text.
  MemoView memo(nullptr);
  memo.SetBounds(4, 5, 60, 20);
  memo.SetText(u"a [b] & <c>");
  memo.SetHAlign(HAlign::haRight);
  // 15 sets the four lowest flags, 1 + 2 + 4 + 8.
  memo.GetFrame().SetTyp(FrameTypes::FromBits(15));
  memo.Font().SetStyle({platform::fonts::FontStyle::Bold});
  XMLSerializer writer;
  writer.SetOwner(&report);
  const String widget = writer.WriteComponentStr(*w1);
  const String memoText = writer.WriteComponentStr(memo);
  // The third text contains the default values too, so the prepared form also meets attributes
  // that change nothing.
  writer.SetSerializeDefaultValues(true);
  const String memoAll = writer.WriteComponentStr(memo);
  // Head is prepared once, More is added at each read. The split falls at awkward places on
  // purpose: inside a quoted value, between a name and its equals sign, after a space, or with
  // nothing in More.
  struct Case {
    String Head, More;
  } cases[] = {
      {widget, u" Left=\"3\" Caption=\"x &amp; y\" Link=\"W2\""},
      {memoText, u" l=\"5\" t=\"6\" w=\"70\" h=\"20\" x=\"Row 1\""},
      {memoAll, u"l=\"1,5\" Frame.Width=\"2\" HAlign=\"haCenter\" Text=\"t\"  "},
      {u"TTestWidget Kind=\"tkNone\" Ratio=\"abc\" Big=\"1.5\" Options=\"9\" Unknown=\"1\" "
       u"Enabled=\"0\" Data=\"d\" OnClick=\"x\" Frame.Style=\"2\"",
       u" Kind=\"1\""},
      {u"TTestWidget Caption=\"a\" ", u"Ratio=\"2\""},
      {u" TTestWidget Caption=\"a\"", u"Ratio=\"2\""},
      {u"TTestWidget Caption=\"a", u"Ratio=\"2\""},
      {u"TTestWidget Caption", u"=\"2\""},
      {u"TTestWidget =\"1\"", u"Ratio=\"2\""},
      {u"TTestWidget", u" Caption=\"only\""},
      {u"TNothing Caption=\"a\"", u"Ratio=\"2\""},
      // Nested objects: a fill replaced by FillType before and after its attributes,
      // lines of the frame, bad values and names no nested object has.
      {u"TrpMemoView FillType=\"ftGradient\" Fill.StartColor=\"255\" "
       u"Fill.GradientStyle=\"1\" Font.Name=\"Courier &amp; Co\" Font.Style=\"1\" "
       u"Frame.Typ=\"15\" Frame.LeftLine.Color=\"16711680\" Frame.TopLine.Width=\"2,5\" "
       u"Frame.Width=\"1.5\"",
       u" Fill.EndColor=\"65280\" FillType=\"ftBrush\" Fill.BackColor=\"7\""},
      {u"TrpMemoView Fill.BackColor=\"12\" Fill.StartColor=\"3\" Frame.Width=\"abc\" "
       u"Frame.Style=\"fsNothing\" Frame.Nothing=\"1\" Nothing.Width=\"2\" "
       u"Frame.LeftLine.Nothing.Width=\"1\" Font.Text=\"x\" Frame.PropData=\"00\" "
       u"Font.Height=\"-20\"",
       u" FillType=\"ftGlass\""},
      // Names and texts: a text object's, another object's, a name no identifier.
      {u"TrpMemoView Name=\"Memo1\" Text=\"a &amp; [b]\"", u" u=\"c\" Name=\"Memo2\""},
      {u"TTestWidget Name=\"W9\" Text=\"a &amp; b\"", u" Caption=\"c\""},
      {u"TrpMemoView Name=\"1 x\" Text=\"t\"", u""},
      // A text set again at once by the attributes that follow, or not at once.
      {u"TrpMemoView Text=\"a\"", u"x=\"b &amp; c\""},
      {u"TrpMemoView Text=\"a\" Name=\"M3\"", u" u=\"b\""},
      {u"TrpMemoView Text=\"a\"", u" Name=\"M4\" u=\"b"},
      {u"TrpMemoView Text=\"a\"", u"u"},
      // Values an object just made holds, held again after a change, or held no more.
      {u"TrpMemoView Font.Name=\"Courier\" Left=\"7\" Font.Name=\"Arial\" Left=\"0\" "
       u"Top=\"-0\" Frame.Typ=\"0\" Font.Height=\"-13\" ParentFont=\"True\" HAlign=\"haLeft\"",
       u" l=\"0\""},
      {u"TrpMemoView ParentFont=\"False\" Font.Charset=\"1\" Font.Color=\"0\" Width=\"0\"",
       u" w=\"5\""},
  };
  // Turns the result into a text for comparison and deletes it, so each component made below is
  // freed here. A class that cannot be found gives null, which becomes (none) and can be compared
  // like the rest.
  const auto written = [](Component* c) {
    if (!c) return String(u"(none)");
    XMLSerializer all;
    // Default values are included, so a property that only one of the two ways sets back to its
    // default is not overlooked.
    all.SetSerializeDefaultValues(true);
    String text = all.WriteComponentStr(*c);
    delete c;
    return text;
  };
  for (const Case& c : cases) {
    // Separate serializers keep the errors of the two ways apart.
    XMLSerializer whole, prepared;
    whole.SetOwner(&report);
    prepared.SetOwner(&report);
    // The reference result: both parts joined by a space and read in one go.
    const String expected = written(whole.ReadComponentStr(nullptr, c.Head + u" " + c.More));
    const auto once = XMLSerializer::PrepareAttributes(c.Head);
    // Two reads from the same prepared text: the first must neither use it up nor leave anything
    // from More in it.
    for (int read = 0; read < 2; ++read)
      EXPECT_EQ(written(prepared.ReadComponentStr(nullptr, *once, c.More)), expected)
          << core::U8(c.Head);
    // Equal although prepared reads twice and whole once, so a message repeated by the second read
    // must not be listed again.
    EXPECT_EQ(prepared.Errors().Text(), whole.Errors().Text()) << core::U8(c.Head);
  }
}

TEST_F(SerializerTest, AssignCopiesThroughTheSerializer) {
  Report report;
  BuildFixture(report);
  Report other;
  auto* target = new ReportPage(&other);
  target->SetName(u"Target");
  // A child that is there before the copy. It has to disappear, or the count below would be 3 and
  // not 2.
  new TestWidget(target);
  target->AssignAll(dynamic_cast<ReportPage*>(report.FindObject(u"Page1")));
  EXPECT_EQ(target->Name(), u"Target");  // the root keeps its name
  EXPECT_EQ(target->HGuides().Text(), u"10\r\n");
  ASSERT_EQ(target->ObjectCount(), 2);
  auto* w1 = dynamic_cast<TestWidget*>(other.FindObject(u"W1"));
  ASSERT_NE(w1, nullptr);
  // The link points to the W2 copied into this report, not to the W2 of the source.
  EXPECT_EQ(w1->Link(), other.FindObject(u"W2"));
  EXPECT_EQ(other.Errors().Count(), 0);

  // Assign copies the properties only (default values too) and leaves no children.
  auto* source = dynamic_cast<TestWidget*>(report.FindObject(u"W1"));
  auto* plain = new TestWidget(target);
  plain->SetCaption(u"overwritten");
  // An empty caption is normally left out of the text. Assign has to write it all the same,
  // otherwise the target would keep its old caption.
  source->SetCaption(u"");
  plain->Assign(*source);
  EXPECT_EQ(plain->Caption(), u"");
  EXPECT_EQ(plain->Ratio(), 1.25L);
  // The name is not copied, which avoids a clash with the source.
  EXPECT_EQ(plain->Name(), u"");
  auto* holder = new TestWidget(target);
  new TestWidget(holder);
  holder->Assign(*source);
  EXPECT_EQ(holder->ObjectCount(), 0);
  // The copy of W2's child is a new object: the other report's W3 stays as it is, and
  // the copy's name, taken there, is refused.
  Component* existing = other.FindObject(u"W3");
  Component* original = report.FindObject(u"W2");
  // Marks W2 as its own original, so that the link to an original, checked at the end, has a value
  // to pass on.
  original->SetOriginalComponent(original);
  // Copies the child as well as the properties; plain Assign above leaves the target without
  // children.
  holder->AssignAllWithOriginals(original);
  ASSERT_EQ(holder->ObjectCount(), 1);
  EXPECT_NE(holder->ObjectAt(0), existing);
  EXPECT_EQ(existing->Parent(), other.FindObject(u"W2"));
  EXPECT_EQ(holder->ObjectAt(0)->Name(), u"");
  EXPECT_NE(other.Errors().IndexOf(u"Duplicate name"), -1);
  EXPECT_EQ(holder->OriginalComponent(), original);
  platform::fonts::Font font;
  // A font cannot take its values from a widget; the mismatch has to end in an exception and not
  // in a silent partial copy.
  EXPECT_THROW(plain->Font().Assign(*plain), core::ConvertException);
}

TEST_F(SerializerTest, CollectionsInTheBinaryStream) {
  Variables variables;
  // The literal is split because a hexadecimal escape takes every hex digit that follows: "\x01A"
  // in one piece would be the single character 0x1A.
  variables.SetVariable(u"A", core::Variant(u"x\x01"
                                            u"A"));
  variables.SetVariable(u"B", core::Variant(int32_t{5}));
  Report report;
  // The platform's collection form; string variants decode character 1.
  {
    core::MemoryStream stream;
    platform::components::Writer writer(stream);
    // The report is not in its writing state here, so this call picks the binary form, in which B
    // stays an integer.
    WriteCollection(variables, writer, &report);
    stream.SetPosition(0);
    platform::components::Reader reader(stream);
    Variables copy;
    ReadCollection(copy, reader, &report);
    ASSERT_EQ(copy.Count(), 2);
    // Character 1 and the A after it come back as one character, U+00C1, which is 0x41 + 0x80. The
    // x in front is not touched.
    EXPECT_EQ(copy.GetVariable(u"A").AsString(), u"x\u00C1");
    EXPECT_EQ(copy.GetVariable(u"B").AsInteger(), 5);
    // The read has to stop exactly at the end of the collection, since other values may follow it
    // in a stream.
    EXPECT_TRUE(reader.AtEnd());
  }
  // While the report is written: a list of attribute texts.
  {
    core::MemoryStream stream;
    platform::components::Writer writer(stream);
    // This flag selects the form WriteCollection uses. It is switched off again before the read,
    // so ReadCollection has to recognise the list from the stream itself.
    report.SetIsWriting(true);
    WriteCollection(variables, writer, &report);
    report.SetIsWriting(false);
    EXPECT_EQ(stream.Data()[0], static_cast<uint8_t>(platform::components::ValueType::List));
    stream.SetPosition(0);
    platform::components::Reader reader(stream);
    Variables copy;
    ReadCollection(copy, reader, &report);
    ASSERT_EQ(copy.Count(), 2);
    // Attribute texts carry no type, so the integer 5 returns as a string.
    EXPECT_EQ(copy.GetVariable(u"B").AsString(), u"5");
  }
  // A settings object as one string.
  {
    // Goes the other way from the dotted attributes: the frame's properties travel together in one
    // string value.
    TestFrame frame;
    frame.SetStyle(TestLineStyle::Dash);
    core::MemoryStream stream;
    platform::components::Writer writer(stream);
    WritePersistent(frame, writer);
    stream.SetPosition(0);
    platform::components::Reader reader(stream);
    TestFrame copy;
    ReadPersistent(copy, reader, &report);
    EXPECT_EQ(copy.Style(), TestLineStyle::Dash);
  }
}

TEST(ReportFiler, PropertiesAndListsRoundTrip) {
  foundation::WideStrings lines;
  lines.Add(u"plain");
  lines.Add(u"Ünïcode ☃");
  TestFrame frame;
  // Needs more than 16 bits. All three frame values differ from their defaults; one left out by
  // the writer would upset the fixed number of property reads below.
  frame.SetColor(-70000);
  frame.SetStyle(TestLineStyle::Dot);
  frame.SetWidth(2.5L);
  core::MemoryStream stream;
  platform::components::Writer writer(stream);
  // The values stand in the stream without any index, so the reads below must follow the order of
  // these writes exactly.
  writer.WriteDefinedProperties(lines);
  writer.WriteProperties(frame);
  // One third has no exact binary form, so equality holds only if the full long double precision
  // is stored.
  writer.WriteFloat(1.0L / 3);
  writer.WriteVariant(core::Variant::FromCurrency(12345));
  writer.WriteIdent(u"nil");
  // Too long for a length kept in one byte, which ends at 255, so the long string form is needed.
  writer.WriteString(std::u16string(300, u'x'));
  // Elements of different types in one array: each has to bring its own type along.
  writer.WriteVariant(core::Variant::FromArray(
      {core::Variant(int32_t{1}), core::Variant::FromInt8(-2), core::Variant(u"a")}));
  stream.SetPosition(0);
  platform::components::Reader reader(stream);
  foundation::WideStrings copy;
  reader.ReadProperty(copy);
  EXPECT_TRUE(copy.Equals(lines));
  TestFrame frameCopy;
  // One call reads one property: Color, Style and Width. A fourth would run into the float that
  // follows.
  for (int i = 0; i < 3; ++i) reader.ReadProperty(frameCopy);
  EXPECT_EQ(frameCopy.Color(), -70000);
  EXPECT_EQ(frameCopy.Style(), TestLineStyle::Dot);
  EXPECT_EQ(frameCopy.Width(), 2.5L);
  EXPECT_EQ(reader.ReadFloat(), 1.0L / 3);
  EXPECT_EQ(reader.ReadVariant().AsCurrency(), 12345);
  EXPECT_EQ(reader.ReadIdent(), u"nil");
  EXPECT_EQ(reader.ReadString().size(), 300u);
  const core::Variant array = reader.ReadVariant();
  ASSERT_TRUE(array.IsArray());
  ASSERT_EQ(array.AsArray().size(), 3u);
  EXPECT_EQ(array.AsArray()[1].AsInteger(), -2);
  EXPECT_EQ(array.AsArray()[2].AsString(), u"a");
  EXPECT_TRUE(reader.AtEnd());

  // The older UTF-8 list form of wide strings.
  const uint8_t utf8[] = {4, 'U', 'T', 'F', '8', 1, 6, 2, 0xC3, 0xBC, 0};
  core::MemoryStream old(utf8, sizeof utf8);
  platform::components::Reader oldReader(old);
  // copy still holds two lines from above; a single line afterwards shows that the read replaces
  // the contents.
  oldReader.ReadProperty(copy);
  EXPECT_EQ(copy.Text(), u"ü\r\n");
}

TEST(ReportFiler, DamagedStreamsFailTheRead) {
  using V = platform::components::ValueType;
  // Each value in the stream starts with a byte for its type.
  auto tag = [](V v) { return static_cast<uint8_t>(v); };
  // Lengths larger than the data that follows, a list that is never closed, a type byte outside
  // the known range, numbers cut short and an empty stream. Each has to end in a ReadError, never
  // in a read past the end.
  const std::vector<std::vector<uint8_t>> cases = {
      {tag(V::String), 10, 'a'},
      {tag(V::LString), 0xFF, 0xFF, 0xFF, 0xFF},
      {tag(V::WString), 5, 0, 0, 0, 'a', 0},
      {tag(V::Binary), 0x10, 0, 0, 0},
      {tag(V::List), tag(V::Int8)},
      {99},
      {tag(V::Int32), 1, 2},
      {tag(V::Extended), 1, 2, 3},
      {},
  };
  for (const auto& bytes : cases) {
    core::MemoryStream stream(bytes);
    platform::components::Reader reader(stream);
    EXPECT_THROW(reader.SkipValue(), platform::components::ReadError);
  }
  // Two hundred lists opened inside one another and none closed; deep nesting has to fail with the
  // same exception as the short texts.
  std::vector<uint8_t> deep(200, tag(V::List));
  core::MemoryStream stream(deep);
  platform::components::Reader reader(stream);
  EXPECT_THROW(reader.SkipValue(), platform::components::ReadError);
  // A property name that no property has.
  const uint8_t unknown[] = {3, 'N', 'o', 'p', tag(V::Int8), 1};
  core::MemoryStream unknownStream(unknown, sizeof unknown);
  platform::components::Reader unknownReader(unknownStream);
  TestFrame frame;
  // Stricter than the XML attributes, where an unknown name is passed over: here the name fails
  // the read with an exception.
  EXPECT_THROW(unknownReader.ReadProperty(frame), platform::components::ReadError);
}

}  // namespace
}  // namespace qv::report
