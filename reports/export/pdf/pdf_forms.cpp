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

std::string Float2(long double v) {
  return core::U8(foundation::FloatToText(v, 2, u'.'));
}

std::string FontResources(const std::vector<const PDFFont*>& fonts) {
  if (fonts.empty()) return {};
  std::string s = " /Font << ";
  for (const PDFFont* f : fonts) s += f->FName + " " + ObjRef(f->Reference) + " ";
  return s + ">>";
}

// Puts every glyph of the text into the font's subset.
void UseGlyphs(PDFFont& font, core::StringView text) {
  if (!text.empty()) font.SoftRemapString(text, false, false);
}

}  // namespace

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
    while (i < text.size() && digits < 6 && text[i] >= u'0' && text[i] <= u'9') {
      code = code * 10 + static_cast<uint32_t>(text[i] - u'0');
      ++i, ++digits;
    }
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
    if (i + 1 < text.size() && text[i] == u'-' && text[i + 1] != u',') {
      ++i;
      const char16_t last = next();
      previous = last;
      for (uint32_t c = uint32_t(first) + 1; c <= last; ++c) result += static_cast<char16_t>(c);
    }
  }
  return result;
}

std::string PDFExport::FieldName(View& view, int32_t n) const {
  return PDFTextString(view.Name() + core::IntToStr(static_cast<int32_t>(acroFormsRefs_.size())),
                       n);
}

std::string PDFExport::DefaultAppearance(const platform::fonts::Font& font, const PDFFont& pdfFont,
                                         int32_t n) const {
  const uint32_t color = font.Color() == kClNone ? 0 : font.Color();
  return PDFHexString(
      poh_.Color2Fill(color) + " " + pdfFont.FName + " " + Number3(font.Size()) + " Tf", n);
}

int32_t PDFExport::WriteAppearance(View& view, const std::string& procSet,
                                   const std::function<std::string()>& draw) {
  // The page's content stream waits while the appearance is drawn into its own.
  std::unique_ptr<core::MemoryStream> page = std::move(outStream_);
  outStream_ = std::make_unique<core::MemoryStream>();
  struct Restore {
    PDFExport& e;
    std::unique_ptr<core::MemoryStream>& page;
    ~Restore() { e.outStream_ = std::move(page); }
  } restore{*this, page};
  const std::string resources = draw();
  core::Stream& out = *pdf_;
  const int32_t n = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(n));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /XObject");
  WriteAnsiLn(out, "/Subtype /Form");
  WriteAnsiLn(out, "/BBox [ 0 0 " + Float2(0.75L * view.Width()) + " " +
                       Float2(0.75L * view.Height()) + " ]");
  WriteAnsiLn(out, "/Resources <<" + resources + " /ProcSet " + procSet + " >>");
  poh_.WriteStreamObject(out, std::exchange(outStream_, std::make_unique<core::MemoryStream>()),
                         Compressed, n);
  return n;
}

int32_t PDFExport::BeginWidget() {
  core::Stream& out = *pdf_;
  const int32_t n = poh_.UpdateXRef();
  acroFormsRefs_.push_back(n);
  if (pageAnnots_) pageAnnots_->Add(n);
  WriteAnsiLn(out, ObjHeader(n));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /Annot");
  WriteAnsiLn(out, "/Subtype /Widget");
  WriteAnsiLn(out, "/F 4");
  return n;
}

void PDFExport::ExportTextField(CustomMemoView& memo, bool metafileAppearance) {
  const platform::fonts::Font& font = memo.Font();
  PDFFont& fieldFont = GetAcroFont(poh_, *fonts_, font, partialEmbedding_);
  fieldFont.Update(font);
  UseGlyphs(fieldFont, ParseCharSubset(InteractiveFormsFontSubset));

  long double offset = 0;
  const int32_t appearance = WriteAppearance(memo, "[/PDF /Text /Form]", [&] {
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
    return FontResources({poh_.BBoxFonts().begin(), poh_.BBoxFonts().end()});
  });

  const ExportObjectParameters params = [&] {
    if (auto* own = dynamic_cast<const IExportObjectParameters*>(&memo))
      return own->GetExportObjectParameters();
    return DefaultExportObjectParameters();
  }();
  core::Stream& out = *pdf_;
  PDFRectF r = GetObjectRect(memo);
  r.Left += 0.75L * std::max<long double>(memo.GapX() - 2, 0);
  r.Top -= offset;
  const HAlign align = memo.GetHAlign();
  const int32_t n = BeginWidget();
  WriteAnsiLn(out, "/FT /Tx");
  WriteAnsiLn(out, params.MultiLine ? "/Ff 4096" : "/Ff 0");
  if (params.MaxLength > 0) WriteAnsiLn(out, "/MaxLen " + std::to_string(params.MaxLength));
  WriteAnsiLn(out, "/H /N");
  WriteAnsiLn(out, "/AP << /N " + ObjRef(appearance) + " >>");
  WriteAnsiLn(out, "/DA " + DefaultAppearance(font, fieldFont, n));
  WriteAnsiLn(out, std::string("/Q ") + (align == HAlign::haRight    ? "2"
                                         : align == HAlign::haCenter ? "1"
                                                                     : "0"));
  WriteAnsiLn(out, "/Rect [ " + Number3(r.Left) + " " + Number3(r.Bottom) + " " + Number3(r.Right) +
                       " " + Number3(r.Top) + " ]");
  WriteAnsiLn(out, "/T " + FieldName(memo, n));
  // The value is the memo's text without the line break that ends its last line.
  String value = memo.GetText();
  if (value.ends_with(u"\r\n")) value.resize(value.size() - 2);
  WriteAnsiLn(out, "/V " + PDFTextString(value, n));
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
}

void PDFExport::ExportChoiceField(CustomListControlView& view) {
  const platform::fonts::Font& font = view.Font();
  PDFFont& pdfFont = GetObjFont(poh_, *fonts_, font, partialEmbedding_);
  std::vector<PDFFont*>& fieldFonts = poh_.AcroFonts();
  if (std::find(fieldFonts.begin(), fieldFonts.end(), &pdfFont) == fieldFonts.end())
    fieldFonts.push_back(&pdfFont);
  pdfFont.Update(font);
  const int32_t appearance = WriteAppearance(view, "[/PDF /Text /Form]", [&] {
    ExportListControl(view, true);
    return FontResources({&pdfFont});
  });

  core::Stream& out = *pdf_;
  const int32_t n = BeginWidget();
  WriteAnsiLn(out, "/Rect [ " + stLeft_ + " " + stBottom_ + " " + stRight_ + " " + stTop_ + " ]");
  WriteAnsiLn(out, "/FT /Ch");
  WriteAnsiLn(out, "/P " + ObjRef(currentPageNo_));
  WriteAnsiLn(out, "/T " + FieldName(view, n));
  const std::vector<String>& items = view.Items();
  if (auto* list = dynamic_cast<ListBoxView*>(&view)) {
    const int32_t index = list->ItemIndex();
    const String selected =
        index >= 0 && static_cast<size_t>(index) < items.size() ? items[size_t(index)] : String();
    WriteAnsiLn(out, "/V " + PDFTextString(selected, n));
    WriteAnsiLn(out, "/DV " + PDFTextString(selected, n));
    WriteAnsiLn(out, "/TI " + std::to_string(list->TopLineIndex()));
  } else if (auto* combo = dynamic_cast<ComboBoxView*>(&view)) {
    WriteAnsiLn(out, "/Ff 131072");
    WriteAnsiLn(out, "/V " + PDFTextString(combo->Text(), n));
    WriteAnsiLn(out, "/DV " + PDFTextString(combo->Text(), n));
  }
  WriteAnsiLn(out, "/Opt[");
  for (const String& item : items) {
    UseGlyphs(pdfFont, item);
    WriteAnsiLn(out, PDFTextString(item, n));
  }
  WriteAnsiLn(out, "]");
  WriteAnsiLn(out, "/DR << /Font << " + pdfFont.FName + " " + ObjRef(pdfFont.Reference) + " >> >>");
  WriteAnsiLn(out, "/DA " + DefaultAppearance(font, pdfFont, n));
  WriteAnsiLn(out, "/AP << /N " + ObjRef(appearance) + " >>");
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
  ExportFill(view);
  ExportFrame(view.GetFrame(), GetObjectRect(view));
}

void PDFExport::ExportCheckBoxField(CheckBoxView& box, bool metafileAppearance) {
  // Both states are drawn from a copy, so the box itself keeps its value.
  CheckBoxView copy(nullptr);
  copy.Assign(box);
  copy.SetBounds(box.AbsLeft(), box.AbsTop(), box.Width(), box.Height());
  auto appearance = [&](bool checked) {
    copy.SetChecked(checked);
    return WriteAppearance(box, "[/PDF /Text /Form]", [&] {
      StartBBoxMode(0.75L * box.Height());
      struct Close {
        PDFExport& e;
        bool bbox;
        ~Close() {
          if (bbox) e.poh_.EndBBox();
          e.EndBBoxMode();
        }
      } close{*this, metafileAppearance};
      if (!metafileAppearance) {
        ExportCheckBox(copy, true);
        return std::string();
      }
      poh_.StartBBox();
      ExportViaMetafile(copy, true);
      return FontResources({poh_.BBoxFonts().begin(), poh_.BBoxFonts().end()});
    });
  };
  const int32_t on = appearance(true);
  const int32_t off = appearance(false);

  core::Stream& out = *pdf_;
  const char* state = box.Checked() ? "/Yes" : "/Off";
  const int32_t n = BeginWidget();
  WriteAnsiLn(out, "/AP << /N << /Off " + ObjRef(off) + " /Yes " + ObjRef(on) + " >> >> ");
  WriteAnsiLn(out, "/FT /Btn ");
  WriteAnsiLn(out, "/H /N ");
  WriteAnsiLn(out, std::string("/AS ") + state);
  WriteAnsiLn(out, "/Rect [" + stLeft_ + " " + stBottom_ + " " + stRight_ + " " + stTop_ + "]");
  WriteAnsiLn(out, "/T " + FieldName(box, n));
  WriteAnsiLn(out, std::string("/V ") + state);
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
  ExportCheckBox(box, false);
}

void PDFExport::ExportImageButton(PictureView& picture) {
  // The button covers the picture inside its frame lines.
  PDFRectF r = GetObjectRect(picture);
  const Frame& frame = picture.GetFrame();
  if (frame.Typ().Has(FrameType::Left)) r.Left += frame.LeftLine().Width();
  if (frame.Typ().Has(FrameType::Top)) r.Top -= frame.TopLine().Width();
  if (frame.Typ().Has(FrameType::Right)) r.Right -= frame.RightLine().Width();
  if (frame.Typ().Has(FrameType::Bottom)) r.Bottom += frame.BottomLine().Width();

  core::Stream& out = *pdf_;
  const int32_t action = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(action));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/S /JavaScript");
  WriteAnsiLn(out, "/JS " + PDFHexString("event.target.buttonImportIcon();", action));
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);

  const int32_t appearance = WriteAppearance(picture, "[/PDF /Text /ImageC]", [&] {
    StartBBoxMode(0.75L * picture.Height());
    struct Close {
      PDFExport& e;
      ~Close() { e.EndBBoxMode(); }
    } close{*this};
    const int32_t image = ExportAsPicture(picture, -1, true);
    if (image < 0) return std::string();
    return " /XObject << /Im" + std::to_string(image) + " " + ObjRef(xObjects_.GetId(image)) +
           " >>";
  });

  const int32_t n = BeginWidget();
  WriteAnsiLn(out, "/FT /Btn");
  WriteAnsiLn(out, "/Ff 65536");
  WriteAnsiLn(out, "/H /N");
  WriteAnsiLn(out, "/AP << /N " + ObjRef(appearance) + " >> ");
  WriteAnsiLn(out, "/Rect [ " + Float2(r.Left) + " " + Float2(r.Bottom) + " " + Float2(r.Right) +
                       " " + Float2(r.Top) + " ]");
  WriteAnsiLn(out, "/T " + FieldName(picture, n));
  WriteAnsiLn(out, "/A " + ObjRef(action));
  WriteAnsiLn(out, "/MK << /BC [0.75293] /BG [1.0 1.0 1.0] /TP 1 >> ");
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
  ExportFill(picture);
  ExportFrame(picture.GetFrame(), GetObjectRect(picture));
}

void PDFExport::WriteAcroForm() {
  if (acroFormsRefs_.empty()) return;
  acroFormNo_ = poh_.UpdateXRef();
  WriteAcroFormObject(acroFormNo_);
}

void PDFExport::WriteAcroFormObject(int32_t number) {
  core::Stream& out = *pdf_;
  WriteAnsiLn(out, ObjHeader(number));
  WriteAnsiLn(out, "<<");
  const std::vector<PDFFont*>& fonts = poh_.AcroFonts();
  if (!fonts.empty()) {
    std::string line = "/DR << /Font << ";
    for (const PDFFont* f : fonts) line += f->FName + " " + ObjRef(f->Reference) + " ";
    WriteAnsiLn(out, line + ">> >>");
  }
  std::string fields = "/Fields [";
  for (size_t i = 0; i < acroFormsRefs_.size(); ++i)
    fields += (i ? " " : "") + ObjRef(acroFormsRefs_[i]);
  WriteAnsiLn(out, fields + "]");
  if (IsSignatureExists({PDFSignatureKind::skInvisible, PDFSignatureKind::skVisible}))
    WriteAnsiLn(out, "/SigFlags 3");
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
}

}  // namespace qv::report
