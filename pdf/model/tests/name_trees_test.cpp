// Name trees read from every leaf and written as one sorted leaf; file specs
// with their embedded files; attachments added to a document and saved.
#include "pdf/model/navigation/name_trees.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/navigation/attachments.h"
#include "pdf/model/navigation/destinations.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/exceptions.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Two pages (3, 4); the "Names" dictionary is object 10; objects 20 to 22 are
// destinations to pages 1, 2 and 1.
std::string NamesFile(std::map<int, std::string> objects) {
  // These entries are assigned over whatever the caller passed, so a test cannot supply its own
  // objects 1 to 4 or 20 to 22. The map is taken by value, which leaves the caller's copy as it
  // was.
  objects[1] = "<< /Type /Catalog /Pages 2 0 R /Names 10 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>";
  objects[3] = "<< /Type /Page /Parent 2 0 R >>";
  objects[4] = "<< /Type /Page /Parent 2 0 R >>";
  objects[20] = "[3 0 R /Fit]";
  objects[21] = "[4 0 R /Fit]";
  objects[22] = "[3 0 R /FitH 10]";
  return test::ObjectsFile(objects);
}

std::string NamesSavedBytes(PDFDocument& document) {
  core::MemoryStream stream;
  document.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

// Runs in three stages: the keys read from differently shaped trees, the first of those trees
// changed and saved to see the order in which it is written, and a malformed kid that must raise
// an exception.
TEST(NameTrees, LeavesKeysAndTheWrittenLeaf) {
  struct Case {
    const char* name;
    std::map<int, std::string> objects;
    std::vector<core::String> keys;
  };
  // In the first case the second (b) is dropped and so is the trailing 5, which has no partner,
  // leaving b, a. In the second, the name /e serves as a key just like a string. In the third,
  // object 11 lists itself among its kids: that entry is skipped, object 12 has limits but no
  // pairs and adds nothing, and object 13 is still read, leaving x.
  const Case cases[] = {
      {"first pair wins",
       {{10, "<< /Dests << /Names [(b) 20 0 R (a) 21 0 R (b) 22 0 R 5] >> >>"}},
       {u"b", u"a"}},
      {"two kids",
       {{10, "<< /Dests << /Kids [11 0 R 12 0 R] >> >>"},
        {11, "<< /Names [(c) 20 0 R] /Limits [(c) (c)] >>"},
        {12, "<< /Names [(d) 21 0 R /e 22 0 R] /Limits [(d) (e)] >>"}},
       {u"c", u"d", u"e"}},
      {"limits only, a kid back to the root",
       {{10, "<< /Dests 11 0 R >>"},
        {11, "<< /Kids [12 0 R 11 0 R 13 0 R] >>"},
        {12, "<< /Limits [(a) (z)] >>"},
        {13, "<< /Names [(x) 20 0 R] >>"}},
       {u"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDFDocument document;
    test::LoadBytes(document, NamesFile(c.objects));
    PDFDestinationTree& tree = document.Catalog()->Names().PageDestinations();
    // The comparison is of ordered lists: keys come in the order of the file, not sorted, which is
    // why the first case expects b before a.
    EXPECT_EQ(tree.Keys(), c.keys);
  }
  // "b" is bound to its first value; the tree goes back sorted when the names change.
  PDFDocument document;
  test::LoadBytes(document, NamesFile(cases[0].objects));
  PDFCatalog& catalog = *document.Catalog();
  ASSERT_NE(catalog.FindDestination(u"b"), nullptr);
  EXPECT_EQ(catalog.FindDestination(u"b")->GetTarget().PageIndex, 0);
  // "a" leads to object 21, then to page object 4, the second page, so its zero-based index is 1.
  EXPECT_EQ(catalog.FindDestination(u"a")->GetTarget().PageIndex, 1);
  catalog.Names().AddFileSpecification(
      MakeRef<PDFFileSpecification>(document.Repository().Parent(), u"n.txt").get());
  const std::string saved = NamesSavedBytes(document);
  // The trailing space ties the match to a key followed by its value. Read as b, a, the pairs must
  // now stand as a, b.
  const size_t a = saved.find("(a) "), b = saved.find("(b) ");
  ASSERT_NE(a, std::string::npos) << saved;
  EXPECT_LT(a, b);
  EXPECT_NE(saved.find("(n.txt) "), std::string::npos);
  PDFDocument copy;
  test::LoadBytes(copy, saved);
  EXPECT_EQ(copy.Catalog()->FindDestination(u"b")->GetTarget().PageIndex, 0);

  // A kid that is no dictionary stops the read.
  PDFDocument broken;
  // The load passes even with the bad kid, because the tree is read only when Names() is first
  // asked for, and that is where the exception comes out.
  test::LoadBytes(broken, NamesFile({{10, "<< /Dests << /Kids [(x)] >> >>"}}));
  EXPECT_THROW(broken.Catalog()->Names(), core::AbortException);
}

// Follows file specifications from reading, through adding and removing, to a saved copy. The
// reference to the tree stays in use throughout, so the changes made through Names() must show in
// it.
TEST(NameTrees, FileSpecificationsAndAttachments) {
  const std::string data = "ten bytes!";
  PDFDocument document;
  test::LoadBytes(
      document,
      NamesFile({{10, "<< /EmbeddedFiles << /Names [(one) 30 0 R (two) 32 0 R] >> >>"},
                 {30,
                  "<< /Type /Filespec /UF (one.txt) /F (old.txt) /Desc (The first) "
                  "/AFRelationship /Source /FS /URL /EF << /F 31 0 R >> >>"},
                 {31, test::StreamBody("/Type /EmbeddedFile /Subtype /text#2Fplain /Params << "
                                       "/Size 10 /ModDate (D:20240102030405Z) >>",
                                       data)},
                 {32,
                  "<< /Type /Filespec /F (two.bin) /AFRelationship /Data /EF << /F 33 0 R "
                  ">> >>"},
                 {33, test::StreamBody("", "xyz")}}));
  PDFEmbeddedFileSpecificationTree& files =
      document.Catalog()->Names().EmbeddedFileSpecifications();
  PDFFileSpecification* one = files.GetValue(u"one");
  ASSERT_NE(one, nullptr);
  // The file gives both names, and /UF (one.txt) wins over /F (old.txt).
  EXPECT_EQ(one->FileName(), u"one.txt");
  EXPECT_EQ(one->Description(), u"The first");
  EXPECT_EQ(one->FileSystem(), u"URL");
  EXPECT_EQ(one->Relationship(), PDFAssociatedFileRelationship::rfSource);
  EXPECT_EQ(one->Size(), 10);
  // In a PDF name #2F stands for a slash, so /text#2Fplain must come back decoded.
  EXPECT_EQ(one->FileData().MimeType(), u"text/plain");
  EXPECT_TRUE(one->FileData().HasModificationDate());
  EXPECT_EQ(std::string(one->Attachment().Data().begin(), one->Attachment().Data().end()), data);
  // Without "Params": size 0 and no dates, though the stream holds bytes.
  PDFFileSpecification* two = files.GetValue(u"two");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->Relationship(), PDFAssociatedFileRelationship::rfData);
  EXPECT_EQ(two->Size(), 0);
  EXPECT_FALSE(two->FileData().HasModificationDate());
  // The three bytes of "xyz" are there although Size() is 0: the size is taken from "Params", not
  // counted from the stream.
  EXPECT_EQ(two->Attachment().Data().size(), 3u);

  // Two new files of one name: the second gets a key of its own.
  int attachmentChanges = 0;
  document.OnChanged = [&](PDFDocument&) { ++attachmentChanges; };
  Ref<PDFFileSpecification> first =
      MakeRef<PDFFileSpecification>(nullptr, core::String(u"same.txt"));
  Ref<PDFFileSpecification> second =
      MakeRef<PDFFileSpecification>(nullptr, core::String(u"same.txt"));
  document.Catalog()->Names().AddFileSpecification(first.get());
  document.Catalog()->Names().AddFileSpecification(second.get());
  ASSERT_EQ(files.Count(), 4);
  // New keys go at the end: after one and two, the added ones have the indexes 2 and 3. Sorted,
  // same.txt would have stood between one and two.
  EXPECT_EQ(files.Keys()[2], u"same.txt");
  // The first file took its own name as the key; the second has a made-up key of 31 characters,
  // while its file name is unaffected.
  EXPECT_EQ(files.Keys()[3].size(), 31u);
  EXPECT_GE(attachmentChanges, 2);
  const double before = core::DateTimeNow();
  core::MemoryStream bytes(data.data(), data.size());
  second->Attachment().LoadFromStream(bytes);
  // The source stream stands at its start after the load, not at the end of the bytes read.
  EXPECT_EQ(bytes.Position(), 0);
  EXPECT_EQ(second->Size(), 10);
  // Dates are counted in days, so 1.0 / 86400 allows one second for a stored date that is less
  // fine than the clock.
  EXPECT_GE(second->FileData().ModificationDate(), before - 1.0 / 86400);
  // Removing one, then saving: the copy has the other three with their bytes.
  document.Catalog()->Names().RemoveFileSpecification(first.get());
  // The removal must come before the save. It also moves the second file's generated key from
  // index 3 to index 2, which the lookup in the copy relies on.
  const std::string saved = NamesSavedBytes(document);
  PDFDocument copy;
  test::LoadBytes(copy, saved);
  PDFEmbeddedFileSpecificationTree& copied = copy.Catalog()->Names().EmbeddedFileSpecifications();
  ASSERT_EQ(copied.Count(), 3);
  // "Source" is written as nothing.
  EXPECT_EQ(copied.GetValue(u"one")->Relationship(), PDFAssociatedFileRelationship::rfSource);
  // The copy still reports rfSource with the entry left out, so a missing entry is read as that
  // value.
  EXPECT_EQ(saved.find("/AFRelationship /Source"), std::string::npos);
  EXPECT_EQ(copied.GetValue(u"one")->FileSystem(), u"URL");
  // The size comes back from the saved file, so loading the data also set what is written as its
  // size.
  EXPECT_EQ(copied.GetValue(files.Keys()[2])->Size(), 10);
  // The check with an outside reader runs only where pdfdetach is installed; elsewhere the test
  // ends here as passed.
  if (qv::test::FindProgram("pdfdetach").empty()) return;
  qv::test::TempDir dir;
  std::string list;
  ASSERT_EQ(
      qv::test::RunProgram({"pdfdetach", "-list", core::U8(dir.Write(u"a.pdf", saved))}, list), 0);
  EXPECT_NE(list.find("3 embedded files"), std::string::npos) << list;
}

// The list joins two sources, the files in the names and those of annotations on pages, and a
// change through it must reach the right one. The index of an item shifts as others are removed,
// so the order of the steps below matters.
TEST(NameTrees, AttachmentListOfNamesAndAnnotations) {
  // "one" in the names; page 1 has a file attachment annotation with "note.txt".
  std::map<int, std::string> objects = {
      {10, "<< /EmbeddedFiles << /Names [(one) 30 0 R] >> >>"},
      {30, "<< /Type /Filespec /F (one.txt) /EF << /F 31 0 R >> >>"},
      {31, test::StreamBody("/Type /EmbeddedFile", "first")},
      {40,
       "<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /FS << /Type /Filespec /F "
       "(note.txt) /EF << /F 41 0 R >> >> >>"},
      {41, test::StreamBody("/Type /EmbeddedFile", "annotated")}};
  std::string file = NamesFile(objects);
  // NamesFile sets object 3 itself, so an entry for it in the map would be lost and the annotation
  // is put into the finished text instead. The text replaced is exactly 31 characters long, and
  // the first match is page 1.
  file.replace(file.find("<< /Type /Page /Parent 2 0 R >>"), 31,
               "<< /Type /Page /Parent 2 0 R /Annots [40 0 R] >>");
  PDFDocument document;
  test::LoadBytes(document, file);
  PDFFileAttachmentList& attachments = document.Catalog()->FileAttachments();
  ASSERT_EQ(attachments.Count(), 2);
  EXPECT_EQ(attachments.Items(0)->FileName(), u"one.txt");
  EXPECT_EQ(attachments.Items(1)->FileName(), u"note.txt");
  EXPECT_EQ(attachments.Items(1)->Data().size(), 9u);
  // Refreshing must not list the same two files a second time.
  attachments.Refresh();
  EXPECT_EQ(attachments.Count(), 2);

  // A new attachment enters the names at once; its data then sets size and date.
  int changes = 0;
  document.OnChanged = [&](PDFDocument&) { ++changes; };
  // The returned reference is to the item in the list, so the name and data set through it belong
  // to the attachment already in the document.
  PDFFileAttachment& added = attachments.Add();
  added.FileSpecification().SetFileName(u"added.bin");
  const double before = core::DateTimeNow();
  core::MemoryStream bytes("0123456789", 10);
  added.LoadFromStream(bytes);
  EXPECT_EQ(added.Size(), 10);
  EXPECT_GE(added.ModificationDate(), before - 1.0 / 86400);
  EXPECT_GE(changes, 1);
  // That is "one" and the new file. The annotation's file is in the list but not in the name tree,
  // so it does not count here.
  EXPECT_EQ(document.Catalog()->Names().EmbeddedFileSpecifications().Count(), 2);

  // Removing the annotation's attachment takes the annotation off its page; extracting
  // one of the names hands it to the caller.
  attachments.Remove(attachments.Items(1));
  EXPECT_TRUE(document.Pages().GetPage(0)->GetPageData()->Annotations().empty());
  // The list is now one.txt and added.bin, so index 0 is the file from the names. The reference
  // held here keeps the specification and its data usable after it has left the document.
  Ref<PDFFileSpecification> extracted = attachments.Extract(attachments.Items(0));
  ASSERT_NE(extracted, nullptr);
  EXPECT_EQ(
      std::string(extracted->Attachment().Data().begin(), extracted->Attachment().Data().end()),
      "first");
  ASSERT_EQ(attachments.Count(), 1);

  PDFDocument copy;
  test::LoadBytes(copy, NamesSavedBytes(document));
  PDFFileAttachmentList& copied = copy.Catalog()->FileAttachments();
  // Of the three files only the added one is left, which shows that the removal and the extraction
  // both reached the saved file.
  ASSERT_EQ(copied.Count(), 1);
  EXPECT_EQ(copied.Items(0)->FileName(), u"added.bin");
  EXPECT_EQ(copied.Items(0)->Size(), 10);
  EXPECT_TRUE(copy.Pages().GetPage(0)->GetPageData()->Annotations().empty());
}

}  // namespace
}  // namespace qv::pdf
