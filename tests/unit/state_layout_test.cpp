// The state dump's layout is written twice: state/state_dump.h for the
// writers and the C++ readers, python/kromat/state.py for the emulator
// tests. The Python constants carry the C++ names; each one must be there
// with the same value, and Python may hold no STATE_ constant that C++
// lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "state/state_dump.h"

namespace {

#define LAYOUT_FIELD(name) \
    { #name, static_cast < long>(name) }

const std::map<std::string, long> CPP_LAYOUT = {
    LAYOUT_FIELD(STATE_MAGIC_OFFSET),
    LAYOUT_FIELD(STATE_MODE_OFFSET),
    LAYOUT_FIELD(STATE_CURSOR_COLUMN_OFFSET),
    LAYOUT_FIELD(STATE_CURSOR_ROW_OFFSET),
    LAYOUT_FIELD(STATE_COLUMNS_OFFSET),
    LAYOUT_FIELD(STATE_ROWS_OFFSET),
    LAYOUT_FIELD(STATE_DEFAULT_ROWS),
    LAYOUT_FIELD(STATE_SEQUENCER_CLOCKING_OFFSET),
    LAYOUT_FIELD(STATE_FLAGS_OFFSET),
    LAYOUT_FIELD(STATE_HEADER_SIZE),
    LAYOUT_FIELD(STATE_FLAG_FONT),
    LAYOUT_FIELD(STATE_FLAG_PLANES),
    LAYOUT_FIELD(STATE_DAC_REGISTERS),
    LAYOUT_FIELD(STATE_DAC_OFFSET),
    LAYOUT_FIELD(STATE_DAC_SIZE),
    LAYOUT_FIELD(STATE_PALETTE_OFFSET),
    LAYOUT_FIELD(STATE_PALETTE_SIZE),
    LAYOUT_FIELD(STATE_OVERSCAN_INDEX),
    LAYOUT_FIELD(STATE_BDA_OFFSET),
    LAYOUT_FIELD(STATE_BDA_SIZE),
    LAYOUT_FIELD(STATE_SCREEN_OFFSET),
    LAYOUT_FIELD(STATE_SCREEN_SIZE),
    LAYOUT_FIELD(STATE_FONT_OFFSET),
    LAYOUT_FIELD(STATE_FONT_SIZE),
    LAYOUT_FIELD(STATE_BASE_SIZE),
    LAYOUT_FIELD(STATE_PLANE_COUNT),
    LAYOUT_FIELD(STATE_PLANE_WIDTH),
    LAYOUT_FIELD(STATE_PLANE_HEIGHT),
    LAYOUT_FIELD(STATE_PLANE_SIZE),
    LAYOUT_FIELD(STATE_PLANES_OFFSET),
    LAYOUT_FIELD(STATE_FULL_SIZE),
    LAYOUT_FIELD(STATE_PLANAR_MODE),
    LAYOUT_FIELD(STATE_SEQUENCER_SCREEN_OFF),
};

#undef LAYOUT_FIELD

// NAME = 123 or NAME = 0x12 at the start of a line, and the magic's bytes.
struct PythonLayout {
    std::map<std::string, long> numbers;
    std::string magic;
};

PythonLayout read_python_layout() {
    std::ifstream in(PYTHON_STATE_MODULE);
    EXPECT_TRUE(in) << PYTHON_STATE_MODULE;
    PythonLayout layout;
    const std::regex number(R"(^(STATE_[A-Z0-9_]+) = (0x[0-9A-Fa-f]+|[0-9]+)\s*$)");
    const std::regex magic(R"re(^STATE_MAGIC = b"([^"]*)"\s*$)re");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, number)) layout.numbers[m[1]] = std::stol(m[2], nullptr, 0);
        else if (std::regex_match(line, m, magic)) layout.magic = m[1];
    }
    return layout;
}

TEST(StateLayout, PythonReadsTheLayoutTheWritersWrite) {
    const PythonLayout python = read_python_layout();
    for (const auto& [name, value] : CPP_LAYOUT) {
        auto it = python.numbers.find(name);
        ASSERT_NE(it, python.numbers.end()) << name << " is missing in python/kromat/state.py";
        EXPECT_EQ(it->second, value) << name;
    }
    for (const auto& [name, value] : python.numbers)
        EXPECT_TRUE(CPP_LAYOUT.count(name)) << name << " = " << value << " has no C++ twin in state/state_dump.h";
    EXPECT_EQ(python.magic, std::string(STATE_MAGIC, sizeof STATE_MAGIC));
}

}  // namespace
