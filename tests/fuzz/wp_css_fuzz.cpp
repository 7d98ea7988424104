// CSS as the word processor meets it: the bytes as a VML shape's style, as a declaration list
// and as a style sheet, and their selector texts, through a keyword table whose handlers
// convert the values as lengths and angles. Whatever the bytes, the parsers end without a
// fault; a conversion may refuse a value with the engine's exception.
#include <cstdint>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "core/text_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "wordprocessor/formats/docx/import/css/css_parser.h"
#include "wordprocessor/formats/docx/import/css/inline_picture_css_parser.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace {

class ConvertingCssParser : public qv::wp::CustomCssParser {
 public:
  explicit ConvertingCssParser(const qv::wp::IDocumentModelUnitConverter& units) {
    for (const char16_t* name : {u"WIDTH", u"HEIGHT", u"MARGIN-LEFT", u"TOP"})
      table_.Add(name, [&units](qv::wp::CssProperties& properties,
                                const std::vector<qv::core::String>& values) {
        for (const qv::core::String& value : values) {
          try {
            qv::wp::CssLengthToModelUnits(units, value, 12);
          } catch (const qv::core::Exception&) {
          }
        }
        properties.SetRawProperty(u"WIDTH", values.front());
      });
    table_.Add(u"ROTATION",
               [&units](qv::wp::CssProperties&, const std::vector<qv::core::String>& values) {
                 try {
                   qv::wp::CssAngleToModelUnits(units, values.back());
                 } catch (const qv::core::Exception&) {
                 }
               });
  }

 protected:
  const qv::wp::CssKeywordTranslatorTable& CssKeywordTable() override { return table_; }

 private:
  qv::wp::CssKeywordTranslatorTable table_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  static const auto model = qv::wp::DocumentModel::CreateNew();
  const auto& units = *model->GetUnitConverter();
  const qv::core::String text = qv::core::DecodeUtf8Text({data, size});
  qv::wp::InlinePictureCssParser style(units, {2880, 1440});
  try {
    style.ParseAttribute(text);
  } catch (const qv::core::Exception&) {
  }
  ConvertingCssParser declarations(units);
  declarations.ParseAttribute(text);
  ConvertingCssParser sheet(units);
  for (const qv::wp::CssElement& element : sheet.Parse(text)) (void)element.Selector;
  qv::wp::SelectorParser(text).Parse();
  return 0;
}
