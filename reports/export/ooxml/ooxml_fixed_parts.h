// The fixed parts the office exports copy into every package: the presentation theme
// and the word-processing styles, font table and settings.
#pragma once

#include <string_view>

namespace qv::report::ooxml {

// "ppt/theme/theme.xml": the "Office" theme (colour, font and format schemes; major font
// Cambria, minor font Calibri).
std::string_view OfficeTheme();
// "word/styles.xml": document defaults, latent styles and the four default styles.
std::string_view DocxStyles();
// "word/fontTable.xml": Calibri, Times New Roman, Arial, Tahoma and Cambria.
std::string_view DocxFontTable();
// "word/settings.xml": zoom, tab stops, grid, compatibility and the colour mapping.
std::string_view DocxSettings();

}  // namespace qv::report::ooxml
