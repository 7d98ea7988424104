// The status of every signing operation and its text: the texts are report messages
// registered by the value's name, so a translation can replace them.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::report {

enum class SignatureSatus : uint8_t {
  ssOK,
  ssMessageFileNotSpecified,
  ssMessageFileNotFound,
  ssStoreHandleWasNotGot,
  ssCertificateNotFound,
  ssReadMessageDataFailed,
  ssCryptSignMessageFailed,
  ssSaveSignatureFailed,
  ssWrongLen,
  ssCertGetCertificateChainFailed,
  ssCertificateFileNotSpecified,
  ssCertificateFileNotFound,
  ssCryptoAPICADES_X_LONG_TYPE_1,
  ssWrongTSAURL,
  ssCryptMsgOpenToDecodeFailed,
  ssCryptMsgUpdateFailed,
  ssCryptMsgGetParamFailed,
  ssCryptRetrieveTimeStampFailed,
  ssCryptEncodeObjectFailed,
  ssCryptMsgControlFailed,
  ssCadesSignMessageFailed,
  ssCadesFreeBlobFailed,
  ssCadesEnhanceMessageFailed,
  ssCryptoProSDKNotFound,
  ssCadesSignMessageNotFound,
  ssCadesEnhanceMessageNotFound,
  ssCadesFreeBlobNotFound,
  ssWrongPassword,
  ssInvalidASN1File,
  ssCantParseCertificate,
  ssPrepareSignError,
  ssSignDigestError,
  ssUnknownEncryptionAlgorithm,
  ssUnknownSertificateStructure,
  ssInvalidEncryptedData,
  ssInvalidPrivateKey,
  ssUnsupportedAlgorithm,
  ssInvalidCertificateName,
  ssRavaVodaviEngineRequireCertInPFX,
  ssRavaVodaviEngineRequireCADES_BES,
  ssCantCreateTemporaryStore,
  ssAddCertificateContextToStoreFailed,
  ssPFXExportCertStoreExFailed,
  ssCertificateNotAssigned,
  ssNotUnique,
  ssPFXFileNotSpecified,
  ssPFXFileNotFound,
};

// The value's name ("ssWrongPassword").
core::String SignatureSatusName(SignatureSatus status);
// The registered text, or "Unknown Signature Error: " and the name for a value without one.
core::String StatusText(SignatureSatus status);
// Registers the default texts (done on first use of StatusText as well).
void RegisterSignatureTexts();

}  // namespace qv::report
