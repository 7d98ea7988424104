// The payment presets of the two-dimensional barcode object: the Swiss QR bill, the
// Russian bank payment code (Sber) and the European credit transfer code (EPC). Each
// builds the QR symbol's text from its fields, report expressions evaluated whenever the
// text is asked for, sets the object up for its scheme and puts it back when removed.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/components/persistent.h"
#include "reports/model/tree/presets.h"

namespace qv::core {
class Variant;
}
namespace qv::barcode {
class BarcodeQR;
}
namespace qv::platform::fonts {
class Font;
}
namespace qv::platform::graphics {
class Picture;
}

namespace qv::report {

class Barcode2DView;

// A part of a preset: the text it adds.
class CustomPresetAttr : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TrpCustomPresetAttr"; }
  virtual core::String GetData(Report* report) = 0;
};

// What the presets share: a field's value (the expression's value as text; empty without
// a report or for an empty expression), an amount (a number, or a text that is one in
// the user's number format), and the QR symbology of an object (null for other objects
// and types, which the presets leave alone).
core::String PresetExpressionValue(Report* report, const core::String& expression);
bool PresetAmount(const core::Variant& value, double& amount);
barcode::BarcodeQR* PresetQRSymbology(Component* component);

// ---- Swiss QR bill

enum class SPAddressType : uint8_t { rfAddT_S, rfAddT_K };
enum class SPReferenceType : uint8_t { rfRT_QRR, rfRT_SCOR, rfRT_NON };

class SPCreditorInformation : public CustomPresetAttr {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String GetData(Report* report) override;
  core::String IBAN;
};

// A party of the bill: its address-type line, name, two address lines, postal code and
// town (two empty lines for a combined address) and country.
class SPPersonInfo : public CustomPresetAttr {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String GetData(Report* report) override;
  // The address-type line: AddressTypeExp's value when given, else "S" or "K".
  virtual core::String GetAddressType(Report* report);

  SPAddressType AddressType = SPAddressType::rfAddT_S;
  core::String AddressTypeExp;
  core::String Name;
  core::String AddressLine1;
  core::String AddressLine2;
  core::String PostalCode;
  core::String Town;
  core::String Country;
};

class SPCreditor : public SPPersonInfo {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// An optional party: no address type when every field is empty.
class SPUltimateInfo : public SPPersonInfo {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String GetAddressType(Report* report) override;
};

class SPUltimateCreditor : public SPUltimateInfo {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class SPUltimateDebtor : public SPUltimateInfo {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// The amount with two decimals (empty when it is no number) and the currency.
class SPPaymentAmountInfo : public CustomPresetAttr {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String GetData(Report* report) override;
  core::String Amount;
  core::String Currency;
};

class SPPaymentReference : public CustomPresetAttr {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String GetData(Report* report) override;
  SPReferenceType ReferenceTyp = SPReferenceType::rfRT_QRR;
  core::String ReferenceTypExp;
  core::String Reference;
};

// The message and the trailer "EPD" with the bill information.
class SPAdditionalInformation : public CustomPresetAttr {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String GetData(Report* report) override;
  core::String UnstructuredMessage;
  core::String BillInformation;
};

class SPAlternativeSchemes : public CustomPresetAttr {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String GetData(Report* report) override;
  core::String SchemeParameterOne;
  core::String SchemeParameterTwo;
};

// The Swiss payment code ("SPC", version "0200", coding type 1) at error level M with
// the Swiss cross in the middle. Owns its parts and the saved logo picture.
class SwissPaymentPreset : public CustomObjectPreset {
 public:
  SwissPaymentPreset();
  ~SwissPaymentPreset() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  SPCreditorInformation& CreditorInformation() const { return *creditorInformation_; }
  SPCreditor& Creditor() const { return *creditor_; }
  SPUltimateCreditor& UltimateCreditor() const { return *ultimateCreditor_; }
  SPPaymentAmountInfo& PaymentAmountInfo() const { return *paymentAmountInfo_; }
  SPUltimateDebtor& UltimateDebtor() const { return *ultimateDebtor_; }
  SPPaymentReference& PaymentReference() const { return *paymentReference_; }
  SPAdditionalInformation& AdditionalInformation() const { return *additionalInformation_; }
  SPAlternativeSchemes& AlternativeSchemes() const { return *alternativeSchemes_; }

  core::String GetData(Report* report) override;
  // Level M, UTF-8 (the coding type the text names) and the 7 mm Swiss cross as the
  // logo; only for a QR object.
  void ApplySettings(Component* component) override;
  void SaveComponentState(Component* component) override;
  // The level, the encoding and the logo picture back (the logo's size stays).
  void RestoreComponentState(Component* component) override;

 private:
  std::unique_ptr<SPCreditorInformation> creditorInformation_;
  std::unique_ptr<SPCreditor> creditor_;
  std::unique_ptr<SPUltimateCreditor> ultimateCreditor_;
  std::unique_ptr<SPPaymentAmountInfo> paymentAmountInfo_;
  std::unique_ptr<SPUltimateDebtor> ultimateDebtor_;
  std::unique_ptr<SPPaymentReference> paymentReference_;
  std::unique_ptr<SPAdditionalInformation> additionalInformation_;
  std::unique_ptr<SPAlternativeSchemes> alternativeSchemes_;
  uint8_t savedErrorLevel_ = 0;
  uint8_t savedEncoding_ = 0;
  std::unique_ptr<platform::graphics::Picture> savedLogo_;
};

// The Swiss cross as a 166 x 166 one-bit picture: a white cross of the flag's
// proportions (arms a sixth longer than wide) on a black square with a white border.
std::unique_ptr<platform::graphics::Picture> SwissCrossPicture();

// ---- Sber

enum class SberEncoding : uint8_t { ec_WIN1251, ec_UTF8, ec_KOI8_R };
enum class FieldTypesQR : uint8_t { fdExpression, fdStatic };

// One field of a part of the Sber code: its name as written and its largest accepted
// length as static text (0: no limit).
struct SberFieldSpec {
  const char16_t* Name;
  size_t Max;
};

// A part of the Sber code, with the settings SberData hands down: its fields, each
// written as a name-value pair between the ECI tokens of the encoding and ended by the
// separator (nothing for an empty value).
class SberPresetAttr : public CustomPresetAttr {
 public:
  SberEncoding Encoding() const { return encoding_; }
  char16_t Separator() const { return separator_; }
  FieldTypesQR FieldTypes() const { return fieldTypes_; }
  // Each reaches the part's own parts too.
  void SetEncoding(SberEncoding value);
  void SetSeparator(char16_t value);
  void SetFieldTypes(FieldTypesQR value);

  // The fields in output order.
  std::span<const SberFieldSpec> Fields() const { return fields_; }
  // A field's text or expression (empty for a name the part lacks).
  const core::String& Value(core::StringView name) const;
  // False, the field unchanged, for a static value over the field's limit (and for a
  // name the part lacks).
  bool SetValue(core::StringView name, const core::String& value);
  // The pairs of the fields in order.
  core::String GetData(Report* report) override;

 protected:
  explicit SberPresetAttr(std::span<const SberFieldSpec> fields);
  core::String Pair(Report* report, size_t index) const;
  const core::String& ValueAt(size_t index) const { return values_[index]; }
  bool SetValueAt(size_t index, const core::String& value);
  // A part owned by this one, which the settings reach.
  void AddPart(SberPresetAttr* part) { parts_.push_back(part); }

 private:
  std::span<const SberFieldSpec> fields_;
  std::vector<core::String> values_;
  std::vector<SberPresetAttr*> parts_;
  SberEncoding encoding_ = SberEncoding::ec_WIN1251;
  char16_t separator_ = u'|';
  FieldTypesQR fieldTypes_ = FieldTypesQR::fdExpression;
  template <class C>
  friend struct SberFieldTable;
};

// Name, PersonalAcc, BankName, BIC, CorrespAcc.
class SberPayee : public SberPresetAttr {
 public:
  SberPayee();
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class SberRequiredBankingDetails : public SberPresetAttr {
 public:
  SberRequiredBankingDetails();
  ~SberRequiredBankingDetails() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String GetData(Report* report) override;
  SberPayee& Payee() const { return *payee_; }

 private:
  std::unique_ptr<SberPayee> payee_;
};

// PayeeINN, KPP.
class SberPayeeAdditionalInfo : public SberPresetAttr {
 public:
  SberPayeeAdditionalInfo();
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// DrawerStatus, CBC, OKTMO, PaytReason, TaxPeriod, DocNo, DocDate, TaxPaytKind.
class SberDepartmentalInfo : public SberPresetAttr {
 public:
  SberDepartmentalInfo();
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// Sum, Purpose, the payee's additional information, PayerINN, the departmental
// information.
class SberAdditionalBankingDetails : public SberPresetAttr {
 public:
  SberAdditionalBankingDetails();
  ~SberAdditionalBankingDetails() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String GetData(Report* report) override;
  SberPayeeAdditionalInfo& PayeeAdditionalInfo() const { return *payeeAdditionalInfo_; }
  SberDepartmentalInfo& DepartmentalInfo() const { return *departmentalInfo_; }

 private:
  std::unique_ptr<SberPayeeAdditionalInfo> payeeAdditionalInfo_;
  std::unique_ptr<SberDepartmentalInfo> departmentalInfo_;
};

// The other details, from LastName to TechCode, without limits.
class SberOtherAdditionalBankingDetails : public SberPresetAttr {
 public:
  SberOtherAdditionalBankingDetails();
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// The header (IdFormat "ST", Version "0001", the encoding digit, the separator) and the
// three groups of details (owned); its encoding, separator and field types reach every
// part.
class SberData : public SberPresetAttr {
 public:
  SberData();
  ~SberData() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String GetData(Report* report) override;
  core::String Header() const;
  SberRequiredBankingDetails& RequiredBankingDetails() const { return *required_; }
  SberAdditionalBankingDetails& AdditionalBankingDetails() const { return *additional_; }
  SberOtherAdditionalBankingDetails& OtherAdditionalBankingDetails() const { return *other_; }

 private:
  std::unique_ptr<SberRequiredBankingDetails> required_;
  std::unique_ptr<SberAdditionalBankingDetails> additional_;
  std::unique_ptr<SberOtherAdditionalBankingDetails> other_;
};

// The Sber payment code at error level M with the graphic marker and without the text
// line.
class SberPaymentPreset : public CustomObjectPreset {
 public:
  SberPaymentPreset();
  ~SberPaymentPreset() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  SberData& GetSberData() const { return *sberData_; }
  SberRequiredBankingDetails& RequiredBankingDetails() const {
    return sberData_->RequiredBankingDetails();
  }
  SberAdditionalBankingDetails& AdditionalBankingDetails() const {
    return sberData_->AdditionalBankingDetails();
  }
  SberOtherAdditionalBankingDetails& OtherAdditionalBankingDetails() const {
    return sberData_->OtherAdditionalBankingDetails();
  }

  core::String GetData(Report* report) override;
  void ApplySettings(Component* component) override;
  void SaveComponentState(Component* component) override;
  void RestoreComponentState(Component* component) override;

 private:
  std::unique_ptr<SberData> sberData_;
  uint8_t savedErrorLevel_ = 0;
  bool savedGraphicMarker_ = false;
  bool savedShowText_ = true;
};

// ---- EPC

enum class EPCVersion : uint8_t { V1, V2 };
enum class EPCCurrency : uint8_t { EUR };
enum class EPCTypeRemittance : uint8_t { iref, itext };
enum class EPCHintType : uint8_t { htEPCNone, htEPCLeft, htEPCRight, htEPCTop, htEPCBottom };

class EPCPMoney : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TrpEPCPMoney"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  EPCCurrency Currency = EPCCurrency::EUR;
  core::String Amount = u"0.01";
};

class EPCPRemittance : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TrpEPCPRemittance"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  EPCTypeRemittance TypeRemittance = EPCTypeRemittance::itext;
  core::String Value;
};

class EPCPaymentPreset;

// The rounded frame with an optional caption drawn around the symbol. Owns the caption
// font (Arial, 8 points).
class EPCDrawOptions : public platform::components::Persistent {
 public:
  explicit EPCDrawOptions(EPCPaymentPreset* preset);
  ~EPCDrawOptions() override;
  core::String ClassName() const override { return u"TrpEPCDrawOptions"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  uint32_t FrameColor() const { return frameColor_; }
  void SetFrameColor(uint32_t value) { frameColor_ = value; }
  uint32_t FillColor() const { return fillColor_; }
  void SetFillColor(uint32_t value) { fillColor_ = value; }
  const core::String& Hint() const { return hint_; }
  void SetHint(const core::String& value) { hint_ = value; }
  const core::String& HintExpression() const { return hintExpression_; }
  void SetHintExpression(const core::String& value) { hintExpression_ = value; }
  // Writing the type, the width or the visibility applies the preset's settings again.
  EPCHintType HintType() const { return hintType_; }
  void SetHintType(EPCHintType value);
  int32_t FrameWidth() const { return frameWidth_; }
  // Values below 1 become 1.
  void SetFrameWidth(int32_t value);
  bool FrameVisible() const { return frameVisible_; }
  void SetFrameVisible(bool value);
  platform::fonts::Font& Font() const { return *font_; }

  // The margin the frame needs around the symbol, in pixels: 0 when hidden, else
  // 2 x FrameWidth + 1 and the caption's height when there is one.
  int32_t CalcQuietZone() const;
  // The frame and caption into `area` (nothing when hidden).
  void Draw(platform::graphics::Canvas& canvas, const core::Rect& area, long double scaleY) const;

 private:
  EPCPaymentPreset* preset_;
  uint32_t frameColor_ = 0x000000;
  uint32_t fillColor_ = 0xFFFFFF;
  core::String hint_;
  core::String hintExpression_;
  EPCHintType hintType_ = EPCHintType::htEPCNone;
  int32_t frameWidth_ = 1;
  bool frameVisible_ = false;
  std::unique_ptr<platform::fonts::Font> font_;
};

// The European credit transfer code ("BCD", "SCT"), its fields checked as the text is
// built, at error level M without the text line, with the frame of its draw options.
class EPCPaymentPreset : public CustomObjectPreset {
 public:
  EPCPaymentPreset();
  ~EPCPaymentPreset() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  const core::String& ServiceTag() const { return serviceTag_; }
  const core::String& Identification() const { return identification_; }
  EPCVersion Version = EPCVersion::V1;
  core::String BIC;
  core::String Name;
  core::String IBAN;
  core::String Purpose;
  core::String Information;
  EPCPMoney& Money() const { return *money_; }
  EPCPRemittance& Remittance() const { return *remittance_; }
  EPCDrawOptions& DrawOptions() const { return *drawOptions_; }
  Barcode2DView* Owner() const { return owner_; }

  // Raises core::Exception with the first failing field's message.
  core::String GetData(Report* report) override;
  // Level M, UTF-8 (the character set the text names), the frame's room as the object's
  // margin, no text line; the object becomes the owner.
  void ApplySettings(Component* component) override;
  void SaveComponentState(Component* component) override;
  // The level, the encoding, the text line and the margin back; the owner is forgotten.
  void RestoreComponentState(Component* component) override;
  void UpdateSettings();
  void BeginDraw(platform::graphics::Canvas& canvas, const foundation::RectF& area,
                 long double scaleX, long double scaleY, long double offsetX,
                 long double offsetY) override;

 private:
  core::String serviceTag_ = u"BCD";
  core::String identification_ = u"SCT";
  std::unique_ptr<EPCPMoney> money_;
  std::unique_ptr<EPCPRemittance> remittance_;
  std::unique_ptr<EPCDrawOptions> drawOptions_;
  Barcode2DView* owner_ = nullptr;
  uint8_t savedErrorLevel_ = 0;
  uint8_t savedEncoding_ = 0;
  bool savedShowText_ = true;
  int32_t savedQuietZone_ = 0;
};

// Registers the three presets with the class registry and appends them to the preset
// classes of the two-dimensional barcode object (once).
void RegisterPaymentPresets();

}  // namespace qv::report
