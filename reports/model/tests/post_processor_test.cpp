// The post-processing dictionary (deferred values, duplicates, the file form) and the
// data links with their protocol registry.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/stream.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/views/data_links.h"
#include "reports/model/views/view.h"

namespace qv::report {
namespace {

// A view whose deferred value is recomputed from a counter, and which may fail.
class PpCountingView : public View {
 public:
  using View::View;
  // Writes only the newest value: after three Adds Count() is 3, so index 2 is set and values 0
  // and 1 stay as they were. The throw comes before SetItem, so a failing call stores nothing.
  void ProcessDictionary(MacrosItem& item, Report*, PostProcessor&) override {
    if (Fail) throw std::runtime_error("no value");
    item.SetItem(item.Count() - 1, Final);
  }
  String Final = u"final";
  bool Fail = false;
};

TEST(PostProcessorTest, DeferredValuesBecomeReadyWhenTheirEventComes) {
  Report report;
  auto* view = new PpCountingView(new ReportPage(&report));
  PostProcessor pp;
  // All three values share one band, one memo and one view, so they gather in a single item that
  // is queued once: the process list holds 1 entry, not 3.
  for (const char16_t* text : {u"p1", u"p2", u"p3"})
    pp.Add(u"Band1", u"Memo1", text, ProcessAtMode::ReportFinished, view, false, false);
  EXPECT_EQ(pp.ProcessListCount(), 1);
  // The lookup ignores case, since the name was added as Memo1. The pointer is used again after
  // the entry has left the process list, so leaving that list must not destroy the item.
  MacrosItem* item = pp.GetMacroList(u"memo1");
  ASSERT_NE(item, nullptr);
  // A deferred value reads as empty until its event comes, even though Add was given a text for
  // it.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(item->GetItem(i), u"");
  pp.ProcessExpressions(&report, u"", ProcessAtMode::PageFinished);  // another event
  EXPECT_EQ(pp.ProcessListCount(), 1);
  pp.ProcessExpressions(&report, u"", ProcessAtMode::ReportFinished);
  EXPECT_EQ(pp.ProcessListCount(), 0);
  EXPECT_EQ(item->GetItem(2), u"final");
  EXPECT_TRUE(item->IsReady(2));
  // Only index 2 was written by the view, so value 0 still reads as empty although the whole entry
  // has been processed.
  EXPECT_EQ(item->GetItem(0), u"");
  EXPECT_FALSE(pp.Processing());

  // A failing recomputation propagates and leaves no value reading as final.
  PostProcessor failing;
  view->Fail = true;
  failing.Add(u"", u"Memo2", u"x", ProcessAtMode::PageFinished, view, false, false);
  EXPECT_THROW(failing.ProcessExpressions(&report, u"", ProcessAtMode::PageFinished),
               std::runtime_error);
  EXPECT_FALSE(failing.Processing());
  EXPECT_EQ(failing.GetMacroList(u"Memo2")->GetItem(0), u"");
  // The entry stays queued after the exception, which is what makes the later attempts through
  // ProcessObject possible.
  EXPECT_EQ(failing.ProcessListCount(), 1);
  // ProcessObject is given the view and no event, so it reaches the same entry outside the normal
  // event order. It too must clear the Processing flag when the view throws.
  EXPECT_THROW(failing.ProcessObject(&report, view), std::runtime_error);
  EXPECT_FALSE(failing.Processing());
  view->Fail = false;
  failing.ProcessObject(&report, view);
  EXPECT_EQ(failing.GetMacroList(u"Memo2")->GetItem(0), u"final");
  EXPECT_EQ(failing.ProcessListCount(), 0);
}

TEST(PostProcessorTest, DuplicatesLevelsAndReset) {
  PostProcessor pp;
  std::vector<int32_t> indexes;
  // With the sixth argument true, a text equal to the one just before it reuses that index: A, A,
  // B, A gives 0, 0, 1, 2. The last A gets a new index because B stands between it and the earlier
  // ones.
  for (const char16_t* v : {u"A", u"A", u"B", u"A"})
    indexes.push_back(pp.Add(u"Band1", u"Memo1", v, ProcessAtMode::Default, nullptr, true, false));
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 0, 1, 2}));
  // The last stored text is already A at index 2, so without the reset the next A would return 2.
  // Resetting the band ends the run of equals and the answer is 3.
  pp.ResetDuplicates(u"Band1");
  EXPECT_EQ(pp.Add(u"Band1", u"Memo1", u"A", ProcessAtMode::Default, nullptr, true, false), 3);
  EXPECT_EQ(pp.GetMacroList(u"Memo1")->GetItem(1), u"B");  // paDefault values are ready
  // No group is open here, so leaving one must hold the level at 0. If it fell to -1, the
  // EnterGroup below would bring it to 0 and not 1.
  pp.LeaveGroup();
  EXPECT_EQ(pp.GroupLevel(), 0);
  pp.EnterGroup();
  pp.EnterData();
  EXPECT_EQ(pp.GroupLevel(), 1);
  pp.Clear();
  EXPECT_EQ(pp.ItemCount(), 0);
  EXPECT_EQ(pp.GroupLevel(), 0);
  EXPECT_EQ(pp.DataLevel(), 0);

  // A component without a name is never looked up.
  Report report;
  auto* unnamed = new View(new ReportPage(&report));
  EXPECT_FALSE(pp.LoadValue(unnamed));
}

TEST(PostProcessorTest, SavedDictionaryKeepsEveryText) {
  PostProcessor pp;
  // Mixes characters that have a meaning in XML with a CR LF pair, so the comparison after loading
  // fails if saving or reading alters any of them.
  const String tricky = u"say \"hi\" <b> & 'x'\r\nnext";
  // Memo2 goes in before Memo1, so finding Memo1 first in the saved element shows sorting and not
  // insertion order.
  pp.Add(u"", u"Memo2", u"12", ProcessAtMode::Default, nullptr, false, false);
  pp.Add(u"", u"Memo1", tricky, ProcessAtMode::Default, nullptr, false, false);
  foundation::XMLDocument doc;
  doc.Root().SetName(u"preparedreport");
  foundation::XMLItem* element = doc.Root().Add(u"postprocessing");
  pp.SaveToXML(*element);
  ASSERT_EQ(element->Count(), 2);
  EXPECT_EQ(element->GetItems(0)->Name(), u"Memo1");  // sorted
  core::MemoryStream stream;
  doc.SaveToStream(stream);
  // Writing has moved the stream position, so it goes back to 0 for the document to be read from
  // its start.
  stream.SetPosition(0);
  foundation::XMLDocument back;
  back.LoadFromStream(stream);
  PostProcessor loaded;
  foundation::XMLItem* saved = back.Root().FindItem(u"postprocessing");
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->Count(), 2);
  loaded.LoadFromXML(*saved);
  // Loading takes the children out of the element, so one saved element can fill only one
  // dictionary: its count falls from 2 to 0.
  EXPECT_EQ(saved->Count(), 0);
  EXPECT_EQ(loaded.GetMacroList(u"Memo1")->GetItem(0), tricky);
  EXPECT_EQ(loaded.GetMacroList(u"Memo2")->GetItem(0), u"12");
}

// A view that takes its text from a data link.
class PpLinkedView : public View, public IDataLinkObject {
 public:
  using View::View;
  // The buffer is sized from the whole stream but read from the current position, so the content
  // is complete only if the stream arrives at its start.
  bool LoadDataLinkContent(core::Stream& stream, StringView) override {
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    Content = core::U16(bytes);
    return true;
  }
  void ClearDataLinkContent() override { Content.clear(); }
  String GetDataLink(DataLinkLoadMethod method) override {
    return DataLink::GetLink(&Link, method);
  }
  bool IsExpressionDataLink() override { return DataLink::IsExpressionLink(&Link); }
  DataLink Link;
  String Content = u"old";
};

// Writes the link itself as the content, or fails for links that ask for it.
class PpEchoProtocol : public CustomDataLinkProtocol {
 public:
  String ClassName() const override { return u"TPpEchoProtocol"; }
  // The link is echoed as it arrives here, scheme included, so the view's content shows whether an
  // expression in it was already evaluated. The throw comes before the write and leaves the stream
  // untouched.
  bool LoadBy(String& link, core::Stream& stream, void*) const override {
    if (link.find(u"fail") != String::npos) throw std::runtime_error("unreachable");
    const std::string bytes = core::U8(link);
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    return true;
  }
};

TEST(DataLinkTest, RegistryAndLoading) {
  // The registry is a shared instance that hands back the registered address, so the protocol is
  // static and stays valid for as long as it is registered.
  static const PpEchoProtocol echo;
  DataLinkProtocols& registry = DataLinkProtocols::Instance();
  registry.Register(&echo, u"echo");
  registry.Register(nullptr, u"none");
  EXPECT_EQ(registry.GetProtocol(u"ECHO://a"), &echo);
  EXPECT_EQ(registry.GetProtocol(u"echo"), nullptr);  // no scheme: only the empty name
  EXPECT_EQ(registry.GetProtocol(u"none://x"), nullptr);

  Report report;
  auto* view = new PpLinkedView(new ReportPage(&report));
  EXPECT_TRUE(registry.LoadToObject(u"echo://one", view));
  EXPECT_EQ(view->Content, u"echo://one");
  // The exception from LoadBy becomes a false result, and the view keeps the text of its last good
  // load.
  EXPECT_FALSE(registry.LoadToObject(u"echo://fail", view));
  EXPECT_EQ(view->Content, u"echo://one");
  EXPECT_FALSE(registry.LoadToObject(u"echo://x", nullptr));

  // Build-time links load during GetData; preview-only links wait for the page.
  view->Link.SetLink(u"echo://[1+1]");
  view->Link.ProcessingType = DataLinkProcessing::Expression;
  ASSERT_TRUE(report.PrepareScript());
  // The link is saved before GetData evaluates it and restored afterwards, so the expression is
  // there again for the next run.
  DataLink::SaveState(&view->Link);
  view->GetData();
  EXPECT_EQ(view->Content, u"echo://2");
  DataLink::RestoreState(&view->Link);
  EXPECT_EQ(view->Link.Link(), u"echo://[1+1]");
  view->Link.LoadingType = DataLinkLoading{}.Include(DataLinkLoadType::OnPreview);
  view->Content = u"kept";
  view->GetData();
  EXPECT_EQ(view->Content, u"kept");
  EXPECT_EQ(view->GetDataLink(DataLinkLoadMethod::OnLoading), u"echo://[1+1]");
  // With true as the second argument the preview link counts as stored and the build-time link
  // does not; with false the build-time link counts as well.
  EXPECT_TRUE(DataLink::IsDataLinkStored(&view->Link, true));
  DataLink buildOnly;
  buildOnly.SetLink(u"echo://b");
  EXPECT_FALSE(DataLink::IsDataLinkStored(&buildOnly, true));
  EXPECT_TRUE(DataLink::IsDataLinkStored(&buildOnly, false));
  // The link text differs from the default, yet a build-time link writes nothing to the diff.
  EXPECT_EQ(buildOnly.Diff(u"DataLink", DataLink()), u"");
  EXPECT_EQ(view->Link.Diff(u"DataLink", DataLink()),
            u" DataLink.Link=\"echo://[1+1]\" DataLink.LoadingType=\"2\"");
  // The registry outlives this test, so the name is removed to keep it out of the tests that
  // follow.
  registry.Unregister(u"echo");
  EXPECT_EQ(registry.GetProtocol(u"echo://a"), nullptr);
  CustomDataLinkProtocol base;
  String link = u"x";
  core::MemoryStream stream;
  EXPECT_THROW(base.LoadBy(link, stream, nullptr), core::Exception);
}

}  // namespace
}  // namespace qv::report
