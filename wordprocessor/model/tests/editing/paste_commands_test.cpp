// Inserting an intermediate model's story at a log position and pasting clipboard content
// through the RTF paste: where the text and marks land, one undo step, the importer's
// options, browser data, floating objects pasted again, stories without sections, the
// section-properties rule and the picture scales of a copy.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/ui/services/clipboard.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/editing/paste_commands.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_calculator.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tests/editing/copy_test_fixtures.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace paste_commands_test {

using test::CopyTestMain;
using test::CopyTestText;

// Gives one entry per run in story order, which shows where runs were split; the plain text alone
// would not.
std::vector<String> PasteTestRuns(const PieceTable& story) {
  std::vector<String> runs;
  for (int32_t r = 0; r < story.Runs().Count(); ++r) runs.push_back(story.GetRunText(r));
  return runs;
}

// Paragraphs of the texts in the story (the first fills its last paragraph).
void PasteTestFill(PieceTable* story, const std::vector<String>& texts) {
  // A new story already has one paragraph, so no mark is inserted before the first text. An empty
  // text adds its paragraph but no run of text: {"a", ""} gives "a" followed by an empty
  // paragraph.
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    if (!texts[i].empty()) story->InsertText(story->DocumentEndLogPosition(), texts[i]);
  }
}

// Clipboard data by format name.
class FakePasteSource : public platform::ui::IPasteSource {
 public:
  // A test fills this map to put a format on the clipboard; an entry with an empty string still
  // counts as present.
  std::map<String, String> data;
  // Raw bytes of a format, given instead of its text.
  std::map<String, std::vector<uint8_t>> bytes;
  bool ContainsData(StringView format, bool) const override {
    return data.count(String(format)) > 0 || bytes.count(String(format)) > 0;
  }
  std::vector<uint8_t> GetDataAsBytes(StringView format, bool) const override {
    // Raw bytes win over text for the same format. Without them the text is converted, which could
    // not produce arbitrary code-page bytes.
    if (auto it = bytes.find(String(format)); it != bytes.end()) return it->second;
    const std::string text = core::U8(GetDataAsText(format, false));
    return {text.begin(), text.end()};
  }
  String GetDataAsText(StringView format, bool) const override {
    // A missing format reads as an empty string. A format given only as bytes is missing here too,
    // although `ContainsData` reports it.
    auto it = data.find(String(format));
    return it == data.end() ? String() : it->second;
  }
};

// What the test reader saw of one import.
struct PasteTestImport {
  DocumentModel* model = nullptr;
  String content;
  std::vector<uint8_t> bytes;
  bool intermediate = false;
  bool updateFields = false;
  bool pasteFromIe = false;
  bool suppressLastParagraphDelete = false;
  bool copySingleCellAsText = false;
  LineBreakSubstitute lineBreakSubstitute = LineBreakSubstitute::None;
  bool sectionsAllowed = true;
  bool headersFootersAllowed = true;
  // Starts at -1 so that a count of 0 can only come from an actual import.
  int32_t numberingLists = -1;
};

// The reader registered under the RTF format for these tests: it hands the content to the
// test's builder, which fills the model; by default each line becomes a paragraph.
class PasteTestReader : public DocumentModelImporter {
 public:
  using Builder = std::function<void(DocumentModel&, const String&)>;
  // Static, because the paste creates the reader through the registered factory and a test never
  // holds the instance. `SetUp` clears both members, since they would otherwise carry over from
  // test to test.
  static inline Builder builder;
  static inline std::vector<PasteTestImport> imports;

  using DocumentModelImporter::DocumentModelImporter;
  [[noreturn]] void ThrowInvalidFile() override { throw RichTextException(u"Invalid RTF file"); }

 protected:
  void ReadContent(core::Stream& stream) override {
    // The bytes are kept next to the converted string, so a test can compare exactly what arrived
    // even where the conversion would not preserve it.
    const std::vector<uint8_t> bytes = stream.ReadToEnd();
    const String content = core::U16(std::string(bytes.begin(), bytes.end()));
    DocumentModel& model = *GetDocumentModel();
    // The cast is unchecked and relies on this reader being registered for the RTF format only.
    const auto& options = *static_cast<RtfDocumentImporterOptions*>(Options());
    PasteTestImport import;
    import.model = &model;
    import.content = content;
    import.bytes = bytes;
    import.intermediate = model.IntermediateModel();
    import.updateFields = UpdateFields();
    import.pasteFromIe = options.PasteFromIe();
    import.suppressLastParagraphDelete = options.SuppressLastParagraphDelete();
    import.copySingleCellAsText = options.CopySingleCellAsText();
    import.lineBreakSubstitute = options.GetLineBreakSubstitute();
    import.sectionsAllowed = model.DocumentCapabilities()->SectionsAllowed();
    import.headersFootersAllowed = model.DocumentCapabilities()->HeadersFootersAllowed();
    import.numberingLists = model.NumberingLists().Count();
    // Recorded before the builder runs, so the model is seen as the paste prepared it, and a
    // builder that throws still leaves its record.
    imports.push_back(import);
    // A builder replaces the default filling completely; it may ignore the content and may leave
    // the model empty.
    if (builder) {
      builder(model, content);
      return;
    }
    // Starting with one empty line makes the paragraphs one more than the newlines: "x\ny" gives
    // two, and empty content gives one empty paragraph.
    std::vector<String> lines{String()};
    for (char16_t c : content) {
      if (c == u'\n')
        lines.emplace_back();
      else
        lines.back() += c;
    }
    PasteTestFill(CopyTestMain(model), lines);
  }
};

// The format registry is shared by the whole process, so each test puts the test reader in the
// place of any RTF importer and takes it out again afterwards. Target and clipboard source are new
// for each test.
class PasteCommandsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PasteTestReader::builder = nullptr;
    PasteTestReader::imports.clear();
    // Any importer already registered for RTF has to go first, so that the paste can only find the
    // test reader.
    ImportFileFormats::UnregisterFormat(RichTextDocumentFormat::Rtf);
    ImportFileFormats::RegisterFormat(RichTextDocumentFormat::Rtf, nullptr,
                                      [](DocumentModel* model, IImporterOptions* options) {
                                        return std::make_unique<PasteTestReader>(model, options);
                                      });
    target = DocumentModel::CreateNew();
    // Shared ownership, because the fixture and the commands built from it use the same source.
    source = std::make_shared<FakePasteSource>();
  }
  void TearDown() override {
    ImportFileFormats::UnregisterFormat(RichTextDocumentFormat::Rtf);
    // A builder may capture locals of a test, so it must not outlive that test.
    PasteTestReader::builder = nullptr;
  }
  PieceTable* Target() const { return CopyTestMain(*target); }
  // Start and end are set to the same position, which makes the selection an empty one: a caret.
  void SetCaret(int32_t position) {
    target->GetSelection()->SetStart(position);
    target->GetSelection()->SetEnd(position);
  }
  // Pastes `rtf` (none when null) from the fake source at the caret.
  void Paste(const char16_t* rtf, bool forceFloatingObjectAtParagraphStart = false) {
    // With null the source is left as it is. Nothing is removed, so text from an earlier call
    // would still be there.
    if (rtf) source->data[u"Rich Text Format"] = rtf;
    // Each call builds a new command, so no state passes from one paste to the next except through
    // the document and the source.
    PieceTablePasteRtfTextCommand command(Target());
    command.SetPasteSource(source);
    command.SetForceInsertFloatingObjectAtParagraphStart(forceFloatingObjectAtParagraphStart);
    command.Execute();
  }

  std::unique_ptr<DocumentModel> target;
  std::shared_ptr<FakePasteSource> source;
};

// Insertion of a converted model.

TEST(InsertConvertedContentTest, TheSourceTextJoinsTheTargetParagraphAndItsMarkComesOnlyWhenAsked) {
  // The final paragraph mark of the source can be asked for in two ways: by the command, or by the
  // source model's own mail-merge option. Both must give the same result.
  enum class Last { Default, CopyLastParagraph, KeepLastParagraph };
  struct Case {
    const char* name;
    std::vector<String> source;
    int32_t position;
    Last last;
    String text;
    std::vector<String> runs;  // paragraph marks have no text
  };
  // Texts are written with "|" between paragraphs. In the first row position 3 falls inside "hello
  // world", so that run becomes "hel" and "lo world" around "abc". In the last row the mark after
  // "a" is copied but not the one after "b", so " world" continues the paragraph that "b" began.
  const Case cases[] = {
      {"inside a run: the run is split",
       {u"abc"},
       3,
       Last::Default,
       u"helabclo world",
       {u"hel", u"abc", u"lo world", u""}},
      {"at a run boundary nothing is split",
       {u"abc"},
       0,
       Last::Default,
       u"abchello world",
       {u"abc", u"hello world", u""}},
      {"the final mark when asked",
       {u"abc"},
       5,
       Last::CopyLastParagraph,
       u"helloabc| world",
       {u"hello", u"abc", u"", u" world", u""}},
      {"the final mark when the source keeps its last paragraph",
       {u"abc"},
       5,
       Last::KeepLastParagraph,
       u"helloabc| world",
       {u"hello", u"abc", u"", u" world", u""}},
      {"several paragraphs: the last one ends in the target paragraph",
       {u"a", u"b"},
       5,
       Last::Default,
       u"helloa|b world",
       {u"hello", u"a", u"", u"b", u" world", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both models are built anew for each row, because the insertion changes the target.
    std::unique_ptr<DocumentModel> target = DocumentModel::CreateNew();
    std::unique_ptr<DocumentModel> from = DocumentModel::CreateNew();
    PasteTestFill(CopyTestMain(*target), {u"hello world"});
    PasteTestFill(CopyTestMain(*from), c.source);
    // Set only after the source is filled; an RTF paste hands over a model marked in the same way.
    from->SetIntermediateModel(true);
    if (c.last == Last::KeepLastParagraph) from->MailMergeOptions().SetKeepLastParagraph(true);
    // Taken after the target is filled, so that only the insertion is counted below.
    const int32_t historyCount = target->History()->Count();

    PieceTableInsertContentConvertedToDocumentModelCommand command(
        CopyTestMain(*target), from.get(), c.position, RichTextInsertOptions::KeepSourceFormatting,
        false);
    command.SetSuppressFieldsUpdate(true);
    // Always set explicitly; for `KeepLastParagraph` it is false, so the mark can come only from
    // the option on the source.
    command.SetCopyLastParagraph(c.last == Last::CopyLastParagraph);
    command.Execute();
    EXPECT_EQ(CopyTestText(*CopyTestMain(*target)), c.text);
    EXPECT_EQ(PasteTestRuns(*CopyTestMain(*target)), c.runs);
    String sourceText;
    // Rebuilds the expected source text in the helper's notation, with "|" before each paragraph
    // but the first.
    for (size_t i = 0; i < c.source.size(); ++i) sourceText += (i ? u"|" : u"") + c.source[i];
    EXPECT_EQ(CopyTestText(*CopyTestMain(*from)), sourceText);  // the source stays as it was
    // One undo step takes the whole insertion back.
    EXPECT_EQ(target->History()->Count(), historyCount + 1);
    target->History()->Undo();
    EXPECT_EQ(CopyTestText(*CopyTestMain(*target)), u"hello world");
  }
}

TEST(InsertConvertedContentTest, ANegativePositionIsRefused) {
  std::unique_ptr<DocumentModel> target = DocumentModel::CreateNew();
  std::unique_ptr<DocumentModel> from = DocumentModel::CreateNew();
  // The constructor itself refuses the position, so no command exists that could be executed.
  // Position 0 is the lowest one allowed.
  EXPECT_THROW(PieceTableInsertContentConvertedToDocumentModelCommand(CopyTestMain(*target),
                                                                      from.get(), -1, false),
               RichTextException);
  PieceTableInsertContentConvertedToDocumentModelCommand command(CopyTestMain(*target), from.get(),
                                                                 0, false);
  // This constructor takes no insert options and falls back to matching the destination.
  EXPECT_EQ(command.InsertOptions(), RichTextInsertOptions::MatchDestinationFormatting);
}

// RTF paste.

TEST_F(PasteCommandsFixture, RtfIsPastedAtTheCaretThroughTheImporterWithThePasteOptions) {
  PasteTestFill(Target(), {u"hello"});
  SetCaret(5);
  // These options are set on the target before pasting, so that the import record can show they
  // reached the reader or its model.
  target->BehaviorOptions().SetPasteSingleCellAsText(true);
  target->BehaviorOptions().SetPasteLineBreakSubstitution(LineBreakSubstitute::Space);
  target->GetFieldOptions().SetUpdateFieldsOnPaste(false);

  target->GetCopyPasteOptions().SetInsertOptions(RichTextInsertOptions::KeepSourceFormatting);
  PieceTablePasteRtfTextCommand probe(Target());
  EXPECT_EQ(probe.InsertOptions(), RichTextInsertOptions::KeepSourceFormatting);
  // Options given to the constructor take precedence over the document's copy and paste option,
  // which is still KeepSourceFormatting here.
  EXPECT_EQ(
      PieceTablePasteRtfTextCommand(Target(), RichTextInsertOptions::MatchDestinationFormatting)
          .InsertOptions(),
      RichTextInsertOptions::MatchDestinationFormatting);
  EXPECT_FALSE(probe.IsDataAvailable());  // the empty source until one is given
  EXPECT_EQ(probe.PasteFormat(), RichTextDocumentFormat::Rtf);
  probe.SetPasteSource(source);
  // Having a source is not enough: it must also hold the RTF format, which the next line adds.
  EXPECT_FALSE(probe.IsDataAvailable());
  source->data[u"Rich Text Format"] = u"x";
  EXPECT_TRUE(probe.IsDataAvailable());

  const int32_t historyCount = target->History()->Count();
  Paste(u"x\ny");
  // "x" joins the paragraph at the caret, and "y" gets the new one. No further mark follows "y",
  // so the story ends with two paragraphs.
  EXPECT_EQ(CopyTestText(*Target()), u"hellox|y");
  // Text and paragraph mark arrive in a single step, so the one undo at the end is enough to get
  // "hello" back.
  EXPECT_EQ(target->History()->Count(), historyCount + 1);
  ASSERT_EQ(PasteTestReader::imports.size(), 1u);
  const PasteTestImport& import = PasteTestReader::imports[0];
  EXPECT_EQ(import.content, u"x\ny");
  EXPECT_TRUE(import.intermediate);
  EXPECT_FALSE(import.updateFields);  // the field option copied from the target
  EXPECT_FALSE(import.pasteFromIe);
  // The reader is told to leave the last paragraph alone; whether its mark is kept is decided at
  // the insertion.
  EXPECT_TRUE(import.suppressLastParagraphDelete);
  EXPECT_TRUE(import.copySingleCellAsText);
  EXPECT_EQ(import.lineBreakSubstitute, LineBreakSubstitute::Space);
  EXPECT_EQ(import.numberingLists, 0);  // the default list goes first
  EXPECT_TRUE(import.sectionsAllowed);
  EXPECT_TRUE(import.headersFootersAllowed);

  target->History()->Undo();
  EXPECT_EQ(CopyTestText(*Target()), u"hello");
}

TEST_F(PasteCommandsFixture, TheReaderGetsTheClipboardBytesAsTheyAre) {
  // An unescaped code-page character (0xE9) is no UTF-8: it must reach the reader unchanged.
  const std::vector<uint8_t> rtf{'{', '\\', 'r', 't', 'f', '1', ' ', 'c', 'a', 'f', 0xE9, '}'};
  source->bytes[u"Rich Text Format"] = rtf;
  // Does nothing, so the test does not depend on how such bytes would convert to text.
  PasteTestReader::builder = [](DocumentModel&, const String&) {};
  // Null keeps the text map empty, so the format is present through its bytes alone.
  Paste(nullptr);
  ASSERT_EQ(PasteTestReader::imports.size(), 1u);
  EXPECT_EQ(PasteTestReader::imports[0].bytes, rtf);
}

TEST_F(PasteCommandsFixture, NoContentPastesNothingAndFailuresLeaveTheTargetUsable) {
  PasteTestFill(Target(), {u"hello"});
  SetCaret(5);
  Paste(nullptr);  // nothing on the clipboard
  Paste(u"");      // an empty string
  // Neither a missing format nor an empty string gets as far as creating a reader.
  EXPECT_TRUE(PasteTestReader::imports.empty());
  EXPECT_EQ(CopyTestText(*Target()), u"hello");

  PasteTestReader::builder = [](DocumentModel&, const String&) {
    throw RichTextException(u"bad content");
  };
  // The reader's exception passes through the command to the caller instead of being swallowed.
  EXPECT_THROW(Paste(u"x"), RichTextException);
  // With the format gone the paste fails before any reader exists, which is a second way out of
  // the command.
  ImportFileFormats::UnregisterFormat(RichTextDocumentFormat::Rtf);
  EXPECT_THROW(Paste(u"x"), RichTextException);  // no RTF importer

  // An update begun by either failed paste must have been ended again; a lock left behind would
  // hold back later changes. The insertion that follows also shows that no content from the failed
  // pastes remained.
  EXPECT_FALSE(target->IsUpdateLocked());
  Target()->InsertText(5, u"!");
  EXPECT_EQ(CopyTestText(*Target()), u"hello!");
}

// Records the update types the update of the pasted fields asks the calculator for.
class PasteTestCalculator : public IFieldCalculatorService {
 public:
  std::unique_ptr<CalculateFieldResult> CalculateField(PieceTable*, Field&,
                                                       UpdateFieldOperationType,
                                                       MailMergeDataMode) override {
    // A result without a value is enough, because the test looks at the update type and not at
    // what the field shows.
    return std::make_unique<CalculateFieldResult>(
        NullFieldValue(), UpdateFieldOperationTypes{UpdateFieldOperationType::Normal});
  }
  void BeginUpdateFieldsOnLoad(const FieldUpdateOnLoadOptions*) override {}
  void EndUpdateFieldsOnLoad() override {}
  void PrepareField(PieceTable*, Field&, UpdateFieldOperationType updateType) override {
    // The type is recorded here and not in `CalculateField`, so a field counts once for each time
    // it is prepared.
    types.push_back(updateType);
  }
  std::vector<UpdateFieldOperationType> types;
};

TEST_F(PasteCommandsFixture, ContentFromABrowserUpdatesItsFieldsAsPastedFromTheBrowser) {
  PasteTestReader::builder = [](DocumentModel& model, const String&) {
    PieceTable* story = CopyTestMain(model);
    story->InsertText(0, u"code result");
    // The lengths 4 and 7 cover the whole text of 11 characters: "code" and " result".
    story->CreateFieldWithResult(0, 4, false, 7);
  };
  for (const bool fromBrowser : {false, true}) {
    SCOPED_TRACE(fromBrowser ? "browser" : "program");
    // A new target in each round, so the field count and the recorded types start from nothing.
    target = DocumentModel::CreateNew();
    auto calculator = std::make_shared<PasteTestCalculator>();
    // The service already present is removed first, so that the fields can only reach the
    // recording calculator.
    target->RemoveService<IFieldCalculatorService>();
    target->AddService<IFieldCalculatorService>(calculator);
    source->data.clear();
    // The source address on the clipboard is the only difference between the rounds. It must
    // change both the importer's option and the update type of the pasted field.
    if (fromBrowser) source->data[u"msSourceUrl"] = u"https://example.com/";
    PasteTestReader::imports.clear();

    Paste(u"x");
    ASSERT_EQ(PasteTestReader::imports.size(), 1u);
    EXPECT_EQ(PasteTestReader::imports[0].pasteFromIe, fromBrowser);
    EXPECT_EQ(Target()->Fields().Count(), 1);
    // One pasted field is prepared exactly once, so the paste must not update it a second time.
    ASSERT_EQ(calculator->types.size(), 1u);
    EXPECT_EQ(calculator->types[0],
              fromBrowser ? UpdateFieldOperationType::PasteFromIE : UpdateFieldOperationType::Copy);
  }
}

TEST_F(PasteCommandsFixture, ContentForATextBoxBringsNoSectionsHeadersOrFooters) {
  FloatingObjectAnchorRun* anchor = Target()->InsertFloatingObjectAnchor(0);
  TextBoxContentType* box = TextBoxContentType::Create(target.get());
  // The box has a story of its own; the anchor in the main story takes the box as its content.
  anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, box));
  PieceTable* story = box->GetPieceTable();
  story->InsertText(0, u"box");

  // Built on the box's story, not the main one. This is what makes the reader's model refuse
  // sections, headers and footers.
  PieceTablePasteRtfTextCommand command(story);
  command.SetPasteSource(source);
  const platform::ui::ClipboardStringContent content(u"in");
  // The content is handed over directly and goes in at position 3, the end of "box". The source
  // holds no data in this test.
  command.PasteContent(&content, 3, {});
  EXPECT_EQ(CopyTestText(*story), u"boxin");
  ASSERT_EQ(PasteTestReader::imports.size(), 1u);
  EXPECT_FALSE(PasteTestReader::imports[0].sectionsAllowed);
  EXPECT_FALSE(PasteTestReader::imports[0].headersFootersAllowed);
}

TEST_F(PasteCommandsFixture, AFloatingObjectPastedAgainIsSetOffFromTheLastAndAboveIt) {
  PasteTestReader::builder = [](DocumentModel& model, const String&) {
    FloatingObjectAnchorRun* anchor = CopyTestMain(model)->InsertFloatingObjectAnchor(0);
    // Each paste brings the same object, with offset 100, 200 and z-order 3, so any difference in
    // the target comes from the paste itself.
    anchor->GetFloatingObjectProperties().SetOffset(core::Point{100, 200});
    anchor->GetFloatingObjectProperties().SetZOrder(3);
  };
  PasteTestFill(Target(), {u"first", u"second"});
  // "first" takes 0 to 4 and its mark 5, so "second" starts at 6 and 9 lies after "sec".
  SetCaret(9);  // inside "second"
  // The constant is in document units, while the offsets compared below are in model units.
  const int32_t step = target->GetUnitConverter()->DocumentsToModelUnits(
      PieceTablePasteContentConvertedToDocumentModelCommandBase::kRepeatedFloatingObjectOffset);
  // With a step of zero the three expected offsets would be equal, and the check would prove
  // nothing.
  ASSERT_GT(step, 0);

  for (int i = 0; i < 3; ++i) Paste(u"object", true);
  // Each paste is anchored at the start of the caret's paragraph, before the earlier ones.
  const SimpleParagraph* paragraph = Target()->Paragraphs().GetItem(1);
  std::vector<core::Point> offsets;
  std::vector<int32_t> zOrders;
  // The three anchors must be the first runs of the paragraph, although the caret was in the
  // middle of its text.
  for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->FirstRunIndex() + 3; ++r) {
    auto* anchor = dynamic_cast<FloatingObjectAnchorRun*>(Target()->Runs().GetItem(r));
    ASSERT_NE(anchor, nullptr);
    offsets.push_back(anchor->GetFloatingObjectProperties().Offset());
    zOrders.push_back(anchor->GetFloatingObjectProperties().ZOrder());
  }
  // The latest paste comes first. It is two steps from the original position, the second paste one
  // step, and the first stays at 100, 200. The z-orders 5, 4, 3 run the same way, so each new
  // object lies above the earlier ones.
  const std::vector<core::Point> expectedOffsets{
      {100 + 2 * step, 200 + 2 * step}, {100 + step, 200 + step}, {100, 200}};
  EXPECT_EQ(offsets, expectedOffsets);
  EXPECT_EQ(zOrders, (std::vector<int32_t>{5, 4, 3}));
  // Each anchor appears as "\b" in the helper's text; "second" itself was not split.
  EXPECT_EQ(CopyTestText(*Target()), u"first|\b\b\bsecond");

  // Without the flag the object goes in at the caret as it is.
  SetCaret(2);
  // Position 2 splits "first", so run 0 is "fi" and the anchor is run 1. Its offset is not moved
  // although the same object was pasted before.
  Paste(u"object", false);
  auto* atCaret = dynamic_cast<FloatingObjectAnchorRun*>(Target()->Runs().GetItem(1));
  ASSERT_NE(atCaret, nullptr);
  EXPECT_EQ(atCaret->GetFloatingObjectProperties().Offset(), (core::Point{100, 200}));
}

// Exposes the section-properties rule.
class PasteTestRtfCommand : public PieceTablePasteRtfTextCommand {
 public:
  using PieceTablePasteRtfTextCommand::PieceTablePasteRtfTextCommand;
  using PieceTablePasteRtfTextCommand::ShouldSuppressCopySectionProperties;
};

TEST_F(PasteCommandsFixture, OnlyAnEmptyLastParagraphAfterOrdinaryTextBringsSectionProperties) {
  struct Case {
    const char* name;
    std::vector<String> paragraphs;
    bool tableBeforeLast;
    bool maintainSectionSettings;
    bool suppress;
  };
  const Case cases[] = {
      {"empty last paragraph after text", {u"a", u""}, false, false, false},
      {"a single empty paragraph", {u""}, false, false, false},
      {"a last paragraph with text", {u"a", u"b"}, false, false, true},
      {"an empty paragraph after a table", {u""}, true, false, true},
      {"the target keeps its section settings", {u"a", u""}, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
    PasteTestFill(CopyTestMain(*model), c.paragraphs);
    // Inserting the table at 0 puts it ahead of the empty paragraph, so the last paragraph follows
    // a table and not ordinary text.
    if (c.tableBeforeLast) CopyTestMain(*model)->InsertTable(0, 1, 1);
    // Set for each row, including false, because all rows share the fixture's target.
    target->GetCopyPasteOptions().SetMaintainDocumentSectionSettings(c.maintainSectionSettings);
    PasteTestRtfCommand command(Target());
    // The paragraphs come from `model`, the content to be pasted, while the setting comes from the
    // command's target.
    EXPECT_EQ(command.ShouldSuppressCopySectionProperties(model.get()), c.suppress);
  }
}

// Picture scales.

TEST(PastedImageSizesTest, TheTextReadsOnePairPerPicture) {
  struct Case {
    const char* text;
    std::vector<std::pair<float, float>> pairs;
  };
  const Case cases[] = {
      {"", {}},
      {"50,200", {{50, 200}}},
      {"50,200;75,25", {{50, 200}, {75, 25}}},
      {" 33.5 , 10 ; 7", {{33.5f, 10}, {7, 1}}},
      {"x,5;;,", {{1, 5}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Pairs are split at semicolons and spaces are ignored. A number that is missing or cannot be
    // read becomes 1, so "7" gives 7, 1 and "," gives 1, 1. A piece with nothing in it gives no
    // pair: "x,5;;," yields two pairs, not three.
    EXPECT_EQ(ParseImageSizesText(core::U16(c.text)), c.pairs);
  }
}

// The walk for pictures is skipped only while no picture run exists: one that a deletion
// keeps for its undo still counts, until the history lets it go.
TEST_F(PasteCommandsFixture, ADeletedPictureKeptForUndoStillCountsAsAPicture) {
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  PieceTable* story = CopyTestMain(*model);
  story->InsertText(0, u"ab");
  // The count covers runs of every model in the process, so the test compares with this starting
  // value and not with zero.
  const int64_t before = InlinePictureRun::LiveCount();
  std::unique_ptr<OfficeImage> image =
      OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 4, 4, 1));
  // Only pictures not stored with their size appear in the sizes text, which the check after the
  // undo relies on.
  image->SetSuppressStore(true);
  story->InsertInlinePicture(1, std::move(image), 50, 200);
  EXPECT_EQ(InlinePictureRun::LiveCount(), before + 1);
  story->DeleteContent(1, 1, false);
  // The deleted run is out of the story but still owned by the history, so the count must not fall
  // yet.
  EXPECT_EQ(InlinePictureRun::LiveCount(), before + 1);
  model->Undo();
  // The undo puts the picture back with its scales, not merely with its image.
  EXPECT_EQ(FormatImageSizesText(*story, 0, story->DocumentEndLogPosition()), u"50,200");
  model->Redo();
  // After the redo the history is again the only holder of the run; clearing it lets the run go,
  // and the count returns to its start.
  model->History()->Clear();
  EXPECT_EQ(InlinePictureRun::LiveCount(), before);
}

TEST_F(PasteCommandsFixture, TwoUnstoredPicturesOfACopyGetTheirOwnScalesBack) {
  // The copied story: a stored picture between two that are not stored.
  std::unique_ptr<DocumentModel> copied = DocumentModel::CreateNew();
  PieceTable* from = CopyTestMain(*copied);
  from->InsertText(0, u"abc");
  const auto picture = [&](int32_t at, bool stored, float scaleX, float scaleY) {
    std::unique_ptr<OfficeImage> image =
        OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 4, 4, at));
    image->SetSuppressStore(!stored);
    from->InsertInlinePicture(at, std::move(image), scaleX, scaleY);
  };
  // Inserted from back to front, so that an insertion does not shift the positions still to come.
  // The story becomes "a", picture, "b", picture, "c", picture, with the pictures at 1, 3 and 5.
  picture(3, false, 75, 25);
  picture(2, true, 60, 60);
  picture(1, false, 50, 200);
  const String sizes = FormatImageSizesText(*from, 0, from->DocumentEndLogPosition());
  // The stored picture with scale 60, 60 leaves no entry or gap in the text.
  EXPECT_EQ(sizes, u"50,200;75,25");
  // "a" 50,200 "b" (stored) "c" 75,25: only the pictures inside the range count.
  struct Range {
    int32_t from, length;
    const char16_t* sizes;
  };
  // The second value is a length: 2 with 3 covers "b", the stored picture and "c", so nothing is
  // listed, while 3 with 3 reaches the last picture at 5.
  for (const Range& r : {Range{1, 1, u"50,200"}, Range{2, 3, u""}, Range{3, 3, u"75,25"},
                         Range{0, 1, u""}, Range{5, 1, u"75,25"}})
    EXPECT_EQ(FormatImageSizesText(*from, r.from, r.length), r.sizes) << r.from << "+" << r.length;

  // The paste reads pictures at scale 100, as a reader that does not store their size would.
  PasteTestReader::builder = [](DocumentModel& model, const String&) {
    PieceTable* story = CopyTestMain(model);
    story->InsertText(0, u"abc");
    for (int32_t at : {3, 2, 1}) {
      std::unique_ptr<OfficeImage> image =
          OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 4, 4, at));
      // The same picture as in the copied story, the middle one, is marked as stored; reader and
      // sizes text must agree on this for the pairs to match up.
      image->SetSuppressStore(at != 2);
      story->InsertInlinePicture(at, std::move(image), 100, 100);
    }
  };
  // The scales travel as a clipboard format of their own beside the RTF, since the content the
  // reader builds has lost them.
  source->data[u"SuppressStoreImageSize"] = sizes;
  Paste(u"pictures");
  std::vector<std::pair<float, float>> scales;
  for (int32_t r = 0; r < Target()->Runs().Count(); ++r)
    if (auto* run = dynamic_cast<InlinePictureRun*>(Target()->Runs().GetItem(r)))
      scales.emplace_back(run->GetScaleX(), run->GetScaleY());
  // Pairs are handed out in story order to unstored pictures only. The middle one keeps the
  // reader's 100, 100 and uses up no pair, so 75, 25 reaches the third picture.
  EXPECT_EQ(scales, (std::vector<std::pair<float, float>>{{50, 200}, {100, 100}, {75, 25}}));
}

}  // namespace paste_commands_test
}  // namespace qv::wp
