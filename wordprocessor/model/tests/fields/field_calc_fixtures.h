// Test kinds of fields and a full model whose main story holds field codes. The kinds are
// registered under words of their own, so that kinds registered by the program stay apart.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "core/variant.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/fields/calculated_field_base.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_calculator.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp::test {

// What the value of a test kind is made of: its first argument as text, as a number, as
// a date-time serial or as the content of a result model; or one of the shared values.
enum class TestValueKind { Text, Number, Date, Model, Null, Invalid, Throw };

// A kind answering the given type word, mail-merge type and update types, with the value
// its first argument gives. Counts how often the prepare hook ran on it.
class TestFieldKind : public CalculatedFieldBase {
 public:
  struct Shape {
    const char16_t* TypeName;
    TestValueKind Value;
    FieldMailMergeTypes MailMergeType{FieldMailMergeType::NonMailMerge};
    UpdateFieldOperationTypes Allowed{UpdateFieldOperationType::Normal};
    bool CanPrepare = false;
    // Also allowed for Load while the load options update DATE fields.
    bool LoadWithDateOption = false;
  };

  explicit TestFieldKind(Shape shape) : shape_(shape) {}

  core::String GetFieldTypeName() const override { return shape_.TypeName; }
  const FieldSwitchSet& GetSwitchesWithArgument() const override {
    static const FieldSwitchSet* const switches =
        new FieldSwitchSet(CreateSwitchesWithArgument({u"l", u"n"}));
    return *switches;
  }
  bool CanUseSwitchWithoutArgument(core::StringView fieldSwitch) const override {
    return fieldSwitch == u"\\n";
  }
  FieldMailMergeTypes GetMailMergeType() const override { return shape_.MailMergeType; }
  bool CanPrepare() const override { return shape_.CanPrepare; }
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const override {
    UpdateFieldOperationTypes result = shape_.Allowed;
    if (shape_.LoadWithDateOption && options && options->UpdateDateField())
      result.Include(UpdateFieldOperationType::Load);
    return result;
  }
  void BeforeCalculateFields(PieceTable*, Field&) override { ++prepared_; }

  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* pieceTable, MailMergeDataMode,
                                                 Field&) override {
    const core::String argument = Switches()->GetArgumentAsString(0);
    double number = 0;
    switch (shape_.Value) {
      case TestValueKind::Text:
        // A prepared kind tells so.
        return New(core::Variant(prepared_ > 0 ? u"prepared" : argument));
      case TestValueKind::Number:
        EXPECT_TRUE(core::TryStrToFloat(argument, number, u'.'));
        return New(core::Variant(number));
      case TestValueKind::Date:
        EXPECT_TRUE(core::TryStrToFloat(argument, number, u'.'));
        return New(core::Variant::FromDate(number));
      case TestValueKind::Model: {
        std::unique_ptr<DocumentModel> model = pieceTable->DocumentModel()->GetFieldResultModel();
        model->MainPieceTable()->InsertText(0, argument);
        return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(model)));
      }
      case TestValueKind::Null:
        return NullFieldValue();
      case TestValueKind::Invalid:
        return InvalidFieldValue();
      case TestValueKind::Throw:
        RaiseInternalError();
    }
    return NullFieldValue();
  }

 private:
  static CalculatedFieldValuePtr New(core::Variant value) {
    return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(value)));
  }

  Shape shape_;
  int prepared_ = 0;
};

// The words: XTEXT, XNUMBER, XDATE, XMODEL, XNULL, XINVALID, XTHROW (all update types),
// XMERGE (a merge kind answering MERGEFIELD), XSHAPE (answering SHAPE), XDOCVAR (answering
// DOCVARIABLE, all update types), XPREP (prepares, Normal only), XLOADDATE (Normal, and
// Load with the DATE load option).
inline void RegisterTestFieldKinds() {
  using K = TestValueKind;
  const TestFieldKind::Shape shapes[] = {
      {u"XTEXT", K::Text, {FieldMailMergeType::NonMailMerge}, kAllUpdateFieldOperationTypes},
      {u"XNUMBER", K::Number, {FieldMailMergeType::NonMailMerge}, kAllUpdateFieldOperationTypes},
      {u"XDATE", K::Date, {FieldMailMergeType::NonMailMerge}, kAllUpdateFieldOperationTypes},
      {u"XMODEL", K::Model, {FieldMailMergeType::NonMailMerge}, kAllUpdateFieldOperationTypes},
      {u"XNULL", K::Null, {FieldMailMergeType::NonMailMerge}, kAllUpdateFieldOperationTypes},
      {u"XINVALID", K::Invalid, {FieldMailMergeType::NonMailMerge}, kAllUpdateFieldOperationTypes},
      {u"XTHROW", K::Throw, {FieldMailMergeType::NonMailMerge}, kAllUpdateFieldOperationTypes},
      {u"MERGEFIELD", K::Text, {FieldMailMergeType::MailMerge}, kAllUpdateFieldOperationTypes},
      {u"SHAPE", K::Text, {FieldMailMergeType::NonMailMerge}, kAllUpdateFieldOperationTypes},
      {u"DOCVARIABLE",
       K::Text,
       {FieldMailMergeType::NonMailMerge, FieldMailMergeType::MailMerge},
       kAllUpdateFieldOperationTypes},
      {u"XPREP",
       K::Text,
       {FieldMailMergeType::NonMailMerge},
       {UpdateFieldOperationType::Normal},
       true},
      {u"XLOADDATE",
       K::Text,
       {FieldMailMergeType::NonMailMerge},
       {UpdateFieldOperationType::Normal},
       false,
       true},
  };
  const char16_t* const words[] = {u"XTEXT",  u"XNUMBER",  u"XDATE",  u"XMODEL",
                                   u"XNULL",  u"XINVALID", u"XTHROW", u"XMERGE",
                                   u"XSHAPE", u"XDOCVAR",  u"XPREP",  u"XLOADDATE"};
  for (size_t i = 0; i < std::size(shapes); ++i) {
    const TestFieldKind::Shape shape = shapes[i];
    FieldCalculatorService::FieldTypes::Register(
        words[i], [shape] { return std::make_unique<TestFieldKind>(shape); });
  }
}

// A data service whose bound mode the test sets.
class TestFieldDataService : public IFieldDataService {
 public:
  explicit TestFieldDataService(bool bound) : bound_(bound) {}
  bool BoundMode() const override { return bound_; }
  core::Variant GetFieldValue(MailMergeProperties&, const core::String&, bool, MailMergeDataMode,
                              PieceTable*, Field*) override {
    return {};
  }

 private:
  bool bound_;
};

// The text of a model's main story without its paragraph marks.
inline core::String MainStoryTextWithoutMarks(DocumentModel& model) {
  core::String text;
  for (const char16_t c : FullModel::Text(*model.MainPieceTable()))
    if (c != u'\r' && c != u'\n') text += c;
  return text;
}

// The plain text of a model's main story (its paragraph marks left out), as the text
// writer gives it.
class MainStoryTextExporter : public IDocumentExporter {
 public:
  const FileDialogFilter& Filter() const override { return filter_; }
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::PlainText; }
  std::unique_ptr<DocumentExporterOptions> SetupSaving() override {
    return std::make_unique<PlainTextDocumentExporterOptions>();
  }
  bool SaveDocument(DocumentModel& model, core::Stream& stream,
                    IExporterOptions& options) override {
    const core::String text = MainStoryTextWithoutMarks(model);
    const platform::text::Encoding* encoding = options.GetActualEncoding();
    if (!encoding) encoding = &platform::text::Encoding::Default();
    const std::vector<uint8_t> bytes = encoding->GetBytes(text);
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    return true;
  }

 private:
  FileDialogFilter filter_{u"Text", {u"txt"}};
};

// A model in US English formats whose main story gets one field per code, each with the
// result "old".
class FieldCalcFixture : public ::testing::Test {
 protected:
  FieldCalcFixture() {
    platform::text::SetUserLocaleId(1033);
    RegisterTestFieldKinds();
    // The double replaces whatever writer is registered (a second registration is ignored).
    ExportFileFormats::UnregisterFormat(RichTextDocumentFormat::PlainText);
    ExportFileFormats::RegisterFormat(RichTextDocumentFormat::PlainText,
                                      [] { return std::make_shared<MainStoryTextExporter>(); });
  }
  ~FieldCalcFixture() override {
    ExportFileFormats::UnregisterFormat(RichTextDocumentFormat::PlainText);
    platform::text::SetUserLocaleId(0);
  }

  Field* AddField(const core::String& code, const core::String& result = u"old") {
    const int32_t start = story->DocumentEndLogPosition();
    story->InsertText(start, code + result + u" ");
    const int32_t end = start + static_cast<int32_t>(code.size());
    return story->CreateFieldWithResult(start, end, false, static_cast<int32_t>(result.size()));
  }
  FieldCalculatorService& Service() const {
    auto* service =
        dynamic_cast<FieldCalculatorService*>(model.GetService<IFieldCalculatorService>().get());
    EXPECT_NE(service, nullptr);
    return *service;
  }
  std::unique_ptr<CalculateFieldResult> Calculate(
      Field* field, UpdateFieldOperationType type = UpdateFieldOperationType::Normal) {
    return Service().CalculateField(story, *field, type, MailMergeDataMode::None);
  }
  void SetDataService(std::shared_ptr<IFieldDataService> service) {
    model.RemoveService<IFieldDataService>();
    if (service) model.AddService<IFieldDataService>(std::move(service));
  }

  mutable FullModel model;
  PieceTable* story = model.Main();
};

}  // namespace qv::wp::test
