/*
 * Decides which media addresses reach the engine and follows RealMedia .ram files to the clip they
 * name. ClassifyAddress accepts only http, https and rtsp addresses, or an absolute path to an
 * existing regular file. ResolveRamFile reads at most 64 KiB of a .ram file and takes its first
 * address line through FirstRamAddress. It then returns a web address, an absolute path, or a path
 * beside the .ram file. Schemes are compared case-insensitively by lowering an ASCII prefix.
 */
#include "MediaAddress.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sys/stat.h>

namespace {

// A ".ram" file is a few lines of text; anything larger is not one.
constexpr std::streamsize kMaxRamBytes = 64 * 1024;

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool startsWithNoCase(const std::string &text, const std::string &prefix)
{
    // Only text's prefix is lowered, so prefix must already be lowercase, as every scheme passed
    // here is.
    return text.size() >= prefix.size() && lower(text.substr(0, prefix.size())) == prefix;
}

std::string trim(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string percentDecoded(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a complete %XX pair is decoded. For example, "a%20b" gives "a b", while "%2" at the
        // end or "%zz" stays as written.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            const char c = char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            if (c == '\0')
                return {}; // a path cannot hold a NUL
            out += c;
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool hasParentStep(const std::string &path)
{
    size_t start = 0;
    while (start <= path.size()) {
        // Splits on "/" and looks for a segment that is exactly "..": "a/../b" and ".." are
        // caught, while "..a" and "a.." are not.
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

AddressKind ClassifyAddress(const std::string &address)
{
    if (address.empty() || address.find('\0') != std::string::npos)
        return AddressKind::Refused;
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://") ||
        startsWithNoCase(address, "rtsp://"))
        return AddressKind::Web;
    if (address.front() != '/')
        return AddressKind::Refused;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted; folders, devices and
    // missing paths are refused.
    if (::stat(address.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return AddressKind::Refused;
    return AddressKind::LocalFile;
}

bool IsRamName(const std::string &name)
{
    return name.size() >= 4 && lower(name.substr(name.size() - 4)) == ".ram";
}

std::string FirstRamAddress(const std::string &text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        if (line == "--stop--")
            break;
        return line;
    }
    return {};
}

std::string ResolveRamFile(const std::string &ramPath)
{
    std::ifstream in(ramPath, std::ios::binary);
    if (!in)
        return {};
    // At most kMaxRamBytes are read and the string is shrunk to what arrived, so a longer file is
    // cut off rather than refused.
    std::string text(size_t(kMaxRamBytes), '\0');
    in.read(text.data(), kMaxRamBytes);
    text.resize(size_t(in.gcount()));
    const std::string address = FirstRamAddress(text);
    if (address.empty())
        return {};
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://") ||
        startsWithNoCase(address, "rtsp://"))
        return address;
    if (startsWithNoCase(address, "file://")) {
        std::string path = address.substr(7);
        if (startsWithNoCase(path, "localhost/"))
            path = path.substr(9);
        path = percentDecoded(path);
        // Decoding comes before the absolute-path check, and a %00 escape empties the path, so it
        // is refused.
        return !path.empty() && path.front() == '/' ? path : std::string();
    }
    const size_t colon = address.find(':');
    if (colon != std::string::npos && colon < std::min(address.find('/'), address.size()))
        return {}; // another scheme (pnm://, mms:, ...)
    if (IsRamName(address))
        return {}; // one level of indirection only
    if (address.front() == '/')
        return address;
    if (hasParentStep(address))
        return {};
    const auto slash = ramPath.rfind('/');
    // A .ram path without a folder resolves against the current folder: "clip.ram" naming "a.rm"
    // gives "./a.rm".
    const std::string folder = slash == std::string::npos ? "." : ramPath.substr(0, slash);
    return folder + "/" + address;
}
