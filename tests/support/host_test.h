#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/message_box.h"
#include "tests/support/scratch_host.h"

namespace zentor {

// Runs a test under the reference host, on a data folder of its own. A failed assertion of the engine's or
// the host's, such as an unknown text id, fails the test.
class HostTest : public testing::Test, public ScratchHost {
 protected:
  HostTest() {
    SetMessageBoxHandler([this](const MessageBoxContent& box) {
      EXPECT_NE(box.buttons, MessageBoxButtons::kAbortRetryIgnore) << box.text;
      m_message_boxes.emplace_back(box.text);
      return MessageBoxAnswer::kOk;
    });
  }
  ~HostTest() override { SetMessageBoxHandler({}); }

  std::vector<std::string> m_message_boxes;
};

}  // namespace zentor
