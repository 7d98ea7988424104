/*
 * Turns a document model into the body of an RTF document. Export first fills the shared helper
 * with default properties, styles, lists and users, using the builder as scratch space, then
 * clears it and writes the document settings and the main story. ExportStory sets up bookmarks and
 * list counters for one story and walks its paragraphs; headers, footers and notes come back to it
 * recursively, so it saves and restores that state. Everything goes through one RtfBuilder, which
 * the character and paragraph exporters share, so the order of calls is the order of the output.
 */
#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"

#include <algorithm>
#include <typeinfo>

#include "wordprocessor/formats/rtf/export/rtf_numbering_list_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_picture_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_style_exporter.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/chunked_string_builder.h"
#include "wordprocessor/model/units/unit_converters.h"

#include "core/exception.h"
#include "platform/text/code_pages.h"
#include "platform/text/encoding.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/formats/rtf/export/rtf_table_exporter.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_exporter.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

// The two property exporters are given *rtfBuilder_, so the builder must exist before them.
// Members are initialised in the order in which the class declares them, not in the order of this
// list, and that declaration order has to be kept.
RtfContentExporter::RtfContentExporter(wp::DocumentModel* documentModel,
                                       const RtfDocumentExporterOptions& options,
                                       std::shared_ptr<IRtfExportHelper> rtfExportHelper)
    : documentModel_(documentModel),
      options_(options),
      rtfExportHelper_(std::move(rtfExportHelper)),
      rtfBuilder_(CreateRtfBuilder(options)),
      characters_(std::make_unique<RtfCharacterPropertiesExporter>(documentModel, options,
                                                                   *rtfBuilder_, rtfExportHelper_)),
      paragraphs_(std::make_unique<RtfParagraphPropertiesExporter>(documentModel, *rtfBuilder_,
                                                                   rtfExportHelper_)),
      pieceTable_(static_cast<wp::PieceTable*>(documentModel->MainPieceTable())),
      mergedRunCache_(std::make_unique<RunMergedCharacterPropertiesCachedResult>()) {}

RtfContentExporter::~RtfContentExporter() = default;

// The comparison is by address: only the default encoding object itself, or no encoding at all, is
// replaced by the system's ANSI code page. An encoding chosen explicitly is taken by its number.
int32_t RtfContentExporter::ExportCodePage(const RtfDocumentExporterOptions& options) {
  const platform::text::Encoding* encoding = options.GetActualEncoding();
  // The system default is UTF-8 here, which no RTF reader takes for 8-bit text.
  if (!encoding || encoding == &platform::text::Encoding::Default())
    return platform::text::SystemAnsiCodePage();
  return static_cast<int32_t>(encoding->CodePage());
}

std::unique_ptr<RtfBuilder> RtfContentExporter::CreateRtfBuilder(
    const RtfDocumentExporterOptions& options) {
  const int32_t codePage = ExportCodePage(options);
  if (platform::text::IsSingleByteCodePage(codePage)) return std::make_unique<RtfBuilder>(codePage);
  return std::make_unique<DBCSRtfBuilder>(codePage);
}

namespace {

// The control words of the conditional table-style parts, by bit (bit 12, the whole table,
// writes none).
constexpr const char16_t* kConditionalTableStyleKeywords[] = {
    u"\\tscswcell",       u"\\tscsecell",      u"\\tscnwcell",       u"\\tscnecell",
    u"\\tscbandhorzeven", u"\\tscbandhorzodd", u"\\tscbandverteven", u"\\tscbandvertodd",
    u"\\tsclastcol",      u"\\tscfirstcol",    u"\\tsclastrow",      u"\\tscfirstrow"};

}  // namespace

// Writes the number or bullet as ready text in a \listtext group. Readers that number lists
// themselves skip this group; the others show it. An index outside the lists or levels leaves the
// paragraph without a marker and does not advance the counters.
void RtfContentExporter::ExportListMarker(Paragraph& paragraph) {
  NumberingListCollection& lists = documentModel_->NumberingLists();
  const int32_t listIndex = paragraph.GetNumberingListIndex();
  if (listIndex < 0 || listIndex >= lists.Count()) return;
  const ListLevelCollection& levels = lists.GetItem(listIndex)->Levels();
  const int32_t levelIndex = paragraph.GetListLevelIndex();
  if (levelIndex < 0 || levelIndex >= levels.Count()) return;
  // Created at the first list paragraph of a story, so stories without lists pay nothing.
  // ExportStory sets the pointer aside around each story, which is why a null here means that this
  // story has not counted yet.
  if (!listCounters_) {
    listCounters_ = std::make_unique<PieceTableNumberingListCountersManager>();
    listCounters_->BeginCalculateCounters();
  }
  // This call advances the count, so it has to happen once for each list paragraph, in document
  // order, and before the return below. Otherwise the numbers of later paragraphs would be off.
  const std::vector<int32_t> counters = listCounters_->CalculateNextCounters(paragraph);
  // A level without a number counts, and writes no marker.
  if (!paragraph.IsInList()) return;
  const core::String text = counters.empty() ? paragraph.GetNumberingListText()
                                             : paragraph.GetNumberingListText(counters);
  RtfBuilder& builder = *rtfBuilder_;
  builder.OpenGroup();
  builder.WriteCommand(u"\\listtext");
  builder.WriteCommand(u"\\pard");
  // The level's formatting over the first run's; font and size only where they are set.
  auto* story = static_cast<wp::PieceTable*>(paragraph.PieceTable());
  MergedCharacterProperties marker(levels.GetItem(levelIndex)->GetCharacterProperties());
  marker.Merge(*story->Runs().GetItem(paragraph.FirstRunIndex())->GetMergedCharacterProperties());
  characters_->ExportCharacterProperties(marker, false, true, true);
  builder.WriteText(text);
  const core::String separator = paragraph.GetListLevelSeparator();
  if (!separator.empty()) builder.WriteText(separator);
  builder.CloseGroup();
}

// The view points either into the story's text buffer or into `scratch`. It is valid only while
// the story's text stays unchanged and until `scratch` is filled again, so two results that share
// one scratch string must not be used together.
core::StringView RtfContentExporter::RunText(const wp::PieceTable& story, int32_t runIndex,
                                             core::String& scratch) {
  const RunBase* run = story.Runs().GetItem(runIndex);
  // The exact type is compared, as a class derived from TextRun need not show the characters that
  // stand in the buffer; such runs go through GetRunText.
  if (typeid(*run) == typeid(TextRun)) {
    // A plain text run's text stands in the story's buffer; it is read in place when it
    // lies within one chunk.
    const ChunkedStringBuilder& buffer = story.TextBuffer();
    const auto& text = static_cast<const TextRun&>(*run);
    const int32_t start = text.StartIndex();
    const int32_t length = text.GetLength();
    // The test subtracts and does not add start and length, whose sum could overflow. A span that
    // crosses a chunk boundary comes back shorter than asked for, and the text is then copied.
    if (start >= 0 && length >= 0 && length <= buffer.Length() - start) {
      const core::StringView view = buffer.ChunkSpan(start, length);
      if (static_cast<int32_t>(view.size()) == length) return view;
    }
  }
  scratch = story.GetRunText(runIndex);
  return scratch;
}

// The last run is the paragraph mark, so a paragraph with no run before it has no text to look at.
// Only the first character counts: a page break further on in the text stays a \page.
bool RtfContentExporter::StartsWithPageBreak(wp::PieceTable& story, Paragraph& paragraph) {
  const int32_t first = paragraph.FirstRunIndex();
  if (first >= paragraph.LastRunIndex()) return false;
  RunBase* run = story.Runs().GetItem(first);
  if (typeid(*run) != typeid(TextRun)) return false;
  const core::StringView text = RunText(story, first, runText_);
  return !text.empty() && text.front() == u'\f';
}

// Writes one paragraph up to, but not including, its \par, \sect or cell mark, which the caller
// adds. `tableNestingLevel` is 0 outside tables, and a negative `tableStyleIndex` means that no
// table style applies, in which case `conditionalTypes` is ignored.
void RtfContentExporter::ExportParagraphCore(Paragraph& paragraph, int32_t tableNestingLevel,
                                             uint16_t conditionalTypes, int32_t tableStyleIndex) {
  RtfBuilder& builder = *rtfBuilder_;
  if (paragraph.HasListLevel()) ExportListMarker(paragraph);
  // \pard and \plain reset paragraph and character formatting, which RTF otherwise carries over
  // from the paragraph before. The properties written next only have to build on the defaults.
  builder.WriteCommand(u"\\pard");
  builder.WriteCommand(u"\\plain");
  paragraphs_->ExportParagraphProperties(paragraph, tableNestingLevel);
  // A page break that opens a paragraph outside tables is the paragraph's page break before:
  // as a \page in the text right after a table, readers leave the paragraph on the page
  // before. A paragraph that breaks before already keeps the break as its own \page.
  auto* story = static_cast<wp::PieceTable*>(paragraph.PieceTable());
  const bool breakBefore = tableNestingLevel == 0 && StartsWithPageBreak(*story, paragraph) &&
                           !paragraph.PageBreakBefore();
  if (breakBefore) builder.WriteCommand(u"\\pagebb");
  if (tableStyleIndex >= 0) {
    // Each set bit writes the keyword at its index: 0x0A00 has bits 9 and 11 set and gives
    // \tscfirstcol\tscfirstrow. The array's order is therefore tied to the bit values.
    for (size_t bit = 0; bit < std::size(kConditionalTableStyleKeywords); ++bit)
      if (conditionalTypes & (1u << bit)) builder.WriteCommand(kConditionalTableStyleKeywords[bit]);
    builder.WriteCommand(u"\\yts", tableStyleIndex);
  }
  const int32_t lastRun = paragraph.LastRunIndex();
  const bool kerning = options_.Compatibility().Kerning();
  const bool keepCodeView =
      KeepFieldCodeViewState && !documentModel_->GetFieldOptions().UpdateFieldsOnPaste();
  // `position` is the place in the story's text. It is moved past each run before the run is
  // written, so from there on it means the run's end; bookmarks due at the run's start are written
  // just before that.
  int32_t position = paragraph.LogPosition();
  for (int32_t r = paragraph.FirstRunIndex(); r < lastRun; ++r) {
    RunBase* any = story->Runs().GetItem(r);
    ExportBookmarksBefore(position);
    position += static_cast<TextRunBase*>(any)->GetLength();
    // Nearly every run is a plain text run: the other kinds are looked for only when not.
    auto* run = typeid(*any) == typeid(TextRun) ? static_cast<TextRun*>(any) : nullptr;
    if (!run) {
      // A field reads {\field{\*\fldinst code}{\fldrslt result}}; its marks write no text.
      if (dynamic_cast<FieldCodeStartRun*>(any)) {
        // The braces of a field are spread over three runs: the start opens two groups, the end of
        // the code closes one and opens the result's, and the end of the result closes two. They
        // balance only if all three marks of a field are in the range being written. Nested fields
        // work the same way, since no state is kept.
        builder.OpenGroup();
        builder.WriteCommand(u"\\field");
        if (keepCodeView)
          if (Field* field = story->FindFieldByRunIndex(r); field && field->IsCodeView())
            builder.WriteCommand(u"\\qvfldcodeview");
        builder.OpenGroup();
        builder.WriteCommand(u"\\*\\fldinst");
        continue;
      }
      if (dynamic_cast<FieldCodeEndRun*>(any)) {
        builder.CloseGroup();
        builder.OpenGroup();
        builder.WriteCommand(u"\\fldrslt");
        continue;
      }
      if (dynamic_cast<FieldResultEndRun*>(any)) {
        builder.CloseGroup();
        builder.CloseGroup();
        continue;
      }
      if (auto* note = dynamic_cast<FootNoteRunBase*>(any)) {
        ExportNoteRun(*note, *story);
        continue;
      }
      // A picture whose image is marked as not to be stored is passed over without a trace. A run
      // without an image is still handed on.
      if (auto* picture = dynamic_cast<InlinePictureRun*>(any)) {
        if (!picture->Image() || !picture->Image()->GetSuppressStore())
          ExportInlinePictureRun(*picture);
        continue;
      }
      if (auto* anchor = dynamic_cast<FloatingObjectAnchorRun*>(any)) {
        ExportFloatingObjectAnchorRun(*anchor);
        continue;
      }
      // What is left may be a class derived from TextRun, which is written as text below, or a run
      // that has no text at all, which is skipped.
      run = dynamic_cast<TextRun*>(any);
      if (!run) continue;
      // A field symbol keeps its formatting and style in an otherwise empty group; its text is not
      // written.
      if (dynamic_cast<FieldSymbolRun*>(run)) {
        builder.OpenGroup();
        characters_->ExportCharacterProperties(run->GetMergedCharacterProperties(*mergedRunCache_),
                                               false, false, false);
        WriteRunCharacterStyle(*run, paragraph);
        builder.CloseGroup();
        continue;
      }
    }
    // A bookmark may begin or end inside the run: the run is written in pieces around it.
    const core::StringView text = RunText(*story, r, runText_);
    const int32_t runStart = position - run->GetLength();
    int32_t from = runStart;
    if (breakBefore && r == paragraph.FirstRunIndex()) {
      // The break is the paragraph's \pagebb: what begins or ends right after it is written
      // before the text.
      if (++from >= position) continue;
      ExportBookmarksBefore(from);
    }
    for (;;) {
      int32_t to = position;
      // The piece ends at the next event or at the run's end. A run from 10 to 20 with a bookmark
      // at 14 gives the pieces 10 to 14 and 14 to 20. The lower limit `from + 1` makes each round
      // advance; it needs a run with at least one character, as the upper limit must not lie below
      // it.
      if (nextBookmarkEvent_ < bookmarkEvents_.size())
        to = std::clamp(bookmarkEvents_[nextBookmarkEvent_].Position, from + 1, position);
      // Each piece has its own group, so its formatting ends with it, and it repeats the run's
      // full properties. That lets bookmark groups stand between pieces without losing or leaking
      // formatting.
      builder.OpenGroup();
      characters_->ExportCharacterProperties(run->GetMergedCharacterProperties(*mergedRunCache_),
                                             false, false, false);
      WriteRunCharacterStyle(*run, paragraph);
      if (kerning) builder.WriteCommand(u"\\kerning", 1);
      builder.WriteText(core::StringView(text).substr(static_cast<size_t>(from - runStart),
                                                      static_cast<size_t>(to - from)));
      if (kerning) builder.WriteCommand(u"\\kerning", 0);
      builder.CloseGroup();
      if (to >= position) break;
      ExportBookmarksBefore(to);
      from = to;
    }
  }
  // The last run is the paragraph mark itself. Its formatting is written without a group, since it
  // has to apply to the \par or \sect that the caller writes next.
  characters_->ExportParagraphMarkProperties(
      story->Runs().GetItem(lastRun)->GetMergedCharacterProperties(*mergedRunCache_));
}

// The run's properties are written only where they matter for a picture. They then need a group
// around them and the picture, or they would carry over to the text that follows.
void RtfContentExporter::ExportInlinePictureRun(InlinePictureRun& run) {
  RtfBuilder& builder = *rtfBuilder_;
  const std::unique_ptr<MergedCharacterProperties> merged = run.GetMergedCharacterProperties();
  const bool withProperties = InlinePictureRun::ShouldExportInlinePictureRunCharacterProperties(
      merged->Info(), merged->Options());
  if (withProperties) {
    builder.OpenGroup();
    characters_->ExportCharacterProperties(*merged, false, false, false);
  }
  RtfInlinePictureExportStrategy().Export(builder, run, *documentModel_->GetUnitConverter(),
                                          options_.Compatibility().DuplicateObjectAsMetafile());
  if (withProperties) builder.CloseGroup();
}

// The order matters. Formatting is gathered into the helper first, with the builder as scratch
// space. The builder is then emptied and the body written. Running the body first would put the
// default properties in the middle of the document text.
void RtfContentExporter::Export() {
  wp::DocumentModel& model = *documentModel_;
  IRtfExportHelper& helper = *rtfExportHelper_;
  RtfBuilder& builder = *rtfBuilder_;
  // The default properties are made only when the helper has none yet, so a helper filled in
  // advance keeps its own. Each text is copied out of the builder before the next step clears it.
  if (helper.DefaultCharacterProperties().empty()) {
    builder.Clear();
    MergedCharacterProperties defaults(model.DefaultCharacterProperties());
    const AlphaColor fore = defaults.Info().ForeColor();
    // When the default text colour is neither 0, white without alpha nor opaque black, the helper
    // is asked for black's index before the default colour is looked up during the export below.
    if (fore != 0 && fore != 0x00FFFFFFu && fore != 0xFF000000u) helper.GetColorIndex(0xFF000000u);
    RtfCharacterPropertiesExporter(&model, options_, builder, rtfExportHelper_)
        .ExportCharacterProperties(defaults, true, false, false);
    helper.SetDefaultCharacterProperties(builder.RtfContent().ToString());
  }
  if (helper.DefaultParagraphProperties().empty()) {
    builder.Clear();
    MergedParagraphProperties defaults(model.DefaultParagraphProperties());
    RtfParagraphPropertiesExporter(&model, builder, rtfExportHelper_)
        .ExportParagraphPropertiesCore(defaults.Info(), true);
    helper.SetDefaultParagraphProperties(builder.RtfContent().ToString());
  }
  // The style exporter gets a builder of its own and the shared helper, so the style sheet does
  // not mix with the text in this exporter's builder.
  RtfStyleExporter(&model, options_, rtfExportHelper_, CreateRtfBuilder(options_))
      .ExportStyleSheet(model.ParagraphStyles(), model.CharacterStyles(), &model.TableStyles());
  // Lists are exported from the first one in use to the last. When none is in use `first` equals
  // the number of lists and the range is empty.
  if (options_.ListExportFormat() == RtfNumberingListExportFormat::RtfFormat) {
    const int32_t first = FirstExportedListIndex();
    RtfNumberingListExporter(*this).Export(model.NumberingLists(), first,
                                           model.NumberingLists().Count() - first);
  }
  // The users of every story's range permissions, in the order the model lists the stories.
  for (CustomPieceTable* piece : model.GetPieceTables(false)) {
    RangePermissionCollection& permissions =
        static_cast<wp::PieceTable*>(piece)->RangePermissions();
    // The users are collected before any story is written, because RangePermissionIdentifier asks
    // for a user's index and drops a permission whose index is 0. Permissions without a user name
    // add nothing here.
    for (int32_t i = 0; i < permissions.Count(); ++i)
      if (!permissions.GetItem(i)->UserName().empty())
        helper.AddUser(permissions.GetItem(i)->UserName());
  }
  // Removes what the default properties left in the builder. What is written from here on is the
  // result.
  builder.Clear();

  ExportDocumentInformation();
  builder.WriteCommand(u"\\nouicompat");
  builder.WriteCommand(u"\\splytwnine");
  builder.WriteCommand(u"\\htmautsp");
  const int32_t tab = model.GetDocumentSettings().DefaultTabWidth();
  // Lengths are kept in model units and RTF wants twips, 1440 to the inch: a tab width of half an
  // inch is written as \deftab720. A width of 0 or less leaves the reader's own default.
  if (tab > 0) builder.WriteCommand(u"\\deftab", model.GetUnitConverter()->ModelUnitsToTwips(tab));
  const DocumentSettings& settings = model.GetDocumentSettings();
  if (settings.HyphenateDocument()) builder.WriteCommand(u"\\hyphauto", u"1");
  if (settings.DifferentOddAndEvenPages()) builder.WriteCommand(u"\\facingp");
  if (settings.DisplayBackgroundShape()) builder.WriteCommand(u"\\viewbksp", u"1");
  ExportPageBackground();
  const DocumentProtectionProperties& protection = model.ProtectionProperties();
  // The password data was written separately by ExportDocumentInformation. These words only switch
  // the protection on; a type other than ReadOnly gets \enforceprot1 alone.
  if (protection.EnforceProtection()) {
    builder.WriteCommand(u"\\enforceprot", 1);
    if (protection.ProtectionType() == DocumentProtectionType::ReadOnly) {
      builder.WriteCommand(u"\\annotprot");
      builder.WriteCommand(u"\\readprot");
      builder.WriteCommand(u"\\protlevel", 3);
    }
  }
  // Which kinds of notes the document uses: 1 endnotes only, 2 otherwise.
  DocumentCapabilitiesOptions& capabilities = *model.DocumentCapabilities();
  // Only notes that the text still refers to count, so a document whose notes have all been
  // removed from the text writes no \fet. Endnotes alone give 1; footnotes alone and both kinds
  // together give 2.
  if (capabilities.FootNotesAllowed() && capabilities.EndNotesAllowed()) {
    const auto referenced = [](auto& notes) {
      for (int32_t i = 0; i < notes.Count(); ++i)
        if (notes.GetItem(i)->IsReferenced()) return true;
      return false;
    };
    const bool footNotes = referenced(model.FootNotes());
    const bool endNotes = referenced(model.EndNotes());
    if (footNotes || endNotes) builder.WriteCommand(u"\\fet", endNotes && !footNotes ? 1 : 2);
  }
  ExportDocumentNoteSettings();
  // The optional group encloses just the main story. The document settings above stay outside it,
  // where they apply to the whole document.
  if (options_.WrapContentInGroup()) builder.OpenGroup();
  ExportStory(*pieceTable_, true);
  if (options_.WrapContentInGroup()) builder.CloseGroup();
}

// Writes the automatic number (\chftn) as the reference and, from the main story, the note's text
// in a \footnote group inside the same group. Going through ExportStory again is possible in the
// middle of a paragraph because that method restores the bookmark and counter state.
void RtfContentExporter::ExportNoteRun(FootNoteRunBase& run, wp::PieceTable& story) {
  RtfBuilder& builder = *rtfBuilder_;
  builder.OpenGroup();
  characters_->ExportCharacterProperties(*run.GetMergedCharacterProperties(), false, false, false);
  builder.WriteCommand(u"\\chftn");
  // A note's own story holds only references: the note is written from the main story.
  FootNoteBase* note = &story == pieceTable_ ? run.GetNote() : nullptr;
  if (note && note->GetPieceTable()) {
    builder.OpenGroup();
    builder.WriteCommand(u"\\footnote");
    // RTF has no separate destination for endnotes: \ftnalt turns the \footnote group into one.
    if (dynamic_cast<EndNoteRun*>(&run)) builder.WriteCommand(u"\\ftnalt");
    // The last argument drops the mark of the note's final paragraph, so the note does not end
    // with an empty line.
    ExportStory(*note->GetPieceTable(), false, true);
    builder.CloseGroup();
  }
  builder.CloseGroup();
}

// Index 0 writes nothing, like a style that the style sheet does not list. For the others \cs
// refers to the number under which the style sheet holds the style's name, so the sheet must have
// been exported before.
void RtfContentExporter::WriteRunCharacterStyle(TextRunBase& run, Paragraph& paragraph) {
  if (run.CharacterStyleIndex() == 0) return;
  CharacterStyle* style = run.GetCharacterStyle();
  if (!style) return;
  // A paragraph style's linked character style is implied by the paragraph's style.
  if (paragraph.ParagraphStyleIndex() != 0)
    if (ParagraphStyle* paragraphStyle = paragraph.GetParagraphStyle())
      if (paragraphStyle->HasLinkedStyle() && paragraphStyle->GetLinkedStyle() == style) return;
  const auto& numbers = rtfExportHelper_->CharacterStylesCollectionIndex();
  if (auto it = numbers.find(style->StyleName()); it != numbers.end())
    rtfBuilder_->WriteCommand(u"\\cs", it->second);
}

// Builds the 16 hex digits that tie a \protstart to its \protend. User 3 at position 258 (0x0102)
// gives 0300, 0100, 0201 and 0000, together 0300010002010000. Only the low 16 bits of both numbers
// fit. An empty result tells the caller to leave the permission out.
core::String RtfContentExporter::RangePermissionIdentifier(const RangePermission& permission,
                                                           int32_t position) const {
  const int32_t user = rtfExportHelper_->GetUserIndex(permission);
  if (user == 0 || position < 0) return {};
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  core::String id;
  const auto appendByte = [&id](int32_t byte) {
    id += kDigits[(byte >> 4) & 0xF];
    id += kDigits[byte & 0xF];
  };
  // The user as two bytes, low byte first, "0100", the position likewise, "0000".
  appendByte(user & 0xFF);
  appendByte((user >> 8) & 0xFF);
  id += u"0100";
  appendByte(position & 0xFF);
  appendByte((position >> 8) & 0xFF);
  id += u"0000";
  return id;
}

// Writes the events up to and including `logPosition` and moves the cursor past them, so each is
// written once. The cursor never goes back, so within a story the positions must be passed in
// ascending order.
void RtfContentExporter::ExportBookmarksBefore(int32_t logPosition) {
  RtfBuilder& builder = *rtfBuilder_;
  while (nextBookmarkEvent_ < bookmarkEvents_.size() &&
         bookmarkEvents_[nextBookmarkEvent_].Position <= logPosition) {
    const BookmarkEvent& event = bookmarkEvents_[nextBookmarkEvent_++];
    builder.OpenGroup();
    if (event.Permission) {
      builder.WriteCommand(event.End ? u"\\*\\protend" : u"\\*\\protstart");
      // A permission's identifier consists of hex digits only and can go out as it is, while a
      // bookmark's name is free text and needs the escapes of WriteText.
      builder.WriteTextDirect(event.Name);
    } else {
      builder.WriteCommand(event.End ? u"\\*\\bkmkend" : u"\\*\\bkmkstart");
      builder.WriteText(event.Name);
    }
    builder.CloseGroup();
  }
}

// The call may come from inside another story, for a note or a header. The outer story's events,
// cursor and counters are kept in local variables meanwhile; without that, a footnote would make
// the rest of the main text lose its bookmarks and restart its lists.
void RtfContentExporter::ExportStory(wp::PieceTable& story, bool mainStory, bool noteStory) {
  // The bookmarks of this story, in the order their ends come; the outer story's are
  // taken up again afterwards.
  std::vector<BookmarkEvent> outerEvents = std::move(bookmarkEvents_);
  const size_t outerNext = nextBookmarkEvent_;
  // Each story numbers its lists from the start.
  std::unique_ptr<PieceTableNumberingListCountersManager> outerCounters = std::move(listCounters_);
  bookmarkEvents_.clear();
  nextBookmarkEvent_ = 0;
  if (!documentModel_->DocumentCapabilities() ||
      documentModel_->DocumentCapabilities()->BookmarksAllowed()) {
    BookmarkCollection& bookmarks = story.Bookmarks();
    for (int32_t i = 0; i < bookmarks.Count(); ++i) {
      Bookmark* bookmark = bookmarks.GetItem(i);
      // Each bookmark becomes two events, one for each end. The normalised ends are used, so that
      // the start does not come after the end even for a range stored backwards.
      bookmarkEvents_.push_back({bookmark->NormalizedStart(), false, false, bookmark->Name()});
      bookmarkEvents_.push_back({bookmark->NormalizedEnd(), true, false, bookmark->Name()});
    }
  }
  RangePermissionCollection& permissions = story.RangePermissions();
  for (int32_t i = 0; i < permissions.Count(); ++i) {
    RangePermission* permission = permissions.GetItem(i);
    // The index in the collection serves as the position in the identifier, which makes it
    // different for two permissions of one user within a story. Both events share the same text.
    const core::String id = RangePermissionIdentifier(*permission, i);
    if (id.empty()) continue;
    bookmarkEvents_.push_back({permission->NormalizedStart(), false, true, id});
    bookmarkEvents_.push_back({permission->NormalizedEnd(), true, true, id});
  }
  {
    // At the same position starts come before ends, so an empty bookmark at 5 is opened before it
    // is closed. The stable sort keeps events that are equal in both respects in the order in
    // which they were added: bookmarks first, then permissions.
    std::stable_sort(bookmarkEvents_.begin(), bookmarkEvents_.end(),
                     [](const BookmarkEvent& a, const BookmarkEvent& b) {
                       return a.Position != b.Position ? a.Position < b.Position : !a.End && b.End;
                     });
  }
  ExportStoryParagraphs(story, mainStory, noteStory);
  // Bookmarks that end at or after the end of the last text are still waiting. INT32_MAX lies
  // beyond every position, so all of them are written and none is left without its end.
  ExportBookmarksBefore(INT32_MAX);
  bookmarkEvents_ = std::move(outerEvents);
  nextBookmarkEvent_ = outerNext;
  // The pointer is null when the story had no list paragraph, so there may be nothing to end.
  if (listCounters_) listCounters_->EndCalculateCounters();
  listCounters_ = std::move(outerCounters);
}

// Walks the paragraphs in order, writing section settings where a section begins, handing whole
// tables to the table exporter and closing each other paragraph with its mark. Sections belong to
// the main story alone; the text of notes, headers and footers skips that step.
void RtfContentExporter::ExportStoryParagraphs(wp::PieceTable& story, bool mainStory,
                                               bool noteStory) {
  wp::DocumentModel& model = *documentModel_;
  RtfBuilder& builder = *rtfBuilder_;
  const int32_t count = story.Paragraphs().Count();
  const ExportFinalParagraphMark finalMark = options_.GetExportFinalParagraphMark();
  // Headers and footers always end with their mark.
  const bool dropFinalMark =
      noteStory ||
      (mainStory &&
       (finalMark == ExportFinalParagraphMark::Never ||
        (finalMark == ExportFinalParagraphMark::SelectedOnly && LastParagraphRunNotSelected)));
  const bool sectionsAllowed = model.DocumentCapabilities()->SectionsAllowed();
  SimpleSectionCollection& sections = *model.Sections();
  int32_t section = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Sections are met in ascending order, so one running index suffices. The settings and the
    // headers must precede the first paragraph, because in RTF they apply to the text that
    // follows, up to the next \sect.
    if (mainStory && sectionsAllowed && section < sections.Count() &&
        sections.GetItem(section)->FirstParagraphIndex() == i) {
      auto& current = *static_cast<Section*>(sections.GetItem(section++));
      ExportSectionProperties(current);
      ExportHeadersFooters(current);
    }
    auto* paragraph = static_cast<Paragraph*>(story.Paragraphs().GetItem(i));
    if (paragraph->IsInCell()) {
      // One call writes the whole table. The index it returns is taken as the last paragraph
      // already dealt with, and the loop's ++i goes on to the one after it.
      i = ExportRtfTable(*static_cast<TableCell*>(paragraph->GetCellCore())->GetTable());
      continue;
    }
    ExportParagraphCore(*paragraph, 0, 0, -1);
    // Only the mark is dropped; the paragraph's text and formatting are already written. A story
    // that ends with a table does not get here, as the table branch continues the loop.
    if (i + 1 == count && dropFinalMark) break;
    // A plain paragraph mark, nearly every one, is told apart from a section's without a cast.
    RunBase* mark = story.Runs().GetItem(paragraph->LastRunIndex());
    const bool sectionEnd =
        typeid(*mark) != typeid(ParagraphRun) && dynamic_cast<SectionRun*>(mark) != nullptr;
    // Where sections are not allowed, a section's end is written as an ordinary paragraph end, so
    // that its text does not run into the next paragraph.
    builder.WriteCommand(sectionEnd && sectionsAllowed ? u"\\sect" : u"\\par");
  }
}

void RtfContentExporter::ExportHeadersFooters(Section& section) {
  wp::DocumentModel& model = *documentModel_;
  if (!model.DocumentCapabilities()->HeadersFootersAllowed()) return;
  RtfBuilder& builder = *rtfBuilder_;
  using T = RichTextHeaderFooterType;
  const auto write = [&](auto& collection, T type, core::StringView keyword) {
    auto* part = collection.GetObject(type);
    // A part linked to the previous section is left out: a section without its own header or
    // footer takes over the previous one's in RTF, so writing it would only break the link.
    if (!part || collection.IsLinkedToPrevious(type)) return;
    builder.OpenGroup();
    builder.WriteCommand(keyword);
    ExportStory(*static_cast<wp::PieceTable*>(part->PieceTable()), false);
    builder.CloseGroup();
  };
  write(section.Headers(), T::First, u"\\headerf");
  write(section.Headers(), T::Odd, u"\\headerr");
  write(section.Headers(), T::Even, u"\\headerl");
  write(section.Footers(), T::First, u"\\footerf");
  write(section.Footers(), T::Odd, u"\\footerr");
  write(section.Footers(), T::Even, u"\\footerl");
}

// Writes the password hash in an \info group, and only when protection is enforced and a hash
// exists. The newer form, with algorithm and salt, is preferred; the legacy four-byte hash is used
// when the newer hash is empty or has no algorithm.
void RtfContentExporter::ExportDocumentInformation() {
  const DocumentProtectionProperties& protection = documentModel_->ProtectionProperties();
  const std::vector<uint8_t>& hash = ProtectionBytesOf(protection.PasswordHash());
  const std::vector<uint8_t>& legacy = ProtectionBytesOf(protection.Word2003PasswordHash());
  if (!protection.EnforceProtection() || (hash.empty() && legacy.empty())) return;
  RtfBuilder& builder = *rtfBuilder_;
  builder.OpenGroup();
  builder.WriteCommand(u"\\info");
  builder.OpenGroup();
  if (!hash.empty() && protection.HashAlgorithmType() != HashAlgorithmType::None) {
    // Ten little-endian integers, then the hash and the salt.
    const std::vector<uint8_t>& salt = ProtectionBytesOf(protection.PasswordPrefix());
    std::vector<uint8_t> blob;
    const auto put = [&blob](uint32_t value) {
      // The lowest byte goes first whatever the machine's byte order: 76 (0x4C) becomes 4C 00 00
      // 00.
      for (int k = 0; k < 4; ++k) blob.push_back(static_cast<uint8_t>(value >> (8 * k)));
    };
    put(1);
    // The size of the whole block: ten integers of four bytes are 40, plus hash and salt. A
    // 20-byte hash with a 16-byte salt gives 76. Adding or removing an integer means changing the
    // 40 as well.
    put(static_cast<uint32_t>(40 + hash.size() + salt.size()));
    put(1);
    put(0x8000u + static_cast<uint32_t>(protection.HashAlgorithmType()));
    put(static_cast<uint32_t>(protection.HashIterationCount()));
    put(static_cast<uint32_t>(hash.size()));
    put(static_cast<uint32_t>(salt.size()));
    put(0);
    put(0);
    put(0);
    blob.insert(blob.end(), hash.begin(), hash.end());
    blob.insert(blob.end(), salt.begin(), salt.end());
    builder.WriteCommand(u"\\*\\passwordhash");
    builder.WriteByteArrayAsHex(blob);
  } else {
    // The legacy hash is exactly one 32-bit number. Any other length throws, including an empty
    // one, which can get here when the newer hash has no algorithm.
    if (legacy.size() != 4) throw core::ArgumentOutOfRangeException(u"Hash");
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    core::String digits;
    // The bytes are stored lowest first and written highest first, as one number: 78 56 34 12
    // becomes 12345678.
    for (int i = 3; i >= 0; --i) {
      digits += kDigits[legacy[static_cast<size_t>(i)] >> 4];
      digits += kDigits[legacy[static_cast<size_t>(i)] & 0xF];
    }
    builder.WriteCommand(u"\\*\\password");
    builder.WriteTextDirect(digits);
  }
  builder.CloseGroup();
  builder.CloseGroup();
}

namespace {

using NumberingFormat = RichTextNumberingFormat;

// Every format without a keyword of its own, Decimal among them, is written as \pgndec, so page
// numbers stay readable but such a format does not survive a round trip.
core::StringView PageNumberFormatKeyword(NumberingFormat format) {
  using F = NumberingFormat;
  switch (format) {
    case F::UpperRoman:
      return u"\\pgnucrm";
    case F::LowerRoman:
      return u"\\pgnlcrm";
    case F::UpperLetter:
      return u"\\pgnucltr";
    case F::LowerLetter:
      return u"\\pgnlcltr";
    case F::ArabicAbjad:
      return u"\\pgnbidia";
    case F::ArabicAlpha:
      return u"\\pgnbidib";
    case F::Chosung:
      return u"\\pgnchosung";
    case F::DecimalEnclosedCircle:
      return u"\\pgncnum";
    case F::DecimalFullWidth:
      return u"\\pgndecd";
    case F::Ganada:
      return u"\\pgnganada";
    case F::HindiVowels:
      return u"\\pgnhindia";
    case F::HindiConsonants:
      return u"\\pgnhindib";
    case F::HindiNumbers:
      return u"\\pgnhindic";
    case F::HindiDescriptive:
      return u"\\pgnhindid";
    case F::ThaiLetters:
      return u"\\pgnthaia";
    case F::ThaiNumbers:
      return u"\\pgnthaib";
    case F::ThaiDescriptive:
      return u"\\pgnthaic";
    case F::VietnameseDescriptive:
      return u"\\pgnvieta";
    default:
      return u"\\pgndec";
  }
}

// The suffix of a note numbering keyword ("\ftnn" + suffix and its three siblings); the
// fallback (empty) lets the caller choose its table's own.
core::StringView NoteFormatSuffix(NumberingFormat format) {
  using F = NumberingFormat;
  switch (format) {
    case F::Decimal:
      return u"ar";
    case F::UpperRoman:
      return u"ruc";
    case F::LowerRoman:
      return u"rlc";
    case F::UpperLetter:
      return u"auc";
    case F::LowerLetter:
      return u"alc";
    case F::Chicago:
      return u"chi";
    case F::Chosung:
      return u"chosung";
    case F::DecimalEnclosedCircle:
      return u"cnum";
    case F::DecimalFullWidth:
      return u"dbar";
    case F::Ganada:
      return u"ganada";
    default:
      return {};
  }
}

// `prefix` "\ftnn", "\aftnn", "\sftnn" or "\saftnn"; footnotes fall back to Arabic numbers,
// endnotes to lower-case Roman ones.
core::String NoteFormatKeyword(core::StringView prefix, NumberingFormat format, bool endNotes) {
  core::StringView suffix = NoteFormatSuffix(format);
  // Prefix and suffix simply join: "\ftnn" with UpperRoman gives \ftnnruc. For a format without a
  // suffix, such as Hebrew1, "\aftnn" gives \aftnnrlc and "\ftnn" gives \ftnnar.
  if (suffix.empty()) suffix = endNotes ? u"rlc" : u"ar";
  return core::String(prefix) + core::String(suffix);
}

// Any separator other than the four listed, a hyphen included, is written as the hyphen keyword.
core::StringView ChapterSeparatorKeyword(char16_t separator) {
  switch (separator) {
    case u'.':
      return u"\\pgnhnsp";
    case u':':
      return u"\\pgnhnsc";
    case u'\u2014':
      return u"\\pgnhnsm";
    case u'\u2013':
      return u"\\pgnhnsn";
    default:
      return u"\\pgnhnsh";
  }
}

core::StringView SectionStartKeyword(RichTextSectionStartType type) {
  switch (type) {
    case RichTextSectionStartType::OddPage:
      return u"\\sbkodd";
    case RichTextSectionStartType::EvenPage:
      return u"\\sbkeven";
    case RichTextSectionStartType::Continuous:
      return u"\\sbknone";
    case RichTextSectionStartType::Column:
      return u"\\sbkcol";
    default:
      return u"\\sbkpage";
  }
}

core::StringView SectionVerticalAlignmentKeyword(VerticalAlignment alignment) {
  switch (alignment) {
    case VerticalAlignment::Top:
      return u"\\vertalt";
    case VerticalAlignment::Both:
      return u"\\vertalj";
    case VerticalAlignment::Center:
      return u"\\vertalc";
    default:
      // Two control words in one string, which is why ExportSectionProperties sends the result
      // through WriteTextDirect and not through WriteCommand.
      return u"\\vertal\\vertalb";
  }
}

}  // namespace

// Writes one section's settings after \sectd, group by group: margins, page, general settings,
// page and line numbers, columns and notes. The defaults come from the document's caches, and most
// values equal to them are left out.
void RtfContentExporter::ExportSectionProperties(Section& section) {
  RtfBuilder& builder = *rtfBuilder_;
  wp::DocumentModel& model = *documentModel_;
  DocumentCache& cache = model.Cache();
  const DocumentModelUnitConverter& units = *model.GetUnitConverter();
  const auto twips = [&units](int32_t value) { return units.ModelUnitsToTwips(value); };
  // \sectd resets what the previous section set. It has to come first, since otherwise a value
  // left out below would keep the previous section's setting.
  builder.WriteCommand(u"\\sectd");
  // Each value only where it differs from the document's default.
  const MarginsInfo& margins = section.Margins().Info();
  const MarginsInfo& defaultMargins = cache.GetMarginsInfoCache().DefaultItem();
  // The two helpers differ only in the unit: `length` converts model units to twips, while
  // `number` writes counts and codes as they are. Both compare the unconverted values.
  const auto length = [&](int32_t value, int32_t byDefault, core::StringView keyword) {
    if (value != byDefault) builder.WriteCommand(keyword, twips(value));
  };
  const auto number = [&](int32_t value, int32_t byDefault, core::StringView keyword) {
    if (value != byDefault) builder.WriteCommand(keyword, value);
  };
  // The page margins always: a margin left out is RTF's default to another reader (1800
  // twips left and right, 1440 top and bottom) and the model's to ours, which are others.
  builder.WriteCommand(u"\\marglsxn", twips(margins.Left));
  builder.WriteCommand(u"\\margrsxn", twips(margins.Right));
  builder.WriteCommand(u"\\margtsxn", twips(margins.Top));
  builder.WriteCommand(u"\\margbsxn", twips(margins.Bottom));
  length(margins.HeaderOffset, defaultMargins.HeaderOffset, u"\\headery");
  length(margins.FooterOffset, defaultMargins.FooterOffset, u"\\footery");
  length(margins.Gutter, defaultMargins.Gutter, u"\\guttersxn");

  const PageInfo& page = section.Page().Info();
  const PageInfo& defaultPage = cache.GetPageInfoCache().DefaultItem();
  length(page.Width, defaultPage.Width, u"\\pgwsxn");
  length(page.Height, defaultPage.Height, u"\\pghsxn");
  if (page.Landscape) builder.WriteCommand(u"\\lndscpsxn");
  // A custom size has no code of its own; the width and height written above describe it.
  if (page.PaperKind != defaultPage.PaperKind && page.PaperKind != RichTextPaperKind::Custom)
    builder.WriteCommand(u"\\psz", static_cast<int32_t>(page.PaperKind));

  const GeneralSectionInfo& general = section.GeneralSettings().Info();
  const GeneralSectionInfo& defaultGeneral = cache.GetGeneralSectionInfoCache().DefaultItem();
  if (general.StartType != defaultGeneral.StartType)
    builder.WriteCommand(SectionStartKeyword(general.StartType));
  number(general.FirstPagePaperSource, defaultGeneral.FirstPagePaperSource, u"\\binfsxn");
  number(general.OtherPagePaperSource, defaultGeneral.OtherPagePaperSource, u"\\binsxn");
  if (general.OnlyAllowEditingOfFormFields) builder.WriteCommand(u"\\sectunlocked");
  number(static_cast<int32_t>(general.TextDirection),
         static_cast<int32_t>(defaultGeneral.TextDirection), u"\\stextflow");
  if (general.VerticalTextAlignment != defaultGeneral.VerticalTextAlignment)
    builder.WriteTextDirect(SectionVerticalAlignmentKeyword(general.VerticalTextAlignment));
  if (general.DifferentFirstPage != defaultGeneral.DifferentFirstPage)
    builder.WriteCommand(u"\\titlepg");

  const PageNumberingInfo& numbering = section.PageNumbering().Info();
  const PageNumberingInfo& defaultNumbering = cache.GetPageNumberingInfoCache().DefaultItem();
  if (numbering.ChapterSeparator != defaultNumbering.ChapterSeparator)
    builder.WriteCommand(ChapterSeparatorKeyword(numbering.ChapterSeparator));
  number(numbering.ChapterHeaderStyle, defaultNumbering.ChapterHeaderStyle, u"\\pgnhn");
  // The first page number has a meaning only where numbering restarts. A section that continues
  // the count gets neither word.
  if (!numbering.GetContinueNumbering()) {
    builder.WriteCommand(u"\\pgnstarts", numbering.FirstPageNumber);
    builder.WriteCommand(u"\\pgnrestart");
  }
  if (numbering.NumberingFormat != defaultNumbering.NumberingFormat)
    builder.WriteCommand(PageNumberFormatKeyword(numbering.NumberingFormat));

  const LineNumberingInfo& lines = section.LineNumbering().Info();
  const LineNumberingInfo& defaultLines = cache.GetLineNumberingInfoCache().DefaultItem();
  length(lines.Distance, defaultLines.Distance, u"\\linex");
  number(lines.Step, defaultLines.Step, u"\\linemod");
  if (lines.NumberingRestartType != RichTextLineNumberingRestart::NewPage) {
    number(lines.StartingLineNumber, defaultLines.StartingLineNumber, u"\\linestarts");
    if (lines.NumberingRestartType != defaultLines.NumberingRestartType)
      builder.WriteCommand(lines.NumberingRestartType == RichTextLineNumberingRestart::Continuous
                               ? u"\\linecont"
                               : u"\\linerestart");
  }

  const ColumnsInfo& columns = section.Columns().Info();
  const ColumnsInfo& defaultColumns = cache.GetColumnsInfoCache().DefaultItem();
  // Columns of equal width need just their number and the common gap. Otherwise every column is
  // listed with its own width and the space to its right, numbered from 1: two columns give
  // \cols2, then \colno1 and \colno2, each followed by \colw and \colsr. An empty list writes
  // nothing.
  if (columns.EqualWidthColumns) {
    number(columns.ColumnCount, defaultColumns.ColumnCount, u"\\cols");
    length(columns.Space, defaultColumns.Space, u"\\colsx");
  } else if (!columns.Columns.empty()) {
    builder.WriteCommand(u"\\cols", static_cast<int32_t>(columns.Columns.size()));
    for (size_t i = 0; i < columns.Columns.size(); ++i) {
      builder.WriteCommand(u"\\colno", static_cast<int32_t>(i + 1));
      builder.WriteCommand(u"\\colw", twips(columns.Columns[i].Width));
      builder.WriteCommand(u"\\colsr", twips(columns.Columns[i].Space));
    }
  }
  if (columns.DrawVerticalSeparator) builder.WriteCommand(u"\\linebetcol");

  DocumentCapabilitiesOptions& capabilities = *model.DocumentCapabilities();
  FootNoteInfoCache& notes = cache.GetFootNoteInfoCache();
  if (capabilities.FootNotesAllowed()) {
    const FootNoteInfo& note = section.FootNote().Info();
    // Footnotes and endnotes have separate default items in the same cache. Each kind must be
    // compared with its own, or a setting could be dropped as unchanged although it is not.
    const FootNoteInfo& byDefault = notes.GetItem(FootNoteInfoCache::DefaultFootNoteItemIndex());
    if (note.Position != byDefault.Position)
      builder.WriteCommand(note.Position == FootNotePosition::BelowText ? u"\\sftntj"
                                                                        : u"\\sftnbj");
    number(note.StartingNumber, byDefault.StartingNumber, u"\\sftnstart");
    if (note.NumberingFormat != byDefault.NumberingFormat)
      builder.WriteCommand(NoteFormatKeyword(u"\\sftnn", note.NumberingFormat, false));
    if (note.NumberingRestartType != byDefault.NumberingRestartType) {
      // The default label covers the remaining case, a restart on each page.
      switch (note.NumberingRestartType) {
        case RichTextLineNumberingRestart::Continuous:
          builder.WriteCommand(u"\\sftnrstcont");
          break;
        case RichTextLineNumberingRestart::NewSection:
          builder.WriteCommand(u"\\sftnrestart");
          break;
        default:
          builder.WriteCommand(u"\\sftnrstpg");
      }
    }
  }
  if (capabilities.EndNotesAllowed()) {
    const FootNoteInfo& note = section.EndNote().Info();
    const FootNoteInfo& byDefault = notes.GetItem(FootNoteInfoCache::DefaultEndNoteItemIndex());
    number(note.StartingNumber, byDefault.StartingNumber, u"\\saftnstart");
    if (note.NumberingFormat != byDefault.NumberingFormat)
      builder.WriteCommand(NoteFormatKeyword(u"\\saftnn", note.NumberingFormat, true));
    // Endnotes have no keyword here for a restart on each page, so everything but Continuous is
    // written as a restart. Their position is not written for a section; it is a setting of the
    // whole document.
    if (note.NumberingRestartType != byDefault.NumberingRestartType)
      builder.WriteCommand(note.NumberingRestartType == RichTextLineNumberingRestart::Continuous
                               ? u"\\saftnrstcont"
                               : u"\\saftnrestart");
  }
}

// Writes the note settings for the whole document, taken from the first section, with the keywords
// that lack the section's "s" (\ftnstart for \sftnstart). Export calls it before the main story,
// because document settings must precede the text. A model without sections writes nothing.
void RtfContentExporter::ExportDocumentNoteSettings() {
  wp::DocumentModel& model = *documentModel_;
  SimpleSectionCollection& sections = *model.Sections();
  if (sections.Count() == 0) return;
  auto& first = *static_cast<Section*>(sections.GetItem(0));
  RtfBuilder& builder = *rtfBuilder_;
  DocumentCapabilitiesOptions& capabilities = *model.DocumentCapabilities();
  FootNoteInfoCache& notes = model.Cache().GetFootNoteInfoCache();
  if (capabilities.FootNotesAllowed()) {
    const FootNoteInfo& note = first.FootNote().Info();
    const FootNoteInfo& byDefault = notes.GetItem(FootNoteInfoCache::DefaultFootNoteItemIndex());
    // As in the section's settings, only differences from the default item are written, so a
    // document with unchanged notes adds no keywords here.
    if (note.Position != byDefault.Position)
      builder.WriteCommand(note.Position == FootNotePosition::BelowText ? u"\\ftntj" : u"\\ftnbj");
    if (note.StartingNumber != byDefault.StartingNumber)
      builder.WriteCommand(u"\\ftnstart", note.StartingNumber);
    if (note.NumberingFormat != byDefault.NumberingFormat)
      builder.WriteCommand(NoteFormatKeyword(u"\\ftnn", note.NumberingFormat, false));
    if (note.NumberingRestartType != byDefault.NumberingRestartType) {
      switch (note.NumberingRestartType) {
        case RichTextLineNumberingRestart::Continuous:
          builder.WriteCommand(u"\\ftnrstcont");
          break;
        case RichTextLineNumberingRestart::NewSection:
          builder.WriteCommand(u"\\ftnrestart");
          break;
        default:
          builder.WriteCommand(u"\\ftnrstpg");
      }
    }
  }
  if (capabilities.EndNotesAllowed()) {
    const FootNoteInfo& note = first.EndNote().Info();
    const FootNoteInfo& byDefault = notes.GetItem(FootNoteInfoCache::DefaultEndNoteItemIndex());
    // Unlike the section's settings, this includes the endnotes' position: at the end of each
    // section or of the document.
    if (note.Position != byDefault.Position)
      builder.WriteCommand(note.Position == FootNotePosition::EndOfSection ? u"\\aendnotes"
                                                                           : u"\\aenddoc");
    if (note.StartingNumber != byDefault.StartingNumber)
      builder.WriteCommand(u"\\aftnstart", note.StartingNumber);
    if (note.NumberingFormat != byDefault.NumberingFormat)
      builder.WriteCommand(NoteFormatKeyword(u"\\aftnn", note.NumberingFormat, true));
    if (note.NumberingRestartType != byDefault.NumberingRestartType)
      builder.WriteCommand(note.NumberingRestartType == RichTextLineNumberingRestart::Continuous
                               ? u"\\aftnrstcont"
                               : u"\\aftnrestart");
  }
}

// Writes the page colour as the fill of a background shape. The colours 0 and white without alpha
// count as no background, while opaque white (0xFFFFFFFF) is written. Whether a reader shows the
// shape depends on \viewbksp, which Export writes from its own setting.
void RtfContentExporter::ExportPageBackground() {
  const AlphaColor color = documentModel_->GetDocumentSettings().PageBackColor();
  if (color == 0 || color == 0x00FFFFFFu) return;
  RtfBuilder& builder = *rtfBuilder_;
  builder.OpenGroup();
  builder.WriteCommand(u"\\*\\background");
  builder.OpenGroup();
  builder.WriteCommand(u"\\shp");
  builder.OpenGroup();
  builder.WriteCommand(u"\\*\\shpinst");
  // The property carries red, green and blue only, so the colour's alpha has no effect on the
  // output.
  builder.WriteShapeColorProperty(u"fillColor", color);
  builder.CloseGroup();
  builder.CloseGroup();
  builder.CloseGroup();
}

// Finds where the exported range of lists begins. Leading lists that can be removed are skipped,
// but a list that a paragraph style or a list style refers to pulls the start back. With lists 0
// to 2 removable and a style that uses list 1, the result is 1. Lists after the start are exported
// even if unused, so the range has no gaps.
int32_t RtfContentExporter::FirstExportedListIndex() const {
  wp::DocumentModel& model = *documentModel_;
  NumberingListCollection& lists = model.NumberingLists();
  int32_t first = 0;
  while (first < lists.Count() && lists.GetItem(first)->CanRemove()) ++first;
  ParagraphStyleCollection& paragraphStyles = model.ParagraphStyles();
  for (int32_t i = 0; i < paragraphStyles.Count(); ++i)
    if (const int32_t own = paragraphStyles.GetItem(i)->GetOwnNumberingListIndex(); own >= 0)
      first = std::min(first, own);
  NumberingListStyleCollection& listStyles = model.NumberingListStyles();
  for (int32_t i = 0; i < listStyles.Count(); ++i)
    if (const int32_t index = listStyles.GetItem(i)->NumberingListIndex(); index >= 0)
      first = std::min(first, index);
  return first;
}

// Returns the paragraph index from which ExportStoryParagraphs continues its loop. The table
// exporter works on this exporter, so the table's contents go into the same builder in their
// place.
int32_t RtfContentExporter::ExportRtfTable(Table& table) {
  RtfTableExporter exporter(*this);
  return exporter.Export(table);
}

}  // namespace qv::wp
