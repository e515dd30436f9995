// A fixture whose tests see a profile of their own, for the user's date order: the profile
// points at a file of a temporary directory and the order is read again from it; afterwards
// both are as they were.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/profile/profile.h"
#include "support/tempdir.h"

class DateProfileTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes [Intl] sShortDate and has the order read again.
    void SetShortDate(const std::string& format);
    void ClearShortDate();

private:
    TempDir m_dir;
    std::optional<std::string> m_saved;
};
