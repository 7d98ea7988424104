// The outline tree read with its open and closed items, flags and colours, written back,
// its nodes deleted with their page, and the viewer's list with its identifiers and the
// pages of selected bookmarks.
#include "pdf/model/navigation/outlines.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/document_writer.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {
namespace {

// Twelve pages (objects 100 to 111) and the outline objects given; object 10 is the root.
std::string OutlineFile(std::map<int, std::string> outline) {
  std::string kids;
  for (int i = 0; i < 12; ++i) kids += std::to_string(100 + i) + " 0 R ";
  outline[1] = "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R >>";
  outline[2] = "<< /Type /Pages /Kids [" + kids + "] /Count 12 /MediaBox [0 0 612 792] >>";
  for (int i = 0; i < 12; ++i) outline[100 + i] = "<< /Type /Page /Parent 2 0 R >>";
  return test::ObjectsFile(outline);
}

std::string Page(int index) {
  return std::to_string(100 + index) + " 0 R";
}

// A (page 2, children A1 page 4 and A2 by a go-to action to page 4, closed by Count 0),
// B (page 5, Count -3, one child on page 6, bold and italic, red), C (page 9, Count 2,
// no children).
std::map<int, std::string> SampleOutline() {
  return {
      {10, "<< /Type /Outlines /First 11 0 R /Last 13 0 R /Count 3 >>"},
      {11,
       "<< /Title (A) /Parent 10 0 R /Next 12 0 R /First 14 0 R /Last 15 0 R /Count 0 /Dest "
       "[" +
           Page(1) + " /Fit] >>"},
      {12,
       "<< /Title (B) /Parent 10 0 R /Prev 11 0 R /Next 13 0 R /First 16 0 R /Last 16 0 R "
       "/Count -3 /F 3 /C [1 0 0] /Dest [" +
           Page(4) + " /XYZ 0 700 0] >>"},
      {13, "<< /Title (C) /Parent 10 0 R /Prev 12 0 R /Count 2 /Dest [" + Page(8) + " /Fit] >>"},
      {14, "<< /Title (A1) /Parent 11 0 R /Next 15 0 R /Dest [" + Page(3) + " /Fit] >>"},
      {15, "<< /Title (A2) /Parent 11 0 R /Prev 14 0 R /A << /S /GoTo /D [" + Page(3) +
               " /FitH 500] >> >>"},
      {16, "<< /Title (B1) /Parent 12 0 R /Dest [" + Page(5) + " /Fit] >>"},
  };
}

class OutlineTestWriter : public PDFDocumentCustomWriter {
 public:
  OutlineTestWriter(core::Stream* stream, PDFObject& object)
      : PDFDocumentCustomWriter(stream, nullptr), object_(object) {}

 protected:
  void WriteHeader() override { WriteStandardHeader(u"1.7"); }
  void RegisterRootObjects() override { RegisterObject(&object_); }
  void FillTrailer(PDFWriterDictionary& trailer) override {
    trailer.Add(u"Size", WriteObjectList().Count() + 1);
  }

 private:
  PDFObject& object_;
};

// Each written object of the tree by its title ("" for the root).
std::map<std::string, std::string> WrittenOutline(PDFOutlines& root) {
  core::MemoryStream stream;
  OutlineTestWriter(&stream, root).Write();
  const std::string file(stream.Data().begin(), stream.Data().end());
  std::map<std::string, std::string> objects;
  for (size_t at = file.find(" 0 obj\r\n"); at != std::string::npos;
       at = file.find(" 0 obj\r\n", at + 1)) {
    const std::string body = file.substr(at + 8, file.find("endobj", at) - at - 8);
    const size_t title = body.find("/Title (");
    if (title == std::string::npos && body.find("/Type /Outlines") == std::string::npos) continue;
    objects[title == std::string::npos
                ? ""
                : body.substr(title + 8, body.find(')', title) - title - 8)] = body;
  }
  return objects;
}

TEST(Outlines, ReadOpenAndClosedItemsAndWriteThemBack) {
  PDFDocument document;
  test::LoadBytes(document, OutlineFile(SampleOutline()));
  PDFOutlines* root = document.Catalog()->Outlines();
  ASSERT_NE(root, nullptr);
  PDFOutline* a = root->First();
  ASSERT_NE(a, nullptr);
  PDFOutline* b = a->Next();
  PDFOutline* c = b->Next();
  EXPECT_EQ(c, root->Last());
  EXPECT_EQ(b->Prev(), a);
  EXPECT_TRUE(a->Closed());
  EXPECT_TRUE(b->Closed());
  EXPECT_FALSE(c->Closed());
  EXPECT_EQ(c->Count(), 0);
  // Closed items keep their own count; the root counts only what shows.
  EXPECT_EQ(a->Count(), 2);
  EXPECT_EQ(root->Count(), 3);
  EXPECT_TRUE(b->IsBold());
  EXPECT_TRUE(b->IsItalic());
  EXPECT_FALSE(a->IsBold());
  EXPECT_EQ(b->Color().Components(), (std::vector<double>{1, 0, 0}));
  EXPECT_TRUE(a->Color().IsNull());
  EXPECT_EQ(a->First()->Next()->GetActualDestination()->GetTarget().PageIndex, 3);
  EXPECT_EQ(a->First()->Next()->GetDestination(), nullptr);

  const auto written = WrittenOutline(*root);
  ASSERT_EQ(written.size(), 7u);
  EXPECT_NE(written.at("").find("/Count 3"), std::string::npos) << written.at("");
  EXPECT_NE(written.at("A").find("/Count 2"), std::string::npos) << written.at("A");
  EXPECT_EQ(written.at("C").find("/Count"), std::string::npos) << written.at("C");
  EXPECT_NE(written.at("B").find("/F 3"), std::string::npos);
  EXPECT_NE(written.at("B").find("/C [1 0 0]"), std::string::npos) << written.at("B");
  EXPECT_EQ(written.at("A").find("/F "), std::string::npos);
  EXPECT_EQ(written.at("A").find("/C "), std::string::npos);
  EXPECT_NE(written.at("A2").find("/A "), std::string::npos);
}

TEST(Outlines, DamagedTrees) {
  // A first child with "Prev" is a format error; the viewer's list stays empty.
  std::map<int, std::string> prev = SampleOutline();
  prev[11].replace(prev[11].find("/Next"), 0, "/Prev 13 0 R ");
  PDFDocument broken;
  test::LoadBytes(broken, OutlineFile(prev));
  EXPECT_THROW(broken.Catalog()->Outlines(), PDFException);
  PDFDocumentOutlineList list;
  list.Populate(broken.Catalog());
  EXPECT_TRUE(list.Items().empty());
  // A "Next" back to an earlier item and a "First" back to an ancestor end their chains.
  std::map<int, std::string> cycle = SampleOutline();
  cycle[13] = "<< /Title (C) /Parent 10 0 R /Prev 12 0 R /Next 11 0 R /First 10 0 R >>";
  PDFDocument looped;
  test::LoadBytes(looped, OutlineFile(cycle));
  PDFOutlines* root = looped.Catalog()->Outlines();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Last()->Title(), u"C");
  EXPECT_EQ(root->Last()->Next(), nullptr);
  EXPECT_FALSE(root->Last()->HasChildren());
}

TEST(Outlines, ViewerListIdentifiersAndPages) {
  PDFDocument document;
  test::LoadBytes(document, OutlineFile(SampleOutline()));
  PDFDocumentOutlineList list;
  list.Populate(document.Catalog());
  std::vector<std::pair<int32_t, int32_t>> ids;
  std::string titles;
  for (const auto& item : list.Items()) {
    ids.emplace_back(item.ID, item.ParentID);
    titles += core::U8(item.Title) + " ";
  }
  EXPECT_EQ(titles, "A A1 A2 B B1 C ");
  EXPECT_EQ(ids, (std::vector<std::pair<int32_t, int32_t>>{
                     {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 4}, {6, 0}}));
  EXPECT_EQ(list.Items()[3].Color, 0xFF0000);
  EXPECT_EQ(list.Items()[0].Color, -1);
  // A (page 2, its first child on page 4), B (page 5, its child on 6), C (page 9) of 12.
  EXPECT_EQ(list.GetPageNumbers({1, 4}, false), (std::vector<int32_t>{2, 4, 5, 6}));
  EXPECT_EQ(list.GetPageNumbers({6}, true), (std::vector<int32_t>{9, 10, 11, 12}));
  EXPECT_EQ(list.GetPageNumbers({1}, true), (std::vector<int32_t>{2, 3, 4}));
}

TEST(Outlines, DeletingAPageRemovesItsBookmarks) {
  PDFDocument document;
  test::LoadBytes(document, OutlineFile(SampleOutline()));
  int outlineChanges = 0;
  document.OnChanged = [&](PDFDocument&) { ++outlineChanges; };
  // Page 4 is A1's and, through its go-to action, A2's.
  document.Pages().Delete(3);
  PDFOutlines* root = document.Catalog()->Outlines();
  PDFOutline* a = root->First();
  EXPECT_FALSE(a->HasChildren());
  EXPECT_EQ(a->Next()->Title(), u"B");
  EXPECT_GE(outlineChanges, 1);
  // The saved copy has the outline without them.
  core::MemoryStream stream;
  document.SaveToStream(stream);
  PDFDocument copy;
  test::LoadBytes(copy, std::string(stream.Data().begin(), stream.Data().end()));
  PDFDocumentOutlineList list;
  list.Populate(copy.Catalog());
  std::string titles;
  for (const auto& item : list.Items()) titles += core::U8(item.Title) + " ";
  EXPECT_EQ(titles, "A B B1 C ");
  EXPECT_EQ(copy.PageCount(), 11);
}

// The titles of a document's viewer list in order, with the one-based page of each.
std::string OutlineTitlesAndPages(PDFDocument& document) {
  PDFDocumentOutlineList list;
  list.Populate(document.Catalog());
  std::string text;
  for (const auto& item : list.Items()) {
    PDFCustomDestination* destination = item.Outline->GetActualDestination();
    text += core::U8(item.Title) + ":" +
            std::to_string(destination ? destination->GetTarget().PageIndex + 1 : 0) + " ";
  }
  return text;
}

std::string SavedOutlineBytes(PDFDocument& document) {
  core::MemoryStream stream;
  document.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

TEST(Outlines, EditedBookmarksRebuildTheOutline) {
  PDFDocument document;
  test::LoadBytes(document, OutlineFile(SampleOutline()));
  PDFBookmarkList& bookmarks = document.Catalog()->Bookmarks();
  ASSERT_EQ(bookmarks.Count(), 3);
  PDFBookmark& a = *bookmarks.GetItem(0);
  PDFBookmark& c = *bookmarks.GetItem(2);
  ASSERT_EQ(a.Children().Count(), 2);
  EXPECT_TRUE(bookmarks.GetItem(1)->IsBold());
  EXPECT_EQ(a.GetOperation().GetTarget().PageIndex, 1);
  EXPECT_EQ(a.Children().GetItem(1)->GetOperation().GetTarget().PageIndex, 3);

  int changes = 0;
  document.OnChanged = [&](PDFDocument&) { ++changes; };
  a.Children().GetItem(0)->SetTitle(u"First");
  // A bookmark with C's look and destination, then another under it.
  Ref<PDFBookmark> d = MakeRef<PDFBookmark>(Ref<PDFDestinationInfo>(c.Destination()), nullptr, c);
  d->SetTitle(u"D");
  bookmarks.Add(d);
  d->Children().Add(MakeRef<PDFBookmark>(Ref<PDFDestinationInfo>(a.Destination())));
  d->Children().GetItem(0)->SetTitle(u"D1");
  EXPECT_GE(changes, 1);
  // The tree is made again from the bookmarks, before it is used and when it is saved.
  EXPECT_EQ(OutlineTitlesAndPages(document), "A:2 First:4 A2:4 B:5 B1:6 C:9 D:9 D1:2 ");
  PDFDocument copy;
  test::LoadBytes(copy, SavedOutlineBytes(document));
  EXPECT_EQ(OutlineTitlesAndPages(copy), "A:2 First:4 A2:4 B:5 B1:6 C:9 D:9 D1:2 ");

  // A destination in another document is refused.
  PDFDocument other;
  test::LoadBytes(other, OutlineFile(SampleOutline()));
  Ref<PDFBookmark> foreign = MakeRef<PDFBookmark>(
      Ref<PDFDestinationInfo>(other.Catalog()->Bookmarks().GetItem(0)->Destination()));
  try {
    bookmarks.Add(foreign);
    FAIL() << "no exception";
  } catch (const PDFException& e) {
    EXPECT_EQ(e.Message(),
              u"The bookmark destination can''t be linked to the page in a different document.");
  }
  EXPECT_EQ(bookmarks.Count(), 4);

  // Deleting a page drops its bookmarks too, so a later edit does not bring them back.
  document.Pages().Delete(3);
  bookmarks.GetItem(1)->SetTitle(u"Second");
  EXPECT_EQ(OutlineTitlesAndPages(document), "A:2 Second:4 B1:5 C:8 D:8 D1:2 ");

  // Cleared bookmarks leave no outline.
  bookmarks.Clear();
  EXPECT_EQ(document.Catalog()->Outlines(), nullptr);
  const std::string cleared = SavedOutlineBytes(document);
  EXPECT_EQ(cleared.find("/Outlines"), std::string::npos);
}

}  // namespace
}  // namespace qv::pdf
