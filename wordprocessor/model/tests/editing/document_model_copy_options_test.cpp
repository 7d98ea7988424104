// What to copy between documents: one owned range, or the caller's ranges shared, with the
// first range read and written through From and Length, and copies that own what they own.
#include <gtest/gtest.h>

#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/editing/selection.h"

namespace qv::wp {
namespace {

TEST(DocumentModelCopyOptionsTest, OneOwnedRangeWithTheDefaults) {
  DocumentModelCopyOptions options(5, 7);
  EXPECT_TRUE(options.OwnsSelectionRanges());
  ASSERT_EQ(options.SelectionRanges().Count(), 1);
  EXPECT_EQ(options.From(), 5);
  EXPECT_EQ(options.Length(), 7);
  EXPECT_FALSE(options.CopyDocumentVariables());
  EXPECT_EQ(options.ParagraphNumerationCopyOptions(), ParagraphNumerationCopyOptions::CopyAlways);
  EXPECT_EQ(options.DefaultPropertiesCopyOptions(), DefaultPropertiesCopyOptions::Never);
  EXPECT_EQ(options.FormattingCopyOptions(), FormattingCopyOptions::UseDestinationStyles);

  // A copy owns its own ranges: changing it leaves the original alone.
  DocumentModelCopyOptions copy(options);
  copy.SetFrom(9);
  EXPECT_EQ(copy.From(), 9);
  EXPECT_EQ(options.From(), 5);
  EXPECT_NE(&copy.SelectionRanges(), &options.SelectionRanges());
}

TEST(DocumentModelCopyOptionsTest, TheCallersRangesAreSharedAndTheirFirstIsFromAndLength) {
  SelectionRangeCollection ranges;
  ranges.Add(10, 2);
  ranges.Add(20, 4);
  {
    DocumentModelCopyOptions options(&ranges);
    EXPECT_FALSE(options.OwnsSelectionRanges());
    EXPECT_EQ(&options.SelectionRanges(), &ranges);
    EXPECT_EQ(options.From(), 10);
    EXPECT_EQ(options.Length(), 2);
    options.SetLength(3);
    DocumentModelCopyOptions copy = options;
    EXPECT_EQ(&copy.SelectionRanges(), &ranges);
    EXPECT_EQ(options.DefaultPropertiesCopyOptions(), DefaultPropertiesCopyOptions::Never);
  }
  // The options freed nothing of the caller's; the write reached the first range.
  ASSERT_EQ(ranges.Count(), 2);
  EXPECT_EQ(ranges.Items(0)->Length(), 3);
  EXPECT_EQ(ranges.Items(1)->From(), 20);

  // Without ranges the first range reads 0 and a write adds it.
  SelectionRangeCollection none;
  DocumentModelCopyOptions empty(&none);
  EXPECT_EQ(empty.From(), 0);
  EXPECT_EQ(empty.Length(), 0);
  empty.SetFrom(4);
  ASSERT_EQ(none.Count(), 1);
  EXPECT_EQ(none.First()->From(), 4);
}

}  // namespace
}  // namespace qv::wp
