// Splitting the DOS command tail into argument words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/command_tail.h"

namespace {

std::vector<std::string> split(const std::string& tail, int capacity = 10) {
    std::vector<char> bytes(tail.begin(), tail.end());
    bytes.push_back('\r');  // the spare byte DOS leaves behind the tail
    std::vector<char*> words(static_cast<size_t>(capacity));
    int n = split_command_tail(bytes.data(), static_cast<int>(tail.size()), words.data(), capacity);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(words[static_cast<size_t>(i)]);
    return out;
}

using Words = std::vector<std::string>;

TEST(CommandTail, SplitsOnBlanksAndTabsKeepingCase) {
    EXPECT_EQ(split(""), Words{});
    EXPECT_EQ(split("   \t "), Words{});
    EXPECT_EQ(split(" /S 6:63:0:0 /b\t4"), (Words{"/S", "6:63:0:0", "/b", "4"}));
    EXPECT_EQ(split("/gR"), Words{"/gR"});
}

TEST(CommandTail, QuotesGroupBlanksIntoOneWord) {
    EXPECT_EQ(split(" /S \"1 2 3 4\" x"), (Words{"/S", "1 2 3 4", "x"}));
    EXPECT_EQ(split("a\"b c\"d"), Words{"ab cd"});
    EXPECT_EQ(split("\"open to the end"), Words{"open to the end"});
}

TEST(CommandTail, StopsAtCapacity) {
    EXPECT_EQ(split("a b c d", 2), (Words{"a", "b"}));
}

}  // namespace
