// Runs and their properties: the character properties of rPr (shared by styles, document
// defaults, list levels and paragraph marks), and the run's content: text, breaks, tabs,
// symbols and separators, inserted at the current story's position.
#pragma once

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

class ICharacterProperties;
class WordProcessingMLBaseImporter;

// The base of every rPr destination: its children write into its properties.
class RunPropertiesBaseDestination : public ElementDestination {
 public:
  RunPropertiesBaseDestination(RichTextDestinationAndXmlBasedImporter* importer,
                               ICharacterProperties* characterProperties)
      : ElementDestination(importer), characterProperties_(characterProperties) {}
  ICharacterProperties& CharacterProperties() const { return *characterProperties_; }
  const ElementHandlerTable& HandlerTable() const override { return BaseTable(); }
  // b, i, caps, vanish, color, highlight, shd, strike, dstrike, u, sz, vertAlign, rFonts,
  // lang, noProof.
  static const ElementHandlerTable& BaseTable();

 private:
  ICharacterProperties* characterProperties_;
};

// rPr of a run: the base table plus rStyle, over the position's character formatting.
class RunPropertiesDestination : public RunPropertiesBaseDestination {
 public:
  explicit RunPropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer);
  const ElementHandlerTable& HandlerTable() const override;
};

// A leaf that sets character properties.
class CharacterFormattingLeafElementDestination : public LeafElementDestination {
 public:
  CharacterFormattingLeafElementDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                            ICharacterProperties* characterProperties)
      : LeafElementDestination(importer), characterProperties_(characterProperties) {}

 protected:
  ICharacterProperties& CharacterProperties() const { return *characterProperties_; }
  WordProcessingMLBaseImporter& WordImporter() const;

 private:
  ICharacterProperties* characterProperties_;
};

// rFonts: the "ascii" name, else "hAnsi", each replaced by the face of its theme font
// ("asciiTheme", "hAnsiTheme") when the package's theme names one; the document defaults'
// variant falls back to the model's default font.
class FontNameDestination : public CharacterFormattingLeafElementDestination {
 public:
  using CharacterFormattingLeafElementDestination::CharacterFormattingLeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;
  virtual core::String ReadFontName(XmlReader& reader);
};

class DefaultFontNameDestination : public FontNameDestination {
 public:
  using FontNameDestination::FontNameDestination;
  core::String ReadFontName(XmlReader& reader) override;
};

// rStyle: a found style index is applied by the subclass.
class RunStyleReferenceBaseDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;

 protected:
  virtual void ApplyStyleIndex(int32_t styleIndex) = 0;
};

// rStyle of a run: the position's character style.
class RunStyleReferenceDestination : public RunStyleReferenceBaseDestination {
 public:
  using RunStyleReferenceBaseDestination::RunStyleReferenceBaseDestination;

 protected:
  void ApplyStyleIndex(int32_t styleIndex) override;
};

// r: every run starts from the default formatting and character style 0.
class RunDestination : public ElementDestination {
 public:
  explicit RunDestination(RichTextDestinationAndXmlBasedImporter* importer);
  const ElementHandlerTable& HandlerTable() const override;
  bool IsChoiceNamespaceSupported(core::StringView namespaceUri) override;
};

// t and instrText: the text as the document shows it.
class TextDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;
  bool ProcessText(XmlReader& reader) override;
  // Outside xml:space="preserve" the ends are trimmed of spaces, TABs, CRs and LFs and the
  // inner TABs and LFs become spaces; then line ends become U+000B (a CR LF or LF CR pair
  // one), U+001E "-", and U+001F goes.
  static core::String PrepareText(core::StringView text, bool preserveSpace);

 private:
  bool preserveSpace_ = false;
};

// cr: a line break, a paragraph or a space as the options substitute.
class CarriageReturnDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;
};

// br: a line, page or column break.
class RunBreakDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;
};

// tab: a TAB, or a space where tab symbols are not allowed.
class RunTabDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;
};

// sym: one character in the symbol's font; the run's own font comes back after it.
class SymbolDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;
};

// spr: a separator run.
class SeparatorDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;
};

}  // namespace qv::wp
