/*
 * Redirects PELMO_PROFILE for one test and restores it, re-reading the date order after each
 * change so that an earlier order does not stay in force.
 */
#include "support/dateprofile.h"

#include <cstdlib>

#include "fields/dateengine.h"

void DateProfileTest::SetUp()
{
    // Copied, as setenv may invalidate getenv's pointer; when unset, m_saved stays empty and
    // TearDown unsets the variable.
    if (const char* old = std::getenv("PELMO_PROFILE"))
        m_saved = old;
    setenv("PELMO_PROFILE", m_dir.File("win.ini").c_str(), 1);
    ReloadSystemDateOrder();
}

void DateProfileTest::TearDown()
{
    if (m_saved)
        setenv("PELMO_PROFILE", m_saved->c_str(), 1);
    else
        unsetenv("PELMO_PROFILE");
    ReloadSystemDateOrder();
}

void DateProfileTest::SetShortDate(const std::string& format)
{
    ASSERT_TRUE(profile::WriteProfileString("Intl", "sShortDate", format));
    ReloadSystemDateOrder();
}

void DateProfileTest::ClearShortDate()
{
    ASSERT_TRUE(profile::DeleteProfileKey("Intl", "sShortDate"));
    ReloadSystemDateOrder();
}
