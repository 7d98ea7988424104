// The plain-text writer over the document walk.
#include "wordprocessor/formats/plaintext/plain_text_exporter.h"

#include <typeinfo>

#include "core/exception.h"
#include "platform/fonts/symbol_fonts.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/units/chunked_string_builder.h"

namespace qv::wp {

namespace plain_text_exporter {

// Writes a document's main story as plain text by overriding the paragraph and run callbacks of
// the document walk. ExportSaveMemory empties the buffer, starts the walk and trims the closing
// line break; in between, the callbacks append to that one buffer. A note reference met in the
// main story adds an entry to a list, and ExportDocument writes the notes' texts from the lists
// afterwards, so the body has to be walked first. While a note's own story is walked, the same
// callback looks the note up instead of adding it.
PlainTextDocumentExporterOptions* CastPlainTextOptions(IExporterOptions* options) {
  auto* result = dynamic_cast<PlainTextDocumentExporterOptions*>(options);
  if (!result) throw core::InvalidCastException(u"Invalid class typecast");
  return result;
}

// Fills a note reference format: "%s" and "%d" take the arguments in order, "%N:s" and
// "%N:d" argument N (0 the number text, 1 the number, 2 the identifier); "%%" is a percent
// sign. Any other placeholder is copied as it stands.
String FormatNoteReference(const String& format, const FootNoteExportInfo& info) {
  // All three values are strings already, so the letters s and d give the same result.
  const String arguments[] = {info.NumberText, core::IntToStr(info.Number),
                              core::IntToStr(info.Id)};
  String result;
  // The argument that the next placeholder without a number takes. A numbered one moves it too:
  // after "%0:s" a plain "%d" takes argument 1, and after "%2:d" a plain "%s" has nothing left and
  // writes nothing.
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // A percent sign at the very end is copied here, which keeps the reads of format[i + 1] below
    // in range.
    if (format[i] != u'%' || i + 1 >= format.size()) {
      result += format[i];
      continue;
    }
    if (format[i + 1] == u'%') {
      result += u'%';
      // Steps over the second sign so that it cannot open a placeholder: "%%d" gives "%d".
      ++i;
      continue;
    }
    size_t j = i + 1;
    size_t index = next;
    size_t digits = j;
    while (digits < format.size() && format[digits] >= u'0' && format[digits] <= u'9') ++digits;
    // Digits are an argument number only when a colon follows. In "%5d" j stays on the 5, the
    // letter test fails and the text is copied.
    if (digits > j && digits < format.size() && format[digits] == u':') {
      index = 0;
      for (size_t k = j; k < digits; ++k) index = index * 10 + (format[k] - u'0');
      j = digits + 1;
    }
    if (j < format.size() && (format[j] == u's' || format[j] == u'd')) {
      // A number past the last argument writes nothing, but the placeholder is still consumed.
      if (index < std::size(arguments)) result += arguments[index];
      next = index + 1;
      // Leaves i on the type letter; the loop's own step then moves past it.
      i = j;
      continue;
    }
    // Only the percent sign is copied here. The characters after it go through the loop again as
    // ordinary text.
    result += format[i];
  }
  return result;
}

// Marks a line break inside a run's text; ExportTextRun turns it into a written line break.
constexpr char16_t kLineBreakChar = u'\v';

}  // namespace plain_text_exporter

namespace pte = plain_text_exporter;

// Options() is read after the base has taken the options, so the cast checks the stored object and
// a wrong type stops construction. The note lists point at the base's own info lists, which are
// the ones ExportDocument reads later.
PlainTextExporter::PlainTextExporter(wp::DocumentModel* documentModel,
                                     std::shared_ptr<IExporterOptions> options)
    : DocumentModelExporter(documentModel, std::move(options)),
      plainTextOptions_(pte::CastPlainTextOptions(Options())),
      sb_(std::make_unique<ChunkedStringBuilder>()),
      footNotes_{&FootNoteExportInfos(), {}},
      endNotes_{&EndNoteExportInfos(), {}} {}

// Defined here because the header only declares ChunkedStringBuilder, and deleting the buffer
// needs the full type.
PlainTextExporter::~PlainTextExporter() = default;

std::unique_ptr<ChunkedStringBuilder> PlainTextExporter::ExportSaveMemory() {
  sb_->Clear();
  DocumentModelExporter::Export();
  // The line break after the last paragraph (or the last note) is not written.
  const int32_t length = sb_->Length();
  const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
  if (length == 1 && isBreak(sb_->GetChar(0))) {
    sb_->Truncate(0);
  } else if (length >= 2) {
    // A pair of two different break characters counts as one break, two equal ones as two.
    // "a\r\n\r\n" therefore becomes "a\r\n", which keeps an empty last paragraph.
    const char16_t last = sb_->GetChar(length - 1);
    const char16_t previous = sb_->GetChar(length - 2);
    if (isBreak(last) && isBreak(previous) && last != previous)
      sb_->Truncate(length - 2);
    else if (isBreak(last))
      sb_->Truncate(length - 1);
  }
  auto result = std::make_unique<ChunkedStringBuilder>();
  result->AppendExistingBuffersUnsafe(sb_.get());
  return result;
}

void PlainTextExporter::WriteLineBreak() {
  sb_->Append(u"\r\n");
}

// The base walk fills both info lists through ExportNoteRun, so they are complete only once it
// returns. Footnotes come before endnotes.
void PlainTextExporter::ExportDocument() {
  DocumentModelExporter::ExportDocument();
  ExportFootEndNotes(FootNoteExportInfos(), plainTextOptions_->GetActualFootNoteSeparator());
  ExportFootEndNotes(EndNoteExportInfos(), plainTextOptions_->GetActualEndNoteSeparator());
}

void PlainTextExporter::ExportFootEndNotes(const FootNoteExportInfoList& notes,
                                           const String& separator) {
  // Without notes the separator is left out as well.
  if (notes.empty()) return;
  sb_->Append(separator);
  WriteLineBreak();
  // Walking a note adds nothing to this list, because ExportNoteRun adds entries only in the main
  // story. An addition here could move the elements and leave info dangling.
  for (const FootNoteExportInfo& info : notes)
    if (info.Note) ExportPieceTable(info.Note, [this] { ExportPieceTableContent(); });
}

template <typename Run>
void PlainTextExporter::ExportNoteRun(Run& run, NoteList& notes, const String& format,
                                      bool allowed) {
  // Stopping before the entry is made drops the mark, the note's text and, with no other notes,
  // the separator.
  if (!allowed) return;
  if (PieceTable() == DocumentModel()->MainPieceTable()) {
    FootNoteExportInfo info;
    if constexpr (std::is_same_v<Run, FootNoteRun>) {
      DocumentModelExporter::ExportFootNoteRun(run);
      info = CreateFootNoteExportInfo(run);
    } else {
      DocumentModelExporter::ExportEndNoteRun(run);
      info = CreateEndNoteExportInfo(run);
    }
    // The identifier is the entry's position, taken before the entry is added, so the first note
    // of a kind gets 0.
    info.Id = static_cast<int32_t>(notes.Infos->size());
    notes.ByStory.emplace(info.Note, notes.Infos->size());
    notes.Infos->push_back(info);
    ExportFootNoteRunReference(info, format);
    return;
  }
  // The reference mark at the start of the note's own text.
  auto it = notes.ByStory.find(PieceTable());
  // A story that is not in this kind's list gets no mark.
  if (it != notes.ByStory.end()) ExportFootNoteRunReference((*notes.Infos)[it->second], format);
}

// A model without capabilities counts as allowing footnotes.
void PlainTextExporter::ExportFootNoteRun(FootNoteRun& run) {
  const auto* capabilities = DocumentModel()->DocumentCapabilities();
  ExportNoteRun(run, footNotes_, plainTextOptions_->GetActualFootNoteNumberStringFormat(),
                !capabilities || capabilities->FootNotesAllowed());
}

void PlainTextExporter::ExportEndNoteRun(EndNoteRun& run) {
  const auto* capabilities = DocumentModel()->DocumentCapabilities();
  ExportNoteRun(run, endNotes_, plainTextOptions_->GetActualEndNoteNumberStringFormat(),
                !capabilities || capabilities->EndNotesAllowed());
}

// Serves endnotes too; the caller picks the format.
void PlainTextExporter::ExportFootNoteRunReference(const FootNoteExportInfo& info,
                                                   const String& format) {
  sb_->Append(pte::FormatNoteReference(format, info));
}

// The three field markers follow the hidden-text option, since the field's code is written only
// then. With "{", "|" and "}" as markers a field comes out as "{CODE|res}".
void PlainTextExporter::ExportFieldCodeStartRun(FieldCodeStartRun& run) {
  DocumentModelExporter::ExportFieldCodeStartRun(run);
  if (ShouldExportHiddenText()) sb_->Append(plainTextOptions_->FieldCodeStartMarker());
}

void PlainTextExporter::ExportFieldCodeEndRun(FieldCodeEndRun& run) {
  DocumentModelExporter::ExportFieldCodeEndRun(run);
  if (ShouldExportHiddenText()) sb_->Append(plainTextOptions_->FieldCodeEndMarker());
}

void PlainTextExporter::ExportFieldResultEndRun(FieldResultEndRun& run) {
  DocumentModelExporter::ExportFieldResultEndRun(run);
  if (ShouldExportHiddenText()) sb_->Append(plainTextOptions_->FieldResultEndMarker());
}

int32_t PlainTextExporter::ExportParagraph(SimpleParagraph& paragraph) {
  // A drop cap is a framed paragraph of the first letters of the next paragraph's word.
  const std::unique_ptr<MergedFrameProperties> frame = paragraph.GetMergedFrameProperties();
  // Set anew for each paragraph before its runs are walked, so a flag left over from an earlier
  // paragraph has no effect.
  joinNextParagraph_ = frame && frame->Info().DropCap() != DropCapLocation::None;
  auto* p = dynamic_cast<Paragraph*>(&paragraph);
  if (p && plainTextOptions_->ExportBulletsAndNumbering() && p->HasListLevel() &&
      p->ShouldExportNumbering()) {
    if (p->IsInList()) {
      // A symbol font's bullet as the character it shows.
      const std::unique_ptr<MergedCharacterProperties> numeration =
          p->GetNumerationCharacterProperties();
      String text = GetNumberingListText(*p);
      platform::fonts::SymbolBulletTextToUnicode(
          numeration ? core::StringView(numeration->Info().FontName()) : core::StringView(), text);
      sb_->Append(text);
      // The level's separator follows its number: a tab, a space or nothing.
      sb_->Append(p->GetListLevelSeparator());
    } else {
      // A level that shows no number still counts (a heading level without numbers makes
      // the level above it count from 1, as the model numbers it).
      GetNumberingListText(*p);
    }
  }
  // The number is already in the buffer at this point, so the paragraph's runs follow it.
  return DocumentModelExporter::ExportParagraph(paragraph);
}

// After a drop cap the break is left out: "O" and then "nce" give "Once".
void PlainTextExporter::ExportParagraphRun(ParagraphRun&) {
  if (joinNextParagraph_)
    joinNextParagraph_ = false;
  else
    WriteLineBreak();
}

void PlainTextExporter::ExportSectionRun(SectionRun&) {
  WriteLineBreak();
}

void PlainTextExporter::ExportTextRun(TextRun& run) {
  // Symbols of a symbol font (Word's inserted symbols) as the characters they show.
  String& text = runText_;
  const ChunkedStringBuilder& buffer = PieceTable()->TextBuffer();
  // The exact type is compared because a derived run may build its text in another way, which
  // GetPlainText covers.
  if (typeid(run) == typeid(TextRun)) {
    // A plain run's text is its part of the buffer, read chunk by chunk.
    text.clear();
    // A span may be shorter than what is asked for, so the loop goes on from its end. Each span
    // has to hold at least one character, or left would not fall.
    for (int32_t at = run.StartIndex(), left = run.GetLength(); left > 0;) {
      const StringView part = buffer.ChunkSpan(at, left);
      text.append(part);
      at += static_cast<int32_t>(part.size());
      left -= static_cast<int32_t>(part.size());
    }
  } else {
    text = run.GetPlainText(buffer);
  }
  platform::fonts::SymbolFontTextToUnicode(run.FontName(), text);
  if (run.AllCaps())
    for (char16_t& c : text)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  // The first character not yet written. "BX\vY" gives "BX", a line break, and then "Y" from the
  // append after the loop.
  size_t start = 0;
  for (size_t i = text.find(pte::kLineBreakChar); i != String::npos;
       i = text.find(pte::kLineBreakChar, start)) {
    sb_->Append(core::StringView(text).substr(start, i - start));
    WriteLineBreak();
    start = i + 1;
  }
  sb_->Append(core::StringView(text).substr(start));
}

bool PlainTextExporter::ShouldExportHiddenText() {
  return plainTextOptions_->ExportHiddenText();
}

}  // namespace qv::wp
