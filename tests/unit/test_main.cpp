// Shared entry point of the unit tests: every test runs with a QApplication on
// Qt's offscreen platform, in a fresh temporary working folder, because the
// program opens its files by bare relative names.
#include <gtest/gtest.h>

#include "platform/testing.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::testing::StartHeadlessApplication(argc, argv);
  return RUN_ALL_TESTS();
}
