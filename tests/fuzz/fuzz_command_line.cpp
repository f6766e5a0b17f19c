// The whole command line on the model. The input's first byte picks the
// adapter and the ways out, the rest are the words (split at NUL bytes).
// Invariants: the program ends (never hangs, never leaves the model), with
// status 0 or 1, and an option that ends the program with an error or the
// usage has changed nothing in the adapter. The entry routine runs option
// by option (kromat_start, then kromat_next), so the check sits between
// options.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/kromat.h"
#include "cli/messages.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr size_t MAX_WORDS = 64;
constexpr uint16_t ENTER = 0x1C0D;
constexpr int KEYS = 160;  // more than /T and /X can take from 64 words

sim::Config config_from(uint8_t choice) {
    static const sim::Adapter adapters[] = {sim::Adapter::VGA, sim::Adapter::VGA, sim::Adapter::VGA_MONO,
                                            sim::Adapter::MCGA, sim::Adapter::EGA, sim::Adapter::CGA,
                                            sim::Adapter::MDA, sim::Adapter::VGA};
    sim::Config c;
    c.adapter = adapters[choice & 7];
    c.output = (choice & 0x08) != 0 ? sim::Output::FILE : sim::Output::CONSOLE;
    c.switch_char = (choice & 0x10) != 0 ? '-' : '/';
    c.mode_12h = (choice & 0x20) == 0;
    c.confine_files = true;  // only the palette files below open
    c.files["P.PAL"] = std::string(48, '\x15');
    c.files["SHORT.PAL"] = "\x01\x02";
    return c;
}

void start(const sim::Config& config) {
    sim::reset(config);
    for (int i = 0; i < KEYS; ++i) sim::machine().keyboard.push_back(ENTER);
}

// The entry routine, option by option, with the "nothing changed" check
// around each; the exit status.
int run_checked(const sim::Config& config, std::vector<std::vector<char>> words) {
    start(config);
    std::vector<char*> argv{const_cast<char*>("KROMAT.COM")};
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const auto argc = static_cast<int16_t>(argv.size() - 1);
    try {
        kromat_start(argc);
        for (bool more = true; more;) {
            const fuzz::AdapterState before = fuzz::adapter_state();
            try {
                more = kromat_next(argc, argv.data());
            } catch (const sim::ProgramEnd& end) {
                if (end.status != 0 && !(fuzz::adapter_state() == before))
                    fuzz::broken("an option that failed changed the adapter");
                throw;
            }
        }
        end_program(0);
    } catch (const sim::ProgramEnd& end) {
        return end.status;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const sim::Config config = config_from(data[0]);
    std::vector<std::string> words(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            if (words.size() == MAX_WORDS) break;
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[i]);
        }
    }
    if (words.back().empty()) words.pop_back();
    std::vector<std::vector<char>> copies;
    for (const std::string& w : words) {
        copies.emplace_back(w.begin(), w.end());
        copies.back().push_back('\0');
    }
    try {
        const int status = run_checked(config, copies);
        if (status != 0 && status != 1) fuzz::broken("exit status other than 0 or 1");
    } catch (const sim::Stalled& stalled) {
        fuzz::broken(stalled.what);
    }
    // The next input resets the model; what this run allocated in it goes
    // now, or libFuzzer, counting more allocations than frees, would run the
    // input a second time to look for a leak. (The trace keeps its room.)
    sim::Machine& m = sim::machine();
    m.trace.clear();
    m.keyboard = {};
    m.files = {};
    m.output = {};
    return 0;
}
