// The Docs window's own commands on the document: the default margins of 2.54 cm and
// whether the section at the selection holds them, and the shading of the selected table
// cells. Each change is one undo step; a read-only control is left unchanged.
#pragma once

#include <cstdint>

namespace qv::wp {
class DocumentModel;
}

namespace qv::apps::docs {

class RichTextControl;

// The top, bottom, left and right margins of the section at the selection's start set to
// 2.54 cm (nothing while the selection is in a story that has no section, a text box say).
void SetDefaultMargins(wp::DocumentModel& model);
void SetDefaultMargins(RichTextControl& control);
// Each of those four margins in centimetres, times 100 and rounded, is 254; any failure
// of the test answers false.
bool HasDefaultMargins(const wp::DocumentModel& model);
bool HasDefaultMargins(RichTextControl& control);

// Every table cell whose start lies in a selected range (each range of a multi-selection)
// gets the colour, made fully opaque, as its background.
void ShadeSelectedCells(RichTextControl& control, uint32_t argb);

}  // namespace qv::apps::docs
