// URI parsing and normalisation, file URIs of local paths.
#include "platform/net/uri.h"

#include <array>
#include <vector>

namespace qv::platform::net {
namespace {

// Splits text into URI parts, works out whether it names a file, and builds a normalised spelling.
// ParseUri tries drive-letter and double-slash texts first, then a single leading slash, and only
// then looks for a scheme. SplitAfterScheme fills the parts and QueryAndFragment prepares the
// tail; a file URI with a decodable local path is then rebuilt by FileUriFromPath, while other
// URIs are normalised piece by piece. The functions share no mutable state, just the constant
// tables below.
constexpr std::string_view kSubDelims = "!$&'()*+,;=";
// '?' and '#' are absent, so inside a path they become %3F and %23 instead of starting a query or
// a fragment.
constexpr std::string_view kPathKeep = "!$&'()*+,;=:@/";
constexpr std::string_view kQueryKeep = "!$&'()*+,;=:@/?";
// For one segment at a time: '/' is left out because FileUriFromPath writes the separators itself.
constexpr std::string_view kSegmentKeep = "!$&'()*+,;=:@";

struct SchemeName {
  std::string_view Name;
  UriScheme Scheme;
};

// Names are in lower case because ParseUri compares them by plain equality with a scheme it has
// already lower-cased.
constexpr std::array<SchemeName, 15> kSchemes{{
    {"http", UriScheme::Http},
    {"https", UriScheme::Https},
    {"ws", UriScheme::Ws},
    {"wss", UriScheme::Wss},
    {"ftp", UriScheme::Ftp},
    {"file", UriScheme::File},
    {"gopher", UriScheme::Gopher},
    {"mailto", UriScheme::Mailto},
    {"news", UriScheme::News},
    {"nntp", UriScheme::Nntp},
    {"uuid", UriScheme::Uuid},
    {"telnet", UriScheme::Telnet},
    {"net.tcp", UriScheme::Net},
    {"net.pipe", UriScheme::Pipe},
    {"ldap", UriScheme::Ldap},
}};

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsUnreserved(char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
// Gives -1 for anything but a hex digit, so test the sign before combining two digits.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
char ToLowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// Only A-Z change, so the bytes of multi-byte UTF-8 characters pass through untouched.
std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = ToLowerAscii(c);
  return r;
}
// The byte is unsigned so that values from 128 up still give table indexes from 0 to 15. For 195,
// 195 >> 4 is 12 ('C') and 195 & 15 is 3 ('3'), hence "%C3".
void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// Re-encodes a component: valid escapes of unreserved characters are decoded, other
// escapes get upper-case digits, a stray '%' and every character outside `keep` are
// encoded.
std::string NormalizeEncoding(std::string_view s, std::string_view keep) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      const auto byte = static_cast<unsigned char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      // Only unreserved characters may be decoded: "%7e" becomes '~', but "%2f" becomes "%2F",
      // since a bare '/' would add a path separator and change the meaning.
      if (IsUnreserved(static_cast<char>(byte)))
        out += static_cast<char>(byte);
      else
        AppendEscaped(out, byte);
      i += 2;
    } else if (IsUnreserved(c) || (c != '%' && keep.find(c) != std::string_view::npos)) {
      out += c;
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

// RFC 3986 5.2.4 on a path that starts with '/': "." and ".." segments are applied.
std::string RemoveDotSegments(std::string_view path) {
  // The segments are views into `path`. Empty ones are kept, so "/a//b" stays as it is and "/a/"
  // gets its last slash back from an empty final segment.
  std::vector<std::string_view> segments;
  size_t start = 1;
  bool trailingSlash = false;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view seg = path.substr(start, end - start);
    const bool last = end == path.size();
    if (seg == ".") {
      trailingSlash = last;
    } else if (seg == "..") {
      // A ".." above the root is dropped: "/../a" gives "/a".
      if (!segments.empty()) segments.pop_back();
      // A dot segment at the end still means a directory, so "/a/b/.." becomes "/a/" and not "/a".
      trailingSlash = last;
    } else {
      segments.push_back(seg);
      trailingSlash = false;
    }
    start = end + 1;
  }
  std::string out;
  for (const auto seg : segments) {
    out += '/';
    out += seg;
  }
  if (trailingSlash || out.empty()) out += '/';
  return out;
}

// Text that does not come back byte for byte from UTF-16 is rejected.
bool IsValidUtf8(std::string_view s) {
  return core::U8(core::U16(s)) == s;
}

// Decoded text of a local path, or empty when it holds NUL or is not UTF-8.
String DecodeLocalPath(std::string_view encoded) {
  // Decoding comes first, because "%00" or a broken UTF-8 sequence only shows in the decoded
  // bytes.
  const auto decoded = PercentDecode(encoded);
  if (!decoded || decoded->find('\0') != std::string::npos || !IsValidUtf8(*decoded)) return {};
  return core::U16(*decoded);
}

std::string LowerHost(std::string_view authority) {
  // The last '@' ends the user part, which keeps its case: "User@HOST:80" becomes "User@host:80".
  const size_t at = authority.rfind('@');
  const size_t hostStart = at == std::string_view::npos ? 0 : at + 1;
  return std::string(authority.substr(0, hostStart)) + LowerAscii(authority.substr(hostStart));
}

void SplitAfterScheme(std::string_view rest, Uri& uri) {
  if (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/') {
    size_t end = rest.find_first_of("/?#", 2);
    if (end == std::string_view::npos) end = rest.size();
    uri.Authority = LowerHost(rest.substr(2, end - 2));
    rest.remove_prefix(end);
  }
  // The fragment is cut off before the query is looked for, so a '?' after the '#' stays in the
  // fragment.
  const size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    uri.Fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  const size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    uri.Query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  uri.Path = std::string(rest);
}

// Looks for the marks in the text because an empty Query cannot tell "a" from "a?"; a bare mark is
// kept. Without a '#', find returns npos, the largest value, so the comparison holds wherever the
// '?' is.
std::string QueryAndFragment(const Uri& uri, std::string_view text) {
  std::string out;
  if (text.find('?') != std::string_view::npos && text.find('?') < text.find('#'))
    out += "?" + NormalizeEncoding(uri.Query, kQueryKeep);
  if (text.find('#') != std::string_view::npos)
    out += "#" + NormalizeEncoding(uri.Fragment, kQueryKeep);
  return out;
}

// "C:\x", "C|/x": a path with a drive letter.
bool IsDrivePath(std::string_view s) {
  // The slash is required: "C:a.png" is no drive path, and ParseUri reads it as scheme "c".
  return s.size() >= 3 && IsAlpha(s[0]) && (s[1] == ':' || s[1] == '|') &&
         (s[2] == '/' || s[2] == '\\');
}

bool IsSlash(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

// Takes raw bytes, unlike NormalizeEncoding: '%' is encoded even if `keep` lists it, so "a%20b"
// becomes "a%2520b" and PercentDecode restores the input.
std::string PercentEncode(std::string_view bytes, std::string_view keep) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    if (IsUnreserved(c) || (c != '%' && keep.find(c) != std::string_view::npos))
      out += c;
    else
      AppendEscaped(out, static_cast<unsigned char>(c));
  }
  return out;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // In "a%4" the '%' is at 1 and 1 + 2 reaches the size 3, so a digit is missing.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = HexValue(text[i + 1]);
    const int lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::string FileUriFromPath(StringView absolutePath) {
  if (absolutePath.empty() || absolutePath[0] != u'/')
    throw UriException("'" + core::U8(absolutePath) + "' is not an absolute path");
  if (absolutePath.find(u'\0') != StringView::npos)
    throw UriException("A path holds a NUL character");
  const std::string path = core::U8(absolutePath);
  std::vector<std::string_view> segments;
  const std::string_view view(path);
  size_t start = 1;
  while (start <= view.size()) {
    size_t end = view.find('/', start);
    if (end == std::string_view::npos) end = view.size();
    const std::string_view seg = view.substr(start, end - start);
    if (seg == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segments.push_back(seg);
    }
    start = end + 1;
  }
  std::string out = "file://";
  for (const auto seg : segments) {
    out += '/';
    out += PercentEncode(seg, kSegmentKeep);
  }
  const bool directory = view.back() == '/' || view.ends_with("/.") || view.ends_with("/..");
  if (segments.empty() || directory) out += '/';
  return out;
}

String PathFromFileUri(StringView uri) {
  // Plain paths count as well, since ParseUri gives them the File scheme: "C:\a" returns "C:/a".
  const Uri parsed = ParseUri(uri);
  return parsed.Scheme == UriScheme::File ? parsed.LocalPath : String();
}

Uri ParseUri(StringView text16) {
  Uri uri;
  const std::string text = core::U8(core::Trim(text16));
  if (text.empty()) return uri;

  // Must come before the scheme test, which would take the drive letter for a scheme.
  if (IsDrivePath(text) || (IsSlash(text[0]) && text.size() >= 2 && IsSlash(text[1]))) {
    // Windows forms: a drive letter, or a UNC path.
    uri.Scheme = UriScheme::File;
    uri.Kind = UriKind::Absolute;
    uri.SchemeName = "file";
    std::string path = text;
    for (char& c : path)
      if (c == '\\') c = '/';
    if (IsDrivePath(path)) {
      path[1] = ':';
      uri.Path = "/" + path;
      uri.Normalized = "file:///" + PercentEncode(path, kPathKeep);
    } else {
      // The search starts after the two slashes. With no further slash the whole remainder is the
      // host and Path becomes "/".
      const size_t end = path.find('/', 2);
      uri.Authority = LowerAscii(path.substr(2, end == std::string::npos ? end : end - 2));
      uri.Path = end == std::string::npos ? "/" : path.substr(end);
      uri.Normalized = "file://" + PercentEncode(uri.Authority, kSubDelims) +
                       NormalizeEncoding(RemoveDotSegments(uri.Path), kPathKeep);
    }
    if (path.find('\0') == std::string::npos) uri.LocalPath = core::U16(path);
    return uri;
  }

  if (text[0] == '/') {
    // An absolute path of this machine.
    uri.Scheme = UriScheme::File;
    uri.Kind = UriKind::Absolute;
    uri.SchemeName = "file";
    uri.Path = text;
    // FileUriFromPath throws on NUL, so such text leaves LocalPath and Normalized empty instead.
    if (text.find('\0') == std::string::npos) {
      uri.LocalPath = core::U16(text);
      uri.Normalized = FileUriFromPath(uri.LocalPath);
    }
    return uri;
  }

  size_t colon = text.find(':');
  bool hasScheme = colon != std::string::npos && colon > 0 && IsAlpha(text[0]);
  // The first character was tested above. A '/' before the colon ends the scheme, so "a/b:c" is
  // relative.
  for (size_t i = 1; hasScheme && i < colon; ++i) {
    const char c = text[i];
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') hasScheme = false;
  }
  std::string_view rest(text);
  if (hasScheme) {
    uri.Kind = UriKind::Absolute;
    uri.SchemeName = LowerAscii(rest.substr(0, colon));
    for (const auto& s : kSchemes)
      if (s.Name == uri.SchemeName) uri.Scheme = s.Scheme;
    rest.remove_prefix(colon + 1);
  } else {
    uri.Kind = UriKind::Relative;
  }
  // `rest` is passed by value, so the full text is still there for QueryAndFragment and the
  // authority test below.
  SplitAfterScheme(rest, uri);
  const std::string tail = QueryAndFragment(uri, rest);

  if (uri.Scheme == UriScheme::File) {
    const bool local = uri.Authority.empty() || uri.Authority == "localhost";
    if (local && !uri.Path.empty() && uri.Path[0] == '/') {
      std::string_view path(uri.Path);
      while (path.size() >= 2 && path[1] == '/') path.remove_prefix(1);
      uri.LocalPath = DecodeLocalPath(path);
    }
    // LocalPath starts with '/' and holds no NUL here, so FileUriFromPath does not throw. Other
    // hosts and undecodable paths go on to the general form below.
    if (!uri.LocalPath.empty()) {
      uri.Normalized = FileUriFromPath(uri.LocalPath) + tail;
      return uri;
    }
  }

  std::string normalized;
  if (hasScheme) normalized = uri.SchemeName + ":";
  const bool hasAuthority = rest.size() >= 2 && rest[0] == '/' && rest[1] == '/';
  if (hasAuthority) normalized += "//" + NormalizeEncoding(uri.Authority, "!$&'()*+,;=:@[]");
  std::string path = uri.Path;
  // RemoveDotSegments takes the first character for a slash, so it must get only rooted paths;
  // "mailto:" texts and relative ones keep their dots.
  if (hasScheme && !path.empty() && path[0] == '/') path = RemoveDotSegments(path);
  if (hasAuthority && path.empty() &&
      (uri.Scheme == UriScheme::Http || uri.Scheme == UriScheme::Https))
    path = "/";
  normalized += NormalizeEncoding(path, kPathKeep);
  uri.Normalized = normalized + tail;
  return uri;
}

}  // namespace qv::platform::net
