// URI parsing (RFC 3986) with the scheme and kind a document's picture links need, and
// file URIs made from absolute paths of this machine and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::platform::net {

using core::String;
using core::StringView;

// A path that cannot become a file URI (not absolute, or holding a NUL character).
class UriException : public core::Exception {
 public:
  using core::Exception::Exception;
};

enum class UriScheme {
  Http,
  Https,
  Ws,
  Wss,
  Ftp,
  File,
  Gopher,
  Mailto,
  News,
  Nntp,
  Uuid,
  Telnet,
  Net,
  Pipe,
  Ldap,
  Unknown
};

enum class UriKind { Unknown, Absolute, Relative };

// The parts of a URI as written, and what follows from them.
//  - "scheme:..." is absolute; a scheme that is not in UriScheme is Unknown but still
//    absolute.
//  - A path of this machine ("/home/a.png"), a drive-letter path ("C:\a.png", "C|/a.png")
//    and a UNC path ("\\server\share", "//server/share") count as file URIs.
//  - Any other non-empty text without a scheme is relative; blank text is of kind Unknown.
struct Uri {
  UriScheme Scheme = UriScheme::Unknown;
  UriKind Kind = UriKind::Unknown;
  std::string SchemeName;  // lower-cased, without the colon; empty for relative texts
  std::string Authority;   // "user@host:port" with the host lower-cased; empty when none
  std::string Path;        // as written (still percent-encoded)
  std::string Query;       // without the '?'; empty when there is none
  std::string Fragment;    // without the '#'
  // For a file URI that names this machine's file system: the decoded path (for
  // drive-letter and UNC texts the text with '/' separators). Empty otherwise, and for
  // percent-encodings that do not decode to valid UTF-8 without NUL.
  String LocalPath;
  // The normalised form: scheme and host lower-cased, dot segments removed,
  // percent-encoding in upper case and applied to every character outside RFC 3986's
  // sets (spaces, non-ASCII text as UTF-8). File URIs of local paths are "file:///..."
  // with three slashes. Relative texts are normalised the same way, without a scheme.
  std::string Normalized;

  bool HasParameters() const { return !Query.empty(); }
};

Uri ParseUri(StringView text);

// "file:///..." for an absolute path of this machine: empty and "." segments and doubled
// slashes dropped, ".." applied, every segment percent-encoded. Throws UriException for a
// path that does not start with '/' or that holds a NUL character.
std::string FileUriFromPath(StringView absolutePath);

// The local path of a file URI ("file:///a", "file:/a", "file://localhost/a", also with
// extra leading slashes); empty for other URIs, other hosts and undecodable encodings.
String PathFromFileUri(StringView uri);

// Percent-encodes every byte that is not unreserved (ALPHA DIGIT - . _ ~) and not in
// `keep`, with upper-case hex digits.
std::string PercentEncode(std::string_view bytes, std::string_view keep = {});
// Decodes %XX sequences; nullopt for a '%' without two hex digits after it.
std::optional<std::string> PercentDecode(std::string_view text);

}  // namespace qv::platform::net
