// What a scheme file's bytes are before any format reads them: the text in
// UTF-8 with LF line ends, or what the bytes look like when they are no
// text a scheme is written in (for the message that refuses them).
#pragma once

#include <string>
#include <string_view>

namespace palette {

// The kind of file that a signature at the start shows ("a PNG image",
// "a binary property list", ...), or empty when none does.
std::string signature_kind(std::string_view bytes);

// True when the bytes start with a UTF-8 or UTF-16 byte order mark.
bool starts_with_bom(std::string_view bytes);

// True when the bytes hold a control code that no text holds: below 09h
// (NUL included) or 0Eh..1Fh. Tab, LF, VT, FF and CR are text.
bool looks_binary(std::string_view bytes);

// True for UTF-16 without a byte order mark: most bytes of one parity are
// NUL and those of the other are not.
bool looks_like_bomless_utf16(std::string_view bytes);

// The bytes as text: a UTF-8 byte order mark dropped, UTF-16 with one
// (little or big endian, as regedit writes) turned into UTF-8, CR LF and a
// lone CR made LF. Throws Error naming `file` for UTF-16 that is broken.
std::string decode_text(const std::string& file, std::string_view bytes);

// A short account of bytes that no format reads, for the error message:
// "a PNG image", "UTF-16 text without a byte order mark", "binary data",
// "text in no format kromat-palette knows".
std::string describe_unknown(std::string_view bytes);

// A quoted string (TOML basic and YAML double-quoted in '"', GVariant in
// '\'') of a name that clean_name made: the quote and backslashes escaped
// (it holds no control codes, which the formats would escape each in its
// own way).
std::string quoted_string(const std::string& text, char quote = '"');

}  // namespace palette
