// The Docs settings: the font, size, alignment, paper size and orientation every new
// document starts with, and the engine values they stand for.
#pragma once

#include <cstdint>

#include "shell/base_settings.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/sections/section_infos.h"

namespace qv::wp {
class DocumentModel;
}

namespace qv::apps::docs {

using core::String;

class DocsFormDesignerSettings : public shell::BaseSettings {
 public:
  explicit DocsFormDesignerSettings(shell::BaseFormDesigner* designer = nullptr);

  // Keys "FontName", "FontSize", "TextAlign", "PageSize", "PagePortrait" of section "app",
  // beside the base "language".
  String FontName = u"Times New Roman";
  int32_t FontSize = 14;          // points
  String TextAlign = u"justify";  // "left", "center", "right", "justify"
  String PageSize = u"a4";        // "a4", "letter"
  bool PagePortrait = true;

  // Derived from TextAlign and PageSize by UpdateDerived (not stored). A text that names
  // no value, in any letter case, leaves the previous one.
  wp::RichTextParagraphAlignment RichTextTextAlign = wp::RichTextParagraphAlignment::Left;
  wp::RichTextPaperKind RichTextPaperKind = wp::RichTextPaperKind::Custom;

  // Reads the keys, then the derived values.
  void Load() override;
  void UpdateDerived();

 protected:
  void WriteKeys(core::IniFile& ini) const override;
};

// The settings put into a document: the default character font and size, the default
// paragraph style's alignment, section 0's paper kind (with its sides) and orientation,
// then the default margins of the section at the selection's start. One model batch.
void ApplyDocumentDefaults(wp::DocumentModel& model, const DocsFormDesignerSettings& settings);

}  // namespace qv::apps::docs
