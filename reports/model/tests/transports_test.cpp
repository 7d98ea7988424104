// I/O transports: the node tree and its file counts, stream reuse, paths under the base
// folder, closing, the temporary container (made privately, removed without following
// links), committed and abandoned writes, clones and the compressed-save transport.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "reports/foundation/path_utils.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/transport_nodes.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// Passes the byte count without a terminator, so stream sizes equal the text length: "still here"
// gives 10.
void TransportWrite(core::Stream& s, const std::string& text) {
  s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

std::string TransportFileText(const String& path) {
  const std::vector<uint8_t> bytes = core::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// A transport that refuses every container.
class NoFoldersTransport : public CustomIOTransport {
 public:
  using CustomIOTransport::CustomIOTransport;

 protected:
  std::unique_ptr<CustomIOTransport> NewInstance() const override {
    return std::make_unique<NoFoldersTransport>();
  }
  // With every container refused, a path with a folder part cannot be turned into nodes. The last
  // case of StreamsPathsAndClosing needs this to reach the exception.
  bool DoCreateContainer(TransportNode&) override { return false; }
};

TEST(TransportNodesTest, OrderLookupCountsAndOwnership) {
  TransportNode root;
  // Added in reverse, so that finding "A" at index 0 shows that nodes are kept in name order and
  // not in order of insertion.
  root.Add(u"b");
  root.Add(u"A");
  ASSERT_EQ(root.Count(), 2);
  EXPECT_EQ(root.GetNode(0)->Name(), u"A");
  EXPECT_EQ(root.GetNode(1)->Name(), u"b");
  // Lookup ignores letter case: "B" finds the node named "b".
  EXPECT_EQ(root.Find(u"B"), root.GetNode(1));

  TransportNode* inner = root.Find(u"a")->Add(u"inner");
  // Nothing here deletes this stream: a node owns its stream unless OwnObject is cleared, as is
  // done for the stack stream below.
  auto* stream = new core::MemoryStream();
  TransportNode* file = inner->Add(u"file.txt", stream);
  // Only nodes with a stream count as files, at any depth. The folders "A", "b" and "inner" add
  // nothing, so each level above the file reports 1.
  EXPECT_EQ(inner->FilesCount(), 1);
  EXPECT_EQ(root.Find(u"A")->FilesCount(), 1);
  EXPECT_EQ(root.FilesCount(), 1);
  EXPECT_EQ(root.Find(u"FILE.TXT", true), file);
  EXPECT_EQ(root.Find(stream, true), file);
  EXPECT_EQ(root.Find(u"FILE.TXT"), nullptr);  // not a direct child

  // The whole subtree passes to the caller, file included, which is why the root's count falls
  // from 1 to 0 and the taken node has no parent.
  std::unique_ptr<TransportNode> taken = root.RemoveNode(root.Find(u"A"));
  EXPECT_EQ(root.FilesCount(), 0);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Parent(), nullptr);

  core::MemoryStream kept;
  TransportNode holder;
  TransportNode* leaf = holder.Add(u"kept", &kept);
  // Has to be cleared before Clear: the stream lives on the stack, and a node that owned it would
  // delete it.
  leaf->OwnObject = false;
  holder.Clear();  // the stream is not owned: it stays alive
  TransportWrite(kept, "still here");
  EXPECT_EQ(kept.Size(), 10);
}

TEST(TransportTest, StreamsPathsAndClosing) {
  test::TempDir dir;
  IOTransportFile transport;
  transport.SetBasePath(dir.Path());
  transport.SetFilterAccess(FilterAccess::faWrite);
  core::Stream* a = transport.GetStream(u"sub/a.txt");
  // Asking again for an open path returns the same stream, so both callers write to one file.
  EXPECT_EQ(transport.GetStream(u"sub/a.txt"), a);
  EXPECT_EQ(transport.GetStream(dir.Path() + u"/sub/a.txt"), a);  // under the base path
  // The missing folder is made when the stream is requested, before anything is written or closed.
  EXPECT_TRUE(core::DirectoryExists(dir.Path() + u"/sub"));
  TransportWrite(*a, "alpha");
  TransportWrite(*transport.GetStream(u"b.txt"), "beta");
  EXPECT_EQ(transport.RootNode().FilesCount(), 2);
  TransportStreamList names;
  transport.CopyStreamsNames(names);
  ASSERT_EQ(names.size(), 2u);
  // Names are listed as full paths in tree order: "b.txt" sorts before "sub", although it was
  // requested second.
  EXPECT_EQ(names[0].first, dir.Path() + u"/b.txt");
  ASSERT_NE(transport.GetFileNode(), nullptr);

  // File contents are checked only after closing. Closing also empties the node tree, so the
  // stream pointer a is not used past this point.
  transport.CloseFilter();
  EXPECT_EQ(transport.RootNode().Count(), 0);
  EXPECT_EQ(TransportFileText(dir.Path() + u"/sub/a.txt"), "alpha");
  EXPECT_EQ(TransportFileText(dir.Path() + u"/b.txt"), "beta");
  EXPECT_EQ(transport.GetFileNode(), nullptr);

  // A base path is a folder: a sibling whose name begins the same is not inside it.
  IOTransportFile reader;
  // The base "/su" is a textual prefix of "/sub/a.txt". Cutting it off by length alone would leave
  // "b/a.txt" and produce a root node named "b".
  reader.SetBasePath(dir.Path() + u"/su");
  reader.GetStream(dir.Path() + u"/sub/a.txt");
  EXPECT_EQ(reader.RootNode().Find(u"b"), nullptr);  // the path was taken whole
  reader.CloseFilter();
  // Now the base really is the file's folder, so only "a.txt" remains as a node, and its size is
  // the 5 bytes of "alpha".
  reader.SetBasePath(dir.Path() + u"/sub");
  core::Stream* r = reader.GetStream(dir.Path() + u"/sub/a.txt");
  EXPECT_EQ(r->Size(), 5);
  EXPECT_EQ(reader.RootNode().GetNode(0)->Name(), u"a.txt");

  NoFoldersTransport refusing;
  try {
    refusing.GetStream(u"folder/x.txt");
    ADD_FAILURE() << "no exception";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Unable to parse path : \"folder/x.txt\" to Nodes");
  }
}

TEST(TransportTest, FailedWriteKeepsTheOldFile) {
  test::TempDir dir;
  const String target = dir.Path() + u"/report.zrt";
  core::WriteFileAtomic(target, std::string_view("old"));
  // The transport lives inside the try block, so unwinding destroys it before the file is checked.
  // The half-written text must not replace "old".
  try {
    IOTransportFile transport;
    transport.SetFilterAccess(FilterAccess::faWrite);
    transport.SetFileName(target);
    TransportWrite(*transport.GetStream(), "half a templ");
    throw std::runtime_error("the save failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(TransportFileText(target), "old");
  {
    IOTransportFile transport;
    transport.SetFilterAccess(FilterAccess::faWrite);
    transport.SetFileName(target);
    TransportWrite(*transport.GetStream(), "abandoned");
    // Abandons the text without an exception: the transport is then destroyed normally and the
    // target still holds "old".
    transport.DiscardStreams();
  }
  EXPECT_EQ(TransportFileText(target), "old");
  {
    IOTransportFile transport;
    transport.SetFilterAccess(FilterAccess::faWrite);
    transport.SetFileName(target);
    core::Stream* s = transport.GetStream();
    TransportWrite(*s, "new");
    // The successful ending: the stream is handed back, and s must not be used afterwards. Once
    // the block ends the target holds "new".
    transport.FreeStream(s);
  }
  EXPECT_EQ(TransportFileText(target), "new");
}

TEST(TransportTest, TemporaryContainerIsPrivateAndRemovedWithoutFollowingLinks) {
  test::TempDir outside;
  core::WriteFileAtomic(outside.Path() + u"/precious.txt", std::string_view("x"));
  IOTransportFile transport;
  transport.SetFilterAccess(FilterAccess::faWrite);
  CustomIOTransport* temp = transport.TempFilter();
  // Repeated calls share one temporary container instead of making a new folder each time.
  EXPECT_EQ(transport.TempFilter(), temp);
  // The path is copied now because it is needed after CloseFilter, when the temporary transport
  // should no longer be used.
  const String folder = temp->BasePath();
  ASSERT_TRUE(core::DirectoryExists(folder));
  struct stat info {};
  ASSERT_EQ(stat(core::U8(folder).c_str(), &info), 0);
  // The mask drops the file type bits from st_mode; 0700 leaves access to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  TransportWrite(*temp->GetStream(u"part/1.xml"), "<x/>");
  temp->CloseAllStreams();
  // One link leads to a folder, the other, one level down, to a file. Removal has to unlink them:
  // descending through the first would delete precious.txt outside the container.
  ASSERT_EQ(symlink(core::U8(outside.Path()).c_str(), core::U8(folder + u"/link").c_str()), 0);
  ASSERT_EQ(symlink(core::U8(outside.Path() + u"/precious.txt").c_str(),
                    core::U8(folder + u"/part/file-link").c_str()),
            0);
  transport.CloseFilter();
  EXPECT_FALSE(core::DirectoryExists(folder));
  EXPECT_TRUE(core::FileExists(outside.Path() + u"/precious.txt"));
}

TEST(TransportTest, DeleteFolderRemovesWhatItCan) {
  test::TempDir dir;
  const String root = dir.Path() + u"/tree";
  core::ForceDirectories(root + u"/a/b");
  core::WriteFileAtomic(root + u"/a/b/readonly.txt", std::string_view("r"));
  // On POSIX, deleting a file needs write permission on its folder, not on the file, so mode 0444
  // must not stop the removal.
  chmod(core::U8(root + u"/a/b/readonly.txt").c_str(), 0444);
  core::WriteFileAtomic(root + u"/top.txt", std::string_view("t"));
  foundation::DeleteFolder(root);
  EXPECT_FALSE(core::DirectoryExists(root));
  foundation::DeleteFolder(root);  // gone: nothing happens
  // An empty path must also return without an exception.
  foundation::DeleteFolder(String());
}

TEST(TransportTest, ClonesAndCompressedSave) {
  Report report;
  SaveToCompressedFilter filter;
  EXPECT_TRUE(filter.Registered());
  EXPECT_EQ(filter.DefaultExt(), u".zrp");
  filter.SetReport(&report);
  filter.SetFileName(u"/tmp/a.zrp");
  filter.SetOverwritePrompt(true);
  std::unique_ptr<CustomIOTransport> clone =
      filter.CreateFilterClone(FilterVisibleState::fvPreview);
  // An assertion that ends the test on failure, since the static_cast below relies on the clone
  // having this type.
  ASSERT_NE(dynamic_cast<SaveToCompressedFilter*>(clone.get()), nullptr);
  EXPECT_FALSE(clone->Registered());
  EXPECT_EQ(clone->OriginalCopy(), &filter);
  EXPECT_EQ(clone->FileName(), u"/tmp/a.zrp");
  EXPECT_TRUE(clone->OverwritePrompt());
  EXPECT_EQ(clone->Report(), &report);
  // The text follows the state the filter was cloned for: the preview clone offers prepared
  // reports (.zrp), while the original offers templates (.zrt).
  EXPECT_EQ(clone->FilterString(), u"Compressed prepared report (*.zrp)|*.zrp");
  EXPECT_EQ(filter.FilterString(), u"Compressed report (*.zrt)|*.zrt");
  EXPECT_EQ(filter.Visibility(), (FilterVisibility{FilterVisibleState::fvDesignerFileFilter,
                                                   FilterVisibleState::fvPreviewFileFilter}));
  auto* compressed = static_cast<SaveToCompressedFilter*>(clone.get());
  // The flag switches the default extension both ways, whatever state the clone was made for.
  compressed->SetIsTemplateFile(true);
  EXPECT_EQ(compressed->DefaultExt(), u".zrt");
  compressed->SetIsTemplateFile(false);
  EXPECT_EQ(compressed->DefaultExt(), u".zrp");
  EXPECT_FALSE(report.GetReportOptions().Compressed);
  // Opening changes the shared report, not just the filter: its Compressed option is false until
  // this call and true after it.
  EXPECT_TRUE(clone->OpenFilter());
  EXPECT_TRUE(report.GetReportOptions().Compressed);

  IOTransportFile plain;
  EXPECT_TRUE(plain.Visibility().Empty());
  EXPECT_EQ(plain.GetDescription(), u"File");
}

}  // namespace
}  // namespace qv::report
