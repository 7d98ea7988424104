/*
 * Turns a signing status into its name and into a text for the user. The numeric value indexes a
 * table of names, and the name in turn is the key under which the text is looked up among the
 * report messages. Default texts are registered from a second table, which also carries labels
 * that belong to no status value. StatusText runs the registration itself, so callers need no
 * set-up call before it. A value without a name or a text still yields a readable string instead
 * of an error.
 */
#include "reports/export/pdf/signature_status.h"

#include <array>

#include "reports/export/common/filter_registration.h"
#include "reports/foundation/resources.h"

namespace qv::report {

namespace {

// Indexed by the numeric value of SignatureSatus, so the order must match the enum exactly: ssOK
// is 0, ssWrongPassword is 27 and ssPFXFileNotFound is 46. A name inserted at a different place
// than in the enum would shift the names after it, and with them the texts StatusText finds. A new
// value needs the count of 47 raised as well; raising it without adding the name would leave a
// null pointer at the end. The spelling matters too, since the same strings are the keys in
// kSignatureTexts.
constexpr std::array<const char16_t*, 47> kStatusNames = {
    u"ssOK",
    u"ssMessageFileNotSpecified",
    u"ssMessageFileNotFound",
    u"ssStoreHandleWasNotGot",
    u"ssCertificateNotFound",
    u"ssReadMessageDataFailed",
    u"ssCryptSignMessageFailed",
    u"ssSaveSignatureFailed",
    u"ssWrongLen",
    u"ssCertGetCertificateChainFailed",
    u"ssCertificateFileNotSpecified",
    u"ssCertificateFileNotFound",
    u"ssCryptoAPICADES_X_LONG_TYPE_1",
    u"ssWrongTSAURL",
    u"ssCryptMsgOpenToDecodeFailed",
    u"ssCryptMsgUpdateFailed",
    u"ssCryptMsgGetParamFailed",
    u"ssCryptRetrieveTimeStampFailed",
    u"ssCryptEncodeObjectFailed",
    u"ssCryptMsgControlFailed",
    u"ssCadesSignMessageFailed",
    u"ssCadesFreeBlobFailed",
    u"ssCadesEnhanceMessageFailed",
    u"ssCryptoProSDKNotFound",
    u"ssCadesSignMessageNotFound",
    u"ssCadesEnhanceMessageNotFound",
    u"ssCadesFreeBlobNotFound",
    u"ssWrongPassword",
    u"ssInvalidASN1File",
    u"ssCantParseCertificate",
    u"ssPrepareSignError",
    u"ssSignDigestError",
    u"ssUnknownEncryptionAlgorithm",
    u"ssUnknownSertificateStructure",
    u"ssInvalidEncryptedData",
    u"ssInvalidPrivateKey",
    u"ssUnsupportedAlgorithm",
    u"ssInvalidCertificateName",
    u"ssRavaVodaviEngineRequireCertInPFX",
    u"ssRavaVodaviEngineRequireCADES_BES",
    u"ssCantCreateTemporaryStore",
    u"ssAddCertificateContextToStoreFailed",
    u"ssPFXExportCertStoreExFailed",
    u"ssCertificateNotAssigned",
    u"ssNotUnique",
    u"ssPFXFileNotSpecified",
    u"ssPFXFileNotFound",
};

// The values with a text (all but ssOK), with the certificate description labels.
constexpr core::ResourceStringEntry kSignatureTexts[] = {
    {u"ssMessageFileNotSpecified", u"Message file not specified"},
    {u"ssMessageFileNotFound", u"Message file not found"},
    {u"ssStoreHandleWasNotGot", u"Certificate store won't open"},
    {u"ssCertificateNotFound", u"Certificate not found"},
    {u"ssReadMessageDataFailed", u"Read message data failed"},
    {u"ssCryptSignMessageFailed", u"CryptSignMessage() failed. Possibly wrong password."},
    {u"ssSaveSignatureFailed", u"Save signature failed"},
    {u"ssWrongLen", u"Signature length calculation error"},
    {u"ssCertGetCertificateChainFailed", u"CertGetCertificateChain() failed"},
    {u"ssCertificateFileNotSpecified", u"Certificate file not specified"},
    {u"ssCertificateFileNotFound", u"Certificate file not found"},
    {u"ssCryptoAPICADES_X_LONG_TYPE_1",
     u"This signature method does not support CADES_X_LONG_TYPE_1"},
    {u"ssWrongTSAURL", u"Wrong TSA URL"},
    {u"ssCryptMsgOpenToDecodeFailed", u"CryptMsgOpenToDecode() failed"},
    {u"ssCryptMsgUpdateFailed", u"CryptMsgUpdate() failed"},
    {u"ssCryptMsgGetParamFailed", u"CryptMsgGetParam() failed"},
    {u"ssCryptRetrieveTimeStampFailed", u"CryptRetrieveTimeStamp() failed"},
    {u"ssCryptEncodeObjectFailed", u"CryptEncodeObject() failed"},
    {u"ssCryptMsgControlFailed", u"CryptMsgControl() failed"},
    {u"ssCadesSignMessageFailed", u"CadesSignMessage() failed"},
    {u"ssCadesFreeBlobFailed", u"CadesFreeBlob() failed"},
    {u"ssCadesEnhanceMessageFailed", u"CadesEnhanceMessage() failed"},
    {u"ssCryptoProSDKNotFound", u"CryptoProSDK not found"},
    {u"ssCadesSignMessageNotFound", u"CadesSignMessage not found"},
    {u"ssCadesEnhanceMessageNotFound", u"CadesEnhanceMessage not found"},
    {u"ssCadesFreeBlobNotFound", u"CadesFreeBlob not found"},
    {u"ssWrongPassword", u"Wrong password"},
    {u"ssInvalidASN1File", u"Invalid certificate file"},
    {u"ssCantParseCertificate", u"Can't parse certificate"},
    {u"ssPrepareSignError", u"Prepare signature error"},
    {u"ssSignDigestError", u"Signature digest error"},
    {u"ssUnknownEncryptionAlgorithm", u"Unknown encryption algorithm"},
    {u"ssUnknownSertificateStructure", u"Unknown certificate structure"},
    {u"ssInvalidEncryptedData", u"Invalid encrypted data"},
    {u"ssInvalidPrivateKey", u"Invalid private key"},
    {u"ssUnsupportedAlgorithm", u"Unsupported algorithm"},
    {u"ssInvalidCertificateName", u"Invalid certificate name"},
    {u"ssRavaVodaviEngineRequireCertInPFX",
     u"The RavaVodavi engine requires certificates in a PFX file"},
    {u"ssRavaVodaviEngineRequireCADES_BES",
     u"The RavaVodavi engine only supports the CADES_BES format"},
    {u"ssCantCreateTemporaryStore", u"Can't create temporary store"},
    {u"ssAddCertificateContextToStoreFailed", u"CertAddCertificateContextToStore() failed"},
    {u"ssPFXExportCertStoreExFailed", u"PFXExportCertStoreEx() failed"},
    {u"ssCertificateNotAssigned", u"Certificate not assigned"},
    {u"ssNotUnique", u"Multiple certificates match your search criteria"},
    {u"ssPFXFileNotSpecified", u"PFX file not specified"},
    {u"ssPFXFileNotFound", u"PFX file not found"},
    {u"cdCertificateNotAssigned", u"<Certificate not assigned>"},
    {u"cdValidity", u"Validity"},
    {u"8752", u"PFX file"},
    {u"8755", u"Subject"},
    {u"8756", u"Issuer"},
    {u"cdSelfSigned", u"Self-signed"},
    {u"sdFormat", u"Format"},
    {u"sdMethod", u"Method"},
    {u"sdDetached", u"Detached"},
    {u"sdAttached", u"Attached"},
    {u"sdChain", u"Certificate chain"},
};

}  // namespace

// Hands over the status texts together with the certificate and signature labels, so code that
// needs only a label such as "cdValidity" can call this without asking for a status first.
void RegisterSignatureTexts() {
  // Being static, the same flag is passed at each call, which is what lets repeated calls from
  // StatusText register the table just once.
  static std::once_flag once;
  RegisterExportMessages(once, kSignatureTexts);
}

// Gives the bare identifier, which is not translated and serves as the message key.
core::String SignatureSatusName(SignatureSatus status) {
  const size_t i = static_cast<size_t>(status);
  // The bounds test covers numbers cast to the enum from outside its range: 46 gives
  // "ssPFXFileNotFound", while 47 and above give "?".
  return i < kStatusNames.size() ? core::String(kStatusNames[i]) : core::String(u"?");
}

// Goes from value to name to message. For example, ssWrongPassword gives index 27, then
// "ssWrongPassword", then "Wrong password" unless that message has been replaced.
core::String StatusText(SignatureSatus status) {
  // Must come before the lookup, or the first status asked for could be reported as unknown
  // although the table has a text for it.
  RegisterSignatureTexts();
  const core::String name = SignatureSatusName(status);
  // ssOK has no entry in the table, so unless a message of that name is registered elsewhere it
  // gives "Unknown Signature Error: ssOK". Callers should therefore test for success before asking
  // for a text. A value out of range ends in "?" in the same way.
  if (!foundation::ReportMessages().IsRegistered(name)) return u"Unknown Signature Error: " + name;
  return foundation::ReportMessages().Get(name);
}

}  // namespace qv::report
