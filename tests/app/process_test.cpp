// The built program as a whole, started as a user would.
#include "support/testsupport.h"

#include <gtest/gtest.h>

TEST(Program, StaysUpUntilSigterm)
{
    kvtest::TestHome home;
    kvtest::ProgramProcess p(home);
    EXPECT_EQ(p.wait(1500), -1); // still running
    EXPECT_EQ(p.terminate(), 0);
}
