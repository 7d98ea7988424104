// The file form of report XML: the writer's layout, reading back, partial loading and
// unloading, saving through a temporary file, malformed input, the forgiving reader and
// xmllint as a peer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/storage/xml_item_codecs.h"
#include "platform/storage/xml_item_reader_writer.h"
#include "platform/storage/xml_items.h"
#include "tests/support/byte_mutator.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::storage {
namespace {

std::string Save(XMLDocument& doc) {
  core::MemoryStream ms;
  doc.SaveToStream(ms);
  return std::string(ms.Data().begin(), ms.Data().end());
}

void Load(XMLDocument& doc, std::string_view bytes, bool partial = false) {
  doc.LoadFromStream(std::make_unique<core::MemoryStream>(bytes.data(), bytes.size()), partial);
}

constexpr std::string_view kHeader = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)";

TEST(XMLFile, FourLineFixtureIndentedAndOnOneLine) {
  XMLDocument doc;
  doc.Root().SetName(u"report");
  doc.Root().Add(u"page")->SetProp(u"Name", u"P1");
  doc.SetAutoIndent(true);
  EXPECT_EQ(Save(doc),
            std::string(kHeader) + "\r\n<report>\r\n  <page Name=\"P1\"/>\r\n</report>\r\n");
  doc.SetAutoIndent(false);
  EXPECT_EQ(Save(doc), std::string(kHeader) + "<report><page Name=\"P1\"/></report>");
}

TEST(XMLFile, ValuesNamesAndCommentsRoundTrip) {
  XMLDocument doc;
  doc.Root().SetName(u"r");
  XMLItem* v = doc.Root().Add(u"v");
  v->SetValue(u"a < b & \u0416\r\nline");
  v->SetProp(u"t", u"\u20AC \"q\"");
  doc.SetAutoIndent(true);
  const std::string saved = Save(doc);
  EXPECT_NE(
      saved.find(
          "  <v t=\"\xE2\x82\xAC &#34;q&#34;\">a &#60; b &#38; \xD0\x96&#13;&#10;line</v>\r\n"),
      std::string::npos);
  XMLDocument back;
  Load(back, saved);
  ASSERT_EQ(back.Root().Count(), 1);
  EXPECT_EQ(back.Root()[0]->Value(), u"a < b & \u0416\r\nline");
  EXPECT_EQ(back.Root()[0]->GetProp(u"T"), u"\u20AC \"q\"");

  // Comments anywhere between tags; a comment closed by "--->" goes on; names and end
  // tags match without regard to case.
  XMLDocument c;
  Load(c, std::string(kHeader) +
              "<!-- a --><R><!-- x ---> still comment --><Item a=\"1\"/>  <!---->"
              "<sub>text</SUB></r>");
  EXPECT_EQ(c.Root().Name(), u"R");
  ASSERT_EQ(c.Root().Count(), 2);
  EXPECT_EQ(c.Root()[0]->Name(), u"Item");
  EXPECT_EQ(c.Root()[0]->GetProp(u"a"), u"1");
  EXPECT_EQ(c.Root()[1]->Value(), u"text");
  EXPECT_FALSE(c.OldVersion());
}

TEST(XMLFile, OldHeaderReadsAnsiText) {
  XMLDocument doc;
  Load(doc, "<?xml version=\"1.0\"?><r a=\"\xE9\">\x80</r>");
  EXPECT_TRUE(doc.OldVersion());
  EXPECT_EQ(doc.Root().GetProp(u"a"), u"\u00E9");
  EXPECT_EQ(doc.Root().Value(), u"\u20AC");
  Load(doc, "<?xml version=\"1.0\" standalone=\"yes\"?><r a=\"\xC3\xA9\"/>");
  EXPECT_FALSE(doc.OldVersion());
  EXPECT_EQ(doc.Root().GetProp(u"a"), u"\u00E9");
  // A header that ends where its version would start names no version.
  Load(doc, "<?xml version=><r/>");
  EXPECT_FALSE(doc.OldVersion());
  EXPECT_EQ(doc.Root().Name(), u"r");
}

TEST(XMLFile, EachInvalidFormatCase) {
  std::string deep = std::string(kHeader);
  for (int i = 0; i <= kMaxXMLDepth; ++i) deep += "<a>";
  const std::string cases[] = {
      "<r/>",                                   // no header
      std::string(kHeader) + "<r><a<",          // the end after a '<' inside a tag
      std::string(kHeader) + "<r><a b=\"1\"",   // the end inside a tag
      std::string(kHeader) + "<r><a></b></r>",  // wrong end tag
      std::string(kHeader) + "<r><a/><b>",      // elements still open at the end
      std::string(kHeader) + "<r><a/>",         // cut after a complete element
      std::string(kHeader) + "<r><a//></r>",    // a name that ends in '/'
      std::string(kHeader) + "<r><a b//></r>",  // attributes that end in '/'
      std::string(kHeader) + "<r><a/ b/></r>",  // the end before the attributes
      deep,                                     // nested too deep
  };
  for (const std::string& bytes : cases) {
    XMLDocument doc;
    try {
      Load(doc, bytes, true);
      ADD_FAILURE() << bytes.substr(0, 80);
    } catch (const InvalidXMLException& e) {
      EXPECT_EQ(e.Message(), u"Invalid file format");
    }
  }
  // Text outside the root and an unterminated comment at the end are accepted.
  XMLDocument ok;
  Load(ok, std::string(kHeader) + "junk<r/>tail<!-- open");
  EXPECT_EQ(ok.Root().Name(), u"r");
}

// One reader, two forms: each dialect option against the item files' default on one input.
TEST(XMLFile, ReaderDialectOptions) {
  // The tree read from the bytes as name[text]{value}(children), or "invalid".
  auto read = [](std::string_view bytes, const XMLReaderDialect& dialect) {
    core::MemoryStream stream(bytes.data(), bytes.size());
    XMLReader reader(stream);
    reader.SetDialect(dialect);
    XMLItem root;
    try {
      reader.ReadHeader();
      reader.ReadRootItem(root, false);
    } catch (const InvalidXMLException&) {
      return std::string("invalid");
    }
    std::string out;
    std::function<void(const XMLItem&)> write = [&](const XMLItem& item) {
      out += core::U8(item.Name()) + "[" + core::U8(item.Text()) + "]";
      if (!item.Value().empty()) out += "{" + core::U8(item.Value()) + "}";
      if (item.Unloadable()) out += "!";
      if (item.Count() == 0) return;
      out += "(";
      for (int32_t i = 0; i < item.Count(); ++i) write(*item[i]);
      out += ")";
    };
    write(root);
    return out;
  };
  struct Case {
    const char* Bytes;
    void (*Set)(XMLReaderDialect&);
    const char* Default;
    const char* WithOption;
  };
  const Case cases[] = {
      {"<r>v<a/></r>", [](XMLReaderDialect& d) { d.Values = false; }, "r[](a[]{v})", "r[](a[])"},
      {"<r><a ld=\"0\" x=\"1\"><b/></a></r>", [](XMLReaderDialect& d) { d.UnloadMarkers = false; },
       "r[](a[x=\"1\"]!)", "r[](a[ld=\"0\" x=\"1\"](b[]))"},
      {"<r\tx=\"1\"\r\n y=\"2\"\t></r \t>", [](XMLReaderDialect& d) { d.AnyBlank = true; },
       "invalid", "r[x=\"1\"\r\n y=\"2\"]"},
      {"<r><?pi?></?pi?></r>", [](XMLReaderDialect& d) { d.SkipDeclarations = false; }, "invalid",
       "r[](?pi?[])"},
      {"<r>< x=\"1\"/></r>", [](XMLReaderDialect& d) { d.EmptyNames = true; }, "invalid",
       "r[]([x=\"1\"])"},
      {"<r><!-- a ---><a/><!-- b --></r>", [](XMLReaderDialect& d) { d.StrictComments = true; },
       "r[]", "r[](a[])"},
      {"<!-- open", [](XMLReaderDialect& d) { d.StrictComments = true; }, "[]", "invalid"},
      {"<r><a/ b><c//></r>", [](XMLReaderDialect& d) { d.AnySlashCloses = true; }, "invalid",
       "r[](a[b]c/[])"},
      {"<a><a><a></a></a></a>", [](XMLReaderDialect& d) { d.MaxDepth = 2; }, "a[](a[](a[]))",
       "invalid"},
      {"<r><a x<>y<<< ><b/></a><c d<//><n<<m/><o p=\"1<2\"/></r>",
       [](XMLReaderDialect& d) { d.EscapedBytes = false; },
       "r[](a[x>y< ](b[])c[d/]n<m[]o[p=\"1<2\"])", "invalid"},
  };
  for (const Case& c : cases) {
    const std::string bytes = std::string(kHeader) + c.Bytes;
    EXPECT_EQ(read(bytes, XMLReaderDialect()), c.Default) << c.Bytes;
    XMLReaderDialect dialect;
    c.Set(dialect);
    EXPECT_EQ(read(bytes, dialect), c.WithOption) << c.Bytes;
  }
}

// Attribute texts whose last bytes the tag's form would take (a final '/' closes, one final
// blank is dropped) or that hold '<' or '>', and names that hold blanks, '<' or '>', end in
// '/' or start with '?', read back as saved, on elements of every kind.
TEST(XMLFile, TagBytesOfTextsAndNamesKeepThroughSaveAndLoad) {
  struct Case {
    const char16_t* Name;
    const char16_t* Text;
  };
  const Case cases[] = {{u"e", u"a/"},
                        {u"e", u"a "},
                        {u"e", u"a//"},
                        {u"e", u"a/ "},
                        {u"e", u"a  "},
                        {u"e", u"/"},
                        {u"e", u" "},
                        {u"e", u"x<y>z/"},
                        {u"e/", u""},
                        {u"e/", u"a/"},
                        {u"e f ", u"a "},
                        {u"<e>", u"<"},
                        {u"?e", u"a"},
                        // Texts that hold what the reader would take for the unload marker.
                        {u"e", u"ld=\"0\""},
                        {u"e", u"a LD=\"0\" b"},
                        {u"e", u"a=\"1\" ld=\"0\"/"},
                        {u"e ld=\"0\"", u"lD=\"0\"ld=\"0\""}};
  enum Kind { kBare, kValue, kChildren, kUnloadable };
  for (const Case& c : cases) {
    const char16_t* text = c.Text;
    XMLDocument doc;
    doc.Root().SetName(u"r");
    for (int kind = kBare; kind <= kUnloadable; ++kind) {
      XMLItem* e = doc.Root().Add(c.Name);
      e->SetText(text);
      if (kind == kValue) e->SetValue(u"v");
      if (kind >= kChildren) e->Add(u"c");
      if (kind == kUnloadable) e->SetUnloadable(true);
    }
    for (bool indent : {false, true}) {
      doc.SetAutoIndent(indent);
      const std::string saved = Save(doc);
      XMLDocument back;
      try {
        Load(back, saved);
      } catch (const InvalidXMLException&) {
        ADD_FAILURE() << saved;
        continue;
      }
      ASSERT_EQ(back.Root().Count(), 4) << saved;
      for (int kind = kBare; kind <= kUnloadable; ++kind) {
        const XMLItem& e = *back.Root()[kind];
        EXPECT_EQ(e.Name(), c.Name) << saved;
        EXPECT_EQ(e.Text(), text) << saved;
        EXPECT_EQ(e.Value(), kind == kValue ? u"v" : u"") << saved;
        EXPECT_EQ(e.Count(), kind >= kChildren ? 1 : 0) << saved;
        EXPECT_EQ(e.Unloadable(), kind == kUnloadable) << saved;
      }
    }
  }
  // Texts the form holds as they are keep the bytes files had before.
  XMLDocument plain;
  plain.Root().SetName(u"r");
  plain.Root().Add(u"e")->SetText(u"a ");
  XMLItem* marked = plain.Root().Add(u"e");
  marked->SetText(u"a/");
  marked->SetUnloadable(true);
  EXPECT_EQ(Save(plain), std::string(kHeader) + "<r><e a /><e a/ ld=\"0\"/></r>");
}

// A value made only of blanks reads back as saved; blanks around tags stay layout.
TEST(XMLFile, ValuesOfBlanksReadBackAsSaved) {
  const char16_t* values[] = {u" ", u"  ", u"\t", u" \t ", u"\x01"};
  for (const bool indent : {false, true}) {
    XMLDocument doc;
    doc.SetAutoIndent(indent);
    doc.Root().SetName(u"r");
    for (const char16_t* v : values) doc.Root().Add(u"e")->SetValue(v);
    const std::string saved = Save(doc);
    XMLDocument back;
    Load(back, saved);
    ASSERT_EQ(back.Root().Count(), static_cast<int32_t>(std::size(values))) << saved;
    for (int32_t i = 0; i < back.Root().Count(); ++i)
      EXPECT_EQ(back.Root()[i]->Value(), values[i]) << saved;
    EXPECT_EQ(back.Root().Value(), u"");
  }
  XMLDocument doc;
  doc.Root().SetName(u"r");
  doc.Root().Add(u"e")->SetValue(u" \t");
  doc.Root().Add(u"e")->SetValue(u" a ");
  EXPECT_EQ(Save(doc), std::string(kHeader) + "<r><e>&#32;\t</e><e> a </e></r>");
}

// The reader gives an element with children the text before its end tag as its value
// ("<a><b/>v</a>"); saved, such a value reads back, also after a partial load re-reads the
// unloaded elements from their store.
TEST(XMLFile, ValuesBesideChildrenReadBackAsSaved) {
  std::function<void(const XMLItem&, const XMLItem&)> same = [&](const XMLItem& a,
                                                                 const XMLItem& b) {
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.Text(), b.Text()) << core::U8(a.Name());
    EXPECT_EQ(a.Value(), b.Value()) << core::U8(a.Name());
    ASSERT_EQ(a.Count(), b.Count()) << core::U8(a.Name());
    for (int32_t i = 0; i < a.Count(); ++i) same(*a[i], *b[i]);
  };
  XMLDocument doc;
  doc.Root().SetName(u"r");
  doc.Root().SetValue(u"root\r\nvalue");
  XMLItem* a = doc.Root().Add(u"a");
  a->SetUnloadable(true);
  a->SetProp(u"n", u"1");
  a->SetValue(u" ");
  a->Add(u"leaf")->SetValue(u"l");
  XMLItem* b = a->Add(u"b");
  b->SetValue(u"b<v");
  b->Add(u"c")->SetValue(u"c");
  XMLItem* d = doc.Root().Add(u"d");  // a last child without a value of its own
  d->Add(u"e")->Add(u"f");
  d->SetValue(u"dv");
  for (const bool indent : {false, true}) {
    doc.SetAutoIndent(indent);
    const std::string saved = Save(doc);
    XMLDocument back;
    Load(back, saved);
    same(doc.Root(), back.Root());
    XMLDocument partial;
    partial.SetAutoIndent(indent);
    Load(partial, saved, true);
    EXPECT_FALSE(partial.Root()[0]->Loaded());
    EXPECT_EQ(Save(partial), saved);
  }
  XMLDocument small;
  small.Root().SetName(u"r");
  small.Root().Add(u"a")->Add(u"b");
  small.Root().SetValue(u"v");
  small.SetAutoIndent(true);
  EXPECT_EQ(Save(small), std::string(kHeader) + "\r\n<r>\r\n  <a>\r\n    <b/>\r\n  </a>v</r>\r\n");
}

// Files written before tag bytes were marked hold a raw '<' in a text: it is kept where it
// stands before a byte the writer never marks there, and saved so that it reads back.
TEST(XMLFile, RawLessThanOfOlderFilesIsKept) {
  const char* texts[] = {
      "a=\"1<2\"",          "a=\"<b\" c=\"x<=y\"", "a=\"</b\"", "a=\"x< y\" b=\"1\"",
      "a=\"<ld\" <l=\"1\"", "a=\"x\"<ld=\"0\"",    "a=\"<\"/b", "a=\"<?\"",
  };
  for (const char* text : texts) {
    const std::string bytes =
        std::string(kHeader) + "<r><e " + text + "/><f " + text + "><g/></f></r>";
    XMLDocument doc;
    Load(doc, bytes);
    ASSERT_EQ(doc.Root().Count(), 2) << bytes;
    for (int32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(doc.Root()[i]->Text(), core::U16(text)) << bytes;
      EXPECT_FALSE(doc.Root()[i]->Unloadable()) << bytes;
    }
    const std::string saved = Save(doc);
    XMLDocument back;
    Load(back, saved);
    ASSERT_EQ(back.Root().Count(), 2) << saved;
    EXPECT_EQ(back.Root()[0]->Text(), core::U16(text)) << saved;
    EXPECT_EQ(back.Root()[1]->Count(), 1) << saved;
  }
}

TEST(XMLFile, DocumentTypeAndEntitiesAreSkippedNeverExpanded) {
  const std::string bytes = std::string(kHeader) +
                            "<!DOCTYPE r [\n"
                            "  <!ENTITY big \"<boom/>&big;&big;\">\n"
                            "  <!ENTITY ext SYSTEM \"file:///etc/passwd\">\n"
                            "  <!-- ']>' inside a comment -->\n"
                            "]>\n"
                            "<?pi with > inside?>"
                            "<r a=\"&big;\">&ext;&amp;</r>";
  XMLDocument doc;
  Load(doc, bytes);
  EXPECT_EQ(doc.Root().Name(), u"r");
  EXPECT_EQ(doc.Root().GetProp(u"a"), u"&big;");
  EXPECT_EQ(doc.Root().Value(), u"&ext;&");
  EXPECT_EQ(doc.Root().Count(), 0);
}

TEST(XMLFile, UnloadMarkerThroughPartialLoading) {
  XMLDocument doc;
  doc.Root().SetName(u"pages");
  XMLItem* bare = doc.Root().Add(u"bare");
  bare->SetUnloadable(true);  // no attributes: the marker is its only attribute
  XMLItem* page = doc.Root().Add(u"page");
  page->SetUnloadable(true);
  page->SetProp(u"n", u"1");
  page->Add(u"obj")->SetProp(u"k", u"v");
  doc.SetAutoIndent(true);
  const std::string saved = Save(doc);
  EXPECT_NE(saved.find("  <bare ld=\"0\"/>\r\n"), std::string::npos);
  EXPECT_NE(saved.find("  <page n=\"1\" ld=\"0\">\r\n"), std::string::npos);

  XMLDocument partial;
  Load(partial, saved, true);
  XMLItem* b = partial.Root()[0];
  XMLItem* p = partial.Root()[1];
  EXPECT_TRUE(b->Unloadable());
  EXPECT_FALSE(b->Loaded());
  EXPECT_EQ(b->Text(), u"");
  EXPECT_TRUE(p->Unloadable());
  EXPECT_FALSE(p->Loaded());
  EXPECT_EQ(p->Count(), 0);
  EXPECT_EQ(p->Text(), u"n=\"1\"");
  EXPECT_EQ(saved.compare(static_cast<size_t>(p->Offset()), 3, "\r\n "), 0);  // before the tag
  partial.LoadItem(*p);
  EXPECT_TRUE(p->Loaded());
  ASSERT_EQ(p->Count(), 1);
  EXPECT_EQ(p->GetItems(0)->GetProp(u"k"), u"v");

  // A full load keeps no store and leaves nothing unloaded.
  XMLDocument full;
  Load(full, saved, false);
  EXPECT_TRUE(full.Root()[1]->Loaded());
  EXPECT_EQ(full.Root()[1]->Count(), 1);
}

TEST(XMLFile, SavingRereadsUnloadedElementsAndClearOfAnUnloadableOne) {
  test::TempDir dir;
  const String path = dir.File(u"a.xml");
  XMLDocument doc;
  doc.Root().SetName(u"r");
  for (int i = 0; i < 3; ++i) {
    XMLItem* page = doc.Root().Add(u"page");
    page->SetUnloadable(true);
    page->SetPropAsInteger(u"n", i);
    for (int k = 0; k < 50; ++k) page->Add(u"o")->SetPropAsInteger(u"k", k);
  }
  doc.SaveToFile(path);
  const std::string first = test::ReadFile(path);
  // After SaveToFile the unloadable elements are unloaded again, backed by the new file.
  XMLItem* page1 = doc.Root()[1];
  EXPECT_FALSE(page1->Loaded());
  EXPECT_EQ(page1->Count(), 0);
  doc.LoadItem(*page1);
  EXPECT_EQ(page1->Count(), 50);
  page1->Clear();  // unloadable: drops its children, counts as unloaded
  EXPECT_FALSE(page1->Loaded());
  EXPECT_EQ(Save(doc), first);   // saving reads its old content back
  EXPECT_EQ(page1->Count(), 0);  // and drops it again
  doc.SaveToFile(path);
  EXPECT_EQ(test::ReadFile(path), first);
}

TEST(XMLFile, UnloadItemAfterPartialLoadKeepsBothStores) {
  XMLDocument src;
  src.Root().SetName(u"r");
  for (int i = 0; i < 2; ++i) {
    XMLItem* page = src.Root().Add(u"page");
    page->SetUnloadable(true);
    page->SetPropAsInteger(u"n", i);
    page->Add(u"o")->SetValue(u"v" + core::IntToStr(i));
  }
  const std::string saved = Save(src);
  test::TempDir dir;
  XMLDocument doc;
  doc.SetTempDir(dir.Path());
  Load(doc, saved, true);
  XMLItem* p0 = doc.Root()[0];
  XMLItem* p1 = doc.Root()[1];
  doc.LoadItem(*p1);
  p1->GetItems(0)->SetValue(u"changed");
  doc.UnloadItem(*p1);  // to the temporary file; p0 stays in the source
  EXPECT_FALSE(p1->Loaded());
  EXPECT_TRUE(core::FileExists(doc.TempFile()));
  EXPECT_EQ(core::ExtractFileDir(doc.TempFile()), dir.Path());
  EXPECT_TRUE(core::StartsWith(core::ExtractFileName(doc.TempFile()), u"rf"));
  doc.LoadItem(*p0);
  doc.LoadItem(*p1);
  EXPECT_EQ(p0->GetItems(0)->Value(), u"v0");
  EXPECT_EQ(p1->GetItems(0)->Value(), u"changed");

  // Unloading an element whose descendants are unloaded reads them back first.
  XMLDocument nested;
  nested.SetTempDir(dir.Path());
  Load(nested, saved, true);
  XMLItem& root = nested.Root();
  root.SetUnloadable(true);
  nested.UnloadItem(root);
  nested.LoadItem(root);
  ASSERT_EQ(root.Count(), 2);
  nested.LoadItem(*root[1]);  // now a plain loaded element
  EXPECT_EQ(root[1]->GetItems(0)->Value(), u"v1");
  const String temp = nested.TempFile();
  nested.Clear();
  EXPECT_FALSE(core::FileExists(temp));
}

// A source that stops reading on request, as a file on a failing disk would.
class FailingStream : public core::MemoryStream {
 public:
  using core::MemoryStream::MemoryStream;
  bool Fail = false;
  int64_t Read(void* buffer, int64_t count) override {
    if (Fail) throw core::IOException("read error");
    return core::MemoryStream::Read(buffer, count);
  }
};

TEST(XMLFile, FailedSaveKeepsTheOldFile) {
  test::TempDir dir;
  const String path = dir.File(u"t.xml");
  XMLDocument doc;
  doc.Root().SetName(u"old");
  doc.SaveToFile(path);
  const std::string before = test::ReadFile(path);

  const std::string bytes = std::string(kHeader) + "<r><p ld=\"0\"><x/></p></r>";
  auto source = std::make_unique<FailingStream>(bytes.data(), bytes.size());
  FailingStream* raw = source.get();
  XMLDocument broken;
  broken.LoadFromStream(std::move(source), true);
  raw->Fail = true;  // the unloaded element can no longer be read back
  EXPECT_THROW(broken.SaveToFile(path), core::IOException);
  EXPECT_EQ(test::ReadFile(path), before);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(core::U8(dir.Path()))) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // no temporary file left behind

  // A target in a folder that does not exist raises too.
  EXPECT_THROW(doc.SaveToFile(dir.File(u"missing/t.xml")), core::IOException);
}

// A text that starts with blanks keeps them through a save and a load, whether the element
// has children, a value, the unload marker or none of them.
TEST(XMLFile, TextsStartingWithBlanksReadBackAsTheyWere) {
  struct Case {
    const char16_t* Text;
    bool Children;
    bool Value;
    bool Unloadable;
  };
  const Case cases[] = {
      {u" a=\"1\"", false, false, false},  {u"  a=\"1\"", true, false, false},
      {u" a=\"1\"", false, true, false},   {u" a=\"1\" b=\"2\"", true, false, true},
      {u"\ta=\"1\"", false, false, false}, {u"a=\"1\"", true, false, true},
  };
  for (const bool indent : {false, true}) {
    XMLDocument doc;
    doc.SetAutoIndent(indent);
    doc.Root().SetName(u"r");
    for (const Case& c : cases) {
      XMLItem* item = doc.Root().Add(u"e");
      item->SetText(c.Text);
      item->SetUnloadable(c.Unloadable);
      if (c.Children) item->Add(u"child");
      if (c.Value) item->SetValue(u"v");
    }
    const std::string saved = Save(doc);
    XMLDocument back;
    Load(back, saved);
    ASSERT_EQ(back.Root().Count(), static_cast<int32_t>(std::size(cases))) << saved;
    for (int32_t i = 0; i < back.Root().Count(); ++i) {
      const XMLItem& item = *back.Root()[i];
      EXPECT_EQ(item.Text(), cases[i].Text) << saved;
      EXPECT_EQ(item.Count(), cases[i].Children ? 1 : 0) << saved;
      EXPECT_EQ(item.Unloadable(), cases[i].Unloadable) << saved;
    }
  }
}

TEST(XMLFile, AsTextRoundTrip) {
  XMLDocument doc;
  doc.Root().SetName(u"r");
  doc.Root().SetProp(u"a", u"\u0416");
  const String text = doc.AsText();
  EXPECT_EQ(text.substr(0, 5), u"<?xml");
  XMLDocument back;
  back.SetAsText(text);
  EXPECT_EQ(back.Root().GetProp(u"a"), u"\u0416");
}

TEST(XMLFile, SingleQuotedAttributesStayRawForTheStrictReader) {
  XMLDocument doc;
  Load(doc, std::string(kHeader) + "<r a='1' b=\"2\"/>");
  EXPECT_EQ(doc.Root().Text(), u"a='1' b=\"2\"");
  EXPECT_EQ(doc.Root().GetProp(u"a"), u"");
  EXPECT_EQ(doc.Root().GetProp(u"b"), u"2");
}

// A valued reader for tests: a '<' inside a tag skips to its matching '>'.
class SkippingReader : public ValuedXMLReader {
 public:
  using ValuedXMLReader::ValuedXMLReader;

 protected:
  void SkipNestedTag() override {
    uint8_t b = 0;
    while (NextByte(b) && b != '>') {
    }
  }
};

class SvgLikeDocument : public ValuedXMLDocument {
 protected:
  void PrepareValuedXMLFile() override { ++prepared; }
  std::unique_ptr<ValuedXMLReader> CreateValuedXMLReader(core::Stream& s) override {
    return std::make_unique<SkippingReader>(s);
  }

 public:
  int prepared = 0;
};

TEST(ValuedXML, ReadsForeignFilesElementByElement) {
  test::TempDir dir;
  const String path =
      dir.Write(u"p.svg",
                "<?xml version='1.0'?>\n<!DOCTYPE svg [<!ENTITY x 'y'>]>\n<!-- c -->\n"
                "<svg width='10' title='say \"hi\"'>\n"
                "  <g id=\"a\"><rect\r\nx=\"1\"/>  some\n  text </g>\n"
                "  <text>Hello <tspan>big</tspan> world</text>\n"
                "</svg>\n");
  SvgLikeDocument doc;
  doc.InitValuedXMLFile(path);
  EXPECT_EQ(doc.prepared, 1);
  EXPECT_EQ(doc.Root().Name(), u"svg");
  EXPECT_EQ(doc.Root().Text(), u"width=\"10\" title=\"say 'hi'\"");
  XMLItem g;
  ASSERT_TRUE(doc.IsReadItem(g));
  EXPECT_EQ(g.Name(), u"g");
  ASSERT_EQ(g.Count(), 1);
  EXPECT_EQ(g.GetItems(0)->Name(), u"rect");
  EXPECT_EQ(g.GetItems(0)->Text(), u"x=\"1\"/");
  EXPECT_EQ(g.Value(), u"some\n  text");
  XMLItem t;
  ASSERT_TRUE(doc.IsReadItem(t));
  EXPECT_EQ(t.Value(), u"world");
  EXPECT_EQ(t.GetItems(0)->Value(), u"big");
  XMLItem end;
  EXPECT_FALSE(doc.IsReadItem(end));
  doc.DoneValuedXMLFile();

  std::string deep = "<?xml version='1.0'?>";
  for (int i = 0; i <= kMaxXMLDepth + 1; ++i) deep += "<a>";
  SvgLikeDocument d2;
  d2.InitValuedXMLFile(dir.Write(u"deep.svg", deep));
  XMLItem x;
  EXPECT_THROW(d2.IsReadItem(x), InvalidXMLException);
}

TEST(XMLFile, MutatedFilesLoadOrAreRefused) {
  XMLDocument doc;
  doc.Root().SetName(u"report");
  for (int i = 0; i < 5; ++i) {
    XMLItem* p = doc.Root().Add(u"page");
    p->SetUnloadable(i % 2 == 0);
    p->SetProp(u"Name", u"P&\"" + core::IntToStr(i));
    p->Add(u"memo")->SetValue(u"[a] &#10; <b>");
  }
  doc.SetAutoIndent(true);
  const std::string saved = Save(doc);
  const std::vector<uint8_t> seed(saved.begin(), saved.end());
  std::mt19937 rng(1234);
  constexpr int kRounds = 400;
  int loaded = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::vector<uint8_t> bytes = test::MutateBytes(seed, rng);
    XMLDocument d;
    try {
      d.LoadFromStream(std::make_unique<core::MemoryStream>(bytes), round % 2 == 0);
      for (int32_t i = 0; i < d.Root().Count(); ++i) d.LoadItem(*d.Root()[i]);
      Save(d);
      ++loaded;
    } catch (const core::Exception&) {
      ++refused;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "round " << round << " threw " << e.what();
    }
  }
  EXPECT_EQ(loaded + refused, kRounds);
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

TEST(XMLFile, XmllintFindsOurFilesWellFormedAndDecodesTheCodecTable) {
  if (test::FindProgram("xmllint").empty()) QV_PEER_MISSING() << "xmllint is not installed";
  test::TempDir dir;
  XMLDocument doc;
  doc.Root().SetName(u"report");
  const String tricky = u"<&>\"'\r\n\u0416\u20AC\U0001F600 x";
  XMLItem* item = doc.Root().Add(u"item");
  item->SetProp(u"v", tricky);
  XMLItem* val = doc.Root().Add(u"val");
  val->SetValue(tricky);
  XMLItem* page = doc.Root().Add(u"page");
  page->SetUnloadable(true);
  doc.SetAutoIndent(true);
  const String path = dir.File(u"peer.xml");
  doc.SaveToFile(path);
  std::string out;
  ASSERT_EQ(test::RunProgram({"xmllint", "--noout", core::U8(path)}, out), 0) << out;
  ASSERT_EQ(
      test::RunProgram({"xmllint", "--xpath", "string(/report/item/@v)", core::U8(path)}, out), 0);
  // Attribute values keep CR and LF as references; xmllint prints them decoded.
  if (!out.empty() && out.back() == '\n' && tricky.back() != u'\n') out.pop_back();
  EXPECT_EQ(core::U16(out), tricky);
  ASSERT_EQ(test::RunProgram({"xmllint", "--xpath", "string(/report/val)", core::U8(path)}, out),
            0);
  if (!out.empty() && out.back() == '\n' && tricky.back() != u'\n') out.pop_back();
  EXPECT_EQ(core::U16(out), tricky);
}

}  // namespace
}  // namespace qv::platform::storage
