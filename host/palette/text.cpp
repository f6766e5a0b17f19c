#include "host/palette/text.h"

#include "host/palette/palette.h"

namespace palette {

namespace {

struct Signature {
    std::string_view start;
    const char* kind;
};

// Files people have next to their schemes; none of them is a palette. (No
// signature here starts with bytes of 0..63 alone, which a palette may.)
constexpr Signature SIGNATURES[] = {
    {"bplist00", "a binary property list"},
    {"\x89PNG\r\n\x1A\n", "a PNG image"},
    {"GIF87a", "a GIF image"},
    {"GIF89a", "a GIF image"},
    {"\xFF\xD8\xFF", "a JPEG image"},
    {std::string_view("II*\0", 4), "a TIFF image"},
    {std::string_view("MM\0*", 4), "a TIFF image"},
    {"%PDF-", "a PDF document"},
    {"PK\x03\x04", "a zip archive"},
    {"\x1F\x8B", "gzip-compressed data"},
    {"\x7F" "ELF", "a program"},
};

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr std::string_view UTF16LE_BOM = "\xFF\xFE";
constexpr std::string_view UTF16BE_BOM = "\xFE\xFF";

bool starts(std::string_view bytes, std::string_view start) { return bytes.substr(0, start.size()) == start; }

void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

std::string from_utf16(const std::string& file, std::string_view bytes, bool big_endian) {
    if (bytes.size() % 2 != 0) fail(file, "UTF-16 text of an odd number of bytes: cut short?");
    const auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            fail(file, "UTF-16 text with a broken surrogate pair at byte " + std::to_string(i));
        }
        append_utf8(out, u);
    }
    return out;
}

// CR LF and a lone CR as LF, so every reader sees one kind of line end.
std::string unix_lines(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
    }
    return out;
}

}  // namespace

std::string signature_kind(std::string_view bytes) {
    for (const Signature& s : SIGNATURES) {
        if (starts(bytes, s.start)) return s.kind;
    }
    return "";
}

bool starts_with_bom(std::string_view bytes) {
    return starts(bytes, UTF8_BOM) || starts(bytes, UTF16LE_BOM) || starts(bytes, UTF16BE_BOM);
}

bool looks_binary(std::string_view bytes) {
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x09 || (c > 0x0D && c < 0x20)) return true;
    }
    return false;
}

bool looks_like_bomless_utf16(std::string_view bytes) {
    if (bytes.size() < 4 || starts(bytes, UTF16LE_BOM) || starts(bytes, UTF16BE_BOM)) return false;
    size_t nul[2] = {0, 0};
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') ++nul[i % 2];
    }
    const size_t half = bytes.size() / 2;
    const auto mostly = [&](size_t n) { return n * 4 >= half * 3; };  // three quarters or more
    const auto few = [&](size_t n) { return n * 8 <= half; };          // an eighth or less
    return (mostly(nul[0]) && few(nul[1])) || (mostly(nul[1]) && few(nul[0]));
}

std::string decode_text(const std::string& file, std::string_view bytes) {
    if (starts(bytes, UTF8_BOM)) return unix_lines(std::string(bytes.substr(UTF8_BOM.size())));
    if (starts(bytes, UTF16LE_BOM)) return unix_lines(from_utf16(file, bytes.substr(2), false));
    if (starts(bytes, UTF16BE_BOM)) return unix_lines(from_utf16(file, bytes.substr(2), true));
    return unix_lines(std::string(bytes));
}

std::string describe_unknown(std::string_view bytes) {
    if (bytes.empty()) return "an empty file";
    const std::string kind = signature_kind(bytes);
    if (!kind.empty()) return kind;
    if (starts(bytes, UTF16LE_BOM) || starts(bytes, UTF16BE_BOM)) return "UTF-16 text in no format kromat-palette reads";
    if (looks_like_bomless_utf16(bytes)) return "UTF-16 text without a byte order mark (save it as UTF-8, or with one)";
    if (looks_binary(bytes)) return "binary data, " + std::to_string(bytes.size()) + " bytes (a palette file has 48)";
    return "text in no format kromat-palette reads";
}

std::string quoted_string(const std::string& text, char quote) {
    std::string out(1, quote);
    for (char c : text) {
        if (c == quote || c == '\\') out += '\\';
        out += c;
    }
    return out + quote;
}

}  // namespace palette
