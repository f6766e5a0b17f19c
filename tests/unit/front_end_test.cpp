#include <gtest/gtest.h>

#include "platform/sim/sim.h"

TEST(FrontEnd, NoArgumentsGivesUsageAndStatusOne) {
    sim::Config c;
    c.output = sim::Output::FILE;
    sim::reset(c);
    EXPECT_EQ(sim::run({}), 1);
    EXPECT_EQ(sim::machine().output.substr(0, 4), std::string("\r\n\r\xDD"));
}
