// kromat-picture: renders a state dump (PROBE.COM's STATE.BIN or
// kromat-sim's --dump) to a PNG picture of what the monitor shows.
//
//   kromat-picture [--border N] [--font FILE] STATE.BIN OUT.png
//
// --border N   draws an N-pixel frame in the overscan colour around it
// --font FILE  8x16 glyphs for a dump without font (the model's): another
//              state dump that has one, or 4096 bytes of raw glyphs
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/common/png_write.h"
#include "host/common/state_render.h"

namespace {

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The 4096 glyph bytes of a font file: raw, or the font of a state dump.
bool font_bytes(const std::vector<uint8_t>& file, std::vector<uint8_t>& font) {
    if (file.size() == STATE_FONT_SIZE) {
        font = file;
        return true;
    }
    try {
        state::check_dump(file);
    } catch (const std::exception&) {
        return false;
    }
    if ((file[STATE_FLAGS_OFFSET] & STATE_FLAG_FONT) == 0) return false;
    font.assign(file.begin() + STATE_FONT_OFFSET, file.begin() + STATE_FONT_OFFSET + STATE_FONT_SIZE);
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: kromat-picture [--border N] [--font FILE] STATE.BIN OUT.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    state::RenderOptions options;
    std::vector<uint8_t> font;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--border" && i + 1 < argc) {
            options.border = std::atoi(argv[++i]);
            if (options.border < 0 || options.border > 64) return usage();
        } else if (arg == "--font" && i + 1 < argc) {
            std::vector<uint8_t> file;
            if (!read_file(argv[++i], file) || !font_bytes(file, font)) {
                std::fprintf(stderr, "kromat-picture: %s holds no 8x16 font\n", argv[i]);
                return 1;
            }
            options.font = font.data();
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage();
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) return usage();

    std::vector<uint8_t> dump;
    if (!read_file(paths[0], dump)) {
        std::fprintf(stderr, "kromat-picture: cannot read %s\n", paths[0].c_str());
        return 1;
    }
    try {
        const std::string error = state::write_png(paths[1], state::render(dump, options));
        if (!error.empty()) {
            std::fprintf(stderr, "kromat-picture: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kromat-picture: %s: %s\n", paths[0].c_str(), e.what());
        return 1;
    }
    return 0;
}
