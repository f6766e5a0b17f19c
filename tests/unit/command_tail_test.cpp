// The DOS command tail at PSP:80h as the argument vector: where the text
// ends, how it splits, and that every word of the longest tail is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/command_tail.h"
#include "platform/sim/sim.h"

namespace {

using Words = std::vector<std::string>;

// The 128 bytes at PSP:80h: `length` in the first, then `text`, then what
// DOS leaves behind it (`rest`, repeated to the end of the PSP).
std::vector<uint8_t> psp_tail(int length, const std::string& text, char rest = '\r') {
    std::vector<uint8_t> bytes(128, static_cast<uint8_t>(rest));
    bytes[0] = static_cast<uint8_t>(length);
    for (size_t i = 0; i < text.size() && i < 127; ++i) bytes[1 + i] = static_cast<uint8_t>(text[i]);
    return bytes;
}

// A tail as COMMAND.COM builds it: length, text, CR.
std::vector<uint8_t> tail_of(const std::string& text) { return psp_tail(static_cast<int>(text.size()), text); }

Words words_of(const std::vector<uint8_t>& bytes) {
    uint8_t area[TAIL_BYTES];
    std::copy(bytes.begin(), bytes.end(), area);
    CommandLine line;
    int argc = read_command_line(area, line);
    EXPECT_EQ(line.argv[argc], nullptr);
    EXPECT_STREQ(line.argv[0], "");
    Words out;
    for (int i = 1; i < argc; ++i) out.emplace_back(line.argv[i]);
    return out;
}

// n one-letter words "a b c ..." cycling through the alphabet.
std::string letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i > 0) s += ' ';
        s += static_cast<char>('a' + i % 26);
    }
    return s;
}

TEST(CommandTail, SplitsOnBlanksAndTabsKeepingCase) {
    EXPECT_EQ(words_of(tail_of("")), Words{});
    EXPECT_EQ(words_of(tail_of("   \t ")), Words{});
    EXPECT_EQ(words_of(tail_of(" /S 6:63:0:0 /b\t4")), (Words{"/S", "6:63:0:0", "/b", "4"}));
    EXPECT_EQ(words_of(tail_of("/gR")), Words{"/gR"});
}

TEST(CommandTail, QuotesGroupBlanksIntoOneWord) {
    EXPECT_EQ(words_of(tail_of(" /S \"1 2 3 4\" x")), (Words{"/S", "1 2 3 4", "x"}));
    EXPECT_EQ(words_of(tail_of("a\"b c\"d")), Words{"ab cd"});
    EXPECT_EQ(words_of(tail_of("\"open to the end")), Words{"open to the end"});
}

Words letter_words(int n) {
    Words w;
    for (int i = 0; i < n; ++i) w.push_back(std::string(1, static_cast<char>('a' + i % 26)));
    return w;
}

TEST(CommandTail, EveryWordOfTheLongestTailIsKept) {
    const std::string text = letters(64);
    ASSERT_EQ(text.size(), 127u);
    // A full tail fills the PSP to its last byte and has no room for a CR.
    EXPECT_EQ(words_of(psp_tail(127, text)), letter_words(64));
}

TEST(CommandTail, TheTextEndsAtTheLengthTheFirstCrOrTheEndOfThePsp) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        Words words;
    } cases[] = {
        {"length byte", psp_tail(3, "a b c d", 'x'), Words{"a", "b"}},
        // The byte right behind the counted text is not part of it, blank or not.
        {"length byte before a letter", psp_tail(3, "a bc d", 'x'), Words{"a", "b"}},
        {"length byte inside a word", psp_tail(3, "/B63", 'x'), Words{"/B6"}},
        {"CR before the length", psp_tail(7, std::string("a b\rc d")), Words{"a", "b"}},
        // Read to the PSP's last byte, never behind it.
        {"length beyond the PSP", psp_tail(0xFF, letters(64)), letter_words(64)},
        {"no CR anywhere", psp_tail(0x90, std::string(127, 'q'), 'q'), Words{std::string(127, 'q')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(words_of(c.bytes), c.words);
    }
}

// The whole way from the PSP through the option loop on the model: the last
// word of a full tail is carried out too.
TEST(CommandTail, LastOptionsOfALongTailRunOnTheModel) {
    auto repeat = [](const std::string& word, int times) {
        std::string s;
        for (int i = 0; i < times; ++i) s += word + " ";
        return s;
    };
    sim::Config config;
    config.output = sim::Output::FILE;

    // 41 x "/E " and "/B64": 127 bytes; the value is out of range.
    sim::reset(config);
    std::string text = repeat("/E", 41) + "/B64";
    ASSERT_EQ(text.size(), 127u);
    EXPECT_EQ(sim::run_tail(std::string(1, '\x7F') + text), 1);
    EXPECT_EQ(sim::machine().output, "FEHLER: Farbwert mu\xE1 im Bereich 0..63 liegen!");

    // 39 x "/E " and "/B 5": the argument is the last word.
    sim::reset(config);
    text = repeat("/E", 39) + "/B 5";
    EXPECT_EQ(sim::run_tail(std::string(1, static_cast<char>(text.size())) + text + "\r"), 0);
    EXPECT_EQ(sim::machine().output, "");
    EXPECT_EQ(sim::machine().overscan, 5);
}

}  // namespace
