// The XLSX and XLTX format classes.
#include "spreadsheet/formats/xlsx/xlsx_format.h"

#include "core/exception.h"
#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "spreadsheet/formats/xlsx/xlsx_reader.h"
#include "spreadsheet/formats/xlsx/xlsx_writer.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

namespace {
// The password MS-OFFCRYPTO defines for files encrypted without one of the user's.
constexpr char16_t kDefaultPassword[] = u"VelvetSweatshop";
}  // namespace

// The function-local static is built on the first call, with initialisation the language makes
// thread-safe, and the same object is returned from then on. Callers hold a reference and must not
// delete it.
const SpreadSheetXLSXFormat& SpreadSheetXLSXFormat::Instance() {
  static const SpreadSheetXLSXFormat format;
  return format;
}

const SpreadSheetXLTXFormat& SpreadSheetXLTXFormat::Instance() {
  static const SpreadSheetXLTXFormat format;
  return format;
}

// Probes for the encrypted container first and for a plain package second. An exception from
// either probe counts as "not this format" instead of reaching the caller.
bool SpreadSheetXLSXFormat::CanReadFromStream(core::Stream& stream) const {
  const int64_t position = stream.Position();
  bool ok = false;
  try {
    ok = platform::crypto::OLECryptoContainer::IsOurStream(stream);
    if (!ok) {
      // The package check has to start where the container check did, wherever that check left the
      // position.
      stream.Seek(position, core::SeekOrigin::Begin);
      // The reader gets no workbook because it exists only for CheckPackage. It is destroyed at
      // the end of this block, before the position is restored below.
      SpreadSheetXLSXReader reader(nullptr, stream);
      // Errors, warnings and hints are all masked, so that probing a foreign file reports nothing.
      reader.IgnoreMessages = static_cast<SpreadSheetMessageTypes>(
          static_cast<uint8_t>(SpreadSheetMessageType::ssmtError) |
          static_cast<uint8_t>(SpreadSheetMessageType::ssmtWarning) |
          static_cast<uint8_t>(SpreadSheetMessageType::ssmtHint));
      ok = reader.CheckPackage();
    }
  } catch (const std::exception&) {
    ok = false;
  }
  // Standing after the try block, this runs whether the probe succeeded, failed or threw.
  stream.Seek(position, core::SeekOrigin::Begin);
  return ok;
}

std::unique_ptr<SpreadSheetFormatSettings> SpreadSheetXLSXFormat::CreateFormatSettings() const {
  return std::make_unique<SpreadSheetFormatSettings>();
}

std::unique_ptr<SpreadSheetCustomReader> SpreadSheetXLSXFormat::CreateReader(
    CustomSpreadSheet* book, core::Stream& stream) const {
  std::unique_ptr<core::MemoryStream> decrypted;
  String password = book->Password;
  // Offers the default password before troubling the user. With "abc" stored in the book, the
  // first call swaps in the default and returns true; the second finds the default already there,
  // clears it and returns what RequestPassword answers.
  const auto ask = [book](String& current) {
    if (current != kDefaultPassword) {
      current = kDefaultPassword;
      return true;
    }
    current.clear();
    return book->RequestPassword(current);
  };
  bool encrypted = false;
  uint32_t encryptorID = 0;
  try {
    encrypted = platform::crypto::OLECryptoContainer::Decrypt(stream, decrypted, password, ask, 2,
                                                              &encryptorID);
  } catch (const platform::crypto::OLECryptoContainerError& e) {
    // A wrong password or a damaged container; a cancelled prompt aborts as it is.
    throw SpreadSheetReaderError(e.Message());
  } catch (const core::IOException& e) {
    // The compound file around the encrypted package is damaged or cut short.
    throw SpreadSheetReaderError(e.Message());
  }
  // A plain package is read straight from the caller's stream, and the book's password and
  // encryptor stay untouched.
  if (!encrypted) return std::make_unique<SpreadSheetXLSXReader>(book, stream);
  // The password that opened the file and its method stay for the next save.
  book->Password = password;
  book->PasswordEncryptorID = encryptorID;
  // The reader must be built before the move: afterwards `decrypted` is null and could not be
  // dereferenced. Moving the pointer does not move the stream object, so a reference to it stays
  // valid while the reader owns it.
  auto reader = std::make_unique<SpreadSheetXLSXReader>(book, *decrypted);
  reader->TakeStream(std::move(decrypted));
  return reader;
}

std::unique_ptr<SpreadSheetCustomWriter> SpreadSheetXLSXFormat::CreateWriter(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetXLSXWriter>(book, stream);
}

// Only the writer differs for templates; reading, probing and settings are inherited from the
// workbook format.
std::unique_ptr<SpreadSheetCustomWriter> SpreadSheetXLTXFormat::CreateWriter(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetXLTXWriter>(book, stream);
}

}  // namespace qv::sheet
