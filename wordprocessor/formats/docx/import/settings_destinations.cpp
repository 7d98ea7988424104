// The settings and web settings destinations.
#include "wordprocessor/formats/docx/import/settings_destinations.h"

#include <algorithm>
#include <functional>

#include "core/base64.h"
#include "platform/storage/xml_reader.h"
#include "platform/storage/xml_values.h"
#include "wordprocessor/formats/docx/import/note_destinations.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace settings_destinations {

constexpr int32_t kUnset = DestinationAndXmlBasedImporter::kUnsetInteger;

WordProcessingMLBaseImporter& WordOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<WordProcessingMLBaseImporter&>(importer);
}

// A settings leaf that reads its element when it opens.
template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&)>
class SettingsLeafDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override { Read(WordOf(*Importer()), reader); }
};

template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&)>
Destination* NewLeaf(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new SettingsLeafDestination<Read>(&importer);
}

void ReadAutoHyphenation(WordProcessingMLBaseImporter& i, XmlReader& r) {
  i.DocumentModel()->GetDocumentSettings().SetHyphenateDocument(i.GetWpSTOnOffValue(r, u"val"));
}

void ReadDefaultTabStop(WordProcessingMLBaseImporter& i, XmlReader& r) {
  const int32_t value = i.GetWpSTIntegerValue(r, u"val");
  if (value == kUnset || value <= 0) return;
  i.DocumentModel()->GetDocumentSettings().SetDefaultTabWidth(
      std::max(1, i.GetUnitConverter()->TwipsToModelUnits(value)));
}

void ReadEvenAndOddHeaders(WordProcessingMLBaseImporter& i, XmlReader& r) {
  i.DocumentModel()->GetDocumentSettings().SetDifferentOddAndEvenPages(
      i.GetWpSTOnOffValue(r, u"val"));
}

// The languages whose scripts choose the theme's East Asian and complex-script faces.
void ReadThemeFontLanguages(WordProcessingMLBaseImporter& i, XmlReader& r) {
  i.ThemeFonts().SetLanguages(i.ReadAttribute(r, u"eastAsia"), i.ReadAttribute(r, u"bidi"));
}

void ReadDisplayBackgroundShape(WordProcessingMLBaseImporter& i, XmlReader& r) {
  i.DocumentModel()->GetDocumentSettings().SetDisplayBackgroundShape(
      i.GetWpSTOnOffValue(r, u"val"));
}

std::vector<uint8_t> Base64Bytes(const core::String& text) {
  const std::string decoded = core::Base64Decode(core::U8(text));
  return std::vector<uint8_t>(decoded.begin(), decoded.end());
}

void ReadDocumentProtection(WordProcessingMLBaseImporter& i, XmlReader& r) {
  DocumentProtectionProperties& protection = i.DocumentModel()->ProtectionProperties();
  protection.BeginInit();
  try {
    const core::String hash = i.ReadAttribute(r, u"hash");
    if (!hash.empty()) protection.SetPasswordHash(Base64Bytes(hash));
    const core::String salt = i.ReadAttribute(r, u"salt");
    if (!salt.empty()) protection.SetPasswordPrefix(Base64Bytes(salt));
    const core::String legacy = i.ReadAttribute(r, u"unprotectPassword");
    using S = NumberStyles::Style;
    int32_t value = 0;
    if (!legacy.empty() && legacy != u"00000000" &&
        DestinationAndXmlBasedImporter::TryParseIntegerValue(
            legacy, {S::AllowLeadingWhite, S::AllowTrailingWhite, S::AllowHexSpecifier}, value)) {
      const auto bits = static_cast<uint32_t>(value);
      protection.SetWord2003PasswordHash(
          {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
           static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)});
    }
    const core::String edit = i.ReadAttribute(r, u"edit");
    if (edit == u"readOnly" || edit == u"read-only")
      protection.SetProtectionType(DocumentProtectionType::ReadOnly);
    protection.SetEnforceProtection(i.GetWpSTOnOffValue(r, u"enforcement", false));
    const int32_t algorithm = i.GetWpSTIntegerValue(r, u"cryptAlgorithmSid", 0);
    protection.SetHashAlgorithmType(algorithm >= 0 && algorithm <= 255
                                        ? static_cast<HashAlgorithmType>(algorithm)
                                        : HashAlgorithmType::None);
    // Kept as read (a save writes it back); the model refuses to hash past the limit.
    protection.SetHashIterationCount(i.GetWpSTIntegerValue(r, u"cryptSpinCount", 1));
  } catch (...) {
    protection.EndInit();
    throw;
  }
  protection.EndInit();
}

void ReadDocumentVariable(WordProcessingMLBaseImporter& i, XmlReader& r) {
  const core::String name = i.ReadAttribute(r, u"name");
  const core::String value = i.ReadAttribute(r, u"val");
  if (name.empty() || value.empty()) return;
  i.DocumentModel()->Variables().Add(
      name, core::Variant(platform::storage::XmlConvert::DecodeEscapes(value)));
}

class DocumentVariablesDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"docVar", NewLeaf<ReadDocumentVariable>}};
    return table;
  }
};

// Web settings: w:divs, w:div and the div's properties.
class DivDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override {
    // An id that does not parse is the invalid-file error.
    Importer()->GetWpSTIntegerValue(reader, u"id");
  }
  void ProcessElementClose(XmlReader&) override {
    if (!isBodyDiv) return;
    DocumentModelUnitConverter* converter = Importer()->GetUnitConverter();
    wp::WebSettings& settings = Importer()->DocumentModel()->GetWebSettings();
    settings.LeftMargin = converter->TwipsToModelUnits(leftMargin);
    settings.RightMargin = converter->TwipsToModelUnits(rightMargin);
    settings.TopMargin = converter->TwipsToModelUnits(topMargin);
    settings.BottomMargin = converter->TwipsToModelUnits(bottomMargin);
  }

  bool isBodyDiv = false;
  int32_t leftMargin = 0;
  int32_t rightMargin = 0;
  int32_t topMargin = 0;
  int32_t bottomMargin = 0;
};

// A div property: "val" in the element's namespace, else without one; a value that is no
// integer is ignored.
class PropertyDestination : public LeafElementDestination {
 public:
  PropertyDestination(RichTextDestinationAndXmlBasedImporter* importer,
                      std::function<void(int32_t)> setter)
      : LeafElementDestination(importer), setter_(std::move(setter)) {}
  void ProcessElementOpen(XmlReader& reader) override {
    core::String text = reader.GetAttribute(u"val", reader.NamespaceUri());
    if (text.empty()) text = reader.GetAttribute(u"val");
    int32_t value = 0;
    if (!text.empty() && DestinationAndXmlBasedImporter::TryParseIntegerValue(
                             text, DestinationAndXmlBasedImporter::DefaultIntegerStyles(), value))
      setter_(value);
  }

 private:
  std::function<void(int32_t)> setter_;
};

template <void (*Store)(DivDestination&, int32_t)>
Destination* NewDivProperty(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  auto* div = static_cast<DivDestination*>(importer.PeekDestination());
  return new PropertyDestination(&importer, [div](int32_t value) { Store(*div, value); });
}

void StoreBodyDiv(DivDestination& d, int32_t v) {
  d.isBodyDiv = v != 0;
}
void StoreLeftMargin(DivDestination& d, int32_t v) {
  d.leftMargin = v;
}
void StoreRightMargin(DivDestination& d, int32_t v) {
  d.rightMargin = v;
}
void StoreTopMargin(DivDestination& d, int32_t v) {
  d.topMargin = v;
}
void StoreBottomMargin(DivDestination& d, int32_t v) {
  d.bottomMargin = v;
}

const ElementHandlerTable& DivDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"bodyDiv", NewDivProperty<StoreBodyDiv>},
      {"marLeft", NewDivProperty<StoreLeftMargin>},
      {"marRight", NewDivProperty<StoreRightMargin>},
      {"marTop", NewDivProperty<StoreTopMargin>},
      {"marBottom", NewDivProperty<StoreBottomMargin>},
  };
  return table;
}

class DivsDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"div", NewDestination<DivDestination>}};
    return table;
  }
};

}  // namespace settings_destinations

namespace setd = settings_destinations;

const ElementHandlerTable& DocumentSettingsDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"autoHyphenation", setd::NewLeaf<setd::ReadAutoHyphenation>},
      {"defaultTabStop", setd::NewLeaf<setd::ReadDefaultTabStop>},
      {"evenAndOddHeaders", setd::NewLeaf<setd::ReadEvenAndOddHeaders>},
      {"documentProtection", setd::NewLeaf<setd::ReadDocumentProtection>},
      {"docVars", NewDestination<setd::DocumentVariablesDestination>},
      {"footnotePr", CreateDocumentFootNotePropertiesDestination},
      {"endnotePr", CreateDocumentEndNotePropertiesDestination},
      {"displayBackgroundShape", setd::NewLeaf<setd::ReadDisplayBackgroundShape>},
      {"themeFontLang", setd::NewLeaf<setd::ReadThemeFontLanguages>},
  };
  return table;
}

const ElementHandlerTable& DocumentWebSettingsDestination::HandlerTable() const {
  static const ElementHandlerTable table{{"divs", NewDestination<setd::DivsDestination>}};
  return table;
}

}  // namespace qv::wp
