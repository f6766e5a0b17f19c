// The model's reset: a machine reset after any run is in every part the
// machine built from nothing, so a run on it gives the same status, output,
// requests and state. The fuzz targets reset for every input and rely on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace {

constexpr uint16_t ENTER = 0x1C0D;
constexpr uint16_t CTRL_C = 0x2E03;

struct Case {
    const char* name;
    sim::Config config;
    std::vector<std::string> words;
    std::vector<uint16_t> keys;
};

sim::Config with_output_file() {
    sim::Config c;
    c.output = sim::Output::FILE;
    return c;
}

sim::Config with_files() {
    sim::Config c;
    c.confine_files = true;
    c.files["P.PAL"] = std::string(48, '\x15');
    c.files["F.FNT"] = std::string(4096, '\x55');
    c.file_read_chunk = 7;
    return c;
}

sim::Config with_input_file() {
    sim::Config c;
    c.input = sim::Input::FILE;
    c.input_bytes = "xy";
    c.break_checking = true;
    return c;
}

sim::Config on(sim::Adapter adapter) {
    sim::Config c;
    c.adapter = adapter;
    return c;
}

// Runs that leave much behind: the picture, the dark screen, colours, the
// palette kept, files, output, a Ctrl-C, an error, other adapters.
std::vector<Case> cases() {
    return {
        {"picture and colours", sim::Config{}, {"/T", "/S", "1:2:3:4", "/B", "5", "/C", "0", "/G"}, {ENTER, ENTER}},
        {"dark screen, palette kept, print screen", with_output_file(), {"/X", "/D", "/P", "/R"}, {ENTER}},
        {"palette and font files", with_files(), {"/L", "P.PAL", "/S", "300:1:1:1"}, {}},
        {"Ctrl-C during the picture", with_input_file(), {"/T", "/B", "7"}, {CTRL_C}},
        {"usage", on(sim::Adapter::VGA_MONO), {"/?"}, {}},
        {"no VGA", on(sim::Adapter::EGA), {"/T"}, {ENTER}},
        {"MCGA", on(sim::Adapter::MCGA), {"/E", "/S", "0:63:0:0", "/X"}, {ENTER}},
    };
}

struct Outcome {
    int status;
    sim::Machine machine;
};

Outcome run(const Case& c) {
    for (uint16_t key : c.keys) sim::machine().keyboard.push_back(key);
    const int status = sim::run(c.words);
    return Outcome{status, sim::machine()};
}

// Names of the parts that differ, for the message (the comparison itself is
// of the whole machine).
std::string differing_parts(const sim::Machine& a, const sim::Machine& b) {
    std::string parts;
    auto note = [&parts](bool same, const char* name) {
        if (!same) parts += std::string(" ") + name;
    };
    note(a.config == b.config, "config");
    note(a.memory == b.memory, "memory");
    note(a.framebuffer == b.framebuffer, "framebuffer");
    note(a.output == b.output, "output");
    note(a.trace == b.trace, "trace");
    note(a.files == b.files, "files");
    note(a.keyboard == b.keyboard, "keyboard");
    note(a.overscan == b.overscan && a.blink == b.blink && a.refresh_on == b.refresh_on, "adapter flags");
    return parts;
}

TEST(ModelReset, AResetMachineIsTheFreshOne) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        sim::rebuild(c.config);
        const sim::Machine fresh = sim::machine();
        for (const Case& before : cases()) {
            SCOPED_TRACE(std::string("after ") + before.name);
            sim::reset(before.config);
            run(before);
            sim::reset(c.config);
            EXPECT_TRUE(sim::machine() == fresh) << "differs in" << differing_parts(sim::machine(), fresh);
        }
    }
}

TEST(ModelReset, ARunOnAResetMachineIsTheRunOnAFreshOne) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        sim::rebuild(c.config);
        const Outcome fresh = run(c);
        for (const Case& before : cases()) {
            SCOPED_TRACE(std::string("after ") + before.name);
            sim::reset(before.config);
            run(before);
            sim::reset(c.config);
            const Outcome again = run(c);
            EXPECT_EQ(again.status, fresh.status);
            EXPECT_TRUE(again.machine == fresh.machine)
                << "differs in" << differing_parts(again.machine, fresh.machine);
        }
    }
}

}  // namespace
