// The table of the program's field kinds: one row per type word. The first registration
// of a word wins, so the order is the registration order.
#include "wordprocessor/model/fields/field_kinds_registration.h"

#include <vector>

#include "wordprocessor/model/fields/date_time_fields.h"
#include "wordprocessor/model/fields/doc_variable_field.h"
#include "wordprocessor/model/fields/hyperlink_field.h"
#include "wordprocessor/model/fields/if_field.h"
#include "wordprocessor/model/fields/mergefield_field.h"
#include "wordprocessor/model/fields/page_fields.h"
#include "wordprocessor/model/fields/picture_fields.h"
#include "wordprocessor/model/fields/sequence_field.h"
#include "wordprocessor/model/fields/symbol_field.h"
#include "wordprocessor/model/fields/toc_fields.h"

namespace qv::wp {

// Builds one table that pairs each type word with the static function creating its field object,
// and hands out a read-only view of it; the first call builds the table and later calls return the
// same rows in the same order.
std::span<const FieldKindRegistration> BuiltInFieldKinds() {
  // The vector is allocated once and never deleted, so code that still reads the kinds while
  // static objects are being destroyed at exit finds it intact. Initialization of a function-local
  // static also makes a concurrent first call wait for the finished table.
  static const std::vector<FieldKindRegistration>* const kinds =
      new std::vector<FieldKindRegistration>{
          {u"MERGEFIELD", &MergefieldField::CreateField},
          {u"DATE", &DateField::CreateField},
          {u"TIME", &TimeField::CreateField},
          {u"CREATEDATE", &CreateDateField::CreateField},
          {u"INCLUDEPICTURE", &IncludePictureField::CreateField},
          {u"IF", &IfField::CreateField},
          {u"HYPERLINK", &HyperlinkField::CreateField},
          {u"PAGE", &PageField::CreateField},
          {u"NUMPAGES", &NumPagesField::CreateField},
          {u"TOC", &TocField::CreateField},
          {u"TC", &TocEntryField::CreateField},
          {u"PAGEREF", &PageRefField::CreateField},
          {u"DOCVARIABLE", &DocVariableField::CreateField},
          {u"SEQ", &SequenceField::CreateField},
          {u"SHAPE", &ShapeField::CreateField},
          {u"SYMBOL", &SymbolField::CreateField},
      };
  // The span points into the vector's own storage, so it stays valid only because nothing adds
  // rows after construction.
  return *kinds;
}

}  // namespace qv::wp
