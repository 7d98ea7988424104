// The record stream: header, column classes and one record per event.
#include "calendar/storage/data_controller.h"

#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/scheduler_exception.h"
#include "core/stream.h"
#include "platform/text/encoding.h"

namespace qv::cal {

namespace data_controller_detail {

// Writes the controller's records to a stream and reads them back. A header of signature, column
// count, column class names and record count comes first; each record then has a text marker, an
// absent flag, its ID and, per column, a null flag with the value behind it. SaveToStream and
// LoadFromStream walk this layout in the same order, with WriteValue and ReadValue as their
// counterparts for a single value, so a change to one side needs the same change to the other.
constexpr std::string_view kStreamSignature = "DataController1";
// Both markers are six bytes long, the distance LoadFromStream skips by number. SaveToStream
// writes this one alone.
constexpr std::string_view kUnicodeMarker = "QVUFMT";
constexpr std::string_view kAnsiMarker = "QVAFMT";

[[noreturn]] void RaiseInvalidStreamFormat() {
  throw InvalidDataControllerOperation(CalendarText(u"scxInvalidStreamFormat"));
}

// Uses code page 1252 whatever the machine's locale, so the same bytes give the same text
// everywhere.
String DecodeAnsi(const std::string& bytes) {
  return platform::text::Encoding::GetEncoding(1252).GetString(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Whether a stored value already has the kind its column writes (the usual case: values
// are coerced when they are written into a record).
bool HasColumnKind(const core::Variant& v, ValueType type) {
  using core::VariantType;
  switch (type) {
    case ValueType::String:
    case ValueType::WideString:
      return v.Type() == VariantType::String;
    case ValueType::Integer:
      return v.Type() == VariantType::Integer;
    case ValueType::DateTime:
      return v.Type() == VariantType::Date;
    case ValueType::Variant:
    case ValueType::FMTBcd:
    case ValueType::SQLTimeStamp:
      return true;
    default:
      return false;
  }
}

// Expects a value that is neither empty nor null, since SaveToStream has flagged those. The
// coerced copy is declared outside the condition because v may refer to it until the end.
void WriteValue(ByteWriter& out, ValueType type, const core::Variant& stored) {
  core::Variant coerced;
  const bool direct = HasColumnKind(stored, type);
  if (!direct) coerced = CoerceToValueType(stored, type);
  const core::Variant& v = direct ? stored : coerced;
  switch (type) {
    case ValueType::String:
    case ValueType::WideString:
      out.String16(v.AsString());
      break;
    case ValueType::Smallint:
      out.I16(v.AsInt16());
      break;
    case ValueType::Word: {
      // Keeps the low 16 bits and writes the low byte first: 0x1234 goes out as 0x34, 0x12.
      const auto w = static_cast<uint16_t>(v.AsInteger());
      out.U8(uint8_t(w));
      out.U8(uint8_t(w >> 8));
      break;
    }
    case ValueType::Integer:
      out.I32(v.AsInteger());
      break;
    case ValueType::LargeInt:
      out.I64(v.AsInt64());
      break;
    case ValueType::Boolean:
      out.U8(v.AsBoolean() ? 1 : 0);
      break;
    case ValueType::Single:
      out.F32(v.AsSingle());
      break;
    case ValueType::Float:
      out.Extended(v.AsDouble());
      break;
    case ValueType::Currency:
      out.I64(v.AsCurrency());
      break;
    case ValueType::DateTime:
      out.F64(v.AsDate());
      break;
    case ValueType::BLOB:
      out.String8(v.AsByteString());
      break;
    // The column type does not fix the value's kind here, so the kind has to travel with the
    // value.
    case ValueType::Variant:
    case ValueType::FMTBcd:
    case ValueType::SQLTimeStamp:
      WriteTaggedVariant(out, v);
      break;
    // Nothing follows the null flag; ReadValue consumes nothing for this type either, which keeps
    // the two in step.
    case ValueType::Object:
      break;
  }
}

// The unicode flag matters for String columns alone: 16-bit text when set, code page 1252 bytes
// otherwise. WideString columns read the same way in both cases.
core::Variant ReadValue(ByteReader& in, ValueType type, bool unicode) {
  switch (type) {
    case ValueType::String:
      return unicode ? core::Variant(in.String16()) : core::Variant(DecodeAnsi(in.String8()));
    case ValueType::WideString:
      return core::Variant(in.String16());
    case ValueType::Smallint:
      return core::Variant::FromInt16(in.I16());
    case ValueType::Word:
      return core::Variant(static_cast<int32_t>(in.U16()));
    case ValueType::Integer:
      return core::Variant(in.I32());
    case ValueType::LargeInt:
      return core::Variant(in.I64());
    case ValueType::Boolean:
      return core::Variant(in.U8() != 0);
    case ValueType::Single:
      return core::Variant::FromSingle(in.F32());
    case ValueType::Float:
      return core::Variant(in.Extended());
    case ValueType::Currency:
      return core::Variant::FromCurrency(in.I64());
    case ValueType::DateTime:
      return core::Variant::FromDate(in.F64());
    case ValueType::BLOB:
      return core::Variant::FromByteString(in.String8());
    case ValueType::Variant:
    case ValueType::FMTBcd:
    case ValueType::SQLTimeStamp:
      return ReadTaggedVariant(in);
    case ValueType::Object:
      return core::Variant();
  }
  return core::Variant();
}

}  // namespace data_controller_detail

namespace dcd = data_controller_detail;

int32_t DataController::AppendRecord(std::unique_ptr<EventRecord> record) {
  records_.push_back(std::move(record));
  return RecordCount() - 1;
}

std::unique_ptr<EventRecord> DataController::RemoveRecord(int32_t index) {
  // Throws on a bad index, a negative one included, before the unchecked erase can run. Later
  // records move down by one.
  auto record = std::move(records_.at(size_t(index)));
  records_.erase(records_.begin() + index);
  return record;
}

void DataController::SaveToStream(core::Stream& stream) {
  ByteWriter out;
  out.String8(dcd::kStreamSignature);
  const int32_t columns = owner_->FieldCount();
  out.I32(columns);
  std::vector<ValueType> types;
  for (int32_t i = 0; i < columns; ++i) {
    types.push_back(owner_->GetField(i)->GetValueType());
    out.String8(ValueTypeClassName(types.back()));
  }
  out.I32(RecordCount());
  for (const auto& record : records_) {
    // Goes before the absent flag, so a null record has a marker as well.
    out.Bytes(dcd::kUnicodeMarker);
    if (!record) {
      out.U8(1);
      continue;
    }
    out.U8(0);
    out.I32(record->RecordID);
    for (int32_t c = 0; c < columns; ++c) {
      // A record with fewer values than columns is padded: 3 values in 5 columns give two null
      // flags at the end.
      const core::Variant& v =
          size_t(c) < record->Values.size() ? record->Values[size_t(c)] : core::Variant();
      // Empty and null share one flag, so an empty value is null after loading.
      if (v.IsEmpty() || v.IsNull()) {
        out.U8(1);
        continue;
      }
      out.U8(0);
      // A value its column cannot take becomes a write error. The bytes so far sit in the local
      // writer, so the stream is still untouched.
      try {
        dcd::WriteValue(out, types[size_t(c)], v);
      } catch (const core::InvalidCastException&) {
        RaiseStreamWriteError();
      }
    }
  }
  stream.WriteBuffer(out.Data().data(), static_cast<int64_t>(out.Data().size()));
}

void DataController::LoadFromStream(core::Stream& stream) {
  // ReadToEnd also takes in whatever follows the records, so the start is kept to work out where
  // they end.
  const int64_t start = stream.Position();
  const std::vector<uint8_t> bytes = stream.ReadToEnd();
  ByteReader in(bytes.data(), bytes.size());
  if (in.String8() != dcd::kStreamSignature) dcd::RaiseInvalidStreamFormat();
  const int32_t columns = owner_->FieldCount();
  if (in.I32() != columns) dcd::RaiseInvalidStreamFormat();
  std::vector<ValueType> types;
  for (int32_t i = 0; i < columns; ++i) {
    types.push_back(owner_->GetField(i)->GetValueType());
    if (in.String8() != ValueTypeClassName(types.back())) dcd::RaiseInvalidStreamFormat();
  }
  const int32_t count = in.I32();
  // Every record takes at least its absent flag.
  if (count < 0 || size_t(count) > in.Left()) RaiseStreamReadError();
  std::vector<std::unique_ptr<EventRecord>> records;
  records.reserve(size_t(count));
  for (int32_t r = 0; r < count; ++r) {
    bool unicode = false;
    if (in.StartsWith(dcd::kUnicodeMarker)) {
      unicode = true;
      in.Seek(in.Position() + 6);
    } else if (in.StartsWith(dcd::kAnsiMarker)) {
      in.Seek(in.Position() + 6);
    }
    if (in.U8() == 1) {
      records.push_back(nullptr);
      continue;
    }
    auto record = std::make_unique<EventRecord>();
    record->RecordID = in.I32();
    record->Values.resize(size_t(columns));
    for (int32_t c = 0; c < columns; ++c) {
      if (in.U8() != 0) {
        record->Values[size_t(c)] = core::Variant::Null();
        continue;
      }
      record->Values[size_t(c)] = dcd::ReadValue(in, types[size_t(c)], unicode);
    }
    records.push_back(std::move(record));
  }
  // Done after all parsing, so a stream that fails halfway leaves the old records in place.
  records_ = std::move(records);
  // Leaves the stream just behind the last record: from 100, with 40 bytes parsed, it stands at
  // 140.
  stream.SetPosition(start + static_cast<int64_t>(in.Position()));
}

}  // namespace qv::cal
