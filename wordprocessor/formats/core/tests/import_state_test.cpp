// The readers' shared state: bookmark and permission validation, shading colours, fields
// built from their three marks, floating objects collected while reading, and the table
// infos the writers get.
#include <gtest/gtest.h>

#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "wordprocessor/formats/core/floating_object_import_info.h"
#include "wordprocessor/formats/core/import_field_helper.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model_exporter.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using test::FullModel;

// These tests drive the readers' shared state against a small real document model instead of
// mocks. The fixture holds one paragraph of sixteen characters, so a log position such as 2 or 10
// falls inside existing text. Each fixture test gets its own model and works on its main story,
// which the model owns. Field and floating object tests pass one input position through successive
// insertions, so the calls must run in reading order. The shading test needs no model and calls a
// free function with rows of colours.
class ImportStateFixture : public ::testing::Test {
 protected:
  ImportStateFixture() { model.AppendParagraphs(story, {u"0123456789abcdef"}); }
  FullModel model;
  PieceTable* story = model.Main();
};

// Bookmarks with reversed ends are repaired, while permissions with reversed ends are refused.
// Start and End are compared after Validate because it may rewrite them even though it returns
// just a bool.
TEST_F(ImportStateFixture, BookmarksAndPermissionsAreValidated) {
  const int32_t end = story->DocumentEndLogPosition();
  // This name must be in the model before the loop, since the row "taken" is refused for
  // duplicating it. The row "Taken" passes because names compare by exact case.
  model.AddBookmark(story, 0, 1, u"taken");
  // An End of -1 marks a bookmark that was never closed; it is refused and left as it is. Ends 10
  // and 4 come back as 4 and 10, and an end of 500 is cut to one past the document end position.
  const struct {
    const char16_t* name;
    int32_t start, end;
    bool valid;
    int32_t validStart, validEnd;
  } bookmarks[] = {
      {u"open", 3, -1, false, 3, -1},      {u"swapped", 10, 4, true, 4, 10},
      {u"long", 2, 500, true, 2, end + 1}, {u"taken", 2, 3, false, 2, 3},
      {u"Taken", 2, 3, true, 2, 3},        {u"", 2, 3, false, 2, 3},
  };
  for (const auto& b : bookmarks) {
    ImportBookmarkInfo info;
    info.Name = b.name;
    info.Start = b.start;
    info.End = b.end;
    EXPECT_EQ(info.Validate(*story), b.valid) << core::U8(b.name);
    EXPECT_EQ(info.Start, b.validStart) << core::U8(b.name);
    EXPECT_EQ(info.End, b.validEnd) << core::U8(b.name);
  }
  // Either a user or a group is enough, but not neither. The range must run forward and hold
  // something, so 10 to 4 and 4 to 4 both fail.
  const struct {
    const char16_t* user;
    const char16_t* group;
    int32_t start, end;
    bool valid;
  } permissions[] = {
      {u"", u"", 4, 10, false},   {u"ann", u"", 10, 4, false},     {u"ann", u"", 4, 4, false},
      {u"ann", u"", 4, 10, true}, {u"", u"Everyone", 4, 10, true},
  };
  for (const auto& p : permissions) {
    ImportRangePermissionInfo info;
    info.PermissionInfo().UserName = p.user;
    info.PermissionInfo().Group = p.group;
    info.Start = p.start;
    info.End = p.end;
    EXPECT_EQ(info.Validate(*story), p.valid) << p.start << " " << p.end;
  }

  // Keys are exact: names differing in case are two entries; a second key is refused.
  ImportPieceTableInfo pieceTableInfo(story);
  // The collection takes ownership of the info through the unique pointer.
  pieceTableInfo.Bookmarks().Add(u"a", std::make_unique<ImportBookmarkInfo>());
  pieceTableInfo.Bookmarks().Add(u"A", std::make_unique<ImportBookmarkInfo>());
  EXPECT_THROW(pieceTableInfo.Bookmarks().Add(u"a", std::make_unique<ImportBookmarkInfo>()),
               core::Exception);
  // The refused third Add must leave the two earlier entries in place.
  EXPECT_EQ(pieceTableInfo.Bookmarks().Count(), 2);
  EXPECT_EQ(pieceTableInfo.Bookmarks().TryGetValue(u"b"), nullptr);
  EXPECT_EQ(pieceTableInfo.Position().PieceTable(), story);
}

// The percentage patterns darken white and truncate: 10 percent leaves 229.5 of 255, giving 229,
// and 25 percent leaves 191.25, giving 191. This applies when the fill is empty or white and no
// pattern colour is set.
TEST(ImportShading, ActualColors) {
  using P = ShadingPattern;
  constexpr uint32_t kRed = 0xFFFF0000u;
  constexpr uint32_t kFill = 0xFF123456u;
  // Repeats one level in the three colour channels under full alpha, so 229 becomes 0xFFE5E5E5.
  const auto grey = [](uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; };
  // Zero means no colour, and white counts as empty with or without alpha. A real fill wins over
  // percentages and hatches; Solid takes the pattern colour instead. The last row shows that a
  // pattern colour without a fill yields no colour.
  const struct {
    uint32_t fill, pattern;
    P shading;
    uint32_t expected;
  } cases[] = {
      {0, 0, P::Pct10, grey(229)},
      {0x00FFFFFFu, 0, P::Pct25, grey(191)},
      {0xFFFFFFFFu, 0, P::Pct50, grey(127)},
      {0, 0, P::Solid, grey(0)},
      {kFill, kRed, P::Solid, kRed},
      {kFill, 0, P::Pct20, kFill},
      {kFill, kRed, P::DiagCross, kFill},
      {0, 0, P::DiagCross, 0},
      {kFill, kRed, P::Clear, kFill},
      {kFill, kRed, P::Nil, kFill},
      {0, kRed, P::Pct10, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetActualShadingColor(c.fill, c.pattern, c.shading), c.expected)
        << static_cast<int>(c.shading) << " " << c.fill;
}

// The info supplies the field and records run indexes as the marks go in; the helper must be
// called as begin, optional separator, end.
TEST_F(ImportStateFixture, FieldsFromTheirMarks) {
  ImportFieldHelper helper(story);
  ImportInputPosition position(story);
  position.SetLogPosition(2);
  // With a separator: code, separator, result, end.
  auto withResult = std::make_unique<ImportFieldInfo>(story);
  withResult->Locked = true;
  helper.ProcessFieldBegin(*withResult, position);
  // The position moves past what was inserted, so the code text lands between the begin and
  // separator marks.
  story->InsertTextCore(position, u"PAGE", false);
  helper.ProcessFieldSeparator(*withResult, position);
  story->InsertTextCore(position, u"7", false);
  Field* field = helper.ProcessFieldEnd(*withResult, position);
  EXPECT_TRUE(withResult->IsFieldUsed());
  EXPECT_EQ(story->Fields().Count(), 1);
  EXPECT_EQ(field->Index(), 0);
  EXPECT_TRUE(field->Locked());
  // The field's ranges must agree with the indexes kept in the info. The code range includes both
  // of its marks, and the result begins on the run right after the code end.
  EXPECT_EQ(field->Code().Start(), withResult->CodeStartIndex);
  EXPECT_EQ(field->Code().End(), withResult->CodeEndIndex);
  EXPECT_EQ(field->Result().Start(), withResult->CodeEndIndex + 1);
  EXPECT_EQ(field->Result().End(), withResult->ResultEndIndex);
  EXPECT_EQ(field->Code().GetText(*story), u"\x13PAGE\x15");

  // Without a separator: the code end comes right before the result end; no result.
  auto noResult = std::make_unique<ImportFieldInfo>(story);
  // Starting at the position the first field left puts this one behind it, hence index 1.
  helper.ProcessFieldBegin(*noResult, position);
  helper.InsertHyperlinkInstruction(HyperlinkInfo::Empty(), position);
  Field* bare = helper.ProcessFieldEnd(*noResult, position);
  EXPECT_EQ(bare->Index(), 1);
  EXPECT_EQ(noResult->ResultEndIndex, noResult->CodeEndIndex + 1);
  // With the result end directly after the code end there is no run between them to hold a result.
  EXPECT_EQ(bare->GetResultLength(*story), 0);
  EXPECT_NE(bare->Code().GetText(*story).find(u"HYPERLINK"), core::String::npos);

  // An info never used frees its own field.
  ImportFieldInfo unused(story);
  EXPECT_FALSE(unused.IsFieldUsed());
  ASSERT_NE(unused.Field(), nullptr);

  // Control characters are dropped, not replaced by a space, so the words on either side of the
  // tab join up.
  EXPECT_EQ(RemoveControlCharacters(u"two\twords\r\n\x1f!"), u"twowords!");
  EXPECT_EQ(RemoveControlCharacters(u""), u"");
}

// InsertFloatingObject reports refusal by returning false. The refused cases run before the run
// count is taken, so they cannot disturb it.
TEST_F(ImportStateFixture, FloatingObjectsCollectedWhileReading) {
  ImportInputPosition position(story);
  position.SetLogPosition(1);
  platform::imaging::Bitmap bitmap(2, 2);
  core::MemoryStream png(
      platform::imaging::EncodeImage(bitmap, platform::imaging::ImageFormat::Png));
  std::unique_ptr<OfficeImageReference> image = model.CreateImage(png);

  {  // Not floating, or floating objects off: refused.
    FloatingObjectImportInfo info(story);
    info.Image = image.get();
    EXPECT_FALSE(info.InsertFloatingObject(position));
    FloatingObjectImportInfo off(story);
    off.Image = image.get();
    off.SetIsFloatingObject(true);
    model.DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Disabled);
    // The getter combines the reader's flag with the document capability, so it is false here
    // although the flag was set.
    EXPECT_FALSE(off.IsFloatingObject());
    EXPECT_FALSE(off.InsertFloatingObject(position));
    // The capability belongs to the shared model and must be restored, or the insertions below
    // would be refused too.
    model.DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Default);
  }
  {  // A text box without content, a picture without an image: refused.
    FloatingObjectImportInfo box(story);
    box.SetIsFloatingObject(true);
    box.ShapeType = FloatingObjectImportInfo::kTextBoxShapeType;
    EXPECT_FALSE(box.InsertFloatingObject(position));
    FloatingObjectImportInfo picture(story);
    picture.SetIsFloatingObject(true);
    EXPECT_FALSE(picture.InsertFloatingObject(position));
  }
  const int32_t runs = story->Runs().Count();
  auto info = std::make_unique<FloatingObjectImportInfo>(story);
  info->SetIsFloatingObject(true);
  info->ShapeType = FloatingObjectImportInfo::kPictureFrameShapeType;
  info->Image = image.get();
  info->Name = u"Picture 1";
  info->FloatingObjectProperties().SetZOrder(7);
  ASSERT_TRUE(info->InsertFloatingObject(position));
  EXPECT_EQ(story->Runs().Count(), runs + 2);  // the split and the anchor
  // The anchor occupies one log position, moving the input position from 1 to 2.
  EXPECT_EQ(position.LogPosition(), 2);
  FloatingObjectAnchorRun* run = nullptr;
  // Stops at the first anchor run; the single successful insertion so far makes that the right
  // one.
  for (int32_t i = 0; i < story->Runs().Count() && !run; ++i)
    run = dynamic_cast<FloatingObjectAnchorRun*>(story->Runs().GetItem(i));
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->Name(), u"Picture 1");
  EXPECT_EQ(run->GetFloatingObjectProperties().ZOrder(), 7);
  // The run keeps its picture when the reader's reference and the info go; later changes
  // to the info's properties stay with the info.
  info->FloatingObjectProperties().SetZOrder(9);
  EXPECT_EQ(run->GetFloatingObjectProperties().ZOrder(), 7);
  // The info goes first because it holds a plain pointer to the image reference released next.
  info.reset();
  image.reset();
  auto* content =
      dynamic_cast<PictureFloatingObjectContent*>(run->GetFloatingObject().GetContent());
  ASSERT_NE(content, nullptr);
  ASSERT_NE(content->Image(), nullptr);
  EXPECT_EQ(content->Image()->GetSizeInPixels(), (core::Size{2, 2}));

  // A text box with its content.
  FloatingObjectImportInfo box(story);
  box.SetIsFloatingObject(true);
  box.ShapeType = FloatingObjectImportInfo::kTextBoxShapeType;
  box.TextBoxContent = TextBoxContentType::Create(&model);
  EXPECT_TRUE(box.InsertFloatingObject(position));
}

// A span is counted at the cell that starts the merge; cells continuing it report 0, which tells a
// writer to skip them.
TEST_F(ImportStateFixture, TableInfoVerticalMerges) {
  Table table(story, 3, 4);  // three cells in each of four rows
  auto cell = [&](int32_t r, int32_t c) { return table.Rows().Items(r)->Cells().Items(c); };
  // Column 0: a merge over rows 0 to 2; column 2: one over rows 1 and 2, then a new one
  // restarting in row 3; column 1 is not merged.
  cell(0, 0)->SetVerticalMerging(MergingState::Restart);
  cell(1, 0)->SetVerticalMerging(MergingState::Continue);
  cell(2, 0)->SetVerticalMerging(MergingState::Continue);
  cell(1, 2)->SetVerticalMerging(MergingState::Restart);
  cell(2, 2)->SetVerticalMerging(MergingState::Continue);
  cell(3, 2)->SetVerticalMerging(MergingState::Restart);
  // Built after the merge states are set, so that it describes the finished table.
  const TableInfo info(&table);
  // Cell (0,0) spans rows 0 to 2 and takes its bottom border from (2,0). Cell (3,2) restarts a
  // merge of one row, so unlike an unmerged cell it still names itself as the bottom.
  const struct {
    int32_t row, column, span;
    const TableCell* bottom;
  } cases[] = {
      {0, 0, 3, cell(2, 0)}, {1, 0, 0, nullptr},    {2, 0, 0, nullptr}, {3, 0, 1, nullptr},
      {0, 1, 1, nullptr},    {1, 2, 2, cell(2, 2)}, {2, 2, 0, nullptr}, {3, 2, 1, cell(3, 2)},
  };
  for (const auto& c : cases) {
    const VerticalMergeCellProperties p = info.GetMergedCellProperties(cell(c.row, c.column));
    EXPECT_EQ(p.RowSpan, c.span) << c.row << "," << c.column;
    // Compares addresses, so the info must point at the bottom cell's own border and not at an
    // equal copy.
    EXPECT_EQ(p.ActualBottomBorder, c.bottom ? &c.bottom->GetActualBottomCellBorder() : nullptr)
        << c.row << "," << c.column;
    // The same answer as the cell's own span walk.
    if (c.span > 0) {
      EXPECT_EQ(static_cast<int32_t>(cell(c.row, c.column)->GetVerticalSpanCells().size()), c.span);
    }
  }
  // A table that is not nested has level 0 and is its own root.
  EXPECT_EQ(info.NestedLevel(), 0);
  EXPECT_EQ(info.GetRootTable(), &table);
}

}  // namespace
}  // namespace qv::wp
