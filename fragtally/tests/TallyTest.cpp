#include "fragtally/core/Tally.h"

#include <gtest/gtest.h>

namespace fragtally {
namespace {

TEST(CutName, KeepsAtMost63Bytes) {
    EXPECT_EQ(CutName(std::string(70, 'a')), std::string(63, 'a'));
    EXPECT_EQ(CutName("abc"), "abc");
}

} // namespace
} // namespace fragtally
