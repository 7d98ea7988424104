// The interpreter's XML model: attribute escaping and access, children, the writer's
// two layouts, reading back, malformed and hostile documents.
#include <gtest/gtest.h>

#include <random>

#include "core/exception.h"
#include "core/stream.h"
#include "reports/script/messages.h"
#include "reports/script/xml_document.h"
#include "tests/support/byte_mutator.h"
#include "tests/support/temp_dir.h"

namespace qv::script {
namespace {

std::string SaveText(const XMLDocument& doc) {
  core::MemoryStream stream;
  doc.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

void LoadText(XMLDocument& doc, std::string_view bytes) {
  core::MemoryStream stream(bytes.data(), bytes.size());
  doc.LoadFromStream(stream);
}

TEST(ScriptXML, EscapingTable) {
  struct Case {
    const char16_t* Value;
    const char16_t* Stored;
  };
  const Case cases[] = {
      {u"a\"b<c", u"a&#34;b&#60;c"},
      {u"x>y\r\n", u"x&#62;y&#13;&#10;"},
      // The ampersand is written as a reference too, so "&#65;" reads back as written.
      {u"&#65;", u"&#38;#65;"},
      {u"&quot; \t", u"&#38;quot; &#9;"},
      {u"\u0416\u20AC", u"\u0416\u20AC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XMLEscape(c.Value), c.Stored);
    EXPECT_EQ(XMLUnescape(c.Stored), c.Value);
  }
  // Reading is unchanged: references and "&quot;" decode, anything else stays as written.
  EXPECT_EQ(XMLUnescape(u"&#65;&quot;&#128512;"), u"A\"\U0001F600");
  EXPECT_EQ(XMLUnescape(u"&#; &#12 &amp; &#99999999999;"), u"&#; &#12 &amp; &#99999999999;");
}

TEST(ScriptXML, Attributes) {
  XMLItem item(u"x");
  item.SetProp(u"name", u"a\"b");
  item.SetProp(u"pos", u"1:1");
  EXPECT_EQ(item.Text(), u"name=\"a&#34;b\" pos=\"1:1\"");
  EXPECT_EQ(item.Prop(u"NAME"), u"a\"b");
  item.SetProp(u"Name", u"longer value");  // replaced in place, spelled as given
  EXPECT_EQ(item.Text(), u"Name=\"longer value\" pos=\"1:1\"");
  EXPECT_TRUE(item.PropExists(u"pos"));
  EXPECT_FALSE(item.PropExists(u"os"));  // not the tail of a longer name
  EXPECT_EQ(item.Prop(u"missing"), u"");
  item.SetText(u"a=\"1\"  b=\"2\"");
  EXPECT_EQ(item.Prop(u"b"), u"2");
}

TEST(ScriptXML, Children) {
  XMLItem root(u"root");
  XMLItem* a = root.Add(u"a");
  XMLItem* b = root.Add(u"b");
  EXPECT_EQ(root.Find(u"B"), 1);
  EXPECT_EQ(root.Find(u"c"), -1);
  XMLItem* c = root.FindItem(u"c");  // added when missing
  EXPECT_EQ(root.Count(), 3);
  EXPECT_EQ(c->Name(), u"c");
  EXPECT_EQ(root.FindItem(u"A"), a);
  b->AddItem(a);  // moves from its parent
  EXPECT_EQ(root.Count(), 2);
  EXPECT_EQ(a->Parent(), b);
  EXPECT_EQ(a->Root(), &root);
  root.InsertItem(0, a);
  EXPECT_EQ(root.Items(0), a);
  EXPECT_EQ(b->Count(), 0);
  delete c;  // a freed child leaves its parent
  EXPECT_EQ(root.Count(), 2);
  int data = 7;
  a->SetData(&data);
  a->SetProp(u"k", u"v");
  a->Add(u"grandchild")->Add(u"deeper");
  XMLItem copy;
  copy.Assign(*a);
  EXPECT_EQ(copy.Name(), u"a");
  EXPECT_EQ(copy.Prop(u"k"), u"v");
  EXPECT_EQ(copy.Data(), &data);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Items(0)->Items(0)->Name(), u"deeper");
  EXPECT_EQ(copy.Items(5), nullptr);
}

TEST(ScriptXML, WriterLayoutsAndReadingBack) {
  XMLDocument doc;
  doc.Root().SetName(u"program");
  XMLItem* stmt = doc.Root().Add(u"stmt");
  stmt->SetProp(u"pos", u"1:1");
  stmt->Add(u"leaf")->SetProp(u"text", u"<&>");
  doc.Root().Add(u"types");
  EXPECT_EQ(SaveText(doc),
            "<?xml version=\"1.0\"?><program><stmt pos=\"1:1\"><leaf text=\"&#60;&#38;&#62;\"/>"
            "</stmt><types/></program>");
  doc.SetAutoIndent(true);
  const std::string indented = SaveText(doc);
  EXPECT_EQ(indented,
            "<?xml version=\"1.0\"?>\r\n<program>\r\n  <stmt pos=\"1:1\">\r\n    <leaf "
            "text=\"&#60;&#38;&#62;\"/>\r\n  </stmt>\r\n  <types/>\r\n</program>\r\n");
  XMLDocument back;
  LoadText(back, indented);
  EXPECT_EQ(back.Root().Name(), u"program");
  ASSERT_EQ(back.Root().Count(), 2);
  EXPECT_EQ(back.Root().Items(0)->Items(0)->Prop(u"text"), u"<&>");

  // Comments between items, a byte-order mark, text between tags and closing tags of
  // another case are read; names outside Windows-1252 do not survive, values do.
  LoadText(back,
           "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<R>text<a v=\"\xD0\x96\"/><!-- <not> an item "
           "--><B></b><c\xC3\xA9 /></r>");
  ASSERT_EQ(back.Root().Count(), 3);
  EXPECT_EQ(back.Root().Items(0)->Prop(u"v"), u"\u0416");
  EXPECT_EQ(back.Root().Items(1)->Name(), u"B");
  EXPECT_EQ(back.Root().Items(2)->Name(), u"c\u00C3\u00A9");  // the bytes as Windows-1252
  XMLDocument names;
  names.Root().SetName(u"r");
  names.Root().Add(u"\u0416\u00E9\u20AC")->SetProp(u"v", u"\u0416");
  LoadText(back, SaveText(names));
  EXPECT_EQ(back.Root().Items(0)->Name(), u"?\u00E9\u20AC");
  EXPECT_EQ(back.Root().Items(0)->Prop(u"v"), u"\u0416");
}

// Whatever the writer writes reads back as it was: elements without a name (with a text,
// children or neither) and texts that start with blanks.
TEST(ScriptXML, SavedTreesReadBackAsTheyWere) {
  struct Case {
    const char16_t* Name;
    const char16_t* Text;
    bool Children;
  };
  const Case cases[] = {
      {u"", u"", false},           {u"", u"", true},           {u"", u"a=\"1\"", false},
      {u"", u" a=\"1\"", true},    {u"e", u" a=\"1\"", false}, {u"e", u"  a=\"1\"", true},
      {u"e", u"\ta=\"1\"", false}, {u"\u00E4", u"", false},
  };
  for (const bool indent : {false, true}) {
    XMLDocument doc;
    doc.SetAutoIndent(indent);
    doc.Root().SetName(u"r");
    for (const Case& c : cases) {
      XMLItem* item = doc.Root().Add(c.Name);
      item->SetText(c.Text);
      if (c.Children) item->Add(u"child");
    }
    const std::string saved = SaveText(doc);
    XMLDocument back;
    LoadText(back, saved);
    ASSERT_EQ(back.Root().Count(), static_cast<int32_t>(std::size(cases))) << saved;
    for (int32_t i = 0; i < back.Root().Count(); ++i) {
      const XMLItem* item = back.Root().Items(i);
      EXPECT_EQ(item->Name(), cases[i].Name) << saved;
      EXPECT_EQ(item->Text(), cases[i].Text) << saved;
      EXPECT_EQ(item->Count(), cases[i].Children ? 1 : 0) << saved;
    }
    // Names still match without regard to case beyond ASCII.
    EXPECT_EQ(back.Root().Find(u"\u00C4"), static_cast<int32_t>(std::size(cases)) - 1);
  }
  // A new document's root has no name: saved empty, it loads again.
  XMLDocument empty, back;
  LoadText(back, SaveText(empty));
  EXPECT_EQ(back.Root().Name(), u"");
  EXPECT_EQ(back.Root().Count(), 0);
}

// Names and texts whose ends or characters the tag's form gives a meaning of its own read
// back as they were, on elements with children and without, while the form of every other
// text stays.
TEST(ScriptXML, TextsOfEveryFormReadBackAsTheyWere) {
  const char16_t* texts[] = {
      u"a=\"1\" ", u"a=\"1\"\t\r\n", u" ", u"  ",        u"a/",  u"a /",     u"/",
      u"a/ ",      u"a>b",           u"<", u"a=\"<\"/>", u" a ", u"\u0416/", u"a&#60;",
  };
  const char16_t* const kNames[] = {u"e", u"", u"a/", u"x<>y"};
  constexpr int32_t kNameCount = std::size(kNames);
  for (const bool indent : {false, true}) {
    for (const bool children : {false, true}) {
      XMLDocument doc;
      doc.SetAutoIndent(indent);
      doc.Root().SetName(u"r");
      for (const char16_t* text : texts) {
        for (const char16_t* name : kNames) {
          XMLItem* item = doc.Root().Add(name);
          item->SetText(text);
          if (children) item->Add(u"child")->SetText(text);
        }
      }
      const std::string saved = SaveText(doc);
      XMLDocument back;
      LoadText(back, saved);
      ASSERT_EQ(back.Root().Count(), static_cast<int32_t>(std::size(texts)) * kNameCount) << saved;
      for (int32_t i = 0; i < back.Root().Count(); ++i) {
        const XMLItem* item = back.Root().Items(i);
        const StringView text = texts[i / kNameCount];
        EXPECT_EQ(item->Name(), kNames[i % kNameCount]) << saved;
        EXPECT_EQ(item->Text(), text) << saved;
        ASSERT_EQ(item->Count(), children ? 1 : 0) << saved;
        if (children) EXPECT_EQ(item->Items(0)->Text(), text) << saved;
      }
    }
  }
  // Only what would not read back is marked.
  XMLDocument doc;
  doc.Root().SetName(u"r");
  doc.Root().SetText(u"a=\"1\" ");
  doc.Root().Add(u"e")->SetText(u"a=\"1\" b/");
  doc.Root().Add(u"e")->SetText(u"x>y");
  doc.Root().Add(u"a/")->Add(u"b/");
  EXPECT_EQ(SaveText(doc),
            "<?xml version=\"1.0\"?><r a=\"1\"< ><e a=\"1\" b//><e x<>y/>"
            "<a</><b//></a/></r>");
}

// The dialect's loose tags, as documents written by hand or by other tools hold them.
TEST(ScriptXML, LooseTagsOfTheDialect) {
  struct Case {
    const char* Bytes;
    const char* Saved;  // "" for "Invalid file format"
  };
  const Case cases[] = {
      // Any blank separates the name and ends a tag; the text keeps what follows it.
      {"<r\tx=\"1\"\r\n y=\"2\"\t></r \t>", "<r x=\"1\"\r\n y=\"2\"/>"},
      // A name may start with '?'; a tag without a name is an element of no name.
      {"<r><?pi v=\"1\"/>< x=\"2\"/></r>", "<r><?pi v=\"1\"/>< x=\"2\"/></r>"},
      // A final '/' of the text or the name closes the element.
      {"<r><a/ b><c//></r>", "<r><a b/><c//></r>"},
      // A comment ends at the first "-->", after any number of dashes; it must end.
      {"<r><!-- x ---><a/></r>", "<r><a/></r>"},
      {"<!-- never closed", ""},
      // An empty document after the header leaves the root as it was.
      {"", "<kept/>"},
  };
  for (const Case& c : cases) {
    XMLDocument doc;
    doc.Root().SetName(u"kept");
    const std::string bytes = std::string("<?xml version=\"1.0\"?>") + c.Bytes;
    try {
      LoadText(doc, bytes);
      EXPECT_EQ(SaveText(doc), "<?xml version=\"1.0\"?>" + std::string(c.Saved)) << c.Bytes;
    } catch (const ScriptException& e) {
      EXPECT_EQ(std::string(c.Saved), "") << c.Bytes;
      EXPECT_EQ(e.Message(), u"Invalid file format");
    }
  }
}

TEST(ScriptXML, ReaderLeavesTheStreamAfterWhatItConsumed) {
  const std::string data = "<?xml version=\"1.0\"?><a><b/></a>rest of the stream";
  core::MemoryStream stream(data.data(), data.size());
  {
    XMLReader reader(stream);
    EXPECT_EQ(reader.Size(), static_cast<int64_t>(data.size()));
    reader.ReadHeader();
    XMLItem item;
    reader.ReadRootItem(item);
    EXPECT_EQ(item.Count(), 1);
  }
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(data.find("rest")));
}

TEST(ScriptXML, MalformedDocumentsAreRefused) {
  const std::string deep = "<?xml?>" + [] {
    std::string s;
    for (int i = 0; i < kMaxXMLDepth + 1; ++i) s += "<e>";
    for (int i = 0; i < kMaxXMLDepth + 1; ++i) s += "</e>";
    return s;
  }();
  const std::string cases[] = {
      "<program/>",                        // no header
      "<?xml?><a><b</a>",                  // "<" inside a tag
      "<?xml?><a><b",                      // the data ends inside a tag
      "<?xml?><a></b>",                    // mismatched closing tag
      "<?xml?><a><b></b>",                 // ends before its closing tags
      "<?xml?><program><stmt><expr/>",     // a truncated tree
      "<?xml?></a>",                       // a closing tag first
      "<?xml?><a><!-- never closed </a>",  // a comment without its end
      deep,                                // nested too deep
  };
  for (const std::string& c : cases) {
    XMLDocument doc;
    doc.Root().Add(u"old");
    try {
      LoadText(doc, c);
      ADD_FAILURE() << "accepted: " << c.substr(0, 60);
    } catch (const ScriptException& e) {
      EXPECT_EQ(e.Message(), u"Invalid file format");
    }
    EXPECT_EQ(doc.Root().Count(), 0);
  }
  // Nesting up to the limit reads, writes, copies and frees without recursion.
  std::string ok = "<?xml?>";
  for (int i = 0; i < kMaxXMLDepth; ++i) ok += "<e>";
  for (int i = 0; i < kMaxXMLDepth; ++i) ok += "</e>";
  XMLDocument doc;
  LoadText(doc, ok);
  XMLItem copy;
  copy.Assign(doc.Root());
  std::string written = "<?xml version=\"1.0\"?>";
  for (int i = 1; i < kMaxXMLDepth; ++i) written += "<e>";
  written += "<e/>";
  for (int i = 1; i < kMaxXMLDepth; ++i) written += "</e>";
  EXPECT_EQ(SaveText(doc), written);
}

TEST(ScriptXML, MutatedDocumentsLoadOrFail) {
  XMLDocument doc;
  doc.Root().SetName(u"program");
  for (int i = 0; i < 20; ++i) {
    XMLItem* s = doc.Root().Add(u"assignstmt");
    s->SetProp(u"pos", u"1:" + core::IntToStr(i));
    s->Add(u"dsgn")->Add(u"node")->SetProp(u"text", u"x<y>");
  }
  const std::string saved = SaveText(doc);
  const std::vector<uint8_t> seed(saved.begin(), saved.end());
  std::mt19937 rng(31);
  constexpr int kRounds = 500;
  int loaded = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::vector<uint8_t> bytes = qv::test::MutateBytes(seed, rng);
    XMLDocument back;
    core::MemoryStream stream(bytes.data(), bytes.size());
    try {
      back.LoadFromStream(stream);
      ++loaded;
    } catch (const ScriptException&) {
      ++refused;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "round " << round << " threw " << e.what();
    }
  }
  EXPECT_EQ(loaded + refused, kRounds);
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

TEST(ScriptXML, Files) {
  qv::test::TempDir dir;
  XMLDocument doc;
  doc.Root().SetName(u"r");
  doc.Root().Add(u"a")->SetProp(u"v", u"1");
  const String path = dir.File(u"tree.xml");
  doc.SaveToFile(path);
  XMLDocument back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.Root().Items(0)->Prop(u"v"), u"1");
  EXPECT_THROW(back.LoadFromFile(dir.File(u"missing.xml")), core::IOException);
  EXPECT_THROW(doc.SaveToFile(dir.File(u"no/such/folder/tree.xml")), core::IOException);
}

}  // namespace
}  // namespace qv::script
