// A document's form through the typed fields: every field read with its type, value,
// options, states, lock and signature dictionary; values set, items changed and appearances built
// (text laid out in the field's font when one is installed); the form model cleared, reset, its
// data exported and imported, a field flattened; then the document saved to memory and loaded
// again.
#include <algorithm>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/forms/form.h"
#include "pdf/objects/stream_filters.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace pdf = qv::pdf;

void Exercise(pdf::PDFInteractiveFormField& field) {
  (void)field.FieldType();
  (void)field.FullName();
  if (auto* text = dynamic_cast<pdf::PDFInteractiveFormTextField*>(&field)) {
    (void)text->AppearanceText();
    text->SetText(u"fuzz\nline\ttab \u00ADsoft");
    text->SetMaxLen(text->MaxLen() / 2);
  } else if (auto* choice = dynamic_cast<pdf::PDFInteractiveFormChoiceField*>(&field)) {
    (void)choice->SelectedIndexes();
    if (!choice->Items().empty()) {
      choice->SetEditValue(choice->Items().back().ExportValue);
      choice->MoveItem(0, static_cast<int32_t>(choice->Items().size()) - 1);
      choice->DeleteItem(0);
    }
    choice->AddItem({u"x", u"X"});
  } else if (auto* button = dynamic_cast<pdf::PDFInteractiveFormButtonField*>(&field)) {
    (void)button->Value();
    button->SetState(button->OnStateName());
    button->SetState({});
    button->ResetEditValue();
  } else if (auto* signature = dynamic_cast<pdf::PDFInteractiveFormSignatureField*>(&field)) {
    if (pdf::PDFSignatureFieldLock* lock = signature->Lock()) (void)lock->FieldNames();
    if (pdf::PDFSignature* value = signature->Signature()) {
      (void)value->ByteRanges();
      for (const auto& reference : value->References())
        if (pdf::PDFCustomSignatureTransformMethod* method = reference->TransformMethod())
          (void)method->Name();
    }
  }
  field.AppearanceChanged(true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(64 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  pdf::PDFDocument document;
  document.SetPasswordAttemptsLimit(1);
  try {
    qv::core::MemoryStream stream(data, size);
    document.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  try {
    pdf::PDFCatalog* catalog = document.Catalog();
    if (!catalog) return 0;
    pdf::PDFInteractiveForm& form = catalog->Form();
    std::vector<pdf::PDFInteractiveFormField*> pending;
    for (int32_t i = 0; i < form.Fields().Count(); ++i) pending.push_back(form.Fields().Items(i));
    for (size_t walked = 0; !pending.empty() && walked < 512; ++walked) {
      pdf::PDFInteractiveFormField* field = pending.back();
      pending.pop_back();
      try {
        Exercise(*field);
      } catch (const qv::core::Exception&) {
      }
      if (pdf::PDFInteractiveFormFieldCollection* kids = field->Kids())
        for (int32_t i = 0; i < kids->Count(); ++i) pending.push_back(kids->Items(i));
    }
    // The form model over the fields: values cleared and reset, data exported and read
    // back, the first field flattened.
    pdf::PDFForm model(document);
    model.ClearValues();
    model.Reset();
    qv::core::MemoryStream data;
    model.SaveDataToStream(data, pdf::PDFFormDataFormat::dfXFDF);
    qv::core::MemoryStream back(data.Data().data(), data.Data().size());
    model.LoadDataFromStream(back);
    if (model.FieldCount() > 0) model.Flatten(model.FieldNames().front());
    model.Refresh();
    if (form.Fields().Count() > 0) form.Delete(form.Fields().Items(0), true);
    qv::core::MemoryStream saved;
    document.SaveToStream(saved);
    pdf::PDFDocument copy;
    qv::core::MemoryStream input(saved.Data().data(), saved.Data().size());
    copy.LoadFromStream(input);
    (void)copy.Catalog()->Form().Fields().Count();
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
