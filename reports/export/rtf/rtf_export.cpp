// The RTF export.
#include "reports/export/rtf/rtf_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/date_time.h"
#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphic.h"
#include "platform/text/encoding.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/export/rtf/rtf_fragments.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/graphics/picture_cache_options.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"
#include "reports/prepared/picture_cache.h"
#include "reports/text/html_tags.h"

namespace qv::report {

namespace {

constexpr uint32_t kRtfNoColor = 0x1FFFFFFF;
// Limit that the font and colour tables in WriteHead wrap their lines at; Line itself does not
// check it.
constexpr size_t kRtfLineLimit = 254;
// Threshold at which Line hands the buffer to the stream. The buffer can grow past it, since
// WritePass appends a whole row of cells before the next Line call checks the size.
constexpr size_t kRtfFlushSize = 1 << 20;

// Rounding to the nearest integer, halves to the even neighbour.
int64_t RtfRound(long double value) {
  // nearbyintl follows the current rounding mode, so ties go to even under the default one: 2.5
  // gives 2 and 3.5 gives 4.
  return static_cast<int64_t>(std::nearbyintl(value));
}

std::string RtfInt(int64_t value) {
  // The longest int64_t, with its sign, takes 20 characters, so to_chars cannot run out of room
  // here.
  char text[24];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

std::string RtfTwoDigits(int32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

const platform::text::Encoding& RtfAnsi() {
  return platform::text::Encoding::GetEncoding(1252);
}

std::string RtfAnsiBytes(StringView text) {
  // Characters are turned into code page 1252 bytes because the RTF parser works on bytes;
  // RtfFromAnsi is the way back for font names.
  const std::vector<uint8_t> bytes = RtfAnsi().GetBytes(text);
  return std::string(bytes.begin(), bytes.end());
}

String RtfFromAnsi(std::string_view bytes) {
  return RtfAnsi().GetString(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The object's text as a text list gives it: each line followed by CR LF.
String RtfMemoText(const IEMObject& object) {
  String text;
  for (const String& line : object.Memo) text += line + u"\r\n";
  return text;
}

String RtfCutTrailingLineBreak(String text) {
  // Takes off one CR LF at most: RtfMemoText ends the last line with a break too, and kept, it
  // would show as an empty line at the foot of the cell. Empty lines before it survive.
  if (text.size() >= 2 && text[text.size() - 2] == u'\r' && text.back() == u'\n')
    text.resize(text.size() - 2);
  return text;
}

// A single pass from left to right: the inserted text is not searched again, so a replacement can
// leave a new match behind. `from` must not be empty, or the search would stay on one spot.
void RtfReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  // `start` moves past zero with the first match, so zero means nothing was found and the text
  // stays as it is.
  if (start == 0) return;
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

// "\u" and the code unit as an unsigned number (0 to 65535, which RTF readers take as
// the signed form too), then "\'3f".
void AppendRtfUnicode(std::string& out, char16_t c) {
  out += "\\u";
  out += RtfInt(static_cast<uint16_t>(c));
  out += "\\'3f";
}

// True for empty text as well. The cast keeps bytes from 128 up from counting as negative and so
// as blank.
bool RtfBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

void AppendRtfHex(std::string& out, const std::vector<uint8_t>& data, size_t from) {
  static const char kDigits[] = "0123456789ABCDEF";
  size_t inLine = 0;
  // Starts at `from`, which lets a caller leave out leading bytes. Lines break after 64 bytes,
  // that is 128 digits, and a shorter last line is ended too.
  for (size_t i = from; i < data.size(); ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
    if (++inLine == 64) {
      out += "\r\n";
      inLine = 0;
    }
  }
  if (inLine) out += "\r\n";
}

// Upper-case hexadecimal digits of the little-endian bytes of a number.
std::string RtfLittleEndianHex(uint32_t value, int bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Lowest byte first: 300 is 0x012C and gives 2C01 for two bytes. Higher bytes than asked for are
  // dropped.
  for (int i = 0; i < bytes; ++i) {
    const uint8_t b = static_cast<uint8_t>(value >> (8 * i));
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::vector<uint8_t> RtfGraphicBytes(const platform::graphics::Graphic& graphic, PictureType type) {
  core::MemoryStream stream;
  SaveGraphicAs(graphic, stream, type);
  return std::vector<uint8_t>(stream.Data().begin(), stream.Data().end());
}

}  // namespace

// The tag expansion of a tagged text: its visible characters and one record each.
struct RTFExport::Tagged {
  // The text is escaped before the tags are expanded, so the characters of words such as \par have
  // records too. Tags[k] belongs to Plain[k]; an empty Tags means the expansion failed or found
  // nothing, and TextCell then writes the memo text instead.
  String Plain;
  std::vector<text::HTMLTag> Tags;
};

void RegisterRTFExportMessages() {
  // One flag shared by all calls, as every constructed filter comes through here.
  static std::once_flag once;
  RegisterExportMessages(once, {{u"RTFexport", u"RTF file"}, {u"8504", u"RTF file (*.rtf)|*.rtf"}});
}

RTFExport::RTFExport(platform::components::Component* owner)
    : BaseImageSettingsExportFilter(owner) {
  // Has to come before the next line, which looks up one of the texts registered here.
  RegisterRTFExportMessages();
  FilterDesc = foundation::ResourceString(u"8504");
}

RTFExport::~RTFExport() {
  Release();
}

const platform::components::ClassInfo& RTFExport::StaticClassInfo() {
  using S = RTFExport;
  namespace pc = platform::components;
  // The names stand in the order of the HeaderFooterMode enumerators; a change to one needs the
  // same change to the other.
  static const pc::EnumInfo headerFooter{u"TrpHeaderFooterMode",
                                         {u"hfText", u"hfPrint", u"hfNone"}};
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpRTFExport", ExportFilterProperties<S>()
                           .Enumeration<&S::PictureType>(u"PictureType", PictureTypeEnumInfo())
                           .Boolean<&S::ExportPageBreaks>(u"ExportPageBreaks")
                           .Boolean<&S::ExportPictures>(u"ExportPictures")
                           .Boolean<&S::Wysiwyg>(u"Wysiwyg")
                           .String<&S::Creator>(u"Creator")
                           .Enumeration<&S::HeaderFooterMode>(u"HeaderFooterMode", headerFooter)
                           .Boolean<&S::AutoSize>(u"AutoSize")
                           .SuppressPageHeadersFooters()
                           .OpenAfterExport()
                           .OverwritePrompt()
                           .Integer(
                               u"PictureScale", [](const S& s) { return s.PictureScale(); },
                               [](S& s, int32_t v) { s.SetPictureScale(v); }));
  return info;
}

String RTFExport::GetExportType(ExportType) const {
  return u"rtf";
}

String RTFExport::GetDescription() const {
  return foundation::ResourceString(u"RTFexport");
}

String RTFExport::EscapeChars(const String& text, bool paragraphs) {
  String out;
  out.reserve(text.size() + 8);
  // CR is dropped and LF carries the break, so CR LF gives one break, not two. With `paragraphs`
  // set, "a{b", CR LF, "c" becomes a\{b\par c.
  for (char16_t c : text) {
    switch (c) {
      case u'\\':
        out += u"\\\\";
        break;
      case u'{':
        out += u"\\{";
        break;
      case u'}':
        out += u"\\}";
        break;
      case u'\r':
        break;
      case u'\n':
        // The space or CR after the control word ends it, so that a following letter is not read
        // as part of its name. Readers show neither of them.
        out += paragraphs ? u"\\par " : u"\\line\r";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string RTFExport::UnicodeToRtf(const String& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // Expects text that is already escaped: backslashes and braces pass through as they are.
    if (c < 128)
      out.push_back(static_cast<char>(c));
    else
      AppendRtfUnicode(out, c);
  }
  return out;
}

std::string RTFExport::EscapeText(const String& text, bool paragraphs) {
  return UnicodeToRtf(EscapeChars(text, paragraphs));
}

std::string RTFExport::EscapeURL(const String& url) {
  std::string out = EscapeText(url, false);
  // A plain quote would end the quoted HYPERLINK argument early: a"b is written as a%22b.
  RtfReplaceAll(out, "\"", "%22");
  return out;
}

bool RTFExport::Start() {
  // Without a file name or a stream there is no target. The matrix is not created then, and
  // ExportObject, FinishPage and Finish do nothing unless an earlier run left one.
  if (FileName().empty() && !Stream) return false;
  // Drops the tables and the matrix of an earlier run, whose font and colour numbers would not fit
  // the new document.
  Release();
  matrix_ = std::make_unique<IEMatrix>();
  IEMatrix& m = *matrix_;
  if (Report()) {
    if (PictureCacheOptions* options = Report()->GetPictureCacheOptions())
      m.Pictures().SetOptions(*options);
    m.Pictures().SetTempDir(Report()->GetEngineOptions().TempDir);
  }
  m.Pictures().SetUseFileCache(UseFileCache);
  m.ShowProgress = ShowProgress;
  m.Inaccuracy = Wysiwyg ? 0.5 : 10;
  m.RotatedAsImage = true;
  m.RichText = true;
  m.PictureScale = PictureScale();
  m.PlainRich = false;
  m.AreaFill = true;
  m.CropAreaFill = true;
  m.DeleteHTMLTags = false;
  m.BackgroundImage = false;
  m.Background = false;
  m.Printable = ExportNotPrintable;
  m.EMFPictures = PictureType != report::PictureType::gpBMP;
  String format;
  PictureTypeToFormatName(PictureType, format);
  // With no format name for the picture type, the matrix keeps the graphic type it has.
  if (!format.empty()) m.SetGraphicType(format);
  // In this mode the header and footer are written as \header and \footer groups, and the body
  // pass leaves their objects out.
  if (HeaderFooterMode == report::HeaderFooterMode::hfPrint) SuppressPageHeadersFooters = true;
  return true;
}

void RTFExport::ExportObject(platform::components::Component* component) {
  if (!matrix_ || !component) return;
  // The bands themselves are told to the matrix before the view checks. Objects later carry Header
  // or Footer marks, by which WritePass sorts them into passes.
  if (auto* header = dynamic_cast<PageHeader*>(component)) {
    matrix_->SetPageHeader(header);
    return;
  }
  if (auto* footer = dynamic_cast<PageFooter*>(component)) {
    matrix_->SetPageFooter(footer);
    return;
  }
  auto* view = dynamic_cast<View*>(component);
  if (!view || foundation::IsPageBackground(view)) return;
  if (!view->Visibility().Has(VisibilityType::Export)) return;
  // Memo views are taken even with ExportPictures off; other views would end up as pictures and
  // are added only when pictures are wanted.
  if (dynamic_cast<CustomMemoView*>(view) || ExportPictures) matrix_->AddObject(view);
}

void RTFExport::FinishPage(ReportPage* page, int32_t index) {
  if (!matrix_ || !page) return;
  // Called at the end of a page; the sizes and margins stored here are what WriteSection and the
  // row origin in WritePass read later.
  matrix_->AddPage(page->Orientation() == PrinterOrientation::poLandscape
                       ? PageOrientation::poLandscape
                       : PageOrientation::poPortrait,
                   page->Width(), page->Height(), page->LeftMargin(), page->TopMargin(),
                   page->RightMargin(), page->BottomMargin(), page->MirrorMargins, index);
}

void RTFExport::Finish() {
  if (!matrix_) return;
  // Stays null when the caller supplied Stream, and that stream is then neither filtered nor freed
  // here.
  CustomIOTransport* transport = nullptr;
  try {
    // The grid positions, page breaks and cells used by the writing passes are read after this
    // step.
    matrix_->Prepare();
    if (Stream) {
      output_ = Stream;
    } else {
      transport = IOTransport() ? IOTransport() : &DefaultIOTransport();
      output_ = transport->GetStream();
    }
    WriteDocument();
    Flush();
  } catch (const core::Exception& e) {
    try {
      // Saves what was buffered before the failure, so the target holds the document up to that
      // point.
      Flush();
    } catch (const core::Exception&) {
      // the target failed already; the first failure is the one reported
    }
    ReportFailure(e.Message());
  }
  // Runs after a failed export as well, because the failure was caught above. If GetStream threw,
  // output_ is still null and there is nothing to free.
  if (transport && output_) {
    try {
      // Comes after the last Flush, so the filter sees the complete text in the stream.
      transport->DoFilterProcessStream(*output_, this);
    } catch (const core::Exception& e) {
      ReportFailure(e.Message());
    }
    transport->FreeStream(output_);
  }
  // Must follow FreeStream, since it sets output_ to null.
  Release();
}

void RTFExport::ClearResources() {
  Release();
}

void RTFExport::Release() {
  // Can be called repeatedly and in any state: Start, Finish, ClearResources and the destructor
  // all use it. Without a matrix the export methods return at once.
  if (matrix_) matrix_->Clear(true);
  matrix_.reset();
  fontNames_.clear();
  fontCharsets_.clear();
  firstFontName_.clear();
  firstFontCharset_.clear();
  colors_.clear();
  colorIndex_.clear();
  fragments_.clear();
  tagged_.clear();
  buffer_.clear();
  // Only the pointer is dropped. The stream belongs to the caller or to the transport, and Finish
  // gives the latter back.
  output_ = nullptr;
  rowFactor_ = 15;
  pageIndex_ = 0;
}

// ---- tables ----

int32_t RTFExport::RegisterColor(uint32_t color) {
  const uint32_t rgb = platform::graphics::ColorToRGB(color);
  // The low byte is red: an RGB value of 0x0000FF gives \red255\green0\blue0;. The finished entry
  // is also the lookup key, so two colour values with the same RGB share one number.
  const std::string entry = "\\red" + RtfInt(rgb & 0xFF) + "\\green" + RtfInt((rgb >> 8) & 0xFF) +
                            "\\blue" + RtfInt((rgb >> 16) & 0xFF) + ";";
  auto [it, added] = colorIndex_.emplace(entry, static_cast<int32_t>(colors_.size()));
  if (added) colors_.push_back(entry);
  // Table entry 0 is the empty one that WriteHead puts before the others, so the first colour
  // registered gets number 1.
  return it->second + 1;
}

int32_t RTFExport::RegisterFont(const String& name, int32_t charset) {
  const String charsetText = core::IntToStr(charset);
  const String lowerName = core::AsciiLower(name);
  // Each map holds the first index at which a name or a charset appeared. An entry with both
  // cannot stand before the later of the two, so the search starts there. After Arial/0, Arial/204
  // and Times/0 at 0, 1 and 2, Times/204 has first indexes 2 and 1, is not found from 2 on, and
  // becomes 3.
  const auto byName = firstFontName_.find(lowerName);
  const auto byCharset = firstFontCharset_.find(charsetText);
  if (byName != firstFontName_.end() && byCharset != firstFontCharset_.end()) {
    // One entry that is first for both the name and the charset is the pair itself.
    if (byName->second == byCharset->second) return byName->second;
    for (size_t i = static_cast<size_t>(std::max(byName->second, byCharset->second));
         i < fontNames_.size(); ++i)
      if (fontNames_[i] == name && fontCharsets_[i] == charsetText) return static_cast<int32_t>(i);
  }
  const int32_t index = static_cast<int32_t>(fontNames_.size());
  fontNames_.push_back(name);
  fontCharsets_.push_back(charsetText);
  // emplace leaves an existing key alone, which keeps the stored index that of the first
  // appearance.
  firstFontName_.emplace(lowerName, index);
  firstFontCharset_.emplace(charsetText, index);
  return index;
}

void RTFExport::CollectTables() {
  IEMatrix& m = *matrix_;
  // Goes through the objects before anything is written, because the font and colour tables stand
  // in the head of the document. While cells are written, RegisterFont and RegisterColor are meant
  // to find existing entries; a new one would get a number that the written table lacks.
  for (int32_t i = 0; i < m.ObjectsCount(); ++i) {
    IEMObject& o = *m.GetObjectById(i);
    o.Counter = -1;
    if (const IEMStyle* s = o.Style) {
      RegisterColor(s->Color);
      RegisterColor(s->LeftLine.Color);
      RegisterColor(s->RightLine.Color);
      RegisterColor(s->TopLine.Color);
      RegisterColor(s->BottomLine.Color);
    }
    if (!o.IsText) continue;
    if (o.IsRichText) {
      // Built now and kept until TextCell needs it, since building it registers the fonts and
      // colours of the embedded text.
      fragments_[i] = RichFragment(o);
      continue;
    }
    if (!o.Style) continue;
    const platform::fonts::Font& font = *o.Style->Font;
    if (o.HTMLTags) {
      // Colours of the tags come into the table with the others.
      auto tagged = std::make_unique<Tagged>();
      // Breaks become \par only when the style has a paragraph gap and the memo has several lines.
      // The gap is written as a first-line indent, which applies per paragraph; after \line it
      // would not be repeated.
      tagged->Plain = EscapeChars(RtfCutTrailingLineBreak(RtfMemoText(o)),
                                  o.Style->ParagraphGap != 0 && o.Memo.size() > 1);
      text::HTMLTagsList tags;
      tags.SetDefaults(font.Color(), font.Size(), font.Style());
      try {
        tags.ExpandHTMLTags(tagged->Plain);
        // Flattens the lists of records per line into one sequence that runs parallel to Plain.
        for (int32_t l = 0; l < tags.Count(); ++l)
          for (int32_t k = 0; k < tags.GetItems(l).Count(); ++k)
            tagged->Tags.push_back(tags.GetItems(l).GetItems(k));
      } catch (const core::Exception&) {
        // Drops a partial result. TextCell then falls back to the memo text with its tags visible.
        tagged->Tags.clear();
      }
      for (const text::HTMLTag& tag : tagged->Tags) RegisterColor(tag.Color);
      tagged_[i] = std::move(tagged);
    }
    RegisterColor(font.Color());
    RegisterFont(font.Name(), o.Style->Charset);
  }
}

std::string RTFExport::RichFragment(const IEMObject& object) {
  try {
    // Takes the text from its first \pard on, gives its fonts and colours the numbers of this
    // document's tables, and returns it as one group. What stands before that \pard, such as its
    // own tables, is read for the numbers but not embedded.
    std::string text = RtfAnsiBytes(RtfMemoText(object));
    const size_t pard = text.find("\\pard");
    if (pard != std::string::npos) {
      RtfReplaceAll(text, "\r\n\r\n", "\r\n");
      // Searched for again, because the replacement above may have moved it; 5 is the length of
      // \pard.
      const size_t split = text.find("\\pard") + 5;
      std::string rest = text.substr(split);
      // A later \pard after a paragraph end is replaced by words that reset alignment, indents and
      // spacing one by one. \pard itself would also switch off \intbl and take the rest of the
      // text out of the table cell.
      RtfReplaceAll(
          rest, "\\par\r\n\\pard",
          "\\par\\ql\\faroman\\fi0\\li0\\lin0\\ri0\\rin0\\sb0\\sa0\\sbauto0\\saauto0\\sl228"
          "\\slmult1");
      text = text.substr(0, split) + rest;
    }
    GmlRtf doc(std::move(text));
    GmlRtfNode* first = doc.Root().Find("pard");
    if (!first)
      throw GmlRtfError(std::string_view("RTF text in a memo does not contain \\pard tags"));
    // Parent and position are noted before the removal, which takes out `first` too; its next
    // sibling then moves to that position.
    GmlRtfNode* parent = first->Parent();
    const int32_t index = first->SelfSubIndex();
    for (GmlRtfNode* node : doc.Root().FindAll("pard")) node->Remove(true);
    // Nodes are moved from the same index again and again, as each removal brings up the next:
    // with 8 children and index 5, Node(5) is taken three times.
    GmlRtfGroup group(&doc);
    while (parent->NodesCount() > index) group.Append(parent->Node(index)->Remove(false));

    // Renumbers each word once: the first table entry that matches it wins.
    auto renumber = [&group](std::string_view word, int64_t from, int64_t to,
                             std::vector<GmlRtfNode*>& done) {
      for (GmlRtfNode* node : group.FindAll(word)) {
        auto* control = static_cast<GmlRtfControl*>(node);
        if (!control->HasArg() || control->Value() != from) continue;
        // Old and new numbers overlap. If font 0 becomes 1 and font 1 becomes 4, a word already
        // changed from 0 to 1 would be changed again to 4 without this list.
        if (std::find(done.begin(), done.end(), node) != done.end()) continue;
        control->SetValue(to);
        done.push_back(node);
      }
    };
    std::vector<GmlRtfNode*> fontsDone;
    for (int32_t i = 0; i < doc.FontsCount(); ++i) {
      const GmlRtfFont& font = *doc.Font(i);
      const int64_t old = font.Index();
      int32_t number = 0;
      try {
        number = RegisterFont(RtfFromAnsi(font.Name()), static_cast<int32_t>(font.Charset()));
      } catch (const core::Exception&) {
        // A font that cannot be registered falls back to the first table entry, and the rest of
        // the text is still embedded.
        number = 0;
      }
      renumber("f", old, number, fontsDone);
    }
    std::vector<int32_t> colorNumbers;
    for (int32_t i = 0; i < doc.ColorsCount(); ++i) {
      const GmlRtfColor& color = *doc.Color(i);
      int32_t number = 1;
      try {
        const uint32_t rgb = static_cast<uint32_t>(color.Red()->Value() & 0xFF) |
                             static_cast<uint32_t>(color.Green()->Value() & 0xFF) << 8 |
                             static_cast<uint32_t>(color.Blue()->Value() & 0xFF) << 16;
        number = RegisterColor(rgb);
      } catch (const core::Exception&) {
        number = 1;
      }
      // Added for a failed colour as well, so the position in the list stays that of the colour in
      // the source.
      colorNumbers.push_back(number);
    }
    // These three words share the colour numbering. Numbers are matched from 1 up, so a 0 stays 0
    // and means the empty first entry here too.
    for (std::string_view word : {"cf", "cbpat", "highlight"}) {
      std::vector<GmlRtfNode*> done;
      for (size_t i = 0; i < colorNumbers.size(); ++i)
        renumber(word, static_cast<int64_t>(i) + 1, colorNumbers[i], done);
    }
    std::string out;
    group.Serialize(out);
    return out;
  } catch (const core::Exception& e) {
    // The object's cell shows why its text could not be embedded.
    return "{" + EscapeText(e.Message(), false) + "}";
  }
}

// ---- writing ----

void RTFExport::Line(const std::string& text) {
  // Empty text writes no line break either, so callers can pass a line that turned out empty.
  if (text.empty()) return;
  buffer_ += text;
  buffer_ += "\r\n";
  if (buffer_.size() >= kRtfFlushSize) Flush();
}

void RTFExport::Flush() {
  if (!output_ || buffer_.empty()) return;
  output_->WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
  buffer_.clear();
}

void RTFExport::WriteDocument() {
  // First, because WriteHead writes the tables that this fills.
  CollectTables();
  WriteHead();
  // The settings of the first page. WritePass writes those of later pages at each section break.
  if (matrix_->PagesCount() > 0) WriteSection(0);
  // The groups have to precede the body. Each pass walks the whole grid and picks its own objects
  // by their marks.
  if (HeaderFooterMode == report::HeaderFooterMode::hfPrint) {
    Line("{\\header ");
    WritePass(Pass::Header);
    Line("}");
    Line("{\\footer ");
    WritePass(Pass::Footer);
    Line("}");
  }
  WritePass(Pass::Body);
  // Closes the group opened by the first line of WriteHead; it is also reached when a pass stopped
  // early on Terminated.
  Line("}");
}

void RTFExport::WriteHead() {
  Line("{\\rtf1\\ansi");
  auto table = [this](std::string line, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
      // Breaks between entries, not inside one. An entry longer than the limit gets a line of its
      // own, and the closing brace joins the last line.
      if (line.size() + entry.size() > kRtfLineLimit) {
        Line(line);
        line.clear();
      }
      line += entry;
    }
    Line(line + "}");
  };
  std::vector<std::string> fonts;
  // The number after \f is the index that RegisterFont returned, so the order of fontNames_ must
  // not change after collecting.
  for (size_t i = 0; i < fontNames_.size(); ++i)
    fonts.push_back("{\\f" + RtfInt(static_cast<int64_t>(i)) + "\\fcharset" +
                    core::U8(fontCharsets_[i]) + " " + EscapeText(fontNames_[i], false) + "}");
  table("{\\fonttbl", fonts);
  // The semicolon directly after \colortbl is the empty entry 0, the reader's default colour.
  table("{\\colortbl;", colors_);
  String title;
  if (Report()) title = Report()->GetReportOptions().Name;
  const core::DateTimeParts when = core::DecodeDateTime(CreationTime);
  char year[8];
  std::snprintf(year, sizeof year, "%04d", when.Year);
  Line("{\\info{\\title " + EscapeText(title, false) + "}{\\author " + EscapeText(Creator, false) +
       "}{\\creatim\\yr" + year + "\\mo" + RtfTwoDigits(when.Month) + "\\dy" +
       RtfTwoDigits(when.Day) + "\\hr" + RtfTwoDigits(when.Hour) + "\\min" +
       RtfTwoDigits(when.Minute) + "}}");
}

void RTFExport::WriteSection(int32_t page) {
  const IEMatrix& m = *matrix_;
  // RTF measures in twips. Page size and margins are kept in different units and so have different
  // factors: a width of 794 becomes 11926 and a margin of 10 becomes 565.
  Line("\\pgwsxn" + RtfInt(RtfRound(m.GetPageWidth(page) * 15.02L)) + "\\pghsxn" +
       RtfInt(RtfRound(m.GetPageHeight(page) * 15.02L)) + "\\marglsxn" +
       RtfInt(RtfRound(m.GetPageLMargin(page) * 56.48L)) + "\\margrsxn" +
       RtfInt(RtfRound(m.GetPageRMargin(page) * 56.48L)) + "\\margtsxn" +
       RtfInt(RtfRound(m.GetPageTMargin(page) * 56.48L)) + "\\margbsxn" +
       RtfInt(RtfRound(m.GetPageBMargin(page) * 56.48L)));
  if (m.GetPageOrientation(page) == PageOrientation::poLandscape) Line("\\lndscpsxn");
}

void RTFExport::WritePass(Pass pass) {
  IEMatrix& m = *matrix_;
  const int32_t pages = m.PagesCount();
  // A single page is also the last one and gets the same factor as the last page below. It makes
  // rows slightly lower: a height of 20 gives 290 instead of 300.
  if (pages == 1) rowFactor_ = 14.5;
  pageIndex_ = 0;
  // -1 marks an object as not yet written. Set anew for each pass, since the passes share the
  // objects.
  for (int32_t i = 0; i < m.ObjectsCount(); ++i) m.GetObjectById(i)->Counter = -1;
  // Rows below the last object hold only the area fill: none of them is written.
  int32_t rows = 0;
  // Row y lies between grid lines y and y + 1, so the last row is Height() - 2. The outer loop
  // ends as soon as a row is found; with none, the pass writes no rows.
  for (int32_t y = m.Height() - 2; y >= 0 && rows == 0; --y)
    for (int32_t x = 0; x + 1 < m.Width(); ++x)
      if (m.GetCell(x, y) > 0) {
        rows = y + 1;
        break;
      }
  std::string definition, cells;
  for (int32_t y = 0; y < rows; ++y) {
    if (Terminated) break;
    if (pass == Pass::Body && ExportPageBreaks && pageIndex_ < pages &&
        m.GetYPosById(y) >= m.GetPageBreak(pageIndex_)) {
      // The row at a page's end: a section break into the next page; after the last
      // page only the area fill follows, and no empty page is started for it. The row
      // itself is written only when an object (not the area fill, the first object)
      // starts in it, as on a page without a top margin.
      bool content = false;
      for (int32_t x = 0; x + 1 < m.Width(); ++x) {
        const int32_t index = m.GetCell(x, y);
        if (index < 0) continue;
        // An object that reaches over the page end counts as new again: its merged cell cannot
        // continue in the next section, so it starts afresh with its content.
        m.GetObjectById(index)->Counter = -1;
        content = content || index > 0;
      }
      ++pageIndex_;
      if (pageIndex_ < pages) {
        Line("\\pard\\sect");
        WriteSection(pageIndex_);
        // Set before the height of this row is worked out, so it holds from the first row of the
        // last page.
        if (pageIndex_ == pages - 1) rowFactor_ = 14.5;
      }
      if (!content) continue;
    }
    const int32_t h =
        static_cast<int32_t>(RtfRound((m.GetYPosById(y + 1) - m.GetYPosById(y)) * rowFactor_));
    // A plain \trrh is a minimum that lets the row grow with its text; a negative one is an exact
    // height.
    definition = (AutoSize ? "\\trrh" : "\\trrh-") + RtfInt(h) + "\\trgaph15";
    // pageIndex_ equals the page count once the last break is passed, and is clamped to the last
    // page for reading its margin.
    const int32_t page = std::clamp(pageIndex_, 0, std::max(pages - 1, 0));
    // The zero point for the cell edges: the first grid position plus the left margin, converted
    // from its own unit to that of the grid. A margin of 10 adds 37.5, rounded to 38.
    const long double origin =
        static_cast<long double>(RtfRound(m.GetXPosById(0))) +
        static_cast<long double>(pages > 0 ? RtfRound(m.GetPageLMargin(page) * 56.48L / 15.05L)
                                           : 0);
    cells.clear();
    // Column 0 is visited too: with no margin to its left it holds objects.
    for (int32_t x = 0; x + 1 < m.Width(); ++x) {
      const int32_t index = m.GetCell(x, y);
      if (index < 0) continue;
      IEMObject& o = *m.GetObjectById(index);
      const bool marked = o.Header || o.Footer;
      if (pass == Pass::Header && !o.Header) continue;
      // The header and footer passes take just their marked objects. The body takes marked ones
      // only in hfText mode, so with hfNone they appear nowhere.
      if (pass == Pass::Footer && !o.Footer) continue;
      if (pass == Pass::Body && marked && HeaderFooterMode != report::HeaderFooterMode::hfText)
        continue;
      WriteCell(o, index, y, h, origin, definition, cells);
    }
    // A row where no object starts or continues in this pass is left out entirely.
    if (cells.empty()) continue;
    // The row definition is written before the cells and repeated in the group that ends with
    // \row. Both must describe the same cells, hence the shared string.
    Line("\\trowd" + definition + "\\pard\\intbl");
    buffer_ += cells;
    Line("\\pard\\intbl{\\trowd\\trleft" + RtfInt(RtfRound((m.Left() - origin) * 15.05L)) +
         definition + "\\row}");
  }
}

std::string RTFExport::Borders(const IEMObject& object) {
  std::string out;
  const IEMStyle* s = object.Style;
  if (!s) return out;
  const struct {
    FrameType Type;
    const IEMFrameLine* Line;
    const char* Word;
  } sides[] = {{FrameType::Top, &s->TopLine, "\\clbrdrt"},
               {FrameType::Left, &s->LeftLine, "\\clbrdrl"},
               {FrameType::Bottom, &s->BottomLine, "\\clbrdrb"},
               {FrameType::Right, &s->RightLine, "\\clbrdrr"}};
  for (const auto& side : sides) {
    // Sides without a frame get no words. A width of 1 is written as \brdrw20.
    if (!s->FrameTyp.Has(side.Type)) continue;
    out += side.Word;
    out += "\\brdrs\\brdrw" + RtfInt(RtfRound(side.Line->Width * 20)) + "\\brdrcf" +
           RtfInt(RegisterColor(side.Line->Color));
    if (side.Line->Style == FrameStyle::Double)
      out += "\\brdrdb";
    else if (side.Line->Style != FrameStyle::Solid)
      out += "\\brdrdashsm";
  }
  return out;
}

void RTFExport::WriteCell(IEMObject& o, int32_t index, int32_t y, int32_t h, long double origin,
                          std::string& definition, std::string& cells) {
  IEMatrix& m = *matrix_;
  int32_t px = 0, py = 0, dx = 1, dy = 1;
  m.GetObjectPos(index, px, py, dx, dy);
  // \cellx is the right edge of a cell, measured from the origin: left 138, width 100 and origin
  // 38 give 200 * 15.05 = 3010.
  const std::string right = "\\cellx" + RtfInt(RtfRound((o.Left + o.Width - origin) * 15.05L));
  // Counter holds y + 1 of the last row in which the object was written. For an object in rows 3
  // to 5, row 3 writes the content and sets 4; row 4 finds 4 instead of 5 and adds a merged cell.
  // Further columns of the same row find y + 1 and add nothing, as one \cellx already covers the
  // full width.
  if (o.Counter == -1) {
    if (dy > 1) definition += "\\clvmgf";
    const IEMStyle* s = o.Style;
    // White, compared by its low 24 bits, is not written as a fill.
    if (s && (s->Color & 0xFFFFFF) != 0xFFFFFF)
      definition += "\\clcbpat" + RtfInt(RegisterColor(s->Color));
    const text::VAlign valign = s ? s->VAlign : text::VAlign::vaTop;
    definition += valign == text::VAlign::vaBottom   ? "\\clvertalb"
                  : valign == text::VAlign::vaCenter ? "\\clvertalc"
                                                     : "\\clvertalt";
    // \cellx closes the definition of a cell, so the merge, fill, alignment and border words must
    // come before it.
    definition += Borders(o) + "\\cltxlrtb" + right;
    std::string content;
    if (o.IsText)
      content = TextCell(o, index);
    else if (ExportPictures)
      content = PictureCell(o);
    // Every defined cell gets its cell mark, so the cells after it keep their places.
    cells += content.empty() ? std::string("{\\cell}") : content;
    o.Counter = y + 1;
  } else if (dy > 1 && o.Counter != y + 1) {
    definition += "\\clvmrg" + Borders(o) + "\\cltxlrtb" + right;
    // An empty cell still has a line of text height. The font shrinks with the row so that it does
    // not stretch it: a height of 120 gives \fs8, and 20 is the upper limit.
    cells += "{\\fs" + RtfInt(std::min(h / 15, 20)) + "\\cell}";
    o.Counter = y + 1;
  }
}

std::string RTFExport::TextCell(IEMObject& o, int32_t index) {
  const IEMStyle* s = o.Style;
  // F collects the font words, P the paragraph words and T the text; the alignment in A is added
  // in front at the end.
  std::string F, P, T;
  if (o.IsRichText) {
    const auto it = fragments_.find(index);
    T = (it != fragments_.end() ? it->second : std::string("{}")) + "\r\n";
  } else if (s) {
    const platform::fonts::Font& font = *s->Font;
    // \fs counts half points, so size 10 is written as \fs20.
    F = "\\f" + RtfInt(RegisterFont(font.Name(), s->Charset)) + "\\fs" + RtfInt(font.Size() * 2);
    if (font.Style().Has(platform::fonts::FontStyle::Italic)) F += "\\i";
    if (font.Style().Has(platform::fonts::FontStyle::Bold)) F += "\\b";
    if (font.Style().Has(platform::fonts::FontStyle::Underline)) F += "\\ul";
    if (font.Style().Has(platform::fonts::FontStyle::StrikeOut)) F += "\\strike";
    F += "\\cf" + RtfInt(RegisterColor(font.Color()));
    const auto tagged = tagged_.find(index);
    if (o.HTMLTags && tagged != tagged_.end() && !tagged->second->Tags.empty()) {
      const Tagged& t = *tagged->second;
      bool bold = false, italic = false, underline = false;
      uint32_t color = s->Color;
      text::SubStyle sub = text::SubStyle::ssNormal;
      // Guards against text and records of different length; characters beyond the shorter one are
      // not written.
      const size_t count = std::min(t.Plain.size(), t.Tags.size());
      for (size_t k = 0; k < count; ++k) {
        const text::HTMLTag& tag = t.Tags[k];
        // Writes a word only where the state changes: in a plain font, a<b>b</b>c gives a\b b\b0
        // c. The space ends the control word and is not shown.
        const auto flag = [&T](bool on, bool& state, const char* start, const char* end) {
          if (on == state) return;
          T += on ? start : end;
          state = on;
        };
        flag(tag.Style.Has(platform::fonts::FontStyle::Bold), bold, "\\b ", "\\b0 ");
        flag(tag.Style.Has(platform::fonts::FontStyle::Italic), italic, "\\i ", "\\i0 ");
        flag(tag.Style.Has(platform::fonts::FontStyle::Underline), underline, "\\ul ", "\\ul0 ");
        if (tag.Color != color) {
          T += "\\cf" + RtfInt(RegisterColor(tag.Color)) + " ";
          color = tag.Color;
        }
        if (tag.SubType != sub) {
          T += tag.SubType == text::SubStyle::ssSubscript     ? "\\sub "
               : tag.SubType == text::SubStyle::ssSuperscript ? "\\super "
                                                              : "\\nosupersub ";
          sub = tag.SubType;
        }
        const char16_t c = t.Plain[k];
        if (c < 128)
          T.push_back(static_cast<char>(c));
        else
          AppendRtfUnicode(T, c);
      }
      T += "\\plain";
    } else {
      T = EscapeText(RtfCutTrailingLineBreak(RtfMemoText(o)),
                     s->ParagraphGap != 0 && o.Memo.size() > 1);
    }
    std::string trimmed = T;
    // Blank text gets no paragraph words, and P stays empty.
    if (!RtfBlank(T)) {
      // Character spacing is given twice, in quarter points for \expnd and in twips for \expndtw,
      // with 5 twips to a quarter point: a spacing of 2 gives 30 twips and \expnd6.
      const int64_t C = RtfRound(s->CharSpacing * 15);
      // The gap above the text counts only when it and the line spacing together exceed 1: with a
      // line spacing of 0, a gap of 1 gives 0 and a gap of 2 gives 30 at a factor of 15.
      const int64_t S = s->GapY + s->LineSpacing - 1 > 0 ? RtfRound(s->GapY * rowFactor_) : 0;
      // The negative \sl sets an exact line height. Size 10 with a line spacing of 2 gives (13.33
      // + 2) * 15 * 0.98, written as \sl-225.
      P = "\\sb" + RtfInt(S) + "\\li" + RtfInt(RtfRound(s->GapX / 2 * 15.05L)) + "\\fi" +
          RtfInt(RtfRound(s->ParagraphGap * 15.05L)) + "\\expnd" + RtfInt(C / 5) + "\\expndtw" +
          RtfInt(C) + "\\sl-" +
          RtfInt(RtfRound((font.Size() * 96.0L / 72 + s->LineSpacing) * rowFactor_ * 0.98L)) +
          "\\slmult0";
      if (s->WordBreak) P += "\\hyphauto1\\hyphcaps1";
    }
  } else {
    T = EscapeText(RtfCutTrailingLineBreak(RtfMemoText(o)), false);
  }
  const text::HAlign halign = s ? s->HAlign : text::HAlign::haLeft;
  const char* A = halign == text::HAlign::haRight    ? "\\qr"
                  : halign == text::HAlign::haCenter ? "\\qc"
                  : halign == text::HAlign::haBlock  ? "\\qj"
                                                     : "\\ql";
  // Rich text brings its own font and paragraph words, so F and P are left out for it.
  std::string cell = o.IsRichText ? std::string(A) + "{" + T + "\\cell}"
                                  : std::string(A) + "{" + F + P + " " + T + "\\cell}";
  if (!o.URL.empty())
    cell =
        "{\\field{\\*\\fldinst{HYPERLINK \"" + EscapeURL(o.URL) + "\"}}{\\fldrslt {" + cell + "}}}";
  // A paragraph end right before the cell mark would add an empty line to the cell. The loop is
  // needed because one pass handles just the last of several: two such ends in a row take two
  // rounds.
  const std::string mark = "\\par\r\n\\cell";
  while (cell.find(mark) != std::string::npos) RtfReplaceAll(cell, mark, "\\cell");
  return cell;
}

std::string RTFExport::PictureCell(IEMObject& o) {
  const platform::graphics::Graphic* graphic = o.Image();
  // An empty result makes WriteCell put a bare cell mark in place of the picture.
  if (!graphic || graphic->Empty()) return std::string();
  const long double W = o.Width, H = o.Height;
  std::string out;
  // The field groups opened for a link are closed at the end. The early returns below give back an
  // empty string, not `out`, so no open brace reaches the document.
  const bool link = !o.URL.empty();
  if (link) out += "{\\field{\\*\\fldinst{HYPERLINK \"" + EscapeURL(o.URL) + "\" }}{\\fldrslt{";
  if (PictureType == report::PictureType::gpBMP) {
    const std::vector<uint8_t> bmp = RtfGraphicBytes(*graphic, report::PictureType::gpBMP);
    if (bmp.size() <= 14) {
      // Every return from here on unloads the image first, so pictures need not stay in memory
      // together.
      o.UnloadImage();
      return std::string();
    }
    const int64_t w = RtfRound(W), hgt = RtfRound(H);
    out += "{\\sb0\\li0\\sl0\\slmult0 {\\pict\\wmetafile8\\picw" + RtfInt(RtfRound(w * 25.3L)) +
           "\\pich" + RtfInt(RtfRound(hgt * 25.3L)) + "\\picwgoal" + RtfInt(w * 15) + "\\pichgoal" +
           RtfInt(hgt * 15) + "\\picbmp\\picbpp4\r\n";
    // Lengths in a metafile count 16-bit words. A BMP of 1014 bytes gives 507 + 7 = 514, written
    // as 02020000, and the first length is 36 more, 550.
    const uint32_t n = static_cast<uint32_t>(bmp.size() / 2 + 7);
    // The size of the graphic itself, not of the object on the page, in two bytes each; the
    // records take the height before the width.
    const std::string pw = RtfLittleEndianHex(static_cast<uint32_t>(graphic->Width()), 2);
    const std::string ph = RtfLittleEndianHex(static_cast<uint32_t>(graphic->Height()), 2);
    out += "010009000003" + RtfLittleEndianHex(n + 36, 4) + "0000" + RtfLittleEndianHex(n, 4) +
           "0000050000000b0200000000050000000c02" + ph + pw +
           "05000000090200000000050000000102ffffff000400000007010300" + RtfLittleEndianHex(n, 4) +
           "430f2000cc000000" + ph + pw + "00000000" + ph + pw + "00000000\r\n";
    // Leaves out the first 14 bytes of the BMP, which is why data of that size or less was turned
    // away above.
    AppendRtfHex(out, bmp, 14);
    out += "030000000000}\\cell}\r\n";
  } else {
    if (graphic->Width() <= 0 || graphic->Height() <= 0) {
      o.UnloadImage();
      return std::string();
    }
    // Types other than JPG and EMF are written as PNG, so the blip word and the saved data agree.
    const report::PictureType type =
        PictureType == report::PictureType::gpJPG   ? report::PictureType::gpJPG
        : PictureType == report::PictureType::gpEMF ? report::PictureType::gpEMF
                                                    : report::PictureType::gpPNG;
    const char* blip = type == report::PictureType::gpJPG   ? "jpegblip"
                       : type == report::PictureType::gpEMF ? "emfblip"
                                                            : "pngblip";
    const std::vector<uint8_t> data = RtfGraphicBytes(*graphic, type);
    if (data.empty()) {
      o.UnloadImage();
      return std::string();
    }
    // \picwgoal and \pichgoal give the wanted size in twips, 1500 for a width of 100, and the
    // scale words then reduce it to 98 percent.
    out += "{\\sb0\\li0\\sl0\\slmult0 {\\pict\\picw" + RtfInt(RtfRound(W * 25.3L)) + "\\pich" +
           RtfInt(RtfRound(H * 25.3L)) + "\\picwgoal" + RtfInt(RtfRound(W * 15)) + "\\pichgoal" +
           RtfInt(RtfRound(H * 15)) +
           "\\picscalex98\\picscaley98\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\" + blip +
           "\r\n";
    AppendRtfHex(out, data, 0);
    out += "}\\cell}\r\n";
  }
  // Closes the three groups still open from the link: the field, its result and the inner one.
  if (link) out += "}}}";
  o.UnloadImage();
  return out;
}

}  // namespace qv::report
