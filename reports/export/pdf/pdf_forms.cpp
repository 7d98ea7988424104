// Interactive form fields: memos as text fields, check boxes as check-box buttons, list and
// combo boxes as choice fields and pictures as image buttons, each one merged field and
// widget with a normal appearance stream, and the interactive form dictionary that lists
// them with their fonts.
#include <algorithm>

#include "core/stream.h"
#include "reports/export/common/export_fonts.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/export/pdf/pdf_fonts.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/tree/model_utils.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/signature_view.h"
#include "reports/objects/check_box_view.h"
#include "reports/objects/list_control_view.h"

namespace qv::report {

namespace {

std::string Number3(long double v) {
  return core::U8(FormatPDFNumber(3, v));
}

// The separator is fixed as a point, the only one PDF numbers allow, whatever the user's locale
// writes.
std::string Float2(long double v) {
  return core::U8(foundation::FloatToText(v, 2, u'.'));
}

// The fonts by their register names ("/F0 a 0 R ...").
pdf::Ref<PDFReportDictionary> FontDictionary(const std::vector<const PDFFont*>& fonts) {
  auto dictionary = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
  // The register name carries its slash ("/F0") while the dictionary key is given without it, so
  // the first character is dropped. The reference is the font's reserved object number, so a font
  // must have its number before it is listed here.
  for (const PDFFont* f : fonts)
    dictionary->AddReference(core::U16(f->FName.substr(1)), f->Reference);
  return dictionary;
}

// An appearance's resources: its fonts; none without fonts.
pdf::Ref<PDFReportDictionary> FontResources(const std::vector<const PDFFont*>& fonts) {
  // Without fonts the result is an empty dictionary rather than null, because WriteAppearance adds
  // the ProcSet to whatever its draw callback returns.
  auto resources = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
  if (!fonts.empty()) resources->Add(u"Font", FontDictionary(fonts));
  return resources;
}

pdf::Ref<PDFReportArray> NumberArray(PDFElementLayout layout,
                                     std::initializer_list<std::string> digits) {
  auto array = pdf::MakeRef<PDFReportArray>(layout);
  // The numbers arrive as finished text, so each caller chooses the precision of its own array.
  for (const std::string& d : digits) array->AddNumber(d);
  return array;
}

// Serves widgets with a single look. A check box needs a dictionary of its two states under N and
// builds that itself.
pdf::Ref<PDFReportDictionary> NormalAppearance(int32_t appearance) {
  auto ap = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
  ap->AddReference(u"N", appearance);
  return ap;
}

// Puts every glyph of the text into the font's subset.
void UseGlyphs(PDFFont& font, core::StringView text) {
  // Called only for its effect on the font; the remapped run is not used here.
  if (!text.empty()) font.SoftRemapString(text, false, false);
}

}  // namespace

// Expands a list of characters and ranges into the characters themselves. Commas separate entries
// and "#" introduces a decimal code, so "#65-#67,a" gives "ABCa". A range whose end lies below its
// start adds just its first character, and repeated characters stay repeated.
String PDFExport::ParseCharSubset(core::StringView text) {
  String result;
  size_t i = 0;
  char16_t previous = 0;
  // One character: "#" with its digits, or the character itself.
  auto next = [&]() -> char16_t {
    if (text[i] != u'#') return text[i++];
    ++i;
    uint32_t code = 0;
    int digits = 0;
    // At most six digits are read, which keeps the code far below the 32-bit limit; a seventh
    // digit would start the next entry.
    while (i < text.size() && digits < 6 && text[i] >= u'0' && text[i] <= u'9') {
      code = code * 10 + static_cast<uint32_t>(text[i] - u'0');
      ++i, ++digits;
    }
    // A "#" without digits, or with a code above 65535, leaves previous unchanged, so the
    // character before it is returned again.
    if (digits > 0 && code <= 0xFFFF) previous = static_cast<char16_t>(code);
    return previous;
  };
  while (i < text.size()) {
    if (text[i] == u',') {
      ++i;
      continue;
    }
    const char16_t first = next();
    previous = first;
    result += first;
    // A hyphen marks a range only when something other than a comma follows it. At the end of the
    // text or before a comma it is taken by the next round as an ordinary character, so "a-" gives
    // "a-".
    if (i + 1 < text.size() && text[i] == u'-' && text[i + 1] != u',') {
      ++i;
      const char16_t last = next();
      previous = last;
      // The counter is wider than a character so that a range ending at 65535 still ends: a 16-bit
      // counter would wrap to 0 and never exceed last.
      for (uint32_t c = uint32_t(first) + 1; c <= last; ++c) result += static_cast<char16_t>(c);
    }
  }
  return result;
}

// Appends the number of fields listed so far, so views sharing a name still get different field
// names. BeginWidget must already have listed this field: a view "Memo" that is the third one
// becomes "Memo3".
pdf::Ref<PDFReportText> PDFExport::FieldName(View& view) const {
  return pdf::MakeRef<PDFReportText>(view.Name() +
                                     core::IntToStr(static_cast<int32_t>(acroFormsRefs_.size())));
}

// Builds the operators a viewer uses when it draws the field's text itself: the fill colour, the
// font's resource name and the size with Tf. The name resolves through a DR font dictionary, so
// the same font has to be listed there. A font without a colour is written as black.
pdf::Ref<pdf::PDFBytes> PDFExport::DefaultAppearance(const platform::fonts::Font& font,
                                                     const PDFFont& pdfFont) const {
  const uint32_t color = font.Color() == kClNone ? 0 : font.Color();
  return PDFReportHexString(poh_.Color2Fill(color) + " " + pdfFont.FName + " " +
                            Number3(font.Size()) + " Tf");
}

// Runs draw with outStream_ pointing to an empty stream and writes the result as a form XObject
// whose number is returned. The callback returns the resources its drawing needs, and it must not
// return null because the ProcSet is added to them.
int32_t PDFExport::WriteAppearance(View& view, std::initializer_list<const char16_t*> procSet,
                                   const std::function<pdf::Ref<PDFReportDictionary>()>& draw) {
  // The page's content stream waits while the appearance is drawn into its own.
  std::unique_ptr<core::MemoryStream> page = std::move(outStream_);
  outStream_ = std::make_unique<core::MemoryStream>();
  // The destructor puts the page's stream back on every way out, an exception from draw included;
  // otherwise later page content would land in the wrong stream.
  struct Restore {
    PDFExport& e;
    std::unique_ptr<core::MemoryStream>& page;
    ~Restore() { e.outStream_ = std::move(page); }
  } restore{*this, page};
  pdf::Ref<PDFReportDictionary> resources = draw();
  core::Stream& out = *pdf_;
  // The number is taken after drawing, so an object that draw itself writes, such as a button's
  // image, is complete before this one begins.
  const int32_t n = poh_.UpdateXRef();
  auto form = pdf::MakeRef<PDFReportDictionary>();
  form->AddName(u"Type", "XObject");
  form->AddName(u"Subtype", "Form");
  // The box starts at the origin and has the view's size times 0.75, so a view of 200 by 40 gets a
  // box of 150 by 30.
  form->Add(u"BBox", NumberArray(PDFElementLayout::Padded, {"0", "0", Float2(0.75L * view.Width()),
                                                            Float2(0.75L * view.Height())}));
  auto names = pdf::MakeRef<PDFReportArray>();
  for (const char16_t* name : procSet) names->AddName(name);
  resources->Add(u"ProcSet", names);
  form->Add(u"Resources", resources);
  // The drawn stream is handed over and an empty one takes its place until Restore brings the
  // page's stream back.
  poh_.WriteStreamObject(
      out, n, *form, std::exchange(outStream_, std::make_unique<core::MemoryStream>()), Compressed);
  return n;
}

// Lists the new field twice, for the form dictionary and for the page's annotations, and sets the
// entries shared by the widgets. Call it once per field, after the appearance is written and
// before FieldName, which counts the list extended here.
int32_t PDFExport::BeginWidget(PDFReportDictionary& widget) {
  const int32_t n = poh_.UpdateXRef();
  acroFormsRefs_.push_back(n);
  if (pageAnnots_) pageAnnots_->Add(n);
  widget.AddName(u"Type", "Annot");
  widget.AddName(u"Subtype", "Widget");
  widget.Add(u"F", 4);
  return n;
}

void PDFExport::ExportTextField(CustomMemoView& memo, bool metafileAppearance) {
  const platform::fonts::Font& font = memo.Font();
  PDFFont& fieldFont = GetAcroFont(poh_, *fonts_, font, partialEmbedding_);
  fieldFont.Update(font);
  // A partly embedded font holds just the glyphs registered with it, so the characters a user may
  // type are added beyond those of the memo's present text.
  UseGlyphs(fieldFont, ParseCharSubset(InteractiveFormsFontSubset));

  // Set inside the callback and used after it to lower the rectangle's top, so the appearance has
  // to be drawn before the rectangle is computed.
  long double offset = 0;
  const int32_t appearance = WriteAppearance(memo, {u"PDF", u"Text", u"Form"}, [&] {
    if (!metafileAppearance) {
      offset = 0.75L * ExportMemoText(memo, true, -1);
      return FontResources({&GetObjFont(poh_, *fonts_, font, partialEmbedding_)});
    }
    poh_.StartBBox();
    StartBBoxMode(0.75L * memo.Height());
    struct Close {
      PDFExport& e;
      ~Close() {
        e.poh_.EndBBox();
        e.EndBBoxMode();
      }
    } close{*this};
    ExportViaMetafile(memo, true);
    // The font list is copied into the resources before Close runs, while the box's collection is
    // still open.
    return FontResources({poh_.BBoxFonts().begin(), poh_.BBoxFonts().end()});
  });

  const ExportObjectParameters params = [&] {
    if (auto* own = dynamic_cast<const IExportObjectParameters*>(&memo))
      return own->GetExportObjectParameters();
    return DefaultExportObjectParameters();
  }();
  core::Stream& out = *pdf_;
  PDFRectF r = GetObjectRect(memo);
  // The left edge moves in only by the part of the gap beyond 2: a gap of 6 gives 3, a gap of 2 or
  // less gives nothing.
  r.Left += 0.75L * std::max<long double>(memo.GapX() - 2, 0);
  r.Top -= offset;
  const HAlign align = memo.GetHAlign();
  auto widget = pdf::MakeRef<PDFReportDictionary>();
  const int32_t n = BeginWidget(*widget);
  widget->AddName(u"FT", "Tx");
  widget->Add(u"Ff", params.MultiLine ? 4096 : 0);
  // Without a positive limit the entry is left out, which in PDF means unlimited length; a written
  // 0 would be a limit.
  if (params.MaxLength > 0) widget->Add(u"MaxLen", params.MaxLength);
  widget->AddName(u"H", "N");
  widget->Add(u"AP", NormalAppearance(appearance));
  widget->Add(u"DA", DefaultAppearance(font, fieldFont));
  // Alignments other than right and centre fall back to 0, which is left.
  widget->Add(u"Q", align == HAlign::haRight ? 2 : align == HAlign::haCenter ? 1 : 0);
  widget->Add(u"Rect", NumberArray(PDFElementLayout::Padded, {Number3(r.Left), Number3(r.Bottom),
                                                              Number3(r.Right), Number3(r.Top)}));
  widget->Add(u"T", FieldName(memo));
  // The value is the memo's text without the line break that ends its last line.
  String value = memo.GetText();
  // Only one break goes: a text ending in two keeps the first.
  if (value.ends_with(u"\r\n")) value.resize(value.size() - 2);
  widget->Add(u"V", pdf::MakeRef<PDFReportText>(value));
  poh_.WriteObject(out, n, *widget);
}

void PDFExport::ExportChoiceField(CustomListControlView& view) {
  const platform::fonts::Font& font = view.Font();
  PDFFont& pdfFont = GetObjFont(poh_, *fonts_, font, partialEmbedding_);
  std::vector<PDFFont*>& fieldFonts = poh_.AcroFonts();
  // Several fields can share one font, and it must appear once in the form's resources.
  if (std::find(fieldFonts.begin(), fieldFonts.end(), &pdfFont) == fieldFonts.end())
    fieldFonts.push_back(&pdfFont);
  pdfFont.Update(font);
  const int32_t appearance = WriteAppearance(view, {u"PDF", u"Text", u"Form"}, [&] {
    ExportListControl(view, true);
    return FontResources({&pdfFont});
  });

  core::Stream& out = *pdf_;
  auto widget = pdf::MakeRef<PDFReportDictionary>();
  const int32_t n = BeginWidget(*widget);
  // The edge strings are used as they stand, so by now they must hold this view's edges.
  widget->Add(u"Rect",
              NumberArray(PDFElementLayout::Padded, {stLeft_, stBottom_, stRight_, stTop_}));
  widget->AddName(u"FT", "Ch");
  widget->AddReference(u"P", currentPageNo_);
  widget->Add(u"T", FieldName(view));
  const std::vector<String>& items = view.Items();
  if (auto* list = dynamic_cast<ListBoxView*>(&view)) {
    const int32_t index = list->ItemIndex();
    // An index outside the items, such as -1 for no selection, gives an empty value.
    const String selected =
        index >= 0 && static_cast<size_t>(index) < items.size() ? items[size_t(index)] : String();
    widget->Add(u"V", pdf::MakeRef<PDFReportText>(selected));
    widget->Add(u"DV", pdf::MakeRef<PDFReportText>(selected));
    widget->Add(u"TI", list->TopLineIndex());
  } else if (auto* combo = dynamic_cast<ComboBoxView*>(&view)) {
    widget->Add(u"Ff", 131072);
    widget->Add(u"V", pdf::MakeRef<PDFReportText>(combo->Text()));
    widget->Add(u"DV", pdf::MakeRef<PDFReportText>(combo->Text()));
  }
  auto options = pdf::MakeRef<PDFReportArray>(PDFElementLayout::Lines);
  for (const String& item : items) {
    // Every item's glyphs go into the subset, not just the selected one's, since the viewer may
    // have to draw any of them after a new choice.
    UseGlyphs(pdfFont, item);
    options->Add(pdf::MakeRef<PDFReportText>(item).get());
  }
  widget->AddWithForm(u"Opt", options, PDFReportDictionary::kValueAfterKey);
  auto resources = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
  resources->Add(u"Font", FontDictionary({&pdfFont}));
  widget->Add(u"DR", resources);
  widget->Add(u"DA", DefaultAppearance(font, pdfFont));
  widget->Add(u"AP", NormalAppearance(appearance));
  poh_.WriteObject(out, n, *widget);
  // Fill and frame go to the page's own content, which is possible here because WriteAppearance
  // has put the page's stream back.
  ExportFill(view);
  ExportFrame(view.GetFrame(), GetObjectRect(view));
}

void PDFExport::ExportCheckBoxField(CheckBoxView& box, bool metafileAppearance) {
  // Both states are drawn from a copy, so the box itself keeps its value.
  CheckBoxView copy(nullptr);
  copy.Assign(box);
  // The copy has no parent to add its offset, so it is given the box's absolute position as its
  // own.
  copy.SetBounds(box.AbsLeft(), box.AbsTop(), box.Width(), box.Height());
  auto appearance = [&](bool checked) {
    copy.SetChecked(checked);
    return WriteAppearance(box, {u"PDF", u"Text", u"Form"}, [&] {
      StartBBoxMode(0.75L * box.Height());
      struct Close {
        PDFExport& e;
        // Tells the destructor whether a font-collecting box was opened; the bounding-box mode is
        // ended in both cases.
        bool bbox;
        ~Close() {
          if (bbox) e.poh_.EndBBox();
          e.EndBBoxMode();
        }
      } close{*this, metafileAppearance};
      if (!metafileAppearance) {
        ExportCheckBox(copy, true);
        return pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
      }
      poh_.StartBBox();
      ExportViaMetafile(copy, true);
      return FontResources({poh_.BBoxFonts().begin(), poh_.BBoxFonts().end()});
    });
  };
  const int32_t on = appearance(true);
  const int32_t off = appearance(false);

  core::Stream& out = *pdf_;
  // The name has to match a key of the states dictionary below, because AS picks the appearance by
  // it and V stores it as the value.
  const char* state = box.Checked() ? "Yes" : "Off";
  auto widget = pdf::MakeRef<PDFReportDictionary>();
  const int32_t n = BeginWidget(*widget);
  auto states = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
  states->AddReference(u"Off", off);
  states->AddReference(u"Yes", on);
  auto ap = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
  ap->Add(u"N", states);
  widget->AddWithForm(u"AP", ap, PDFReportDictionary::kSpaceAfterValue);
  widget->AddWithForm(u"FT", pdf::MakeRef<pdf::PDFName>(u"Btn"),
                      PDFReportDictionary::kSpaceAfterValue);
  widget->AddWithForm(u"H", pdf::MakeRef<pdf::PDFName>(u"N"),
                      PDFReportDictionary::kSpaceAfterValue);
  widget->AddName(u"AS", state);
  widget->Add(u"Rect",
              NumberArray(PDFElementLayout::Tight, {stLeft_, stBottom_, stRight_, stTop_}));
  widget->Add(u"T", FieldName(box));
  widget->AddName(u"V", state);
  poh_.WriteObject(out, n, *widget);
  ExportCheckBox(box, false);
}

void PDFExport::ExportImageButton(PictureView& picture) {
  // The button covers the picture inside its frame lines.
  PDFRectF r = GetObjectRect(picture);
  const Frame& frame = picture.GetFrame();
  // The vertical axis points up, so a line at the top lowers Top and a line at the bottom raises
  // Bottom.
  if (frame.Typ().Has(FrameType::Left)) r.Left += frame.LeftLine().Width();
  if (frame.Typ().Has(FrameType::Top)) r.Top -= frame.TopLine().Width();
  if (frame.Typ().Has(FrameType::Right)) r.Right -= frame.RightLine().Width();
  if (frame.Typ().Has(FrameType::Bottom)) r.Bottom += frame.BottomLine().Width();

  core::Stream& out = *pdf_;
  // The action is an object of its own, written first so that the widget's A entry can refer to
  // it.
  const int32_t action = poh_.UpdateXRef();
  auto script = pdf::MakeRef<PDFReportDictionary>();
  script->AddName(u"S", "JavaScript");
  script->Add(u"JS", PDFReportHexString("event.target.buttonImportIcon();"));
  poh_.WriteObject(out, action, *script);

  const int32_t appearance = WriteAppearance(picture, {u"PDF", u"Text", u"ImageC"}, [&] {
    StartBBoxMode(0.75L * picture.Height());
    struct Close {
      PDFExport& e;
      ~Close() { e.EndBBoxMode(); }
    } close{*this};
    auto resources = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
    const int32_t image = ExportAsPicture(picture, -1, true);
    // A negative index means no image was produced; the button then gets an appearance without an
    // XObject entry.
    if (image < 0) return resources;
    auto images = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
    // The resource name is built from the register index, while the reference needs the object
    // number, which GetId supplies.
    images->AddReference(u"Im" + core::IntToStr(image), xObjects_.GetId(image));
    resources->Add(u"XObject", images);
    return resources;
  });

  auto widget = pdf::MakeRef<PDFReportDictionary>();
  const int32_t n = BeginWidget(*widget);
  widget->AddName(u"FT", "Btn");
  widget->Add(u"Ff", 65536);
  widget->AddName(u"H", "N");
  widget->AddWithForm(u"AP", NormalAppearance(appearance), PDFReportDictionary::kSpaceAfterValue);
  widget->Add(u"Rect", NumberArray(PDFElementLayout::Padded, {Float2(r.Left), Float2(r.Bottom),
                                                              Float2(r.Right), Float2(r.Top)}));
  widget->Add(u"T", FieldName(picture));
  widget->AddReference(u"A", action);
  auto look = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
  // The number of components tells the colour space: one value is a grey level, three are RGB.
  look->Add(u"BC", NumberArray(PDFElementLayout::Tight, {"0.75293"}));
  look->Add(u"BG", NumberArray(PDFElementLayout::Tight, {"1.0", "1.0", "1.0"}));
  look->Add(u"TP", 1);
  widget->AddWithForm(u"MK", look, PDFReportDictionary::kSpaceAfterValue);
  poh_.WriteObject(out, n, *widget);
  ExportFill(picture);
  ExportFrame(picture.GetFrame(), GetObjectRect(picture));
}

// Must run after the last field is exported, since the list of fields is written as it stands. A
// document without fields gets no form object and acroFormNo_ stays as it was.
void PDFExport::WriteAcroForm() {
  if (acroFormsRefs_.empty()) return;
  acroFormNo_ = poh_.UpdateXRef();
  WriteAcroFormObject(acroFormNo_);
}

void PDFExport::WriteAcroFormObject(int32_t number) {
  auto form = pdf::MakeRef<PDFReportDictionary>();
  const std::vector<PDFFont*>& fonts = poh_.AcroFonts();
  if (!fonts.empty()) {
    auto resources = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
    // These are the fonts that the fields' default appearances name, under the same register
    // names.
    resources->Add(u"Font", FontDictionary({fonts.begin(), fonts.end()}));
    form->Add(u"DR", resources);
  }
  auto fields = pdf::MakeRef<PDFReportArray>();
  fields->AddRefs(acroFormsRefs_);
  form->Add(u"Fields", fields);
  if (IsSignatureExists({PDFSignatureKind::skInvisible, PDFSignatureKind::skVisible}))
    form->Add(u"SigFlags", 3);
  poh_.WriteObject(*pdf_, number, *form);
}

}  // namespace qv::report
