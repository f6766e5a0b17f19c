// The two file readers on any file content, through the model's DOS: /L
// with the palette file and the font file loader. Each checks against the
// file format written out here: the 16 text colours take bytes 0..47 (six
// bits each), a component the file lacks repeats the last one of its kind;
// the font block takes 255 glyphs from byte 8 on, the caller's bytes where
// the file ends, and the loader returns the bytes it read (at most 5000).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "vga/vga_bios.h"

namespace {

constexpr const uint8_t (&TEXT_COLOUR_REGISTERS)[16] = sim::DEFAULT_PALETTE_REGISTERS;  // the model's own
constexpr size_t FONT_BUFFER = 5000;
constexpr uint8_t FILLER = 0xC3;

void check_palette(const std::string& file) {
    sim::Config config;
    config.output = sim::Output::FILE;
    config.confine_files = true;
    config.files["P.PAL"] = file;
    sim::reset(config);
    const fuzz::AdapterState before = fuzz::adapter_state();
    if (sim::run({"/L", "P.PAL"}) != 0) fuzz::broken("/L of a readable file failed");
    if (file.empty()) {
        if (!(fuzz::adapter_state() == before)) fuzz::broken("an empty palette file changed the adapter");
        return;
    }
    uint8_t last[3] = {};
    for (size_t i = 0; i < 48; ++i) {
        if (i < file.size()) last[i % 3] = static_cast<uint8_t>(file[i]) & 0x3F;
        if (i % 3 == 2) {
            const uint8_t* rgb = sim::machine().dac[TEXT_COLOUR_REGISTERS[i / 3]];
            if (std::memcmp(rgb, last, 3) != 0) fuzz::broken("a text colour differs from the file");
        }
    }
}

void check_font(const std::string& file, int16_t block) {
    sim::Config config;
    config.confine_files = true;
    config.files["F.FNT"] = file;
    sim::reset(config);
    static uint8_t buffer[FONT_BUFFER];
    std::memset(buffer, FILLER, sizeof buffer);
    const int16_t got = vga_load_font_file(block, "F.FNT", buffer);
    const size_t read = file.size() < FONT_BUFFER ? file.size() : FONT_BUFFER;
    if (got != static_cast<int16_t>(read)) fuzz::broken("the loader's count");
    const sim::Machine& m = sim::machine();
    for (size_t code = 0; code < 255; ++code) {
        for (size_t line = 0; line < 16; ++line) {
            const size_t at = 8 + code * 16 + line;
            const uint8_t want = at < read ? static_cast<uint8_t>(file[at]) : FILLER;
            if (m.fonts[block & 7][code][line] != want) fuzz::broken("a glyph line differs from the file");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    check_palette(file);
    // Font files are long; a short input stands for a long file by repetition.
    std::string font = file;
    while (!font.empty() && font.size() < (data[0] & 0x0F) * 400u) font += file;
    check_font(font, data[0] >> 4);
    return 0;
}
