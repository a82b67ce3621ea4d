/*
 * Runs the linked GoogleTest cases with the platform's log echo off.
 */
#include <gtest/gtest.h>

#include "platform/log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    pf::SetLogEcho(false);
    return RUN_ALL_TESTS();
}
